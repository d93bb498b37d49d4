/*
 * Translates SDL keycodes into the kit's Keyboard codes. Letters, digits and F1–F12 map by offset
 * from the start of their ranges, other named keys through a linear search of a pair table, and
 * any other key maps to 0.
 */
#include "kit/view/ui/PlatformKeys.h"

#include <SDL_keycode.h>

#include "kit/view/ui/Keyboard.h"

namespace view::ui {

namespace {

struct KeyPair {
    SDL_Keycode platform;
    unsigned code;
};

// Several SDL keys share one code, such as both Enter keys to ENTER and both Shift keys to SHIFT,
// so the mapping cannot be reversed.
constexpr KeyPair NAMED_KEYS[] = {
    {SDLK_BACKSPACE, Keyboard::BACKSPACE},
    {SDLK_TAB, Keyboard::TAB},
    {SDLK_RETURN, Keyboard::ENTER},
    {SDLK_KP_ENTER, Keyboard::ENTER},
    {SDLK_LSHIFT, Keyboard::SHIFT},
    {SDLK_RSHIFT, Keyboard::SHIFT},
    {SDLK_LCTRL, Keyboard::CONTROL},
    {SDLK_RCTRL, Keyboard::CONTROL},
    {SDLK_LALT, Keyboard::ALTERNATE},
    {SDLK_RALT, Keyboard::ALTERNATE},
    {SDLK_ESCAPE, Keyboard::ESCAPE},
    {SDLK_SPACE, Keyboard::SPACE},
    {SDLK_PAGEUP, Keyboard::PAGE_UP},
    {SDLK_PAGEDOWN, Keyboard::PAGE_DOWN},
    {SDLK_END, Keyboard::END},
    {SDLK_HOME, Keyboard::HOME},
    {SDLK_LEFT, Keyboard::LEFT},
    {SDLK_UP, Keyboard::UP},
    {SDLK_RIGHT, Keyboard::RIGHT},
    {SDLK_DOWN, Keyboard::DOWN},
    {SDLK_DELETE, Keyboard::DELETE},
};

}  // namespace

unsigned keyCodeFromPlatform(std::int32_t platformKey) {
    // SDL's letter keycodes are the contiguous lowercase letters, so SDLK_c gives A + 2 = 67.
    if (platformKey >= SDLK_a && platformKey <= SDLK_z)
        return Keyboard::A + static_cast<unsigned>(platformKey - SDLK_a);
    if (platformKey >= SDLK_0 && platformKey <= SDLK_9)
        return Keyboard::NUMBER_0 + static_cast<unsigned>(platformKey - SDLK_0);
    // F1 to F12 are contiguous in SDL, so SDLK_F5 gives F1 + 4 = 116.
    if (platformKey >= SDLK_F1 && platformKey <= SDLK_F12)
        return Keyboard::F1 + static_cast<unsigned>(platformKey - SDLK_F1);
    for (const KeyPair& pair : NAMED_KEYS) {
        if (pair.platform == platformKey) return pair.code;
    }
    return 0;
}

}  // namespace view::ui
