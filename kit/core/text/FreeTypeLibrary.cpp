/*
 * Holds one FreeType library for the process, made on the first call to shared() and kept by the
 * static pointer until exit.
 */
#include "kit/core/text/FreeTypeLibrary.h"

namespace core::text {

std::shared_ptr<FreeTypeLibrary> FreeTypeLibrary::shared() {
    static const std::shared_ptr<FreeTypeLibrary> library = [] {
        auto made = std::make_shared<FreeTypeLibrary>();
        // A failed initialisation is kept as null, and later calls do not retry it.
        return made->handle() ? made : nullptr;
    }();
    return library;
}

FreeTypeLibrary::FreeTypeLibrary() {
    if (FT_Init_FreeType(&handle_) != 0) handle_ = nullptr;
}

FreeTypeLibrary::~FreeTypeLibrary() {
    if (handle_) FT_Done_FreeType(handle_);
}

}  // namespace core::text
