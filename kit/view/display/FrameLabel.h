#pragma once

#include <optional>
#include <string>

namespace view::display {

// A named frame of a clip; frames count from 1. A label may carry no name.
struct FrameLabel {
    std::optional<std::string> name;
    int frame = 1;

    friend bool operator==(const FrameLabel&, const FrameLabel&) = default;
};

}  // namespace view::display
