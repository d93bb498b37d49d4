/*
 * Builds an error whose message is its value's text, computed once.
 */
#include "kit/core/Error.h"

#include "kit/core/Conversions.h"

namespace core {

Error::Error(Value value) : value_(std::move(value)), text_(toText(value_)) {}

}  // namespace core
