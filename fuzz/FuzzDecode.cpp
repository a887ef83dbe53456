// Every input goes through each reader's in-memory entry. A reader may
// refuse it with one of the loader's errors; anything else (a crash, a
// sanitizer report, another exception) is a finding.
#include "Errors.h"
#include "PictureLoader.h"

#include <cstddef>
#include <cstdint>
#include <span>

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

void decode(PictureFormat format, std::span<const std::uint8_t> bytes)
{
    try {
        const Picture picture = decodePicture(format, bytes);
        if (picture.isBitmap() && picture.width() > 0)
            (void)picture.pixel(picture.width() - 1, picture.height() - 1);
    } catch (const EInvalidGraphic&) {
    } catch (const EReadError&) {
    } catch (const EWin32Error&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    if (!isHugeRle(data, size))
        decode(PictureFormat::Bitmap, bytes);
    decode(PictureFormat::Icon, bytes);
    decode(PictureFormat::Metafile, bytes);
    return 0;
}
