/*
 * Adapts the shared native window to SceneWindow: size, resize and cursor calls pass straight
 * through, and holding the shared pointer keeps the window alive as long as the adapter.
 */
#pragma once

#include <memory>

#include "Source/SceneWindow.h"
#include "kit/core/ui/Window.h"

// The application's native window as the scene controller uses it.
class SceneWindowOfApplication : public SceneWindow {
public:
    explicit SceneWindowOfApplication(std::shared_ptr<core::ui::Window> window) : window_(std::move(window)) {}

    int width() const override { return window_->width(); }
    int height() const override { return window_->height(); }
    void resize(int width, int height) override { window_->resize(width, height); }
    void setCursor(std::string_view name) override { window_->setCursor(name); }

private:
    std::shared_ptr<core::ui::Window> window_;
};
