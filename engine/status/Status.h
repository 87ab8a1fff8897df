#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace engine {

// The kinds of failure a caller may want to tell apart; the message says the rest.
enum class StatusCode {
    kOk,
    kInvalidArgument,  // the caller's input is malformed or out of range
    kNotFound,         // a file, key or record that should be there is not
    kCorruption,       // stored data exists but cannot be read back
    kIoError,          // the file system or database refused an operation
    kUnavailable,      // a service or the network cannot be reached now; retrying may help
    kRejected,         // the service answered and said no (wrong password, not allowed, ...)
    kInternal,         // a fault of our own
};

std::string_view StatusCodeName(StatusCode code);

// The outcome of a fallible call on the client: ok, or a code and a message for the log or the
// player. Cheap to copy; never thrown.
class [[nodiscard]] Status {
public:
    Status() = default;
    static Status Ok() { return {}; }
    static Status InvalidArgument(std::string message) { return {StatusCode::kInvalidArgument, std::move(message)}; }
    static Status NotFound(std::string message) { return {StatusCode::kNotFound, std::move(message)}; }
    static Status Corruption(std::string message) { return {StatusCode::kCorruption, std::move(message)}; }
    static Status IoError(std::string message) { return {StatusCode::kIoError, std::move(message)}; }
    static Status Unavailable(std::string message) { return {StatusCode::kUnavailable, std::move(message)}; }
    static Status Rejected(std::string message) { return {StatusCode::kRejected, std::move(message)}; }
    static Status Internal(std::string message) { return {StatusCode::kInternal, std::move(message)}; }

    bool ok() const { return code_ == StatusCode::kOk; }
    StatusCode code() const { return code_; }
    const std::string& message() const { return message_; }
    // "ok", or the code's name and the message: "not_found: assets/data/app.json".
    std::string ToString() const;
    // The same failure with context in front: "loading the catalogues: not_found: ...".
    Status WithContext(std::string_view context) const;

    friend bool operator==(const Status& a, const Status& b) = default;

private:
    Status(StatusCode code, std::string message) : code_(code), message_(std::move(message)) {}
    StatusCode code_ = StatusCode::kOk;
    std::string message_;
};

// A value, or the Status that explains why there is none. Constructing it from an ok Status is
// a programming error (it would hold neither); it then holds an internal failure, so that
// `if (!r.ok()) return r.status();` can never pass a success without a value up the stack.
template <typename T>
class [[nodiscard]] StatusOr {
public:
    StatusOr(T value) : v_(std::move(value)) {}  // NOLINT: implicit, like std::optional
    StatusOr(Status status)  // NOLINT
        : v_(status.ok() ? Status::Internal("a value-or-status was made from an ok status") : std::move(status)) {}
    bool ok() const { return std::holds_alternative<T>(v_); }
    const Status& status() const {
        static const Status kOk;
        return ok() ? kOk : std::get<Status>(v_);
    }
    T& value() & { return std::get<T>(v_); }
    const T& value() const& { return std::get<T>(v_); }
    T&& value() && { return std::get<T>(std::move(v_)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    std::optional<T> ToOptional() && {
        if (!ok()) return std::nullopt;
        return std::move(std::get<T>(v_));
    }

private:
    std::variant<T, Status> v_;
};

inline std::string_view StatusCodeName(StatusCode code) {
    switch (code) {
        case StatusCode::kOk: return "ok";
        case StatusCode::kInvalidArgument: return "invalid_argument";
        case StatusCode::kNotFound: return "not_found";
        case StatusCode::kCorruption: return "corruption";
        case StatusCode::kIoError: return "io_error";
        case StatusCode::kUnavailable: return "unavailable";
        case StatusCode::kRejected: return "rejected";
        case StatusCode::kInternal: return "internal";
    }
    return "unknown";
}

inline std::string Status::ToString() const {
    if (ok()) return "ok";
    std::string text(StatusCodeName(code_));
    if (!message_.empty()) text += ": " + message_;
    return text;
}

inline Status Status::WithContext(std::string_view context) const {
    if (ok()) return *this;
    return {code_, std::string(context) + ": " + message_};
}

}  // namespace engine
