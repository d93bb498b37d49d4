#include "kit/core/net/HTTPRequest.h"

#include <cctype>
#include <filesystem>
#include <system_error>

#include "kit/core/utils/Bytes.h"

namespace core::net {

namespace {

bool isSchemeCharacter(char character) {
    const auto code = static_cast<unsigned char>(character);
    return std::isalnum(code) || character == '+' || character == '-' || character == '.';
}

// Whether the text starts with a URL scheme and its colon. A single letter before the colon is a
// drive letter (C:\assets), not a scheme.
bool hasScheme(const std::string& uri) {
    const auto colon = uri.find(':');
    if (colon == std::string::npos || colon < 2) return false;
    if (!std::isalpha(static_cast<unsigned char>(uri[0]))) return false;
    for (std::size_t index = 1; index < colon; ++index) {
        if (!isSchemeCharacter(uri[index])) return false;
    }
    return true;
}

// The kit's reader refuses a file of length 0, but a text file may well be empty.
bool isEmptyFile(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error) && std::filesystem::file_size(path, error) == 0 && !error;
}

}  // namespace

app::Future<std::string> HTTPRequest::load(const std::string& requested) {
    uri = requested;
    return load();
}

app::Future<std::string> HTTPRequest::load() {
    if (hasScheme(uri)) {
        return app::Future<std::string>::withError(Value("Cannot load " + uri + ": only local files can be requested"));
    }
    app::Promise<std::string> promise;
    const std::string path = uri;
    utils::Bytes::loadFromFile(path)
        .onProgress([promise](std::int64_t loaded, std::int64_t total) { promise.progress(loaded, total); })
        .onError([promise, path](const Value& error) {
            if (isEmptyFile(path)) {
                promise.complete(std::string());
            } else {
                promise.error(error);
            }
        })
        .onComplete([promise](const utils::BytesPtr& bytes) { promise.complete(bytes->toString()); });
    return promise.future();
}

}  // namespace core::net
