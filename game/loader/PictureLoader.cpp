#include "PictureLoader.h"

#include "BmpReader.h"
#include "game/Errors.h"
#include "IconReader.h"
#include "MetafileReader.h"
#include "game/system/System.h"

#include <algorithm>
#include <cctype>
#include <new>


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
Picture decodeBitmap(ByteSource& source)
{
    return source.size() == 0 ? Picture() : readBmp(source);
}

// The format's reader on `source`. Each reads piece by piece, only what its
// headers describe: a bitmap its pixels, an icon its directory and the image
// it shows, a metafile its headers.
Picture decodeAs(PictureFormat format, ByteSource& source)
{
    return orOutOfMemory([&] {
        switch (format) {
        case PictureFormat::Bitmap:
            return decodeBitmap(source);
        case PictureFormat::Icon:
            return readIcon(source);
        case PictureFormat::Metafile:
            break;
        }
        return readMetafile(source);
    });
}

sys::InputFile openFile(const std::string& fileName)
{
    auto file = sys::InputFile::open(fileName);
    if (!file)
        throw EFOpenError(messages::cannotOpen(sys::absolutePath(fileName)));
    // A picture file's offsets and sizes are 32-bit, so nothing past 4 GiB
    // can be part of a picture; a larger file is refused before anything is
    // read, as memory the game could not spare.
    constexpr std::uint64_t largestFile = std::uint64_t{1} << 32;
    if (file->size() > largestFile)
        throw EWin32Error(std::string(messages::outOfMemory));
    return std::move(*file);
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

std::string pictureExtensionLowerCase(std::string_view fileName)
{
    return lowerCase(pictureExtension(fileName));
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
    MemorySource source(bytes);
    return decodeAs(format, source);
}

Picture decodePicture(PictureFormat format, ByteSource& source)
{
    return decodeAs(format, source);
}

Picture loadPictureFromFile(const std::string& fileName)
{
    const PictureFormat format = pictureFormatFor(fileName);
    const sys::InputFile file = openFile(fileName);
    FileSource source(file);
    return decodeAs(format, source);
}
