#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "animation/AnimSymbol.h"
#include "animation/ClipConstruction.h"
#include "animation/FilterType.h"
#include "kit/view/geom/Matrix.h"
#include "viewassets/AssetLibrary.h"

namespace view::display {
class MovieClip;
}

namespace anim {

class AnimBitmapSymbol;
class AnimSpriteSymbol;
class AnimLibrary;
using AnimLibraryPtr = std::shared_ptr<AnimLibrary>;

// The asset library of one animation bundle: reads the bundle's library data (a JSON text asset)
// into a table of symbols and hands out a new movie clip of the root timeline, or of a sprite
// exported under a class name, on every request.
//
// The library loads its data, keeps the symbol table and the class bindings, and merges images
// with their alpha masks (AnimLibraryImages.cpp). Reading the data is the library-data reader's
// (records/LibraryDataReader.h), with one reader per record kind (records/RecordReaders.h).
class AnimLibrary : public view::utils::AssetLibrary {
public:
    static constexpr const char* CLASS_NAME = "anim.AnimLibrary";

    // Images whose alpha mask has been dealt with.
    std::map<std::string, bool, std::less<>> alphaCheck;
    // For every bitmap symbol with a class name, its image asset id; entries survive later loads.
    std::map<std::string, std::string, std::less<>> bitmapClassNames;
    // The bitmap symbols in record order.
    std::vector<std::shared_ptr<AnimBitmapSymbol>> bitmapSymbols;
    // Frames per second of every timeline of the library; 0 until the data is parsed.
    double frameRate = 0;
    // Asset id of the library data text.
    core::OptionalString id;
    core::OptionalString instanceID;
    // True from the start of `load` until the base load has completed.
    bool preloading = false;
    std::shared_ptr<AnimSpriteSymbol> root;
    // The manifest's root path: prefix of the data path when it is fetched by path.
    core::OptionalString rootPath = std::string();
    // Every symbol by id; null until the first parse (the sign that the data has been parsed).
    std::optional<std::map<std::int32_t, AnimSymbolPtr>> symbols;
    // Every symbol that has a class name.
    std::optional<std::map<std::string, AnimSymbolPtr, std::less<>>> symbolsByClassName;
    // The key of this library in `instances`.
    core::OptionalString uuid;
    // The bounds on building one clip of this library's sprites, with all it nests.
    ClipConstruction _clipConstruction;

    AnimLibrary(core::OptionalString id, core::OptionalString uuid);
    // Makes a library and enters it in `instances`.
    static AnimLibraryPtr create(core::OptionalString id, core::OptionalString uuid);

    std::string className() const override { return CLASS_NAME; }

    // Every constructed library by uuid.
    static std::map<std::string, std::weak_ptr<AnimLibrary>, std::less<>>& instances();
    static AnimLibraryPtr get(const std::string& uuid);
    static core::app::Future<core::utils::AssetLibraryPtr> loadFromBundle(const core::utils::AssetBundlePtr& bundle);
    static core::app::Future<core::utils::AssetLibraryPtr> loadFromBytes(const core::utils::BytesPtr& bytes);
    static core::app::Future<core::utils::AssetLibraryPtr> loadFromFile(const std::string& path);

    void _fromManifest(const core::utils::AssetManifestPtr& manifest) override;
    core::app::Future<core::utils::AssetLibraryPtr> load() override;
    bool exists(const std::string& id, const core::OptionalString& type) override;
    std::vector<std::string> list(const core::OptionalString& type) override;
    void unload() override;
    std::shared_ptr<view::display::MovieClip> getMovieClip(const std::string& id) override;
    bool bind(const std::string& className, const std::shared_ptr<view::display::DisplayObject>& instance) override;

    // The symbol of this id when it is a `T`, else null (also before the data is parsed).
    template <typename T>
    std::shared_ptr<T> symbolOf(std::int32_t symbolId) const {
        if (!symbols) return nullptr;
        const auto found = symbols->find(symbolId);
        if (found == symbols->end()) return nullptr;
        return std::dynamic_pointer_cast<T>(found->second);
    }

    // Library images (AnimLibraryImages.cpp).
    ImagePtr getImage(const std::string& id) override;
    core::app::Future<ImagePtr> loadImage(const std::string& id) override;

    // Twentieths of a pixel to pixels: the Int conversion of the value, divided by 20.
    static double _pixel(const core::Value& value);

    // The record readers, one per symbol kind; each hands over to the reader in records/.
    static std::shared_ptr<AnimBitmapSymbol> _parseBitmap(const core::Value& record);
    static AnimSymbolPtr _parseButton(const core::Value& record);
    static AnimSymbolPtr _parseDynamicText(const core::Value& record);
    static AnimSymbolPtr _parseFont(const core::Value& record);
    static AnimSymbolPtr _parseShape(const core::Value& record);
    static std::shared_ptr<AnimSpriteSymbol> _parseSprite(const core::Value& record);
    // The matrix record of sprites, shapes and texts (anim::parseMatrix).
    static std::optional<view::geom::Matrix> _parseMatrix(const std::optional<std::vector<double>>& values);
    static AnimSymbolPtr _parseStaticText(const core::Value& record);
    // The filter list of a frame object (records/FilterRecords.h): null for a value that is not an array.
    static std::optional<std::vector<FilterType>> _parseFilters(const core::Value& filters);

    // Merges a separate alpha mask (its red channel, may be null) into an image's alpha channel
    // and flags the image's pixels as premultiplied (AnimLibraryImages.cpp).
    void _copyChannel(const ImagePtr& image, const ImagePtr& mask);

private:
    using LibraryPromise = core::app::Promise<core::utils::AssetLibraryPtr>;
    // What the worker made of the library data.
    struct ParsedData;

    // The parse of the library data text, on the worker thread (read where it stands when its string
    // has room for the reader's padding, Json.h); its symbols are taken over on the main thread. Text
    // that is not JSON raises there, out of the main queue's drain, and the load stays pending.
    void parseLibraryData(const std::string& text, const LibraryPromise& promise);
    // The main thread's part: the symbols taken over and the base load started, or the failure.
    void takeParsedData(ParsedData parsed, const LibraryPromise& promise);
    // Stores text read for a load in the cache and parses it; while another parse runs, once that
    // has landed.
    void parseArrivedText(std::string text, const LibraryPromise& promise);
    // Goes on with the loads held up while the worker read the data, after the current task.
    void resumeWaitingLoads();
    // Merges the mask into the image, caches the merged image under its id and settles the id.
    void settleMaskedImage(const std::string& imageId, const std::string& alphaId, const ImagePtr& image,
                           const ImagePtr& mask);

    // True while the worker reads this library's data text, which no load may change meanwhile.
    bool parsing_ = false;
    // The steps of loads held up while parsing, taken up once the parse has landed.
    std::vector<std::function<void()>> afterParse_;
};

// Registers "anim.AnimLibrary" in the class registry. Safe to call any number of times.
void registerAnimLibraryClasses();

}  // namespace anim
