#pragma once

#include <string>

#include "kit/core/Value.h"

// Writes values in the text serialization format that Unserializer reads. Repeated strings are
// written as string references, and a container, date, byte array or enumeration value met a second
// time as a reference to its first writing, so shared and self-referring values read back with the
// same shape. Raises "Cannot serialize " + the class name for instances of other classes, and
// "Nesting too deep" for values nested deeper than the decoder accepts.
class Serializer {
public:
    static std::string run(const core::Value& value);
};
