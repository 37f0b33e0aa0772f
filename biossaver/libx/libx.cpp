#include "libx.h"

#include <cstring>
#include <memory>

namespace libx {
namespace {

constexpr unsigned kStartK = 3;
constexpr unsigned kEndValue = 256;
constexpr unsigned kAdaptEvery = 256;
constexpr uint32_t kPastEndWord = 0x80000000u; // what a read beyond the input yields

unsigned TrailingZeros(uint32_t word)
{
    static const uint8_t kDeBruijnPosition[32] = {
        0, 1, 28, 2, 29, 14, 24, 3, 30, 22, 20, 15, 25, 17, 4, 8,
        31, 27, 13, 23, 21, 19, 16, 7, 26, 12, 18, 6, 11, 5, 10, 9};
    if (word == 0)
        return 32;
    return kDeBruijnPosition[((word & (0u - word)) * 0x077CB531u) >> 27];
}

// Moves byte b (at rank r) one step towards the front past every value seen
// less often: a single swap with the first such value.
void UpdateContext(Context& ctx, uint8_t b, unsigned r)
{
    const uint32_t f = ++ctx.freq[b];
    int p = static_cast<int>(r) - 1;
    while (p >= 0 && ctx.freq[ctx.sorted[p]] < f)
        --p;
    const uint8_t d = ctx.sorted[p + 1];
    if (d != b) {
        ctx.sorted[r] = d;
        ctx.sorted[ctx.rank[d]] = b;
        const uint8_t rb = ctx.rank[b];
        ctx.rank[b] = ctx.rank[d];
        ctx.rank[d] = rb;
    }
}

void AdaptK(Model& m, unsigned v)
{
    if (m.symbolCount == kAdaptEvery) {
        unsigned b = 0;
        if (m.rankSum >= 256) {
            while ((uint64_t(256) << (b + 1)) <= m.rankSum)
                ++b;
        }
        m.k = b;
        m.symbolCount = 0;
        m.rankSum = 0;
    }
    ++m.symbolCount;
    m.rankSum += v;
}

// Reads 32-bit little-endian words, bits from the least significant upward.
// Every bit taken must come from a word inside the input: taking one from a
// word past the end marks the stream broken.
class BitReader {
public:
    BitReader(const uint8_t* data, size_t length)
        : ptr_(data), wordsLeft_(length / 4) {}

    bool broken() const { return broken_; }

    // Reads one value with parameter k (k < 32); false when broken.
    bool Read(unsigned k, uint64_t& value)
    {
        uint64_t zeros = 0;
        for (;;) {
            if (used_ == 32)
                Load();
            const unsigned t = Min(TrailingZeros(word_), 32 - used_);
            if (t && !Take(t))
                return false;
            zeros += t;
            if (used_ != 32)
                break;
        }
        if (!Take(1))
            return false;
        if (used_ == 32)
            Load();
        uint32_t bits = 0;
        if (k) {
            const unsigned m = Min(k, 32 - used_);
            if (m) {
                bits = word_ & LowMask(m);
                if (!Take(m))
                    return false;
            }
            if (k > m) {
                Load();
                bits |= (word_ & LowMask(k - m)) << m;
                if (!Take(k - m))
                    return false;
            }
        }
        value = (zeros << k) + bits;
        return true;
    }

private:
    static unsigned Min(unsigned a, unsigned b) { return a < b ? a : b; }
    static uint32_t LowMask(unsigned n) { return n >= 32 ? ~0u : (1u << n) - 1; }

    void Load()
    {
        if (wordsLeft_) {
            word_ = uint32_t(ptr_[0]) | uint32_t(ptr_[1]) << 8 |
                    uint32_t(ptr_[2]) << 16 | uint32_t(ptr_[3]) << 24;
            ptr_ += 4;
            --wordsLeft_;
            pastEnd_ = false;
        } else {
            word_ = kPastEndWord;
            pastEnd_ = true;
        }
        used_ = 0;
    }

    bool Take(unsigned n)
    {
        if (pastEnd_) {
            broken_ = true;
            return false;
        }
        word_ = n >= 32 ? 0 : word_ >> n;
        used_ += n;
        return true;
    }

    const uint8_t* ptr_;
    size_t wordsLeft_;
    uint32_t word_ = 0;
    unsigned used_ = 32;   // 32: a new word is needed
    bool pastEnd_ = false;
    bool broken_ = false;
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
        std::memset(ctx.freq, 0, sizeof ctx.freq);
        for (unsigned i = 0; i < 256; ++i)
            ctx.sorted[i] = ctx.rank[i] = uint8_t(i);
    }
    model.k = kStartK;
    model.symbolCount = 0;
    model.rankSum = 0;
}

uint8_t* Decode(Model& model, const uint8_t* input, size_t length,
                uint8_t* output, size_t capacity)
{
    ResetModel(model);
    BitReader reader(input, length);
    uint8_t* out = output;
    uint8_t* const end = output + capacity;
    unsigned context = 0;
    for (;;) {
        uint64_t v;
        if (!reader.Read(model.k, v))
            return nullptr;
        if (v >= kEndValue)
            return out;
        if (out == end)
            return nullptr;
        Context& ctx = model.contexts[context];
        const uint8_t byte = ctx.sorted[v];
        *out++ = byte;
        UpdateContext(ctx, byte, unsigned(v));
        AdaptK(model, unsigned(v));
        context = byte;
    }
}

uint8_t* Encode(Model& model, const uint8_t* input, size_t length, uint8_t* output)
{
    ResetModel(model);
    BitWriter writer(output);
    unsigned context = 0;
    for (size_t i = 0; i < length; ++i) {
        const uint8_t byte = input[i];
        Context& ctx = model.contexts[context];
        const unsigned r = ctx.rank[byte];
        writer.Write(model.k, r);
        UpdateContext(ctx, byte, r);
        AdaptK(model, r);
        context = byte;
    }
    writer.Write(model.k, kEndValue);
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
