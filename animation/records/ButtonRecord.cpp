// The button record: four states, each a complete sprite record of its own.
#include "animation/AnimButtonSymbol.h"
#include "animation/LibraryData.h"
#include "animation/records/RecordReaders.h"

namespace anim {

AnimSymbolPtr readButtonRecord(const core::Value& record) {
    auto symbol = std::make_shared<AnimButtonSymbol>();
    symbol->id = readInt(record, "id");
    symbol->className = readString(record, "className");
    symbol->downState = readSpriteRecord(readLoose(record, "downState"));
    symbol->hitState = readSpriteRecord(readLoose(record, "hitState"));
    symbol->overState = readSpriteRecord(readLoose(record, "overState"));
    symbol->upState = readSpriteRecord(readLoose(record, "upState"));
    return symbol;
}

}  // namespace anim
