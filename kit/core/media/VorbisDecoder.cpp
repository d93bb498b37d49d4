#include "kit/core/media/VorbisDecoder.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "kit/core/app/Worker.h"
#include "kit/core/utils/Log.h"

namespace core::media {

namespace {

// The memory that the decoder reads through its callbacks, with a read position.
struct MemorySource {
    std::span<const std::uint8_t> bytes;
    std::size_t position = 0;
};

std::size_t readMemory(void* destination, std::size_t size, std::size_t count, void* source) noexcept {
    auto& memory = *static_cast<MemorySource*>(source);
    if (size == 0) return 0;
    const std::size_t left = memory.bytes.size() - memory.position;
    const std::size_t items = std::min(count, left / size);
    if (items == 0) return 0;
    std::memcpy(destination, memory.bytes.data() + memory.position, items * size);
    memory.position += items * size;
    return items;
}

int seekMemory(void* source, ogg_int64_t offset, int whence) noexcept {
    auto& memory = *static_cast<MemorySource*>(source);
    const auto size = static_cast<ogg_int64_t>(memory.bytes.size());
    ogg_int64_t base = 0;
    if (whence == SEEK_CUR) base = static_cast<ogg_int64_t>(memory.position);
    if (whence == SEEK_END) base = size;
    const ogg_int64_t target = base + offset;
    if (target < 0 || target > size) return -1;
    memory.position = static_cast<std::size_t>(target);
    return 0;
}

long tellMemory(void* source) noexcept {
    return static_cast<long>(static_cast<MemorySource*>(source)->position);
}

constexpr ov_callbacks MEMORY_CALLBACKS{readMemory, seekMemory, nullptr, tellMemory};

// An open decoder; cleared when it goes out of scope.
class VorbisFile {
public:
    explicit VorbisFile(MemorySource& source)
        : open_(ov_open_callbacks(&source, &file_, nullptr, 0, MEMORY_CALLBACKS) == 0) {}
    ~VorbisFile() {
        if (open_) ov_clear(&file_);
    }
    VorbisFile(const VorbisFile&) = delete;
    VorbisFile& operator=(const VorbisFile&) = delete;

    bool isOpen() const { return open_; }
    OggVorbis_File* get() { return &file_; }

private:
    OggVorbis_File file_{};
    bool open_;
};

bool sameFormat(const vorbis_info* info, int channels, int sampleRate) {
    return info != nullptr && info->channels == channels && info->rate == sampleRate;
}

constexpr int BIG_ENDIAN_OUTPUT = std::endian::native == std::endian::big ? 1 : 0;
constexpr int BYTES_PER_SAMPLE = 2;
constexpr int SIGNED_SAMPLES = 1;

// Refuses a stream over the budget, with one warning.
AudioBufferPtr overBudget(std::string_view name) {
    utils::Log::warn("core.media.AudioBuffer", "Audio " + std::string(name) +
                                                   " lasts over the limit of 30 minutes of stereo at 48 kHz; it is "
                                                   "not decoded");
    return nullptr;
}

// Refuses a stream that the budget of all decoded sound cannot hold, with one warning.
AudioBufferPtr overProcessBudget(std::string_view name, const DecodedSoundBudget& budget) {
    const std::size_t minutes = budget.limit() / (std::size_t{60} * 48000 * 2);
    utils::Log::warn("core.media.AudioBuffer",
                     "Audio " + std::string(name) + " would take the sound decoded at once past the limit of " +
                         std::to_string(minutes) + " minutes of stereo at 48 kHz; it is not decoded");
    return nullptr;
}

// Makes room for `needed` samples in the buffer, its memory and its share of the budget growing by
// steps of about a half (within the stream's limit), so an understated stream is not copied at every
// page; false when the budget cannot hold them.
bool makeRoom(AudioBuffer& buffer, std::size_t needed, std::size_t sampleLimit) {
    std::vector<std::int16_t>& samples = buffer.samples;
    if (needed <= samples.capacity()) return true;
    const std::size_t step = std::min(sampleLimit, std::max(needed, samples.capacity() + samples.capacity() / 2));
    if (!buffer.budgetShare.growTo(step) && !buffer.budgetShare.growTo(needed)) return false;
    samples.reserve(buffer.budgetShare.samples());
    return true;
}

// Whether the length the stream's last page declares, over all its channels, passes the limit.
bool declaresOverBudget(OggVorbis_File* file, int channels, std::size_t sampleLimit) {
    const ogg_int64_t frames = ov_pcm_total(file, -1);
    return frames > 0 && static_cast<double>(frames) * channels > static_cast<double>(sampleLimit);
}

}  // namespace

AudioBufferPtr decodeVorbis(std::span<const std::uint8_t> bytes, std::string_view name, std::size_t sampleLimit,
                            DecodedSoundBudget& budget) {
    MemorySource source{bytes};
    VorbisFile file(source);
    if (!file.isOpen()) return nullptr;
    const vorbis_info* info = ov_info(file.get(), -1);
    if (info == nullptr || info->channels <= 0 || info->rate <= 0 || info->rate > INT32_MAX) return nullptr;
    // The declared length is cheap to check first; a stream whose pages understate it is stopped
    // once its samples pass the limit.
    if (declaresOverBudget(file.get(), info->channels, sampleLimit)) return overBudget(name);

    auto buffer = std::make_shared<AudioBuffer>();
    buffer->channels = info->channels;
    buffer->sampleRate = static_cast<int>(info->rate);
    buffer->budgetShare = budget.share();
    // The length the stream declares is taken from the budget at once, so its samples are never
    // copied while they grow.
    const ogg_int64_t declaredFrames = ov_pcm_total(file.get(), -1);
    if (declaredFrames > 0 &&
        !makeRoom(*buffer, static_cast<std::size_t>(declaredFrames) * static_cast<std::size_t>(info->channels),
                  sampleLimit)) {
        return overProcessBudget(name, budget);
    }
    std::array<char, 16384> chunk{};
    for (;;) {
        // Decoded on the worker while the process ends: nobody will take the sound.
        if (app::Worker::stopRequested()) return nullptr;
        int link = 0;
        const long got = ov_read(file.get(), chunk.data(), static_cast<int>(chunk.size()), BIG_ENDIAN_OUTPUT,
                                 BYTES_PER_SAMPLE, SIGNED_SAMPLES, &link);
        if (got == 0) {
            // The stream state keeps the end-of-stream flag of the last page read: without it the
            // file was cut short, and what came before is not the whole sound.
            if (file.get()->os.e_o_s == 0) return nullptr;
            break;
        }
        // A gap in the page sequence: the decoder has skipped it and goes on after it.
        if (got == OV_HOLE) continue;
        if (got < 0) return nullptr;
        // A chained stream whose next link changes the format cannot share one buffer; the sound
        // ends where the format changes.
        if (!sameFormat(ov_info(file.get(), link), buffer->channels, buffer->sampleRate)) break;
        const std::size_t count = static_cast<std::size_t>(got) / BYTES_PER_SAMPLE;
        const std::size_t at = buffer->samples.size();
        if (count > sampleLimit - at) return overBudget(name);
        if (!makeRoom(*buffer, at + count, sampleLimit)) return overProcessBudget(name, budget);
        buffer->samples.resize(at + count);
        std::memcpy(buffer->samples.data() + at, chunk.data(), count * BYTES_PER_SAMPLE);
    }
    if (buffer->samples.empty()) return nullptr;
    // A stream that overstated its length gives back the room it did not fill.
    if (buffer->samples.capacity() - buffer->samples.size() > buffer->samples.size() / 8) {
        buffer->samples.shrink_to_fit();
    }
    buffer->budgetShare.shrinkTo(buffer->samples.capacity());
    return buffer;
}

}  // namespace core::media
