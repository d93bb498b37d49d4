#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "kit/core/Error.h"

namespace core::utils {

// Reads little-endian numbers and byte runs from a span, front to back. Reading past the end raises
// "Eof" and leaves the position where it was. Byte runs are views into the span, not copies.
class ByteInput {
public:
    explicit ByteInput(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::size_t position() const { return position_; }
    std::size_t remaining() const { return bytes_.size() - position_; }
    // Everything from the position to the end.
    std::span<const std::uint8_t> rest() const { return bytes_.subspan(position_); }

    std::span<const std::uint8_t> read(std::size_t length) {
        require(length);
        const auto run = bytes_.subspan(position_, length);
        position_ += length;
        return run;
    }

    void skip(std::size_t length) { read(length); }

    std::string readString(std::size_t length) {
        const auto run = read(length);
        return std::string(reinterpret_cast<const char*>(run.data()), run.size());
    }

    std::uint16_t readUInt16() {
        const auto run = read(2);
        return static_cast<std::uint16_t>(run[0] | run[1] << 8);
    }

    std::uint32_t readUInt32() {
        const auto run = read(4);
        return static_cast<std::uint32_t>(run[0]) | static_cast<std::uint32_t>(run[1]) << 8 |
               static_cast<std::uint32_t>(run[2]) << 16 | static_cast<std::uint32_t>(run[3]) << 24;
    }

private:
    void require(std::size_t length) const {
        if (length > remaining()) throw Error("Eof");
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
};

}  // namespace core::utils
