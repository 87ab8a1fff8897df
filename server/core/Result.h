#pragma once

#include <cassert>
#include <string>
#include <utility>
#include <variant>

namespace ludo::server {

// An error that outside input or the environment caused. It travels as a value and reaches the
// client as {"error": {"code": ..., "message": ...}} with `status` as the HTTP status.
struct Error {
    int status = 400;
    std::string code;
    std::string message;
};

inline Error BadRequest(std::string code, std::string message) { return {400, std::move(code), std::move(message)}; }
inline Error Unauthorized(std::string message) { return {401, "unauthorized", std::move(message)}; }
inline Error Forbidden(std::string message) { return {403, "forbidden", std::move(message)}; }
inline Error NotFound(std::string code, std::string message) { return {404, std::move(code), std::move(message)}; }
inline Error Conflict(std::string code, std::string message) { return {409, std::move(code), std::move(message)}; }
inline Error StorageError(std::string message) { return {503, "storage_unavailable", std::move(message)}; }

struct Unit {};

// Either a value or an Error. Reading the value of an error result is a bug (asserted).
template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : v_(std::move(value)) {}
    Result(Error error) : v_(std::move(error)) {}

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }
    T& value() { assert(ok()); return std::get<0>(v_); }
    const T& value() const { assert(ok()); return std::get<0>(v_); }
    T& operator*() { return value(); }
    const T& operator*() const { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    const Error& error() const { assert(!ok()); return std::get<1>(v_); }

private:
    std::variant<T, Error> v_;
};

using Status = Result<Unit>;
inline Status Ok() { return Unit{}; }

}  // namespace ludo::server

// Returns the error of a Result-returning expression from the enclosing function.
#define LUDO_TRY(expr)                                   \
    do {                                                 \
        auto _ludo_r = (expr);                           \
        if (!_ludo_r.ok()) return _ludo_r.error();       \
    } while (false)
