#include "viewassets/LibraryFonts.h"

#include <algorithm>

#include "kit/view/text/Font.h"

namespace view::utils {

void registerLibraryFonts(const core::utils::AssetLibrary& library) {
    const auto registered = text::Font::enumerateFonts();
    for (const auto& [id, file] : library.cachedFonts) {
        if (!file) continue;
        const bool known = std::ranges::any_of(registered, [&](const auto& font) { return font->file() == file; });
        if (!known) text::Font::registerFont(file);
    }
}

}  // namespace view::utils
