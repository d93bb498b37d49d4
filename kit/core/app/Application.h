#pragma once

#include <memory>

#include "kit/core/utils/Preloader.h"

namespace core::app {

// The kit application: the process's one running program. The first application made becomes the
// current one until it is destroyed. The window and the main loop are added to it by the platform
// layer that runs it.
class Application {
public:
    Application();
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The current application, or null when none exists.
    static Application* current();

    // Loads the libraries the program needs before it starts.
    std::shared_ptr<utils::Preloader> preloader = utils::Preloader::create();
};

}  // namespace core::app
