// The static text record: its id, its matrix and its text records, which stay loosely typed until the
// text is first drawn. "records" that is not an array reads as null.
#include "animation/AnimStaticTextSymbol.h"
#include "animation/LibraryData.h"
#include "animation/TransformRecords.h"
#include "animation/records/RecordReaders.h"

namespace anim {

std::shared_ptr<AnimStaticTextSymbol> readStaticTextRecord(const DataNode& record) {
    auto text = std::make_shared<AnimStaticTextSymbol>();
    text->id = readInt(record, "id");
    text->matrix = parseMatrix(readFloatArray(record, "matrix"));
    text->records = readArray(record, "records");
    return text;
}

}  // namespace anim
