// Free-form values on nlohmann ordered_json; a Value shares its parsed document with the
// values taken from it, so lookups copy nothing.
#include "engine/json/Value.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/json/detail/Document.h"

namespace engine::json {

namespace {

using Json = nlohmann::ordered_json;

const Json& AsJson(const void* node) { return *static_cast<const Json*>(node); }

}  // namespace

struct Value::Document {
    Json root;
};

Value::Value(std::shared_ptr<const Document> parsed, const void* at) : document(std::move(parsed)), node(at) {}

std::optional<Value> Value::Parse(std::string_view text) {
    if (!detail::WithinLimits(text)) return std::nullopt;
    try {
        auto parsed = std::make_shared<Document>();
        parsed->root = Json::parse(text.begin(), text.end(), nullptr, false);
        if (parsed->root.is_discarded()) return std::nullopt;
        const void* root = &parsed->root;
        return Value(std::move(parsed), root);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool Value::IsNull() const { return AsJson(node).is_null(); }
bool Value::IsBool() const { return AsJson(node).is_boolean(); }
bool Value::IsNumber() const { return AsJson(node).is_number(); }
bool Value::IsString() const { return AsJson(node).is_string(); }
bool Value::IsArray() const { return AsJson(node).is_array(); }
bool Value::IsObject() const { return AsJson(node).is_object(); }

std::optional<bool> Value::AsBool() const {
    if (!IsBool()) return std::nullopt;
    return AsJson(node).get<bool>();
}

std::optional<std::int64_t> Value::AsInt() const {
    const Json& json = AsJson(node);
    if (json.is_number_integer() && !json.is_number_unsigned()) return json.get<std::int64_t>();
    if (json.is_number_unsigned()) {
        const auto value = json.get<std::uint64_t>();
        if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
        return static_cast<std::int64_t>(value);
    }
    if (json.is_number_float()) {
        const double value = json.get<double>();
        if (!(value >= -9223372036854775808.0 && value < 9223372036854775808.0) || std::trunc(value) != value) {
            return std::nullopt;
        }
        return static_cast<std::int64_t>(value);
    }
    return std::nullopt;
}

std::optional<double> Value::AsNumber() const {
    if (!IsNumber()) return std::nullopt;
    return AsJson(node).get<double>();
}

std::optional<std::string> Value::AsString() const {
    if (!IsString()) return std::nullopt;
    return AsJson(node).get_ref<const Json::string_t&>();
}

std::optional<Value> Value::Get(std::string_view name) const {
    const Json& json = AsJson(node);
    if (!json.is_object()) return std::nullopt;
    const auto found = json.find(name);
    if (found == json.end()) return std::nullopt;
    return Value(document, &*found);
}

std::optional<bool> Value::GetBool(std::string_view name) const {
    const auto member = Get(name);
    return member ? member->AsBool() : std::nullopt;
}

std::optional<std::int64_t> Value::GetInt(std::string_view name) const {
    const auto member = Get(name);
    return member ? member->AsInt() : std::nullopt;
}

std::optional<double> Value::GetNumber(std::string_view name) const {
    const auto member = Get(name);
    return member ? member->AsNumber() : std::nullopt;
}

std::optional<std::string> Value::GetString(std::string_view name) const {
    const auto member = Get(name);
    return member ? member->AsString() : std::nullopt;
}

std::size_t Value::Size() const {
    const Json& json = AsJson(node);
    return json.is_array() || json.is_object() ? json.size() : 0;
}

std::optional<Value> Value::At(std::size_t index) const {
    const Json& json = AsJson(node);
    if (!json.is_array() || index >= json.size()) return std::nullopt;
    return Value(document, &json[index]);
}

std::vector<std::string> Value::Keys() const {
    std::vector<std::string> keys;
    const Json& json = AsJson(node);
    if (!json.is_object()) return keys;
    keys.reserve(json.size());
    for (const auto& item : json.items()) keys.push_back(item.key());
    return keys;
}

std::string Value::Dump(bool indented) const {
    try {
        return AsJson(node).dump(indented ? 4 : -1, ' ', false, Json::error_handler_t::replace);
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace engine::json
