#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace core::utils {

// How much memory the entries of one bundle may take once inflated (stored entries count too, as
// they are copied out of the archive).
struct BundleLimits {
    static constexpr std::size_t DEFAULT_ENTRY_BYTES = std::size_t{512} << 20;
    static constexpr std::size_t DEFAULT_TOTAL_BYTES = std::size_t{1} << 30;

    std::size_t entryBytes = DEFAULT_ENTRY_BYTES;
    std::size_t totalBytes = DEFAULT_TOTAL_BYTES;
};

// Counts the bytes a bundle's entries take as they are inflated, and refuses an entry as soon as it
// passes a limit: "Entry " + name + " inflates to more than " + N + " bytes" for one entry,
// "Bundle inflates to more than " + N + " bytes" for all of them together.
class InflateBudget {
public:
    explicit InflateBudget(BundleLimits limits) : limits_(limits) {}

    // Inflates one entry's raw DEFLATE data into `output` within the budget; returns the input bytes
    // the stream took (see inflateRaw).
    std::size_t inflate(const std::string& name, std::span<const std::uint8_t> input, std::vector<std::uint8_t>& output,
                        std::size_t sizeHint);
    std::size_t inflate(const std::string& name, std::span<const std::uint8_t> input, std::string& output,
                        std::size_t sizeHint);
    // Counts an entry whose bytes are copied as they are.
    void chargeStored(const std::string& name, std::size_t size);

private:
    template <typename Output>
    std::size_t inflateCounted(const std::string& name, std::span<const std::uint8_t> input, Output& output,
                               std::size_t sizeHint);
    std::size_t allowance() const;
    [[noreturn]] void refuse(const std::string& name) const;

    BundleLimits limits_;
    std::size_t used_ = 0;
};

}  // namespace core::utils
