#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>
#include <string>

namespace content_generator {

// A font file opened with FreeType: the library and the face, both released at the end of scope.
class FreeTypeFace {
public:
    // Raises std::runtime_error when FreeType does not start or the file is no font it reads.
    explicit FreeTypeFace(const std::string& fontFile);

    FT_Face face() const { return face_.get(); }

private:
    struct LibraryRelease {
        void operator()(FT_Library library) const { FT_Done_FreeType(library); }
    };
    struct FaceRelease {
        void operator()(FT_Face face) const { FT_Done_Face(face); }
    };

    // Declared first: the face goes before the library it came from.
    std::unique_ptr<std::remove_pointer_t<FT_Library>, LibraryRelease> library_;
    std::unique_ptr<std::remove_pointer_t<FT_Face>, FaceRelease> face_;
};

}  // namespace content_generator
