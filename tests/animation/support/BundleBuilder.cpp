/*
 * Assembles an animation bundle archive for tests and encodes PNG images for it with cairo. The
 * builder's chained setters only store state. Nothing is packed until manifestJson, zip, bytes or
 * writeTo is called, so setters may come in any order, and each output call builds again from the
 * current state. The generated manifest lists the same data text and entries that zip packs,
 * unless manifestText replaces it.
 */
#include "tests/animation/support/BundleBuilder.h"

#include <cairo.h>

#include <fstream>
#include <stdexcept>

#include "kit/core/Json.h"

namespace test_support {

namespace {

// This is cairo's PNG write callback. Each chunk of encoded bytes is appended to the vector passed
// as closure, and success is always reported.
cairo_status_t appendToVector(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

// Turns 0xAARRGGBB into cairo's premultiplied form, rounding each colour channel to the nearest
// value and keeping alpha as it is. For example, alpha 128 with red 200 gives (200*128+127)/255 =
// 100.
std::uint32_t premultiplied(std::uint32_t color) {
    const std::uint32_t alpha = color >> 24;
    auto scale = [alpha](std::uint32_t channel) { return (channel * alpha + 127) / 255; };
    return alpha << 24 | scale((color >> 16) & 0xFF) << 16 | scale((color >> 8) & 0xFF) << 8 | scale(color & 0xFF);
}

core::RecordPtr assetRecord(const std::string& id, const std::string& type, const std::string& path, std::size_t size) {
    core::RecordPtr record = core::Record::create();
    record->set("id", id);
    record->set("path", path);
    if (!type.empty()) record->set("type", type);
    record->set("size", static_cast<int>(size));
    return record;
}

}  // namespace

BundleBuilder::BundleBuilder(std::string dataId, std::string uuid)
    : dataId_(std::move(dataId)), uuid_(std::move(uuid)) {}

BundleBuilder& BundleBuilder::libraryDataText(std::string text) {
    dataText_ = std::move(text);
    return *this;
}

BundleBuilder& BundleBuilder::image(const std::string& id, std::vector<std::uint8_t> encoded) {
    return asset(id, "IMAGE", id, std::move(encoded));
}

BundleBuilder& BundleBuilder::asset(const std::string& id, const std::string& type, const std::string& path,
                                    std::vector<std::uint8_t> content) {
    entries_.push_back({id, type, path, std::move(content)});
    return *this;
}

BundleBuilder& BundleBuilder::manifestText(std::string text) {
    manifestText_ = std::move(text);
    return *this;
}

BundleBuilder& BundleBuilder::withoutDataEntry() {
    packDataEntry_ = false;
    return *this;
}

BundleBuilder& BundleBuilder::libraryName(std::string name) {
    libraryName_ = std::move(name);
    return *this;
}

std::string BundleBuilder::manifestJson() const {
    // A replacement manifest wins outright, so it need not match the packed entries.
    if (manifestText_) return *manifestText_;
    core::ArrayPtr assets = core::makeArray();
    // The data entry is listed first, with its id as its path, even when withoutDataEntry keeps it
    // out of the archive.
    if (dataText_) assets->push_back(assetRecord(dataId_, "TEXT", dataId_, dataText_->size()));
    for (const Entry& entry : entries_) {
        assets->push_back(assetRecord(entry.id, entry.type, entry.path, entry.content.size()));
    }
    core::RecordPtr manifest = core::Record::create();
    manifest->set("version", 3);
    manifest->set("libraryType", "anim.AnimLibrary");
    core::ArrayPtr arguments = core::makeArray();
    arguments->push_back(dataId_);
    arguments->push_back(uuid_);
    manifest->set("libraryArgs", arguments);
    manifest->set("name", libraryName_);
    manifest->set("assets", assets);
    return core::json::stringify(manifest);
}

ZipWriter BundleBuilder::zip() const {
    ZipWriter writer;
    // The manifest is always the first entry, followed by the data text and then the assets in the
    // order they were added.
    writer.add("library.json", manifestJson());
    if (dataText_ && packDataEntry_) writer.add(dataId_, *dataText_);
    for (const Entry& entry : entries_) writer.add(entry.path, entry.content);
    return writer;
}

void BundleBuilder::writeTo(const std::string& path) const {
    // The whole archive is built before the file is opened, so a failure while building leaves the
    // file untouched.
    const std::vector<std::uint8_t> archive = bytes();
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(archive.data()), static_cast<std::streamsize>(archive.size()));
    // A file that could not be opened leaves the stream failed, so the write does nothing and this
    // check reports it.
    if (!file) throw std::runtime_error("cannot write " + path);
}

std::vector<std::uint8_t> encodePng(int width, int height, const std::function<std::uint32_t(int x, int y)>& pixel,
                                    PngChannels channels) {
    const bool opaque = channels == PngChannels::RGB;
    cairo_surface_t* surface =
        cairo_image_surface_create(opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, width, height);
    // Cairo answers with an error surface rather than null, and that surface must still be
    // destroyed.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        throw std::runtime_error("no image surface of that size to encode");
    }
    // Direct pixel writes are bracketed by this flush and the mark_dirty below, as cairo requires
    // for raw access to surface memory.
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        // Rows are addressed by stride, since cairo may pad a row beyond width * 4 bytes.
        auto* row = reinterpret_cast<std::uint32_t*>(data + stride * y);
        // For RGB the top byte is forced to 0xFF whatever alpha the colour carries. For RGBA the
        // colour is premultiplied, as an ARGB32 surface expects.
        for (int x = 0; x < width; ++x) row[x] = opaque ? 0xFF000000u | pixel(x, y) : premultiplied(pixel(x, y));
    }
    cairo_surface_mark_dirty(surface);
    std::vector<std::uint8_t> encoded;
    const cairo_status_t status = cairo_surface_write_to_png_stream(surface, appendToVector, &encoded);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) throw std::runtime_error("cannot encode PNG");
    return encoded;
}

}  // namespace test_support
