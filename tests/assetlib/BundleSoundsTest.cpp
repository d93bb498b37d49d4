// Bundles whose sounds would decode to far more memory than their size: one long silent Ogg named by
// many ids is decoded once and shared, and decoded sound the process cannot hold any more is refused
// with one warning naming the file, the library still opening.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "assetlib/AssetBundle.h"
#include "assetlib/AssetLibrary.h"
#include "kit/core/media/AudioBuffer.h"
#include "kit/core/media/DecodedSoundBudget.h"
#include "tests/support/OggStreams.h"
#include "tests/support/TestData.h"
#include "tests/support/ZipWriter.h"

namespace {

using core::media::DecodedSoundBudget;
using core::utils::AssetBundle;
using core::utils::AssetLibrary;
using core::utils::AssetLibraryPtr;

constexpr const char* SOUND_ENTRY = "sounds/long.ogg";
constexpr std::size_t FRAMES_PER_MINUTE = std::size_t{60} * 48000;
// A one-byte packet of the encoder's long blocks decodes to 1,024 frames of silence (the first to none).
constexpr std::size_t FRAMES_PER_PACKET = 1024;
constexpr std::size_t DECLARED_FRAMES = FRAMES_PER_MINUTE * 59 / 2;
constexpr std::size_t PACKETS = DECLARED_FRAMES / FRAMES_PER_PACKET;

// 29.5 minutes of stereo silence in about 100 KB.
const std::vector<std::uint8_t>& longSilence() {
    static const std::vector<std::uint8_t> ogg =
        test_support::oggOfSilentPackets(static_cast<int>(PACKETS), static_cast<std::int64_t>(DECLARED_FRAMES));
    return ogg;
}

// A bundle without a library type whose manifest lists the one sound entry under `ids` ids.
core::utils::BytesPtr bundleNamingTheSound(int ids) {
    std::string assets;
    for (int id = 0; id < ids; ++id) {
        assets += std::string(id ? "," : "") + R"({"id":"sound)" + std::to_string(id) + R"(","path":")" +
                  SOUND_ENTRY + R"(","type":")" + (id % 2 ? "MUSIC" : "SOUND") + R"("})";
    }
    return test_support::ZipWriter()
        .add("library.json", R"({"name":"sounds","version":3,"assets":[)" + assets + "]}")
        .add(SOUND_ENTRY, longSilence())
        .toBytes();
}

TEST(BundleSounds, ALongSoundIsDecodedOnceForAllItsIdsAndRefusedPastTheProcessBudget) {
    DecodedSoundBudget& budget = DecodedSoundBudget::process();
    struct Case {
        const char* name;
        int ids;
        // Minutes of stereo at 48 kHz held by others while the bundle opens.
        std::size_t minutesHeldBefore;
        bool decodes;
    };
    const std::vector<Case> cases{
        {"one id", 1, 0, true},
        {"three ids", 3, 0, true},
        {"25 ids", 25, 0, true},
        {"29.5 minutes beside 30 held", 3, 30, true},
        {"29.5 minutes beside 31 held", 3, 31, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        DecodedSoundBudget::Share heldBefore = budget.share();
        ASSERT_TRUE(heldBefore.growTo(test.minutesHeldBefore * FRAMES_PER_MINUTE * 2));
        const std::size_t held = budget.held();

        testing::internal::CaptureStdout();
        const auto opening = AssetLibrary::fromBundleInBackground(AssetBundle::fromBytes(bundleNamingTheSound(test.ids)));
        const bool finished = test_support::waitFor(opening);
        const std::string printed = testing::internal::GetCapturedStdout();
        ASSERT_TRUE(finished);
        const AssetLibraryPtr library = opening.value();
        ASSERT_NE(library, nullptr);

        const auto first = library->getAudioBuffer("sound0");
        for (int id = 0; id < test.ids; ++id) {
            EXPECT_EQ(library->getAudioBuffer("sound" + std::to_string(id)), first) << "id " << id;
        }
        if (test.decodes) {
            ASSERT_NE(first, nullptr);
            EXPECT_EQ(first->frameCount(), (PACKETS - 1) * FRAMES_PER_PACKET);
            // One decoding, however many ids share it, its memory taken once as the stream declared it.
            EXPECT_EQ(budget.held() - held, first->samples.capacity());
            EXPECT_EQ(first->samples.capacity(), DECLARED_FRAMES * 2);
            EXPECT_EQ(printed, "");
        } else {
            EXPECT_EQ(first, nullptr);
            EXPECT_EQ(budget.held(), held);
            EXPECT_EQ(printed, "[core.media.AudioBuffer] WARNING: Audio sounds/long.ogg would take the sound decoded "
                               "at once past the limit of 60 minutes of stereo at 48 kHz; it is not decoded\n");
        }
    }
}

}  // namespace
