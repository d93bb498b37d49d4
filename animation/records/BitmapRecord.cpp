// The bitmap record: the image path, its separate alpha mask and the smoothing switch.
#include "animation/AnimBitmapSymbol.h"
#include "animation/LibraryData.h"
#include "animation/records/RecordReaders.h"

namespace anim {

std::shared_ptr<AnimBitmapSymbol> readBitmapRecord(const DataNode& record) {
    auto symbol = std::make_shared<AnimBitmapSymbol>();
    symbol->id = readInt(record, "id");
    symbol->className = readString(record, "className");
    symbol->alpha = readString(record, "alpha");
    symbol->path = readString(record, "path");
    symbol->smooth = readLoose(record, "smooth");
    return symbol;
}

}  // namespace anim
