/*
 * Extends the core application with a stage. createWindow pairs the window with a new stage and
 * its input handler. frame advances the stage by the step, and show renders the stage into a cairo
 * image surface and presents that surface with its damaged rectangles.
 */
#include "kit/view/display/Application.h"

#include "kit/core/ui/Window.h"
#include "kit/view/display/Stage.h"
#include "kit/view/display/StageInput.h"
#include "kit/view/render/FrameRenderer.h"

namespace view::display {

Application::Application(std::shared_ptr<const core::app::Clock> clock)
    : core::app::Application(std::move(clock)),
      frameRateListener_([this](double frameRate) { setFrameRate(frameRate); }),
      renderer_(std::make_unique<render::FrameRenderer>()) {}

// The stage is shared and its listener captures this, so the listener is removed here. The
// window's listener is the input handler, which dies with the application, so it is cleared as
// well.
Application::~Application() {
    if (window) window->setListener(nullptr);
    if (stage_) stage_->onFrameRateChange.remove(frameRateListener_);
}

Application* Application::current() {
    return dynamic_cast<Application*>(core::app::Application::current());
}

void Application::createWindow(const core::RecordPtr& attributes) {
    // An earlier stage loses the listener before it is replaced, so it can no longer reach this
    // application.
    if (stage_) stage_->onFrameRateChange.remove(frameRateListener_);
    core::app::Application::createWindow(attributes);
    stage_ = Stage::create(clock(), window->width(), window->height());
    stage_->setColor(window->background());
    stage_->setFrameRate(window->frameRate());
    stage_->onFrameRateChange.add(frameRateListener_);
    stage_->setWindow(window);
    input_ = std::make_unique<StageInput>(stage_, *window);
    window->setListener(input_.get());
}

void Application::frame(std::int64_t step) {
    if (stage_) stage_->step(step);
}

void Application::show() {
    if (!stage_) return;
    input_->updateCursor();
    // When render returns false, nothing is presented and the window keeps its last image.
    if (!renderer_->render(*stage_, render::stageFrameSetup(*stage_, 1))) return;
    cairo_surface_t* surface = renderer_->surface();
    // Cairo requires a flush before the surface's pixels are read directly.
    cairo_surface_flush(surface);
    window->present(reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface)),
                    cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface),
                    cairo_image_surface_get_stride(surface), renderer_->damage().rectangles());
}

}  // namespace view::display
