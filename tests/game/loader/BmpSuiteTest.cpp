#include "LoaderTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

namespace {

const std::filesystem::path suite = TRULIMEK_BMPSUITE;

// Every test here reads the public BMP suite beside the project, and skips
// when it is not there.
template <typename Base>
class WithSuite : public Base {
protected:
    void SetUp() override
    {
        if (!std::filesystem::is_directory(suite))
            GTEST_SKIP() << "the BMP suite is not at " << suite.string() << "; these tests need it";
    }
};

using BmpSuite = WithSuite<::testing::Test>;

std::set<std::string> filesIn(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

Picture loadGood(const std::string& name)
{
    return loadPictureFromFile((suite / "g" / name).string());
}

TEST_F(BmpSuite, EveryGoodFileDecodesToItsSize)
{
    const std::map<std::string, std::pair<int, int>> sizes = {
        {"pal1.bmp", {127, 64}}, {"pal1bg.bmp", {127, 64}}, {"pal1wb.bmp", {127, 64}},
        {"pal4.bmp", {127, 64}}, {"pal4gs.bmp", {127, 64}}, {"pal4rle.bmp", {127, 64}},
        {"pal8-0.bmp", {127, 64}}, {"pal8.bmp", {127, 64}}, {"pal8gs.bmp", {127, 64}},
        {"pal8nonsquare.bmp", {127, 32}}, {"pal8os2.bmp", {127, 64}}, {"pal8rle.bmp", {127, 64}},
        {"pal8topdown.bmp", {127, 64}}, {"pal8v4.bmp", {127, 64}}, {"pal8v5.bmp", {127, 64}},
        {"pal8w124.bmp", {124, 61}}, {"pal8w125.bmp", {125, 62}}, {"pal8w126.bmp", {126, 63}},
        {"rgb16-565.bmp", {127, 64}}, {"rgb16-565pal.bmp", {127, 64}}, {"rgb16.bmp", {127, 64}},
        {"rgb16bfdef.bmp", {127, 64}}, {"rgb24.bmp", {127, 64}}, {"rgb24pal.bmp", {127, 64}},
        {"rgb32.bmp", {127, 64}}, {"rgb32bf.bmp", {127, 64}}, {"rgb32bfdef.bmp", {127, 64}},
    };
    std::set<std::string> tabled;
    for (const auto& [name, size] : sizes) {
        tabled.insert(name);
        const Picture p = loadGood(name);
        EXPECT_EQ(std::pair(p.width(), p.height()), size) << name;
    }
    EXPECT_EQ(filesIn(suite / "g"), tabled);
}

// Files that store one picture in different ways read pixel for pixel alike.
class BmpSuiteFamily : public WithSuite<::testing::TestWithParam<std::vector<std::string>>> {};

TEST_P(BmpSuiteFamily, AgreesPixelForPixel)
{
    const auto& names = GetParam();
    const auto reference = pixelsOf(loadGood(names.front()));
    ASSERT_FALSE(reference.empty());
    for (std::size_t i = 1; i < names.size(); ++i)
        EXPECT_EQ(pixelsOf(loadGood(names[i])), reference) << names[i] << " against " << names.front();
}

INSTANTIATE_TEST_SUITE_P(Groups, BmpSuiteFamily, ::testing::Values(
    std::vector<std::string>{"pal8.bmp", "pal8-0.bmp", "pal8rle.bmp", "pal8topdown.bmp", "pal8v4.bmp", "pal8v5.bmp", "pal8os2.bmp"},
    std::vector<std::string>{"pal4.bmp", "pal4rle.bmp"},
    std::vector<std::string>{"pal1.bmp", "pal1wb.bmp"},
    std::vector<std::string>{"rgb24.bmp", "rgb24pal.bmp", "rgb32.bmp", "rgb32bf.bmp", "rgb32bfdef.bmp"},
    std::vector<std::string>{"rgb16.bmp", "rgb16bfdef.bmp"},
    std::vector<std::string>{"rgb16-565.bmp", "rgb16-565pal.bmp"}
));

// Pixels worked out by hand from the files' bytes: the row (height - 1 - y)
// of the stored rows, the palette entry's B, G, R, or the 16-bit fields
// widened by v * 255 / max rounded.
struct Spot {
    const char* file;
    int x;
    int y;
    TColor color;
};

void PrintTo(const Spot& s, std::ostream* os) { *os << s.file << " (" << s.x << ", " << s.y << ")"; }

class BmpSuiteSpot : public WithSuite<::testing::TestWithParam<Spot>> {};

TEST_P(BmpSuiteSpot, ReadsTheStoredColour)
{
    const Spot& s = GetParam();
    EXPECT_EQ(loadGood(s.file).pixel(s.x, s.y), s.color);
}

INSTANTIATE_TEST_SUITE_P(Pixels, BmpSuiteSpot, ::testing::Values(
    Spot{"rgb24.bmp", 0, 0, 0x0000FF}, Spot{"rgb24.bmp", 126, 63, 0x7E6060}, Spot{"rgb24.bmp", 5, 60, 0x29290C},
    Spot{"rgb24.bmp", 100, 10, 0x999595},
    Spot{"rgb32.bmp", 126, 63, 0x7E6060},
    Spot{"pal8.bmp", 0, 0, 0x0000FF}, Spot{"pal8.bmp", 126, 63, 0x665566}, Spot{"pal8.bmp", 5, 60, 0x002B00},
    Spot{"pal8.bmp", 100, 10, 0x99AA99},
    Spot{"rgb16.bmp", 31, 0, 0xFFFFFF}, Spot{"rgb16.bmp", 126, 63, 0x7B6363}, Spot{"rgb16.bmp", 100, 10, 0x9C9494},
    Spot{"rgb16-565.bmp", 126, 63, 0x7B6163}, Spot{"rgb16-565.bmp", 5, 60, 0x292808},
    Spot{"pal4.bmp", 0, 0, 0x0000FF}, Spot{"pal4.bmp", 100, 10, 0xFF80FF},
    Spot{"pal1.bmp", 0, 0, 0xFFFFFF}, Spot{"pal1.bmp", 126, 63, 0x000000}
));

// Every bad file is refused with one of the loader's messages, or decodes;
// nothing else may happen (the sanitizer build catches what a crash would).
struct BadFile {
    const char* file;
    const char* outcome; // a message, or "decodes"
};

void PrintTo(const BadFile& b, std::ostream* os) { *os << b.file; }

class BmpSuiteBad : public WithSuite<::testing::TestWithParam<BadFile>> {};

TEST_P(BmpSuiteBad, EndsAsExpected)
{
    const auto path = suite / "b" / GetParam().file;
    std::string outcome = "decodes";
    try {
        const Picture p = loadPictureFromFile(path.string());
        EXPECT_GT(p.width(), 0);
        EXPECT_GT(p.height(), 0);
    } catch (const Exception& e) {
        outcome = e.message();
    }
    EXPECT_EQ(outcome, GetParam().outcome);
}

const char* const notValid = "Bitmap image is not valid";
const char* const readError = "Stream read error";
const char* const tooBig = "Win32 Error.  Code: 8.\nNot enough memory resources are available to process this command";

const BadFile badFiles[] = {
    BadFile{"badbitcount.bmp", notValid},
    BadFile{"badbitssize.bmp", "decodes"},    // the image size field is not needed
    BadFile{"baddens1.bmp", "decodes"},       // resolution plays no part
    BadFile{"baddens2.bmp", "decodes"},
    BadFile{"badfilesize.bmp", "decodes"},    // the file size field is not trusted
    BadFile{"badheadersize.bmp", notValid},
    BadFile{"badpalettesize.bmp", "decodes"}, // only the entries 8 bits can index are read
    BadFile{"badplanes.bmp", notValid},
    BadFile{"badrle.bmp", "decodes"},         // runs past the picture are cut
    BadFile{"badrle4.bmp", "decodes"},
    BadFile{"badrle4bis.bmp", "decodes"},
    BadFile{"badrle4ter.bmp", "decodes"},
    BadFile{"badrlebis.bmp", "decodes"},
    BadFile{"badrleter.bmp", "decodes"},
    BadFile{"badwidth.bmp", notValid},
    BadFile{"pal8badindex.bmp", "decodes"},   // indices past the palette read black
    BadFile{"reallybig.bmp", tooBig},
    BadFile{"rgb16-880.bmp", notValid},       // an empty blue mask
    BadFile{"rletopdown.bmp", notValid},
    BadFile{"shortfile.bmp", readError},
};

INSTANTIATE_TEST_SUITE_P(Files, BmpSuiteBad, ::testing::ValuesIn(badFiles));

TEST_F(BmpSuite, EveryBadFileIsInTheTable)
{
    std::set<std::string> tabled;
    for (const BadFile& b : badFiles)
        tabled.insert(b.file);
    EXPECT_EQ(filesIn(suite / "b"), tabled);
}

TEST_F(BmpSuite, PaletteIndexPastThePaletteReadsBlack)
{
    // pal8badindex.bmp has 101 colours and uses indices past them; the
    // indices are read straight from its bottom-up 8-bit rows.
    const auto path = suite / "b" / "pal8badindex.bmp";
    std::ifstream file(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
    const auto u32 = [&](std::size_t at) {
        return std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8 | std::uint32_t{bytes[at + 2]} << 16
            | std::uint32_t{bytes[at + 3]} << 24;
    };
    const std::uint32_t offset = u32(10);
    const std::uint32_t colors = u32(46);
    ASSERT_EQ(colors, 101u);
    const Picture p = loadPictureFromFile(path.string());
    const std::size_t stride = (static_cast<std::size_t>(p.width()) + 3) / 4 * 4;
    int pastPalette = 0;
    for (int y = 0; y < p.height(); ++y) {
        for (int x = 0; x < p.width(); ++x) {
            const std::uint8_t index = bytes[offset + static_cast<std::size_t>(p.height() - 1 - y) * stride + static_cast<std::size_t>(x)];
            const std::size_t entry = 54 + std::size_t{index} * 4;
            const TColor expected = index >= colors ? 0x000000
                : rgb(bytes[entry + 2], bytes[entry + 1], bytes[entry]);
            pastPalette += index >= colors;
            ASSERT_EQ(p.pixel(x, y), expected) << x << ", " << y;
        }
    }
    EXPECT_GT(pastPalette, 0);
}

} // namespace
