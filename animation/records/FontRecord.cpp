// The font record. For now it reads the keys every record shares; the content of this kind is read later.
#include "animation/AnimFontSymbol.h"
#include "animation/LibraryData.h"
#include "animation/records/RecordReaders.h"

namespace anim {

AnimSymbolPtr readFontRecord(const core::Value& record) {
    auto symbol = std::make_shared<AnimFontSymbol>();
    symbol->id = readInt(record, "id");
    return symbol;
}

}  // namespace anim
