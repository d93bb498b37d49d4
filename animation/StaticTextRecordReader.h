#pragma once

#include <memory>

#include "animation/AnimStaticTextSymbol.h"
#include "kit/core/Value.h"

namespace anim {

// Reads a static text record (symbol type 6): its id, its matrix and its text records, which stay
// loosely typed until the text is first drawn. "records" that is not an array reads as null.
std::shared_ptr<AnimStaticTextSymbol> readStaticTextRecord(const core::Value& record);

}  // namespace anim
