// The button record. For now it reads the keys every record shares; the content of this kind is read later.
#include "animation/AnimButtonSymbol.h"
#include "animation/LibraryData.h"
#include "animation/records/RecordReaders.h"

namespace anim {

AnimSymbolPtr readButtonRecord(const core::Value& record) {
    auto symbol = std::make_shared<AnimButtonSymbol>();
    symbol->id = readInt(record, "id");
    symbol->className = readString(record, "className");
    return symbol;
}

}  // namespace anim
