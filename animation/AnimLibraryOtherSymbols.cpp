// Record readers of buttons, texts and fonts. For now they read the keys every record shares; the
// content of these kinds (states, glyphs, texts) is read by later readers.
#include <memory>

#include "animation/AnimButtonSymbol.h"
#include "animation/AnimDynamicTextSymbol.h"
#include "animation/AnimFontSymbol.h"
#include "animation/AnimLibrary.h"
#include "animation/AnimStaticTextSymbol.h"
#include "animation/LibraryData.h"

namespace anim {

AnimSymbolPtr AnimLibrary::_parseButton(const core::Value& record) {
    auto symbol = std::make_shared<AnimButtonSymbol>();
    symbol->id = readInt(record, "id");
    symbol->className = readString(record, "className");
    return symbol;
}

AnimSymbolPtr AnimLibrary::_parseDynamicText(const core::Value& record) {
    auto symbol = std::make_shared<AnimDynamicTextSymbol>();
    symbol->id = readInt(record, "id");
    return symbol;
}

AnimSymbolPtr AnimLibrary::_parseFont(const core::Value& record) {
    auto symbol = std::make_shared<AnimFontSymbol>();
    symbol->id = readInt(record, "id");
    return symbol;
}

AnimSymbolPtr AnimLibrary::_parseStaticText(const core::Value& record) {
    auto symbol = std::make_shared<AnimStaticTextSymbol>();
    symbol->id = readInt(record, "id");
    return symbol;
}

}  // namespace anim
