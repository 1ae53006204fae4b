// Records read through the engine's one JSON parser (Value): typed, range-checked access to its values.
#include "engine/json/detail/Document.h"
#include "engine/json/detail/TextWriter.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "engine/json/Value.h"

namespace engine::json::detail {

namespace {

// Gives the record reader typed access to a parsed JSON tree. Document::Parse builds the tree and
// owns it, and Root hands out a Node, a light untyped pointer into that tree, from which At,
// Member and ForEachMember reach further nodes. The conversions check kind and range and report
// failure by returning false. Lookups that miss give an absent Node, so calls can be chained
// without testing each step. Nodes don't own anything, so they must not outlive the Document.
const Value* AsValue(const void* value) { return static_cast<const Value*>(value); }

// Writes the float in its shortest form and reads that text as a double: 0.1f gives "0.1", which
// reads back as the double 0.1 and not as the float's exact value.
bool ShortestReadsBackAs(float candidate, double value) {
  std::string text;
  AppendShortest(text, candidate);
  double parsed = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), parsed);
  return result.ec == std::errc() && parsed == value;
}

}  // namespace

struct Document::Impl {
  Value root;
};

std::optional<Document> Document::Parse(std::string_view text) {
  std::optional<Value> root = Value::Parse(text);
  if (!root) return std::nullopt;
  // The tree lives on the heap, so moving the Document leaves its address unchanged and existing
  // Nodes stay valid.
  auto impl = std::make_unique<Impl>();
  impl->root = std::move(*root);
  return Document(std::move(impl));
}

Document::Document(std::unique_ptr<Impl> parsed) : impl(std::move(parsed)) {}
// These are defined here because destroying the unique_ptr needs the full Impl, which only this
// file has.
Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&&) noexcept = default;
Document::~Document() = default;

// Must not be called on a moved-from Document, whose impl is null.
Node Document::Root() const { return Node(&impl->root); }

NodeKind Node::Kind() const {
  const Value* json = AsValue(value);
  if (json == nullptr) return NodeKind::Absent;
  switch (json->GetKind()) {
    case Value::Kind::Null: return NodeKind::Null;
    case Value::Kind::Bool: return NodeKind::Bool;
    // The three number kinds merge into one; a caller learns which types a number fits by trying
    // the conversions.
    case Value::Kind::Int:
    case Value::Kind::UInt:
    case Value::Kind::Float: return NodeKind::Number;
    case Value::Kind::String: return NodeKind::String;
    case Value::Kind::Array: return NodeKind::Array;
    case Value::Kind::Object: return NodeKind::Object;
  }
  return NodeKind::Absent;
}

bool Node::IsAbsentOrNull() const {
  const NodeKind kind = Kind();
  return kind == NodeKind::Absent || kind == NodeKind::Null;
}

bool Node::ToBool(bool& out) const {
  const Value* json = AsValue(value);
  if (json == nullptr || !json->IsBool()) return false;
  out = json->AsBool();
  return true;
}

// Whole floats are accepted as well: 3.0 gives 3, while 2.5 is refused.
bool Node::ToInt64(std::int64_t& out) const {
  const Value* json = AsValue(value);
  return json != nullptr &&
         json->ToInt(out, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max());
}

bool Node::ToUInt64(std::uint64_t& out) const {
  const Value* json = AsValue(value);
  return json != nullptr && json->ToUnsigned(out);
}

// out is assigned before the finite check, so it may have changed even when the result is false.
bool Node::ToDouble(double& out) const {
  const Value* json = AsValue(value);
  if (json == nullptr || !json->IsNumber()) return false;
  out = json->AsDouble();
  return std::isfinite(out);
}

bool Node::ToFloat(float& out) const {
  double value = 0;
  if (!ToDouble(value)) return false;
  // 2^128 - 2^103: from here on a double rounds to a float infinity.
  constexpr double kFloatOverflow = 340282356779733661637539395458142568448.0;
  // Values just above the largest float still round down to it and must pass: its shortest text,
  // 3.4028235e+38, reads as a slightly larger double. 3.4028236e+38 is refused.
  if (!(value > -kFloatOverflow && value < kFloatOverflow)) return false;
  float nearest = static_cast<float>(value);
  if (static_cast<double>(nearest) != value) {
    // The text went through a double first. When that double lies exactly halfway between two
    // floats, the text may have meant the other one (7.038531e-26 does): take the neighbour
    // whose shortest text reads back to this double, as our writer's output does.
    const float other = std::nextafter(nearest, static_cast<double>(nearest) < value
                                                    ? std::numeric_limits<float>::infinity()
                                                    : -std::numeric_limits<float>::infinity());
    // The sum of two neighbouring floats is exact in double, so this finds true ties only. At the
    // largest float the neighbour is infinity, the average is infinite too, and the test fails.
    if ((static_cast<double>(nearest) + static_cast<double>(other)) / 2 == value &&
        !ShortestReadsBackAs(nearest, value) && ShortestReadsBackAs(other, value)) {
      nearest = other;
    }
  }
  out = nearest;
  return true;
}

bool Node::ToString(std::string& out) const {
  const Value* json = AsValue(value);
  if (json == nullptr || !json->IsString()) return false;
  out = json->AsString();
  return true;
}

std::size_t Node::Size() const {
  const Value* json = AsValue(value);
  return json == nullptr ? 0 : json->Size();
}

Node Node::At(std::size_t index) const {
  const Value* json = AsValue(value);
  if (json == nullptr || !json->IsArray() || index >= json->Size()) return Node();
  return Node(&json->Items()[index]);
}

// A missing name, or a node that isn't an object, gives an absent node; a member written as null
// gives a node of kind Null.
Node Node::Member(std::string_view name) const {
  const Value* json = AsValue(value);
  const Value* found = json == nullptr ? nullptr : json->Find(name);
  return found == nullptr ? Node() : Node(found);
}

// False means either that this isn't an object or that visit stopped the walk. An empty object
// returns true without calling visit.
bool Node::ForEachMember(bool (*visit)(void* context, std::string_view name, Node node), void* context) const {
  const Value* json = AsValue(value);
  if (json == nullptr || !json->IsObject()) return false;
  for (const auto& [name, member] : json->Fields()) {
    if (!visit(context, name, Node(&member))) return false;
  }
  return true;
}

}  // namespace engine::json::detail
