// The JSON field readers: whatever a body holds, every reader answers a value or a 400 error,
// never throws, and the strict UTF-8 check agrees with what the JSON library can serialise.
#include <cstddef>
#include <cstdint>
#include <string>

#include "server/core/Json.h"
#include "tests/server/fuzz/FuzzSupport.h"

using namespace ludo;
using namespace ludo::server;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    // The raw bytes as a text value: the check and the serialiser must agree.
    bool serialised = true;
    try {
        (void)Json(std::string(text)).dump();
    } catch (const Json::exception&) {
        serialised = false;
    }
    if (serialised != IsValidUtf8(text)) fuzz::Broken("IsValidUtf8 disagrees with the serialiser", text);
    (void)Dump(Json{{"k", std::string(text)}});  // never throws

    auto parsed = ParseObject(text);
    if (!parsed.ok()) {
        if (parsed.error().status != 400) fuzz::Broken("a parse error that is not a 400");
        return 0;
    }
    const Json& body = *parsed;
    auto check = [&](const Status& s) {
        if (!s.ok() && (s.error().status != 400 || s.error().message.empty())) fuzz::Broken("a reader error that is not a 400");
    };
    auto status = [](const auto& r) -> Status {
        if (r.ok()) return Ok();
        return r.error();
    };
    for (const auto& [key, value] : body.items()) {
        const char* k = key.c_str();
        check(status(GetString(body, k, 64)));
        check(status(GetOptString(body, k, 64)));
        check(status(GetBool(body, k)));
        check(status(GetBool(body, k, true)));
        check(status(GetInt(body, k, -5, 5)));
        check(status(GetOptInt(body, k, INT64_MIN, INT64_MAX, 0)));
        check(status(GetNumber(body, k, -1e9, 1e9)));
        check(status(GetObject(body, k, true)));
        check(status(GetArray(body, k, false)));
        check(status(GetIntOrText(body, k, -1000, 1000)));
        if (auto s = GetString(body, k, 1 << 20, true); s.ok() && !IsCleanText(*s)) fuzz::Broken("a text read that is not clean");
        (void)value;
    }
    if (Dump(body).empty()) fuzz::Broken("an object serialised to nothing");
    return 0;
}
