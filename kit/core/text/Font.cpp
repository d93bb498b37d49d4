/*
 * Opens font bytes with FreeType only to check them and read the family name. openFont creates a
 * face under the shared library's mutex, takes its name and closes the face at once, so the Font
 * keeps just the bytes. All three factories go through openFont, and loadFromFile runs it on the
 * worker.
 */
#include "kit/core/text/Font.h"

#include <mutex>

#include "kit/core/text/FreeTypeLibrary.h"
#include "kit/core/utils/DecodeOnWorker.h"

namespace core::text {

namespace {

struct FaceDeleter {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using Face = std::unique_ptr<FT_FaceRec_, FaceDeleter>;

FontPtr openFont(const utils::BytesPtr& bytes) {
    // Null or zero-length bytes are refused before FreeType is asked.
    if (!bytes || bytes->length() == 0) return nullptr;
    const auto library = FreeTypeLibrary::shared();
    if (!library) return nullptr;
    std::lock_guard lock(library->mutex);
    FT_Face opened = nullptr;
    if (FT_New_Memory_Face(library->handle(), bytes->data().data(), static_cast<FT_Long>(bytes->length()), 0,
                           &opened) != 0) {
        return nullptr;
    }
    // Declared after the lock_guard, this handle is destroyed first, so the face is closed while
    // the mutex is still held.
    const Face face(opened);
    // A face without a family name gives an empty name.
    return std::make_shared<Font>(face->family_name ? face->family_name : "", bytes);
}

}  // namespace

FontPtr Font::fromBytes(const utils::BytesPtr& bytes) {
    return openFont(bytes);
}

FontPtr Font::fromFile(const std::string& path) {
    return openFont(utils::Bytes::fromFile(path));
}

app::Future<FontPtr> Font::loadFromFile(const std::string& path) {
    return utils::loadAndDecode<Font>(path, openFont, "Cannot open font " + path);
}

}  // namespace core::text
