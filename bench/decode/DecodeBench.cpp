// Run: build/bin/bench_decode. Each file is 4096 x 4096 unless its name
// says otherwise; "ours" decodes it into a Picture, "qt" loads it with QImage
// and converts it to RGB32, and "floor" does the least any decoder of that
// file must: it reads the file's bytes once and writes the picture's once, a
// row's share of each at a time, into memory taken as Picture takes it (so
// that it pays for fresh pages as the decoders do). "ours_from_file" loads
// the same file from disk (from the page cache, after the first run) as the
// Open command does, read in pieces. "vs_floor" runs our decoder, the floor
// and a plain write of the picture's bytes in turn, once each per iteration,
// and reports the ratios of their medians as "floor_ratio" and
// "write_ratio": paired so that a machine busy with other work slows all
// alike; each for a second unless --benchmark_min_time says otherwise. Every
// format's ratio in one run:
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
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <emmintrin.h>
#include <unistd.h>

namespace {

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

// One benchmarked file: its pixel layout and size.
struct Format {
    std::string name;
    std::uint16_t bits = 24;
    std::uint32_t compression = 0;
    std::vector<std::uint32_t> masks = {}; // red, green, blue; written after the header
    bool topDown = false;
    int run = 16; // RLE's run length
    std::uint32_t colours = 4; // palette entries of a paletted file, the four colours over and over
    std::int32_t width = 4096;
    std::int32_t height = 4096;

    bool isRle() const { return compression == 1 || compression == 2; }
};

const std::vector<Format>& formats()
{
    static const std::vector<Format> all = {
        {.name = "rgb24"},
        {.name = "rgb24_topdown", .topDown = true},
        {.name = "rgb32", .bits = 32},
        {.name = "rgb32_8888", .bits = 32, .compression = 3, .masks = {0x000000FF, 0x0000FF00, 0x00FF0000}},
        {.name = "rgb16_565", .bits = 16, .compression = 3, .masks = {0xF800, 0x07E0, 0x001F}},
        {.name = "rgb16_555", .bits = 16},
        {.name = "pal8", .bits = 8},
        // The same picture through indices spread over all 256 entries.
        {.name = "pal8_256", .bits = 8, .colours = 256},
        {.name = "pal4", .bits = 4},
        {.name = "pal1", .bits = 1},
        {.name = "rle8_run1", .bits = 8, .compression = 1, .run = 1},
        {.name = "rle8_run2", .bits = 8, .compression = 1, .run = 2},
        {.name = "rle8_run16", .bits = 8, .compression = 1, .run = 16},
        {.name = "rle4_run1", .bits = 4, .compression = 2, .run = 1},
        {.name = "rle4_run2", .bits = 4, .compression = 2, .run = 2},
        {.name = "rle4_run16", .bits = 4, .compression = 2, .run = 16},
        // The generator's default maze.
        {.name = "rgb24_640x480", .width = 640, .height = 480},
    };
    return all;
}

// A maze-like picture: walls, floor, start and finish in blocks of 16 pixels
// (of `run` pixels across, for RLE's runs).
std::uint8_t colourIndex(std::int32_t x, std::int32_t y, int run = 16)
{
    const std::uint32_t block = static_cast<std::uint32_t>((x / run) * 7919 + (y / 16) * 104729);
    return static_cast<std::uint8_t>((block * 2654435761u) >> 30); // 0..3
}

const std::uint32_t palette[4] = {0x000000, 0xFFFFFF, 0x00FF00, 0xFF0000};

Bytes header(const Format& f, std::uint32_t colours, std::size_t pixelBytes)
{
    Bytes out = {'B', 'M'};
    const auto extra = static_cast<std::uint32_t>(f.masks.size() * 4 + colours * 4);
    const std::uint32_t offset = 14 + 40 + extra;
    put32(out, static_cast<std::uint32_t>(offset + pixelBytes));
    put32(out, 0);
    put32(out, offset);
    put32(out, 40);
    put32(out, static_cast<std::uint32_t>(f.width));
    put32(out, static_cast<std::uint32_t>(f.topDown ? -f.height : f.height));
    put16(out, 1);
    put16(out, f.bits);
    put32(out, f.compression);
    put32(out, static_cast<std::uint32_t>(pixelBytes));
    put32(out, 2835);
    put32(out, 2835);
    put32(out, colours);
    put32(out, 0);
    for (const std::uint32_t m : f.masks)
        put32(out, m);
    for (std::uint32_t i = 0; i < colours; ++i)
        put32(out, palette[i % 4]);
    return out;
}

Bytes rlePixels(const Format& f)
{
    const bool rle4 = f.compression == 2;
    Bytes pixels;
    for (std::int32_t y = 0; y < f.height; ++y) {
        for (std::int32_t x = 0; x < f.width; x += f.run) {
            const std::uint8_t i = colourIndex(x, y, f.run);
            pixels.push_back(static_cast<std::uint8_t>(std::min(f.run, f.width - x)));
            pixels.push_back(rle4 ? static_cast<std::uint8_t>(i << 4 | ((i + 1) & 3)) : i);
        }
        pixels.push_back(0);
        pixels.push_back(0);
    }
    pixels.push_back(0);
    pixels.push_back(1);
    return pixels;
}

Bytes rowPixels(const Format& f)
{
    const std::size_t stride = (static_cast<std::size_t>(f.width) * f.bits + 31) / 32 * 4;
    Bytes pixels(stride * static_cast<std::size_t>(f.height), 0);
    for (std::int32_t y = 0; y < f.height; ++y) {
        std::uint8_t* row = pixels.data() + static_cast<std::size_t>(y) * stride;
        for (std::int32_t x = 0; x < f.width; ++x) {
            const std::uint8_t i = colourIndex(x, y);
            // True-colour pixels vary in every channel, as a painted maze's edges do.
            const std::uint32_t c = palette[i] ^ static_cast<std::uint32_t>((x * 3 + y) & 0x3F) * 0x010101;
            const std::uint32_t c16 = f.masks.empty() ? (c >> 9 & 0x7C00) | (c >> 6 & 0x03E0) | (c >> 3 & 0x1F)
                                                      : (c >> 8 & 0xF800) | (c >> 5 & 0x07E0) | (c >> 3 & 0x1F);
            switch (f.bits) {
            case 32:
                std::memcpy(row + 4 * x, &c, 4);
                break;
            case 24:
                std::memcpy(row + 3 * x, &c, 3);
                break;
            case 16:
                std::memcpy(row + 2 * x, &c16, 2);
                break;
            case 8:
                row[x] = static_cast<std::uint8_t>(i + 4 * ((x * 7 + y) % (f.colours / 4)));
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
    return pixels;
}

Bytes makeFile(const Format& f)
{
    const Bytes pixels = f.isRle() ? rlePixels(f) : rowPixels(f);
    const std::uint32_t colours = f.bits <= 8 ? (f.bits == 1 ? 2 : f.colours) : 0;
    Bytes file = header(f, colours, pixels.size());
    file.insert(file.end(), pixels.begin(), pixels.end());
    return file;
}

const Bytes& file(const Format& f)
{
    static std::map<std::string, Bytes> files;
    auto it = files.find(f.name);
    if (it == files.end())
        it = files.emplace(f.name, makeFile(f)).first;
    return it->second;
}

std::size_t pictureBytes(const Format& f)
{
    return static_cast<std::size_t>(f.width) * static_cast<std::size_t>(f.height) * 4;
}

void setBytes(benchmark::State& state, std::size_t fileBytes)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(fileBytes));
}

void ours(benchmark::State& state, const Format& f)
{
    const Bytes& bytes = file(f);
    for (auto _ : state) {
        Picture p = decodePicture(PictureFormat::Bitmap, bytes);
        benchmark::DoNotOptimize(p.bits());
        benchmark::ClobberMemory();
    }
    setBytes(state, bytes.size());
}

void qt(benchmark::State& state, const Format& f)
{
    const Bytes& bytes = file(f);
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

// The floor's loop: every byte of `in` read once and every word of `out`
// written once, both front to back, 16 bytes a load and a store as the
// decoders' widest loops go, a kilobyte of the picture at a time with its
// share of the input before it, as a decoder interleaves them. The words
// written depend on the bytes read, so neither half can be left out.
void readOnceWriteOnce(const Bytes& in, std::uint32_t* out, std::size_t rows, std::size_t rowWords)
{
    constexpr std::size_t storesAtATime = 64;
    const std::uint8_t* src = in.data();
    __m128i folded = _mm_setzero_si128();
    for (std::size_t r = 0; r < rows; ++r) {
        const std::uint8_t* rowStart = src;
        const std::uint8_t* rowEnd = in.data() + in.size() * (r + 1) / rows;
        const std::size_t loads = static_cast<std::size_t>(rowEnd - rowStart) / 16;
        const std::size_t stores = rowWords / 4;
        std::uint32_t* dst = out + r * rowWords;
        for (std::size_t s = 0; s < stores;) {
            const std::size_t last = std::min(s + storesAtATime, stores);
            for (const std::uint8_t* stop = rowStart + loads * last / stores * 16; src < stop; src += 16)
                folded = _mm_or_si128(folded, _mm_loadu_si128(reinterpret_cast<const __m128i*>(src)));
            std::memset(dst + 4 * s, _mm_cvtsi128_si32(folded) & 0xFF, 16 * (last - s));
            s = last;
        }
        for (; src < rowEnd; ++src)
            folded = _mm_or_si128(folded, _mm_cvtsi32_si128(*src));
        for (std::size_t x = 4 * stores; x < rowWords; ++x)
            dst[x] = static_cast<std::uint32_t>(_mm_cvtsi128_si32(folded));
    }
}

void floorPass(const Format& f, const Bytes& bytes)
{
    const sys::MemoryBlock out = sys::MemoryBlock::allocate(pictureBytes(f));
    readOnceWriteOnce(bytes, static_cast<std::uint32_t*>(out.data()), static_cast<std::size_t>(f.height),
                      static_cast<std::size_t>(f.width));
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
}

// The picture's bytes written into fresh memory and nothing read: the
// yardstick the floor is compared with.
void writePass(const Format& f)
{
    const sys::MemoryBlock out = sys::MemoryBlock::allocate(pictureBytes(f));
    std::memset(out.data(), 0x5A, out.size());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
}

void floorAlone(benchmark::State& state, const Format& f)
{
    const Bytes& bytes = file(f);
    for (auto _ : state)
        floorPass(f, bytes);
    setBytes(state, bytes.size());
}

// Our decoder, the floor and the plain write in turn; the time is our
// decoder's. Each iteration starts with the next of the three, so that none
// always follows the same one (what the one before freed shapes how fast
// the next gets its pages).
void versusFloor(benchmark::State& state, const Format& f)
{
    using Clock = std::chrono::steady_clock;
    const Bytes& bytes = file(f);
    const std::function<void()> passes[3] = {
        [&bytes] {
            Picture p = decodePicture(PictureFormat::Bitmap, bytes);
            benchmark::DoNotOptimize(p.bits());
            benchmark::ClobberMemory();
        },
        [&f, &bytes] { floorPass(f, bytes); },
        [&f] { writePass(f); },
    };
    std::vector<double> times[3];
    std::size_t first = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < 3; ++i) {
            const std::size_t pass = (first + i) % 3;
            const auto start = Clock::now();
            passes[pass]();
            times[pass].push_back(std::chrono::duration<double>(Clock::now() - start).count());
        }
        first = (first + 1) % 3;
        state.SetIterationTime(times[0].back());
    }
    const auto median = [](std::vector<double>& v) {
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    if (!times[0].empty()) {
        const double decodeMedian = median(times[0]);
        const double floorMedian = median(times[1]);
        state.counters["floor_ms"] = floorMedian * 1e3;
        state.counters["floor_ratio"] = decodeMedian / floorMedian;
        state.counters["write_ratio"] = decodeMedian / median(times[2]);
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

void oursFromFile(benchmark::State& state, const Format& f)
{
    const Bytes& bytes = file(f);
    const TemporaryFile onDisk(f.name, bytes);
    for (auto _ : state) {
        Picture p = loadPictureFromFile(onDisk.path.string());
        benchmark::DoNotOptimize(p.bits());
        benchmark::ClobberMemory();
    }
    setBytes(state, bytes.size());
}

// vs_floor's medians want a second of pairs, unless the command line sets
// the time (a short run, as CI's).
void registerAll(bool minTimeGiven)
{
    for (const Format& f : formats()) {
        const std::string k = "decode/" + f.name + "/";
        benchmark::RegisterBenchmark((k + "ours").c_str(), [&f](benchmark::State& s) { ours(s, f); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((k + "ours_from_file").c_str(), [&f](benchmark::State& s) { oursFromFile(s, f); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((k + "qt").c_str(), [&f](benchmark::State& s) { qt(s, f); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((k + "floor").c_str(), [&f](benchmark::State& s) { floorAlone(s, f); })
            ->Unit(benchmark::kMillisecond);
    }
    for (const Format& f : formats()) {
        auto* pairs = benchmark::RegisterBenchmark(("decode/" + f.name + "/vs_floor").c_str(),
                                                   [&f](benchmark::State& s) { versusFloor(s, f); })
                          ->UseManualTime()
                          ->Unit(benchmark::kMillisecond);
        if (!minTimeGiven)
            pairs->MinTime(1.0);
    }
}

} // namespace

int main(int argc, char** argv)
{
    registerAll(std::any_of(argv + 1, argv + argc,
                            [](const char* a) { return std::string_view(a).starts_with("--benchmark_min_time"); }));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
