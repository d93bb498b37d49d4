#include "kit/view/render/PngWriter.h"

#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

namespace view::render {

namespace {

// Speed over size: frames are written by the hundred. Each row is stored as its differences from the
// pixel to the left (the SUB filter, the cheapest that pays), which turns flat and smoothly shaded areas
// into repeated bytes, and zlib compresses at its fastest level. On the shipped movie's frames this
// takes about a quarter of the time of cairo's writer, for files a fifth to a third larger
// (bench/PngWriteBench). zlib's run-length strategy is faster still on busy frames but writes half as
// much again on the flat ones a movie mostly has.
constexpr int COMPRESSION_LEVEL = 1;
constexpr int ROW_FILTER = PNG_FILTER_SUB;

struct FileClose {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileClose>;

// libpng's write and info structures, destroyed together.
class PngWriteStruct {
public:
    PngWriteStruct() {
        png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
        if (png_) info_ = png_create_info_struct(png_);
    }
    ~PngWriteStruct() { png_destroy_write_struct(&png_, &info_); }
    PngWriteStruct(const PngWriteStruct&) = delete;
    PngWriteStruct& operator=(const PngWriteStruct&) = delete;

    bool isValid() const { return png_ && info_; }
    png_structp png() const { return png_; }
    png_infop info() const { return info_; }

private:
    // libpng expects its error handler never to return; the caller's setjmp point takes over. The
    // caller reports the failure, so libpng's own message is not printed.
    [[noreturn]] static void onError(png_structp png, png_const_charp) noexcept { png_longjmp(png, 1); }
    static void onWarning(png_structp, png_const_charp) noexcept {}

    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
};

bool isOpaque(const PixelPlane& pixels) {
    for (int y = 0; y < pixels.height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(pixels.row(y));
        for (int x = 0; x < pixels.width; ++x) {
            if (row[x] < 0xFF000000u) return false;
        }
    }
    return true;
}

// A premultiplied channel back to straight colour, rounded to nearest as cairo's PNG writer does.
std::uint8_t unpremultiplied(std::uint32_t channel, std::uint32_t alpha) {
    const std::uint32_t straight = (channel * 255 + alpha / 2) / alpha;
    return static_cast<std::uint8_t>(straight > 255 ? 255 : straight);
}

void convertOpaqueRow(const std::uint32_t* source, int width, std::uint8_t* out) {
    for (int x = 0; x < width; ++x, out += 3) {
        const std::uint32_t pixel = source[x];
        out[0] = static_cast<std::uint8_t>(pixel >> 16);
        out[1] = static_cast<std::uint8_t>(pixel >> 8);
        out[2] = static_cast<std::uint8_t>(pixel);
    }
}

void convertTranslucentRow(const std::uint32_t* source, int width, std::uint8_t* out) {
    for (int x = 0; x < width; ++x, out += 4) {
        const std::uint32_t pixel = source[x];
        const std::uint32_t alpha = pixel >> 24;
        if (alpha == 255) {
            out[0] = static_cast<std::uint8_t>(pixel >> 16);
            out[1] = static_cast<std::uint8_t>(pixel >> 8);
            out[2] = static_cast<std::uint8_t>(pixel);
        } else if (alpha == 0) {
            out[0] = out[1] = out[2] = 0;
        } else {
            out[0] = unpremultiplied(pixel >> 16 & 0xFF, alpha);
            out[1] = unpremultiplied(pixel >> 8 & 0xFF, alpha);
            out[2] = unpremultiplied(pixel & 0xFF, alpha);
        }
        out[3] = static_cast<std::uint8_t>(alpha);
    }
}

// libpng leaves this function by longjmp when it fails, so nothing in it may need destroying: the
// caller owns the structures, the file and the row buffer.
bool encode(const PngWriteStruct& writer, std::FILE* file, const PixelPlane& pixels, bool opaque,
            std::uint8_t* rowBuffer) {
    png_structp png = writer.png();
    png_infop info = writer.info();
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(pixels.width), static_cast<png_uint_32>(pixels.height), 8,
                 opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, COMPRESSION_LEVEL);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, ROW_FILTER);
    png_write_info(png, info);
    for (int y = 0; y < pixels.height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(pixels.row(y));
        if (opaque)
            convertOpaqueRow(row, pixels.width, rowBuffer);
        else
            convertTranslucentRow(row, pixels.width, rowBuffer);
        png_write_row(png, rowBuffer);
    }
    png_write_end(png, nullptr);
    return true;
}

bool writeOpenFile(const PixelPlane& pixels, std::FILE* file) {
    PngWriteStruct writer;
    if (!writer.isValid()) return false;
    const bool opaque = isOpaque(pixels);
    std::vector<std::uint8_t> rowBuffer(static_cast<std::size_t>(pixels.width) * (opaque ? 3 : 4));
    return encode(writer, file, pixels, opaque, rowBuffer.data());
}

}  // namespace

bool writePng(const PixelPlane& pixels, const std::string& path) {
    if (pixels.isEmpty() || pixels.channels != 4) return false;
    FileHandle file{std::fopen(path.c_str(), "wb")};
    if (!file) return false;
    const bool encoded = writeOpenFile(pixels, file.get());
    // Buffered bytes reach the file only when it is closed, and may fail to.
    const bool closed = std::fclose(file.release()) == 0;
    if (encoded && closed) return true;
    // Only a file of our own making is removed, never a device or what a link points to.
    std::error_code ignored;
    if (std::filesystem::is_regular_file(std::filesystem::symlink_status(path, ignored)))
        std::filesystem::remove(path, ignored);
    return false;
}

}  // namespace view::render
