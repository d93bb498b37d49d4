#include "viewassets/LibraryFonts.h"

#include <algorithm>

#include "kit/view/text/Font.h"

namespace view::utils {

void registerLibraryFonts(const core::utils::AssetLibrary& library) {
    const auto registered = text::Font::enumerateFonts();
    for (const auto& entry : library.cachedFonts) {
        // Not a structured binding: clang 14, which builds the fuzz targets, cannot capture one.
        const auto& file = entry.second;
        if (!file) continue;
        const bool known = std::ranges::any_of(registered, [&](const auto& font) { return font->file() == file; });
        if (!known) text::Font::registerFont(file);
    }
}

}  // namespace view::utils
