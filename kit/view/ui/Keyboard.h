#pragma once

namespace view::ui {

// The key codes of keyboard events. The window maps the platform's keys onto these.
namespace Keyboard {
inline constexpr unsigned BACKSPACE = 8;
inline constexpr unsigned TAB = 9;
inline constexpr unsigned ENTER = 13;
inline constexpr unsigned SHIFT = 16;
inline constexpr unsigned CONTROL = 17;
inline constexpr unsigned ALTERNATE = 18;
inline constexpr unsigned ESCAPE = 27;
inline constexpr unsigned SPACE = 32;
inline constexpr unsigned PAGE_UP = 33;
inline constexpr unsigned PAGE_DOWN = 34;
inline constexpr unsigned END = 35;
inline constexpr unsigned HOME = 36;
inline constexpr unsigned LEFT = 37;
inline constexpr unsigned UP = 38;
inline constexpr unsigned RIGHT = 39;
inline constexpr unsigned DOWN = 40;
inline constexpr unsigned DELETE = 46;
inline constexpr unsigned NUMBER_0 = 48;  // NUMBER_0 + n for the digit n
inline constexpr unsigned A = 65;         // A + n for the n-th letter
inline constexpr unsigned F1 = 112;       // F1 + n for function key n + 1
}  // namespace Keyboard

}  // namespace view::ui
