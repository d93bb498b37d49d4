#pragma once

#include <optional>
#include <string>

// The scene state of the scene controller.
enum class STAGE_F { LOADING = 0, LOADING_OK = 1, MOVIE = 2, STOP = 3, END = 4 };

// The state's name ("LOADING_OK"), or "null" for no state.
std::string toText(std::optional<STAGE_F> state);
