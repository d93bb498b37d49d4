/*
 * Tests Bytes: readFile raises on failure, fromFile returns null instead, and loadFromFile reads
 * on the Worker thread and posts progress and the result to the MainQueue; it also tests text
 * access to the held bytes. Load tests must wait for the worker and then drain the main queue,
 * because no callback or completion is seen before the drain. The fixture also drains in TearDown
 * so nothing queued outlives its test.
 */
#include "kit/core/utils/Bytes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "kit/core/Conversions.h"
#include "kit/core/Error.h"
#include "kit/core/app/MainQueue.h"
#include "kit/core/app/Worker.h"
#include "tests/support/Errors.h"
#include "tests/support/TemporaryDirectory.h"

namespace core::utils {
namespace {

using test_support::raisedText;

using test_support::TemporaryDirectory;

// 64 KiB is the step in which the asynchronous load reports its progress, as the expected events
// show.
constexpr std::size_t CHUNK = 1 << 16;

// Bytes follow index * 7 mod 251, a pattern that does not repeat every chunk, so a misplaced or
// dropped chunk changes the content.
std::string patterned(std::size_t size) {
    std::string text(size, '\0');
    for (std::size_t index = 0; index < size; ++index) text[index] = static_cast<char>(index * 7 % 251);
    return text;
}

// Waits until the worker has run every job given so far; what they posted is then queued.
void waitForWorker() {
    std::promise<void> reached;
    app::Worker::instance().run([&reached] { reached.set_value(); });
    reached.get_future().wait();
}

// A directory that some file systems report with a huge size when opened as a file.
std::string crowdedDirectory(const TemporaryDirectory& directory) {
    const std::filesystem::path folder = directory.path() / "crowded";
    std::filesystem::create_directory(folder);
    // 400 long names make the directory large; reading it must still fail in the same way as for
    // an ordinary directory.
    for (int index = 0; index < 400; ++index) {
        std::ofstream(folder / ("a-rather-long-file-name-to-fill-blocks-" + std::to_string(index)));
    }
    return folder.string();
}

class BytesTest : public testing::Test {
protected:
    // Runs anything still queued, so callbacks that capture a test's locals cannot run after that
    // test ends.
    void TearDown() override { app::MainQueue::instance().drain(); }
    TemporaryDirectory directory;
};

TEST_F(BytesTest, ReadsAWholeFileAtOnce) {
    // Three whole chunks plus 5 bytes leave a final partial chunk to read.
    const std::string content = patterned(3 * CHUNK + 5);
    const std::string path = directory.write("data.bin", content);
    EXPECT_EQ(Bytes::readFile(path)->toString(), content);
    EXPECT_EQ(Bytes::fromFile(path)->toString(), content);
}

TEST_F(BytesTest, AMissingFileOrADirectoryCannotBeRead) {
    const std::string missing = (directory.path() / "missing.bin").string();
    const std::string plainDirectory = directory.path().string();
    const std::string crowded = crowdedDirectory(directory);
    for (const std::string& path : {missing, plainDirectory, crowded}) {
        EXPECT_EQ(raisedText([&] { Bytes::readFile(path); }), "Cannot open file " + path);
        // readFile raises an error naming the path, while fromFile turns the same failure into
        // null.
        EXPECT_EQ(Bytes::fromFile(path), nullptr) << path;
    }
}

TEST_F(BytesTest, AnEmptyFileReadsAsNoBytesOrAsNull) {
    const std::string path = directory.write("empty.bin", "");
    EXPECT_EQ(Bytes::readFile(path)->length(), 0u);
    // An empty file shows the split: readFile gives zero bytes, while fromFile gives null.
    EXPECT_EQ(Bytes::fromFile(path), nullptr);
}

TEST_F(BytesTest, LoadsOnTheWorkerAndDeliversOnlyWhenTheMainQueueIsDrained) {
    const std::string content = patterned(3 * CHUNK + 10);
    const std::string path = directory.write("async.bin", content);
    const auto mainThread = std::this_thread::get_id();
    std::vector<std::string> events;
    bool onMainThread = true;

    const app::Future<BytesPtr> future = Bytes::loadFromFile(path);
    future
        .onProgress([&](std::int64_t loaded, std::int64_t total) {
            onMainThread = onMainThread && std::this_thread::get_id() == mainThread;
            events.push_back(std::to_string(loaded) + "/" + std::to_string(total));
        })
        .onComplete([&](const BytesPtr& bytes) {
            onMainThread = onMainThread && std::this_thread::get_id() == mainThread;
            events.push_back("complete " + std::to_string(bytes->length()));
        });
    // The worker is done, but its progress and completion events are only queued: the future is
    // unfinished and no callback has fired.
    waitForWorker();
    EXPECT_FALSE(future.isFinished());
    EXPECT_TRUE(events.empty());

    app::MainQueue::instance().drain();
    ASSERT_TRUE(future.isComplete());
    EXPECT_EQ(future.value()->toString(), content);
    const std::string total = std::to_string(content.size());
    // For 3 * 65536 + 10 = 196618 bytes, progress is reported at each full chunk (65536, 131072,
    // 196608), then at the end with 196618, and completion comes last.
    EXPECT_EQ(events, (std::vector<std::string>{"65536/" + total, "131072/" + total, "196608/" + total,
                                                total + "/" + total, "complete " + total}));
    EXPECT_TRUE(onMainThread);
}

TEST_F(BytesTest, ALoadFailsForAMissingEmptyOrDirectoryPath) {
    const std::string missing = (directory.path() / "missing.bin").string();
    const std::string empty = directory.write("empty.bin", "");
    const std::string crowded = crowdedDirectory(directory);
    // Unlike readFile, loading treats an empty file as an error with its own message.
    const std::pair<std::string, std::string> cases[] = {
        {missing, "Cannot open file " + missing},
        {empty, "Empty file " + empty},
        {crowded, "Cannot open file " + crowded},
    };
    for (const auto& [path, message] : cases) {
        const app::Future<BytesPtr> future = Bytes::loadFromFile(path);
        waitForWorker();
        EXPECT_FALSE(future.isFinished());
        app::MainQueue::instance().drain();
        EXPECT_TRUE(future.isError()) << path;
        EXPECT_EQ(toText(future.error()), message);
    }
}

TEST_F(BytesTest, ALoadCompletesWhenItsFutureHasNoOtherHolder) {
    const std::string path = directory.write("one.txt", "x");
    BytesPtr delivered;
    // The Future returned here is a temporary destroyed at the end of the statement, yet the load
    // must still complete and call the handler.
    Bytes::loadFromFile(path).onComplete([&](const BytesPtr& bytes) { delivered = bytes; });
    waitForWorker();
    app::MainQueue::instance().drain();
    ASSERT_NE(delivered, nullptr);
    EXPECT_EQ(delivered->toString(), "x");
}

TEST(Bytes, HoldsUtf8TextAsItsBytes) {
    const std::string text = "h\xc3\xa9llo \xe4\xb8\xad\xf0\x9f\x98\x80";
    const BytesPtr bytes = Bytes::ofString(text);
    EXPECT_EQ(bytes->length(), text.size());
    // Indexing data() returns a raw byte, not a decoded character.
    EXPECT_EQ(bytes->data()[1], 0xc3);
    EXPECT_EQ(bytes->toString(), text);
    EXPECT_EQ(bytes->getString(1, 2), "\xc3\xa9");
    // getString stops at the end of the bytes: starting at 7 with length 100 returns the remaining
    // bytes, and a start past the end returns "".
    EXPECT_EQ(bytes->getString(7, 100), "\xe4\xb8\xad\xf0\x9f\x98\x80");
    EXPECT_EQ(bytes->getString(100, 1), "");
    // An embedded zero byte is kept, so the length comes from the string's size and not from a
    // terminator.
    EXPECT_EQ(Bytes::ofString(std::string("a\0b", 3))->toString(), std::string("a\0b", 3));
    EXPECT_EQ(bytes->className(), "core.utils.Bytes");
}

}  // namespace
}  // namespace core::utils
