#pragma once

#include <exception>
#include <string>

#include "kit/core/Value.h"

namespace core {

// An error raised by the system: carries the error's value, usually its text.
class Error : public std::exception {
public:
    explicit Error(Value value);
    explicit Error(const char* text) : Error(Value(text)) {}
    explicit Error(std::string text) : Error(Value(std::move(text))) {}

    const Value& value() const { return value_; }
    // The error's value as text ("null" for a null value).
    const std::string& text() const { return text_; }
    const char* what() const noexcept override { return text_.c_str(); }

private:
    Value value_;
    std::string text_;
};

// The runtime's error for a failed cast.
inline constexpr const char* INVALID_CAST = "Invalid Cast";

}  // namespace core
