/*
 * Checks AssetManifest: reading JSON into its fields, how the version and the form of "assets"
 * decide whether assets are read, and the errors its readers raise. It also covers joining and
 * deriving root paths, turning a bundle or file path into the manifest file path, and serializing
 * and reading back. Files are read at once or loaded through futures settled on the main queue.
 * Files are written into a TemporaryDirectory owned by each test. In every case shown, the parsed
 * manifest reports version 2 whatever the input says.
 */
#include "assetlib/AssetManifest.h"

#include <gtest/gtest.h>

#include "tests/support/TemporaryDirectory.h"
#include "tests/support/TestData.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "kit/core/Error.h"
#include "kit/core/app/MainQueue.h"
#include "tests/support/Errors.h"

using core::OptionalString;
using core::Value;
using core::utils::AssetManifest;
using core::utils::AssetManifestPtr;

namespace {

using test_support::TemporaryDirectory;
using test_support::waitFor;

// Parses with no root and returns the text of the error that parse raises, through the shared
// support helper.
std::string errorOf(const std::string& json) {
    return test_support::raisedText([&] { AssetManifest::parse(json, std::nullopt); });
}

TEST(AssetManifestTest, NewManifestHasTheDefaults) {
    const AssetManifestPtr manifest = AssetManifest::create();
    ASSERT_TRUE(manifest->assets);
    EXPECT_TRUE(manifest->assets->empty());
    EXPECT_TRUE(manifest->libraryArgs.empty());
    EXPECT_EQ(manifest->libraryType, std::nullopt);
    EXPECT_EQ(manifest->name, std::nullopt);
    EXPECT_EQ(manifest->rootPath, std::nullopt);
    EXPECT_EQ(manifest->version, 2);
}

TEST(AssetManifestTest, ParseOfNothingIsNull) {
    // Null text, empty text and null bytes all give a null manifest rather than an error;
    // loadFromBytes wraps that null in a future.
    EXPECT_EQ(AssetManifest::parse(std::nullopt, "root"), nullptr);
    EXPECT_EQ(AssetManifest::parse("", "root"), nullptr);
    EXPECT_EQ(AssetManifest::fromBytes(nullptr, "root"), nullptr);
    EXPECT_EQ(AssetManifest::loadFromBytes(nullptr, "root").value(), nullptr);
}

TEST(AssetManifestTest, ParseOfAnEmptyObjectGivesTheDefaults) {
    const AssetManifestPtr manifest = AssetManifest::parse("{}", std::nullopt);
    ASSERT_TRUE(manifest);
    ASSERT_TRUE(manifest->assets);
    EXPECT_TRUE(manifest->assets->empty());
    EXPECT_TRUE(manifest->libraryArgs.empty());
    EXPECT_EQ(manifest->name, std::nullopt);
    EXPECT_EQ(manifest->libraryType, std::nullopt);
    EXPECT_EQ(manifest->rootPath, std::nullopt);
    EXPECT_EQ(manifest->version, 2);
}

TEST(AssetManifestTest, ReadsTheFields) {
    const AssetManifestPtr manifest = AssetManifest::parse(
        R"({"name":"merrowin","libraryType":"anim.AnimLibrary","libraryArgs":["library.json","x"],"version":3,)"
        R"("assets":[{"id":"a","size":3}],"rootPath":"lib"})",
        std::nullopt);
    ASSERT_TRUE(manifest);
    EXPECT_EQ(manifest->name, "merrowin");
    EXPECT_EQ(manifest->libraryType, "anim.AnimLibrary");
    EXPECT_EQ(manifest->libraryArgs, (std::vector<std::string>{"library.json", "x"}));
    EXPECT_EQ(manifest->rootPath, "lib");
    // The input's version 3 is not kept; the manifest reports 2.
    EXPECT_EQ(manifest->version, 2);
    ASSERT_EQ(manifest->assets->size(), 1u);
    EXPECT_EQ((*manifest->assets)[0].field("id"), Value("a"));

    // Explicit nulls leave the same defaults as absent keys.
    const AssetManifestPtr nulls = AssetManifest::parse(R"({"name":null,"libraryType":null,"libraryArgs":null})", {});
    EXPECT_EQ(nulls->name, std::nullopt);
    EXPECT_EQ(nulls->libraryType, std::nullopt);
    EXPECT_TRUE(nulls->libraryArgs.empty());
}

TEST(AssetManifestTest, VersionSelectsTheFormOfTheAssets) {
    struct Case {
        const char* json;
        const char* assets;  // text form of the assets, or nullptr for null
    };
    // An array is kept as written under any version other than 2. A string is decoded for versions
    // 2, 1.5 and -1 but not for 3, a missing version or an object. A missing "assets" gives an
    // empty array, while null, an object, a number or text that does not decode to an array give
    // null assets.
    const Case cases[] = {
        {R"({"version":3,"assets":[1,2]})", "[1,2]"},
        {R"({"version":2,"assets":"ai1u2h"})", "[1,null,null]"},
        {R"({"version":1.5,"assets":"ah"})", "[]"},
        {R"({"version":-1,"assets":"ah"})", "[]"},
        {R"({"assets":"ai1h"})", nullptr},
        {R"({"version":3,"assets":"ai1h"})", nullptr},
        {R"({"version":2,"assets":"i1"})", nullptr},
        {R"({"version":2,"assets":null})", nullptr},
        {R"({"version":2})", "[]"},
        {R"({"version":null,"assets":[1]})", "[1]"},
        {R"({"version":"2","assets":[1]})", "[1]"},
        {R"({"version":true,"assets":[1]})", "[1]"},
        {R"({"version":{},"assets":"ah"})", nullptr},
        {R"({"assets":{"a":1}})", nullptr},
        {R"({"assets":5})", nullptr},
        {R"({"assets":null})", nullptr},
    };
    for (const auto& [json, assets] : cases) {
        const AssetManifestPtr manifest = AssetManifest::parse(json, std::nullopt);
        ASSERT_TRUE(manifest) << json;
        EXPECT_EQ(manifest->version, 2) << json;
        if (!assets) {
            EXPECT_EQ(manifest->assets, nullptr) << json;
        } else {
            ASSERT_TRUE(manifest->assets) << json;
            // Assets are compared through their text form.
            EXPECT_EQ(core::toText(Value(manifest->assets)), assets) << json;
        }
    }
}

// Serialized assets that hold themselves are freed with the manifest (the containers would
// otherwise keep one another alive).
TEST(AssetManifestTest, SelfHoldingSerializedAssetsAreFreedWithTheManifest) {
    struct Case {
        const char* json;
        bool readsAssets;
    };
    const Case cases[] = {
        {R"({"version":2,"assets":"ar0h"})", true},          // an array holding itself
        {R"({"version":2,"assets":"aoy1:ar0gh"})", true},    // a record holding its array
        {R"({"version":2,"assets":"oy4:selfr0g"})", false},  // a record holding itself
    };
    for (const Case& test : cases) {
        AssetManifestPtr manifest = AssetManifest::parse(test.json, std::nullopt);
        ASSERT_TRUE(manifest) << test.json;
        // The manifest keeps the decoded root, so the weak pointer stays alive while the manifest
        // does.
        const Value& root = manifest->decodedAssets.root();
        std::weak_ptr<void> decoded;
        if (root.isArray()) decoded = root.asArray();
        if (root.isRecord()) decoded = root.asRecord();
        ASSERT_FALSE(decoded.expired()) << test.json;
        // When the decoded root is a record rather than an array, assets stay null although the
        // record is still held.
        EXPECT_EQ(manifest->assets != nullptr, test.readsAssets) << test.json;
        if (test.readsAssets) {
            EXPECT_EQ(manifest->assets->size(), 1u) << test.json;
        }
        manifest.reset();
        // Dropping the manifest frees the decoded container even though it refers to itself.
        EXPECT_TRUE(decoded.expired()) << test.json;
    }
}

TEST(AssetManifestTest, RaisesTheReadersErrors) {
    // Under version 2 an array is handed to the serialized-text reader, which rejects the leading
    // "[" at position 0.
    EXPECT_EQ(errorOf(R"({"version":2,"assets":[1]})"), "Invalid char [ at position 0");
    // Text that ends early is reported as an empty char at the end position, 3.
    EXPECT_EQ(errorOf(R"({"version":2,"assets":"ai1"})"), "Invalid char  at position 3");
    EXPECT_EQ(errorOf(R"({"version":2,"assets":"R0"})"), "Invalid string reference");
    // JSON syntax errors begin with "Invalid JSON: "; only that prefix is checked.
    EXPECT_EQ(errorOf("{").rfind("Invalid JSON: ", 0), 0u);
    EXPECT_EQ(errorOf("not json").rfind("Invalid JSON: ", 0), 0u);
    // The byte-based readers throw on bad JSON instead of returning null or a failed future.
    EXPECT_THROW(AssetManifest::fromBytes(core::utils::Bytes::ofString("{"), std::nullopt), core::Error);
    EXPECT_THROW(AssetManifest::loadFromBytes(core::utils::Bytes::ofString("["), std::nullopt), core::Error);
}

TEST(AssetManifestTest, JoinsTheRootPath) {
    struct Case {
        OptionalString argument;
        const char* json;
        OptionalString expected;
    };
    // The argument and the manifest's rootPath are joined by one slash, and an empty or null side
    // drops out. When both are empty or null, the result is nullopt.
    const Case cases[] = {
        {"./manifest", "{}", "./manifest"},
        {"./manifest", R"({"rootPath":"data"})", "./manifest/data"},
        {"./manifest", R"({"rootPath":""})", "./manifest"},
        {"./manifest", R"({"rootPath":null})", "./manifest"},
        {"", R"({"rootPath":"data"})", "data"},
        {std::nullopt, R"({"rootPath":"data"})", "data"},
        {"", "{}", std::nullopt},
        {std::nullopt, "{}", std::nullopt},
    };
    for (const auto& [argument, json, expected] : cases) {
        EXPECT_EQ(AssetManifest::parse(json, argument)->rootPath, expected) << json << " " << argument.value_or("null");
    }
}

TEST(AssetManifestTest, ResolvesPaths) {
    // A path not ending in ".json" is taken as a bundle directory. Backslashes become slashes,
    // trailing slashes are trimmed, and "library.json" is appended. Any query from the first "?"
    // is moved to the end. A ".json" path, even before a query, is returned as given, backslashes
    // included, as is "x.bundle.json/".
    const std::pair<OptionalString, OptionalString> cases[] = {
        {std::nullopt, std::nullopt},
        {"lib/x.bundle/", "lib/x.bundle/library.json"},
        {"lib/x.bundle", "lib/x.bundle/library.json"},
        {"lib\\x.bundle?v=1", "lib/x.bundle/library.json?v=1"},
        {"lib/x.bundle//?a?b", "lib/x.bundle/library.json?a?b"},
        {"manifest\\default.json", "manifest\\default.json"},
        {"manifest/default.json?v=2", "manifest/default.json?v=2"},
        {"x.bundle.json/", "x.bundle.json/"},
        {"", ""},
    };
    for (const auto& [path, expected] : cases) {
        EXPECT_EQ(AssetManifest::_resolvePath(path), expected) << path.value_or("null");
    }
}

TEST(AssetManifestTest, ResolvesRootPaths) {
    struct Case {
        OptionalString rootPath;
        OptionalString path;
        OptionalString expected;
    };
    // A given rootPath wins, even when empty. Otherwise the directory of the path is used, after
    // turning backslashes into slashes and dropping the query. That is why "?v=1/2" adds no slash.
    // A bare name ending in ".json" gives "", a bare bundle name gives itself, and "/", "///", "."
    // and ".." keep their own forms.
    const Case cases[] = {
        {"", "lib/x.bundle/library.json", ""},
        {"root", "anything/else", "root"},
        {std::nullopt, "lib/x.bundle/library.json", "lib/x.bundle"},
        {std::nullopt, "x.bundle", "x.bundle"},
        {std::nullopt, "lib\\x.bundle\\?v=1", "lib/x.bundle"},
        {std::nullopt, "/", "/"},
        {std::nullopt, "///", "/"},
        {std::nullopt, "a/", ""},
        {std::nullopt, "manifest/default.json", "manifest"},
        {std::nullopt, "manifest\\default.json?v=1/2", "manifest"},
        {std::nullopt, "default.json", ""},
        {std::nullopt, "/default.json", ""},
        {std::nullopt, ".", "."},
        {std::nullopt, "..", ".."},
        {std::nullopt, "", ""},
        {std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& [rootPath, path, expected] : cases) {
        EXPECT_EQ(AssetManifest::_resolveRootPath(rootPath, path), expected)
            << rootPath.value_or("null") << " " << path.value_or("null");
    }
}

TEST(AssetManifestTest, SerializeReadsBack) {
    const AssetManifestPtr original = AssetManifest::parse(
        R"({"name":"default","libraryType":null,"libraryArgs":["a b","\u00e9"],"version":3,"rootPath":"lib",)"
        R"("assets":[{"id":"data/fin.png","path":"data/fin.png","size":1024,"type":"IMAGE","preload":true},)"
        R"({"id":"data/merrowin.dat","path":"data/merrowin.dat","size":20,"type":"TEXT","pathGroup":null}]})",
        std::nullopt);
    const std::string text = original->serialize();
    // The serialized text writes version 2 first, then libraryType, libraryArgs, name and assets
    // in that order. Non-ASCII text is written raw, and assets are written as a serialized string
    // rather than an array.
    EXPECT_EQ(
        text.rfind(R"({"version":2,"libraryType":null,"libraryArgs":["a b","é"],"name":"default","assets":"a)", 0), 0u)
        << text;
    EXPECT_TRUE(text.ends_with(R"(","rootPath":"lib"})")) << text;

    const AssetManifestPtr copy = AssetManifest::parse(text, std::nullopt);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->name, original->name);
    EXPECT_EQ(copy->libraryType, original->libraryType);
    EXPECT_EQ(copy->libraryArgs, original->libraryArgs);
    EXPECT_EQ(copy->rootPath, original->rootPath);
    ASSERT_TRUE(copy->assets);
    ASSERT_EQ(copy->assets->size(), 2u);
    for (std::size_t index = 0; index < 2; ++index) {
        // Each entry must read back with the same text form as the original.
        EXPECT_EQ(core::toText((*copy->assets)[index]), core::toText((*original->assets)[index]));
    }
    EXPECT_EQ((*copy->assets)[1].field("size"), Value(20));
    // A pathGroup key holding null is still present after the round trip.
    EXPECT_TRUE((*copy->assets)[1].asRecord()->has("pathGroup"));

    // Null assets serialize and read back as null.
    AssetManifest empty;
    empty.assets = nullptr;
    const AssetManifestPtr emptyCopy = AssetManifest::parse(empty.serialize(), std::nullopt);
    EXPECT_EQ(emptyCopy->assets, nullptr);
    EXPECT_EQ(emptyCopy->name, std::nullopt);
}

TEST(AssetManifestTest, ReadsFilesAtOnce) {
    const TemporaryDirectory directory;
    const std::string manifest =
        directory.write("manifest/default.json", R"({"name":"default","version":3,"assets":[]})");
    directory.write("empty.json", "");
    directory.write("x.bundle/library.json", R"({"name":"bundled"})");

    const AssetManifestPtr read = AssetManifest::fromFile(manifest, std::nullopt);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->name, "default");
    // With no root given, the root is the directory of the manifest file; a given root replaces
    // it.
    EXPECT_EQ(read->rootPath, directory.file("manifest"));
    EXPECT_EQ(AssetManifest::fromFile(manifest, "given")->rootPath, "given");

    // A bundle directory is read through the library.json inside it, and that directory becomes
    // the root.
    const AssetManifestPtr bundled = AssetManifest::fromFile(directory.file("x.bundle"), std::nullopt);
    ASSERT_TRUE(bundled);
    EXPECT_EQ(bundled->name, "bundled");
    EXPECT_EQ(bundled->rootPath, directory.file("x.bundle"));

    // A missing file, an empty file and a null path all give null without raising.
    EXPECT_EQ(AssetManifest::fromFile(directory.file("missing.json"), std::nullopt), nullptr);
    EXPECT_EQ(AssetManifest::fromFile(directory.file("empty.json"), std::nullopt), nullptr);
    EXPECT_EQ(AssetManifest::fromFile(std::nullopt, "root"), nullptr);
}

TEST(AssetManifestTest, LoadsFilesThroughFutures) {
    const TemporaryDirectory directory;
    const std::string manifest = directory.write("lib/default.json", R"({"name":"default","assets":[{"id":"a"}]})");
    directory.write("empty.json", "");

    const auto loaded = AssetManifest::loadFromFile(manifest, std::nullopt);
    // Blocks until the future settles or the helper gives up; the assertion fails if it never
    // settled.
    ASSERT_TRUE(waitFor(loaded));
    ASSERT_TRUE(loaded.isComplete());
    ASSERT_TRUE(loaded.value());
    EXPECT_EQ(loaded.value()->name, "default");
    EXPECT_EQ(loaded.value()->rootPath, directory.file("lib"));

    const auto missing = AssetManifest::loadFromFile(directory.file("missing.json"), std::nullopt);
    ASSERT_TRUE(waitFor(missing));
    EXPECT_TRUE(missing.isError());
    // The error value is a string naming the file that could not be opened.
    EXPECT_EQ(missing.error(), Value("Cannot open file " + directory.file("missing.json")));

    const auto empty = AssetManifest::loadFromFile(directory.file("empty.json"), std::nullopt);
    ASSERT_TRUE(waitFor(empty));
    // An empty file fails the future, whereas fromFile gave null for it.
    EXPECT_TRUE(empty.isError());

    const auto noPath = AssetManifest::loadFromFile(std::nullopt, std::nullopt);
    // With a null path, the future has already failed when returned, so no waiting is needed.
    ASSERT_TRUE(noPath.valid());
    EXPECT_TRUE(noPath.isError());
    EXPECT_EQ(noPath.error(), Value("Cannot load manifest: null path"));
}

TEST(AssetManifestTest, TextThatIsNotJsonRaisesTowardsTheMainLoopAndLeavesTheFuturePending) {
    const TemporaryDirectory directory;
    const std::string broken = directory.write("broken.json", "{ not json");
    auto& queue = core::app::MainQueue::instance();

    const auto future = AssetManifest::loadFromFile(broken, std::nullopt);
    bool failed = false;
    // Registered only to prove it never fires.
    future.onError([&](const Value&) { failed = true; });
    try {
        // Runs queued work until the future settles or ten seconds pass. The JSON error thrown by
        // a queued task is expected to escape from this call.
        queue.drainUntil([&] { return future.isFinished(); }, std::chrono::seconds(10));
        ADD_FAILURE() << "the JSON error did not leave the queue";
    } catch (const core::Error& error) {
        EXPECT_EQ(std::string(error.text()).rfind("Invalid JSON: ", 0), 0u) << error.text();
    }
    // Draining again shows that nothing remains to settle the future: it stays pending, and
    // onError never runs.
    queue.drain();
    EXPECT_FALSE(future.isFinished());
    EXPECT_FALSE(failed);
}

}  // namespace
