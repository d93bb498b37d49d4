#include "viewassets/LibraryFonts.h"

#include <algorithm>

#include "assetlib/Assets.h"
#include "kit/view/text/Font.h"

namespace view::utils {

void registerLibraryFonts(const core::utils::AssetLibrary& library) {
    const auto registered = text::Font::enumerateFonts();
    for (const auto& entry : library.cachedFonts) {
        // Named, not a structured binding: clang 14 (the fuzz build) cannot capture those.
        const auto& file = entry.second;
        if (!file) continue;
        const bool known = std::ranges::any_of(registered, [&](const auto& font) { return font->file() == file; });
        if (!known) text::Font::registerFont(file);
    }
}

void registerAllLibraryFonts() {
    for (const auto& [name, library] : core::utils::Assets::libraries) {
        if (library) registerLibraryFonts(*library);
    }
}

}  // namespace view::utils
