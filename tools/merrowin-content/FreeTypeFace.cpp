/*
 * Starts FreeType and opens the first face of a font file. Each handle goes to its owning pointer
 * as soon as it exists, so a face that fails to open still releases the library.
 */
#include "tools/merrowin-content/FreeTypeFace.h"

#include <stdexcept>

namespace content_generator {

FreeTypeFace::FreeTypeFace(const std::string& fontFile) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) throw std::runtime_error("FreeType does not start");
    library_.reset(library);
    FT_Face face = nullptr;
    if (FT_New_Face(library, fontFile.c_str(), 0, &face) != 0) {
        throw std::runtime_error("cannot read the font " + fontFile);
    }
    face_.reset(face);
}

}  // namespace content_generator
