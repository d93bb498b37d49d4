// The library's images: an image whose bitmap names a separate alpha
// mask is merged with it the first time it is asked for once the library has loaded.

#include <memory>
#include <string>

#include "animation/AnimBitmapSymbol.h"
#include "animation/AnimLibrary.h"
#include "kit/core/Conversions.h"
#include "kit/core/graphics/Image.h"
#include "kit/core/graphics/ImageChannel.h"

namespace anim {

namespace {

// A bitmap's class name stands for its image path.
std::string imageIdFor(const AnimLibrary& library, const std::string& id) {
    const auto found = library.bitmapClassNames.find(id);
    return found != library.bitmapClassNames.end() ? found->second : id;
}

bool namesMaskedImage(const std::shared_ptr<AnimBitmapSymbol>& symbol, const std::string& imageId) {
    return symbol && symbol->path == imageId && symbol->alpha.has_value();
}

}  // namespace

AnimLibrary::ImagePtr AnimLibrary::getImage(const std::string& requestedId) {
    const std::string imageId = imageIdFor(*this, requestedId);
    if (!alphaCheck.contains(imageId)) {
        for (const std::shared_ptr<AnimBitmapSymbol>& symbol : bitmapSymbols) {
            if (!namesMaskedImage(symbol, imageId)) continue;
            ImagePtr image = core::utils::AssetLibrary::getImage(imageId);
            // Without an image there is nothing to merge into; the id stays unsettled so that an
            // image that turns up later is still merged.
            if (!image) return nullptr;
            const std::string& alphaId = *symbol->alpha;
            settleMaskedImage(imageId, alphaId, image, core::utils::AssetLibrary::getImage(alphaId));
            return image;
        }
        alphaCheck[imageId] = true;
    }
    return core::utils::AssetLibrary::getImage(imageId);
}

core::app::Future<AnimLibrary::ImagePtr> AnimLibrary::loadImage(const std::string& requestedId) {
    const std::string imageId = imageIdFor(*this, requestedId);
    // The library's own load asks for every preloaded image; merging waits until it has finished.
    if (!preloading && !alphaCheck.contains(imageId)) {
        for (const std::shared_ptr<AnimBitmapSymbol>& symbol : bitmapSymbols) {
            if (!namesMaskedImage(symbol, imageId)) {
                alphaCheck[imageId] = true;
                continue;
            }
            core::app::Promise<ImagePtr> promise;
            const auto library = std::static_pointer_cast<AnimLibrary>(self());
            const std::string alphaId = *symbol->alpha;
            const core::app::Future<ImagePtr> imageLoad = core::utils::AssetLibrary::loadImage(imageId);
            imageLoad.onError([promise](const core::Value& error) { promise.error(error); });
            imageLoad.onComplete([promise, library, imageId, alphaId](const ImagePtr& image) {
                if (!image) {
                    promise.complete(nullptr);
                    return;
                }
                const core::app::Future<ImagePtr> maskLoad = library->core::utils::AssetLibrary::loadImage(alphaId);
                maskLoad.onError([promise](const core::Value& error) { promise.error(error); });
                maskLoad.onComplete([promise, library, imageId, alphaId, image](const ImagePtr& mask) {
                    library->settleMaskedImage(imageId, alphaId, image, mask);
                    promise.complete(image);
                });
            });
            return promise.future();
        }
    }
    return core::utils::AssetLibrary::loadImage(imageId);
}

void AnimLibrary::settleMaskedImage(const std::string& imageId, const std::string& alphaId, const ImagePtr& image,
                                    const ImagePtr& mask) {
    _copyChannel(image, mask);
    cachedImages[imageId] = image;
    // The mask is dropped from the cache once merged, unless it is the image itself: dropping that
    // would lose the merge, and a later request would get the file without its alpha.
    if (alphaId != imageId) cachedImages.erase(alphaId);
    alphaCheck[imageId] = true;
}

void AnimLibrary::_copyChannel(const ImagePtr& image, const ImagePtr& mask) {
    if (!image) return;
    if (mask) {
        // The kit writes an alpha channel only into a transparent image.
        if (!image->transparent()) image->setTransparent(true);
        image->copyChannel(*mask, mask->rect(), core::graphics::Point{0, 0}, core::graphics::ImageChannel::RED,
                           core::graphics::ImageChannel::ALPHA);
    }
    // The exported colours are taken as already multiplied by the alpha they are shown with.
    if (image->buffer()) image->buffer()->premultiplied = true;
}

}  // namespace anim
