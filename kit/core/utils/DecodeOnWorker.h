#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "kit/core/Value.h"
#include "kit/core/app/Future.h"
#include "kit/core/app/MainQueue.h"
#include "kit/core/app/Worker.h"
#include "kit/core/utils/Bytes.h"

namespace core::utils {

// A decoder from a file's bytes to a shared object; null means the bytes cannot be decoded. It runs
// on the worker thread, so it must touch no main-thread state.
template <typename T>
using Decoder = std::function<std::shared_ptr<T>(const BytesPtr& bytes)>;

// Decodes on the worker thread; the outcome arrives on the main thread. The future fails with
// `failure` when the decoder gives null (or runs out of memory).
template <typename T>
app::Future<std::shared_ptr<T>> decodeOnWorker(BytesPtr bytes, Decoder<T> decode, std::string failure) {
    app::Promise<std::shared_ptr<T>> promise;
    if (!bytes) {
        promise.error(Value(std::move(failure)));
        return promise.future();
    }
    app::Worker::instance().run(
        [promise, bytes = std::move(bytes), decode = std::move(decode), failure = std::move(failure)] {
            std::shared_ptr<T> result;
            try {
                result = decode(bytes);
            } catch (const std::exception&) {
                result = nullptr;
            }
            app::MainQueue::instance().post([promise, result, failure] {
                if (result) {
                    promise.complete(result);
                } else {
                    promise.error(Value(failure));
                }
            });
        });
    return promise.future();
}

// Reads a whole file on the worker thread, reporting its byte progress, then decodes it there.
// A file that cannot be read fails with the reader's text; one that cannot be decoded with
// `failure`.
template <typename T>
app::Future<std::shared_ptr<T>> loadAndDecode(const std::string& path, Decoder<T> decode, std::string failure) {
    app::Promise<std::shared_ptr<T>> promise;
    Bytes::loadFromFile(path)
        .onProgress([promise](std::int64_t loaded, std::int64_t total) { promise.progress(loaded, total); })
        .onError([promise](const Value& error) { promise.error(error); })
        .onComplete([promise, decode = std::move(decode), failure = std::move(failure)](const BytesPtr& bytes) {
            promise.completeWith(decodeOnWorker<T>(bytes, decode, failure));
        });
    return promise.future();
}

}  // namespace core::utils
