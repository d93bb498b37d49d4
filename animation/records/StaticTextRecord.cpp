// The static text record. For now it reads the keys every record shares; the content of this kind is read later.
#include "animation/AnimStaticTextSymbol.h"
#include "animation/LibraryData.h"
#include "animation/records/RecordReaders.h"

namespace anim {

AnimSymbolPtr readStaticTextRecord(const core::Value& record) {
    auto symbol = std::make_shared<AnimStaticTextSymbol>();
    symbol->id = readInt(record, "id");
    return symbol;
}

}  // namespace anim
