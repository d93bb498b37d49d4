#include "kit/view/media/SoundData.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "kit/core/app/MainQueue.h"
#include "kit/core/app/Worker.h"
#include "tests/support/ToneBuffer.h"

namespace view::media {
namespace {

using namespace std::chrono_literals;

// Drains the main queue until every job given to the worker so far has delivered its results.
bool drainWorkerResults() {
    bool done = false;
    core::app::Worker::instance().run([&done] { core::app::MainQueue::instance().post([&done] { done = true; }); });
    return core::app::MainQueue::instance().drainUntil([&done] { return done; }, 10s);
}

TEST(SoundData, AConversionConvertsOnceAndHoldsNoSoundDataItsOwnersDropped) {
    // Mono at 22.05 kHz is converted for the 44.1 kHz stereo mixer on the worker.
    auto kept = std::make_shared<SoundData>(test_support::toneBuffer(500, 1, 22050), AudioFormat{});
    int keptReady = 0;
    kept->whenReady([&keptReady] { ++keptReady; });
    kept->whenReady([&keptReady] { ++keptReady; });

    auto dropped = std::make_shared<SoundData>(test_support::toneBuffer(500, 1, 22050), AudioFormat{});
    bool droppedReady = false;
    dropped->whenReady([&droppedReady] { droppedReady = true; });
    const std::weak_ptr<SoundData> watched = dropped;
    dropped.reset();
    EXPECT_TRUE(watched.expired()) << "its last owner let go of it here, on the main thread";

    ASSERT_TRUE(drainWorkerResults());
    EXPECT_EQ(keptReady, 2);
    EXPECT_TRUE(kept->ready());
    EXPECT_EQ(kept->pcm().size(), 22050u * 4) << "half a second of 16-bit stereo at 44.1 kHz";
    EXPECT_FALSE(droppedReady);
}

}  // namespace
}  // namespace view::media
