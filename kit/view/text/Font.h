#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kit/core/text/Font.h"

namespace view::text {

// A font family registered with the kit, so text fields can name it. A font that carries its file's
// bytes hands them to fontconfig on registration, so the renderer finds the family by its name.
class Font {
public:
    explicit Font(std::string fontName, core::text::FontPtr file = nullptr);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& fontName() const { return fontName_; }
    const core::text::FontPtr& file() const { return file_; }

    // The registered fonts, in the order they were registered (device fonts are not listed).
    static std::vector<std::shared_ptr<Font>> enumerateFonts();
    // Registers a font; a font file's family becomes usable by text fields.
    static void registerFont(const std::shared_ptr<Font>& font);
    // Registers the family of a decoded font file (a FONT asset) under the file's own family name;
    // a file without a family name is not registered.
    static void registerFont(const core::text::FontPtr& file);
    // Counts registrations, so a renderer knows when to look at fontconfig's fonts again.
    static std::uint64_t _registrations();
    // Forgets every registered font (for tests); fontconfig keeps the files it was given.
    static void _reset();

    // The fontconfig family a field's font name stands for: "_sans", "_serif" and "_typewriter" are
    // sans-serif, serif and monospace; an empty name is serif; other names stand for themselves.
    static std::string familyFor(std::string_view fontName);

private:
    void addToFontconfig();

    std::string fontName_;
    core::text::FontPtr file_;
    int memoryFile_ = -1;
};

}  // namespace view::text
