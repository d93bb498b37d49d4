#pragma once

#include "assetlib/AssetLibrary.h"

namespace view::utils {

// Registers with the kit's fonts (view::text::Font) every FONT asset the library has loaded, under the
// font file's family name, so text fields can name it. A font file already registered is skipped.
void registerLibraryFonts(const core::utils::AssetLibrary& library);
// The same for every library registered with the asset layer (after a preload, for instance).
void registerAllLibraryFonts();

}  // namespace view::utils
