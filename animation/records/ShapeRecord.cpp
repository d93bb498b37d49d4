// The shape record: its drawing commands.
#include "animation/AnimShapeSymbol.h"
#include "animation/LibraryData.h"
#include "animation/ShapeCommandReader.h"
#include "animation/records/RecordReaders.h"

namespace anim {

// A record without a "commands" array has no stream to read: it gives a shape that draws nothing.
AnimSymbolPtr readShapeRecord(const DataNode& record) {
    auto symbol = std::make_shared<AnimShapeSymbol>();
    symbol->id = readInt(record, "id");
    symbol->commands = readShapeCommands(record.field("commands"));
    return symbol;
}

}  // namespace anim
