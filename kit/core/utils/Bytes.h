#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kit/core/Value.h"
#include "kit/core/app/Future.h"

namespace core::utils {

class Bytes;
using BytesPtr = std::shared_ptr<Bytes>;

enum class CompressionAlgorithm { DEFLATE };

// A byte buffer with identity. Text is UTF-8: a string holds the bytes as they are.
class Bytes final : public Object {
public:
    explicit Bytes(std::vector<std::uint8_t> data = {}) : data_(std::move(data)) {}

    static BytesPtr create(std::vector<std::uint8_t> data = {}) { return std::make_shared<Bytes>(std::move(data)); }
    static BytesPtr ofString(std::string_view text);

    std::string className() const override { return "core.utils.Bytes"; }

    std::size_t length() const { return data_.size(); }
    const std::vector<std::uint8_t>& data() const { return data_; }
    std::vector<std::uint8_t>& data() { return data_; }
    std::span<const std::uint8_t> span() const { return data_; }

    // The UTF-8 text of `length` bytes from `position`, clipped to the buffer.
    std::string getString(std::size_t position, std::size_t length) const;
    std::string toString() const { return getString(0, data_.size()); }

    // Reads a whole file at once; null for a missing, unreadable or empty file.
    static BytesPtr fromFile(const std::string& path);
    // Reads a whole file at once; raises "Cannot open file " + path when it cannot be opened.
    static BytesPtr readFile(const std::string& path);
    // Reads a whole file on the worker thread. Progress (bytes read, file size) and the outcome
    // arrive on the main thread. Fails on a missing, unreadable or empty file.
    static app::Future<BytesPtr> loadFromFile(const std::string& path);

    // Inflates raw DEFLATE data.
    static BytesPtr decompress(const Bytes& bytes, CompressionAlgorithm algorithm);

private:
    std::vector<std::uint8_t> data_;
};

}  // namespace core::utils
