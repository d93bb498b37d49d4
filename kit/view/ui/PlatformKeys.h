#pragma once

#include <cstdint>

namespace view::ui {

// The view::ui::Keyboard code of a windowing-system key (an SDL keycode); 0 for keys without one.
unsigned keyCodeFromPlatform(std::int32_t platformKey);

}  // namespace view::ui
