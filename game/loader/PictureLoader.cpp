#include "PictureLoader.h"

#include "BmpReader.h"
#include "Errors.h"
#include "IconReader.h"
#include "MetafileReader.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <new>
#include <system_error>
#include <vector>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string lowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The readers' own allocations (a picture beyond memory, a copy of a file)
// end as the platform's out-of-memory error, like a bitmap it cannot create.
template <typename Decode>
Picture orOutOfMemory(Decode&& decode)
{
    try {
        return decode();
    } catch (const std::bad_alloc&) {
        throw EWin32Error(std::string(messages::outOfMemory));
    }
}

// An empty file is an empty bitmap, not a broken one.
Picture decodeBitmap(std::span<const std::uint8_t> bytes)
{
    return bytes.empty() ? Picture() : readBmp(bytes);
}

// Icons and metafiles keep their file's bytes, so they take the buffer over.
Picture decodeOwned(PictureFormat format, std::vector<std::uint8_t> bytes)
{
    return orOutOfMemory([&] {
        switch (format) {
        case PictureFormat::Icon:
            return readIcon(std::move(bytes));
        case PictureFormat::Metafile:
            return readMetafile(std::move(bytes));
        case PictureFormat::Bitmap:
            break;
        }
        return decodeBitmap(bytes);
    });
}

// Closes the descriptor however the read ends.
struct FileCloser {
    int fd;
    ~FileCloser() { ::close(fd); }
};

std::string absolutePath(const std::string& fileName)
{
    std::error_code error;
    const auto path = std::filesystem::absolute(fileName, error);
    return error ? fileName : path.string();
}

// The whole file in one buffer, its size known before it is read.
std::vector<std::uint8_t> readWholeFile(const std::string& fileName)
{
    const auto cannotOpen = [&fileName] { return EFOpenError(messages::cannotOpen(absolutePath(fileName))); };
    if (fileName.empty())
        throw cannotOpen();
    // Not blocking: opening a pipe would otherwise wait for a writer.
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        throw cannotOpen();
    const FileCloser closer{fd};
    struct stat status {};
    // Only a regular file has a size to trust; a folder, a pipe or a device
    // cannot be opened as a picture.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        throw cannotOpen();

    // A picture file's offsets and sizes are 32-bit, so nothing past 4 GiB
    // can be part of a picture; a larger file is refused before its buffer
    // is taken, as memory the game could not spare.
    constexpr std::uint64_t largestFile = std::uint64_t{1} << 32;
    const auto size = static_cast<std::uint64_t>(status.st_size);
    std::vector<std::uint8_t> bytes;
    try {
        if (size > largestFile || size > bytes.max_size())
            throw std::bad_alloc();
        bytes.resize(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
        throw EWin32Error(std::string(messages::outOfMemory));
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) // an error, or the file shrank while being read
            throw EReadError(std::string(messages::streamRead));
        done += static_cast<std::size_t>(n);
    }
    return bytes;
}

} // namespace

std::string pictureExtension(std::string_view fileName)
{
    const auto dot = fileName.rfind('.');
    if (dot == std::string_view::npos)
        return {};
    const auto extension = fileName.substr(dot + 1);
    // A dot inside a folder or drive name is no extension of the file.
    if (extension.find_first_of("\\/:") != std::string_view::npos)
        return {};
    return std::string(extension);
}

PictureFormat pictureFormatFor(std::string_view fileName)
{
    const std::string extension = pictureExtension(fileName);
    const std::string key = lowerCase(extension);
    if (key == "bmp")
        return PictureFormat::Bitmap;
    if (key == "ico")
        return PictureFormat::Icon;
    if (key == "wmf" || key == "emf")
        return PictureFormat::Metafile;
    throw EInvalidGraphic(messages::unknownExtension(extension));
}

Picture decodePicture(PictureFormat format, std::span<const std::uint8_t> bytes)
{
    // No copy for a bitmap: it keeps its pixels, not its file.
    if (format == PictureFormat::Bitmap)
        return orOutOfMemory([&] { return decodeBitmap(bytes); });
    return orOutOfMemory([&] { return decodeOwned(format, std::vector<std::uint8_t>(bytes.begin(), bytes.end())); });
}

Picture loadPictureFromFile(const std::string& fileName)
{
    const PictureFormat format = pictureFormatFor(fileName);
    return decodeOwned(format, readWholeFile(fileName));
}
