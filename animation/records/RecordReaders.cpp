/*
 * Maps each record type code to the reader that builds its symbol.
 */
#include "animation/records/RecordReaders.h"

#include <map>

#include "animation/AnimBitmapSymbol.h"
#include "animation/AnimFontSymbol.h"
#include "animation/AnimSpriteSymbol.h"
#include "animation/AnimStaticTextSymbol.h"

namespace anim {

const RecordReader* recordReaderFor(std::int32_t typeCode) {
    // Built once on the first call and never changed afterwards, so the pointers handed out stay
    // valid for the program's life.
    static const std::map<std::int32_t, RecordReader> readers = {
        {std::int32_t(SymbolType::BITMAP), readBitmapRecord},
        {std::int32_t(SymbolType::BUTTON), readButtonRecord},
        {std::int32_t(SymbolType::DYNAMIC_TEXT), readDynamicTextRecord},
        {std::int32_t(SymbolType::FONT), readFontRecord},
        {std::int32_t(SymbolType::SHAPE), readShapeRecord},
        {std::int32_t(SymbolType::SPRITE), readSpriteRecord},
        {std::int32_t(SymbolType::STATIC_TEXT), readStaticTextRecord},
    };
    const auto found = readers.find(typeCode);
    // A code with no entry gives null, and the caller skips that record.
    return found != readers.end() ? &found->second : nullptr;
}

}  // namespace anim
