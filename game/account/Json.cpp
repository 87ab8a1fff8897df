#include "game/account/Json.h"

#include <limits>

namespace ludo {

engine::StatusOr<Json> ParseJson(std::string_view text) {
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {
        // nlohmann throws on malformed text; the message carries the byte position.
        return engine::Status::InvalidArgument(std::string("not valid JSON: ") + e.what());
    }
}

JsonFields::JsonFields(const Json& object, std::string where) : object_(object), where_(std::move(where)) {}

const engine::Status& JsonFields::Fail(const std::string& message) {
    if (ok()) status_ = engine::Status::InvalidArgument(where_.empty() ? message : where_ + ": " + message);
    return status_;
}

const Json* JsonFields::Find(std::string_view key, bool required) {
    if (!ok()) return nullptr;
    if (!object_.is_object()) {
        Fail("expected an object");
        return nullptr;
    }
    auto it = object_.find(key);
    if (it == object_.end()) {
        if (required) Fail(std::string(key) + " is missing");
        return nullptr;
    }
    return &*it;
}

JsonFields& JsonFields::Int(std::string_view key, int& out, bool required) {
    const Json* v = Find(key, required);
    if (!v) return *this;
    if (!v->is_number_integer()) {
        Fail(std::string(key) + " must be an integer");
        return *this;
    }
    // Read in 64 bits first so that a value such as 3000000000 is reported instead of being cut
    // down to an int.
    const auto wide = v->get<std::int64_t>();
    if (wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max()) {
        Fail(std::string(key) + " is out of range");
        return *this;
    }
    out = static_cast<int>(wide);
    return *this;
}

JsonFields& JsonFields::IntIn(std::string_view key, int& out, int low, int high, bool required) {
    int value = out;
    Int(key, value, required);
    if (!ok()) return *this;
    if (value < low || value > high) {
        Fail(std::string(key) + " must be between " + std::to_string(low) + " and " +
             std::to_string(high) + ", is " + std::to_string(value));
        return *this;
    }
    out = value;
    return *this;
}

JsonFields& JsonFields::Float(std::string_view key, float& out, bool required) {
    const Json* v = Find(key, required);
    if (!v) return *this;
    // Whole numbers are accepted here as well, so 2 reads as 2.0, whereas Int() refuses 2.0.
    if (!v->is_number()) {
        Fail(std::string(key) + " must be a number");
        return *this;
    }
    out = v->get<float>();
    return *this;
}

JsonFields& JsonFields::Bool(std::string_view key, bool& out, bool required) {
    const Json* v = Find(key, required);
    if (!v) return *this;
    if (!v->is_boolean()) {
        Fail(std::string(key) + " must be true or false");
        return *this;
    }
    out = v->get<bool>();
    return *this;
}

JsonFields& JsonFields::String(std::string_view key, std::string& out, bool required) {
    const Json* v = Find(key, required);
    if (!v) return *this;
    if (!v->is_string()) {
        Fail(std::string(key) + " must be a text");
        return *this;
    }
    out = v->get<std::string>();
    return *this;
}

JsonFields& JsonFields::PictureName(std::string_view key, Picture& out, bool required) {
    std::string name = out.name;
    String(key, name, required);
    if (!ok()) return *this;
    if (required && name.empty()) {
        Fail(std::string(key) + " must name a picture");
        return *this;
    }
    out = Picture::Named(std::move(name));
    return *this;
}

const Json* JsonFields::Array(std::string_view key, bool required) {
    const Json* v = Find(key, required);
    // A null v is either an absent optional member or an error Find() has already recorded;
    // callers tell them apart through ok().
    if (v && !v->is_array()) {
        Fail(std::string(key) + " must be an array");
        return nullptr;
    }
    return v;
}

const Json* JsonFields::Object(std::string_view key, bool required) {
    const Json* v = Find(key, required);
    if (v && !v->is_object()) {
        Fail(std::string(key) + " must be an object");
        return nullptr;
    }
    return v;
}

}  // namespace ludo
