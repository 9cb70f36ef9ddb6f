// A value or the one-line message of why there is none. Reading and writing files report their
// failures this way so that the caller can log one line and keep its state.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace Lyren::Nrbf {

template <class T>
class Result {
  public:
    static Result Ok(T value) {
        Result r;
        r.value_ = std::move(value);
        return r;
    }
    static Result Fail(std::string message) {
        Result r;
        r.error_ = message.empty() ? std::string("unknown failure") : std::move(message);
        return r;
    }

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    T& value() { return *value_; }
    const T& value() const { return *value_; }
    T* operator->() { return &*value_; }
    const T* operator->() const { return &*value_; }
    const std::string& error() const { return error_; }

  private:
    std::optional<T> value_;
    std::string error_;
};

// Success or a message.
struct Status {
    std::string error;
    bool ok() const { return error.empty(); }
    explicit operator bool() const { return ok(); }
    static Status Ok() { return {}; }
    static Status Fail(std::string message) {
        return {message.empty() ? std::string("unknown failure") : std::move(message)};
    }
};

}  // namespace Lyren::Nrbf
