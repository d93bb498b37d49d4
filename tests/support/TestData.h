#pragma once

#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "kit/core/app/Future.h"
#include "kit/core/app/MainQueue.h"
#include "kit/core/utils/Bytes.h"

namespace test_support {

// The path of a sample file kept under tests/data.
inline std::string dataPath(const std::string& name) { return std::string(MERROWIN_TEST_DATA) + "/" + name; }

// The bytes of a sample file, cut to `length` when it is longer; a missing sample fails the test
// loudly instead of handing out null.
inline core::utils::BytesPtr sampleBytes(const std::string& name, std::size_t length = SIZE_MAX) {
    auto bytes = core::utils::Bytes::fromFile(dataPath(name));
    if (!bytes) throw std::runtime_error("missing sample file " + dataPath(name));
    if (length < bytes->length()) bytes->data().resize(length);
    return bytes;
}

// Drains the main queue until the future has an outcome; false when none came within ten seconds.
template <typename T>
bool waitFor(const core::app::Future<T>& future) {
    return core::app::MainQueue::instance().drainUntil([&] { return future.isFinished(); },
                                                       std::chrono::seconds(10));
}

}  // namespace test_support
