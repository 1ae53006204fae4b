// Free-form values: nlohmann's event parser fills our own tree (it never recurses, so depth is
// ours to bound), and the record writer's text output writes it back.
#include "engine/json/Value.h"

#include <cmath>
#include <limits>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/json/detail/TextWriter.h"

namespace engine::json {

namespace {

// Holds free-form JSON as a tree of Values that can be parsed, read, edited and written back.
// Parse runs nlohmann's event parser over the text, and Builder turns its events into the tree;
// Dump walks the tree through a TextWriter. Arrays and objects sit behind shared pointers, and the
// editing methods go through MutableContainer, which copies a shared container before it is
// changed. Reads of the wrong kind give a fallback, an empty list or a shared null instead of
// failing.
const std::string& EmptyText() {
  static const std::string empty;
  return empty;
}

// One lasting null that operator[] can return by reference, so a chain of lookups through missing
// members ends in null.
const Value& NullValue() {
  static const Value null;
  return null;
}

}  // namespace

// Parse events from nlohmann's SAX interface, appended to the innermost open container.
class Builder {
 public:
  // The method names and signatures are those nlohmann's parser calls; returning false from one of
  // them stops the parse.
  explicit Builder(Value& root) : root(root) {}

  bool null() { return Add(Value()); }
  bool boolean(bool value) { return Add(Value(value)); }
  bool number_integer(std::int64_t value) { return Add(Value(value)); }
  bool number_unsigned(std::uint64_t value) { return Add(Value(value)); }
  bool number_float(double value, const std::string& text) {
    // JSON has no infinities: 1e400 is refused rather than read as one.
    if (!std::isfinite(value)) return Fail("number out of range: " + text.substr(0, 40));
    return Add(Value(value));
  }
  bool string(std::string& value) { return Add(Value(std::move(value))); }
  bool binary(nlohmann::json::binary_t&) { return Fail("binary data is not JSON"); }
  bool start_object(std::size_t) { return Open(Value::Object()); }
  bool key(std::string& name) {
    // Kept until the value that follows the name arrives in Append.
    pendingKey = std::move(name);
    return true;
  }
  bool end_object() {
    // Must come before Close, which pops the container. Checking once at the end keeps adding a
    // member cheap.
    Dedupe(open.back()->members);
    return Close();
  }
  bool start_array(std::size_t) { return Open(Value::Array()); }
  bool end_array() { return Close(); }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::json::exception& e) {
    // The first error is kept, as it names the cause.
    if (error.empty()) {
      // nlohmann's message starts with its own error id; keep the readable part.
      std::string what = e.what();
      const auto colon = what.find("syntax error");
      error = colon == std::string::npos ? what : what.substr(colon);
      error += " (at byte " + std::to_string(position) + ")";
    }
    return false;
  }

  std::string error;

 private:
  // The returned pointer goes stale as soon as the same container grows, so Open uses it at once.
  Value* Append(Value value) {
    if (open.empty()) {
      root = std::move(value);
      return &root;
    }
    Value::Container& into = *open.back();
    if (isObject.back()) {
      into.members.emplace_back(std::move(pendingKey), std::move(value));
      // A moved-from string has no guaranteed content, so it is cleared explicitly.
      pendingKey.clear();
      return &into.members.back().second;
    }
    into.elements.push_back(std::move(value));
    return &into.elements.back();
  }
  bool Add(Value value) {
    Append(std::move(value));
    return true;
  }
  bool Open(Value container) {
    // With kMaxDepth containers open, one more is refused. WriteTo and operator== recurse once per
    // level, so this also bounds their stack use on parsed values.
    if (open.size() >= static_cast<std::size_t>(Value::kMaxDepth)) {
      return Fail("nested deeper than " + std::to_string(Value::kMaxDepth) + " levels");
    }
    const bool object = container.IsObject();
    Value* added = Append(std::move(container));
    // Taken from the value already placed in the tree, so later events fill that container and not
    // a temporary.
    open.push_back(&added->MutableContainer(object ? Value::Kind::Object : Value::Kind::Array));
    isObject.push_back(object);
    return true;
  }
  bool Close() {
    open.pop_back();
    isObject.pop_back();
    return true;
  }
  bool Fail(std::string message) {
    if (error.empty()) error = std::move(message);
    return false;
  }
  // Last value wins, in the first one's place.
  static void Dedupe(Value::Members& members) {
    if (members.size() < 2) return;
    bool repeated = false;
    // Up to 16 members are compared pairwise, at most 120 comparisons and no allocation; larger
    // objects use a hash set of views into the names, which stay put during this scan.
    if (members.size() <= 16) {
      for (std::size_t i = 1; i < members.size() && !repeated; ++i) {
        for (std::size_t j = 0; j < i && !repeated; ++j) repeated = members[i].first == members[j].first;
      }
    } else {
      std::unordered_map<std::string_view, std::size_t> first;
      first.reserve(members.size());
      for (std::size_t i = 0; i < members.size() && !repeated; ++i)
        repeated = !first.emplace(members[i].first, i).second;
    }
    if (!repeated) return;
    // Rebuilds only when a name repeats: {"a":1,"b":2,"a":3} becomes a:3, b:2.
    Value::Members kept;
    std::unordered_map<std::string, std::size_t> placed;
    for (auto& [name, value] : members) {
      const auto found = placed.find(name);
      if (found != placed.end()) {
        kept[found->second].second = std::move(value);
      } else {
        // The name is copied into the map before the next line moves it, and kept.size() is the
        // index that entry is about to get.
        placed.emplace(name, kept.size());
        kept.emplace_back(std::move(name), std::move(value));
      }
    }
    members = std::move(kept);
  }

  Value& root;
  // Innermost container last. These point at the heap containers and not at the Values holding
  // them, so a parent's list may grow without breaking them.
  std::vector<Value::Container*> open;
  // Runs parallel to open; both are pushed and popped together.
  std::vector<bool> isObject;
  std::string pendingKey;
};

Value::Value(bool value) : kind(Kind::Bool) { scalar.boolean = value; }

Value::Value(double value) : kind(Kind::Float) { scalar.number = value; }

Value::Value(std::string_view value) : Value(std::string(value)) {}

Value::Value(std::string value) : kind(Kind::String), text(std::make_shared<const std::string>(std::move(value))) {}

void Value::SetInt(std::int64_t value) {
  kind = Kind::Int;
  scalar.integer = value;
}

void Value::SetUInt(std::uint64_t value) {
  // Whatever fits in int64 is stored as Int, so UInt means 9223372036854775808 or more. ToInt and
  // operator== rely on this.
  if (value <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
    SetInt(static_cast<std::int64_t>(value));
    return;
  }
  kind = Kind::UInt;
  scalar.unsignedInteger = value;
}

Value Value::Array(std::initializer_list<Value> elements) {
  Value array;
  // Sets the kind even when the list is empty, so the result is an empty array and not null.
  Container& c = array.MutableContainer(Kind::Array);
  c.elements.assign(elements.begin(), elements.end());
  return array;
}

Value Value::Object(std::initializer_list<std::pair<std::string, Value>> members) {
  Value object;
  object.MutableContainer(Kind::Object);
  // Going through Set means a repeated name keeps its first place and takes the last value.
  for (const auto& [name, value] : members) object.Set(name, value);
  return object;
}

// Makes this value a container of the given kind that it alone holds. Another kind loses its old
// content and starts empty, so Push on a string leaves an array of one element. A container shared
// with other Values is copied first, so the change doesn't show in them.
Value::Container& Value::MutableContainer(Kind as) {
  if (kind != as || !container) {
    kind = as;
    text.reset();
    container = std::make_shared<Container>();
  } else if (container.use_count() > 1) {
    container = std::make_shared<Container>(*container);
  }
  return *container;
}

std::optional<Value> Value::Parse(std::string_view source, std::string* error) {
  auto fail = [&](std::string message) -> std::optional<Value> {
    if (error) *error = std::move(message);
    return std::nullopt;
  };
  // nlohmann takes a NUL byte as the end of input, so text after it would be dropped unnoticed.
  if (source.find('\0') != std::string_view::npos) return fail("a NUL byte in the text");
  try {
    Value root;
    Builder builder(root);
    // The last two arguments demand that the whole text is one value and that comments are errors.
    const bool ok = nlohmann::json::sax_parse(source.begin(), source.end(), &builder,
                                              nlohmann::json::input_format_t::json, true, false);
    if (!ok) return fail(builder.error.empty() ? "not valid JSON" : builder.error);
    return root;
  } catch (const std::exception& e) {
    // Exceptions thrown while parsing end up as an ordinary error message.
    return fail(std::string("not readable: ") + e.what());
  }
}

bool Value::AsBool(bool fallback) const { return kind == Kind::Bool ? scalar.boolean : fallback; }

// ToInt writes only on success, so the fallback survives for other kinds, fractions and numbers
// out of range.
std::int64_t Value::AsInt(std::int64_t fallback) const {
  std::int64_t out = fallback;
  ToInt(out, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max());
  return out;
}

// Both limits are inclusive, and out is left alone on failure. A float counts when it is whole:
// 3.0 passes as 3, 3.5 doesn't.
bool Value::ToInt(std::int64_t& out, std::int64_t min, std::int64_t max) const {
  std::int64_t value = 0;
  switch (kind) {
    case Kind::Int: value = scalar.integer; break;
    case Kind::UInt: return false;  // past int64 by construction
    case Kind::Float: {
      const double f = scalar.number;
      // -2^63 is exact as a double; 2^63 is already out of range.
      if (!(f >= -9223372036854775808.0 && f < 9223372036854775808.0) || std::trunc(f) != f) return false;
      value = static_cast<std::int64_t>(f);
      break;
    }
    default: return false;
  }
  if (value < min || value > max) return false;
  out = value;
  return true;
}

bool Value::ToUnsigned(std::uint64_t& out) const {
  switch (kind) {
    case Kind::Int:
      if (scalar.integer < 0) return false;
      out = static_cast<std::uint64_t>(scalar.integer);
      return true;
    case Kind::UInt: out = scalar.unsignedInteger; return true;
    case Kind::Float: {
      // 2^64 is exact as a double and is the first value that doesn't fit, hence the strict
      // comparison. Writing the test as a negated range also turns away NaN.
      const double f = scalar.number;
      if (!(f >= 0.0 && f < 18446744073709551616.0) || std::trunc(f) != f) return false;
      out = static_cast<std::uint64_t>(f);
      return true;
    }
    default: return false;
  }
}

// Integers beyond 2^53 may round: 9007199254740993 becomes 9007199254740992.
double Value::AsDouble(double fallback) const {
  switch (kind) {
    case Kind::Int: return static_cast<double>(scalar.integer);
    case Kind::UInt: return static_cast<double>(scalar.unsignedInteger);
    case Kind::Float: return scalar.number;
    default: return fallback;
  }
}

float Value::AsFloat(float fallback) const {
  if (!IsNumber()) return fallback;
  const double value = AsDouble();
  constexpr double kMax = std::numeric_limits<float>::max();
  // Casting a double outside float's range is undefined in C++, so NaN and the overflows are
  // chosen by hand: 1e39 gives infinity.
  if (std::isnan(value)) return std::numeric_limits<float>::quiet_NaN();
  if (value > kMax) return std::numeric_limits<float>::infinity();
  if (value < -kMax) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(value);
}

const std::string& Value::AsString() const { return kind == Kind::String && text ? *text : EmptyText(); }

std::size_t Value::Size() const {
  if (!container) return 0;
  if (kind == Kind::Array) return container->elements.size();
  if (kind == Kind::Object) return container->members.size();
  return 0;
}

// Other kinds share one static empty list, so a loop over them simply runs zero times. Fields does
// the same for objects.
const Value::Elements& Value::Items() const {
  static const Elements none;
  return kind == Kind::Array && container ? container->elements : none;
}

const Value::Members& Value::Fields() const {
  static const Members none;
  return kind == Kind::Object && container ? container->members : none;
}

const Value& Value::operator[](std::size_t index) const {
  const Elements& elements = Items();
  return index < elements.size() ? elements[index] : NullValue();
}

const Value& Value::operator[](std::string_view name) const {
  const Value* found = Find(name);
  return found ? *found : NullValue();
}

// A linear scan in stored order. The pointer leads into the object's own storage and is good only
// until that object changes.
const Value* Value::Find(std::string_view name) const {
  for (const auto& [key, value] : Fields()) {
    if (key == name) return &value;
  }
  return nullptr;
}

std::vector<std::string> Value::Keys() const {
  std::vector<std::string> keys;
  keys.reserve(Fields().size());
  for (const auto& [key, value] : Fields()) keys.push_back(key);
  return keys;
}

// A value that isn't an object becomes one and loses its old content. An existing name keeps its
// place; a new one goes last. The returned reference is valid until the next insertion.
Value& Value::Set(std::string_view name, Value value) {
  Container& c = MutableContainer(Kind::Object);
  for (auto& [key, existing] : c.members) {
    if (key == name) return existing = std::move(value);
  }
  c.members.emplace_back(std::string(name), std::move(value));
  return c.members.back().second;
}

bool Value::Erase(std::string_view name) {
  // Checked first so that a miss neither copies a shared container nor turns another kind into an
  // empty object.
  if (!IsObject() || !Contains(name)) return false;
  Members& members = MutableContainer(Kind::Object).members;
  for (auto it = members.begin(); it != members.end(); ++it) {
    if (it->first == name) {
      members.erase(it);
      return true;
    }
  }
  return false;
}

// Gives a pointer for editing in place, or null when the name is missing; a shared container is
// copied before the pointer is taken.
Value* Value::Modify(std::string_view name) {
  if (!Contains(name)) return nullptr;
  for (auto& [key, member] : MutableContainer(Kind::Object).members) {
    if (key == name) return &member;
  }
  return nullptr;
}

Value* Value::Modify(std::size_t index) {
  // Items is empty for other kinds, so they return null here before MutableContainer could replace
  // their content.
  if (index >= Items().size()) return nullptr;
  return &MutableContainer(Kind::Array).elements[index];
}

Value& Value::Push(Value value) {
  Container& c = MutableContainer(Kind::Array);
  c.elements.push_back(std::move(value));
  return c.elements.back();
}

namespace {

void WriteTo(detail::TextWriter& writer, const Value& value) {
  switch (value.GetKind()) {
    case Value::Kind::Null: writer.Null(); break;
    case Value::Kind::Bool: writer.Bool(value.AsBool()); break;
    case Value::Kind::Int: writer.Int(value.AsInt()); break;
    // Dump answers UInt directly without calling WriteTo, so this doesn't loop.
    case Value::Kind::UInt: writer.Number(value.Dump()); break;  // past int64: only Dump knows it
    case Value::Kind::Float: {
      const double number = value.AsDouble();
      if (!std::isfinite(number)) {
        writer.Null();
        break;
      }
      std::string text;
      detail::AppendShortest(text, number);
      // Keeps a whole float a float when read back: 3.0 is shortened to "3" and becomes "3.0",
      // while "1e+21" already shows its kind.
      if (text.find_first_of(".e") == std::string::npos) text += ".0";
      writer.Number(text);
      break;
    }
    case Value::Kind::String: writer.String(value.AsString()); break;
    case Value::Kind::Array:
      writer.BeginArray();
      for (const Value& element : value.Items()) WriteTo(writer, element);
      writer.EndArray();
      break;
    case Value::Kind::Object:
      writer.BeginObject();
      for (const auto& [name, member] : value.Fields()) {
        writer.Key(name);
        WriteTo(writer, member);
      }
      writer.EndObject();
      break;
  }
}

}  // namespace

std::string Value::Dump(bool indented) const {
  // Must stay ahead of WriteTo, which calls Dump for this kind.
  if (kind == Kind::UInt) return std::to_string(scalar.unsignedInteger);
  detail::TextWriter writer(indented);
  WriteTo(writer, *this);
  return writer.Take();
}

bool operator==(const Value& a, const Value& b) {
  if (a.IsNumber() && b.IsNumber()) {
    // With a float on either side both are compared as doubles, so 1 equals 1.0 and NaN equals
    // nothing. Two integers are compared exactly.
    if (a.kind == Value::Kind::Float || b.kind == Value::Kind::Float) return a.AsDouble() == b.AsDouble();
    // Int and UInt cover separate ranges, so a mixed pair can't be equal.
    if (a.kind != b.kind) return false;
    return a.kind == Value::Kind::Int ? a.scalar.integer == b.scalar.integer
                                      : a.scalar.unsignedInteger == b.scalar.unsignedInteger;
  }
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case Value::Kind::Null: return true;
    case Value::Kind::Bool: return a.scalar.boolean == b.scalar.boolean;
    case Value::Kind::String: return a.AsString() == b.AsString();
    case Value::Kind::Array: return a.Items() == b.Items();
    // Members are compared in order, so {"a":1,"b":2} differs from {"b":2,"a":1}.
    case Value::Kind::Object: return a.Fields() == b.Fields();
    default: return false;
  }
}

}  // namespace engine::json
