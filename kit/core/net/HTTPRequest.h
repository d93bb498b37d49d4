#pragma once

#include <string>

#include "kit/core/app/Future.h"

namespace core::net {

// A request for the text of a local file. The player ships its assets beside it and makes no
// network requests, so a URL with a scheme (http:, https:, file: ...) is refused.
class HTTPRequest {
public:
    HTTPRequest() = default;
    explicit HTTPRequest(std::string uri) : uri(std::move(uri)) {}

    std::string uri;

    // Reads the file at `uri` on the worker thread. The future reports byte progress and
    // completes with the whole file as UTF-8 text ("" for an empty file). It fails with
    // "Cannot load " + uri + ": only local files can be requested" for a URL with a scheme, and
    // with the reader's text ("Cannot open file " + path) for a file that cannot be read.
    app::Future<std::string> load();
    app::Future<std::string> load(const std::string& requested);
};

}  // namespace core::net
