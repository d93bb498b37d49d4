/*
 * Checks how sprite symbol records are read from JSON and how a sprite symbol makes display
 * objects. The reading tests go through a throwaway library's _parseSprite, wrapping single frame
 * objects in a one-frame sprite. They pin down how each key is coerced, defaulted or dropped. The
 * making tests build symbols in a SpriteTestLibrary holding shapes 10 and 11, and register three
 * display classes by name. They also watch the static Sprite::_constructor hook, which a symbol
 * arms for the next sprite built and which the fixture resets after each test.
 */
#include "animation/AnimSpriteSymbol.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "animation/AnimTimeline.h"
#include "animation/DisplayClass.h"
#include "kit/core/Json.h"
#include "kit/view/display/MovieClip.h"
#include "kit/view/display/Shape.h"
#include "tests/animation/SpriteTestLibrary.h"

namespace anim {
namespace {

using sprite_test::frame;
using sprite_test::place;
using sprite_test::sprite;
using sprite_test::SpriteTestLibrary;
using view::display::BlendMode;
using view::display::MovieClip;
using view::display::Sprite;
using Labels = std::vector<core::OptionalString>;

// Each call makes a fresh library named "parse-test", passing an empty optional as its second
// argument, so parsed symbols share nothing between cases. A JSON null gives a null pointer, as
// tested below.
std::shared_ptr<AnimSpriteSymbol> parse(const std::string& json) {
    return AnimLibrary::create("parse-test", std::nullopt)->_parseSprite(core::json::parse(json));
}

// Wraps the object in sprite 1 with a single frame and returns that frame's first object.
// objects.value() throws std::bad_optional_access if the frame has no object list, and at(0)
// throws on an empty list, so this only suits objects that survive parsing.
AnimFrameObject parseFrameObject(const std::string& objectJson) {
    const auto symbol = parse(sprite(1, {frame({objectJson})}));
    return symbol->frames.at(0).objects.value().at(0);
}

// --- reading records ---

TEST(AnimSpriteSymbolReading, FrameRecords) {
    // Each case is one frame record; labels, objectCount and scriptSource are the expected
    // results, with std::nullopt meaning the field stays unset.
    struct Case {
        std::string json;
        std::optional<Labels> labels;
        std::optional<std::size_t> objectCount;
        core::OptionalString scriptSource;
    };
    const std::string placement = place(1, 2, 3);
    // Worked readings: "label" wins over "labels", so the first case gives just "a". A number in
    // "labels" becomes its text "3", while a null stays a null label. A "labels" or "objects"
    // value that is no array leaves the field unset, and an empty "objects" array still lets
    // scriptSource be read.
    const std::vector<Case> cases = {
        {R"({"label":"a","labels":["b","c"]})", Labels{"a"}, std::nullopt, std::nullopt},
        {R"({"label":null})", Labels{std::nullopt}, std::nullopt, std::nullopt},
        {R"({"labels":["x",3,null]})", Labels{"x", "3", std::nullopt}, std::nullopt, std::nullopt},
        {R"({"labels":"x"})", std::nullopt, std::nullopt, std::nullopt},
        {R"({"objects":[],"scriptSource":"stop();"})", std::nullopt, std::nullopt, "stop();"},
        {R"({"objects":"x"})", std::nullopt, std::nullopt, std::nullopt},
        {R"({"objects":[)" + placement + "," + placement + "]}", std::nullopt, 2, std::nullopt},
        // A null frame object is no change; the others of the frame stay.
        {R"({"objects":[null,)" + placement + "]}", std::nullopt, 1, std::nullopt},
        // A null frame keeps its place, so the frames after it keep their numbers.
        {"null", std::nullopt, std::nullopt, std::nullopt},
        {"42", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.json);
        // The frame record sits in a one-element frames array, so every case, null and 42
        // included, must still give exactly one frame.
        const auto symbol = parse(R"({"id":1,"frames":[)" + testCase.json + "]}");
        ASSERT_EQ(symbol->frames.size(), 1u);
        const AnimFrame& parsed = symbol->frames[0];
        EXPECT_EQ(parsed.labels, testCase.labels);
        EXPECT_EQ(parsed.objects ? std::optional<std::size_t>(parsed.objects->size()) : std::nullopt,
                  testCase.objectCount);
        EXPECT_EQ(parsed.scriptSource, testCase.scriptSource);
        // Parsing fills only scriptSource; the callable script stays empty until code assigns it,
        // as AnimTimelineTest does.
        EXPECT_FALSE(parsed.script);
    }
}

TEST(AnimSpriteSymbolReading, SpriteKeysAndMissingFrames) {
    // A record that is JSON null gives no symbol at all, unlike a null frame, which still counts.
    EXPECT_EQ(parse("null"), nullptr);

    // The id may be written as a string: "12" reads as 12. Three empty frame objects still count
    // as three frames.
    const auto named = parse(R"({"id":"12","className":"a.B","baseClassName":"c.D","frames":[{},{},{}]})");
    EXPECT_EQ(named->id, 12);
    EXPECT_EQ(named->className, "a.B");
    EXPECT_EQ(named->baseClassName, "c.D");
    EXPECT_EQ(named->frames.size(), 3u);

    // Without a frame list the sprite has no frames.
    for (const std::string json : {R"({"id":1})", R"({"id":1,"frames":"x"})", R"({"id":1,"frames":null})"}) {
        // A missing, non-array or null "frames" value gives an empty frame list, and an absent
        // className stays unset.
        SCOPED_TRACE(json);
        const auto symbol = parse(json);
        EXPECT_FALSE(symbol->className);
        EXPECT_TRUE(symbol->frames.empty());
    }
}

TEST(AnimSpriteSymbolReading, FrameObjectKeys) {
    // Scaled values here: colour transform multipliers and offsets are divided by 20, so 10 gives
    // 0.5 and 100 gives 5. Matrix translations are divided by 20 too, so 30 gives 1.5 and -30
    // gives -1.5. The a, b, c and d elements stay as written.
    const AnimFrameObject full = parseFrameObject(
        R"({"blendMode":"multiply","cacheAsBitmap":true,"clipDepth":7,"colorTransform":[10,20,20,20,100,0,0,0],)"
        R"("depth":3,"filters":[],"id":4,"matrix":[2,0.5,0,1,30,-30],"name":"hat","symbol":9,"type":1,"visible":false})");
    EXPECT_EQ(full.blendMode, BlendMode::Multiply);
    EXPECT_EQ(full.cacheAsBitmap, core::Value(true));
    EXPECT_EQ(full.clipDepth, 7);
    EXPECT_EQ(full.colorTransform, (view::geom::ColorTransform{0.5, 1, 1, 1, 5, 0, 0, 0}));
    EXPECT_EQ(full.depth, 3);
    EXPECT_TRUE(full.filters.has_value());
    EXPECT_EQ(full.id, 4);
    EXPECT_EQ(full.matrix, (view::geom::Matrix{2, 0.5, 0, 1, 1.5, -1.5}));
    EXPECT_EQ(full.name, "hat");
    EXPECT_EQ(full.symbol, 9);
    EXPECT_EQ(full.type, 1);
    EXPECT_EQ(full.visible, core::Value(false));

    // An empty object leaves every optional unset and both core::Value fields null, and type
    // defaults to 0.
    const AnimFrameObject empty = parseFrameObject("{}");
    EXPECT_FALSE(empty.blendMode);
    EXPECT_TRUE(empty.cacheAsBitmap.isNull());
    EXPECT_FALSE(empty.colorTransform);
    EXPECT_FALSE(empty.filters);
    EXPECT_FALSE(empty.matrix);
    EXPECT_FALSE(empty.name);
    EXPECT_TRUE(empty.visible.isNull());
    EXPECT_EQ(empty.type, 0);
}

// Names match exactly and only in lower case: "MULTIPLY" is not recognised, and a non-string gives
// no blend mode.
TEST(AnimSpriteSymbolReading, BlendModeNames) {
    const std::vector<std::pair<std::string, std::optional<BlendMode>>> cases = {
        {R"("multiply")", BlendMode::Multiply},
        {R"("normal")", BlendMode::Normal},
        {R"("subtract")", BlendMode::Subtract},
        {R"("MULTIPLY")", std::nullopt},
        {"null", std::nullopt},
        {"3", std::nullopt},
    };
    for (const auto& [json, expected] : cases) {
        SCOPED_TRACE(json);
        EXPECT_EQ(parseFrameObject(R"({"blendMode":)" + json + "}").blendMode, expected);
    }
}

TEST(AnimSpriteSymbolReading, MatrixRecords) {
    using view::geom::Matrix;
    // Elements are coerced one by one: "2" reads 2, "x" and null read 0, and true reads 1. "40"
    // and 60 are translations and give 2 and 3. For 29.9 the truncation gives 29, and 29 / 20 =
    // 1.45. A value that is no array, or null, gives no matrix.
    const std::vector<std::pair<std::string, std::optional<Matrix>>> cases = {
        {"[1,0,0,1]", Matrix{1, 0, 0, 1, 0, 0}},
        {"[1,0,0,1,30,-30]", Matrix{1, 0, 0, 1, 1.5, -1.5}},
        // Translations are truncated to whole twentieths before the division.
        {"[1,0,0,1,29.9,-29.9]", Matrix{1, 0, 0, 1, 1.45, -1.45}},
        // Missing elements read 0, the scale included: not the identity.
        {"[]", Matrix{0, 0, 0, 0, 0, 0}},
        {R"(["2","x",null,true,"40",60])", Matrix{2, 0, 0, 1, 2, 3}},
        {R"("x")", std::nullopt},
        {"null", std::nullopt},
    };
    for (const auto& [json, expected] : cases) {
        SCOPED_TRACE(json);
        EXPECT_EQ(parseFrameObject(R"({"matrix":)" + json + "}").matrix, expected);
    }
    // _parseMatrix is static on AnimLibrary and maps an absent value straight to no matrix.
    EXPECT_EQ(AnimLibrary::_parseMatrix(std::nullopt), std::nullopt);
}

TEST(AnimSpriteSymbolReading, ColorTransformRecords) {
    using view::geom::ColorTransform;
    // Every element is divided by 20: 20 gives multiplier 1, 5100 gives offset 255, and a last
    // element of 20 gives alpha offset 1. Unlike the matrix, a non-array string still yields a
    // transform, all zeros; only null yields none.
    const std::vector<std::pair<std::string, std::optional<ColorTransform>>> cases = {
        {"[20,20,20,20,0,0,0,0]", ColorTransform{}},
        {"[10,20,20,20,100,0,0,0]", ColorTransform{0.5, 1, 1, 1, 5, 0, 0, 0}},
        {"[20,20,20,20,5100,-5100,0,20]", ColorTransform{1, 1, 1, 1, 255, -255, 0, 1}},
        {"[20,20]", ColorTransform{1, 1, 0, 0, 0, 0, 0, 0}},
        // A value that is no array reads every element as 0.
        {R"("x")", ColorTransform{0, 0, 0, 0, 0, 0, 0, 0}},
        {"null", std::nullopt},
    };
    for (const auto& [json, expected] : cases) {
        SCOPED_TRACE(json);
        EXPECT_EQ(parseFrameObject(R"({"colorTransform":)" + json + "}").colorTransform, expected);
    }
}

TEST(AnimSpriteSymbolReading, Scale9Grid) {
    using view::geom::Rectangle;
    // The rectangle is x, y, width and height, each divided by 20 with no truncation. So 100.5
    // gives 5.025, which is why the fields are compared with EXPECT_DOUBLE_EQ. Missing elements
    // read 0, and a string gives an all-zero rectangle.
    const std::vector<std::pair<std::string, std::optional<Rectangle>>> cases = {
        {"[20,40,200,100.5]", Rectangle{1, 2, 10, 5.025}},
        {"[20]", Rectangle{1, 0, 0, 0}},
        {R"("x")", Rectangle{0, 0, 0, 0}},
        {"null", std::nullopt},
    };
    for (const auto& [json, expected] : cases) {
        SCOPED_TRACE(json);
        const auto symbol = parse(R"({"id":1,"frames":[],"scale9Grid":)" + json + "}");
        ASSERT_EQ(symbol->scale9Grid.has_value(), expected.has_value());
        if (expected) {
            EXPECT_DOUBLE_EQ(symbol->scale9Grid->x, expected->x);
            EXPECT_DOUBLE_EQ(symbol->scale9Grid->y, expected->y);
            EXPECT_DOUBLE_EQ(symbol->scale9Grid->width, expected->width);
            EXPECT_DOUBLE_EQ(symbol->scale9Grid->height, expected->height);
        }
    }
    // Without a "scale9Grid" key the sprite has none.
    EXPECT_FALSE(parse(R"({"id":1,"frames":[]})")->scale9Grid);
}

// --- making sprites ---

class TestClip : public MovieClip {
public:
    // construct<> is what a registered class is built through when a symbol names it. TestClip,
    // TestSprite and TestShape differ only in their base class.
    static std::shared_ptr<TestClip> create() { return construct<TestClip>(); }
};

class TestSprite : public Sprite {
public:
    static std::shared_ptr<TestSprite> create() { return construct<TestSprite>(); }
};

class TestShape : public view::display::Shape {
public:
    static std::shared_ptr<TestShape> create() { return construct<TestShape>(); }
};

class AnimSpriteSymbolMaking : public testing::Test {
protected:
    // Registers the three classes under the names the records use in className and baseClassName.
    // Also adds shape symbols 10 and 11, which the two-frame sprite places.
    void SetUp() override {
        registerDisplayClass<TestClip>("test.sprites.Clip");
        registerDisplayClass<TestSprite>("test.sprites.Sprite");
        registerDisplayClass<TestShape>("test.sprites.Shape");
        data.addShape(10);
        data.addShape(11);
    }
    // Sprite::_constructor is static, so a hook armed by one test and left unused would otherwise
    // be taken by the first sprite of the next test.
    void TearDown() override { Sprite::_constructor = {}; }

    // A two-frame sprite: frame 1 shows shape 10, frame 2 shape 11 in its place.
    std::shared_ptr<AnimSpriteSymbol> addTwoFrameSprite(int id, const std::string& more = "") {
        // sprite_test::remove(1) takes off id 1 before id 2 places shape 11, so each frame holds
        // exactly one child.
        return data.addSprite(
            sprite(id, {frame({place(1, 10, 1)}), frame({sprite_test::remove(1), place(2, 11, 2)})}, more));
    }

    SpriteTestLibrary data;
};

TEST_F(AnimSpriteSymbolMaking, PlainSymbolMakesANewPlayingClipEachTime) {
    // The grid [20,20,200,200] divides by 20 into the rectangle {1, 1, 10, 10} checked on each
    // clip below.
    const auto symbol = addTwoFrameSprite(1, R"(,"scale9Grid":[20,20,200,200])");
    const auto first = std::dynamic_pointer_cast<MovieClip>(symbol->_createObject(data.library));
    const auto second = std::dynamic_pointer_cast<MovieClip>(symbol->_createObject(data.library));
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_NE(first->timeline(), second->timeline());
    EXPECT_TRUE(std::dynamic_pointer_cast<AnimTimeline>(first->timeline()));
    // Making an object records the library on the symbol as a weak reference.
    EXPECT_EQ(symbol->library.lock(), data.library);
    // The hook was taken by the clip: a sprite made afterwards stays empty.
    EXPECT_FALSE(Sprite::_constructor);
    EXPECT_EQ(Sprite::create()->numChildren(), 0);

    // Each clip starts playing on frame 1 of 2, with frame 1's single child already built.
    for (const auto& clip : {first, second}) {
        EXPECT_EQ(clip->numChildren(), 1);
        EXPECT_EQ(clip->totalFrames(), 2);
        EXPECT_TRUE(clip->isPlaying());
        EXPECT_EQ(clip->scale9Grid(), (view::geom::Rectangle{1, 1, 10, 10}));
    }
    // Children are per clip.
    EXPECT_NE(first->getChildAt(0), second->getChildAt(0));
}

TEST_F(AnimSpriteSymbolMaking, RegisteredClassesByNameThenBaseName) {
    const auto byName =
        addTwoFrameSprite(1, R"(,"className":"test.sprites.Clip","baseClassName":"test.sprites.Sprite")");
    // className is tried first; it is registered, so the result is a TestClip even though
    // baseClassName names the sprite class.
    const auto clip = std::dynamic_pointer_cast<TestClip>(byName->_createObject(data.library));
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->numChildren(), 1);
    EXPECT_TRUE(clip->timeline());

    // An unregistered className falls back to baseClassName.
    const auto byBaseName =
        addTwoFrameSprite(2, R"(,"className":"test.sprites.Unknown","baseClassName":"test.sprites.Clip")");
    EXPECT_TRUE(std::dynamic_pointer_cast<TestClip>(byBaseName->_createObject(data.library)));

    // Neither name registered: a plain clip.
    const auto unknown =
        addTwoFrameSprite(3, R"(,"className":"test.sprites.Unknown","baseClassName":"test.sprites.Gone")");
    const auto plain = unknown->_createObject(data.library);
    EXPECT_TRUE(std::dynamic_pointer_cast<MovieClip>(plain));
    EXPECT_FALSE(std::dynamic_pointer_cast<TestClip>(plain));
}

TEST_F(AnimSpriteSymbolMaking, SpriteThatIsNoClipKeepsFrameOne) {
    // TestSprite is not a MovieClip, so frame 1's children are built straight into it. The grid
    // [0,0,20,20] gives {0, 0, 1, 1}.
    const auto symbol = addTwoFrameSprite(1, R"(,"className":"test.sprites.Sprite","scale9Grid":[0,0,20,20])");
    const auto made = std::dynamic_pointer_cast<TestSprite>(symbol->_createObject(data.library));
    ASSERT_TRUE(made);
    ASSERT_EQ(made->numChildren(), 1);
    EXPECT_TRUE(std::dynamic_pointer_cast<view::display::Shape>(made->getChildAt(0)));
    EXPECT_EQ(made->scale9Grid(), (view::geom::Rectangle{0, 0, 1, 1}));
    // No timeline stays behind to build frame 2: stepping changes nothing.
    made->_enterFrame(1000);
    EXPECT_EQ(made->numChildren(), 1);
}

TEST_F(AnimSpriteSymbolMaking, ClassThatMakesNoSpriteGivesNullAndDisarmsTheHook) {
    const auto symbol = addTwoFrameSprite(1, R"(,"className":"test.sprites.Shape")");
    // The registered class builds a Shape, which is no sprite, so _createObject gives null. The
    // hook it armed is still cleared, so the MovieClip made next gets no timeline.
    EXPECT_EQ(symbol->_createObject(data.library), nullptr);
    EXPECT_FALSE(Sprite::_constructor);
    EXPECT_EQ(MovieClip::create()->timeline(), nullptr);
}

TEST_F(AnimSpriteSymbolMaking, InitArmsTheHookForTheNextSprite) {
    const auto symbol = addTwoFrameSprite(1);
    // _init only arms the hook; nothing is built until a sprite is constructed.
    symbol->_init(data.library);
    EXPECT_TRUE(Sprite::_constructor);
    // The hook fires while the next sprite is constructed, here a TestClip, giving it the symbol's
    // two frames and its first child.
    const auto clip = TestClip::create();
    EXPECT_FALSE(Sprite::_constructor);
    EXPECT_EQ(clip->numChildren(), 1);
    EXPECT_EQ(clip->totalFrames(), 2);
    // Only the next one.
    EXPECT_EQ(TestClip::create()->timeline(), nullptr);
}

TEST_F(AnimSpriteSymbolMaking, InitObjectGivesAConstructedSpriteItsFrames) {
    const auto symbol = addTwoFrameSprite(1);
    const auto clip = MovieClip::create();
    // _initObject builds the frames into an object that already exists, without the hook. A
    // MovieClip also gets a timeline; a plain Sprite gets only frame 1's child.
    symbol->_initObject(data.library, clip);
    EXPECT_EQ(clip->numChildren(), 1);
    EXPECT_TRUE(clip->timeline());

    const auto sprite = Sprite::create();
    symbol->_initObject(data.library, sprite);
    EXPECT_EQ(sprite->numChildren(), 1);

    // Not a sprite: left alone.
    const auto shape = view::display::Shape::create();
    // A shape and a null pointer are both ignored, and neither arms the hook.
    symbol->_initObject(data.library, shape);
    symbol->_initObject(data.library, nullptr);
    EXPECT_FALSE(Sprite::_constructor);
}

TEST_F(AnimSpriteSymbolMaking, SpritesThatContainThemselvesStopAtTheCycle) {
    // Sprite 1 places itself at depth 1 and shape 10 at depth 2, while sprites 2 and 3 place each
    // other.
    data.addSprite(sprite(1, {frame({place(1, 1, 1), place(2, 10, 2)})}));
    data.addSprite(sprite(2, {frame({place(1, 3, 1)})}));
    data.addSprite(sprite(3, {frame({place(1, 2, 1)})}));

    // The inner copy of sprite 1 is cut off at the cycle and has no children, while shape 10
    // beside it is still built, so the clip has two children.
    const auto selfNested = data.clip(1);
    ASSERT_EQ(selfNested->numChildren(), 2);
    const auto inner = std::dynamic_pointer_cast<MovieClip>(selfNested->getChildAt(0));
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->numChildren(), 0);

    // 2 holds 3, whose copy of 2 holds nothing.
    const auto mutual = data.clip(2);
    ASSERT_EQ(mutual->numChildren(), 1);
    const auto three = std::dynamic_pointer_cast<MovieClip>(mutual->getChildAt(0));
    ASSERT_TRUE(three);
    ASSERT_EQ(three->numChildren(), 1);
    EXPECT_EQ(std::dynamic_pointer_cast<MovieClip>(three->getChildAt(0))->numChildren(), 0);

    // A later clip of the same symbol is built in full again.
    EXPECT_EQ(data.clip(1)->numChildren(), 2);
}

TEST_F(AnimSpriteSymbolMaking, SpriteWithoutFramesMakesAnEmptyClip) {
    // A record with type 5 and id 4 but no frames key.
    const auto symbol = data.addSprite(R"({"type":5,"id":4})");
    const auto clip = data.clip(4);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->numChildren(), 0);
    // With no frames the clip is not playing, and gotoAndStop(5), nextFrame and a 100 ms step all
    // leave it empty without throwing.
    EXPECT_FALSE(clip->isPlaying());
    clip->gotoAndStop(5);
    clip->nextFrame();
    clip->_enterFrame(100);
    EXPECT_EQ(clip->numChildren(), 0);
    EXPECT_EQ(symbol->frames.size(), 0u);
}

}  // namespace
}  // namespace anim
