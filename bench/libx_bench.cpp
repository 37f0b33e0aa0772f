// libx encode/decode throughput beside zlib and memcpy on one corpus file
// (LIBX_BENCH_CORPUS, made by tools/bench-libx.sh from real Windows DLLs).
#include "libx.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Reads the corpus file named by LIBX_BENCH_CORPUS once, on the first call, and gives every
// benchmark the same bytes. If the variable is unset or the file cannot be opened, the process
// exits with status 2 before any timing starts.
const std::vector<uint8_t>& Corpus()
{
    static std::vector<uint8_t> data = [] {
        std::vector<uint8_t> d;
        const char* path = std::getenv("LIBX_BENCH_CORPUS");
        FILE* f = path ? std::fopen(path, "rb") : nullptr;
        if (!f) {
            std::fprintf(stderr, "set LIBX_BENCH_CORPUS to a corpus file\n");
            std::exit(2);
        }
        uint8_t chunk[65536];
        size_t n;
        // Appends 64 KiB chunks until fread returns 0, so the file size need not be known up
        // front.
        while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
            d.insert(d.end(), chunk, chunk + n);
        std::fclose(f);
        return d;
    }();
    return data;
}

void Report(benchmark::State& state, size_t packedSize)
{
    // Throughput counts the original corpus size on every iteration, so all five rates compare
    // directly; ratio_pct is packed over original, e.g. 400000 packed bytes of a 1000000-byte
    // corpus gives 40.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Corpus().size()));
    state.counters["ratio_pct"] = 100.0 * double(packedSize) / double(Corpus().size());
    state.counters["packed_bytes"] = double(packedSize);
}

void BM_LibxEncode(benchmark::State& state)
{
    const auto& in = Corpus();
    auto model = std::make_unique<libx::Model>();
    // Allocated once outside the timed loop, so the loop measures Encode alone; Encode resets the
    // model itself on each call.
    std::vector<uint8_t> out(libx::EncodeBound(in.size()));
    size_t size = 0;
    for (auto _ : state)
        size = size_t(libx::Encode(*model, in.data(), in.size(), out.data()) - out.data());
    Report(state, size);
}

void BM_LibxDecode(benchmark::State& state)
{
    const auto& in = Corpus();
    // Built once with a separate model, so the timed loop only decodes.
    const std::vector<uint8_t> packed = libx::EncodeBuffer(in.data(), in.size());
    auto model = std::make_unique<libx::Model>();
    std::vector<uint8_t> out(libx::DecodeCapacity(packed.size()));
    for (auto _ : state) {
        uint8_t* end = libx::Decode(*model, packed.data(), packed.size(), out.data(), out.size());
        if (!end || size_t(end - out.data()) != in.size())
            state.SkipWithError("decode mismatch");
    }
    // Only the last iteration's output is left in the buffer, so the byte comparison runs once,
    // after timing.
    if (std::memcmp(out.data(), in.data(), in.size()) != 0)
        state.SkipWithError("decoded bytes differ from the corpus");
    Report(state, packed.size());
}

std::vector<uint8_t> Deflate9(const std::vector<uint8_t>& in)
{
    // compressBound gives the worst-case size; compress2 at level 9 writes the real length back
    // into size, and the vector is trimmed to it.
    uLongf size = compressBound(uLong(in.size()));
    std::vector<uint8_t> out(size);
    compress2(out.data(), &size, in.data(), uLong(in.size()), 9);
    out.resize(size);
    return out;
}

void BM_ZlibDeflate9(benchmark::State& state)
{
    size_t size = 0;
    for (auto _ : state)
        size = Deflate9(Corpus()).size();
    Report(state, size);
}

void BM_ZlibInflate(benchmark::State& state)
{
    const auto& in = Corpus();
    const std::vector<uint8_t> packed = Deflate9(in);
    std::vector<uint8_t> out(in.size());
    for (auto _ : state) {
        uLongf size = uLongf(out.size());
        uncompress(out.data(), &size, packed.data(), uLong(packed.size()));
        benchmark::DoNotOptimize(out.data());
    }
    Report(state, packed.size());
}

void BM_Memcpy(benchmark::State& state)
{
    const auto& in = Corpus();
    std::vector<uint8_t> out(in.size());
    for (auto _ : state) {
        std::memcpy(out.data(), in.data(), in.size());
        // Tells the optimizer that memory was read and written, so the copy is not dropped as
        // unused.
        benchmark::ClobberMemory();
    }
    Report(state, in.size());
}

} // namespace

BENCHMARK(BM_LibxEncode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibxDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibDeflate9)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibInflate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
