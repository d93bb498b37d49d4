#pragma once

#include <functional>
#include <string>

#include "kit/core/Conversions.h"
#include "kit/core/Error.h"
#include "kit/core/app/Future.h"

namespace test_support {

// The text of the core::Error that `action` raises, or "(no error)" when it raises none.
inline std::string raisedText(const std::function<void()>& action) {
    try {
        action();
    } catch (const core::Error& error) {
        return error.text();
    }
    return "(no error)";
}

// The text of the error a future has failed with, or "(no error)" when it has not failed.
template <typename T>
std::string failureText(const core::app::Future<T>& future) {
    return future.isError() ? core::toText(future.error()) : "(no error)";
}

}  // namespace test_support
