#include "tests/support/OggStreams.h"

#include <vorbis/vorbisenc.h>

#include <memory>
#include <stdexcept>

namespace test_support {

namespace {

// The encoder's state, kept only to make the three header packets; cleared at the end of the scope.
class HeaderEncoder {
public:
    HeaderEncoder() {
        vorbis_info_init(&info_);
        if (vorbis_encode_init_vbr(&info_, 2, 48000, 0.1f) != 0) {
            vorbis_info_clear(&info_);
            throw std::runtime_error("the Vorbis encoder does not take the settings");
        }
        vorbis_comment_init(&comment_);
        vorbis_analysis_init(&dsp_, &info_);
    }
    ~HeaderEncoder() {
        vorbis_dsp_clear(&dsp_);
        vorbis_comment_clear(&comment_);
        vorbis_info_clear(&info_);
    }
    HeaderEncoder(const HeaderEncoder&) = delete;
    HeaderEncoder& operator=(const HeaderEncoder&) = delete;

    // The packets point into the encoder's memory, which lasts as long as it does.
    void headers(ogg_packet& identification, ogg_packet& comment, ogg_packet& codebooks) {
        vorbis_analysis_headerout(&dsp_, &comment_, &identification, &comment, &codebooks);
    }

private:
    vorbis_info info_;
    vorbis_comment comment_;
    vorbis_dsp_state dsp_;
};

struct StreamRelease {
    void operator()(ogg_stream_state* stream) const { ogg_stream_clear(stream); }
};

}  // namespace

std::vector<std::uint8_t> oggOfSilentPackets(int packets, std::int64_t declaredFrames) {
    HeaderEncoder encoder;
    ogg_stream_state state;
    ogg_stream_init(&state, 0x5345);
    const std::unique_ptr<ogg_stream_state, StreamRelease> stream(&state);

    std::vector<std::uint8_t> output;
    ogg_page page;
    const auto appendPages = [&](int (*next)(ogg_stream_state*, ogg_page*)) {
        while (next(stream.get(), &page) != 0) {
            output.insert(output.end(), page.header, page.header + page.header_len);
            output.insert(output.end(), page.body, page.body + page.body_len);
        }
    };

    ogg_packet identification;
    ogg_packet comment;
    ogg_packet codebooks;
    encoder.headers(identification, comment, codebooks);
    ogg_stream_packetin(stream.get(), &identification);
    ogg_stream_packetin(stream.get(), &comment);
    ogg_stream_packetin(stream.get(), &codebooks);
    appendPages(ogg_stream_flush);

    // An audio packet (first bit 0) of the long-block mode (next bit 1) whose floors, cut off by the
    // packet's end, are all unused: a block of silence.
    unsigned char longSilence = 0x02;
    for (int index = 0; index < packets; ++index) {
        const bool last = index + 1 == packets;
        ogg_packet packet{};
        packet.packet = &longSilence;
        packet.bytes = 1;
        packet.e_o_s = last ? 1 : 0;
        // The first audio packet ends a page of its own at granule 0, so the stream reads as starting
        // at 0 and the last page's granule as its length.
        packet.granulepos = last ? declaredFrames : index == 0 ? 0 : -1;
        packet.packetno = 3 + index;
        ogg_stream_packetin(stream.get(), &packet);
        appendPages(index == 0 ? ogg_stream_flush : ogg_stream_pageout);
    }
    appendPages(ogg_stream_flush);
    return output;
}

}  // namespace test_support
