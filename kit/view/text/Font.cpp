/*
 * Keeps one process-wide list of registered fonts and a registration count, and hands each font's
 * file bytes to fontconfig. Registering first passes the bytes to fontconfig, then lists the font
 * and adds one to the count. Resetting empties the list and also adds one to the count, so a
 * caller that kept an earlier count sees either change.
 */
#include "kit/view/text/Font.h"

#include <fontconfig/fontconfig.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>

namespace view::text {

namespace {

// The count only grows, since registering and resetting each add one, so a count that differs from
// a kept one means the set of fonts changed.
struct Registry {
    std::vector<std::shared_ptr<Font>> fonts;
    std::uint64_t registrations = 0;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

}  // namespace

Font::Font(std::string fontName, core::text::FontPtr file) : fontName_(std::move(fontName)), file_(std::move(file)) {}

Font::~Font() {
    if (memoryFile_ >= 0) close(memoryFile_);
}

std::vector<std::shared_ptr<Font>> Font::enumerateFonts() {
    return registry().fonts;
}

void Font::registerFont(const std::shared_ptr<Font>& font) {
    // A null font is ignored and leaves the count as it was.
    if (!font) return;
    Registry& fonts = registry();
    // The font is listed even when fontconfig could not take its bytes. Registering the same font
    // twice lists it twice but adds its file once.
    font->addToFontconfig();
    fonts.fonts.push_back(font);
    ++fonts.registrations;
}

void Font::registerFont(const core::text::FontPtr& file) {
    // A file with no family name could not be looked up by name, so it is skipped.
    if (!file || file->name.empty()) return;
    registerFont(std::make_shared<Font>(file->name, file));
}

std::uint64_t Font::_registrations() {
    return registry().registrations;
}

void Font::_reset() {
    registry().fonts.clear();
    ++registry().registrations;
}

std::string Font::familyFor(std::string_view fontName) {
    if (fontName == "_sans") return "sans-serif";
    if (fontName == "_typewriter") return "monospace";
    if (fontName == "_serif" || fontName.empty()) return "serif";
    return std::string(fontName);
}

// The bytes go into an anonymous in-memory file that fontconfig reads by its /proc path; nothing is
// written to disk. The file stays open as long as the font, since the renderer reads it lazily.
void Font::addToFontconfig() {
    // Stops when there are no bytes, or when memoryFile_ is already set, so each Font adds its
    // file at most once.
    if (!file_ || !file_->bytes || file_->bytes->length() == 0 || memoryFile_ >= 0) return;
    const int descriptor = memfd_create(("font-" + fontName_).c_str(), MFD_CLOEXEC);
    if (descriptor < 0) return;
    const auto& bytes = file_->bytes->data();
    std::size_t written = 0;
    while (written < bytes.size()) {
        // write may take fewer bytes than asked, so the loop goes on from the first byte not yet
        // written. A zero or failed write closes the descriptor and leaves memoryFile_ at -1.
        const ssize_t count = write(descriptor, bytes.data() + written, bytes.size() - written);
        if (count <= 0) {
            close(descriptor);
            return;
        }
        written += std::size_t(count);
    }
    // The descriptor is kept only once every byte is in, and the destructor closes it.
    memoryFile_ = descriptor;
    const std::string path = "/proc/self/fd/" + std::to_string(descriptor);
    FcConfigAppFontAddFile(FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(path.c_str()));
}

}  // namespace view::text
