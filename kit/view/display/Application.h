#pragma once

#include <memory>

#include "kit/core/app/Application.h"

namespace view::render {
class FrameRenderer;
}

namespace view::display {

class Stage;
class StageInput;

// The kit application with a stage in its window.
//
// createWindow makes the window and its stage (the window's size, frame rate and the render
// context's background colour); the stage's frame rate, when changed, paces the main loop's frames.
// Each frame of the main loop: the window's input has reached the stage; for every frame step the turn
// runs, due timers fire and the stage dispatches its frame events and advances its clips by the step
// (Stage::step); then the stage is drawn once and shown in the window, but only when something on it
// changed since the last frame shown.
class Application : public core::app::Application {
public:
    explicit Application(std::shared_ptr<const core::app::Clock> clock = std::make_shared<core::app::SystemClock>());
    ~Application() override;

    // The current application when it is a display application, else null.
    static Application* current();

    void createWindow(const core::RecordPtr& attributes) override;

    // The stage of the window; null until createWindow.
    const std::shared_ptr<Stage>& stage() const { return stage_; }

protected:
    void frame(std::int64_t step) override;
    void show() override;

private:
    std::shared_ptr<Stage> stage_;
    // Tells the frame pacing the stage's rate; taken off the stage with the application.
    core::Callback<void(double)> frameRateListener_;
    std::unique_ptr<StageInput> input_;
    std::unique_ptr<render::FrameRenderer> renderer_;
};

}  // namespace view::display
