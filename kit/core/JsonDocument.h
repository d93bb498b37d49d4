#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The reader's header trips GCC's dangling-pointer analysis in its own inline code.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#include <simdjson.h>
#pragma GCC diagnostic pop

#include "kit/core/Json.h"
#include "kit/core/Value.h"

namespace core::json {

static_assert(TEXT_PADDING == simdjson::SIMDJSON_PADDING);

// One JSON text parsed into the reader's own document, for readers that take what they need from
// it instead of building loose values of all of it. The document keeps its own copy of every
// string, so the text may go once the document stands. Raises the errors of `parse` (Json.h).
class Document {
public:
    // `spareBytes`: how many bytes past the text's end may be read (a string's capacity beyond its
    // size); with TEXT_PADDING or more the text is read where it stands.
    explicit Document(std::string_view text, std::size_t spareBytes = 0);
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    simdjson::dom::element root() const { return root_; }

private:
    simdjson::dom::parser parser_;
    simdjson::dom::element root_;
};

// The loose value of one element of a document, as `parse` builds it (Json.h).
Value toValue(simdjson::dom::element element);

}  // namespace core::json
