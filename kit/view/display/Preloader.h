#pragma once

#include <cstdint>
#include <memory>

#include "kit/core/app/Event.h"

namespace view::display {

class DefaultPreloader;
class Stage;

// The display side of the preload: shows the progress of core::utils::Preloader on a progress display
// placed on the stage, and reports onComplete once loading is done and the display has finished its
// fade; the display then leaves the stage, so the stage is as the program left it before.
class Preloader : public std::enable_shared_from_this<Preloader> {
public:
    // On the stage of the running display application (none when there is no such application).
    static std::shared_ptr<Preloader> create(std::shared_ptr<DefaultPreloader> display);
    static std::shared_ptr<Preloader> create(std::shared_ptr<DefaultPreloader> display, std::shared_ptr<Stage> stage);

    Preloader(std::shared_ptr<DefaultPreloader> display, std::shared_ptr<Stage> stage);

    core::app::Event<void()> onComplete;

    void update(std::int64_t loaded, std::int64_t total);
    // Loading is done: the display finishes, then onComplete fires (once).
    void start();
    bool complete() const { return complete_; }
    const std::shared_ptr<DefaultPreloader>& display() const { return display_; }

private:
    void displayFinished();

    std::shared_ptr<DefaultPreloader> display_;
    std::weak_ptr<Stage> stage_;
    bool complete_ = false;
};

}  // namespace view::display
