#include "kit/core/app/QuitSignals.h"

#include <SDL.h>

namespace core::app {

QuitSignals::QuitSignals() : opened_(SDL_InitSubSystem(SDL_INIT_EVENTS) == 0) {}

QuitSignals::~QuitSignals() {
    if (opened_) SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

}  // namespace core::app
