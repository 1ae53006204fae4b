// JSON text output: token separators, nlohmann-style indentation (four spaces), string escaping
// with U+FFFD for each maximal invalid UTF-8 subpart, and shortest round-trip numbers.
#include "engine/json/detail/TextWriter.h"

#include "engine/core/Utf8.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace engine::json::detail {

namespace {

// Builds JSON text piece by piece into one string. A caller opens containers, writes keys and
// values, closes the containers and finally calls Take. BeforeValue runs ahead of keys and values
// and decides on commas and line breaks from a stack with one flag per open container. The writer
// doesn't check the call order, so the caller must pair Begin with End and follow each Key with a
// value. The number and string formatters are also usable without a writer.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

template <class F>
void AppendShortestImpl(std::string& out, F value) {
  // Zero compares equal to negative zero, so the sign bit has to be tested separately.
  if (value == 0 && std::signbit(value)) {
    out += "-0.0";  // a plain "-0" would read back as the integer 0
    return;
  }
  char buffer[64];
  // Scientific form gives the fewest digits that read back to the same value; the code below only
  // moves the decimal point. The value must be finite, because the digit loop runs until it meets
  // an 'e'.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  const char* at = buffer;
  if (*at == '-') {
    out += '-';
    ++at;
  }
  char digits[32];
  int k = 0;
  for (; *at != 'e'; ++at) {
    if (*at != '.') digits[k++] = *at;
  }
  ++at;
  // from_chars accepts a leading minus but not a plus.
  if (*at == '+') ++at;
  int exponent = 0;
  std::from_chars(at, result.ptr, exponent);
  const std::string_view all(digits, static_cast<std::size_t>(k));
  const int n = exponent + 1;  // the decimal point goes after the first n digits

  // Whole numbers are padded with zeros: 1500 has digits "15" and n = 4, so two zeros follow. 1e20
  // has n = 21 and is still written out in full.
  if (k <= n && n <= 21) {
    out += all;
    out.append(static_cast<std::size_t>(n - k), '0');
  } else if (0 < n && n <= 21) {
    // The point falls inside the digits: "125" with n = 2 gives 12.5.
    out += all.substr(0, static_cast<std::size_t>(n));
    out += '.';
    out += all.substr(static_cast<std::size_t>(n));
  } else if (-6 < n && n <= 0) {
    // Zeros go between the point and the digits: "125" with n = -2 gives 0.00125. The smallest
    // scale written this way is 0.000001, where n = -5.
    out += "0.";
    out.append(static_cast<std::size_t>(-n), '0');
    out += all;
  } else {
    // Very large and very small values keep an exponent: 1e21 gives "1e+21" and 1e-7 gives "1e-7".
    out += all[0];
    if (k > 1) {
      out += '.';
      out += all.substr(1);
    }
    out += n - 1 >= 0 ? "e+" : "e-";
    char exponentText[8];
    const auto written = std::to_chars(exponentText, exponentText + sizeof exponentText, std::abs(n - 1));
    out.append(exponentText, written.ptr);
  }
}

}  // namespace

void AppendQuoted(std::string& out, std::string_view value) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  std::size_t i = 0;
  while (i < value.size()) {
    // Plain ASCII is copied in runs; the run ends at a byte that needs an escape or starts a
    // multi-byte sequence.
    std::size_t run = i;
    while (run < value.size()) {
      const auto c = static_cast<unsigned char>(value[run]);
      if (c < 0x20 || c == '"' || c == '\\' || c >= 0x80) break;
      ++run;
    }
    out.append(value, i, run - i);
    i = run;
    if (i >= value.size()) break;

    const auto c = static_cast<unsigned char>(value[i]);
    if (c >= 0x80) {
      const Utf8::Decoded decoded = Utf8::DecodeAt(value, i);
      if (decoded.valid) {
        out.append(value, i, decoded.length);
      } else {
        out += kReplacement;
      }
      // This is the only step forward on this path, so the loop relies on the decoded length being
      // at least 1 for invalid bytes too.
      i += decoded.length;
      continue;
    }
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        out += "\\u00";
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
    }
    ++i;
  }
  out += '"';
}

void AppendShortest(std::string& out, float value) { AppendShortestImpl(out, value); }
void AppendShortest(std::string& out, double value) { AppendShortestImpl(out, value); }

TextWriter::TextWriter(bool indentedOutput) : indented(indentedOutput) {}

void TextWriter::NewLine(std::size_t depth) {
  text += '\n';
  text.append(depth * 4, ' ');
}

// For {"a":1,"b":2}, Key("a") marks the object as having items and sets afterKey; the 1 clears
// afterKey and adds nothing; Key("b") then writes the comma. With no container open, the value is
// the whole text and needs no separator.
void TextWriter::BeforeValue() {
  if (afterKey) {
    afterKey = false;
    return;
  }
  if (containerHasItems.empty()) return;
  if (containerHasItems.back()) text += ',';
  containerHasItems.back() = true;
  if (indented) NewLine(containerHasItems.size());
}

void TextWriter::BeginObject() {
  BeforeValue();
  text += '{';
  containerHasItems.push_back(false);
}

// Needs an open container. The flag is popped before the new line, so the bracket lines up with
// the parent level; an empty container stays on one line as {} or [].
void TextWriter::Close(char bracket) {
  const bool hadItems = containerHasItems.back();
  containerHasItems.pop_back();
  if (indented && hadItems) NewLine(containerHasItems.size());
  text += bracket;
}

void TextWriter::EndObject() { Close('}'); }

void TextWriter::BeginArray() {
  BeforeValue();
  text += '[';
  containerHasItems.push_back(false);
}

void TextWriter::EndArray() { Close(']'); }

void TextWriter::Key(std::string_view name) {
  BeforeValue();
  AppendQuoted(text, name);
  text += indented ? ": " : ":";
  afterKey = true;
}

void TextWriter::Null() {
  BeforeValue();
  text += "null";
}

void TextWriter::Bool(bool value) {
  BeforeValue();
  text += value ? "true" : "false";
}

void TextWriter::Int(std::int64_t value) {
  BeforeValue();
  // The longest 64-bit integer text is 20 characters, and to_chars adds no terminator, so the end
  // comes from result.ptr.
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  text.append(buffer, result.ptr);
}

void TextWriter::UInt(std::uint64_t value) {
  BeforeValue();
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  text.append(buffer, result.ptr);
}

void TextWriter::Float(float value) {
  BeforeValue();
  if (!std::isfinite(value)) {
    text += '0';
    return;
  }
  // The float overload matters: 0.1f prints as 0.1, while the same value widened to double would
  // need many more digits.
  AppendShortest(text, value);
}

void TextWriter::Double(double value) {
  BeforeValue();
  if (!std::isfinite(value)) {
    text += '0';
    return;
  }
  AppendShortest(text, value);
}

void TextWriter::String(std::string_view value) {
  BeforeValue();
  AppendQuoted(text, value);
}

// The text goes in as it is, without quotes or checks, so the caller must pass a valid JSON
// number.
void TextWriter::Number(std::string_view value) {
  BeforeValue();
  text += value;
}

// Moves the text out, so this is the writer's last call.
std::string TextWriter::Take() { return std::move(text); }

}  // namespace engine::json::detail
