#pragma once

#include <memory>
#include <mutex>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace core::text {

// The process's FreeType library. One library must not open or close faces on two threads at
// once, so those calls go under `mutex`. Users hold the shared pointer while they work, so the
// library outlives a decode that is still running on the worker thread at exit.
class FreeTypeLibrary {
public:
    // Null when FreeType cannot be initialised.
    static std::shared_ptr<FreeTypeLibrary> shared();

    FreeTypeLibrary();
    ~FreeTypeLibrary();
    FreeTypeLibrary(const FreeTypeLibrary&) = delete;
    FreeTypeLibrary& operator=(const FreeTypeLibrary&) = delete;

    FT_Library handle() const { return handle_; }
    std::mutex mutex;

private:
    FT_Library handle_ = nullptr;
};

}  // namespace core::text
