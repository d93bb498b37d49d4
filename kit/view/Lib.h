#pragma once

namespace view::display {
class Application;
}

namespace view {

// The running display application.
class Lib {
public:
    // The current display application, or null.
    static display::Application* application();
};

}  // namespace view
