#pragma once

#include <cstddef>
#include <mutex>

namespace core::media {

// The decoded sound a process holds at once, counted in samples over all channels. Every decoded
// stream takes a share of it while it decodes and keeps that share while its buffer lives, so sounds
// of every library, music and file loads together stay within one limit. Safe to use from any thread.
class DecodedSoundBudget {
public:
    // One hour of stereo at 48 kHz, about 660 MiB of 16-bit samples: two of the longest streams.
    static constexpr std::size_t PROCESS_SAMPLES = std::size_t{60} * 60 * 48000 * 2;

    // The part of the budget one holder has taken; given back when it goes.
    class Share {
    public:
        Share() = default;
        ~Share() { release(); }
        Share(Share&& other) noexcept;
        Share& operator=(Share&& other) noexcept;
        Share(const Share&) = delete;
        Share& operator=(const Share&) = delete;

        // Takes more of the budget so that the share holds `samples`; false (nothing taken) when the
        // budget has not that much left. A share of no budget grows to anything.
        bool growTo(std::size_t samples);
        // Gives back what the share holds beyond `samples`.
        void shrinkTo(std::size_t samples);
        std::size_t samples() const { return samples_; }

    private:
        friend class DecodedSoundBudget;
        explicit Share(DecodedSoundBudget& budget) : budget_(&budget) {}
        void release();

        DecodedSoundBudget* budget_ = nullptr;
        std::size_t samples_ = 0;
    };

    explicit DecodedSoundBudget(std::size_t limit) : limit_(limit) {}
    DecodedSoundBudget(const DecodedSoundBudget&) = delete;
    DecodedSoundBudget& operator=(const DecodedSoundBudget&) = delete;

    // The process's budget, of PROCESS_SAMPLES.
    static DecodedSoundBudget& process();

    // A new, empty share of this budget, which must outlive it.
    Share share() { return Share(*this); }
    std::size_t limit() const { return limit_; }
    // The samples all shares hold now.
    std::size_t held() const;

private:
    bool take(std::size_t samples);
    void giveBack(std::size_t samples);

    const std::size_t limit_;
    mutable std::mutex mutex_;
    std::size_t held_ = 0;
};

}  // namespace core::media
