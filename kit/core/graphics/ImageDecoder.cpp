#include "kit/core/graphics/ImageDecoder.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

#include "kit/core/graphics/ImageHeader.h"
#include "kit/core/utils/Log.h"

namespace core::graphics {

namespace {

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

struct ReaderDeleter {
    void operator()(SDL_RWops* reader) const { SDL_RWclose(reader); }
};
using Reader = std::unique_ptr<SDL_RWops, ReaderDeleter>;

// What a past-the-end read leaves in the caller's memory (see openReader).
constexpr std::uint8_t PAST_END_FILL = 0xFF;

struct MemorySource {
    std::span<const std::uint8_t> bytes;
    std::size_t position = 0;
    // Set when a read found nothing left: the decoder wanted more than the file holds.
    bool readPastEnd = false;
};

MemorySource& sourceOf(SDL_RWops* reader) noexcept {
    return *static_cast<MemorySource*>(reader->hidden.unknown.data1);
}

Sint64 sizeOf(SDL_RWops* reader) noexcept {
    return static_cast<Sint64>(sourceOf(reader).bytes.size());
}

Sint64 seekTo(SDL_RWops* reader, Sint64 offset, int whence) noexcept {
    MemorySource& source = sourceOf(reader);
    Sint64 base = 0;
    if (whence == RW_SEEK_CUR) base = static_cast<Sint64>(source.position);
    if (whence == RW_SEEK_END) base = static_cast<Sint64>(source.bytes.size());
    const Sint64 target = base + offset;
    if (target < 0 || target > static_cast<Sint64>(source.bytes.size())) return SDL_SetError("Seek out of range");
    source.position = static_cast<std::size_t>(target);
    return target;
}

size_t readFrom(SDL_RWops* reader, void* destination, size_t size, size_t count) noexcept {
    MemorySource& source = sourceOf(reader);
    if (size == 0 || count == 0) return 0;
    const size_t items = std::min(count, (source.bytes.size() - source.position) / size);
    if (items > 0) std::memcpy(destination, source.bytes.data() + source.position, items * size);
    source.position += items * size;
    std::memset(static_cast<std::uint8_t*>(destination) + items * size, PAST_END_FILL, (count - items) * size);
    if (items == 0) source.readPastEnd = true;
    return items;
}

size_t refuseWrite(SDL_RWops*, const void*, size_t, size_t) noexcept {
    return 0;
}

int closeReader(SDL_RWops* reader) noexcept {
    SDL_FreeRW(reader);
    return 0;
}

// A reader over memory like SDL's own, except that a read past the end fills the caller's memory
// with 0xFF bytes and is remembered. The PNG loader ignores short reads, and on a cut file it would
// otherwise parse stale memory again and again without end; 0xFF makes libpng stop at an invalid
// chunk length or a failed check. The JPEG loader ends a cut file with a grey remainder, which the
// remembered read turns into a failure.
Reader openReader(MemorySource& source) {
    Reader reader(SDL_AllocRW());
    if (!reader) return nullptr;
    reader->type = SDL_RWOPS_UNKNOWN;
    reader->size = sizeOf;
    reader->seek = seekTo;
    reader->read = readFrom;
    reader->write = refuseWrite;
    reader->close = closeReader;
    reader->hidden.unknown.data1 = &source;
    return reader;
}

// The codecs are set up once for the process: IMG_Init keeps global state that must not be set up
// by two threads at once, and the decoders would otherwise set it up lazily on first use.
void ensureCodecs() {
    static std::once_flag once;
    std::call_once(once, [] { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); });
}

enum class Format { Unsupported, Png, Jpeg };

Format formatOf(SDL_RWops* reader) {
    if (IMG_isPNG(reader) != 0) return Format::Png;
    if (IMG_isJPG(reader) != 0) return Format::Jpeg;
    return Format::Unsupported;
}

// Whether the decoded pixels can be anything but opaque: an alpha channel, a colour key, or a
// palette entry with alpha.
bool hasTransparency(SDL_Surface& surface) {
    const SDL_PixelFormat& format = *surface.format;
    if (format.Amask != 0 || SDL_HasColorKey(&surface)) return true;
    if (format.palette == nullptr) return false;
    for (int index = 0; index < format.palette->ncolors; ++index) {
        if (format.palette->colors[index].a != SDL_ALPHA_OPAQUE) return true;
    }
    return false;
}

// The decoded pixels as RGBA bytes. RGBA32 is the packed format whose bytes in memory are R, G, B, A
// (ABGR8888 on this machine). Pixels of a packed format are converted straight into the buffer; a
// palette or a colour key (which becomes alpha 0) needs SDL's surface conversion, which makes a
// surface of its own first.
ImageBufferPtr rgbaPixels(SDL_Surface& decoded, bool transparent) {
    Surface converted;
    SDL_Surface* source = &decoded;
    if (SDL_ISPIXELFORMAT_INDEXED(decoded.format->format) || SDL_HasColorKey(&decoded)) {
        converted.reset(SDL_ConvertSurfaceFormat(&decoded, SDL_PIXELFORMAT_RGBA32, 0));
        if (!converted) return nullptr;
        source = converted.get();
    }
    auto buffer = ImageBuffer::create(source->w, source->h);
    buffer->transparent = transparent;
    if (SDL_LockSurface(source) != 0) return nullptr;
    const int converting =
        SDL_ConvertPixels(source->w, source->h, source->format->format, source->pixels, source->pitch,
                          SDL_PIXELFORMAT_RGBA32, buffer->data.data(), static_cast<int>(buffer->stride()));
    SDL_UnlockSurface(source);
    return converting == 0 ? buffer : nullptr;
}

// Whether the header declares a size the decoder may allocate. A header that cannot be read means
// a file the decoder would refuse too.
bool headerWithinBudget(std::span<const std::uint8_t> bytes, std::string_view name) {
    const std::optional<ImageSize> size = readImageSize(bytes);
    if (!size) return false;
    if (withinImageBudget(*size)) return true;
    utils::Log::warn("core.graphics.Image", "Image " + std::string(name) + " is " + std::to_string(size->width) + "x" +
                                                std::to_string(size->height) +
                                                " pixels, over the limit of 100 megapixels and 32767 pixels a "
                                                "side; it is not decoded");
    return false;
}

}  // namespace

ImageBufferPtr decodeImage(std::span<const std::uint8_t> bytes, std::string_view name) {
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX)) return nullptr;
    ensureCodecs();
    MemorySource source{bytes};
    Reader reader = openReader(source);
    if (!reader) return nullptr;
    const Format format = formatOf(reader.get());
    if (format == Format::Unsupported || !headerWithinBudget(bytes, name)) return nullptr;
    source.readPastEnd = false;
    Surface decoded(IMG_Load_RW(reader.get(), 0));
    if (!decoded || decoded->w <= 0 || decoded->h <= 0) return nullptr;
    const ImageSize decodedSize{static_cast<std::uint32_t>(decoded->w), static_cast<std::uint32_t>(decoded->h)};
    if (!withinImageBudget(decodedSize)) return nullptr;
    // A cut PNG fails its chunk checks on the fill bytes; the PNG loader may also read past a
    // complete file's end, so only a JPEG is judged by the past-the-end read.
    if (format == Format::Jpeg && source.readPastEnd) return nullptr;
    return rgbaPixels(*decoded, hasTransparency(*decoded));
}

}  // namespace core::graphics
