/*
 * Turns a shape symbol's commands into drawing calls on the kit's Graphics. One overloaded drawer
 * maps each command struct to its call, applied either to a single AnimShapeCommand or across an
 * AnimShapeCommandList through `forEach`. The first object built from a symbol draws the commands,
 * keeps a drawn copy and drops the commands. Every later object copies that drawing, so the
 * library is consulted only on the first build.
 */
#include "animation/AnimShapeSymbol.h"

#include <cstdint>
#include <string>
#include <vector>

#include "animation/AnimBitmapSymbol.h"
#include "animation/AnimLibrary.h"
#include "kit/core/Conversions.h"
#include "kit/core/Overloaded.h"
#include "kit/core/graphics/Image.h"
#include "kit/view/display/BitmapData.h"
#include "kit/view/display/Graphics.h"
#include "kit/view/display/Shape.h"

namespace anim {

namespace {

using Command = AnimShapeCommand;
namespace display = view::display;

// Keeps the low 24 bits: 0x7F112233 gives 0x112233 and -1 gives 0xFFFFFF.
std::uint32_t rgb(std::int32_t color) { return static_cast<std::uint32_t>(color) & 0xFFFFFFu; }

// The image of the library's bitmap symbol `symbolId`, or null.
std::shared_ptr<core::graphics::Image> bitmapImage(const std::shared_ptr<AnimLibrary>& library, std::int32_t symbolId) {
    // `symbolOf` gives null for an unknown id, for a symbol of another kind, or before the data is
    // parsed. `getImage` goes through the library, so a masked image comes back merged.
    const auto bitmap = library ? library->symbolOf<AnimBitmapSymbol>(symbolId) : nullptr;
    if (!bitmap || !bitmap->path) return nullptr;
    return library->getImage(*bitmap->path);
}

void drawBitmapFill(display::Graphics& graphics, const Command::BeginBitmapFill& fill,
                    const std::shared_ptr<AnimLibrary>& library) {
    const std::shared_ptr<core::graphics::Image> image = bitmapImage(library, fill.bitmap);
    // A missing symbol or image skips the fill call instead of failing the drawing.
    if (!image) return;
    graphics.beginBitmapFill(display::BitmapData::fromImage(image), fill.matrix,
                             fill.repeat ? display::BitmapRepeat::Repeat : display::BitmapRepeat::Clamp,
                             fill.smooth ? display::Smoothing::On : display::Smoothing::Off);
}

// The style names are taken by their text; anything else (null included) gives the kit's default.
void drawGradientFill(display::Graphics& graphics, const Command::BeginGradientFill& fill) {
    // Missing colour, alpha or ratio lists go in as empty vectors.
    graphics.beginGradientFill(display::gradientTypeFromString(core::toText(fill.fillType)),
                               fill.colors.value_or(std::vector<std::int32_t>{}),
                               fill.alphas.value_or(std::vector<double>{}),
                               fill.ratios.value_or(std::vector<std::int32_t>{}), fill.matrix,
                               display::spreadMethodFromString(core::toText(fill.spreadMethod)),
                               display::interpolationMethodFromString(core::toText(fill.interpolationMethod)),
                               fill.focalPointRatio);
}

// No thickness stops strokes; otherwise a null colour, alpha, hinting or miter limit takes the
// kit's default.
void drawLineStyle(display::Graphics& graphics, const Command::LineStyle& style) {
    if (style.thickness.isNull()) {
        graphics.lineStyle();
        return;
    }
    display::LineStyle line;
    line.thickness = core::toFloat(style.thickness);
    if (!style.color.isNull()) line.color = rgb(core::toInt(style.color));
    if (!style.alpha.isNull()) line.alpha = core::toFloat(style.alpha);
    if (!style.pixelHinting.isNull()) line.pixelHinting = core::toBool(style.pixelHinting);
    // Scale mode, caps and joints are always set from their text, null included.
    line.scaleMode = display::lineScaleModeFromString(core::toText(style.scaleMode));
    line.caps = display::capsStyleFromString(core::toText(style.caps));
    line.joints = display::jointStyleFromString(core::toText(style.joints));
    if (!style.miterLimit.isNull()) line.miterLimit = core::toFloat(style.miterLimit);
    graphics.lineStyle(line);
}

// Draws each command it is given.
auto commandDrawer(display::Graphics& graphics, const std::shared_ptr<AnimLibrary>& library) {
    // The lambdas capture `graphics` and `library` by reference, so the drawer must be used while
    // the caller's arguments still live, as both callers do within the call.
    return core::Overloaded{
                   [&](const Command::BeginBitmapFill& fill) { drawBitmapFill(graphics, fill, library); },
                   [&](const Command::BeginFill& fill) { graphics.beginFill(rgb(fill.color), fill.alpha); },
                   [&](const Command::BeginGradientFill& fill) { drawGradientFill(graphics, fill); },
                   [&](const Command::CurveTo& curve) {
                       graphics.curveTo(curve.controlX, curve.controlY, curve.anchorX, curve.anchorY);
                   },
                   [&](const Command::EndFill&) { graphics.endFill(); },
                   [&](const Command::LineStyle& style) { drawLineStyle(graphics, style); },
                   [&](const Command::LineTo& line) { graphics.lineTo(line.x, line.y); },
                   [&](const Command::MoveTo& move) { graphics.moveTo(move.x, move.y); },
    };
}

}  // namespace

void AnimShapeSymbol::drawCommand(display::Graphics& graphics, const AnimShapeCommand& command,
                                  const std::shared_ptr<AnimLibrary>& library) {
    std::visit(commandDrawer(graphics, library), command.alternative());
}

void AnimShapeSymbol::drawCommands(display::Graphics& graphics, const AnimShapeCommandList& commands,
                                   const std::shared_ptr<AnimLibrary>& library) {
    // Visits the structs straight from the compact list, without building AnimShapeCommand values.
    commands.forEach(commandDrawer(graphics, library));
}

std::shared_ptr<display::DisplayObject> AnimShapeSymbol::_createObject(const std::shared_ptr<AnimLibrary>& library) {
    auto shape = display::Shape::create();
    // A later build copies the first build's drawing and leaves `library` unused, so bitmap fills
    // keep the images found the first time.
    if (rendered) {
        shape->graphics()->copyFrom(*rendered->graphics());
        return shape;
    }
    if (commands) drawCommands(*shape->graphics(), *commands, library);
    // `rendered` now stands for the commands. A symbol without commands still gets an empty
    // `rendered`, so it is never drawn again.
    commands.reset();
    rendered = display::Shape::create();
    // The kept copy is a separate shape, so changes to the returned one do not reach what later
    // builds copy.
    rendered->graphics()->copyFrom(*shape->graphics());
    return shape;
}

}  // namespace anim
