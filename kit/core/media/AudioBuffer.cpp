/*
 * Decodes OGG Vorbis into an AudioBuffer, either at once or on the worker through loadAndDecode.
 * loadFromFiles chains loadFromFile calls so that each failure starts the next path, and a single
 * promise receives every file's progress and the first completion.
 */
#include "kit/core/media/AudioBuffer.h"

#include <utility>

#include "kit/core/media/VorbisDecoder.h"
#include "kit/core/utils/DecodeOnWorker.h"

namespace core::media {

namespace {

// Example: {"a.ogg", "b.ogg"} gives "a.ogg, b.ogg"; an empty list gives "", so the error message
// then ends in "any of ".
std::string joined(const std::vector<std::string>& paths) {
    std::string text;
    for (const auto& path : paths) text += (text.empty() ? "" : ", ") + path;
    return text;
}

// Loads paths[index], falling back to the next path whenever one fails.
void loadFirstDecodable(std::shared_ptr<const std::vector<std::string>> paths, std::size_t index,
                        app::Promise<AudioBufferPtr> promise) {
    // An empty list fails here at once, before any file is read.
    if (index >= paths->size()) {
        promise.error(Value("Cannot decode audio from any of " + joined(*paths)));
        return;
    }
    // Progress restarts with each file's own byte count. The error callback holds the shared
    // vector, so later tries still reach the paths after the caller's list is gone.
    AudioBuffer::loadFromFile((*paths)[index])
        .onProgress([promise](std::int64_t loaded, std::int64_t total) { promise.progress(loaded, total); })
        .onError([paths, index, promise](const Value&) { loadFirstDecodable(paths, index + 1, promise); })
        .onComplete([promise](const AudioBufferPtr& buffer) { promise.complete(buffer); });
}

}  // namespace

AudioBufferPtr AudioBuffer::fromBytes(const utils::BytesPtr& bytes, std::string_view name) {
    return bytes ? decodeVorbis(bytes->span(), name) : nullptr;
}

AudioBufferPtr AudioBuffer::fromFile(const std::string& path) {
    return fromBytes(utils::Bytes::fromFile(path), path);
}

app::Future<AudioBufferPtr> AudioBuffer::loadFromFile(const std::string& path) {
    return utils::loadAndDecode<AudioBuffer>(
        path, [path](const utils::BytesPtr& bytes) { return fromBytes(bytes, path); }, "Cannot decode audio " + path);
}

app::Future<AudioBufferPtr> AudioBuffer::loadFromFiles(const std::vector<std::string>& paths) {
    app::Promise<AudioBufferPtr> promise;
    loadFirstDecodable(std::make_shared<const std::vector<std::string>>(paths), 0, promise);
    return promise.future();
}

}  // namespace core::media
