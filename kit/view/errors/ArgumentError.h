#pragma once

#include <string>

#include "kit/core/Error.h"

namespace view::errors {

// Raised when an argument does not fit the operation (an unknown frame label, a child that is not a
// child of the caller).
class ArgumentError : public core::Error {
public:
    explicit ArgumentError(std::string message) : core::Error(std::move(message)) {}
};

}  // namespace view::errors
