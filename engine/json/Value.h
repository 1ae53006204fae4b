// A read-only free-form JSON value, for documents that have no record type: parse, look up
// members with type checks, dump. Member order is kept as in the text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::json {

class Value {
public:
    // Empty on malformed text, invalid UTF-8 or nesting deeper than 256. Never throws.
    static std::optional<Value> Parse(std::string_view text);

    bool IsNull() const;
    bool IsBool() const;
    bool IsNumber() const;
    bool IsString() const;
    bool IsArray() const;
    bool IsObject() const;

    // Empty when the value has another type; AsInt only for integral numbers in range.
    std::optional<bool> AsBool() const;
    std::optional<std::int64_t> AsInt() const;
    std::optional<double> AsNumber() const;
    std::optional<std::string> AsString() const;

    // A member of an object; empty when this is not an object or has no such member.
    std::optional<Value> Get(std::string_view name) const;
    std::optional<bool> GetBool(std::string_view name) const;
    std::optional<std::int64_t> GetInt(std::string_view name) const;
    std::optional<double> GetNumber(std::string_view name) const;
    std::optional<std::string> GetString(std::string_view name) const;

    // Elements of an array or members of an object; 0 for other values.
    std::size_t Size() const;
    std::optional<Value> At(std::size_t index) const;
    // Member names of an object in text order.
    std::vector<std::string> Keys() const;

    // Compact, or indented by four spaces a level.
    std::string Dump(bool indented = false) const;

private:
    struct Document;
    Value(std::shared_ptr<const Document> document, const void* node);

    std::shared_ptr<const Document> document;
    const void* node;
};

}  // namespace engine::json
