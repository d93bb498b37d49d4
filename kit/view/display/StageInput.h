#pragma once

#include <memory>

#include "kit/core/ui/WindowListener.h"

namespace core::ui {
class Window;
}

namespace view::display {

class Stage;

// Delivers a window's reports to its stage: pointer and keyboard input (keys as view::ui::Keyboard
// codes), size changes (the stage takes the size and dispatches "resize") and full-screen changes
// ("fullScreen"); after pointer input the window's cursor follows the stage's.
class StageInput final : public core::ui::WindowListener {
public:
    StageInput(std::shared_ptr<Stage> stage, core::ui::Window& window) : stage_(std::move(stage)), window_(window) {}

    void windowPointerMove(double x, double y) override;
    void windowPointerDown(double x, double y) override;
    void windowPointerUp(double x, double y) override;
    void windowPointerWheel(double x, double y, int delta) override;
    void windowKeyDown(std::int32_t platformKey, std::uint32_t charCode) override;
    void windowKeyUp(std::int32_t platformKey, std::uint32_t charCode) override;
    void windowTextInput(const std::string& text) override;
    void windowResized(int width, int height) override;
    void windowFullscreenChanged(bool fullscreen) override;

    // Shows the cursor the stage asks for.
    void updateCursor();

private:
    std::shared_ptr<Stage> stage_;
    core::ui::Window& window_;
};

}  // namespace view::display
