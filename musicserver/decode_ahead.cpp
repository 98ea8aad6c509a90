#include "musicserver/decode_ahead.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace mureq {
namespace {

#if defined(__x86_64__)
// ov_read's conversion on x86-64, eight frames at a time: each float times
// 32768 rounded to nearest (ties to even, as cvtsd2si rounds there), clipped to
// 16 bits. Converting the float directly rounds as its exact double does.
void ConvertToPcm16(const float* const* pcm, int channels, long frames, char* out) {
    const __m128 scale = _mm_set1_ps(32768.0f);
    auto eight = [&](const float* in) {
        const __m128i low = _mm_cvtps_epi32(_mm_mul_ps(_mm_loadu_ps(in), scale));
        const __m128i high = _mm_cvtps_epi32(_mm_mul_ps(_mm_loadu_ps(in + 4), scale));
        return _mm_packs_epi32(low, high); // saturates as the clipping does
    };
    long i = 0;
    if (channels == 2) {
        for (; i + 8 <= frames; i += 8) {
            const __m128i left = eight(pcm[0] + i);
            const __m128i right = eight(pcm[1] + i);
            auto* to = reinterpret_cast<__m128i*>(out + 4 * i);
            _mm_storeu_si128(to, _mm_unpacklo_epi16(left, right));
            _mm_storeu_si128(to + 1, _mm_unpackhi_epi16(left, right));
        }
    } else if (channels == 1) {
        for (; i + 8 <= frames; i += 8)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i), eight(pcm[0] + i));
    }
    for (; i < frames; ++i) {
        for (int c = 0; c < channels; ++c) {
            const int value = _mm_cvtss_si32(_mm_set_ss(pcm[c][i] * 32768.0f));
            const auto sample = static_cast<std::int16_t>(std::clamp(value, -32768, 32767));
            std::memcpy(out + 2 * (i * channels + c), &sample, 2);
        }
    }
}
#endif

} // namespace

DecodeAhead::DecodeAhead() : data_(kAheadBytes + kStepBytes) {}

long DecodeAhead::Next(OggVorbis_File& decoder, std::size_t maxBytes, int* section,
                       const char** bytes) {
    *bytes = nullptr;
    if (begin_ == end_ && result_ > 0)
        Decode(decoder, section);
    if (begin_ == end_) {
        const long result = result_;
        if (result < 0)
            result_ = 1; // a gap or an error is given once; the stream goes on after it
        return result;
    }
    const std::size_t count = std::min(maxBytes, end_ - begin_);
    *bytes = data_.data() + begin_;
    begin_ += count;
    return static_cast<long>(count);
}

void DecodeAhead::Clear() {
    begin_ = end_ = 0;
    result_ = 1;
    started_ = false;
}

void DecodeAhead::Decode(OggVorbis_File& decoder, int* section) {
    begin_ = end_ = 0;
    const std::size_t ahead = started_ ? kAheadBytes : kFirstAheadBytes;
    started_ = true;
    while (end_ < ahead) {
        const long got = DecodeStep(decoder, section);
        if (got <= 0) {
            result_ = got;
            return;
        }
        end_ += static_cast<std::size_t>(got);
    }
}

long DecodeAhead::DecodeStep(OggVorbis_File& decoder, int* section) {
#if defined(__x86_64__)
    // The float samples are converted here: ov_read's own conversion, a sample
    // at a time, costs about a tenth of the decoding.
    const vorbis_info* info = ov_info(&decoder, -1);
    if (info && (info->channels == 1 || info->channels == 2)) {
        float** pcm = nullptr;
        const long got = ov_read_float(
            &decoder, &pcm, static_cast<int>(kStepBytes) / (2 * info->channels), section);
        if (got <= 0)
            return got;
        // The samples are those of the stream's link now current, which may
        // have another channel count than the one before.
        info = ov_info(&decoder, -1);
        const int channels = info ? info->channels : 0;
        if (channels < 1 || channels > 255)
            return OV_EINVAL;
        const std::size_t bytes = static_cast<std::size_t>(got) * 2 * channels;
        if (data_.size() < end_ + bytes)
            data_.resize(end_ + bytes);
        ConvertToPcm16(pcm, channels, got, data_.data() + end_);
        return static_cast<long>(bytes);
    }
#endif
    return ov_read(&decoder, data_.data() + end_, static_cast<int>(kStepBytes), 0, 2, 1, section);
}

} // namespace mureq
