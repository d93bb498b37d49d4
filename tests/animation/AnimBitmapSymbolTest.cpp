/*
 * Tests how bitmap symbols become Bitmap objects and how the animation library merges a separate
 * mask image into a base image. Fixture ids map to test files; addBitmap registers a parsed symbol
 * in the symbol map, the ordered symbol list and the class-name map, as the library's lookups
 * expect. Merges are checked through cachedImages, which holds decoded or merged images by id, and
 * alphaCheck, which marks ids already settled. A merge turns the mask's red channel into the
 * image's alpha and flags the buffer premultiplied without changing its colour bytes.
 */
#include "animation/AnimBitmapSymbol.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "animation/AnimLibrary.h"
#include "kit/core/Json.h"
#include "kit/core/app/MainQueue.h"
#include "kit/core/graphics/Image.h"
#include "kit/view/display/Bitmap.h"
#include "kit/view/display/BitmapData.h"
#include "kit/view/render/FrameRenderer.h"
#include "tests/support/TestData.h"

namespace anim {
namespace {

using test_support::waitFor;

using core::app::Future;
using core::graphics::Image;
using core::graphics::ImagePtr;
using core::json::parse;
namespace display = view::display;

// MERROWIN_TEST_DATA is a compile-time path; every fixture file is read below it.
const std::string DATA = std::string(MERROWIN_TEST_DATA) + "/";

// quadrants.jpg is an opaque 8x6 picture; quadrants_mask.png has the red values 0 (top left),
// 128 (top right), 255 (bottom left) and 64 (bottom right) over the same quadrants.
struct Quadrant {
    int x;
    int y;
    std::uint8_t maskRed;
};
// One point inside each quadrant of the 8x6 image, split at x 4 and y 3; e.g. (5,1) is top right,
// where the mask's red is 128.
constexpr std::array<Quadrant, 4> QUADRANTS = {{{1, 1, 0}, {5, 1, 128}, {1, 4, 255}, {5, 4, 64}}};

// Channels in the order solidImage writes them: 0 red, 1 green, 2 blue, 3 alpha, the byte the
// merge checks compare.
std::uint8_t byteAt(const Image& image, int x, int y, std::size_t channel) {
    return image.buffer()->data[image.buffer()->offset(x, y) + channel];
}

// A 1x1 image with exactly the given bytes, so merge and render results can be computed by hand.
ImagePtr solidImage(std::array<std::uint8_t, 4> rgba, bool transparent) {
    auto buffer = core::graphics::ImageBuffer::create(1, 1);
    for (std::size_t channel = 0; channel < 4; ++channel) buffer->data[channel] = rgba[channel];
    buffer->transparent = transparent;
    return Image::create(buffer);
}

class AnimBitmapSymbolTest : public ::testing::Test {
protected:
    void SetUp() override {
        // symbols starts empty rather than absent, so addBitmap can index it.
        library->symbols.emplace();
        library->paths["photo.jpg"] = DATA + "quadrants.jpg";
        library->paths["photo_alpha.png"] = DATA + "quadrants_mask.png";
        library->paths["sprite.png"] = DATA + "quadrants.png";
        library->paths["opaque.png"] = DATA + "opaque.png";
    }

    // Order in bitmapSymbols matters: lookups by path take the first symbol that has a mask.
    std::shared_ptr<AnimBitmapSymbol> addBitmap(const char* record) {
        std::shared_ptr<AnimBitmapSymbol> bitmap = library->_parseBitmap(parse(record));
        (*library->symbols)[bitmap->id] = bitmap;
        library->bitmapSymbols.push_back(bitmap);
        // A symbol without a path maps its class name to the empty string.
        if (bitmap->className) library->bitmapClassNames[*bitmap->className] = bitmap->path.value_or("");
        return bitmap;
    }

    // The image as the plain asset library gives it, without any merge.
    ImagePtr plainImage(const std::string& id) { return library->core::utils::AssetLibrary::getImage(id); }

    // Compares against a fresh plain decode of the same jpg: only the alpha may differ, and it
    // must equal the mask's red at each quadrant point.
    void expectMerged(const ImagePtr& image) {
        ASSERT_TRUE(image);
        const ImagePtr plain = Image::fromFile(DATA + "quadrants.jpg");
        ASSERT_TRUE(plain);
        EXPECT_FALSE(plain->transparent());
        EXPECT_TRUE(image->transparent());
        EXPECT_TRUE(image->buffer()->premultiplied);
        for (const Quadrant& quadrant : QUADRANTS) {
            SCOPED_TRACE(std::to_string(quadrant.x) + "," + std::to_string(quadrant.y));
            EXPECT_EQ(byteAt(*image, quadrant.x, quadrant.y, 3), quadrant.maskRed);
            // The colours stay as decoded.
            for (std::size_t channel = 0; channel < 3; ++channel) {
                EXPECT_EQ(byteAt(*image, quadrant.x, quadrant.y, channel),
                          byteAt(*plain, quadrant.x, quadrant.y, channel));
            }
        }
    }

    // A new library per test, so caches and marks never carry over between tests.
    std::shared_ptr<AnimLibrary> library = std::make_shared<AnimLibrary>("library.json", "bitmap-test");
};

// The string id "7" is read as the integer 7, while smooth keeps its raw value; an empty record
// gives id 0, no optional fields and a null smooth.
TEST_F(AnimBitmapSymbolTest, ParseReadsTheRecord) {
    const std::shared_ptr<AnimBitmapSymbol> bitmap = library->_parseBitmap(
        parse(R"({"type": 0, "id": "7", "className": "Photo", "alpha": "m.png", "path": "p.jpg", "smooth": 0})"));
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->id, 7);
    EXPECT_EQ(bitmap->className, "Photo");
    EXPECT_EQ(bitmap->alpha, "m.png");
    EXPECT_EQ(bitmap->path, "p.jpg");
    EXPECT_EQ(bitmap->smooth, core::Value(0));

    const std::shared_ptr<AnimBitmapSymbol> bare = library->_parseBitmap(parse("{}"));
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->id, 0);
    EXPECT_FALSE(bare->className);
    EXPECT_FALSE(bare->alpha);
    EXPECT_FALSE(bare->path);
    EXPECT_TRUE(bare->smooth.isNull());
}

TEST_F(AnimBitmapSymbolTest, CreatesANewBitmapOfTheImageWithItsSmoothing) {
    // Absent or null smoothing means true; false and numeric zero mean false; any other number, or
    // a string even reading "false", means true.
    const struct {
        const char* smooth;
        bool expected;
    } cases[] = {
        {nullptr, true}, {"null", true}, {"true", true}, {"false", false},     {"0", false},
        {"0.0", false},  {"1", true},    {"0.5", true},  {R"("false")", true},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.smooth ? testCase.smooth : "absent");
        const std::string smoothKey = testCase.smooth ? std::string(R"(, "smooth": )") + testCase.smooth : "";
        // Every case reuses id 1, so the symbol map holds only the newest symbol while
        // bitmapSymbols grows; the checks use the returned symbol itself.
        const auto bitmap = addBitmap((R"({"id": 1, "path": "opaque.png")" + smoothKey + "}").c_str());
        auto first = std::dynamic_pointer_cast<display::Bitmap>(bitmap->_createObject(library));
        auto second = std::dynamic_pointer_cast<display::Bitmap>(bitmap->_createObject(library));
        ASSERT_TRUE(first);
        ASSERT_TRUE(second);
        EXPECT_EQ(first->smoothing(), testCase.expected);
        EXPECT_EQ(first->pixelSnapping(), display::PixelSnapping::Auto);
        ASSERT_TRUE(first->bitmapData());
        // opaque.png is 2x1, one red and one blue pixel.
        EXPECT_EQ(first->bitmapData()->width(), 2);
        EXPECT_EQ(first->bitmapData()->height(), 1);
        // Each call builds a new Bitmap with its own BitmapData object, even when the pixels
        // behind them are shared.
        EXPECT_NE(first, second);
        EXPECT_NE(first->bitmapData(), second->bitmapData());
    }
}

TEST_F(AnimBitmapSymbolTest, InstancesSharePixelsUntilOneIsDrawnInto) {
    const auto symbol = addBitmap(R"({"id": 1, "path": "opaque.png"})");
    // Held decoded, as a loaded bundle holds its images.
    library->cachedImages["opaque.png"] = plainImage("opaque.png");
    // Each call makes a new Bitmap from the symbol and returns its data.
    const auto bitmapDataOf = [&] {
        return std::dynamic_pointer_cast<display::Bitmap>(symbol->_createObject(library))->bitmapData();
    };
    const auto first = bitmapDataOf();
    const auto second = bitmapDataOf();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->sharedPixels(), second->sharedPixels()) << "decoded once";
    const std::uint32_t original = first->getPixel32(0, 0);

    // Writing makes first copy its pixels; second and the cached image keep the old ones.
    first->setPixel32(0, 0, 0xFF123456);
    EXPECT_NE(first->sharedPixels(), second->sharedPixels());
    EXPECT_EQ(first->getPixel32(0, 0), 0xFF123456u);
    EXPECT_EQ(second->getPixel32(0, 0), original);
    EXPECT_EQ(bitmapDataOf()->getPixel32(0, 0), original) << "a later instance shows the library image";
    // A new instance shares with second, showing the cached image stayed untouched.
    EXPECT_EQ(bitmapDataOf()->sharedPixels(), second->sharedPixels());
}

TEST_F(AnimBitmapSymbolTest, SymbolsOfOneImageShareItsPixelsAndTheLibraryStillReadsIt) {
    const auto first = addBitmap(R"({"id": 1, "path": "opaque.png"})");
    const auto second = addBitmap(R"({"id": 2, "path": "opaque.png"})");
    library->cachedImages["opaque.png"] = plainImage("opaque.png");
    const auto bitmapDataOf = [&](const std::shared_ptr<AnimBitmapSymbol>& symbol) {
        return std::dynamic_pointer_cast<display::Bitmap>(symbol->_createObject(library))->bitmapData();
    };
    const auto one = bitmapDataOf(first);
    const auto other = bitmapDataOf(second);
    ASSERT_TRUE(one && other);
    EXPECT_EQ(one->sharedPixels(), other->sharedPixels());
    // Reads the blue pixel at (1,0), alpha in the top byte.
    EXPECT_EQ(other->getPixel32(1, 0), 0xFF0000FFu);

    // The write goes into one's own copy, so other and the library image still read the original
    // blue.
    one->setPixel32(1, 0, 0xFF00FF00);
    EXPECT_EQ(other->getPixel32(1, 0), 0xFF0000FFu);
    // opaque.png is red, blue; the image reads as decoded after its pixels went to the bitmaps.
    const ImagePtr image = library->getImage("opaque.png");
    ASSERT_TRUE(image);
    EXPECT_EQ(byteAt(*image, 0, 0, 0), 255);
    EXPECT_EQ(byteAt(*image, 1, 0, 2), 255);
    EXPECT_EQ(byteAt(*image, 1, 0, 1), 0);
}

TEST_F(AnimBitmapSymbolTest, AMissingImageGivesABitmapWithoutData) {
    // A missing file, no path at all, and a missing image whose mask exists each give a Bitmap
    // object, never null, only without data.
    for (const char* record : {R"({"id": 2, "path": "nowhere.png"})", R"({"id": 3})",
                               R"({"id": 4, "path": "nowhere.png", "alpha": "photo_alpha.png"})"}) {
        SCOPED_TRACE(record);
        auto bitmap = std::dynamic_pointer_cast<display::Bitmap>(addBitmap(record)->_createObject(library));
        ASSERT_TRUE(bitmap);
        EXPECT_FALSE(bitmap->bitmapData());
    }
}

TEST_F(AnimBitmapSymbolTest, AnUndecodableImageGivesABitmapWithoutData) {
    // broken.png points at an audio file, so decoding fails rather than finding nothing.
    library->paths["broken.png"] = DATA + "bell.ogg";
    auto bitmap = std::dynamic_pointer_cast<display::Bitmap>(
        addBitmap(R"({"id": 2, "path": "broken.png"})")->_createObject(library));
    ASSERT_TRUE(bitmap);
    EXPECT_FALSE(bitmap->bitmapData());
}

TEST_F(AnimBitmapSymbolTest, GetImageMergesTheMaskOnce) {
    addBitmap(R"({"id": 1, "path": "photo.jpg", "alpha": "photo_alpha.png"})");
    library->cachedImages["photo_alpha.png"] = plainImage("photo_alpha.png");
    // The mask is taken from the cache, not loaded from its path.
    ASSERT_TRUE(library->cachedImages.at("photo_alpha.png"));

    const ImagePtr merged = library->getImage("photo.jpg");
    expectMerged(merged);
    EXPECT_EQ(library->cachedImages.at("photo.jpg"), merged);
    // After the merge the mask's cache entry is dropped and the merged image replaces the plain
    // one under the image id.
    EXPECT_FALSE(library->cachedImages.contains("photo_alpha.png"));
    EXPECT_TRUE(library->alphaCheck.contains("photo.jpg"));

    // The second call finds the id marked and cached, so it returns the same object without
    // merging again.
    EXPECT_EQ(library->getImage("photo.jpg"), merged);
    expectMerged(merged);
}

TEST_F(AnimBitmapSymbolTest, GetImageByClassNameMergesAndMarksThePath) {
    // The class name resolves through bitmapClassNames to the path; the mark goes on the path, so
    // both ids give one cached image.
    addBitmap(R"({"id": 1, "className": "Photo", "path": "photo.jpg", "alpha": "photo_alpha.png"})");
    expectMerged(library->getImage("Photo"));
    EXPECT_TRUE(library->alphaCheck.contains("photo.jpg"));
    EXPECT_FALSE(library->alphaCheck.contains("Photo"));
    EXPECT_EQ(library->getImage("photo.jpg"), library->getImage("Photo"));
}

TEST_F(AnimBitmapSymbolTest, GetImageMergesWithTheFirstSymbolThatHasAMask) {
    addBitmap(R"({"id": 1, "path": "photo.jpg"})");
    // Symbol 1 shares the path but has no mask; the merge still happens, using symbol 2's mask.
    addBitmap(R"({"id": 2, "path": "photo.jpg", "alpha": "photo_alpha.png"})");
    expectMerged(library->getImage("photo.jpg"));
}

TEST_F(AnimBitmapSymbolTest, ImagesWithoutMaskAreSettledAsTheyStand) {
    // With no bitmap symbols nothing is marked at once; the load still completes.
    const Future<ImagePtr> unmarked = library->loadImage("opaque.png");
    EXPECT_TRUE(library->alphaCheck.empty());  // no bitmap symbols: loadImage marks nothing
    ASSERT_TRUE(waitFor(unmarked));
    EXPECT_TRUE(unmarked.isComplete());

    // No symbol names sprite.png: it comes back as the file has it, alpha 127 and not
    // premultiplied, marked settled but not cached.
    const ImagePtr plain = library->getImage("sprite.png");
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->buffer()->premultiplied);
    EXPECT_EQ(byteAt(*plain, 7, 0, 3), 127);
    EXPECT_TRUE(library->alphaCheck.contains("sprite.png"));
    EXPECT_FALSE(library->cachedImages.contains("sprite.png"));

    // With a bitmap symbol that does not qualify, loadImage marks the id at once.
    addBitmap(R"({"id": 1, "path": "photo.jpg", "alpha": "photo_alpha.png"})");
    // A symbol exists but none uses opaque.png with a mask, so loadImage marks the id before the
    // load finishes.
    const Future<ImagePtr> loading = library->loadImage("opaque.png");
    EXPECT_TRUE(library->alphaCheck.contains("opaque.png"));
    ASSERT_TRUE(waitFor(loading));
    EXPECT_TRUE(loading.isComplete());
}

TEST_F(AnimBitmapSymbolTest, AMissingMaskLeavesTheImageItsOwnAlpha) {
    // The mask file does not exist, so there is nothing to merge.
    addBitmap(R"({"id": 1, "path": "sprite.png", "alpha": "no_such_mask.png"})");
    const ImagePtr image = library->getImage("sprite.png");
    ASSERT_TRUE(image);
    EXPECT_EQ(byteAt(*image, 7, 0, 3), 127);
    // The file's own alpha stays, 127 at (7,0) and 0 at (7,5), yet the buffer is flagged
    // premultiplied and the id marked, as _copyChannel does with a null mask.
    EXPECT_EQ(byteAt(*image, 7, 5, 3), 0);
    EXPECT_TRUE(image->buffer()->premultiplied);
    EXPECT_TRUE(library->alphaCheck.contains("sprite.png"));
}

TEST_F(AnimBitmapSymbolTest, AMaskWithoutItsImageMergesNothingAndStaysUnsettled) {
    addBitmap(R"({"id": 1, "path": "later.jpg", "alpha": "photo_alpha.png"})");
    library->cachedImages["photo_alpha.png"] = plainImage("photo_alpha.png");
    // Without the image there is no merge: null is returned, nothing is marked, and the cached
    // mask is kept for later.
    EXPECT_FALSE(library->getImage("later.jpg"));
    EXPECT_FALSE(library->alphaCheck.contains("later.jpg"));
    EXPECT_TRUE(library->cachedImages.contains("photo_alpha.png"));

    // The image turns up later: it is merged then.
    library->paths["later.jpg"] = DATA + "quadrants.jpg";
    const ImagePtr image = library->getImage("later.jpg");
    ASSERT_TRUE(image);
    EXPECT_TRUE(image->transparent());
    // Top right of the mask, red 128, now the alpha.
    EXPECT_EQ(byteAt(*image, 5, 1, 3), 128);
}

// The merge drops the mask id from the image cache after storing the merged image, so an image
// that is its own mask leaves the cache: later requests go to the base class again.
TEST_F(AnimBitmapSymbolTest, AnImageThatIsItsOwnMaskStaysMergedInTheCache) {
    addBitmap(R"({"id": 1, "path": "photo_alpha.png", "alpha": "photo_alpha.png"})");
    addBitmap(R"({"id": 2, "path": "mask_copy.png", "alpha": "mask_copy.png"})");
    // A separate id for the same mask file, so the loadImage route starts with nothing cached or
    // marked by the getImage route.
    library->paths["mask_copy.png"] = DATA + "quadrants_mask.png";
    // Two routes to the same merge, getImage directly and a waited-on loadImage, both held to the
    // same checks.
    const struct {
        const char* id;
        std::function<ImagePtr()> merge;
    } roads[] = {
        {"photo_alpha.png", [this] { return library->getImage("photo_alpha.png"); }},
        {"mask_copy.png",
         [this] {
             const Future<ImagePtr> loading = library->loadImage("mask_copy.png");
             return waitFor(loading) && loading.isComplete() ? loading.value() : nullptr;
         }},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.id);
        const ImagePtr merged = road.merge();
        ASSERT_TRUE(merged);
        // The image is its own mask, so at bottom right its alpha becomes its own red there, 64.
        EXPECT_EQ(byteAt(*merged, 5, 4, 3), 64);
        EXPECT_TRUE(merged->buffer()->premultiplied);
        // After the merge the id is both cached and marked, which is why the later request returns
        // the merged object instead of reloading the file.
        EXPECT_TRUE(library->cachedImages.contains(road.id));
        EXPECT_TRUE(library->alphaCheck.contains(road.id));

        // A later request gets the merged image, not the file without its alpha.
        EXPECT_EQ(library->getImage(road.id), merged);
    }
}

TEST_F(AnimBitmapSymbolTest, CopyChannelWithoutMaskOnlyFlagsThePixels) {
    // Alpha 40, with colours already premultiplied-sized, so the flag alone can be checked.
    const ImagePtr image = solidImage({10, 20, 30, 40}, true);
    library->_copyChannel(image, nullptr);
    // With no mask only the premultiplied flag changes; the alpha byte stays 40.
    EXPECT_TRUE(image->buffer()->premultiplied);
    EXPECT_EQ(byteAt(*image, 0, 0, 3), 40);
    // A null image, or an image without a buffer, must return without effect; the test passes if
    // nothing faults.
    library->_copyChannel(nullptr, image);
    library->_copyChannel(Image::create(nullptr), image);
}

TEST_F(AnimBitmapSymbolTest, LoadImageWhilePreloadingLeavesTheMergeToLater) {
    addBitmap(R"({"id": 1, "path": "photo.jpg", "alpha": "photo_alpha.png"})");
    // While preloading, loadImage returns the plain file and leaves the id unmarked, deferring the
    // merge.
    library->preloading = true;
    const Future<ImagePtr> loading = library->loadImage("photo.jpg");
    ASSERT_TRUE(waitFor(loading));
    ASSERT_TRUE(loading.isComplete());
    ASSERT_TRUE(loading.value());
    EXPECT_FALSE(loading.value()->transparent());
    EXPECT_FALSE(library->alphaCheck.contains("photo.jpg"));

    // Once preloading ends, getImage finds the id unmarked and merges then.
    library->preloading = false;
    expectMerged(library->getImage("photo.jpg"));
}

TEST_F(AnimBitmapSymbolTest, LoadImageMergesTheLoadedMask) {
    addBitmap(R"({"id": 1, "path": "photo.jpg"})");
    addBitmap(R"({"id": 2, "className": "Photo", "path": "photo.jpg", "alpha": "photo_alpha.png"})");
    library->cachedImages["photo_alpha.png"] = plainImage("photo_alpha.png");
    // Looked up by class name; the mask is already cached, so no mask load is needed.
    const Future<ImagePtr> loading = library->loadImage("Photo");
    // Marked as soon as the first symbol, without a mask, was looked at.
    EXPECT_TRUE(library->alphaCheck.contains("photo.jpg"));
    ASSERT_TRUE(waitFor(loading));
    ASSERT_TRUE(loading.isComplete());
    expectMerged(loading.value());
    // The merged result replaces the cache entry of the path, and the mask's entry is dropped.
    EXPECT_EQ(library->cachedImages.at("photo.jpg"), loading.value());
    EXPECT_FALSE(library->cachedImages.contains("photo_alpha.png"));
    EXPECT_EQ(library->getImage("photo.jpg"), loading.value());
}

TEST_F(AnimBitmapSymbolTest, AFailedLoadOfImageOrMaskFailsTheFuture) {
    addBitmap(R"({"id": 1, "path": "photo.jpg", "alpha": "no_such_mask.png"})");
    addBitmap(R"({"id": 2, "path": "nowhere.jpg", "alpha": "photo_alpha.png"})");
    // Each pair names the image asked for and the id whose load fails: the missing mask in the
    // first case, the missing image itself in the second.
    for (const auto& [imageId, failingId] : {std::pair<std::string, std::string>{"photo.jpg", "no_such_mask.png"},
                                             std::pair<std::string, std::string>{"nowhere.jpg", "nowhere.jpg"}}) {
        SCOPED_TRACE(imageId);
        const Future<ImagePtr> loading = library->loadImage(imageId);
        ASSERT_TRUE(waitFor(loading));
        ASSERT_TRUE(loading.isError());
        // The base class's load of the failing id must fail with the same error the merged load
        // reports.
        const Future<ImagePtr> direct = library->core::utils::AssetLibrary::loadImage(failingId);
        ASSERT_TRUE(direct.isError());
        EXPECT_EQ(loading.error(), direct.error());
        // A failed load caches nothing under the image id.
        EXPECT_FALSE(library->cachedImages.contains(imageId));
    }
    EXPECT_FALSE(library->alphaCheck.contains("photo.jpg"));  // its symbol comes first: nothing marked it
}

TEST_F(AnimBitmapSymbolTest, RendersTheMergedAlpha) {
    // Colour 100 already multiplied by the mask's alpha of 100, over white.
    library->cachedImages["dot.png"] = solidImage({100, 0, 0, 255}, false);
    // The mask's red, 100, becomes the alpha of the drawn pixel.
    library->cachedImages["dot_alpha.png"] = solidImage({100, 0, 0, 255}, false);
    const auto bitmap = addBitmap(R"({"id": 1, "path": "dot.png", "alpha": "dot_alpha.png"})");
    const auto object = bitmap->_createObject(library);
    ASSERT_TRUE(object);
    view::render::FrameRenderer renderer;
    view::render::FrameSetup setup;
    setup.width = 1;
    setup.height = 1;
    ASSERT_TRUE(renderer.render(*object, setup));
    cairo_surface_flush(renderer.surface());
    // cairo ARGB32 keeps each pixel as one native 32-bit word: alpha in the top byte, then red,
    // green, blue.
    const std::uint32_t pixel =
        *reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(renderer.surface()));
    EXPECT_EQ(pixel >> 24, 0xFFu);
    // Premultiplied source over opaque white: red 100 + 255 * (255 - 100) / 255 = 255; green and
    // blue 0 + 155 = 155; the tolerances allow rounding.
    EXPECT_NEAR(int((pixel >> 16) & 0xFF), 255, 1);
    EXPECT_NEAR(int((pixel >> 8) & 0xFF), 155, 2);
    EXPECT_NEAR(int(pixel & 0xFF), 155, 2);
}

}  // namespace
}  // namespace anim
