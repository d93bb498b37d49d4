/*
 * Checks that HTTPRequest reads local files into a future of text, reporting progress in bytes,
 * and refuses any URI that has a scheme before reading anything. A load goes through load(uri), or
 * through a constructor that takes the URI followed by a bare load(). File results arrive later
 * and are awaited with waitFor, while a refused URI is already an error when load returns.
 */
#include "kit/core/net/HTTPRequest.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <string>

#include "tests/support/TemporaryDirectory.h"
#include "tests/support/TestData.h"
#include "kit/core/Conversions.h"
#include "kit/core/app/MainQueue.h"

namespace core::net {
namespace {

using test_support::waitFor;

class HTTPRequestTest : public testing::Test {
protected:
    test_support::TemporaryDirectory directory;
};

TEST_F(HTTPRequestTest, LoadsTheWholeFileAsTextWithByteProgress) {
    // Large enough for several read chunks, with a zero byte and multi-byte UTF-8 inside.
    std::string content = std::string("caf\xc3\xa9\n", 6) + std::string(1, '\0') + "tail";
    content += std::string(200000, 'x');
    const std::string path = directory.write("clip.dat", content);
    HTTPRequest request;
    const auto future = request.load(path);
    EXPECT_EQ(request.uri, path);
    int reports = 0;
    std::int64_t lastLoaded = 0;
    std::int64_t lastTotal = 0;
    future.onProgress([&](std::int64_t loaded, std::int64_t total) {
        ++reports;
        lastLoaded = loaded;
        lastTotal = total;
    });
    ASSERT_TRUE(waitFor(future));
    ASSERT_TRUE(future.isComplete()) << toText(future.error());
    EXPECT_EQ(future.value(), content);
    // More than one report shows the file is read in pieces. The last report must give the full
    // size as both the loaded and the total count.
    EXPECT_GT(reports, 1);
    EXPECT_EQ(lastLoaded, static_cast<std::int64_t>(content.size()));
    EXPECT_EQ(lastTotal, static_cast<std::int64_t>(content.size()));
}

TEST_F(HTTPRequestTest, AnEmptyFileGivesEmptyText) {
    const auto future = HTTPRequest(directory.write("empty.txt", "")).load();
    ASSERT_TRUE(waitFor(future));
    ASSERT_TRUE(future.isComplete()) << toText(future.error());
    EXPECT_EQ(future.value(), "");
}

TEST_F(HTTPRequestTest, AMissingFileFails) {
    const std::string path = (directory.path() / "absent.txt").string();
    // The error comes through the future after waiting, not at once as it does for a URI with a
    // scheme.
    const auto future = HTTPRequest().load(path);
    ASSERT_TRUE(waitFor(future));
    EXPECT_EQ(toText(future.error()), "Cannot open file " + path);
}

TEST_F(HTTPRequestTest, RefusesUrlsWithASchemeAtOnce) {
    for (const char* uri : {"http://example.com/data.txt", "https://example.com/", "file:///tmp/data.txt",
                            "ftp://host/x", "HTTP://HOST/X", "svn+ssh://host/x"}) {
        // Upper-case schemes and schemes with a plus sign are refused too. No waitFor is needed,
        // because the future is already an error when load returns.
        const auto future = HTTPRequest().load(uri);
        ASSERT_TRUE(future.isError()) << uri;
        EXPECT_EQ(toText(future.error()), std::string("Cannot load ") + uri + ": only local files can be requested");
    }
}

TEST_F(HTTPRequestTest, PathsWithColonsThatAreNoSchemeAreRead) {
    // A drive letter and a colon after a folder name are parts of a path; they reach the file
    // reader, which here finds no such file.
    for (const std::string& uri : {std::string("C:\\assets\\data.txt"), std::string("data/a:b.txt")}) {
        const auto future = HTTPRequest().load(uri);
        ASSERT_TRUE(waitFor(future));
        EXPECT_EQ(toText(future.error()), "Cannot open file " + uri);
    }
    // A real file whose name holds a colon is found and read, so the colon is taken as part of the
    // path.
    const auto found = HTTPRequest().load(directory.write("a:b.txt", "colon"));
    ASSERT_TRUE(waitFor(found));
    EXPECT_EQ(found.value(), "colon");
}

}  // namespace
}  // namespace core::net
