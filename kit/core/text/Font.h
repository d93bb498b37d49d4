#pragma once

#include <memory>
#include <string>

#include "kit/core/Value.h"
#include "kit/core/app/Future.h"
#include "kit/core/utils/Bytes.h"

namespace core::text {

class Font;
using FontPtr = std::shared_ptr<Font>;

// A font file that FreeType can open: its family name, and its bytes kept for rendering.
class Font final : public Object {
public:
    Font(std::string name, utils::BytesPtr bytes) : name(std::move(name)), bytes(std::move(bytes)) {}

    // The family name of the file's first face; empty when the file names none.
    std::string name;
    utils::BytesPtr bytes;

    std::string className() const override { return "core.text.Font"; }

    // Opens the first face of a font file held in bytes; null when FreeType cannot open it.
    static FontPtr fromBytes(const utils::BytesPtr& bytes);
    // Reads and opens a file at once; null when it is missing, empty or not a font.
    static FontPtr fromFile(const std::string& path);
    // Reads (with byte progress) and opens on the worker thread. A missing or empty file fails with
    // the reader's text; one that is not a font with "Cannot open font " + path.
    static app::Future<FontPtr> loadFromFile(const std::string& path);
};

}  // namespace core::text
