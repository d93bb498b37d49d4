/*
 * Builds a static text symbol from one record with the LibraryData readers, so a missing id reads
 * as 0 and missing records read as null.
 */
#include "animation/StaticTextRecordReader.h"

#include "animation/LibraryData.h"
#include "animation/TransformRecords.h"

namespace anim {

std::shared_ptr<AnimStaticTextSymbol> readStaticTextRecord(const core::Value& record) {
    auto text = std::make_shared<AnimStaticTextSymbol>();
    text->id = readInt(record, "id");
    text->matrix = parseMatrix(readFloatArray(record, "matrix"));
    text->records = readArray(record, "records");
    return text;
}

}  // namespace anim
