// Run: build/bin/bench_decode. Each file is 4096 x 4096; "ours" decodes it
// into a Picture, "qt" loads it with QImage and converts it to RGB32, and
// "memcpy" copies the output's size into a newly allocated buffer, which pays
// for fresh pages as the decoders do; "memcpy_hugepages" does the same into
// memory taken the way Picture takes a large picture's. "ours_from_file"
// loads the same file from disk (from the page cache, after the first run) as
// the Open command does, read in pieces. "vs_floor" alternates our decoder
// with the hugepage copy, one of each per iteration, and reports the ratio of
// their medians as "floor_ratio": paired so that a machine busy with other
// work slows both alike. Every format's ratio in one run:
//   build/bin/bench_decode --benchmark_filter=vs_floor
#include "game/loader/PictureLoader.h"
#include "game/system/System.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QImage>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr std::int32_t side = 4096;
using Bytes = std::vector<std::uint8_t>;

void put16(Bytes& v, std::uint32_t x)
{
    v.push_back(static_cast<std::uint8_t>(x));
    v.push_back(static_cast<std::uint8_t>(x >> 8));
}

void put32(Bytes& v, std::uint32_t x)
{
    put16(v, x & 0xFFFF);
    put16(v, x >> 16);
}

// A maze-like picture: walls, floor, start and finish in blocks of 16 pixels,
// so that RLE has runs of the length a drawn maze has.
std::uint8_t colourIndex(std::int32_t x, std::int32_t y)
{
    const std::uint32_t block = static_cast<std::uint32_t>((x / 16) * 7919 + (y / 16) * 104729);
    return static_cast<std::uint8_t>((block * 2654435761u) >> 30); // 0..3
}

const std::uint32_t palette[4] = {0x000000, 0xFFFFFF, 0x00FF00, 0xFF0000};

Bytes header(std::uint16_t bitCount, std::uint32_t compression, std::uint32_t colours, std::size_t pixelBytes)
{
    Bytes out = {'B', 'M'};
    const std::uint32_t offset = 14 + 40 + colours * 4;
    put32(out, static_cast<std::uint32_t>(offset + pixelBytes));
    put32(out, 0);
    put32(out, offset);
    put32(out, 40);
    put32(out, side);
    put32(out, side);
    put16(out, 1);
    put16(out, bitCount);
    put32(out, compression);
    put32(out, static_cast<std::uint32_t>(pixelBytes));
    put32(out, 2835);
    put32(out, 2835);
    put32(out, colours);
    put32(out, 0);
    for (std::uint32_t i = 0; i < colours; ++i)
        put32(out, palette[i % 4]);
    return out;
}

Bytes makeFile(const std::string& kind)
{
    Bytes pixels;
    std::uint16_t bits = 24;
    std::uint32_t compression = 0;
    std::uint32_t colours = 0;
    if (kind == "rle8" || kind == "rle4") {
        const bool rle4 = kind == "rle4";
        bits = rle4 ? 4 : 8;
        compression = rle4 ? 2 : 1;
        colours = 4;
        for (std::int32_t y = 0; y < side; ++y) {
            for (std::int32_t x = 0; x < side; x += 16) {
                const std::uint8_t i = colourIndex(x, y);
                pixels.push_back(16);
                pixels.push_back(rle4 ? static_cast<std::uint8_t>(i << 4 | i) : i);
            }
            pixels.push_back(0);
            pixels.push_back(0);
        }
        pixels.push_back(0);
        pixels.push_back(1);
    } else {
        bits = kind == "rgb24"  ? 24
               : kind == "rgb32" ? 32
               : kind == "pal8"  ? 8
               : kind == "pal4"  ? 4
                                 : 1;
        colours = bits <= 8 ? (bits == 1 ? 2 : 4) : 0;
        const std::size_t stride = (static_cast<std::size_t>(side) * bits + 31) / 32 * 4;
        pixels.assign(stride * side, 0);
        for (std::int32_t y = 0; y < side; ++y) {
            std::uint8_t* row = pixels.data() + static_cast<std::size_t>(y) * stride;
            for (std::int32_t x = 0; x < side; ++x) {
                const std::uint8_t i = colourIndex(x, y);
                // True-colour pixels vary in every channel, as a painted maze's edges do.
                const std::uint32_t c = palette[i] ^ static_cast<std::uint32_t>((x * 3 + y) & 0x3F);
                switch (bits) {
                case 24:
                    std::memcpy(row + 3 * x, &c, 3);
                    break;
                case 32:
                    std::memcpy(row + 4 * x, &c, 4);
                    break;
                case 8:
                    row[x] = i;
                    break;
                case 4:
                    row[x / 2] |= static_cast<std::uint8_t>(i << (x % 2 ? 0 : 4));
                    break;
                case 1:
                    row[x / 8] |= static_cast<std::uint8_t>((i & 1) << (7 - x % 8));
                    break;
                }
            }
        }
    }
    Bytes file = header(bits, compression, colours, pixels.size());
    file.insert(file.end(), pixels.begin(), pixels.end());
    return file;
}

const Bytes& file(const std::string& kind)
{
    static std::map<std::string, Bytes> files;
    auto it = files.find(kind);
    if (it == files.end())
        it = files.emplace(kind, makeFile(kind)).first;
    return it->second;
}

void setBytes(benchmark::State& state, std::size_t fileBytes)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(fileBytes));
}

void ours(benchmark::State& state, const std::string& kind)
{
    const Bytes& bytes = file(kind);
    for (auto _ : state) {
        Picture p = decodePicture(PictureFormat::Bitmap, bytes);
        benchmark::DoNotOptimize(p.bits());
        benchmark::ClobberMemory();
    }
    setBytes(state, bytes.size());
}

void qt(benchmark::State& state, const std::string& kind)
{
    const Bytes& bytes = file(kind);
    for (auto _ : state) {
        QImage image;
        if (!image.loadFromData(bytes.data(), static_cast<int>(bytes.size()), "BMP")) {
            state.SkipWithError("Qt could not read the file");
            return;
        }
        QImage converted = image.convertToFormat(QImage::Format_RGB32);
        benchmark::DoNotOptimize(converted.constBits());
        benchmark::ClobberMemory();
    }
    setBytes(state, bytes.size());
}

void copy(benchmark::State& state, const std::string& kind)
{
    const Bytes& bytes = file(kind);
    const std::size_t outBytes = static_cast<std::size_t>(side) * side * 4;
    std::unique_ptr<std::uint8_t[]> source(new std::uint8_t[outBytes]);
    std::memset(source.get(), 0x5A, outBytes);
    for (auto _ : state) {
        std::unique_ptr<std::uint8_t[]> out(new std::uint8_t[outBytes]);
        std::memcpy(out.get(), source.get(), outBytes);
        benchmark::DoNotOptimize(out.get());
        benchmark::ClobberMemory();
    }
    setBytes(state, bytes.size());
}

// The same copy into memory taken as Picture takes a large picture's (aligned
// for huge pages, with the advice): the floor for our decoder in particular.
void copyHuge(benchmark::State& state, const std::string& kind)
{
    const Bytes& bytes = file(kind);
    const std::size_t outBytes = static_cast<std::size_t>(side) * side * 4;
    std::unique_ptr<std::uint8_t[]> source(new std::uint8_t[outBytes]);
    std::memset(source.get(), 0x5A, outBytes);
    for (auto _ : state) {
        const sys::MemoryBlock out = sys::MemoryBlock::allocate(outBytes);
        std::memcpy(out.data(), source.get(), outBytes);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    setBytes(state, bytes.size());
}

// Our decoder and the floor's copy in turn; the time is our decoder's.
void versusFloor(benchmark::State& state, const std::string& kind)
{
    using Clock = std::chrono::steady_clock;
    const Bytes& bytes = file(kind);
    const std::size_t outBytes = static_cast<std::size_t>(side) * side * 4;
    std::unique_ptr<std::uint8_t[]> source(new std::uint8_t[outBytes]);
    std::memset(source.get(), 0x5A, outBytes);
    std::vector<double> decodeTimes;
    std::vector<double> floorTimes;
    for (auto _ : state) {
        const auto start = Clock::now();
        {
            Picture p = decodePicture(PictureFormat::Bitmap, bytes);
            benchmark::DoNotOptimize(p.bits());
            benchmark::ClobberMemory();
        }
        const auto decoded = Clock::now();
        {
            const sys::MemoryBlock out = sys::MemoryBlock::allocate(outBytes);
            std::memcpy(out.data(), source.get(), outBytes);
            benchmark::DoNotOptimize(out.data());
            benchmark::ClobberMemory();
        }
        const auto copied = Clock::now();
        decodeTimes.push_back(std::chrono::duration<double>(decoded - start).count());
        floorTimes.push_back(std::chrono::duration<double>(copied - decoded).count());
        state.SetIterationTime(decodeTimes.back());
    }
    const auto median = [](std::vector<double>& v) {
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    if (!decodeTimes.empty()) {
        const double floorMedian = median(floorTimes);
        state.counters["floor_ms"] = floorMedian * 1e3;
        state.counters["floor_ratio"] = median(decodeTimes) / floorMedian;
    }
    setBytes(state, bytes.size());
}

// The file on disk for the loader, removed when the benchmark ends.
struct TemporaryFile {
    std::filesystem::path path;

    TemporaryFile(const std::string& kind, const Bytes& bytes)
        : path(std::filesystem::temp_directory_path() / ("trulimek-bench-" + std::to_string(::getpid()) + "-" + kind + ".bmp"))
    {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    ~TemporaryFile() { std::filesystem::remove(path); }
};

void oursFromFile(benchmark::State& state, const std::string& kind)
{
    const Bytes& bytes = file(kind);
    const TemporaryFile onDisk(kind, bytes);
    for (auto _ : state) {
        Picture p = loadPictureFromFile(onDisk.path.string());
        benchmark::DoNotOptimize(p.bits());
        benchmark::ClobberMemory();
    }
    setBytes(state, bytes.size());
}

const char* const kinds[] = {"rgb24", "rgb32", "pal8", "pal4", "pal1", "rle8", "rle4"};

int registerAll()
{
    for (const char* kind : kinds) {
        const std::string k = kind;
        benchmark::RegisterBenchmark(("decode/" + k + "/ours").c_str(), [k](benchmark::State& s) { ours(s, k); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("decode/" + k + "/ours_from_file").c_str(),
                                     [k](benchmark::State& s) { oursFromFile(s, k); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("decode/" + k + "/qt").c_str(), [k](benchmark::State& s) { qt(s, k); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("decode/" + k + "/memcpy").c_str(), [k](benchmark::State& s) { copy(s, k); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("decode/" + k + "/memcpy_hugepages").c_str(),
                                     [k](benchmark::State& s) { copyHuge(s, k); })
            ->Unit(benchmark::kMillisecond);
    }
    for (const char* kind : kinds) {
        const std::string k = kind;
        benchmark::RegisterBenchmark(("decode/" + k + "/vs_floor").c_str(),
                                     [k](benchmark::State& s) { versusFloor(s, k); })
            ->UseManualTime()
            ->MinTime(1.0)
            ->Unit(benchmark::kMillisecond);
    }
    return 0;
}

const int registered = registerAll();

} // namespace

BENCHMARK_MAIN();
