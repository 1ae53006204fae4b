// Builds JSON text token by token: separators, indentation, escaping and shortest number text.
// Used by the record mapping templates; holds no library types.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine::json::detail {

class TextWriter {
 public:
  explicit TextWriter(bool indented);

  void BeginObject();
  void EndObject();
  void BeginArray();
  void EndArray();
  // Starts a member of the open object; the next value written is its value.
  void Key(std::string_view name);

  void Null();
  void Bool(bool value);
  void Int(std::int64_t value);
  void UInt(std::uint64_t value);
  // Shortest text that reads back to the same float (non-finite values are written as 0).
  void Float(float value);
  // Shortest text that reads back to the same double (non-finite values are written as 0).
  void Double(double value);
  // Escaped; invalid UTF-8 is replaced by U+FFFD.
  void String(std::string_view value);
  // A number already in JSON form.
  void Number(std::string_view text);

  std::string Take();

 private:
  void BeforeValue();
  void NewLine(std::size_t depth);
  void Close(char bracket);

  std::string text;
  bool indented;
  bool afterKey = false;
  std::vector<bool> containerHasItems;
};

// Appends `value` as a quoted JSON string.
void AppendQuoted(std::string& out, std::string_view value);
// Appends the shortest round-trip text of a finite number, 1e-7 <= |x| < 1e21 in plain notation.
void AppendShortest(std::string& out, float value);
void AppendShortest(std::string& out, double value);

}  // namespace engine::json::detail
