// Every input goes through each reader twice: from memory, and from a file
// through the loader's own path (the file read in pieces). A reader may refuse
// it with one of the loader's errors, and both ways must end alike: the same
// picture, or the same error and message. Anything else (a crash, a sanitizer
// report, another exception, the two ways disagreeing) is a finding.
//
// Then once more from a large file: the input followed by a hole up to the
// size its last four bytes give (little-endian, up to 4 GiB), so that offsets
// and sizes far beyond the input are met. That load must end in a picture or
// one of the loader's errors, keeping no more than a picture may.
#include "game/Errors.h"
#include "game/loader/PictureLoader.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <typeinfo>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

std::int64_t field32(const std::uint8_t* data, std::size_t at)
{
    return static_cast<std::int32_t>(std::uint32_t{data[at]} | std::uint32_t{data[at + 1]} << 8
                                     | std::uint32_t{data[at + 2]} << 16 | std::uint32_t{data[at + 3]} << 24);
}

// RLE is the one kind whose picture the file's length cannot bound: up to
// Picture's 1 GiB. Those sizes are tested directly; here they would only
// spend the fuzzer's time and memory filling colour 0.
bool isHugeRle(const std::uint8_t* data, std::size_t size)
{
    if (size < 34 || data[0] != 'B' || data[1] != 'M' || field32(data, 14) < 20)
        return false;
    const std::int64_t compression = field32(data, 30);
    const std::int64_t width = field32(data, 18);
    const std::int64_t height = field32(data, 22);
    return (compression == 1 || compression == 2) && width * (height < 0 ? -height : height) > (std::int64_t{1} << 22);
}

// What a load ended in, to compare the two ways.
struct Outcome {
    std::string error; // the exception's class and message; empty on success
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint32_t> pixels;
    std::vector<std::uint8_t> fileBytes;

    bool operator==(const Outcome&) const = default;
};

template <typename Load>
Outcome outcomeOf(Load&& load)
{
    Outcome o;
    try {
        const Picture picture = load();
        o.width = picture.width();
        o.height = picture.height();
        if (picture.isBitmap() && picture.bits())
            o.pixels.assign(picture.bits(), picture.bits() + std::size_t(picture.width()) * std::size_t(picture.height()));
        o.fileBytes = picture.fileBytes();
    } catch (const EInvalidGraphic& e) {
        o.error = "EInvalidGraphic " + e.message();
    } catch (const EReadError& e) {
        o.error = "EReadError " + e.message();
    } catch (const EWin32Error& e) {
        o.error = "EWin32Error " + e.message();
    }
    return o;
}

// One file, named once for each reader, rewritten for every input. In memory
// where the system has a memory file system: on a disk, writing back every
// input would set the pace.
struct InputFiles {
    std::filesystem::path folder;
    int fd = -1;
    int largeFd = -1;

    InputFiles()
    {
        std::error_code error;
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm", error) ? "/dev/shm" : std::filesystem::temp_directory_path();
        std::string name = (base / "trulimek-fuzz-XXXXXX").string();
        if (!::mkdtemp(name.data()))
            std::abort();
        folder = name;
        fd = ::open((folder / "input.bmp").c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0)
            std::abort();
        std::filesystem::create_hard_link(folder / "input.bmp", folder / "input.ico");
        std::filesystem::create_hard_link(folder / "input.bmp", folder / "input.wmf");
        largeFd = ::open((folder / "large.bmp").c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (largeFd < 0)
            std::abort();
        std::filesystem::create_hard_link(folder / "large.bmp", folder / "large.ico");
        std::filesystem::create_hard_link(folder / "large.bmp", folder / "large.emf");
    }
    ~InputFiles()
    {
        ::close(fd);
        ::close(largeFd);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    void write(std::span<const std::uint8_t> bytes) const { write(fd, bytes, bytes.size()); }
    void writeLarge(std::span<const std::uint8_t> bytes, std::uint64_t size) const { write(largeFd, bytes, size); }

    // The bytes, then a hole up to `size`: sparse, so 4 GiB cost nothing.
    static void write(int fd, std::span<const std::uint8_t> bytes, std::uint64_t size)
    {
        if (::ftruncate(fd, 0) != 0)
            std::abort();
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
            if (n <= 0)
                std::abort();
            done += static_cast<std::size_t>(n);
        }
        if (size > bytes.size() && ::ftruncate(fd, static_cast<off_t>(size)) != 0)
            std::abort();
    }
};

void decode(const InputFiles& files, PictureFormat format, const char* name, std::span<const std::uint8_t> bytes)
{
    const Outcome fromMemory = outcomeOf([&] { return decodePicture(format, bytes); });
    const Outcome fromFile = outcomeOf([&] { return loadPictureFromFile((files.folder / name).string()); });
    if (!(fromMemory == fromFile)) {
        std::fprintf(stderr, "%s: from memory \"%s\" %dx%d, from a file \"%s\" %dx%d\n", name,
                     fromMemory.error.c_str(), fromMemory.width, fromMemory.height, fromFile.error.c_str(),
                     fromFile.width, fromFile.height);
        std::abort();
    }
}

// A picture from the large file, or one of the loader's errors; what it keeps
// is bounded: an icon its one image, a metafile nothing.
void decodeLarge(const InputFiles& files, const char* name)
{
    try {
        const Picture picture = loadPictureFromFile((files.folder / name).string());
        if (picture.fileBytes().size() > std::size_t{16 << 20} + 22) {
            std::fprintf(stderr, "%s: keeps %zu bytes of the file\n", name, picture.fileBytes().size());
            std::abort();
        }
    } catch (const EInvalidGraphic&) {
    } catch (const EReadError&) {
    } catch (const EWin32Error&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const InputFiles files;
    const std::span<const std::uint8_t> bytes(data, size);
    files.write(bytes);
    if (!isHugeRle(data, size))
        decode(files, PictureFormat::Bitmap, "input.bmp", bytes);
    decode(files, PictureFormat::Icon, "input.ico", bytes);
    decode(files, PictureFormat::Metafile, "input.wmf", bytes);

    if (size >= 4) {
        const std::uint64_t declared = static_cast<std::uint32_t>(field32(data, size - 4));
        files.writeLarge(bytes, declared + 1); // up to 4 GiB
        // A bitmap whose pixels come from the hole is the loader's bound on
        // its pixel count at work, which is tested directly; here it would
        // only spend the fuzzer's time.
        if (size < 26 || std::abs(field32(data, 18) * field32(data, 22)) <= (std::int64_t{1} << 22))
            if (!isHugeRle(data, size))
                decodeLarge(files, "large.bmp");
        decodeLarge(files, "large.ico");
        decodeLarge(files, "large.emf");
    }
    return 0;
}
