// Reads arbitrary bytes as a bundle archive. Archive errors are expected; anything else (a crash, a
// sanitizer report, an escaping exception of another kind, a bundle that contradicts itself) is a find.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "assetlib/AssetBundle.h"
#include "kit/core/Error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto bytes = core::utils::Bytes::create(std::vector<std::uint8_t>(data, data + size));
    try {
        const auto bundle = core::utils::AssetBundle::fromBytes(bytes);
        if (bundle->size() > bundle->paths.size()) std::abort();
        for (const auto& path : bundle->paths) {
            if (!bundle->contains(path)) std::abort();
            // Each entry's data is inflated as it is asked for; damaged data raises here.
            try {
                if (!bundle->bytes(path)) std::abort();
            } catch (const core::Error&) {
            }
        }
    } catch (const core::Error&) {
    }
    return 0;
}
