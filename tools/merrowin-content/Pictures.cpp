/*
 * Draws the showing's pictures and returns each one as PNG bytes. The sparkle and wave tiles are
 * computed pixel by pixel and handed to test_support::encodePng through argb. The finish card is
 * drawn with cairo on an ARGB surface, with text set in a DejaVu Serif Bold face opened through
 * FreeType. It is then encoded into a byte vector through appendBytes.
 */
#include "tools/merrowin-content/Pictures.h"

#include <cairo-ft.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <numbers>
#include <stdexcept>

#include "kit/view/render/CairoHandles.h"
#include "tests/animation/support/BundleBuilder.h"
#include "tools/merrowin-content/FreeTypeFace.h"
#include "tools/merrowin-content/GlyphFont.h"

namespace content_generator {

namespace {

std::uint32_t argb(double alpha, double red, double green, double blue) {
    // Each channel is clamped to 0..1 and rounded to 0..255; for example, 0.5 gives lround(127.5)
    // = 128.
    const auto channel = [](double value) { return std::uint32_t(std::lround(std::clamp(value, 0.0, 1.0) * 255)); };
    return channel(alpha) << 24 | channel(red) << 16 | channel(green) << 8 | channel(blue);
}

// Cairo's write function: memory that cannot be had fails the write instead of unwinding through cairo.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) noexcept {
    auto* output = static_cast<std::vector<std::uint8_t>*>(closure);
    try {
        output->insert(output->end(), data, data + length);
    } catch (const std::bad_alloc&) {
        return CAIRO_STATUS_NO_MEMORY;
    }
    return CAIRO_STATUS_SUCCESS;
}

void roundedRectangle(cairo_t* context, double x, double y, double width, double height, double radius) {
    cairo_new_sub_path(context);
    // Four quarter arcs, running clockwise on screen from the top-right corner; cairo joins each
    // arc to the previous one with a straight edge.
    cairo_arc(context, x + width - radius, y + radius, radius, -std::numbers::pi / 2, 0);
    cairo_arc(context, x + width - radius, y + height - radius, radius, 0, std::numbers::pi / 2);
    cairo_arc(context, x + radius, y + height - radius, radius, std::numbers::pi / 2, std::numbers::pi);
    cairo_arc(context, x + radius, y + radius, radius, std::numbers::pi, 3 * std::numbers::pi / 2);
    cairo_close_path(context);
}

void centredText(cairo_t* context, const char* text, double centreX, double baseline) {
    cairo_text_extents_t extents;
    cairo_text_extents(context, text, &extents);
    // Centring uses the advance rather than the ink extents, so the pen starts half the text's
    // advance left of the centre.
    cairo_move_to(context, centreX - extents.x_advance / 2, baseline);
    cairo_show_text(context, text);
}

}  // namespace

std::vector<std::uint8_t> sparklePicture() {
    constexpr int SIZE = 48;
    return test_support::encodePng(SIZE, SIZE, [](int x, int y) {
        // Distances run from the pixel's centre, scaled to 0 at the middle and near 1 at an edge;
        // pixel 0 gives |0.5 - 24| / 24 ≈ 0.98.
        const double dx = std::abs(x + 0.5 - SIZE / 2.0) / (SIZE / 2.0);
        const double dy = std::abs(y + 0.5 - SIZE / 2.0) / (SIZE / 2.0);
        const double core = std::exp(-(dx * dx + dy * dy) * 18);
        // Adds bright lines along both axes that fade towards the far edges.
        const double rays = std::exp(-dx * 30) * (1 - dy) + std::exp(-dy * 30) * (1 - dx);
        const double alpha = std::clamp(core + rays * 0.8, 0.0, 1.0);
        return argb(alpha, 1.0, 0.95, 0.75 + 0.25 * core);
    });
}

std::vector<std::uint8_t> wavesPicture() {
    constexpr int WIDTH = 64;
    constexpr int HEIGHT = 32;
    return test_support::encodePng(
        WIDTH, HEIGHT,
        [](int x, int y) {
            // One sine period spans the tile's width, so column 64 would have column 0's phase and
            // the ripples join across the horizontal repeat.
            const double phase = 2 * std::numbers::pi * x / WIDTH;
            const double crest = HEIGHT * 0.5 + std::sin(phase) * 5 + std::sin(2 * phase) * 2;
            const double distance = std::abs(y - crest);
            const double foam = std::exp(-distance * distance / 3);
            const double depth = double(y) / HEIGHT;
            // Every pixel is opaque; the tile is encoded with RGB channels.
            return argb(1, 0.10 + 0.55 * foam, 0.32 + 0.5 * foam - depth * 0.05, 0.55 + 0.4 * foam);
        },
        test_support::PngChannels::RGB);
}

std::vector<std::uint8_t> finishPicture() {
    constexpr int WIDTH = 240;
    constexpr int HEIGHT = 96;
    // Declared before the surface and drawing, so the FreeType face outlives the cairo font face
    // made from it.
    const FreeTypeFace font(dejaVuFile("Serif-Bold"));
    const view::render::SurfaceHandle surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, WIDTH, HEIGHT));
    {
        const view::render::ContextHandle context(cairo_create(surface.get()));
        cairo_t* drawing = context.get();
        // Inset by 4 pixels, so the 2.5-pixel border stroke, centred on the path, stays inside the
        // picture.
        roundedRectangle(drawing, 4, 4, WIDTH - 8, HEIGHT - 8, 16);
        const view::render::PatternHandle ground(cairo_pattern_create_linear(0, 0, 0, HEIGHT));
        cairo_pattern_add_color_stop_rgba(ground.get(), 0, 0.12, 0.14, 0.32, 0.92);
        cairo_pattern_add_color_stop_rgba(ground.get(), 1, 0.05, 0.06, 0.18, 0.92);
        cairo_set_source(drawing, ground.get());
        // Preserving the path lets the stroke below draw the border along the same rounded
        // rectangle.
        cairo_fill_preserve(drawing);
        cairo_set_source_rgba(drawing, 0.95, 0.82, 0.45, 1);
        cairo_set_line_width(drawing, 2.5);
        cairo_stroke(drawing);

        const std::unique_ptr<cairo_font_face_t, decltype(&cairo_font_face_destroy)> face(
            cairo_ft_font_face_create_for_ft_face(font.face(), 0), cairo_font_face_destroy);
        cairo_set_font_face(drawing, face.get());
        cairo_set_font_size(drawing, 34);
        cairo_set_source_rgb(drawing, 0.98, 0.88, 0.55);
        centredText(drawing, "The End", WIDTH / 2.0, 50);
        cairo_set_font_size(drawing, 15);
        cairo_set_source_rgb(drawing, 0.85, 0.88, 1.0);
        centredText(drawing, "click to play again", WIDTH / 2.0, 76);
    }
    cairo_surface_flush(surface.get());
    std::vector<std::uint8_t> png;
    // A failed append, such as memory appendBytes could not get, makes the stream write report a
    // failure here.
    if (cairo_surface_write_to_png_stream(surface.get(), appendBytes, &png) != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error("cannot encode the finish picture");
    }
    return png;
}

}  // namespace content_generator
