#include "kit/core/ui/SdlHandles.h"

#include <string>

#include "kit/core/Error.h"

namespace core::ui {

SdlVideoSubsystem::SdlVideoSubsystem(const char* failurePrefix) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw Error(std::string(failurePrefix) + SDL_GetError());
}

}  // namespace core::ui
