#include "tools/clipmaker/Effects.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace clipmaker::detail {

namespace {

constexpr int kChannels = 3;
constexpr int kPixelBytes = 4;
constexpr int kNoiseBits = 12;  // table entries: 4096

std::uint8_t Clip(int value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 255)); }

// A box's mean as a multiplication by 65536 / (2r + 1) keeping the upper
// 16 bits, which vector units do in one step. Sums fit 16 bits for the
// boxes of blur radii up to 100 (201 bytes at most).
struct BoxMean {
    explicit BoxMean(int r)
        : half(static_cast<std::uint16_t>(r)), scale(static_cast<std::uint16_t>(65536 / (2 * r + 1))) {}
    std::uint8_t operator()(std::uint16_t sum) const {
        return static_cast<std::uint8_t>((static_cast<std::uint32_t>(static_cast<std::uint16_t>(sum + half)) * scale) >>
                                         16);
    }
    std::uint16_t half, scale;
};

// One box pass along rows: each byte becomes the mean of the 2r+1 bytes of
// its channel around it, the edge pixels repeated beyond the border. The
// unused fourth byte is blurred along; nothing reads it.
void BoxRows(Picture p, int r, std::vector<std::uint8_t>& line) {
    const BoxMean mean(r);
    const std::size_t rowBytes = static_cast<std::size_t>(p.width) * kPixelBytes;
    const std::size_t pad = static_cast<std::size_t>(r + 1) * kPixelBytes;  // one more on the right: see below
    line.resize(rowBytes + 2 * pad);
    for (int y = 0; y < p.height; ++y) {
        std::uint8_t* row = p.data + static_cast<std::ptrdiff_t>(y) * p.stride;
        std::uint8_t* padded = line.data() + kPixelBytes;  // padded[0] lies r pixels left of the row
        std::copy(row, row + rowBytes, line.begin() + static_cast<std::ptrdiff_t>(pad));
        for (std::size_t i = 0; i < pad; ++i) {
            line[i] = row[i % kPixelBytes];
            line[pad + rowBytes + i] = row[rowBytes - kPixelBytes + i % kPixelBytes];
        }
        // The sums hold the box around the pixel at hand; each step moves it
        // one pixel on (past the last pixel into the extra padding pixel).
        std::uint16_t sums[kPixelBytes] = {};
        const std::size_t boxBytes = static_cast<std::size_t>(2 * r + 1) * kPixelBytes;
        for (std::size_t i = 0; i < boxBytes; ++i) {
            sums[i % kPixelBytes] = static_cast<std::uint16_t>(sums[i % kPixelBytes] + padded[i]);
        }
        for (std::size_t i = 0; i < rowBytes; i += kPixelBytes) {
            for (std::size_t c = 0; c < kPixelBytes; ++c) {
                row[i + c] = mean(sums[c]);
                sums[c] = static_cast<std::uint16_t>(sums[c] + padded[i + boxBytes + c] - padded[i + c]);
            }
        }
    }
}

// Writes the means of `count` running sums, then moves each sum on by a
// byte entering and a byte leaving. In blocks of 16, which the compiler
// turns into vector instructions.
void Slide(std::uint8_t* __restrict out, std::uint16_t* __restrict sums, const std::uint8_t* __restrict entering,
           const std::uint8_t* __restrict leaving, std::size_t count, BoxMean mean) {
    std::size_t i = 0;
    for (; i + 16 <= count; i += 16) {
        for (std::size_t k = i; k < i + 16; ++k) {
            out[k] = mean(sums[k]);
            sums[k] = static_cast<std::uint16_t>(sums[k] + entering[k] - leaving[k]);
        }
    }
    for (; i < count; ++i) {
        out[i] = mean(sums[i]);
        sums[i] = static_cast<std::uint16_t>(sums[i] + entering[i] - leaving[i]);
    }
}

// One box pass along columns, a row at a time with a running sum for every
// byte of the row.
void BoxColumns(Picture p, int r, std::vector<std::uint8_t>& copy, std::vector<std::uint16_t>& sums) {
    const BoxMean mean(r);
    const std::size_t rowBytes = static_cast<std::size_t>(p.width) * kPixelBytes;
    copy.resize(rowBytes * static_cast<std::size_t>(p.height));
    for (int y = 0; y < p.height; ++y) {
        const std::uint8_t* row = p.data + static_cast<std::ptrdiff_t>(y) * p.stride;
        std::copy(row, row + rowBytes,
                  copy.begin() + static_cast<std::ptrdiff_t>(rowBytes * static_cast<std::size_t>(y)));
    }
    const auto source = [&](int y) {
        return copy.data() + rowBytes * static_cast<std::size_t>(std::clamp(y, 0, p.height - 1));
    };
    sums.assign(rowBytes, 0);
    for (int y = -r; y <= r; ++y) {
        const std::uint8_t* row = source(y);
        for (std::size_t i = 0; i < rowBytes; ++i) sums[i] = static_cast<std::uint16_t>(sums[i] + row[i]);
    }
    for (int y = 0; y < p.height; ++y) {
        std::uint8_t* out = p.data + static_cast<std::ptrdiff_t>(y) * p.stride;
        const std::uint8_t* entering = source(y + r + 1);
        const std::uint8_t* leaving = source(y - r);
        Slide(out, sums.data(), entering, leaving, rowBytes, mean);
    }
}

}  // namespace

void Blur(Picture picture, double radius) {
    // Three boxes of width w spread a point with a variance of 3 (w^2 - 1) / 12.
    const double width = std::sqrt(4.0 * radius * radius + 1.0);
    const int r = static_cast<int>(std::lround((width - 1.0) / 2.0));
    if (r < 1) return;
    std::vector<std::uint8_t> scratch;
    std::vector<std::uint16_t> sums;
    for (int pass = 0; pass < 3; ++pass) BoxRows(picture, r, scratch);
    for (int pass = 0; pass < 3; ++pass) BoxColumns(picture, r, scratch, sums);
}

void Amplify(Picture picture, double gain) {
    std::array<std::uint8_t, 256> table{};
    for (int v = 0; v < 256; ++v) table[static_cast<std::size_t>(v)] = Clip(static_cast<int>(std::lround(v * gain)));
    for (int y = 0; y < picture.height; ++y) {
        std::uint8_t* row = picture.data + static_cast<std::ptrdiff_t>(y) * picture.stride;
        for (int x = 0; x < picture.width; ++x) {
            for (int c = 0; c < kChannels; ++c) row[x * kPixelBytes + c] = table[row[x * kPixelBytes + c]];
        }
    }
}

Noise::Noise(unsigned seed, double sigma) : seed_(seed), table_(std::size_t{1} << kNoiseBits) {
    Random random(seed, Stream::Noise);
    for (int& value : table_) value = static_cast<int>(std::lround(sigma * random.Gaussian()));
}

void Noise::Add(Picture picture, std::uint64_t frame) const {
    // One random number gives five table picks of 12 bits.
    Random random(seed_, Stream::Noise, frame + 1);
    std::uint64_t bits = 0;
    int picks = 0;
    const std::uint64_t mask = (std::uint64_t{1} << kNoiseBits) - 1;
    for (int y = 0; y < picture.height; ++y) {
        std::uint8_t* row = picture.data + static_cast<std::ptrdiff_t>(y) * picture.stride;
        for (int x = 0; x < picture.width; ++x) {
            if (picks == 0) {
                bits = random.Next();
                picks = 5;
            }
            const int offset = table_[static_cast<std::size_t>(bits & mask)];
            bits >>= kNoiseBits;
            --picks;
            std::uint8_t* pixel = row + x * kPixelBytes;
            for (int c = 0; c < kChannels; ++c) pixel[c] = Clip(pixel[c] + offset);
        }
    }
}

}  // namespace clipmaker::detail
