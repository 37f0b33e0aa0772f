#include "libx.h"

#include <cstring>
#include <memory>

#if defined(_MSC_VER) && !defined(__clang__)
#include <intrin.h>
#endif

namespace libx {
namespace {

constexpr unsigned kStartK = 3;
constexpr unsigned kEndValue = 256;
constexpr unsigned kAdaptEvery = 256;
constexpr uint32_t kAboveAllCounts = ~0u;   // the sentinel above rank 0; counts stay below it

unsigned TrailingZeros64(uint64_t word)   // word != 0
{
#if defined(_MSC_VER) && !defined(__clang__)
    unsigned long index;
    _BitScanForward64(&index, word);
    return unsigned(index);
#else
    return unsigned(__builtin_ctzll(word));
#endif
}

// Byte b at rank r was seen once more: it moves up to the first rank whose
// count equals its old count (the ranks keep falling counts), trading places
// with the value there. The decoder never looks a value's rank up, so it
// leaves `rank` alone.
template <bool kTrackRank>
inline void UpdateContext(Context& ctx, unsigned r)
{
    uint32_t* const counts = ctx.count + 1;
    const uint32_t old = counts[r];
    const uint32_t* p = counts + r;
    while (p[-1] == old)   // ends at the sentinel at the latest
        --p;
    const unsigned q = unsigned(p - counts);
    counts[q] = old + 1 - (old + 1 == kAboveAllCounts);   // saturates below the sentinel
    if (q != r) {
        const uint8_t b = ctx.sorted[r];
        const uint8_t d = ctx.sorted[q];
        ctx.sorted[q] = b;
        ctx.sorted[r] = d;
        if (kTrackRank) {
            ctx.rank[b] = uint8_t(q);
            ctx.rank[d] = uint8_t(r);
        }
    }
}

// The Rice parameter follows the mean rank of each run of kAdaptEvery symbols.
struct Adapter {
    unsigned k = kStartK;
    unsigned symbolCount = 0;
    uint32_t rankSum = 0;

    void Add(unsigned v)
    {
        if (symbolCount == kAdaptEvery) {
            unsigned b = 0;
            if (rankSum >= 256) {
                while ((uint64_t(256) << (b + 1)) <= rankSum)
                    ++b;
            }
            k = b;
            symbolCount = 0;
            rankSum = 0;
        }
        ++symbolCount;
        rankSum += v;
    }

    void Store(Model& m) const
    {
        m.k = k;
        m.symbolCount = symbolCount;
        m.rankSum = rankSum;
    }
};

// Reads 32-bit little-endian words, bits from the least significant upward
// (so the stream is one little-endian bit string). Only whole words of the
// input hold bits (a tail of 1-3 bytes is ignored); a value that needs a bit
// beyond them is refused.
class BitReader {
public:
    BitReader(const uint8_t* data, size_t length)
        : data_(data), bitCount_(uint64_t(length / 4) * 32),
          fastEnd_(length / 4 * 4 >= 8 ? uint64_t(length / 4 * 4 - 8) * 8 : 0) {}

    // Reads one value with parameter k (k < 32); false when the input ends
    // before the value does.
    bool Read(unsigned k, uint64_t& value)
    {
        if (pos_ < fastEnd_) {
            // Usual case: 57 or more bits at hand in one 8-byte load.
            const uint64_t window = Load64(data_ + (pos_ >> 3)) >> (pos_ & 7);
            if (window) {
                const unsigned t = TrailingZeros64(window);
                const unsigned n = t + 1 + k;
                if (n <= 57) {
                    value = (uint64_t(t) << k) | ((window >> t >> 1) & LowMask(k));
                    pos_ += n;
                    return true;
                }
            }
        }
        return ReadBitwise(k, value);
    }

private:
    static uint64_t LowMask(unsigned n) { return (uint64_t(1) << n) - 1; }   // n < 64

    static uint64_t Load64(const uint8_t* p)
    {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
        uint64_t w = 0;
        for (int i = 7; i >= 0; --i)
            w = w << 8 | p[i];
#else
        uint64_t w;
        std::memcpy(&w, p, sizeof w);
#endif
        return w;
    }

    unsigned Bit(uint64_t pos) const { return (data_[pos >> 3] >> (pos & 7)) & 1u; }

    // Long zero runs and the last bytes of the input.
    bool ReadBitwise(unsigned k, uint64_t& value)
    {
        uint64_t zeros = 0;
        for (;;) {
            if (pos_ >= bitCount_)
                return false;
            if (Bit(pos_++))
                break;
            ++zeros;
        }
        if (bitCount_ - pos_ < k)
            return false;
        uint64_t bits = 0;
        for (unsigned i = 0; i < k; ++i)
            bits |= uint64_t(Bit(pos_++)) << i;
        value = (zeros << k) + bits;
        return true;
    }

    const uint8_t* const data_;
    const uint64_t bitCount_;   // bits in the whole words
    const uint64_t fastEnd_;    // below it, 8 bytes from pos_ / 8 lie inside them
    uint64_t pos_ = 0;
};

class BitWriter {
public:
    explicit BitWriter(uint8_t* out) : out_(out) {}

    void Write(unsigned k, uint64_t value)
    {
        for (uint64_t zeros = value >> k; zeros; ) {
            const unsigned n = zeros > 32 ? 32 : unsigned(zeros);
            Put(0, n);
            zeros -= n;
        }
        Put(1, 1);
        if (k)
            Put(uint32_t(value) & ((k >= 32) ? ~0u : (1u << k) - 1), k);
    }

    // Writes the last, partly filled word when it holds any bits.
    uint8_t* Finish()
    {
        if (count_)
            Flush();
        return out_;
    }

private:
    void Put(uint32_t bits, unsigned n)
    {
        acc_ |= uint64_t(bits) << count_;
        count_ += n;
        if (count_ >= 32) {
            Flush();
            acc_ >>= 32;
            count_ -= 32;
        }
    }

    void Flush()
    {
        const uint32_t w = uint32_t(acc_);
        out_[0] = uint8_t(w);
        out_[1] = uint8_t(w >> 8);
        out_[2] = uint8_t(w >> 16);
        out_[3] = uint8_t(w >> 24);
        out_ += 4;
    }

    uint8_t* out_;
    uint64_t acc_ = 0;
    unsigned count_ = 0;
};

} // namespace

void ResetModel(Model& model)
{
    for (Context& ctx : model.contexts) {
        std::memset(ctx.count, 0, sizeof ctx.count);
        ctx.count[0] = kAboveAllCounts;
        for (unsigned i = 0; i < 256; ++i)
            ctx.sorted[i] = ctx.rank[i] = uint8_t(i);
    }
    Adapter().Store(model);
}

uint8_t* Decode(Model& model, const uint8_t* input, size_t length,
                uint8_t* output, size_t capacity)
{
    ResetModel(model);
    BitReader reader(input, length);
    Adapter adapter;
    uint8_t* out = output;
    uint8_t* const end = output + capacity;
    unsigned context = 0;
    uint8_t* result = nullptr;
    for (;;) {
        uint64_t v;
        if (!reader.Read(adapter.k, v))
            break;
        if (v >= kEndValue) {
            result = out;
            break;
        }
        if (out == end)
            break;
        Context& ctx = model.contexts[context];
        const uint8_t byte = ctx.sorted[v];
        *out++ = byte;
        UpdateContext<false>(ctx, unsigned(v));
        adapter.Add(unsigned(v));
        context = byte;
    }
    adapter.Store(model);
    return result;
}

uint8_t* Encode(Model& model, const uint8_t* input, size_t length, uint8_t* output)
{
    ResetModel(model);
    BitWriter writer(output);
    Adapter adapter;
    unsigned context = 0;
    for (size_t i = 0; i < length; ++i) {
        const uint8_t byte = input[i];
        Context& ctx = model.contexts[context];
        const unsigned r = ctx.rank[byte];
        writer.Write(adapter.k, r);
        UpdateContext<true>(ctx, r);
        adapter.Add(r);
        context = byte;
    }
    writer.Write(adapter.k, kEndValue);
    adapter.Store(model);
    return writer.Finish();
}

std::vector<uint8_t> EncodeBuffer(const uint8_t* input, size_t length)
{
    auto model = std::make_unique<Model>();
    std::vector<uint8_t> out(EncodeBound(length));
    out.resize(size_t(Encode(*model, input, length, out.data()) - out.data()));
    return out;
}

bool DecodeBuffer(const uint8_t* input, size_t length, std::vector<uint8_t>& out)
{
    auto model = std::make_unique<Model>();
    out.resize(DecodeCapacity(length));
    uint8_t* end = Decode(*model, input, length, out.data(), out.size());
    if (!end) {
        out.clear();
        return false;
    }
    out.resize(size_t(end - out.data()));
    return true;
}

} // namespace libx
