// Record readers of buttons, texts and fonts. Fonts and static texts have readers of their own; for
// now buttons and dynamic texts read the keys every record shares.
#include <memory>

#include "animation/AnimButtonSymbol.h"
#include "animation/AnimDynamicTextSymbol.h"
#include "animation/AnimLibrary.h"
#include "animation/FontRecordReader.h"
#include "animation/LibraryData.h"
#include "animation/StaticTextRecordReader.h"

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
    return readFontRecord(record);
}

AnimSymbolPtr AnimLibrary::_parseStaticText(const core::Value& record) {
    return readStaticTextRecord(record);
}

}  // namespace anim
