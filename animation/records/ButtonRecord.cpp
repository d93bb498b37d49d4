// The button record: four states, each a complete sprite record of its own.
#include "animation/AnimButtonSymbol.h"
#include "animation/LibraryData.h"
#include "animation/records/RecordReaders.h"

namespace anim {

AnimSymbolPtr readButtonRecord(const DataNode& record) {
    auto symbol = std::make_shared<AnimButtonSymbol>();
    symbol->id = readInt(record, "id");
    symbol->className = readString(record, "className");
    symbol->downState = readSpriteRecord(record.field("downState"));
    symbol->hitState = readSpriteRecord(record.field("hitState"));
    symbol->overState = readSpriteRecord(record.field("overState"));
    symbol->upState = readSpriteRecord(record.field("upState"));
    return symbol;
}

}  // namespace anim
