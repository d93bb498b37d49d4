#pragma once

#include <chrono>
#include <string>

#include "kit/core/app/Future.h"
#include "kit/core/app/MainQueue.h"

namespace test_support {

// The path of a sample file kept under tests/data.
inline std::string dataPath(const std::string& name) { return std::string(MERROWIN_TEST_DATA) + "/" + name; }

// Drains the main queue until the future has an outcome; false when none came within ten seconds.
template <typename T>
bool waitFor(const core::app::Future<T>& future) {
    return core::app::MainQueue::instance().drainUntil([&] { return future.isFinished(); },
                                                       std::chrono::seconds(10));
}

}  // namespace test_support
