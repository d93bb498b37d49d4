#pragma once

#include <string>

#include "kit/core/Error.h"

namespace view::errors {

// Raised when an index or a quantity lies outside the range the operation accepts.
class RangeError : public core::Error {
public:
    explicit RangeError(std::string message) : core::Error(std::move(message)) {}
};

}  // namespace view::errors
