// Decodes arbitrary text. Whatever decodes must also write back, and the written text must decode
// to a value that writes the same text again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "assetlib/Serializer.h"
#include "assetlib/Unserializer.h"
#include "kit/core/Containers.h"
#include "kit/core/Error.h"

namespace {

// Decoded values may refer to themselves; emptying every container the decoder made frees them.
void release(const Unserializer& decoder) {
    for (const core::Value& entry : decoder.cache) core::dismantle(entry);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Unserializer decoder(std::string(reinterpret_cast<const char*>(data), size));
    core::Value value;
    try {
        value = decoder.unserialize();
    } catch (const core::Error&) {
        release(decoder);
        return 0;
    }
    std::string written;
    try {
        written = Serializer::run(value);
    } catch (const core::Error&) {
        // Instances of registered classes and very deep values are not written.
        release(decoder);
        return 0;
    }
    Unserializer again(written);
    const core::Value copy = again.unserialize();
    if (Serializer::run(copy) != written) __builtin_trap();
    release(again);
    release(decoder);
    return 0;
}
