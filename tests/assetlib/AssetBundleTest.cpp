/*
 * Tests AssetBundle, the zip archive reader, through the bundles it builds and the error texts it
 * raises. Fixtures written by other tools check names, order and contents. Archives built here
 * with ZipWriter, some patched byte by byte, cover stored, deflated and descriptor entries, names
 * kept as stored, repeated names and bytes after the archive. The archive's structure is read when
 * the bundle is made, and entry data is inflated when asked for under a size budget. Other cases
 * cover malformed archives, lazy inflation and the file and future-based loaders.
 */
#include "assetlib/AssetBundle.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>

#include <string>
#include <vector>

#include "kit/core/Error.h"
#include "kit/core/Json.h"
#include "kit/core/app/MainQueue.h"
#include "tests/support/Errors.h"
#include "tests/support/TestData.h"
#include "tests/support/ZipWriter.h"

namespace {

using test_support::raisedText;
using test_support::waitFor;

using core::utils::AssetBundle;
using core::utils::AssetBundlePtr;
using core::utils::Bytes;
using core::utils::BytesPtr;
using test_support::DataDescriptor;
using test_support::storedEntry;
using test_support::ZIP_DEFLATE;
using test_support::ZIP_STORED;
using test_support::ZipEntryOptions;
using test_support::ZipWriter;

// Folder of the zip fixtures, taken from a build-time macro naming the test data root.
const std::string ZIP_DATA = std::string(MERROWIN_TEST_DATA) + "/zip/";

// first is taken by value and returned grown, so calls nest to splice headers, signatures and junk
// into one archive.
std::vector<std::uint8_t> concatenate(std::vector<std::uint8_t> first, const std::vector<std::uint8_t>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// A missing entry yields a marker text rather than a null dereference, so the comparison fails
// with a readable value.
std::string entryText(AssetBundle& bundle, const std::string& name) {
    const BytesPtr bytes = bundle.bytes(name);
    if (!bytes) return "(missing " + name + ")";
    return bytes->toString();
}

// Asks for every entry, so that each is inflated.
void readEveryEntry(const AssetBundlePtr& bundle) {
    // Results are dropped; any inflate or budget error propagates to the caller's raisedText. A
    // repeated name is asked for twice.
    for (const std::string& name : bundle->paths) bundle->bytes(name);
}

// Expected contents of the fixtures' entries, kept as plain files beside the archives.
std::string contentFile(const std::string& name) {
    return Bytes::readFile(ZIP_DATA + "content/" + name)->toString();
}

// Text long and varied enough that DEFLATE uses more than one block type.
std::string sampleText(int lines) {
    std::string text;
    for (int line = 0; line < lines; ++line) text += "entry line " + std::to_string(line * 7919 % 1000) + "\n";
    return text;
}

// A file in the temporary folder, removed again when the test ends.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& content)
        : path_(std::filesystem::temp_directory_path() /
                ("merrowin-bundle-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()))) {
        // Written in binary so the bytes pass unchanged; the stream is a temporary, closed before
        // the constructor returns.
        std::ofstream(path_, std::ios::binary) << content;
    }
    ~TemporaryFile() { std::filesystem::remove(path_); }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    std::string path() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

// Archives written by other tools.

struct FixtureCase {
    const char* name;
    const char* file;
    std::vector<std::string> paths;
};

// Lets gtest print a case by its file name in failure output.
void PrintTo(const FixtureCase& fixture, std::ostream* out) {
    *out << fixture.file;
}

class AssetBundleFixtureTest : public testing::TestWithParam<FixtureCase> {};

TEST_P(AssetBundleFixtureTest, ReadsNamesContentsAndOrder) {
    const FixtureCase& fixture = GetParam();
    const AssetBundlePtr bundle = AssetBundle::fromFile(ZIP_DATA + fixture.file);
    EXPECT_EQ(bundle->paths, fixture.paths);
    EXPECT_EQ(bundle->size(), fixture.paths.size());
    for (const std::string& name : fixture.paths) {
        // Directory entries, named with a trailing slash, hold no data, so their bytes read as an
        // empty text.
        if (name.ends_with("/")) {
            EXPECT_EQ(entryText(*bundle, name), "") << name;
        } else {
            EXPECT_EQ(entryText(*bundle, name), contentFile(name)) << name;
        }
    }
}

// The case's name becomes the test name suffix.
INSTANTIATE_TEST_SUITE_P(
    OtherTools, AssetBundleFixtureTest,
    testing::Values(FixtureCase{"InfoZipDeflate", "info-zip-deflate.zip", {"library.json", "data/lines.txt"}},
                    FixtureCase{"PythonStream", "python-stream.zip", {"library.json", "data/lines.txt"}},
                    FixtureCase{"InfoZipStored", "info-zip-stored.zip", {"library.json", "images/", "images/dot.txt"}}),
    [](const testing::TestParamInfo<FixtureCase>& fixture) { return fixture.param.name; });

// Archives made here.

// Local header (30 bytes) + "entry.txt" (9 bytes).
constexpr std::size_t DATA_START = 39;
// The compression method field sits 8 bytes into a zip local header, after signature, version and
// flags.
constexpr std::size_t METHOD_OFFSET = 8;

// The local header and data of an entry "entry.txt" whose data is `raw` as it stands, marked DEFLATE.
std::vector<std::uint8_t> deflateMarked(const std::vector<std::uint8_t>& raw) {
    // Written as stored so that raw goes in unchanged and the header's sizes count it. Only the
    // method byte is then patched, with no central directory.
    auto bytes = ZipWriter().add("entry.txt", raw, storedEntry()).localBytes();
    bytes[METHOD_OFFSET] = ZIP_DEFLATE;
    return bytes;
}

TEST(AssetBundleTest, SingleStoredManifest) {
    const auto bundle =
        AssetBundle::fromBytes(ZipWriter().add("library.json", R"({"libraries":[]})", storedEntry()).toBytes());
    // paths gives every entry name in archive order; size counts entries that can be fetched.
    EXPECT_EQ(bundle->paths, std::vector<std::string>{"library.json"});
    ASSERT_EQ(bundle->size(), 1u);
    EXPECT_EQ(entryText(*bundle, "library.json"), R"({"libraries":[]})");
}

TEST(AssetBundleTest, EndRecordAloneGivesEmptyBundle) {
    // An end-of-central-directory record with no entries before it is a valid, empty archive.
    const auto bundle = AssetBundle::fromBytes(Bytes::create(ZipWriter::endRecordOnly()));
    EXPECT_TRUE(bundle->paths.empty());
    EXPECT_EQ(bundle->size(), 0u);
}

TEST(AssetBundleTest, EveryEntryKindReadsItsContent) {
    const std::string text = sampleText(2000);
    const ZipEntryOptions deflated;
    const ZipEntryOptions stored = storedEntry();
    // Descriptor entries, with and without the optional descriptor signature, have sizes that
    // follow the data.
    const ZipEntryOptions described = ZipEntryOptions().withDescriptor(DataDescriptor::WITH_SIGNATURE);
    const ZipEntryOptions describedBare = ZipEntryOptions().withDescriptor(DataDescriptor::WITHOUT_SIGNATURE);
    // Stored data with a descriptor is given empty content, so the entry's size is zero.
    const ZipEntryOptions storedDescribed = storedEntry().withDescriptor(DataDescriptor::WITH_SIGNATURE);
    const ZipEntryOptions utf8 = ZipEntryOptions().withFlags(0x0800);
    const ZipEntryOptions maximumCompression = ZipEntryOptions().withFlags(0x0002);
    const ZipEntryOptions extraBlocks =
        ZipEntryOptions().withExtraField({0x55, 0x54, 0x05, 0x00, 1, 2, 3, 4, 5, 0x75, 0x78, 0x00, 0x00});
    // Entries are added in the order expected in paths below.
    const auto bundle = AssetBundle::fromBytes(ZipWriter()
                                                   .add("deflated.txt", text, deflated)
                                                   .add("stored.txt", text, stored)
                                                   .add("described.txt", text, described)
                                                   .add("described-bare.txt", text, describedBare)
                                                   .add("stored-described.txt", "", storedDescribed)
                                                   .add("n\xC3\xA4me.txt", "utf-8", utf8)
                                                   .add("flag-2.txt", text, maximumCompression)
                                                   .add("extra.txt", text, extraBlocks)
                                                   .add("empty.txt", "", deflated)
                                                   .toBytes());
    const std::vector<std::string> expected{
        "deflated.txt",    "stored.txt", "described.txt", "described-bare.txt", "stored-described.txt",
        "n\xC3\xA4me.txt", "flag-2.txt", "extra.txt",     "empty.txt"};
    EXPECT_EQ(bundle->paths, expected);
    for (const char* name :
         {"deflated.txt", "stored.txt", "described.txt", "described-bare.txt", "flag-2.txt", "extra.txt"}) {
        EXPECT_EQ(entryText(*bundle, name), text) << name;
    }
    EXPECT_EQ(entryText(*bundle, "stored-described.txt"), "");
    EXPECT_EQ(entryText(*bundle, "n\xC3\xA4me.txt"), "utf-8");
    EXPECT_EQ(entryText(*bundle, "empty.txt"), "");
}

TEST(AssetBundleTest, StoredEntryWithDescriptorTakesHeaderSizeOfBytes) {
    // Flag bit 3 on a stored entry: the local header's compressed size still counts the data.
    const auto bundle = AssetBundle::fromBytes(
        ZipWriter()
            .add("a.txt", "abc",
                 storedEntry().withDescriptor(DataDescriptor::WITHOUT_SIGNATURE).withCompressedSizeInHeader(3))
            .add("b.txt", "def", storedEntry())
            .toBytes());
    // b.txt reading "def" shows that a.txt's data was skipped by the header's compressed size of
    // 3.
    EXPECT_EQ(bundle->paths, (std::vector<std::string>{"a.txt", "b.txt"}));
    EXPECT_EQ(entryText(*bundle, "a.txt"), "abc");
    EXPECT_EQ(entryText(*bundle, "b.txt"), "def");
}

TEST(AssetBundleTest, NamesStayAsStored) {
    const auto bundle = AssetBundle::fromBytes(
        ZipWriter().addDirectory("images/").add("./images/a.png", "a").add("images\\b.png", "b").toBytes());
    // Names are not normalised: the leading "./" and the backslash stay, and a directory entry is
    // listed like a file.
    EXPECT_EQ(bundle->paths, (std::vector<std::string>{"images/", "./images/a.png", "images\\b.png"}));
    ASSERT_TRUE(bundle->contains("images/"));
    // A directory entry gives zero-length bytes, not null.
    EXPECT_EQ(bundle->bytes("images/")->length(), 0u);
    EXPECT_EQ(entryText(*bundle, "images\\b.png"), "b");
}

TEST(AssetBundleTest, RepeatedNameKeepsLaterBytesAndListsBoth) {
    const auto bundle = AssetBundle::fromBytes(ZipWriter()
                                                   .add("a.txt", "first")
                                                   .add("b.txt", "middle", storedEntry())
                                                   .add("a.txt", "second", storedEntry())
                                                   .toBytes());
    // paths lists the name twice while size counts it once, and the later entry's data is the one
    // kept.
    EXPECT_EQ(bundle->paths, (std::vector<std::string>{"a.txt", "b.txt", "a.txt"}));
    EXPECT_EQ(bundle->size(), 2u);
    EXPECT_EQ(entryText(*bundle, "a.txt"), "second");
}

TEST(AssetBundleTest, NothingAfterTheCentralDirectoryIsRead) {
    const ZipWriter first = ZipWriter().add("first.txt", "1");
    const ZipWriter second = ZipWriter().add("second.txt", "2");
    // A central directory signature, then a local header and bytes that would fail if they were read.
    const std::vector<std::uint8_t> centralSignature{0x50, 0x4b, 0x01, 0x02};
    const auto archive =
        concatenate(concatenate(concatenate(first.localBytes(), centralSignature), second.localBytes()),
                    test_support::toByteVector("not an archive"));
    // Reading stops at the central directory signature, so the local header after it and the
    // trailing text are never parsed.
    const auto bundle = AssetBundle::fromBytes(Bytes::create(archive));
    EXPECT_EQ(bundle->paths, std::vector<std::string>{"first.txt"});

    // A second whole archive after the first one's end record is ignored, as only the first's
    // entries are listed.
    const auto afterEnd = AssetBundle::fromBytes(Bytes::create(concatenate(first.bytes(), second.bytes())));
    EXPECT_EQ(afterEnd->paths, std::vector<std::string>{"first.txt"});
}

TEST(AssetBundleTest, DeflateWithoutDescriptorReadsExactlyItsCompressedSize) {
    // Bytes that the header counts past the stream's end are skipped with it, so the next entry still
    // starts where the header says.
    const std::string text = sampleText(50);
    // Two padding bytes follow the stream; the header's compressed size counts them, so they must
    // be skipped too.
    const auto padded = concatenate(ZipWriter::deflate(test_support::toByteVector(text)), {0xAA, 0xBB});
    const auto bundle = AssetBundle::fromBytes(
        Bytes::create(concatenate(deflateMarked(padded), ZipWriter().add("next.txt", "next", storedEntry()).bytes())));
    EXPECT_EQ(bundle->paths, (std::vector<std::string>{"entry.txt", "next.txt"}));
    EXPECT_EQ(entryText(*bundle, "entry.txt"), text);
    EXPECT_EQ(entryText(*bundle, "next.txt"), "next");
}

// The bundle's inflate budget, here with small limits: 100 bytes for one entry, 250 for all. Each
// kind of entry counts as it is inflated (an entry with a data descriptor as the archive is read, the
// others when asked for), and the first entry to pass a limit raises that limit's text.
TEST(AssetBundleTest, InflatedSizeBudget) {
    const std::string fits(100, 'a');
    const std::string tooBig(101, 'b');
    const auto descriptor = ZipEntryOptions().withDescriptor(DataDescriptor::WITH_SIGNATURE);
    struct Case {
        const char* label;
        ZipWriter archive;
        std::string error;
    };
    // For the total case, 2 × 100 = 200 stays within 250 but a third 100 makes 300, whichever
    // entry is counted last.
    const std::vector<Case> cases{
        {"entries within both limits", ZipWriter().add("a", fits).add("b", fits, storedEntry()), "(no error)"},
        {"deflated entry over the entry limit", ZipWriter().add("big", tooBig),
         "Entry big inflates to more than 100 bytes"},
        {"stored entry over the entry limit", ZipWriter().add("big", tooBig, storedEntry()),
         "Entry big inflates to more than 100 bytes"},
        {"entry with descriptor over the entry limit", ZipWriter().add("big", tooBig, descriptor),
         "Entry big inflates to more than 100 bytes"},
        {"entries over the total", ZipWriter().add("a", fits).add("b", fits, storedEntry()).add("c", fits, descriptor),
         "Bundle inflates to more than 250 bytes"},
    };
    for (const Case& test : cases) {
        const BytesPtr bytes = test.archive.toBytes();
        // The pair is the per-entry and total limit; "(no error)" is what raisedText returns when
        // nothing is raised.
        const std::string error = raisedText([&] { readEveryEntry(AssetBundle::_extractBundle(bytes, {100, 250})); });
        EXPECT_EQ(error, test.error) << test.label;
    }
}

TEST(AssetBundleTest, NullBytesReadAsEmptyInput) {
    // Null input is read as zero bytes, giving the same "Eof" as an empty archive.
    EXPECT_EQ(raisedText([] { AssetBundle::fromBytes(nullptr); }), "Eof");
}

// Malformed archives, each with the error it raises.

struct MalformedCase {
    const char* name;
    std::function<std::vector<std::uint8_t>()> archive;
    const char* error;
};

// Cuts an archive to its first size bytes, to end it inside a chosen field.
std::vector<std::uint8_t> truncated(std::vector<std::uint8_t> bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

// Returns the whole archive, central directory included, unlike the localBytes used elsewhere.
std::vector<std::uint8_t> oneEntry(const ZipEntryOptions& options, std::string_view content = "some content") {
    return ZipWriter().add("entry.txt", content, options).bytes();
}

// Each case names the error that comes first. Flags are checked before the compression method, so
// a bad entry with both raises the flags error, and the method field at offset 8 is checked before
// a cut at byte 10 gives Eof. Flag values are reported in decimal, 0x0801 as 2049.
const std::vector<MalformedCase> MALFORMED_CASES = {
    {"TextFile", [] { return test_support::toByteVector("{\"name\": \"not an archive\"}\n"); }, "Invalid Zip Data"},
    {"GarbageAfterEntry",
     [] { return concatenate(ZipWriter().add("a", "a").localBytes(), test_support::toByteVector("junk")); },
     "Invalid Zip Data"},
    {"Empty", [] { return std::vector<std::uint8_t>(); }, "Eof"},
    {"ShortSignature",
     [] {
         // Three bytes, one short of a four-byte signature.
         return std::vector<std::uint8_t>{0x50, 0x4b, 0x03};
     },
     "Eof"},
    {"NoEndRecord", [] { return ZipWriter().add("a", "a").localBytes(); }, "Eof"},
    {"Encrypted", [] { return oneEntry(ZipEntryOptions().withFlags(0x0001)); }, "Unsupported flags 1"},
    {"EncryptedUtf8", [] { return oneEntry(ZipEntryOptions().withFlags(0x0801)); }, "Unsupported flags 2049"},
    {"StrongEncryption", [] { return oneEntry(ZipEntryOptions().withFlags(0x0040)); }, "Unsupported flags 64"},
    {"HighBit", [] { return oneEntry(ZipEntryOptions().withFlags(0x8000)); }, "Unsupported flags 32768"},
    {"FlagsBeforeMethod", [] { return oneEntry(ZipEntryOptions().withMethod(14).withFlags(0x0001)); },
     "Unsupported flags 1"},
    {"Lzma", [] { return oneEntry(ZipEntryOptions().withMethod(14)); }, "Unsupported compression 14"},
    {"Deflate64", [] { return oneEntry(ZipEntryOptions().withMethod(9)); }, "Unsupported compression 9"},
    {"MethodBeforeTruncation", [] { return truncated(oneEntry(ZipEntryOptions().withMethod(14)), 10); },
     "Unsupported compression 14"},
    {"ExtraTooShortForBlockHeader",
     [] {
         // Three bytes cannot hold a block's four-byte header of id and length.
         return oneEntry(ZipEntryOptions().withExtraField({0x01, 0x00, 0x00}));
     },
     "Invalid extra fields data"},
    {"ExtraBlockOverruns",
     [] {
         // The block claims 32 bytes but only 4 follow its header.
         return oneEntry(ZipEntryOptions().withExtraField({0x01, 0x00, 0x20, 0x00, 1, 2, 3, 4}));
     },
     "Invalid extra fields data"},
    // The block's length fits what was left before its header but not after it; taking it would read
    // the entry's data as extra field.
    {"ExtraBlockOverrunsByItsHeader",
     [] {
         // Six bytes remain before the header and 2 after, so a length of 4 fits only if the
         // header is not subtracted.
         return oneEntry(ZipEntryOptions().withExtraField({0x01, 0x00, 0x04, 0x00, 1, 2}));
     },
     "Invalid extra fields data"},
    {"SecondExtraBlockOverruns",
     [] {
         // The first block has length 0 and uses its 4 header bytes; the second claims 9 with 1
         // byte left.
         return oneEntry(ZipEntryOptions().withExtraField({0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x09, 0x00, 1}));
     },
     "Invalid extra fields data"},
    {"TruncatedInHeader", [] { return truncated(oneEntry({}), 20); }, "Eof"},
    {"TruncatedInName", [] { return truncated(oneEntry({}), 33); }, "Eof"},
    {"TruncatedInStoredData", [] { return truncated(oneEntry(storedEntry()), DATA_START + 5); }, "Eof"},
    {"TruncatedInDeflateData", [] { return truncated(oneEntry({}), DATA_START + 3); }, "Eof"},
    {"TruncatedInDescribedDeflate",
     [] {
         // Cut 8 bytes into the compressed data, so inflating while reading, to find where the
         // data ends, runs out of input.
         return truncated(oneEntry(ZipEntryOptions().withDescriptor(DataDescriptor::WITH_SIGNATURE), sampleText(40)),
                          DATA_START + 8);
     },
     "Eof"},
    {"TruncatedInDescriptor",
     [] {
         auto whole = ZipWriter().add("entry.txt", "some content",
                                      ZipEntryOptions().withDescriptor(DataDescriptor::WITH_SIGNATURE));
         // Drops the last 2 bytes of the descriptor, after the data has inflated in full.
         return truncated(whole.localBytes(), whole.localBytes().size() - 2);
     },
     "Eof"},
    {"CompressedSizeBeyondInput", [] { return oneEntry(ZipEntryOptions().withCompressedSizeInHeader(0xFFFFFFF0u)); },
     "Eof"},
    // The stated size ends before the DEFLATE stream does.
    {"CompressedSizeTooShort",
     [] {
         const auto stream = ZipWriter::deflate(test_support::toByteVector(sampleText(40)));
         // Only 2 bytes of the stream remain inside the stated size; the end record right after
         // keeps the archive otherwise whole.
         return concatenate(deflateMarked({stream.begin(), stream.begin() + 2}), ZipWriter::endRecordOnly());
     },
     "Eof"},
    {"DamagedDeflate",
     [] {
         auto bytes = oneEntry({}, sampleText(40));
         bytes[DATA_START] = 0xFF;  // block type 3, which DEFLATE does not have
         return bytes;
     },
     "Invalid DEFLATE data: invalid block type"},
    {"DamagedDescribedDeflate",
     [] {
         auto bytes = oneEntry(ZipEntryOptions().withDescriptor(DataDescriptor::WITHOUT_SIGNATURE), sampleText(40));
         // The damage is found while the archive is read, since a descriptor entry's data has to
         // be inflated to find its end.
         bytes[DATA_START] = 0xFF;
         return bytes;
     },
     "Invalid DEFLATE data: invalid block type"},
};

void PrintTo(const MalformedCase& malformed, std::ostream* out) {
    *out << malformed.name;
}

class AssetBundleMalformedTest : public testing::TestWithParam<MalformedCase> {};

TEST_P(AssetBundleMalformedTest, RaisesItsErrorByTheTimeEveryEntryIsRead) {
    const auto bytes = Bytes::create(GetParam().archive());
    // The synchronous and the future-based reader must raise the same text, at construction or
    // when the entries are read.
    EXPECT_EQ(raisedText([&] { readEveryEntry(AssetBundle::fromBytes(bytes)); }), GetParam().error);
    EXPECT_EQ(raisedText([&] { readEveryEntry(AssetBundle::loadFromBytes(bytes).value()); }), GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(Archives, AssetBundleMalformedTest, testing::ValuesIn(MALFORMED_CASES),
                         [](const testing::TestParamInfo<MalformedCase>& malformed) { return malformed.param.name; });

// Only entries asked for are inflated: damaged data, or data beyond the budget, in an entry nothing
// asks for costs nothing. An entry is inflated once and its bytes shared; a text is inflated straight
// into a string with room for the JSON reader's padding.
TEST(AssetBundleTest, EntriesAreInflatedWhenAskedFor) {
    const std::string fits(100, 'a');
    const auto archive =
        ZipWriter().add("one", fits).add("two", fits, storedEntry()).add("three", fits).add("text", sampleText(30));
    // With a 250 budget, "one" and "two" bring the total to 200; "three" would make 300.
    const AssetBundlePtr bundle = AssetBundle::_extractBundle(archive.toBytes(), {100, 250});
    EXPECT_EQ(entryText(*bundle, "one"), fits);
    // Same pointer twice: the first fetch inflates and stores the bytes, and later fetches share
    // them.
    EXPECT_EQ(bundle->bytes("one"), bundle->bytes("one")) << "inflated once, then shared";
    EXPECT_EQ(entryText(*bundle, "two"), fits);
    // The limit is raised by the entry that passes it, not when the bundle is built.
    EXPECT_EQ(raisedText([&] { bundle->bytes("three"); }), "Bundle inflates to more than 250 bytes");

    const AssetBundlePtr roomy = AssetBundle::fromBytes(archive.toBytes());
    const core::OptionalString text = roomy->text("text");
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, sampleText(30));
    // The text's spare capacity must cover the JSON reader's padding so it can be parsed without a
    // copy.
    EXPECT_GE(text->capacity() - text->size(), core::json::TEXT_PADDING);
    // A missing name gives nullopt from text and null from bytes, with nothing raised.
    EXPECT_EQ(roomy->text("none"), std::nullopt);
    EXPECT_EQ(roomy->bytes("none"), nullptr);
}

TEST(AssetBundleTest, DamagedDataRaisesOnlyWhenItsEntryIsAskedFor) {
    auto damaged = ZipWriter().add("entry.txt", sampleText(40)).localBytes();
    damaged[DATA_START] = 0xFF;
    const auto bundle = AssetBundle::fromBytes(
        Bytes::create(concatenate(damaged, ZipWriter().add("next.txt", "next", storedEntry()).bytes())));
    EXPECT_EQ(entryText(*bundle, "next.txt"), "next");
    EXPECT_EQ(raisedText([&] { bundle->bytes("entry.txt"); }), "Invalid DEFLATE data: invalid block type");
    // text and bytes share the inflation path, so both raise the DEFLATE error.
    EXPECT_EQ(raisedText([&] { bundle->text("entry.txt"); }), "Invalid DEFLATE data: invalid block type");
}

TEST(AssetBundleTest, StructureErrorsWinOverInflationOfEarlierEntries) {
    // Every entry is read before any is inflated.
    auto damaged = ZipWriter().add("entry.txt", sampleText(40)).localBytes();
    damaged[DATA_START] = 0xFF;
    // The damaged deflate entry comes first, but the later entry's method error is what
    // construction raises.
    const auto archive = concatenate(damaged, oneEntry(ZipEntryOptions().withMethod(14)));
    EXPECT_EQ(raisedText([&] { AssetBundle::fromBytes(Bytes::create(archive)); }), "Unsupported compression 14");
}

// Files.

TEST(AssetBundleFileTest, FromFileOfMissingAndEmptyFiles) {
    const std::string missing = ZIP_DATA + "no-such-archive.zip";
    // The missing file's path is part of the error text.
    EXPECT_EQ(raisedText([&] { AssetBundle::fromFile(missing); }), "Cannot open file " + missing);
    const TemporaryFile empty("");
    // fromFile reads an empty file as empty input, giving "Eof", unlike loadFromFile's "Empty
    // file".
    EXPECT_EQ(raisedText([&] { AssetBundle::fromFile(empty.path()); }), "Eof");
}

TEST(AssetBundleFileTest, LoadFromBytesIsFinishedAtOnce) {
    // From bytes already in memory the future is complete when the call returns, with no queue
    // drain needed.
    const auto future = AssetBundle::loadFromBytes(Bytes::create(ZipWriter().add("a", "b").bytes()));
    ASSERT_TRUE(future.isComplete());
    EXPECT_EQ(entryText(*future.value(), "a"), "b");
}

TEST(AssetBundleFileTest, LoadFromFileCompletesOnTheMainQueue) {
    // Loading from a file finishes through the main queue, so the test waits before reading the
    // value.
    const auto future = AssetBundle::loadFromFile(ZIP_DATA + "python-stream.zip");
    ASSERT_TRUE(waitFor(future));
    ASSERT_TRUE(future.isComplete());
    EXPECT_EQ(future.value()->paths, (std::vector<std::string>{"library.json", "data/lines.txt"}));
    EXPECT_EQ(entryText(*future.value(), "data/lines.txt"), contentFile("data/lines.txt"));
}

TEST(AssetBundleFileTest, LoadFromFileFailsWithTheReadError) {
    const std::string missing = ZIP_DATA + "no-such-archive.zip";
    const auto missingFuture = AssetBundle::loadFromFile(missing);
    ASSERT_TRUE(waitFor(missingFuture));
    ASSERT_TRUE(missingFuture.isError());
    EXPECT_EQ(missingFuture.error().asString(), "Cannot open file " + missing);

    const TemporaryFile empty("");
    const auto emptyFuture = AssetBundle::loadFromFile(empty.path());
    ASSERT_TRUE(waitFor(emptyFuture));
    ASSERT_TRUE(emptyFuture.isError());
    // The file loader reports an empty file by name rather than parsing it into "Eof".
    EXPECT_EQ(emptyFuture.error().asString(), "Empty file " + empty.path());
}

TEST(AssetBundleFileTest, ArchiveErrorLeavesTheDrainAndTheFuturePending) {
    const TemporaryFile text("this is plain text, not an archive\n");
    const auto future = AssetBundle::loadFromFile(text.path());
    // An archive error is raised out of waitFor itself rather than stored in the future.
    EXPECT_EQ(raisedText([&] { waitFor(future); }), "Invalid Zip Data");
    EXPECT_FALSE(future.isFinished());
    core::app::MainQueue::instance().drain();
    // Even after another drain the future stays unfinished, neither value nor error.
    EXPECT_FALSE(future.isFinished());
}

}  // namespace
