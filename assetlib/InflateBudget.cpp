/*
 * Enforces a per-entry cap and a per-bundle cap on inflated size. Each inflate hands the decoder
 * the current allowance as its output cap, turns the decoder's limit error into a named refusal
 * and adds the bytes the output grew by to the running total. Stored entries are charged by their
 * size without inflating.
 */
#include "assetlib/InflateBudget.h"

#include <algorithm>

#include "kit/core/Error.h"
#include "kit/core/utils/Inflate.h"

namespace core::utils {

std::size_t InflateBudget::allowance() const {
    // This is the smaller of the per-entry cap and what the bundle total has left. For example,
    // with the defaults and 700 MiB used, it gives 324 MiB.
    return std::min(limits_.entryBytes, limits_.totalBytes - used_);
}

void InflateBudget::refuse(const std::string& name) const {
    // An allowance below the per-entry cap means the bundle total was the limit reached, so the
    // bundle message is chosen.
    if (allowance() < limits_.entryBytes) {
        throw Error("Bundle inflates to more than " + std::to_string(limits_.totalBytes) + " bytes");
    }
    throw Error("Entry " + name + " inflates to more than " + std::to_string(limits_.entryBytes) + " bytes");
}

std::size_t InflateBudget::inflate(const std::string& name, std::span<const std::uint8_t> input,
                                   std::vector<std::uint8_t>& output, std::size_t sizeHint) {
    return inflateCounted(name, input, output, sizeHint);
}

std::size_t InflateBudget::inflate(const std::string& name, std::span<const std::uint8_t> input, std::string& output,
                                   std::size_t sizeHint) {
    return inflateCounted(name, input, output, sizeHint);
}

template <typename Output>
std::size_t InflateBudget::inflateCounted(const std::string& name, std::span<const std::uint8_t> input, Output& output,
                                          std::size_t sizeHint) {
    const std::size_t before = output.size();
    std::size_t consumed = 0;
    try {
        consumed = inflateRaw(input, output, sizeHint, allowance());
    } catch (const InflateLimitExceeded&) {
        refuse(name);
    }
    // Only the growth is counted, so output that already held bytes is not charged twice.
    used_ += output.size() - before;
    return consumed;
}

void InflateBudget::chargeStored(const std::string& name, std::size_t size) {
    if (size > allowance()) refuse(name);
    used_ += size;
}

}  // namespace core::utils
