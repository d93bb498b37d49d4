#include "kit/core/utils/Bytes.h"

#include <cstdio>
#include <memory>

#include "kit/core/Error.h"
#include "kit/core/app/MainQueue.h"
#include "kit/core/app/Worker.h"
#include "kit/core/utils/Inflate.h"

namespace core::utils {

namespace {

constexpr std::size_t READ_CHUNK = 1 << 16;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File openForReading(const std::string& path) { return File(std::fopen(path.c_str(), "rb")); }

// The size of an open regular file, or -1 when it has none (a directory, a pipe).
long fileSize(std::FILE* file) {
    if (std::fseek(file, 0, SEEK_END) != 0) return -1;
    const long size = std::ftell(file);
    if (std::fseek(file, 0, SEEK_SET) != 0) return -1;
    return size;
}

// Reads the whole file; reports progress after each chunk. Returns false on a read error.
template <typename Progress>
bool readAll(std::FILE* file, std::vector<std::uint8_t>& data, std::size_t expected, Progress progress) {
    data.resize(expected);
    std::size_t filled = 0;
    while (filled < expected) {
        const std::size_t want = std::min(READ_CHUNK, expected - filled);
        const std::size_t got = std::fread(data.data() + filled, 1, want, file);
        filled += got;
        if (got < want) break;
        progress(filled);
    }
    if (std::ferror(file)) return false;
    data.resize(filled);
    return true;
}

}  // namespace

BytesPtr Bytes::ofString(std::string_view text) {
    return create(std::vector<std::uint8_t>(text.begin(), text.end()));
}

std::string Bytes::getString(std::size_t position, std::size_t length) const {
    if (position >= data_.size()) return {};
    length = std::min(length, data_.size() - position);
    return std::string(reinterpret_cast<const char*>(data_.data() + position), length);
}

BytesPtr Bytes::readFile(const std::string& path) {
    File file = openForReading(path);
    const long size = file ? fileSize(file.get()) : -1;
    if (size < 0) throw Error("Cannot open file " + path);
    auto bytes = create();
    if (!readAll(file.get(), bytes->data_, static_cast<std::size_t>(size), [](std::size_t) {})) {
        throw Error("Cannot read file " + path);
    }
    return bytes;
}

BytesPtr Bytes::fromFile(const std::string& path) {
    try {
        BytesPtr bytes = readFile(path);
        return bytes->length() == 0 ? nullptr : bytes;
    } catch (const Error&) {
        return nullptr;
    }
}

app::Future<BytesPtr> Bytes::loadFromFile(const std::string& path) {
    app::Promise<BytesPtr> promise;
    app::Worker::instance().run([promise, path] {
        auto post = [](std::function<void()> task) { app::MainQueue::instance().post(std::move(task)); };
        File file = openForReading(path);
        const long size = file ? fileSize(file.get()) : -1;
        if (size < 0) {
            post([promise, path]() { promise.error(Value("Cannot open file " + path)); });
            return;
        }
        if (size == 0) {
            post([promise, path]() { promise.error(Value("Empty file " + path)); });
            return;
        }
        const auto total = static_cast<std::int64_t>(size);
        auto bytes = create();
        const bool read = readAll(file.get(), bytes->data_, static_cast<std::size_t>(size), [&](std::size_t loaded) {
            post([promise, loaded, total]() { promise.progress(static_cast<std::int64_t>(loaded), total); });
        });
        if (!read) {
            post([promise, path]() { promise.error(Value("Cannot read file " + path)); });
            return;
        }
        post([promise, bytes]() { promise.complete(bytes); });
    });
    return promise.future();
}

BytesPtr Bytes::decompress(const Bytes& bytes, CompressionAlgorithm) {
    auto result = create();
    inflateRaw(bytes.span(), result->data_);
    return result;
}

}  // namespace core::utils
