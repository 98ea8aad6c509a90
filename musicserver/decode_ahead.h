#pragma once
// Decodes a Vorbis stream ahead of its reader, a second at a time.
//
// The server takes decoded sound in steps of at most 4096 bytes, about 18 KB
// every 100 ms. Decoding that little per pass wakes the decoder with cold
// caches ten times a second, which costs about half as much again as the
// decoding itself; a second decoded in one go and handed out from here costs
// what a decoder running flat out costs. After the first second the decoder
// runs four seconds at a time: each wake-up after a sleep costs the decoding
// that follows it a little, and a second's run still costs a tenth more than
// running flat out. Next hands out the stream's bytes in
// their order and its other results (the end, a gap or an error) at the place
// in the stream where the decoder gave them, as ov_read would; only the sizes
// of the steps differ.

#include <cstddef>
#include <vector>
#include <vorbis/vorbisfile.h>

namespace mureq {

class DecodeAhead {
public:
    // Bytes decoded in one go when nothing is left: one second of 44100 Hz
    // stereo at the start of a stream (so that its first sound comes as soon),
    // four seconds after that.
    static constexpr std::size_t kFirstAheadBytes = 176400;
    static constexpr std::size_t kAheadBytes = 4 * kFirstAheadBytes;
    // The most each read from the decoder asks for (in frames of the stream's
    // link at the time; a link of more channels that begins there gives more).
    static constexpr std::size_t kStepBytes = 4096;

    DecodeAhead();

    // The next decoded bytes, interleaved 16-bit signed little-endian samples:
    // their count, at most `maxBytes`, with *bytes pointing at them until the
    // next call; 0 at the end of the stream; the decoder's negative result for
    // a gap or an error, once, where it came in the stream.
    long Next(OggVorbis_File& decoder, std::size_t maxBytes, int* section, const char** bytes);

    // Forgets what was decoded ahead (the decoder was cleared or reopened).
    void Clear();

private:
    // Decodes up to kFirstAheadBytes or kAheadBytes; stops early at a result that is not a count.
    void Decode(OggVorbis_File& decoder, int* section);
    // One read from the decoder, appended at end_: the count of bytes, 0 at the
    // end, or the decoder's negative result.
    long DecodeStep(OggVorbis_File& decoder, int* section);

    std::vector<char> data_;
    std::size_t begin_ = 0; // next byte to hand out
    std::size_t end_ = 0;   // end of the decoded bytes
    long result_ = 1;       // a result not yet handed out (0 end, negative), else 1
    bool started_ = false;  // decoded once since the stream began
};

} // namespace mureq
