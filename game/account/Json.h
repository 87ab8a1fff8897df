#pragma once

// JSON as the stored records use it: members keep the order they were written in, and reading
// never throws. JsonFields reads the members of one object and keeps the first problem as an
// invalid_argument status "<where>: <what>", so a caller can name the file and entry that is wrong.

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/status/Status.h"
#include "game/core/state/Picture.h"

namespace ludo {

using Json = nlohmann::ordered_json;

// Parses text without throwing; invalid_argument "not valid JSON: <the parser's message>".
engine::StatusOr<Json> ParseJson(std::string_view text);

class JsonFields {
public:
    // where names the object in messages ("customDices[3] (id 3)").
    JsonFields(const Json& object, std::string where);

    bool ok() const { return status_.ok(); }
    // Ok, or the first problem found.
    const engine::Status& status() const { return status_; }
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
        if (ok()) out = static_cast<E>(value);
        return *this;
    }

    // A nested member of the given kind, or null (with an error when required).
    const Json* Array(std::string_view key, bool required = true);
    const Json* Object(std::string_view key, bool required = true);

    // Records a problem of this object (the first one is kept) and returns the object's status.
    const engine::Status& Fail(const std::string& message);

private:
    const Json* Find(std::string_view key, bool required);

    const Json& object_;
    std::string where_;
    engine::Status status_;
};

// Reads a JSON array of records with a reader Status(const Json&, T&, JsonFields&); an entry is
// named "[i]" in messages. Fails when the text or any entry is malformed.
template <typename T, typename ReadOne>
engine::StatusOr<std::vector<T>> ReadJsonArray(std::string_view text, ReadOne readOne) {
    auto parsed = ParseJson(text);
    if (!parsed.ok()) return parsed.status();
    if (!parsed->is_array()) return engine::Status::InvalidArgument("expected a JSON array");
    std::vector<T> items;
    items.reserve(parsed->size());
    for (std::size_t i = 0; i < parsed->size(); ++i) {
        const Json& entry = (*parsed)[i];
        JsonFields fields(entry, "[" + std::to_string(i) + "]");
        if (!entry.is_object()) return fields.Fail("expected an object");
        T item{};
        if (engine::Status read = readOne(entry, item, fields); !read.ok()) return read;
        if (!fields.ok()) return fields.status();
        items.push_back(std::move(item));
    }
    return items;
}

// A stored list: every entry written by ToJson(item, extra...) and read by
// Status ReadStored(const Json&, T&, JsonFields&), both found next to the record type.
template <typename T, typename... Extra>
std::string WriteJsonArray(const std::vector<T>& items, const Extra&... extra) {
    Json list = Json::array();
    for (const T& item : items) list.push_back(ToJson(item, extra...));
    return list.dump();
}

template <typename T>
engine::StatusOr<std::vector<T>> ReadStoredArray(std::string_view text) {
    return ReadJsonArray<T>(text, [](const Json& j, T& out, JsonFields& fields) {
        return ReadStored(j, out, fields);
    });
}

}  // namespace ludo
