#pragma once

#include <memory>

#include "kit/core/Callback.h"

namespace view::display {

class MovieClip;

// A script run when its clip enters `frame` (counted from 1); it receives the clip.
struct FrameScript {
    using Function = core::Callback<void(const std::shared_ptr<MovieClip>&)>;

    Function script;
    int frame = 1;
};

}  // namespace view::display
