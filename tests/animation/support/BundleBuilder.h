#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kit/core/utils/Bytes.h"
#include "tests/animation/support/LibraryData.h"
#include "tests/support/ZipWriter.h"

namespace test_support {

// Packs an animation bundle: "library.json" (a manifest naming the library type "anim.AnimLibrary"
// with the data id and uuid as its arguments, and one asset entry per packed file), the library data
// as a "TEXT" entry and the images as "IMAGE" entries.
class BundleBuilder {
public:
    static constexpr const char* DEFAULT_DATA_ID = "library/data.json";

    explicit BundleBuilder(std::string dataId = DEFAULT_DATA_ID, std::string uuid = "test-bundle");

    BundleBuilder& libraryData(const LibraryData& data) { return libraryDataText(data.toJson()); }
    // The data entry's text as it is, JSON or not.
    BundleBuilder& libraryDataText(std::string text);
    // An "IMAGE" asset packed under its id as entry name.
    BundleBuilder& image(const std::string& id, std::vector<std::uint8_t> encoded);
    // Any asset entry: its id, type (none when empty) and the entry's bytes under `path`.
    BundleBuilder& asset(const std::string& id, const std::string& type, const std::string& path,
                         std::vector<std::uint8_t> content);
    // The library name written in the generated "library.json" ("test" unless set).
    BundleBuilder& libraryName(std::string name);
    // Replaces the generated "library.json" with this text.
    BundleBuilder& manifestText(std::string text);
    // Leaves the data entry out of the archive while the manifest still lists it.
    BundleBuilder& withoutDataEntry();

    std::string manifestJson() const;
    ZipWriter zip() const;
    std::vector<std::uint8_t> bytes() const { return zip().bytes(); }
    core::utils::BytesPtr toBytes() const { return zip().toBytes(); }
    // Writes the archive to a file; raises std::runtime_error when it cannot.
    void writeTo(const std::string& path) const;

private:
    struct Entry {
        std::string id;
        std::string type;
        std::string path;
        std::vector<std::uint8_t> content;
    };

    std::string dataId_;
    std::string uuid_;
    std::string libraryName_ = "test";
    std::optional<std::string> dataText_;
    bool packDataEntry_ = true;
    std::vector<Entry> entries_;
    std::optional<std::string> manifestText_;
};

enum class PngChannels { RGB, RGBA };

// A PNG file of a picture, one colour 0xAARRGGBB (not premultiplied) per pixel. An RGB file leaves
// the alpha out (the decoded image is then not transparent).
std::vector<std::uint8_t> encodePng(int width, int height, const std::function<std::uint32_t(int x, int y)>& pixel,
                                    PngChannels channels = PngChannels::RGBA);

}  // namespace test_support
