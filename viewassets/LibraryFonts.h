#pragma once

#include "assetlib/AssetLibrary.h"

namespace view::utils {

// Registers with the kit's fonts (view::text::Font) every FONT asset the library has loaded, under the
// font file's family name, so text fields can name it. A font file already registered is skipped.
void registerLibraryFonts(const core::utils::AssetLibrary& library);

}  // namespace view::utils
