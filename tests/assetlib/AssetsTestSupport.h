#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "assetlib/Assets.h"
#include "kit/core/Error.h"
#include "kit/core/app/MainQueue.h"
#include "tests/support/Errors.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/support/TestData.h"

namespace assets_test {

inline const std::string DATA = std::string(MERROWIN_TEST_DATA) + "/";

using test_support::waitFor;

// Runs the main queue until it throws; gives the text of what it threw (empty when nothing did).
inline std::string drainUntilRaised() {
    try {
        core::app::MainQueue::instance().drainUntil([] { return false; }, std::chrono::milliseconds(500));
    } catch (const core::Error& error) {
        return error.text();
    }
    return {};
}

inline void expectRaised(const std::function<void()>& action, const std::string& text) {
    EXPECT_EQ(test_support::raisedText(action), text);
}

// A temporary folder that can hold subfolders and copies of the sample files.
class Folder : public test_support::TemporaryDirectory {
public:
    std::string file(const std::string& name, std::string_view content) const {
        std::filesystem::create_directories((path() / name).parent_path());
        return write(name, content);
    }
    std::string copy(const std::string& sample, const std::string& name) const {
        std::filesystem::create_directories((path() / name).parent_path());
        std::filesystem::copy_file(DATA + sample, path() / name);
        return (path() / name).string();
    }
    std::string at(const std::string& name) const { return (path() / name).string(); }
};

// Every test starts and ends with an empty registry and an empty main queue.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override { core::utils::Assets::_reset(); }
    void TearDown() override {
        try {
            core::app::MainQueue::instance().drain();
        } catch (const core::Error&) {
            // A test that leaves a raising task behind has already failed on it.
        }
        core::utils::Assets::_reset();
    }
};

}  // namespace assets_test
