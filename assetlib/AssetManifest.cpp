/*
 * Turns a library manifest's JSON text into an AssetManifest and back, and maps a caller's
 * manifest path to the file to read and the root path for its entries. parse reads the record's
 * fields, decodes "assets" from serialized text when "version" is 2 or less, then joins the
 * caller's root path in front of the manifest's own rootPath. fromFile and loadFromFile resolve
 * the path first, so a ".bundle" directory reads its "library.json", and derive a root from the
 * resolved file when none is given; both end in fromBytes and parse.
 */
#include "assetlib/AssetManifest.h"

#include "assetlib/Serializer.h"
#include "assetlib/Unserializer.h"
#include "kit/core/Json.h"

namespace core::utils {

namespace {

// A "version" of 2 or less means "assets" holds serialized text. A version that is not a number
// (true, text, an object) does not count as 2 or less.
bool holdsSerializedAssets(const Record& data) {
    const Value version = data.get("version");
    return version.isNumber() && toFloat(version) <= 2;
}

void readAssets(const Record& data, AssetManifest& manifest) {
    const Value assets = data.get("assets");
    if (holdsSerializedAssets(data)) {
        // decodedAssets keeps the whole decoded graph alive, and assets takes that root's list, or
        // null when the root is not a list.
        manifest.decodedAssets = core::OwnedGraph(Unserializer::run(toText(assets)));
        const Value& decoded = manifest.decodedAssets.root();
        manifest.assets = decoded.isArray() ? decoded.asArray() : nullptr;
        return;
    }
    // Without serialization, "assets" must already be a JSON list; any other value leaves assets
    // null.
    manifest.assets = assets.isArray() ? assets.asArray() : nullptr;
}

// Each argument as text; a value that is no list gives no arguments.
std::vector<std::string> readArguments(const Value& value) {
    std::vector<std::string> arguments;
    if (!value.isArray()) return arguments;
    for (const Value& argument : *value.asArray()) arguments.push_back(toText(argument));
    return arguments;
}

bool isEmpty(const OptionalString& text) {
    return !text || text->empty();
}

bool endsWith(const std::string& text, std::string_view suffix) {
    return text.ends_with(suffix);
}

// The path before its query, with backslashes as slashes.
std::string pathBase(const std::string& path) {
    // find gives npos when there is no '?', and substr(0, npos) keeps the whole text; for example
    // "a\\b.bundle?v=1" gives "a/b.bundle".
    std::string base = path.substr(0, path.find('?'));
    for (char& c : base) {
        if (c == '\\') c = '/';
    }
    return base;
}

}  // namespace

AssetManifestPtr AssetManifest::parse(const OptionalString& data, const OptionalString& rootPath) {
    if (isEmpty(data)) return nullptr;
    const Value json = core::json::parse(*data);
    AssetManifestPtr manifest = create();
    // JSON that is not an object still gives a manifest, with the defaults: an empty assets list,
    // no arguments and version 2.
    if (json.isRecord()) {
        const Record& fields = *json.asRecord();
        if (fields.has("name")) manifest->name = toStringOrNull(fields.get("name"));
        if (fields.has("libraryType")) manifest->libraryType = toStringOrNull(fields.get("libraryType"));
        if (fields.has("libraryArgs")) manifest->libraryArgs = readArguments(fields.get("libraryArgs"));
        if (fields.has("assets")) readAssets(fields, *manifest);
        // "version" is never read from the text, so a parsed manifest keeps version 2.
        if (fields.has("rootPath")) manifest->rootPath = toStringOrNull(fields.get("rootPath"));
    }
    if (!isEmpty(rootPath)) {
        // For example, caller root "libs/ui.bundle" and manifest rootPath "img" give
        // "libs/ui.bundle/img"; an absent or empty manifest rootPath gives the caller's root
        // alone.
        manifest->rootPath = isEmpty(manifest->rootPath) ? *rootPath : *rootPath + "/" + *manifest->rootPath;
    }
    return manifest;
}

std::string AssetManifest::serialize() const {
    // Absent optional fields are written as null values rather than left out.
    auto optional = [](const OptionalString& text) { return text ? Value(*text) : Value(); };
    auto arguments = makeArray();
    for (const std::string& argument : libraryArgs) arguments->push_back(argument);
    auto record = Record::create();
    record->set("version", version);
    record->set("libraryType", optional(libraryType));
    record->set("libraryArgs", arguments);
    record->set("name", optional(name));
    // Written as one serialized string, which parse decodes again while version is 2 or less.
    record->set("assets", Serializer::run(assets));
    record->set("rootPath", optional(rootPath));
    return core::json::stringify(record);
}

AssetManifestPtr AssetManifest::fromBytes(const BytesPtr& bytes, const OptionalString& rootPath) {
    if (!bytes) return nullptr;
    return parse(bytes->toString(), rootPath);
}

AssetManifestPtr AssetManifest::fromFile(const OptionalString& path, const OptionalString& rootPath) {
    const OptionalString file = _resolvePath(path);
    // The root comes from the resolved file, so "ui.bundle" reads "ui.bundle/library.json" with
    // root "ui.bundle".
    const OptionalString root = _resolveRootPath(rootPath, file);
    if (!file) return nullptr;
    return fromBytes(Bytes::fromFile(*file), root);
}

app::Future<AssetManifestPtr> AssetManifest::loadFromBytes(const BytesPtr& bytes, const OptionalString& rootPath) {
    // Parsing runs before the future is made, so a JSON error raises from this call instead of
    // failing the future.
    return app::Future<AssetManifestPtr>::withValue(fromBytes(bytes, rootPath));
}

app::Future<AssetManifestPtr> AssetManifest::loadFromFile(const OptionalString& path, const OptionalString& rootPath) {
    const OptionalString file = _resolvePath(path);
    const OptionalString root = _resolveRootPath(rootPath, file);
    if (!file) return app::Future<AssetManifestPtr>::withError(Value("Cannot load manifest: null path"));
    // A JSON error raises inside the continuation: it leaves towards the main loop and the returned
    // future stays pending.
    return Bytes::loadFromFile(*file).then(
        [root](const BytesPtr& bytes) { return app::Future<AssetManifestPtr>::withValue(fromBytes(bytes, root)); });
}

OptionalString AssetManifest::_resolvePath(const OptionalString& path) {
    if (!path) return std::nullopt;
    std::string base = pathBase(*path);
    while (endsWith(base, "/")) base.pop_back();
    // A path that is no bundle is returned untouched, backslashes and query included.
    if (!endsWith(base, ".bundle")) return path;
    const std::size_t query = path->find('?');
    // For example, "pack.bundle/?v=3" has base "pack.bundle" and gives
    // "pack.bundle/library.json?v=3", keeping the query.
    return base + "/library.json" + (query == std::string::npos ? "" : path->substr(query));
}

OptionalString AssetManifest::_resolveRootPath(const OptionalString& rootPath, const OptionalString& path) {
    // A given root wins, even an empty one.
    if (rootPath) return rootPath;
    if (!path) return std::nullopt;
    std::string base = pathBase(*path);
    while (endsWith(base, "/")) {
        // A path of only slashes keeps "/" as its root.
        if (base == "/") return base;
        base.pop_back();
    }
    if (endsWith(base, ".bundle")) return base;
    if (base == "." || base == "..") return base;
    const std::size_t slash = base.rfind('/');
    // Otherwise the file's directory: "a/b/library.json" gives "a/b", and a bare "library.json"
    // gives an empty root.
    return slash == std::string::npos ? std::string() : base.substr(0, slash);
}

}  // namespace core::utils
