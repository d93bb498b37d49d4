#pragma once

namespace view::display {

// Whether a bitmap is drawn on whole pixels: always, only when it is neither rotated nor skewed and
// drawn at its natural size (auto), or never.
enum class PixelSnapping { Always = 0, Auto = 1, Never = 2 };

}  // namespace view::display
