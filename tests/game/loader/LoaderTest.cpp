/*
 * Exercises picture loading from the outside: the choice of reader by file extension, loading from
 * disk, and the refusal of damaged icons and metafiles. Small builder functions assemble file
 * images byte by byte, and the tests either decode them in memory or write them to a temporary
 * folder and load them by name. Refusals are checked by failure kind and exact message, so wording
 * is part of what is pinned here. Where memory matters, an AllocationScope is opened only after
 * the fixtures are built and just before the load it measures. Tables of named cases are run in
 * loops that print the case name on failure.
 */
#include "AllocationTracker.h"
#include "BmpBuilder.h"
#include "LoaderTestSupport.h"
#include "tests/support/LargeFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>

#include <sys/stat.h>
#include <unistd.h>

#ifdef _WIN32
#include <windows.h>
#endif

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

// --- The extension and the reader it chooses. ---

struct ExtensionCase {
    const char* fileName;
    // Expected result without the dot and with its letter case kept; an empty string means the
    // name has no extension.
    const char* extension;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// ExtensionCase. Without it a failing case would be printed as the raw bytes of two pointers.
void PrintTo(const ExtensionCase& c, std::ostream* os) { *os << '"' << c.fileName << '"'; }

class Extension : public ::testing::TestWithParam<ExtensionCase> {};

TEST_P(Extension, IsThePartAfterTheLastDot)
{
    EXPECT_EQ(pictureExtension(GetParam().fileName), GetParam().extension);
}

// The names with a folder part pin which characters end the search for a dot: slash, backslash and
// colon each do, so "levels.v2\maze" and "c.d:maze" have no extension although both contain a dot.
// A trailing dot gives an empty extension, the same result as no dot.
INSTANTIATE_TEST_SUITE_P(Names, Extension, ::testing::Values(
    ExtensionCase{"maze.bmp", "bmp"},
    ExtensionCase{"MAZE.BMP", "BMP"},
    ExtensionCase{"/home/a/maze.Bmp", "Bmp"},
    ExtensionCase{"maze", ""},
    ExtensionCase{"", ""},
    ExtensionCase{"maze.", ""},
    ExtensionCase{".bmp", "bmp"},
    ExtensionCase{"maze.old.bmp", "bmp"},
    ExtensionCase{"maze.bmp.jpg", "jpg"},
    ExtensionCase{"levels.v2/maze", ""},
    ExtensionCase{"levels.v2\\maze", ""},
    ExtensionCase{"c.d:maze", ""},
    ExtensionCase{"levels.v2/maze.bmp", "bmp"}
));

// Extensions keep their case when extracted, so the comparison with the known ones has to ignore
// it. Both wmf and emf go to one reader, which must tell the two formats apart from the content.
TEST(ReaderChoice, KnownExtensionsInAnyCase)
{
    EXPECT_EQ(pictureFormatFor("maze.bmp"), PictureFormat::Bitmap);
    EXPECT_EQ(pictureFormatFor("MAZE.BMP"), PictureFormat::Bitmap);
    EXPECT_EQ(pictureFormatFor("a.Ico"), PictureFormat::Icon);
    EXPECT_EQ(pictureFormatFor("a.WMF"), PictureFormat::Metafile);
    EXPECT_EQ(pictureFormatFor("a.emf"), PictureFormat::Metafile);
}

TEST(ReaderChoice, UnknownExtensionIsNamedAsTyped)
{
    // Expects an InvalidGraphic failure whose text repeats the extension as typed. The parentheses
    // and dot belong to the message, so a name without an extension yields "(.)".
    const auto refused = [](const char* name, const char* message) {
        return failsWith([&] { pictureFormatFor(name); }, Failure::InvalidGraphic, message);
    };
    EXPECT_TRUE(refused("maze.jpg", "Unknown picture file extension (.jpg)"));
    EXPECT_TRUE(refused("maze.JPG", "Unknown picture file extension (.JPG)"));
    EXPECT_TRUE(refused("maze", "Unknown picture file extension (.)"));
    // The slash after ".bmp" ends the name, so what remains after it is empty and has no
    // extension.
    EXPECT_TRUE(refused("maze.bmp/", "Unknown picture file extension (.)"));
    EXPECT_TRUE(refused("levels.bmp/maze", "Unknown picture file extension (.)"));
    // A shorter and a longer neighbour of "bmp" show that the whole extension must match, not a
    // prefix of it.
    EXPECT_TRUE(refused("maze.bm", "Unknown picture file extension (.bm)"));
    EXPECT_TRUE(refused("maze.bmpx", "Unknown picture file extension (.bmpx)"));
}

// --- Loading files. ---

class LoadFile : public ::testing::Test {
protected:
    // Holds a folder of this test's own; SetUp fills it in and TearDown removes it with its
    // contents.
    fs::path dir;

    void SetUp() override
    {
        std::random_device random;
        // The process id together with a random number keeps test processes running side by side
        // out of each other's folders.
        dir = fs::temp_directory_path() / ("trulimek-loader-" + std::to_string(::getpid()) + "-" + std::to_string(random()));
        fs::create_directories(dir);
    }
    void TearDown() override
    {
        // Both clean-up calls report file system errors through this variable instead of throwing,
        // so a folder that cannot be removed does not turn a passed test into a failed one.
        std::error_code ignored;
        // Emptying a folder on POSIX needs the owner's rights on the folder itself, not on the
        // files in it, which is why a file left with no permissions can still be deleted.
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(dir, ignored);
    }

    // Stores the bytes under the test folder and returns the full path, ready to pass to the
    // loader. The name may contain folders, and empty bytes give a file of length zero.
    std::string write(const std::string& name, const Bytes& bytes)
    {
        const fs::path path = dir / name;
        fs::create_directories(path.parent_path());
        // The stream is a temporary, so it is flushed and closed at the end of this statement. The
        // loader therefore sees the complete file as soon as the path is returned.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }
};

Bytes smallBitmap()
{
    BmpBuilder b;
    b.width = 2;
    b.height = 1;
    // Pixels are stored blue, green, red. Two of them take 6 bytes, and the last two zeros pad the
    // row to a multiple of 4.
    b.pixels = {0, 0, 0xFF, 0xFF, 0, 0, 0, 0}; // red, blue
    return b.bytes();
}

TEST_F(LoadFile, UpperCaseNameLoadsAsBitmap)
{
    const Picture p = loadPictureFromFile(write("MAZE.BMP", smallBitmap()));
    EXPECT_EQ(pixelsOf(p), (std::vector<TColor>{clRed, clBlue}));
}

TEST_F(LoadFile, DotInAFolderNameIsNoExtension)
{
    // The same bytes are stored twice under the dotted folder, so only the file name can explain
    // why one loads and the other is refused.
    const std::string loaded = write("levels.v2/maze.bmp", smallBitmap());
    EXPECT_EQ(loadPictureFromFile(loaded).width(), 2);
    const std::string noExtension = write("levels.v2/maze", smallBitmap());
    EXPECT_TRUE(failsWith([&] { loadPictureFromFile(noExtension); }, Failure::InvalidGraphic,
                          "Unknown picture file extension (.)"));
}

TEST_F(LoadFile, UnknownExtensionIsRefusedBeforeTheFileIsOpened)
{
    // A file that does not exist still gets the extension's message.
    const std::string missing = (dir / "missing.jpg").string();
    EXPECT_TRUE(failsWith([&] { loadPictureFromFile(missing); }, Failure::InvalidGraphic,
                          "Unknown picture file extension (.jpg)"));
    // The second half uses a file that does exist and holds a good bitmap: its content must not
    // rescue a name with an unknown extension.
    const std::string present = write("maze.JPG", smallBitmap());
    EXPECT_TRUE(failsWith([&] { loadPictureFromFile(present); }, Failure::InvalidGraphic,
                          "Unknown picture file extension (.JPG)"));
}

TEST_F(LoadFile, CannotOpenNamesTheAbsolutePath)
{
    const fs::path missing = dir / "missing.bmp";
    EXPECT_TRUE(failsWith([&] { loadPictureFromFile(missing.string()); }, Failure::OpenError,
                          "Cannot open file " + missing.string()));

    // A relative name is reported as the full path it stands for.
    const std::string relative = "trulimek-no-such-maze.bmp";
    // The expected text is built from the current folder, so this holds wherever the tests are
    // started, as long as no file of that name lies there.
    EXPECT_TRUE(failsWith([&] { loadPictureFromFile(relative); }, Failure::OpenError,
                          "Cannot open file " + (fs::current_path() / relative).string()));
}

TEST_F(LoadFile, FolderCannotBeOpened)
{
    // The folder's name ends in .bmp so that it gets past the extension check and reaches the
    // attempt to open it.
    fs::create_directories(dir / "folder.bmp");
    const fs::path folder = dir / "folder.bmp";
    EXPECT_TRUE(failsWith([&] { loadPictureFromFile(folder.string()); }, Failure::OpenError,
                          "Cannot open file " + folder.string()));
}

TEST_F(LoadFile, PipeCannotBeOpenedAndDoesNotWait)
{
#ifdef _WIN32
    // A named pipe with a server waiting: opening it would connect at once.
    const fs::path pipe = L"\\\\.\\pipe\\trulimek-" + std::to_wstring(::GetCurrentProcessId()) + L".bmp";
    const HANDLE server = ::CreateNamedPipeW(pipe.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE, 1, 0, 0, 0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    // Keeps the server end open until the test returns, then closes it on each way out. It is
    // declared after the assertion, so an invalid handle is never passed to CloseHandle.
    struct Closer {
        HANDLE h;
        ~Closer() { ::CloseHandle(h); }
    } closer{server};
#else
    const fs::path pipe = dir / "pipe.bmp";
    // Nobody opens this pipe for writing. A plain blocking open for reading would wait for a
    // writer without end, so a loader that did that would hang the test rather than fail it.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
#endif
    EXPECT_TRUE(failsWith([&] { loadPictureFromFile(pipe.string()); }, Failure::OpenError,
                          "Cannot open file " + pipe.string()));
}

TEST_F(LoadFile, UnreadableFileCannotBeOpened)
{
    const std::string path = write("locked.bmp", smallBitmap());
    fs::permissions(path, fs::perms::none);
    // Permissions do not bind a superuser, who could still read the file. The test asks the system
    // directly instead of comparing user ids.
    if (::access(path.c_str(), R_OK) == 0)
        GTEST_SKIP() << "this user reads files whatever their permissions";
    EXPECT_TRUE(failsWith([&] { loadPictureFromFile(path); }, Failure::OpenError, "Cannot open file " + path));
}

TEST_F(LoadFile, FileTooLargeToHoldIsRefusedBeforeReading)
{
    // A sparse file of 5 GiB: beyond what a picture file can address.
    const std::string path = write("huge.bmp", smallBitmap());
    std::error_code error;
    // Growing the file leaves a hole that takes no disk space where the file system supports it. 5
    // GiB is 5,368,709,120 bytes, above the 4,294,967,296 that a later test still expects to load.
    fs::resize_file(path, std::uintmax_t{5} << 30, error);
    if (error)
        GTEST_SKIP() << "no sparse file here: " << error.message();
    AllocationScope scope;
    EXPECT_TRUE(failsWith([&] { loadPictureFromFile(path); }, Failure::Win32Error, messages::outOfMemory));
    // Looks at the largest single allocation rather than the sum. A loader that first asked for a
    // buffer of the file's size would exceed this even if the request then failed with the same
    // message.
    EXPECT_LT(scope.largest(), 4096u);
}

TEST_F(LoadFile, ZeroLengthBitmapIsAnEmptyPicture)
{
    const Picture p = loadPictureFromFile(write("empty.bmp", {}));
    EXPECT_TRUE(p.isBitmap());
    EXPECT_EQ(p.width(), 0);
    EXPECT_EQ(p.height(), 0);
    // Reading a pixel of the empty picture gives clInvalid instead of throwing, because it still
    // counts as a bitmap; icons and metafiles throw here.
    EXPECT_EQ(p.pixel(0, 0), clInvalid);
}

// Unlike a bitmap, where zero bytes mean an empty picture, these two formats need a header, so an
// empty file counts as one that ended too early.
TEST_F(LoadFile, ZeroLengthIconOrMetafileIsCutShort)
{
    EXPECT_TRUE(failsWith([&] { loadPictureFromFile(write("empty.ico", {})); }, Failure::ReadError,
                          messages::streamRead));
    EXPECT_TRUE(failsWith([&] { loadPictureFromFile(write("empty.wmf", {})); }, Failure::ReadError,
                          messages::streamRead));
}

TEST_F(LoadFile, ContentIsReadByTheExtensionsReader)
{
    // A good bitmap named .ico is no icon.
    EXPECT_TRUE(failsWith([&] { loadPictureFromFile(write("maze.ico", smallBitmap())); }, Failure::InvalidGraphic,
                          messages::iconNotValid));
    EXPECT_TRUE(failsWith([&] { loadPictureFromFile(write("maze.emf", smallBitmap())); }, Failure::InvalidGraphic,
                          messages::metafileNotValid));
}

TEST_F(LoadFile, FailedLoadLeavesTheCurrentPictureAlone)
{
    Picture current = loadPictureFromFile(write("good.bmp", smallBitmap()));
    Bytes broken = smallBitmap();
    // Removes the 2 padding bytes and 2 bytes of the blue pixel. Dropping only the padding would
    // not do, since a last row without its padding is accepted.
    broken.resize(broken.size() - 4);
    const std::string bad = write("bad.bmp", broken);
    // The load throws before the assignment happens, so the target keeps its old value; the next
    // line checks the old pixels.
    EXPECT_THROW(current = loadPictureFromFile(bad), EReadError);
    EXPECT_EQ(pixelsOf(current), (std::vector<TColor>{clRed, clBlue}));
}

TEST_F(LoadFile, HoldsTheFileAndOnePictureAtMost)
{
    // 256 x 256 at 24 bits: 196,662 bytes of file, 262,144 of picture.
    BmpBuilder b;
    b.width = 256;
    b.height = 256;
    // One repeated byte makes the three colour channels equal, so the pixel check below does not
    // depend on their order. Rows of 768 bytes need no padding.
    b.pixels.assign(256 * 256 * 3, 0x5A);
    const Bytes bytes = b.bytes();
    const std::string path = write("big.bmp", bytes);
    // The decoded picture takes 4 bytes a pixel, whatever the file's depth.
    const std::size_t pictureBytes = 256 * 256 * 4;

    AllocationScope scope;
    const Picture p = loadPictureFromFile(path);
    // The limit comes to 196,662 + 262,144 + 4,096 = 462,902 bytes. A second copy of either the
    // file or the picture would break it, as the slack is only 4 KiB.
    EXPECT_LE(scope.peak(), bytes.size() + pictureBytes + 4096);
    EXPECT_EQ(p.pixel(255, 255), 0x5A5A5Au);
}

// A file is read in pieces: its headers, then only the rows they describe,
// a batch at a time, or an RLE stream up to its end. Each must decode to the
// same picture as the whole file held in memory.
TEST_F(LoadFile, PiecewiseReadingDecodesAsTheWholeFile)
{
    // A fixed seed gives the same noise on each run, so a failure can be repeated. Noise also
    // makes a row that is misplaced or read twice show up in the comparison.
    std::mt19937 random(7);
    const auto noise = [&](std::size_t n) {
        Bytes b(n);
        for (auto& v : b)
            v = static_cast<std::uint8_t>(random());
        return b;
    };
    // Rows of 3000 bytes: several 1 MiB batches, the last one partial.
    BmpBuilder bottomUp;
    bottomUp.width = 1000;
    bottomUp.height = 700;
    bottomUp.pixels = noise(3000 * 700);
    BmpBuilder topDown = bottomUp;
    // A negative height marks rows stored from the top down. The pixel bytes are the ones of the
    // bottom-up case, so only the row order differs.
    topDown.height = -700;
    // The last row's padding missing: 8-bit rows of 1001 bytes and a stride of 1004.
    BmpBuilder unpadded;
    unpadded.width = 1001;
    unpadded.height = 1100;
    unpadded.bitCount = 8;
    // A grey ramp: index i becomes the colour with i in all three channels, so different indexes
    // never decode to the same colour.
    for (std::uint32_t i = 0; i < 256; ++i)
        unpadded.palette.push_back(i * 0x010101);
    // 1099 full rows of 1004 bytes, then 1001 bytes for the last row without its 3 padding bytes.
    // That is more than 1 MiB, so the short row is not in the first batch.
    unpadded.pixels = noise(1004 * 1099 + 1001);
    // An RLE8 stream of absolute runs, 255 pixels each, that crosses the
    // reader's pieces many times, then its end-of-bitmap mark and trailing bytes.
    BmpBuilder rle;
    rle.width = 255;
    rle.height = 1000;
    rle.bitCount = 8;
    rle.compression = 1;
    rle.palette = unpadded.palette;
    for (int y = 0; y < 1000; ++y) {
        // A zero followed by a count of 3 or more starts an absolute run, whose pixels are stored
        // as they are. Each row takes 2 + 255 + 1 + 2 = 260 bytes, the stream about 260,000.
        rle.pixels.push_back(0);
        rle.pixels.push_back(255);
        const Bytes run = noise(255);
        rle.pixels.insert(rle.pixels.end(), run.begin(), run.end());
        rle.pixels.push_back(0); // padding to a 16-bit word
        // The end-of-line mark, which moves decoding on to the next row.
        rle.pixels.insert(rle.pixels.end(), {0, 0});
    }
    // The pair 0, 1 ends the bitmap. The two bytes after it belong to no row, and the loader has
    // to accept them.
    rle.pixels.insert(rle.pixels.end(), {0, 1, 0xAB, 0xCD});

    const std::vector<std::pair<const char*, BmpBuilder>> cases = {
        {"bottom-up", bottomUp}, {"top-down", topDown}, {"last row unpadded", unpadded}, {"RLE8", rle}};
    for (const auto& [name, builder] : cases) {
        const Bytes bytes = builder.bytes();
        const Picture fromFile = loadPictureFromFile(write(std::string(name) + ".bmp", bytes));
        const Picture fromMemory = decodeBmp(bytes);
        EXPECT_EQ(pixelsOf(fromFile), pixelsOf(fromMemory)) << name;

        Bytes cut = bytes;
        // One byte is enough for the uncompressed cases, whose files end in a pixel byte. The RLE8
        // file has to lose 8: two trailing bytes, the end-of-bitmap mark, the last end-of-line
        // mark, the padding byte and one pixel. Cutting only the trailing bytes would leave a
        // stream that still decodes.
        cut.resize(cut.size() - (std::string_view(name) == "RLE8" ? 8 : 1));
        EXPECT_TRUE(failsWith([&] { loadPictureFromFile(write(std::string(name) + "-cut.bmp", cut)); },
                              Failure::ReadError, messages::streamRead))
            << name;
    }
}

// Files a reader refuses: cut short (its "Stream read error") or with wrong
// content (its own "not valid" message).
struct RefusedFile {
    const char* name;
    Bytes bytes;
    // Also selects the expected text: ReadError goes with the stream message, anything else with
    // the format's own message.
    Failure failure; // ReadError or InvalidGraphic
};

// Runs each case through the given decoder and checks both the kind of failure and its message. A
// case that fails does not stop the ones after it.
void expectRefused(const std::vector<RefusedFile>& cases, Picture (*decode)(const Bytes&), std::string_view notValid)
{
    for (const auto& c : cases) {
        const std::string_view message = c.failure == Failure::ReadError ? messages::streamRead : notValid;
        EXPECT_TRUE(failsWith([&] { decode(c.bytes); }, c.failure, message)) << c.name;
    }
}

// --- Icons. ---

// An icon directory with one entry per image, the images after it.
Bytes iconFile(std::vector<std::pair<std::uint8_t, Bytes>> images, std::uint16_t reserved = 0, std::uint16_t type = 1)
{
    Bytes out;
    BmpBuilder::put16(out, reserved);
    BmpBuilder::put16(out, type);
    BmpBuilder::put16(out, static_cast<std::uint16_t>(images.size()));
    // The first image follows the 6-byte header and the 16-byte entries: at 22 with one image, at
    // 38 with two. The loop then advances it by each image's size, so the images lie end to end in
    // directory order.
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
    for (const auto& [side, data] : images) {
        out.push_back(side);
        out.push_back(side);
        out.push_back(0);
        out.push_back(0);
        BmpBuilder::put16(out, 1);
        BmpBuilder::put16(out, 32);
        BmpBuilder::put32(out, static_cast<std::uint32_t>(data.size()));
        BmpBuilder::put32(out, offset);
        offset += static_cast<std::uint32_t>(data.size());
    }
    for (const auto& image : images)
        out.insert(out.end(), image.second.begin(), image.second.end());
    return out;
}

// The start of a DIB as icons hold it: a 40-byte info header (the rest is
// the window's business). These fixtures are made at their full size: GCC
// 12 at -O3 takes growing a list-initialised vector for an overflow.
Bytes dib()
{
    // 56 bytes in all. Only the header size in the first byte is set; the tests change byte 0 to
    // make a bad image and byte 20 to make one recognisable.
    Bytes d(40 + 16, 0);
    d[0] = 40;
    return d;
}

Bytes png()
{
    const Bytes signature = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // The 8-byte signature followed by zeros. This is no complete PNG, which is enough here
    // because the loader only has to recognise the kind of image.
    Bytes p(32, 0);
    std::copy(signature.begin(), signature.end(), p.begin());
    return p;
}

TEST_F(LoadFile, SparseFileReadsOnlyThePictureItHolds)
{
    // 4 GiB, the largest a picture file can be, holding a 4 x 4 bitmap or a
    // 16 x 16 icon at its start.
    BmpBuilder b;
    b.width = 4;
    b.height = 4;
    b.pixels.assign(4 * 12, 0x33);
    const Bytes icon = iconFile({{16, dib()}});
    // The bitmap's real content is 102 bytes and the icon's 78. Growing the file afterwards adds
    // nothing but zeros behind them.
    for (const auto& [name, bytes] : {std::pair("sparse.bmp", b.bytes()), std::pair("sparse.ico", icon)}) {
        const std::string path = write(name, bytes);
        std::error_code error;
        fs::resize_file(path, std::uintmax_t{1} << 32, error);
        if (error)
            GTEST_SKIP() << "no sparse file here: " << error.message();
        AllocationScope scope;
        const Picture p = loadPictureFromFile(path);
        // 64 KiB is far below the 4 GiB file size, so the amount read has to follow from the
        // headers and not from the length of the file.
        EXPECT_LT(scope.peak(), std::size_t{64} << 10) << name;
        if (p.isBitmap()) {
            EXPECT_EQ(pixelsOf(p), std::vector<TColor>(16, 0x333333));
        } else {
            EXPECT_EQ(std::pair(p.width(), p.height()), std::pair(16, 16));
            EXPECT_EQ(p.fileBytes(), icon); // its one image
        }
    }
}

// The large files of every host's table: each gets the message it would get
// with memory to spare, from a few kilobytes of reading and keeping.
TEST_F(LoadFile, LargeSparseIconsAndMetafilesAreReadOnlyAsFarAsNeeded)
{
    for (const LargeFile& f : largefiles::all()) {
        const fs::path path = dir / f.name;
        // The remaining cases are skipped as well, since a folder that cannot hold one sparse file
        // will not hold the next.
        if (!writeLargeFile(f, path))
            GTEST_SKIP() << "no sparse files in " << dir;
        // Stays empty if nothing throws, so one comparison below covers both the files that load
        // and those that are refused.
        std::string message;
        AllocationScope scope;
        try {
            const Picture p = loadPictureFromFile(path.string());
            EXPECT_LE(p.fileBytes().size(), std::size_t{64} << 10) << f.name;
            // Asked for its exception, not its value: a picture that loads but holds no pixels
            // reports that here, and the text lands in the message compared below.
            p.pixel(0, 0);
        } catch (const Exception& e) {
            message = e.message();
        }
        EXPECT_LT(scope.peak(), std::size_t{64} << 10) << f.name;
        EXPECT_EQ(message, f.message) << f.name;
        // Removes each large file before the next is written, so that they never lie on the disk
        // together.
        fs::remove(path);
    }
}

Picture decodeIcon(const Bytes& bytes) { return decodePicture(PictureFormat::Icon, bytes); }

TEST(Icon, TakesTheSizeOfItsFirstImageAndKeepsOnlyThatImage)
{
    Bytes first = dib();
    first[20] = 0x5A; // told apart from the second
    const Picture p = decodeIcon(iconFile({{32, first}, {16, dib()}}));
    EXPECT_EQ(p.kind(), Picture::Kind::Icon);
    EXPECT_EQ(std::pair(p.width(), p.height()), std::pair(32, 32));
    // What is kept is a new icon file with a single entry, not a slice of the original. The image
    // stood at offset 38 behind two entries and stands at 22 in the kept file, so its directory
    // had to be rewritten.
    EXPECT_EQ(p.fileBytes(), iconFile({{32, first}}));
}

// An icon's images where its directory puts them: any order, shared, with
// gaps between and after them. Each entry is (side, offset, image).
struct PlacedImage {
    std::uint8_t side;
    // Counted from the start of the file, and written to the directory as given, even when it
    // points past the end.
    std::uint32_t offset;
    Bytes image;
};

// Builds a file of exactly fileSize bytes, zero wherever nothing is placed. The size must cover at
// least the header and the entries, 6 + 16 for each image, because the entries are copied in
// without a check. Where images overlap, the later one in the list overwrites the earlier.
Bytes iconWithImagesAt(const std::vector<PlacedImage>& images, std::size_t fileSize)
{
    Bytes out(fileSize, 0);
    out[2] = 1;
    out[4] = static_cast<std::uint8_t>(images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        const PlacedImage& m = images[i];
        Bytes entry = {m.side, m.side, 0, 0, 1, 0, 32, 0};
        BmpBuilder::put32(entry, static_cast<std::uint32_t>(m.image.size()));
        BmpBuilder::put32(entry, m.offset);
        std::copy(entry.begin(), entry.end(), out.begin() + std::ptrdiff_t(6 + 16 * i));
        // An image that goes past the file's end is cut there.
        const std::size_t kept = std::min(m.image.size(), fileSize - std::min<std::size_t>(m.offset, fileSize));
        // The inner minimum keeps both the count and the target inside the file. A 56-byte image
        // at 94 in a file of 140 bytes keeps 46 of them, and one that starts at or past the end
        // keeps none, while its entry still states the full size.
        std::copy_n(m.image.begin(), kept, out.begin() + std::ptrdiff_t(std::min<std::size_t>(m.offset, fileSize)));
    }
    return out;
}

TEST(Icon, ImagesInAnyOrderOverlappingOrWithGaps)
{
    Bytes first = dib();
    first[20] = 0x5A;
    Bytes pngFirst = png();
    pngFirst[20] = 0x5A;
    Bytes longer = dib(); // an image that holds the next one's bytes too
    longer.resize(200, 0);
    // Puts the marked image 100 bytes into the longer one. With the longer at offset 38, the inner
    // one starts at 138, so the overlapping cases write identical bytes twice and the order of
    // writing does not matter.
    std::copy(first.begin(), first.end(), longer.begin() + 100);
    struct Case {
        const char* name;
        std::vector<PlacedImage> images;
        std::size_t fileSize;
        // Expected image bytes after loading, compared as part of a freshly built one-image icon,
        // which also shows that gaps and other images are dropped.
        Bytes kept; // the first image
    };
    const std::vector<Case> cases = {
        {"first stored after the others", {{32, 200, first}, {16, 38, dib()}}, 256, first},
        {"first stored last of three", {{48, 300, first}, {32, 54, dib()}, {16, 150, png()}}, 356, first},
        {"first a PNG after a DIB", {{0, 120, pngFirst}, {16, 54, dib()}}, 400, pngFirst},
        {"both at one offset", {{32, 38, first}, {16, 38, first}}, 94, first},
        {"second inside the first", {{32, 38, longer}, {16, 138, first}}, 238, longer},
        {"first inside the second", {{32, 138, first}, {16, 38, longer}}, 238, first},
        {"gaps before, between and after", {{32, 400, first}, {16, 100, dib()}}, 1000, first},
        {"first ends the file, the second at its start", {{32, 944, first}, {16, 38, dib()}}, 1000, first},
    };
    for (const auto& c : cases) {
        const Bytes file = iconWithImagesAt(c.images, c.fileSize);
        // Left empty if decoding throws, so the loop can report that case and go on to the next.
        std::optional<Picture> p;
        EXPECT_NO_THROW(p = decodeIcon(file)) << c.name;
        if (!p)
            continue;
        const int side = c.images[0].side == 0 ? 256 : c.images[0].side;
        EXPECT_EQ(std::pair(p->width(), p->height()), std::pair(side, side)) << c.name;
        EXPECT_EQ(p->fileBytes(), iconFile({{c.images[0].side, c.kept}})) << c.name;
        EXPECT_THROW(p->pixel(0, 0), EInvalidOperation) << c.name;
    }
}

// A bad entry is refused from its own first bytes, in directory order,
// whatever lies after it, and the icon file need reach no further than its
// images: an image past the end is cut short.
TEST(Icon, EntriesAreJudgedInDirectoryOrder)
{
    Bytes os2 = dib();
    // The first byte is the header size. With 12 instead of 40 the image is recognised neither as
    // a DIB nor as a PNG.
    os2[0] = 12;
    // Each mixed case holds two possible errors, and the expected one is that of the earlier
    // entry. In the second, the bad image at 38 to 94 is refused before the image at 96, which
    // needs 152 bytes of a 120-byte file. In the third the roles are swapped, and the cut comes
    // first.
    const std::vector<RefusedFile> cases = {
        {"bad first image stored last", iconWithImagesAt({{32, 200, os2}, {16, 38, dib()}}, 256),
         Failure::InvalidGraphic},
        {"bad first, second past the end", iconWithImagesAt({{32, 38, os2}, {16, 96, dib()}}, 120),
         Failure::InvalidGraphic},
        {"first past the end, second bad", iconWithImagesAt({{32, 96, dib()}, {16, 38, os2}}, 120),
         Failure::ReadError},
        {"last entry's image past the end", iconWithImagesAt({{32, 38, dib()}, {16, 94, dib()}}, 140),
         Failure::ReadError},
    };
    expectRefused(cases, decodeIcon, messages::iconNotValid);
}

TEST(Icon, ZeroInTheDirectoryMeans256)
{
    const Picture p = decodeIcon(iconFile({{0, png()}}));
    EXPECT_EQ(std::pair(p.width(), p.height()), std::pair(256, 256));
}

TEST(Icon, HoldsNoPixels)
{
    const Picture p = decodeIcon(iconFile({{16, dib()}}));
    EXPECT_THROW(p.pixel(0, 0), EInvalidOperation);
}

TEST(Icon, InvalidOrCutShortDirectoriesAndImages)
{
    Bytes entryPastEnd = iconFile({{16, dib()}});
    // The file drops from 78 to 77 bytes, so the image lacks exactly its last byte.
    entryPastEnd.resize(entryPastEnd.size() - 1);
    Bytes offsetPastEnd = iconFile({{16, dib()}});
    // The entry starts at byte 6 and its offset field 12 bytes later, at 18. The offset changes
    // from 22 to 255, beyond the 78 bytes of the file.
    offsetPastEnd[18] = 0xFF; // image offset's low byte
    Bytes hugeOffset = iconFile({{16, dib()}});
    hugeOffset[21] = 0xFF; // image offset's high byte: offset + size wraps 32 bits
    Bytes notDib = dib();
    notDib[0] = 12; // an OS/2 header is no icon image
    // Two bytes cannot hold the 4-byte header size. The image is complete as far as the directory
    // says, so this is wrong content and not a file cut short.
    Bytes tinyImage = {40, 0};
    const std::vector<RefusedFile> cases = {
        // The file ends before the header, the directory or an image.
        {"empty", {}, Failure::ReadError},
        {"shorter than the directory", {0, 0, 1}, Failure::ReadError},
        {"entries cut short", Bytes{0, 0, 1, 0, 2, 0, 16, 16, 0, 0}, Failure::ReadError},
        {"image ends past the file", entryPastEnd, Failure::ReadError},
        {"image starts past the file", offsetPastEnd, Failure::ReadError},
        {"image offset wraps", hugeOffset, Failure::ReadError},
        // What is there is wrong.
        {"reserved not 0", iconFile({{16, dib()}}, 1), Failure::InvalidGraphic},
        {"a cursor", iconFile({{16, dib()}}, 0, 2), Failure::InvalidGraphic},
        {"no images", iconFile({}), Failure::InvalidGraphic},
        {"image neither DIB nor PNG", iconFile({{16, notDib}}), Failure::InvalidGraphic},
        {"image too short to tell", iconFile({{16, tinyImage}}), Failure::InvalidGraphic},
        {"second image broken", iconFile({{16, dib()}, {32, Bytes(40, 0)}}), Failure::InvalidGraphic},
        {"a bitmap file", BmpBuilder{}.bytes(), Failure::InvalidGraphic},
    };
    // One case has a good first image and a broken second. Although only the first is kept, the
    // others are checked too, and one bad image refuses the whole icon.
    expectRefused(cases, decodeIcon, messages::iconNotValid);
}

// --- Metafiles. ---

Bytes wmfHeader(std::uint16_t type = 1, std::uint16_t words = 9)
{
    Bytes out;
    BmpBuilder::put16(out, type);
    BmpBuilder::put16(out, words);
    BmpBuilder::put16(out, 0x0300);
    BmpBuilder::put32(out, 12);
    BmpBuilder::put16(out, 0);
    BmpBuilder::put32(out, 3);
    BmpBuilder::put16(out, 0);
    // The closing record: size 3 words, function 0.
    BmpBuilder::put32(out, 3);
    BmpBuilder::put16(out, 0);
    return out;
}

Bytes placeable(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom, std::uint16_t perInch,
                bool goodChecksum = true)
{
    Bytes out;
    BmpBuilder::put32(out, 0x9AC6CDD7);
    BmpBuilder::put16(out, 0);
    for (std::int16_t v : {left, top, right, bottom})
        BmpBuilder::put16(out, static_cast<std::uint16_t>(v));
    BmpBuilder::put16(out, perInch);
    BmpBuilder::put32(out, 0);
    std::uint16_t checksum = 0;
    // The checksum is the exclusive or of the ten 16-bit words before it, read low byte first.
    for (std::size_t i = 0; i < 20; i += 2)
        checksum ^= static_cast<std::uint16_t>(out[i] | out[i + 1] << 8);
    // Flipping one bit is enough for a wrong checksum and leaves the rest of the file good, so
    // nothing else can cause the refusal.
    BmpBuilder::put16(out, goodChecksum ? checksum : static_cast<std::uint16_t>(checksum ^ 1));
    const Bytes rest = wmfHeader();
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

Bytes emf(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
          std::uint32_t signature = 0x464D4520, std::uint32_t recordSize = 88)
{
    Bytes out;
    BmpBuilder::put32(out, 1);
    BmpBuilder::put32(out, recordSize);
    for (int i = 0; i < 4; ++i)
        BmpBuilder::put32(out, 0); // bounds
    // The frame, in hundredths of a millimetre, from which the picture's size is worked out. The
    // bounds before it stay zero, so a reader that used them instead would get the sizes wrong.
    for (std::int32_t v : {left, top, right, bottom})
        BmpBuilder::put32(out, static_cast<std::uint32_t>(v));
    BmpBuilder::put32(out, signature);
    // Fills the remaining header fields with zeros up to 88 bytes, the default record size. A
    // larger recordSize therefore claims more than the file holds.
    out.resize(88, 0);
    return out;
}

Picture decodeMetafile(const Bytes& bytes) { return decodePicture(PictureFormat::Metafile, bytes); }

TEST(Metafile, SizesFromTheirHeadersAt96PixelsPerInch)
{
    struct Case {
        const char* name;
        Bytes bytes;
        std::pair<int, int> size;
    };
    // Sizes come from differences, so the origin does not matter: -100 to 900 is 1000 units, at
    // 1000 per inch one inch or 96 pixels. A reversed box counts by its absolute size. Fractions
    // are rounded to nearest: 254 hundredths of a millimetre are 9.6 pixels, which gives 10. A
    // standard header carries no size, hence 0 by 0.
    const std::vector<Case> cases = {
        // Two inches by one at 1440 units per inch.
        {"placeable", placeable(0, 0, 2880, 1440, 1440), {192, 96}},
        {"placeable, box not at the origin", placeable(-100, 50, 900, 1050, 1000), {96, 96}},
        {"placeable, reversed box", placeable(1440, 1440, 0, 0, 1440), {96, 96}},
        {"standard, memory", wmfHeader(1), {0, 0}},
        {"standard, disk", wmfHeader(2), {0, 0}},
        // One inch by two in hundredths of a millimetre.
        {"enhanced", emf(0, 0, 2540, 5080), {96, 192}},
        {"enhanced, frame not at the origin", emf(1000, 1000, 1000 + 1270, 1000 + 254), {48, 10}},
    };
    for (const auto& c : cases) {
        const Picture p = decodeMetafile(c.bytes);
        EXPECT_EQ(p.kind(), Picture::Kind::Metafile) << c.name;
        EXPECT_EQ(std::pair(p.width(), p.height()), c.size) << c.name;
        EXPECT_TRUE(p.fileBytes().empty()) << c.name; // no host draws one
    }
}

TEST(Metafile, HoldsNoPixels)
{
    Picture p = decodeMetafile(emf(0, 0, 2540, 2540));
    EXPECT_THROW(p.setPixel(0, 0, 0), EInvalidOperation);
}

TEST(Metafile, InvalidOrCutShortHeaders)
{
    Bytes placeableCut = placeable(0, 0, 100, 100, 1440);
    // The placeable header takes 22 bytes, so this cut removes just its checksum.
    placeableCut.resize(20);
    Bytes placeableWithoutWmf = placeable(0, 0, 100, 100, 1440);
    // Ends exactly after the placeable header: that part is complete and its checksum right, but
    // the metafile it introduces is absent.
    placeableWithoutWmf.resize(22);
    Bytes placeableWmfCut = placeable(0, 0, 100, 100, 1440);
    // Leaves 8 bytes of the 18-byte header that follows.
    placeableWmfCut.resize(30);
    Bytes emfCut = emf(0, 0, 100, 100);
    // The signature fills bytes 40 to 43, so this is the shortest cut that still shows the file to
    // be an enhanced metafile. It must be reported as cut short, not as invalid.
    emfCut.resize(44);
    const std::vector<RefusedFile> cases = {
        // The file ends inside a header.
        {"empty", {}, Failure::ReadError},
        {"three bytes", {1, 0, 9}, Failure::ReadError},
        {"placeable, cut short", placeableCut, Failure::ReadError},
        {"placeable, nothing after it", placeableWithoutWmf, Failure::ReadError},
        {"placeable, its metafile header cut short", placeableWmfCut, Failure::ReadError},
        {"standard, cut short", Bytes{1, 0, 9, 0, 0, 3}, Failure::ReadError},
        {"enhanced, cut short", emfCut, Failure::ReadError},
        {"enhanced, record longer than the file", emf(0, 0, 100, 100, 0x464D4520, 200), Failure::ReadError},
        // What is there is wrong.
        {"placeable, wrong checksum", placeable(0, 0, 100, 100, 1440, false), Failure::InvalidGraphic},
        {"placeable, zero units per inch", placeable(0, 0, 100, 100, 0), Failure::InvalidGraphic},
        {"standard, type 3", wmfHeader(3), Failure::InvalidGraphic},
        {"standard, header of 8 words", wmfHeader(1, 8), Failure::InvalidGraphic},
        {"enhanced, no signature", emf(0, 0, 100, 100, 0x20464D45), Failure::InvalidGraphic},
        {"enhanced, record shorter than the header", emf(0, 0, 100, 100, 0x464D4520, 80), Failure::InvalidGraphic},
        {"a bitmap file", BmpBuilder{}.bytes(), Failure::InvalidGraphic},
    };
    expectRefused(cases, decodeMetafile, messages::metafileNotValid);
}

// The window is sized to a metafile, so its size is bounded as a bitmap's is:
// at most 32767 a side and 2^28 pixels.
TEST(Metafile, SizeBeyondABitmapsBoundsIsNotValid)
{
    struct Case {
        const char* name;
        Bytes bytes;
        std::optional<std::pair<int, int>> size; // empty: not valid
    };
    // At 96 units per inch one unit is one pixel, so the boxes can be read as pixel sizes: -1 to
    // 32767 is 32768, one over the limit. 16384 by 16384 is exactly 2^28 pixels and still allowed.
    // The huge frame is 4,000,000,000 units wide, a difference that does not fit a signed 32-bit
    // integer and has to be computed in a wider type.
    const std::vector<Case> cases = {
        // 30000 units at 72 per inch: 40000 pixels.
        {"placeable, 40000 a side", placeable(0, 0, 30000, 30000, 72), std::nullopt},
        {"placeable, widest", placeable(0, 0, 32767, 1, 96), std::pair(32767, 1)},
        {"placeable, one too wide", placeable(-1, 0, 32767, 1, 96), std::nullopt},
        {"placeable, one too high", placeable(0, -1, 1, 32767, 96), std::nullopt},
        {"placeable, most pixels", placeable(0, 0, 16384, 16384, 96), std::pair(16384, 16384)},
        {"placeable, one row too many", placeable(0, 0, 16384, 16385, 96), std::nullopt},
        // 866960 hundredths of a millimetre round to 32767 pixels, 866990 to 32768.
        {"enhanced, widest", emf(0, 0, 866960, 2540), std::pair(32767, 96)},
        {"enhanced, one too wide", emf(0, 0, 866990, 2540), std::nullopt},
        {"enhanced, huge frame", emf(-2000000000, -2000000000, 2000000000, 2000000000), std::nullopt},
    };
    for (const auto& c : cases) {
        if (c.size) {
            const Picture p = decodeMetafile(c.bytes);
            EXPECT_EQ(std::pair(p.width(), p.height()), *c.size) << c.name;
        } else {
            EXPECT_TRUE(failsWith([&] { decodeMetafile(c.bytes); }, Failure::InvalidGraphic,
                                  messages::metafileNotValid))
                << c.name;
        }
    }
}

} // namespace
