/*
 * Puts a progress display on a stage and passes it the load progress and the end of the load. Once
 * the display reports that it has finished, the preloader takes it off its parent and fires
 * onComplete.
 */
#include "kit/view/display/Preloader.h"

#include "kit/view/display/Application.h"
#include "kit/view/display/DefaultPreloader.h"
#include "kit/view/display/Stage.h"

namespace view::display {

std::shared_ptr<Preloader> Preloader::create(std::shared_ptr<DefaultPreloader> display) {
    auto* application = Application::current();
    return create(std::move(display), application ? application->stage() : nullptr);
}

std::shared_ptr<Preloader> Preloader::create(std::shared_ptr<DefaultPreloader> display, std::shared_ptr<Stage> stage) {
    auto preloader = std::make_shared<Preloader>(std::move(display), std::move(stage));
    // The bind needs the preloader to be held by a shared_ptr already, so it is done here and not
    // in the constructor.
    preloader->display_->onFinished.add(core::Callback<void()>::bind(preloader, &Preloader::displayFinished));
    return preloader;
}

Preloader::Preloader(std::shared_ptr<DefaultPreloader> display, std::shared_ptr<Stage> stage)
    : display_(std::move(display)), stage_(stage) {
    // The stage is kept only as a weak pointer; a null stage leaves the display off every stage.
    if (stage) stage->addChild(display_);
}

void Preloader::update(std::int64_t loaded, std::int64_t total) {
    display_->onUpdate(loaded, total);
}

void Preloader::start() {
    display_->onLoaded();
}

void Preloader::displayFinished() {
    // A second finish is ignored, so onComplete fires only once.
    if (complete_) return;
    complete_ = true;
    if (auto parent = display_->parent()) parent->removeChild(display_);
    onComplete.dispatch();
}

}  // namespace view::display
