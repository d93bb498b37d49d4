// Frames written as PNG files decode to the colours cairo's own writer would have given them, and a
// file that cannot be written is reported.
#include "kit/view/render/PngWriter.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "kit/view/render/CairoHandles.h"
#include "kit/view/render/CairoRenderer.h"
#include "tests/support/TemporaryDirectory.h"

namespace view::render {
namespace {

namespace fs = std::filesystem;

// A PNG file decoded to straight 8-bit RGBA, and whether the file itself kept an alpha channel.
struct DecodedPng {
    bool readable = false;
    bool hasAlphaChannel = false;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

DecodedPng decode(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    DecodedPng decoded;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return decoded;
    decoded.hasAlphaChannel = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    decoded.width = static_cast<int>(image.width);
    decoded.height = static_cast<int>(image.height);
    image.format = PNG_FORMAT_RGBA;
    decoded.rgba.resize(PNG_IMAGE_SIZE(image));
    decoded.readable = png_image_finish_read(&image, nullptr, decoded.rgba.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return decoded;
}

// An ARGB32 surface whose premultiplied pixels come from `pixel(x, y)`.
SurfaceHandle surfaceOf(int width, int height, const std::function<std::uint32_t(int, int)>& pixel) {
    SurfaceHandle surface{cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)};
    const int stride = cairo_image_surface_get_stride(surface.get());
    unsigned char* data = cairo_image_surface_get_data(surface.get());
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
        for (int x = 0; x < width; ++x) row[x] = pixel(x, y);
    }
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

// Every alpha (one per row) with every colour level it can carry premultiplied (one per column, the
// last level repeated past the alpha), spread over the three channels differently.
SurfaceHandle everyPremultipliedValue() {
    return surfaceOf(256, 256, [](int x, int y) {
        const auto alpha = static_cast<std::uint32_t>(y);
        const auto level = std::min(static_cast<std::uint32_t>(x), alpha);
        return alpha << 24 | level << 16 | (alpha - level) << 8 | level / 2;
    });
}

SurfaceHandle opaqueFrame() {
    return surfaceOf(97, 61, [](int x, int y) {
        return 0xFF000000u | static_cast<std::uint32_t>(x * 2) << 16 | static_cast<std::uint32_t>(y * 4) << 8 |
               static_cast<std::uint32_t>((x ^ y) & 0xFF);
    });
}

TEST(PngWriter, DecodesToTheColoursOfCairosOwnWriter) {
    struct Case {
        const char* label;
        SurfaceHandle surface;
        bool keepsAlphaChannel;
    };
    Case cases[] = {{"every premultiplied value", everyPremultipliedValue(), true},
                    {"opaque frame", opaqueFrame(), false}};
    test_support::TemporaryDirectory directory;
    for (Case& test : cases) {
        const std::string ours = directory.file("ours.png");
        const std::string cairos = directory.file("cairos.png");
        ASSERT_TRUE(writePng(pixelPlane(test.surface.get()), ours)) << test.label;
        ASSERT_EQ(cairo_surface_write_to_png(test.surface.get(), cairos.c_str()), CAIRO_STATUS_SUCCESS);

        const DecodedPng written = decode(ours);
        const DecodedPng expected = decode(cairos);
        ASSERT_TRUE(written.readable) << test.label;
        EXPECT_EQ(written.hasAlphaChannel, test.keepsAlphaChannel) << test.label;
        EXPECT_EQ(written.width, cairo_image_surface_get_width(test.surface.get())) << test.label;
        EXPECT_EQ(written.height, cairo_image_surface_get_height(test.surface.get())) << test.label;
        EXPECT_TRUE(written.rgba == expected.rgba) << test.label;
    }
}

TEST(PngWriter, HalfTransparentPixelDecodesToItsStraightColour) {
    // Premultiplied red 64 at alpha 128 is red 128 (rounded to nearest), and a clear pixel is all zero.
    const SurfaceHandle surface = surfaceOf(2, 1, [](int x, int) { return x == 0 ? 0x80400000u : 0x00000000u; });
    test_support::TemporaryDirectory directory;
    const std::string path = directory.file("frame.png");
    ASSERT_TRUE(writePng(pixelPlane(surface.get()), path));
    const DecodedPng decoded = decode(path);
    ASSERT_TRUE(decoded.readable);
    EXPECT_EQ(decoded.rgba, (std::vector<std::uint8_t>{128, 0, 0, 128, 0, 0, 0, 0}));
}

TEST(PngWriter, ReportsWhatCannotBeWritten) {
    test_support::TemporaryDirectory directory;
    const SurfaceHandle frame = opaqueFrame();
    const std::string inMissingFolder = directory.file("missing/frame.png");
    EXPECT_FALSE(writePng(pixelPlane(frame.get()), inMissingFolder));
    EXPECT_FALSE(fs::exists(inMissingFolder));

    const std::string folder = directory.file("folder");
    fs::create_directory(folder);
    EXPECT_FALSE(writePng(pixelPlane(frame.get()), folder));
    EXPECT_TRUE(fs::is_directory(folder));

    // A renderer that has drawn no frame has nothing to write.
    EXPECT_FALSE(CairoRenderer().writePng(directory.file("none.png")));
    EXPECT_FALSE(fs::exists(directory.file("none.png")));
}

TEST(PngWriter, ReportsAWriteThatFailsPartWay) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full to fill";
    // Through a link of our own, so that nothing but the link could ever be removed.
    test_support::TemporaryDirectory directory;
    const fs::path link = directory.path() / "full.png";
    fs::create_symlink("/dev/full", link);
    EXPECT_FALSE(writePng(pixelPlane(everyPremultipliedValue().get()), link.string()));
    EXPECT_TRUE(fs::exists("/dev/full"));
}

}  // namespace
}  // namespace view::render
