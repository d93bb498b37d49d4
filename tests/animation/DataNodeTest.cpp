/*
 * Checks that a DataNode built over the reader's parsed document behaves exactly like one built
 * over loose parsed values. BothSources parses one text both ways, so each test can run the same
 * query on both and compare. The tests cover scalar conversions and type checks, field and element
 * access, and the readers for shape commands, filter lists and sprite records. The loose path
 * serves as the expected result throughout, so a difference shows up as a failure on the document
 * side.
 */
#include "animation/DataNode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "animation/AnimSpriteSymbol.h"
#include "animation/ShapeCommandReader.h"
#include "animation/records/FilterRecords.h"
#include "animation/records/RecordReaders.h"
#include "kit/core/Json.h"
#include "kit/core/JsonDocument.h"

namespace anim {

namespace {

using core::json::Document;
using core::json::parse;

// A text read both ways: parsed into loose values, and into the reader's document.
struct BothSources {
    // Both members are built from the same text, so any difference between the two nodes comes
    // from how each source is read, not from the input.
    explicit BothSources(const std::string& text) : loose(parse(text)), document(text) {}
    DataNode fromLoose() const { return DataNode(loose); }
    DataNode fromDocument() const { return DataNode(document.root()); }

    core::Value loose;
    Document document;
};

// Each value converts from the document exactly as its loose value converts.
TEST(DataNodeTest, ConvertsDocumentElementsAsTheirLooseValues) {
    // The inputs include integers past the 32-bit and 64-bit signed ranges, numeric-looking texts
    // and nested containers, where conversions are most likely to differ.
    const char* values[] = {
        "null",  "true",       "false",    "0",         "-7",          "2.75",         "-2.75",
        "1.0",   "1e2",        "1e300",    "-1e300",    "2147483647",  "2147483648",   "-2147483649",
        "4e9",   "18446744073709551615",    "-9223372036854775808",    R"("")",        R"("12abc")",
        R"(" -3.5e1x")",       R"("0x10")", R"("true")", "[]",         "[1, 2]",       R"({"a": 1})",
        R"([{"a": [null, "b"]}])"};
    for (const char* text : values) {
        SCOPED_TRACE(text);
        const BothSources sources(text);
        const DataNode node = sources.fromDocument();
        EXPECT_EQ(node.toInt(), core::toInt(sources.loose));
        EXPECT_EQ(node.toFloat(), core::toFloat(sources.loose));
        EXPECT_EQ(node.toBool(), core::toBool(sources.loose));
        EXPECT_EQ(node.toStringOrNull(), core::toStringOrNull(sources.loose));
        EXPECT_EQ(node.isNull(), sources.loose.isNull());
        EXPECT_EQ(node.isNumber(), sources.loose.isNumber());
        EXPECT_EQ(node.isArray(), sources.loose.isArray());
        EXPECT_EQ(node.isRecord(), sources.loose.isRecord());
        // Turning the node back into a loose value and stringifying both sides compares the whole
        // tree, nested elements included, not just the top-level scalar.
        EXPECT_EQ(core::json::stringify(node.loose()), core::json::stringify(sources.loose));
    }
}

TEST(DataNodeTest, FieldsAndElementsReadAlikeFromBothSources) {
    const BothSources sources(R"({"id": 1, "list": [10, "x", null], "id": 2, "empty": {}})");
    // The same checks run once per source, so both kinds of node must give identical answers to
    // every query below.
    for (const DataNode& record : {sources.fromLoose(), sources.fromDocument()}) {
        // The text repeats "id" on purpose: both sources must keep the later value, 2, not the
        // first.
        EXPECT_EQ(record.field("id").toInt(), 2) << "a name given twice reads its later value";
        EXPECT_TRUE(record.has("empty"));
        EXPECT_FALSE(record.has("missing"));
        EXPECT_TRUE(record.field("missing").isNull());
        EXPECT_TRUE(record.element(0).isNull()) << "a record has no elements";
        const DataNode list = record.field("list");
        EXPECT_EQ(list.size(), 3u);
        EXPECT_EQ(list.element(0).toInt(), 10);
        EXPECT_EQ(list.element(1).toStringOrNull(), "x");
        EXPECT_TRUE(list.element(2).isNull());
        // Index 3 is one past the three-element list and must read null rather than fail.
        EXPECT_TRUE(list.element(3).isNull()) << "past the end";
        EXPECT_EQ(list.elements().size(), 3u);
        EXPECT_TRUE(list.field("id").isNull()) << "an array has no fields";
        // field("id") is the number 2, and a non-array yields no elements.
        EXPECT_TRUE(record.field("id").elements().empty());
    }
}

// The readers give the same symbols from the document as from loose values, odd data included.
TEST(DataNodeTest, ReadersGiveTheSameResultFromTheDocument) {
    // Each stream is run through readShapeCommands on both sources, including entries with texts,
    // nulls, nested arrays and fractional values where numbers are expected.
    const char* streams[] = {
        "[8, 20, 40, 7, 200, 40, 4, 20, 40, 60, 80, 5, 3]",
        R"([true, "8", 2.5, null, [8], {"a": 1}, 1.0, 16711680, 0.5, 8, 10.7, -10.7, 7, 20])",
        R"([0, "4x", [2, 0, 0, 1, 210.9], 0.5, "1", 0, 3, null, true, true])",
        R"([2, "radial", [255, "65280"], [1, 0.5], [0, 255.9], [1, 0, 0, 1, 20, 40], "reflect", "linearRGB", 0.25])",
        R"([6, 40, 255, 0.5, true, "none", "square", "miter", 4, 6, 20])",
    };
    for (const char* stream : streams) {
        SCOPED_TRACE(stream);
        const BothSources sources(stream);
        EXPECT_EQ(readShapeCommands(sources.fromDocument()), readShapeCommands(sources.fromLoose()));
    }

    // The filter lists mix valid entries with a bare text, an empty array and unknown codes, so
    // both sources must skip or convert them the same way.
    const char* filterLists[] = {
        R"([[0, 4, 4, 2], [1, [1, "2", true, null]], [2, 4, 45, 255, 1, 4, 4, 1, 1, false, 1, 0]])",
        R"([[3, 65280, 1, 8, 8, 2, 3, true, false], [9, 1], "x", [], [1.0, 5]])",
    };
    for (const char* filters : filterLists) {
        SCOPED_TRACE(filters);
        const BothSources sources(filters);
        EXPECT_EQ(readFilterList(sources.fromDocument()), readFilterList(sources.fromLoose()));
    }

    // The sprite has a text id, a text inside scale9Grid, a null frame, a null object and a label
    // list holding null and a number.
    const BothSources sprite(R"({"id": "5", "className": "Walker", "scale9Grid": [20, 40, "60"],
        "frames": [{"label": "start", "objects": [{"symbol": 3, "depth": 1, "matrix": [1, 0, 0, 1, 30.9, -20],
                    "colorTransform": [20, 20, 20, 10, 0, 0, 0, 5100, 99], "name": "leg", "visible": false},
                   null, {"type": 2, "depth": "1"}]},
                   null, {"labels": ["a", null, 3]}]})");
    const auto fromDocument = readSpriteRecord(sprite.fromDocument());
    const auto fromLoose = readSpriteRecord(sprite.fromLoose());
    EXPECT_EQ(fromDocument->id, fromLoose->id);
    EXPECT_EQ(fromDocument->className, fromLoose->className);
    EXPECT_EQ(fromDocument->scale9Grid, fromLoose->scale9Grid);
    ASSERT_EQ(fromDocument->frames.size(), fromLoose->frames.size());
    // Frames are compared one at a time and field by field, so a failure names the frame and the
    // field that differ.
    for (std::size_t frame = 0; frame < fromLoose->frames.size(); ++frame) {
        const AnimFrame& expected = fromLoose->frames[frame];
        const AnimFrame& actual = fromDocument->frames[frame];
        EXPECT_EQ(actual.labels, expected.labels) << "frame " << frame;
        ASSERT_EQ(actual.objects.has_value(), expected.objects.has_value()) << "frame " << frame;
        // A frame without an object list is compared only on whether the list is present.
        if (!expected.objects) continue;
        ASSERT_EQ(actual.objects->size(), expected.objects->size());
        for (std::size_t index = 0; index < expected.objects->size(); ++index) {
            const AnimFrameObject& want = (*expected.objects)[index];
            const AnimFrameObject& got = (*actual.objects)[index];
            EXPECT_EQ(got.symbol, want.symbol);
            EXPECT_EQ(got.depth, want.depth);
            EXPECT_EQ(got.type, want.type);
            EXPECT_EQ(got.matrix, want.matrix);
            EXPECT_EQ(got.colorTransform, want.colorTransform);
            EXPECT_EQ(got.name, want.name);
            EXPECT_EQ(got.visible, want.visible);
        }
    }
}

}  // namespace

}  // namespace anim
