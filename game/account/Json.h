#pragma once

// JSON as the stored records use it: members keep the order they were written in, and reading
// never throws. JsonFields reads the members of one object and keeps the first problem as
// "<where>: <what>", so a caller can name the file and entry that is wrong.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/state/Picture.h"

namespace ludo {

using Json = nlohmann::ordered_json;

// Parses text without throwing; on failure sets *error (when given) to the parser's message.
std::optional<Json> ParseJson(std::string_view text, std::string* error);

class JsonFields {
public:
    // where names the object in messages ("customDices[3] (id 3)"); error may be null.
    JsonFields(const Json& object, std::string where, std::string* error);

    bool ok() const { return ok_; }
    const std::string& where() const { return where_; }

    // Each reader leaves out unchanged when the member is absent and not required. A member of the
    // wrong kind, or a missing required one, records an error; later calls then do nothing.
    JsonFields& Int(std::string_view key, int& out, bool required = false);
    JsonFields& Float(std::string_view key, float& out, bool required = false);
    JsonFields& Bool(std::string_view key, bool& out, bool required = false);
    JsonFields& String(std::string_view key, std::string& out, bool required = false);
    // An art name; a required picture must also be non-empty.
    JsonFields& PictureName(std::string_view key, Picture& out, bool required = false);
    // An integer that must lie in [low, high].
    JsonFields& IntIn(std::string_view key, int& out, int low, int high, bool required = false);
    template <typename E>
    JsonFields& EnumIn(std::string_view key, E& out, int low, int high, bool required = false) {
        int value = static_cast<int>(out);
        IntIn(key, value, low, high, required);
        if (ok_) out = static_cast<E>(value);
        return *this;
    }

    // A nested member of the given kind, or null (with an error when required).
    const Json* Array(std::string_view key, bool required = true);
    const Json* Object(std::string_view key, bool required = true);

    // Records a problem of this object; always returns false.
    bool Fail(const std::string& message);

private:
    const Json* Find(std::string_view key, bool required);

    const Json& object_;
    std::string where_;
    std::string* error_;
    bool ok_ = true;
};

// Reads a JSON array of records with a reader bool(const Json&, T&, JsonFields&); an entry is named
// "[i]" in messages. Nothing is returned when the text or any entry is malformed.
template <typename T, typename ReadOne>
std::optional<std::vector<T>> ReadJsonArray(std::string_view text, std::string* error,
                                            ReadOne readOne) {
    auto parsed = ParseJson(text, error);
    if (!parsed) return std::nullopt;
    if (!parsed->is_array()) {
        if (error) *error = "expected a JSON array";
        return std::nullopt;
    }
    std::vector<T> items;
    items.reserve(parsed->size());
    for (std::size_t i = 0; i < parsed->size(); ++i) {
        const Json& entry = (*parsed)[i];
        JsonFields fields(entry, "[" + std::to_string(i) + "]", error);
        if (!entry.is_object()) {
            fields.Fail("expected an object");
            return std::nullopt;
        }
        T item{};
        if (!readOne(entry, item, fields) || !fields.ok()) return std::nullopt;
        items.push_back(std::move(item));
    }
    return items;
}

// A stored list: every entry written by ToJson(item, extra...) and read by
// ReadStored(const Json&, T&, JsonFields&), both found next to the record type.
template <typename T, typename... Extra>
std::string WriteJsonArray(const std::vector<T>& items, const Extra&... extra) {
    Json list = Json::array();
    for (const T& item : items) list.push_back(ToJson(item, extra...));
    return list.dump();
}

template <typename T>
std::optional<std::vector<T>> ReadStoredArray(std::string_view text, std::string* error) {
    return ReadJsonArray<T>(text, error, [](const Json& j, T& out, JsonFields& fields) {
        return ReadStored(j, out, fields);
    });
}

}  // namespace ludo
