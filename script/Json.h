// A small JSON value: what a state dump is built as, written out, and looked into by
// path. Objects keep their keys in insertion order, so a dump reads like the form.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

class Json {
public:
    using Array = std::vector<Json>;
    using Object = std::vector<std::pair<std::string, Json>>;

    Json() = default;  // null
    Json(bool b) : v_(b) {}
    Json(int i) : v_(std::int64_t{i}) {}
    Json(std::uint32_t i) : v_(std::int64_t{i}) {}
    Json(std::int64_t i) : v_(i) {}
    Json(float f) : v_(f) {}  // written in the shortest form that reads back as the same float
    Json(const char* s) : v_(std::string(s)) {}
    Json(std::string s) : v_(std::move(s)) {}
    Json(Array a) : v_(std::move(a)) {}
    Json(Object o) : v_(std::move(o)) {}

    bool IsNull() const { return std::holds_alternative<std::monostate>(v_); }
    bool IsBool() const { return std::holds_alternative<bool>(v_); }
    bool IsNumber() const { return std::holds_alternative<std::int64_t>(v_) || std::holds_alternative<float>(v_); }
    bool IsString() const { return std::holds_alternative<std::string>(v_); }
    bool IsArray() const { return std::holds_alternative<Array>(v_); }
    bool IsObject() const { return std::holds_alternative<Object>(v_); }

    bool AsBool() const { return std::get<bool>(v_); }
    double AsNumber() const;  // integers and floats alike
    const std::string& AsString() const { return std::get<std::string>(v_); }
    const Array& AsArray() const { return std::get<Array>(v_); }
    const Object& AsObject() const { return std::get<Object>(v_); }

    // Object building: appends a key (no check for duplicates).
    Json& Add(std::string key, Json value);
    const Json* Member(std::string_view key) const;  // null when absent or not an object

    std::string Write() const;        // indented, ending in a newline
    std::string WriteScalar() const;  // one line; arrays and objects as [...] and {...}

private:
    void WriteTo(std::string& out, int indent) const;
    std::variant<std::monostate, bool, std::int64_t, float, std::string, Array, Object> v_;
};

// A JSON string literal of the text. Bytes that are not UTF-8 become U+FFFD, so the
// result is always valid JSON whatever an edit holds.
std::string JsonQuote(std::string_view text);

// Well-formed UTF-8: no stray or cut sequences, overlong forms or surrogates.
bool IsValidUtf8(std::string_view text);

// The value at a dot-separated path: object keys by name, array elements by index
// ("state.FoupSlots.0.24"). Null with `error` saying which part failed.
const Json* FindJsonPath(const Json& root, std::string_view path, std::string& error);
