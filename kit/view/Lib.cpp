/*
 * Gives the current application when it is a display application.
 */
#include "kit/view/Lib.h"

#include "kit/view/display/Application.h"

namespace view {

display::Application* Lib::application() {
    return display::Application::current();
}

}  // namespace view
