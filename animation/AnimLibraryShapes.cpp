// The shape record reader.

#include <memory>

#include "animation/AnimLibrary.h"
#include "animation/AnimShapeSymbol.h"
#include "animation/LibraryData.h"
#include "animation/ShapeCommandReader.h"

namespace anim {

// A record without a "commands" array has no stream to read: it gives a shape that draws nothing.
AnimSymbolPtr AnimLibrary::_parseShape(const core::Value& record) {
    auto symbol = std::make_shared<AnimShapeSymbol>();
    symbol->id = readInt(record, "id");
    symbol->commands = readShapeCommands(readLoose(record, "commands"));
    return symbol;
}

}  // namespace anim
