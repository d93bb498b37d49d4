#include "kit/core/utils/Bytes.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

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

// A regular file opened for reading, with the size it had when opened.
struct OpenFile {
    File file;
    std::uintmax_t size = 0;
};

// Opens a regular file. A directory opens on some systems and then tells a size of its own (up to
// the largest offset), so anything but a regular file counts as missing.
std::optional<OpenFile> openRegularFile(const std::string& path) {
    std::error_code failure;
    if (!std::filesystem::is_regular_file(path, failure)) return std::nullopt;
    const std::uintmax_t size = std::filesystem::file_size(path, failure);
    if (failure) return std::nullopt;
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) return std::nullopt;
    return OpenFile{std::move(file), size};
}

// Reads the file to its end, whatever size it told (it may have changed since); reports the bytes
// read so far after each chunk. Returns false on a read error.
template <typename Progress>
bool readAll(std::FILE* file, std::vector<std::uint8_t>& data, std::uintmax_t expected, Progress progress) {
    data.reserve(static_cast<std::size_t>(std::min<std::uintmax_t>(expected, data.max_size())));
    std::size_t filled = 0;
    for (;;) {
        data.resize(filled + READ_CHUNK);
        const std::size_t got = std::fread(data.data() + filled, 1, READ_CHUNK, file);
        filled += got;
        data.resize(filled);
        if (got > 0) progress(filled);
        if (got < READ_CHUNK) break;
    }
    return !std::ferror(file);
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
    std::optional<OpenFile> opened = openRegularFile(path);
    if (!opened) throw Error("Cannot open file " + path);
    auto bytes = create();
    if (!readAll(opened->file.get(), bytes->data_, opened->size, [](std::size_t) {})) {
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
    // The promise and whatever its listeners hold belong to the main thread: the job hands its copy
    // over to the last task it posts, so no reference to them is dropped on the worker thread.
    app::Worker::instance().run([promise, path]() mutable {
        auto post = [](std::function<void()> task) { app::MainQueue::instance().post(std::move(task)); };
        auto fail = [&](std::string message) {
            post([promise = std::move(promise), message = std::move(message)] { promise.error(Value(message)); });
        };
        try {
            std::optional<OpenFile> opened = openRegularFile(path);
            if (!opened) return fail("Cannot open file " + path);
            if (opened->size == 0) return fail("Empty file " + path);
            const auto total = static_cast<std::int64_t>(opened->size);
            auto bytes = create();
            const bool read = readAll(opened->file.get(), bytes->data_, opened->size, [&](std::size_t loaded) {
                post([promise, loaded, total] { promise.progress(static_cast<std::int64_t>(loaded), total); });
            });
            if (!read) return fail("Cannot read file " + path);
            if (bytes->length() == 0) return fail("Empty file " + path);
            post([promise = std::move(promise), bytes = std::move(bytes)] { promise.complete(bytes); });
        } catch (const std::exception& failure) {
            fail("Cannot read file " + path + ": " + failure.what());
        }
    });
    return promise.future();
}

BytesPtr Bytes::decompress(const Bytes& bytes, CompressionAlgorithm) {
    auto result = create();
    inflateRaw(bytes.span(), result->data_);
    return result;
}

}  // namespace core::utils
