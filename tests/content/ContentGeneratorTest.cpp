/*
 * Checks that the content generator reproduces the committed tree under MERROWIN_CONTENT exactly.
 * writeContentTree writes into a temporary directory, the two trees must list the same relative
 * paths, and each file must match byte for byte. A second test keeps the committed tree's total
 * file size under 3 MiB.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/TemporaryDirectory.h"
#include "tools/merrowin-content/ContentTree.h"

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
    // Binary mode keeps every byte as written, line endings included, so the comparison is exact.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every file below `root`, as paths relative to it.
std::set<std::string> filesBelow(const fs::path& root) {
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file()) files.insert(fs::relative(entry.path(), root).string());
    }
    return files;
}

TEST(ContentGenerator, WritesTheCommittedContentByteForByte) {
    const fs::path committed(MERROWIN_CONTENT);
    ASSERT_TRUE(fs::exists(committed / "lib/merrowin.zip")) << committed;
    test_support::TemporaryDirectory generated;
    content_generator::writeContentTree(generated.path().string());

    const std::set<std::string> files = filesBelow(generated.path());
    // Comparing the path sets catches a committed file the generator no longer writes, which the
    // loop over generated files alone would miss.
    EXPECT_EQ(filesBelow(committed), files);
    for (const std::string& file : files) {
        EXPECT_TRUE(readFile(committed / file) == readFile(generated.path() / file))
            << file << " differs from the generator's output: run merrowin-content content/ and commit";
    }
}

TEST(ContentGenerator, KeepsTheTreeSmall) {
    std::uintmax_t total = 0;
    for (const auto& entry : fs::recursive_directory_iterator(MERROWIN_CONTENT)) {
        if (entry.is_regular_file()) total += entry.file_size();
    }
    EXPECT_LT(total, 3u * 1024 * 1024);
}

}  // namespace
