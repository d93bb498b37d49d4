/*
 * Matches a text format's font name against the registered fonts. Generic or empty names embed at
 * once. Otherwise an exact name match is tried, then a prefix match against names stripped to
 * ASCII letters. warnMissingOnce records each missed name in TextField's shared map, so a name
 * warns at most once per process.
 */
#include "animation/FontResolution.h"

#include <string>

#include "animation/AnimDynamicTextSymbol.h"
#include "animation/RegularExpression.h"
#include "kit/core/utils/Log.h"
#include "kit/view/text/Font.h"
#include "kit/view/text/TextField.h"

namespace anim {

namespace {

bool isGenericName(const std::string& name) {
    return name.empty() || name == "_sans" || name == "_serif" || name == "_typewriter";
}

void warnMissingOnce(const std::string& name) {
    auto& warned = view::text::TextField::_missingFontWarning();
    if (warned.contains(name)) return;
    warned[name] = true;
    core::utils::Log::warn(AnimDynamicTextSymbol::CLASS_NAME,
                           "Could not find required font \"" + name + "\", it has not been embedded");
}

}  // namespace

void resolveFont(view::text::TextFormat& format, view::text::TextField& field) {
    // A missing font name counts as generic and needs no search.
    if (!format.font || isGenericName(*format.font)) {
        field.setEmbedFonts(true);
        return;
    }
    const std::string& name = *format.font;
    // The list is enumerated once and used by both passes.
    const auto fonts = view::text::Font::enumerateFonts();
    for (const auto& font : fonts) {
        if (font->fontName() == name) {
            field.setEmbedFonts(true);
            return;
        }
    }
    const RegularExpression nonLetters("[^a-zA-Z]+", "g");
    for (const auto& font : fonts) {
        const std::string stripped = nonLetters.replace(font->fontName(), "");
        // The name itself is not stripped. "OpenSans" matches a registered "Open Sans-Bold"
        // (stripped to "OpenSansBold"), but "Open Sans" matches nothing here.
        if (stripped.compare(0, name.size(), name) == 0) {
            format.font = font->fontName();
            field.setEmbedFonts(true);
            return;
        }
    }
    // A miss leaves both the format's name and the field's embedFonts setting unchanged.
    warnMissingOnce(name);
}

}  // namespace anim
