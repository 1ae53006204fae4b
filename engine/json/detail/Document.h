// A parsed JSON text and read-only views (Node) into it, for the record mapping templates.
// The value types stay in Document.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine::json::detail {

enum class NodeKind { Absent, Null, Bool, Number, String, Array, Object };

// A view of one value of a Document (or of nothing: Absent). Valid while the Document lives.
class Node {
 public:
  Node() = default;
  explicit Node(const void* value) : value(value) {}

  NodeKind Kind() const;
  bool IsAbsentOrNull() const;

  bool ToBool(bool& out) const;
  // Integral numbers in range only; 1.0 counts as 1, 1.5 does not.
  bool ToInt64(std::int64_t& out) const;
  bool ToUInt64(std::uint64_t& out) const;
  bool ToDouble(double& out) const;
  // The float nearest the number's text; out of float range fails.
  bool ToFloat(float& out) const;
  bool ToString(std::string& out) const;

  std::size_t Size() const;  // elements of an array, members of an object, else 0
  Node At(std::size_t index) const;
  Node Member(std::string_view name) const;  // Absent when missing or not an object
  // Calls visit(name, node) for each member of an object until it returns false.
  bool ForEachMember(bool (*visit)(void* context, std::string_view name, Node node), void* context) const;

 private:
  const void* value = nullptr;
};

class Document {
 public:
  // Empty on malformed text, invalid UTF-8 or nesting deeper than 256 (Value::Parse). Never throws.
  static std::optional<Document> Parse(std::string_view text);

  Document(Document&&) noexcept;
  Document& operator=(Document&&) noexcept;
  ~Document();

  Node Root() const;

 private:
  struct Impl;
  explicit Document(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl;
};

}  // namespace engine::json::detail
