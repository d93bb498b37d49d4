/*
 * Opens SDL's video subsystem for an SdlVideoSubsystem and refuses one that reached no display.
 */
#include "kit/core/ui/SdlHandles.h"

#include <string>

#include "kit/core/Error.h"
#include "kit/core/ui/VideoDriver.h"

namespace core::ui {

SdlVideoSubsystem::SdlVideoSubsystem(const char* failurePrefix) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw Error(std::string(failurePrefix) + SDL_GetError());
    if (const auto reason = missingDisplayReason()) {
        // A throwing constructor runs no destructor, so the subsystem opened just above is closed
        // here before raising.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw Error(std::string(failurePrefix) + *reason);
    }
}

}  // namespace core::ui
