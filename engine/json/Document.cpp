// Parsing with nlohmann-json (no exceptions escape) and typed, range-checked access to its values.
#include "engine/json/detail/Document.h"
#include "engine/json/detail/TextWriter.h"

#include <charconv>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

namespace engine::json::detail {

namespace {

using Json = nlohmann::json;

const Json* AsJson(const void* value) { return static_cast<const Json*>(value); }

bool ShortestReadsBackAs(float candidate, double value) {
    std::string text;
    AppendShortest(text, candidate);
    double parsed = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), parsed);
    return result.ec == std::errc() && parsed == value;
}

}  // namespace

struct Document::Impl {
    Json root;
};

bool WithinLimits(std::string_view text) {
    // The parser would take a NUL byte for the end of the text; JSON has no place for one.
    if (text.find('\0') != std::string_view::npos) return false;
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxDepth) return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

std::optional<Document> Document::Parse(std::string_view text) {
    if (!WithinLimits(text)) return std::nullopt;
    try {
        auto impl = std::make_unique<Impl>();
        impl->root = Json::parse(text.begin(), text.end(), nullptr, false);
        if (impl->root.is_discarded()) return std::nullopt;
        return Document(std::move(impl));
    } catch (const std::exception&) {
        return std::nullopt;  // allocation failure: no record rather than a crash
    }
}

Document::Document(std::unique_ptr<Impl> parsed) : impl(std::move(parsed)) {}
Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&&) noexcept = default;
Document::~Document() = default;

Node Document::Root() const { return Node(&impl->root); }

NodeKind Node::Kind() const {
    const Json* json = AsJson(value);
    if (json == nullptr) return NodeKind::Absent;
    switch (json->type()) {
        case Json::value_t::null: return NodeKind::Null;
        case Json::value_t::boolean: return NodeKind::Bool;
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float: return NodeKind::Number;
        case Json::value_t::string: return NodeKind::String;
        case Json::value_t::array: return NodeKind::Array;
        case Json::value_t::object: return NodeKind::Object;
        default: return NodeKind::Absent;
    }
}

bool Node::IsAbsentOrNull() const {
    const NodeKind kind = Kind();
    return kind == NodeKind::Absent || kind == NodeKind::Null;
}

bool Node::ToBool(bool& out) const {
    const Json* json = AsJson(value);
    if (json == nullptr || !json->is_boolean()) return false;
    out = json->get_ref<const Json::boolean_t&>();
    return true;
}

bool Node::ToInt64(std::int64_t& out) const {
    const Json* json = AsJson(value);
    if (json == nullptr) return false;
    switch (json->type()) {
        case Json::value_t::number_integer:
            out = json->get_ref<const Json::number_integer_t&>();
            return true;
        case Json::value_t::number_unsigned: {
            const auto u = json->get_ref<const Json::number_unsigned_t&>();
            if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return false;
            out = static_cast<std::int64_t>(u);
            return true;
        }
        case Json::value_t::number_float: {
            const double f = json->get_ref<const Json::number_float_t&>();
            // -2^63 is exact as a double; 2^63 is already out of range.
            if (!(f >= -9223372036854775808.0 && f < 9223372036854775808.0) || std::trunc(f) != f) return false;
            out = static_cast<std::int64_t>(f);
            return true;
        }
        default: return false;
    }
}

bool Node::ToUInt64(std::uint64_t& out) const {
    const Json* json = AsJson(value);
    if (json == nullptr) return false;
    switch (json->type()) {
        case Json::value_t::number_unsigned:
            out = json->get_ref<const Json::number_unsigned_t&>();
            return true;
        case Json::value_t::number_integer: {
            const auto i = json->get_ref<const Json::number_integer_t&>();
            if (i < 0) return false;
            out = static_cast<std::uint64_t>(i);
            return true;
        }
        case Json::value_t::number_float: {
            const double f = json->get_ref<const Json::number_float_t&>();
            if (!(f >= 0.0 && f < 18446744073709551616.0) || std::trunc(f) != f) return false;
            out = static_cast<std::uint64_t>(f);
            return true;
        }
        default: return false;
    }
}

bool Node::ToDouble(double& out) const {
    const Json* json = AsJson(value);
    if (json == nullptr || !json->is_number()) return false;
    out = json->get<double>();
    return std::isfinite(out);
}

bool Node::ToFloat(float& out) const {
    double value = 0;
    if (!ToDouble(value)) return false;
    // 2^128 - 2^103: from here on a double rounds to a float infinity.
    constexpr double kFloatOverflow = 340282356779733661637539395458142568448.0;
    if (!(value > -kFloatOverflow && value < kFloatOverflow)) return false;
    float nearest = static_cast<float>(value);
    if (static_cast<double>(nearest) != value) {
        // The text went through a double first. When that double lies exactly halfway between two
        // floats, the text may have meant the other one (7.038531e-26 does): take the neighbour
        // whose shortest text reads back to this double, as our writer's output does.
        const float other = std::nextafter(nearest, static_cast<double>(nearest) < value
                                                        ? std::numeric_limits<float>::infinity()
                                                        : -std::numeric_limits<float>::infinity());
        if ((static_cast<double>(nearest) + static_cast<double>(other)) / 2 == value &&
            !ShortestReadsBackAs(nearest, value) && ShortestReadsBackAs(other, value)) {
            nearest = other;
        }
    }
    out = nearest;
    return true;
}

bool Node::ToString(std::string& out) const {
    const Json* json = AsJson(value);
    if (json == nullptr || !json->is_string()) return false;
    out = json->get_ref<const Json::string_t&>();
    return true;
}

std::size_t Node::Size() const {
    const Json* json = AsJson(value);
    if (json == nullptr || !(json->is_array() || json->is_object())) return 0;
    return json->size();
}

Node Node::At(std::size_t index) const {
    const Json* json = AsJson(value);
    if (json == nullptr || !json->is_array() || index >= json->size()) return Node();
    return Node(&(*json)[index]);
}

Node Node::Member(std::string_view name) const {
    const Json* json = AsJson(value);
    if (json == nullptr || !json->is_object()) return Node();
    const auto& members = json->get_ref<const Json::object_t&>();
    const auto found = members.find(name);
    return found == members.end() ? Node() : Node(&found->second);
}

bool Node::ForEachMember(bool (*visit)(void* context, std::string_view name, Node node), void* context) const {
    const Json* json = AsJson(value);
    if (json == nullptr || !json->is_object()) return false;
    for (const auto& [name, member] : json->get_ref<const Json::object_t&>()) {
        if (!visit(context, name, Node(&member))) return false;
    }
    return true;
}

}  // namespace engine::json::detail
