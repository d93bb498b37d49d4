#pragma once

#include <memory>
#include <optional>

#include "animation/AnimShapeCommandList.h"
#include "animation/AnimSymbol.h"

namespace view::display {
class Graphics;
class Shape;
}  // namespace view::display

namespace anim {

// A vector drawing of the library. The first display object asked for runs the drawing commands;
// the finished drawing is kept and every later object gets a copy of it, so all instances show
// the drawing made the first time, even when library images change afterwards.
class AnimShapeSymbol : public AnimSymbol {
public:
    // The drawing commands, in order; null once the first drawing has been made.
    std::optional<AnimShapeCommandList> commands = AnimShapeCommandList{};
    // The finished drawing, never shown; null until the first drawing.
    std::shared_ptr<view::display::Shape> rendered;

    // A new shape with the symbol's drawing; never null.
    std::shared_ptr<view::display::DisplayObject> _createObject(const std::shared_ptr<AnimLibrary>& library) override;

    // Draws one command. A bitmap fill takes the image of the library's bitmap symbol of that id,
    // alpha mask merged; without such a symbol or image (or without a library) no fill begins.
    static void drawCommand(view::display::Graphics& graphics, const AnimShapeCommand& command,
                            const std::shared_ptr<AnimLibrary>& library);
    // The same for each command of a list, in order.
    static void drawCommands(view::display::Graphics& graphics, const AnimShapeCommandList& commands,
                             const std::shared_ptr<AnimLibrary>& library);
};

}  // namespace anim
