/*
 * Keeps one mutex-guarded count of samples held against a fixed limit, changed only through take
 * and giveBack. A Share takes on growTo and gives back on shrinkTo, release, destruction or being
 * moved over; a moved-from share holds no budget and no samples.
 */
#include "kit/core/media/DecodedSoundBudget.h"

#include <utility>

namespace core::media {

DecodedSoundBudget& DecodedSoundBudget::process() {
    // Never destroyed: decoded sounds still held by work queued at the process's end give their share
    // back after static objects are gone.
    static DecodedSoundBudget* const budget = new DecodedSoundBudget(PROCESS_SAMPLES);
    return *budget;
}

std::size_t DecodedSoundBudget::held() const {
    std::lock_guard lock(mutex_);
    return held_;
}

bool DecodedSoundBudget::take(std::size_t samples) {
    std::lock_guard lock(mutex_);
    // Compares against what is left instead of adding, so held_ + samples cannot overflow. Only
    // take raises held_, so it never passes limit_ and the subtraction cannot wrap. Example: limit
    // 100, held 90, take 20 gives 20 > 10, refused with nothing taken.
    if (samples > limit_ - held_) return false;
    held_ += samples;
    return true;
}

void DecodedSoundBudget::giveBack(std::size_t samples) {
    std::lock_guard lock(mutex_);
    held_ -= samples;
}

DecodedSoundBudget::Share::Share(Share&& other) noexcept
    : budget_(std::exchange(other.budget_, nullptr)), samples_(std::exchange(other.samples_, 0)) {}

DecodedSoundBudget::Share& DecodedSoundBudget::Share::operator=(Share&& other) noexcept {
    if (this != &other) {
        // This share's own samples go back first; otherwise they would stay counted with no
        // holder.
        release();
        budget_ = std::exchange(other.budget_, nullptr);
        samples_ = std::exchange(other.samples_, 0);
    }
    return *this;
}

bool DecodedSoundBudget::Share::growTo(std::size_t samples) {
    if (samples <= samples_) return true;
    if (budget_ != nullptr && !budget_->take(samples - samples_)) return false;
    samples_ = samples;
    return true;
}

void DecodedSoundBudget::Share::shrinkTo(std::size_t samples) {
    if (samples >= samples_) return;
    if (budget_ != nullptr) budget_->giveBack(samples_ - samples);
    samples_ = samples;
}

void DecodedSoundBudget::Share::release() {
    shrinkTo(0);
}

}  // namespace core::media
