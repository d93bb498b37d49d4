#pragma once

#include <string>
#include <vector>

#include "kit/core/Value.h"

namespace core::system {

inline constexpr const char* WINDOW_OPTION_PREFIX = "--window-";

// Applies the command line's window options ("--window-NAME=VALUE") to a window-attribute record:
// NAME replaces the window attribute of that name, else the render-context attribute (the record in
// "context"), with VALUE read as the type the attribute holds (a boolean as "true" or "false", an
// integer in decimal or after "0x", a null attribute as an integer when it reads as one and as text
// otherwise). A NAME that matches neither lands as text in the record "parameters". A value that does
// not read as the attribute's type, or lies outside its range, is reported as a warning and leaves the
// attribute as it was. Arguments without the prefix are left alone.
void applyWindowOptions(const std::vector<std::string>& arguments, const RecordPtr& attributes);

}  // namespace core::system
