// The generator's mazes through the checker's analysis, its pinned output,
// and the parameters it refuses.

#include "check/MazeCheck.h"
#include "check/Warnings.h"
#include "game/loader/PictureLoader.h"
#include "game/writer/BmpWriter.h"
#include "generate/FormatNames.h"
#include "generate/Generate.h"
#include "generate/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using generate::Carving;
using generate::Layout;
using generate::Params;
using generate::Size;

std::vector<TColor> paletteOf(const Params& p)
{
    // This order fixes the palette indices in the file, so changing it changes the pinned hashes
    // of the palette formats.
    return {p.colors.wall, p.colors.floor, p.colors.start, p.colors.finish};
}

std::uint64_t fnv1a(const std::vector<std::uint8_t>& bytes)
{
    // FNV-1a in 64 bits: xor the byte in first, then multiply. The product is meant to wrap, which
    // unsigned arithmetic defines.
    std::uint64_t h = 0xCBF29CE484222325u;
    for (const std::uint8_t b : bytes)
        h = (h ^ b) * 0x100000001B3u;
    return h;
}

std::string describe(const Params& p)
{
    // Names the size by cells if given, then by pixels. The text ends up in the failure trace and
    // has to be enough to generate the same maze again.
    std::string s = p.cells ? std::to_string(p.cells->width) + "x" + std::to_string(p.cells->height) + " cells"
                    : p.pixels ? std::to_string(p.pixels->width) + "x" + std::to_string(p.pixels->height) + " px"
                               : "default size";
    s += ", corridor " + std::to_string(p.corridor);
    // A maximum of 0 stands for corridors of one fixed width.
    if (p.corridorMax)
        s += "-" + std::to_string(p.corridorMax);
    s += ", wall " + std::to_string(p.wall) + ", seed " + std::to_string(p.seed) + ", braid "
         + std::to_string(p.braid) + ", carving " + std::to_string(int(p.carving)) + ", layout "
         + std::to_string(int(p.layout)) + (p.sameKeys ? ", same keys" : "");
    return s;
}

struct Case {
    Params params;
    BmpFormat format;
};

Params with(std::optional<Size> cells, std::optional<Size> pixels, std::int32_t corridor, std::int32_t wall)
{
    // The fields not set here keep their defaults, seed and colours included. Pass an empty
    // optional for one of the two sizes, since giving both is refused.
    Params p;
    p.cells = cells;
    p.pixels = pixels;
    p.corridor = corridor;
    p.wall = wall;
    return p;
}

std::vector<Case> propertyCases()
{
    std::vector<Case> cases;
    const BmpFormat formats[] = {BmpFormat::rgb24, BmpFormat::rle8, BmpFormat::palette8, BmpFormat::palette4,
                                 BmpFormat::rgb24TopDown};
    // The counter runs on across all calls of add, so formats rotate per maze and not per shape.
    // The first shape's three seeds get rgb24, rle8 and palette8, and the next call starts at
    // palette4. As 3 and 5 share no factor, the formats spread over every combination instead of
    // sticking to one seed.
    std::size_t f = 0;
    const auto add = [&](Params p, std::initializer_list<std::uint64_t> seeds) {
        for (const std::uint64_t seed : seeds) {
            p.seed = seed;
            cases.push_back({p, formats[f++ % std::size(formats)]});
        }
    };
    // The leftover is what whole cells do not fill: at a corridor of 12 and a wall of 4, 15 cells
    // and the closing wall take 15 * 16 + 4 = 244 of 257 pixels, and 13 remain to be spread.
    const std::vector<Params> shapes = {
        with(Size{2, 1}, {}, 5, 1),         // the smallest maze there is
        with(Size{1, 2}, {}, 1, 1),
        with({}, Size{257, 131}, 12, 4),   // odd sizes, the leftover spread
        with({}, Size{200, 150}, 1, 1),    // one-pixel corridors and walls
        with({}, Size{301, 97}, 1, 3),
        with({}, Size{3001, 41}, 3, 2),    // very wide and low
        with({}, Size{23, 1500}, 2, 1),    // very narrow and tall
        with(Size{40, 30}, {}, 7, 13),     // walls thicker than the corridors
        with(Size{5, 4}, {}, 40, 8),
    };
    for (const Params& shape : shapes)
        for (const Carving carving : {Carving::winding, Carving::branching, Carving::spiral})
            for (const std::int32_t braid : {0, 35, 100}) {
                // A fresh copy each time, so that no setting carries over to the next combination.
                Params p = shape;
                p.carving = carving;
                p.braid = braid;
                add(p, {1, 2, 0xFFFFFFFFFFFFFFFFu});
            }
    // Passages on the diagonals, down to the thinnest walls they allow.
    for (const auto& [corridor, wall] : {std::pair{2, 2}, {3, 2}, {2, 5}, {26, 8}})
        for (const Carving carving : {Carving::winding, Carving::branching})
            for (const std::int32_t braid : {0, 50}) {
                // The diagonal layout takes its size in cells only and needs at least 2 pixels for
                // corridor and wall, hence the pair of 2 and 2 as the lower limit.
                Params p = with(Size{17, 9}, {}, corridor, wall);
                p.layout = Layout::diagonal;
                p.carving = carving;
                p.braid = braid;
                add(p, {3, 4});
            }
    // Corridors vary from 8 to 40 pixels. Varying widths need the square layout and a size in
    // cells. The same object is changed and added again below, so each later case inherits what it
    // does not set.
    Params ranged = with(Size{28, 18}, {}, 8, 5);
    ranged.corridorMax = 40;
    add(ranged, {5, 6});
    ranged.corridor = 1;
    ranged.corridorMax = 3;
    ranged.wall = 1;
    add(ranged, {7});
    // A range of one width is the fixed width.
    ranged.corridor = 6;
    ranged.corridorMax = 6;
    add(ranged, {11});
    Params same = with(Size{10, 7}, {}, 24, 6);
    // With the three key pixels in the wall colour the game falls back to its default keys, so
    // start and finish keep their default colours here.
    same.sameKeys = true;
    add(same, {8, 9});
    Params colours = with({}, Size{320, 200}, 6, 2);
    colours.colors = {rgb(0, 110, 130), rgb(255, 200, 0), rgb(200, 0, 200), clWhite};
    add(colours, {10});
    // A floor exactly as far from the wall as the generator asks.
    colours.colors = {rgb(0, 0, 0x80), clLime, clRed, rgb(0x31, 0x31, 0xB1)};
    add(colours, {12});
    return cases;
}

// The generator refuses colours exactly as close as the checker calls near.
static_assert(generate::minColorDistance == check::nearColorDistance + 1);

// Checks one maze as the game will play it: decoded from its file, the key
// pixels taken, analysed.
void expectPlayable(const Params& p, BmpFormat format)
{
    SCOPED_TRACE(describe(p) + ", format " + std::string(generate::formatName(format)));
    const generate::Maze maze = generate::generateMaze(p);
    // Worked out from the parameters alone, so this also checks that the announced size is the one
    // generated.
    const Size size = generate::pictureSize(p);
    ASSERT_EQ(maze.picture.width(), size.width);
    ASSERT_EQ(maze.picture.height(), size.height);
    // A size in pixels has to be met exactly, even where the cells do not fill it.
    if (p.pixels) {
        EXPECT_EQ(size, *p.pixels);
    }
    if (p.cells) {
        EXPECT_EQ(maze.cells, *p.cells);
    }

    const std::vector<std::uint8_t> bytes = bmpBytes(maze.picture, format, paletteOf(p));
    Picture played = decodePicture(PictureFormat::Bitmap, bytes);
    ASSERT_EQ(played.width(), size.width);
    ASSERT_EQ(played.height(), size.height);
    // Compare before the key pixels are taken, as that step is given the picture to change. The
    // size checks above keep both ranges within their pictures.
    ASSERT_TRUE(std::equal(played.bits(), played.bits() + std::size_t(size.width) * std::size_t(size.height),
                           maze.picture.bits()))
        << "the file decodes to another picture";

    const KeyColors keys = check::takeKeyColors(played);
    EXPECT_EQ(keys.wall, p.colors.wall);
    EXPECT_EQ(keys.start, p.colors.start);
    EXPECT_EQ(keys.finish, p.colors.finish);
    // The defaults may apply only where the parameters asked for equal key pixels; otherwise a
    // lost key colour would go unnoticed.
    EXPECT_EQ(keys.defaults, p.sameKeys);

    const check::MazeFacts facts = check::checkMaze(played, keys);
    EXPECT_TRUE(facts.reachable);
    // The finish must be reachable without squeezing diagonally between two wall pixels that touch
    // at a corner.
    EXPECT_TRUE(facts.reachableWithoutCorners);
    // The streamed part is evaluated only on failure, so front() is not called on an empty list;
    // the same holds for the warnings below.
    EXPECT_TRUE(facts.cornerLeaks.empty()) << facts.cornerLeaks.count << " corner squeezes, the first at "
                                           << facts.cornerLeaks.first.front().first << ","
                                           << facts.cornerLeaks.first.front().second;
    // Two separate counts have to agree: the checker's, found in the decoded pixels, and the one
    // the generator reports for its own maze.
    EXPECT_EQ(facts.routeLength, maze.routeSteps);
    std::vector<check::Warning> warnings = check::warningsFor(facts);
    // A maze larger than the screen is the one warning a size can bring.
    if (!check::fitsScreen(size.width, size.height, check::usualScreen))
        std::erase(warnings, check::Warning::LargerThanScreen);
    EXPECT_TRUE(warnings.empty()) << warnings.size() << " warnings, the first " << int(warnings.front());
    EXPECT_GE(maze.routeCells, 1);
    // Moving on by one cell takes at least one pixel step, so the steps cannot be fewer than the
    // cells.
    EXPECT_GE(maze.routeSteps, maze.routeCells);
}

TEST(Generate, EveryMazeIsPlayableWithoutWarningsAlongTheRouteItReports)
{
    const std::vector<Case> cases = propertyCases();
    // The list holds 283 cases: 243 from the shapes, 32 diagonal and 8 single ones. The bound
    // catches a loop that silently stops producing them.
    ASSERT_GE(cases.size(), 250u);
    // A failed ASSERT leaves only the helper, so the remaining cases still run.
    for (const Case& c : cases)
        expectPlayable(c.params, c.format);
}

TEST(Generate, ALargeMazeIsPlayableToo)
{
    Params p = with({}, Size{4096, 4096}, 5, 3);
    p.seed = 4096;
    p.braid = 10;
    expectPlayable(p, BmpFormat::rle8);
    // Assigning a new Params also puts the seed and the braiding back to their defaults.
    p = with({}, Size{4096, 4096}, 1, 1);
    p.carving = Carving::branching;
    expectPlayable(p, BmpFormat::rgb24);
}

// Braiding opens every dead end of a grid at least two cells each way, and
// none without it: a perfect maze has as many dead ends as the carving left.
TEST(Generate, BraidingOpensTheDeadEnds)
{
    for (const Carving carving : {Carving::winding, Carving::branching}) {
        // Seed and size stay the same for all three mazes, so a difference in dead ends comes from
        // the braiding alone.
        Params p = with(Size{30, 20}, {}, 4, 2);
        p.carving = carving;
        const auto perfect = generate::generateMaze(p);
        p.braid = 100;
        const auto braided = generate::generateMaze(p);
        p.braid = 40;
        const auto some = generate::generateMaze(p);
        EXPECT_GT(perfect.deadEnds, 20);
        EXPECT_EQ(braided.deadEnds, 0);
        EXPECT_LT(some.deadEnds, perfect.deadEnds);
        EXPECT_GT(some.deadEnds, 0);
    }
    // Branching leaves many more dead ends than winding: the difficulty's knob.
    Params p = with(Size{40, 40}, {}, 4, 2);
    // The carving is left at its default here and changed only for the second maze.
    const auto winding = generate::generateMaze(p);
    p.carving = Carving::branching;
    const auto branching = generate::generateMaze(p);
    EXPECT_GT(branching.deadEnds, 2 * winding.deadEnds);
    EXPECT_GT(winding.routeCells, 2 * branching.routeCells);
}

// A spiral's ends are its outer corner and its middle: the whole grid is the route.
TEST(Generate, ASpiralRunsFromTheCornerToTheMiddle)
{
    Params p = with(Size{9, 9}, {}, 36, 8);
    p.carving = Carving::spiral;
    const auto m = generate::generateMaze(p);
    EXPECT_EQ(m.start, (Size{0, 0}));
    EXPECT_EQ(m.finish, (Size{4, 4}));
    // The count is of moves between cells, not of cells: 81 cells in one line take 80 moves.
    EXPECT_EQ(m.routeCells, 80);
    // The only dead ends are the two ends of the line, start and finish.
    EXPECT_EQ(m.deadEnds, 2);
}

TEST(Generate, SeedsMakeDifferentMazesAndTheSameSeedTheSame)
{
    // The defaults give a complete maze, so only the seed changes between the files compared.
    Params p;
    const auto a = bmpBytes(generate::generateMaze(p).picture);
    const auto again = bmpBytes(generate::generateMaze(p).picture);
    p.seed = 2;
    const auto b = bmpBytes(generate::generateMaze(p).picture);
    EXPECT_EQ(a, again);
    EXPECT_NE(a, b);
}

// The random numbers are our own, the same on every system: the first of seed 0.
TEST(Generate, TheRandomNumbersArePinned)
{
    generate::Random r(0);
    EXPECT_EQ(r.next(), 0x99EC5F36CB75F2B4u);
    EXPECT_EQ(r.next(), 0xBF6E1F784956452Au);
    generate::Random bounded(7);
    std::vector<std::uint32_t> draws;
    // Small bounded draws pin how a raw number is brought into a range as well as the generator
    // itself; a change to either would alter every maze.
    for (int i = 0; i < 8; ++i)
        draws.push_back(bounded.below(10));
    EXPECT_EQ(draws, (std::vector<std::uint32_t>{4, 4, 8, 4, 4, 1, 6, 6}));
}

// The files of a few fixed parameters, pinned, so that any change in what
// the generator writes is seen; the same hashes on Linux, Windows and in
// WebAssembly.
TEST(Generate, TheOutputOfFixedSeedsIsPinned)
{
    struct Pinned {
        Params params;
        BmpFormat format;
        std::uint64_t hash;
    };
    Params defaults;
    defaults.seed = 7;
    Params branching = with({}, Size{333, 222}, 3, 2);
    branching.carving = Carving::branching;
    branching.braid = 25;
    branching.seed = 42;
    Params diagonal = with(Size{13, 13}, {}, 26, 8);
    diagonal.layout = Layout::diagonal;
    diagonal.seed = 0xFFFFFFFFFFFFFFFFu;
    Params ranged = with(Size{28, 18}, {}, 8, 5);
    ranged.corridorMax = 40;
    ranged.seed = 123456789;
    Params spiral = with(Size{9, 9}, {}, 36, 8);
    spiral.carving = Carving::spiral;
    // The defaults appear in two formats: if just one of their hashes changes, the cause lies in
    // writing that format; if both change, look at the maze first.
    const Pinned pinned[] = {
        {defaults, BmpFormat::rgb24, 0x4EAAAA8BCFD79AB8u},
        {defaults, BmpFormat::rle8, 0x9B01F9C9A88657ADu},
        {branching, BmpFormat::rgb24, 0x3EE9D73F56A71429u},
        {diagonal, BmpFormat::palette4, 0xD1D0C540EC6494A7u},
        {ranged, BmpFormat::rgb24TopDown, 0xC099A1C7DD7CDBD2u},
        {spiral, BmpFormat::palette8, 0xEE799F2DBB0B08ADu},
    };
    for (const Pinned& p : pinned) {
        SCOPED_TRACE(describe(p.params));
        const generate::Maze maze = generate::generateMaze(p.params);
        // The hash covers the whole file, so headers, palette order and row padding are pinned
        // together with the pixels.
        EXPECT_EQ(fnv1a(bmpBytes(maze.picture, p.format, paletteOf(p.params))), p.hash);
    }
}

// Each bound is refused before anything is allocated, saying what is wrong.
TEST(Generate, ParametersOutOfBoundsAreRefused)
{
    // Every entry starts from fresh defaults, a corridor of 12 and a wall of 4, and changes only
    // what its case needs.
    const auto change = [](auto f) {
        Params p;
        f(p);
        return p;
    };
    // Sizes follow from the defaults: 5000 cells take 5000 * 16 + 4 = 80004 pixels, and one cell
    // with its walls takes 4 + 12 + 4 = 20. A square of 20000 keeps each side within 32767, but
    // its 400000000 pixels exceed the total. The largest cell counts would overflow 32 bits if
    // multiplied there.
    const struct {
        Params params;
        // Looked for inside the full message, so an entry may give just the part that identifies
        // its rule.
        std::string message;
    } refused[] = {
        {change([](Params& p) { p.corridor = 0; }), "the corridor must be at least 1 pixel wide, not 0"},
        {change([](Params& p) { p.wall = 0; }), "the wall must be at least 1 pixel thick, not 0"},
        {change([](Params& p) { p.wall = -3; }), "the wall must be at least 1 pixel thick, not -3"},
        {change([](Params& p) { p.corridor = 5000; }), "the corridor may be at most 4096 pixels wide, not 5000"},
        {change([](Params& p) { p.pixels = Size{40000, 10}; }),
         "a size of 40000 x 10 pixels make a picture of 40000 x 10 pixels, beyond the largest the game opens: "
         "32767 pixels a side and 268435456 in all"},
        {change([](Params& p) { p.pixels = Size{20000, 20000}; }), "beyond the largest the game opens"},
        {change([](Params& p) { p.cells = Size{5000, 5000}; }),
         "5000 x 5000 cells make a picture of 80004 x 80004 pixels, beyond the largest the game opens"},
        {change([](Params& p) { p.cells = Size{2147483647, 2147483647}; }), "beyond the largest the game opens"},
        {change([](Params& p) { p.pixels = Size{10, 10}; }),
         "10 x 10 pixels is smaller than one cell with its walls (20 x 20 pixels: a corridor of 12 and a wall of 4 "
         "on each side)"},
        {change([](Params& p) { p.pixels = Size{20, 20}; }), "20 x 20 pixels holds one cell only"},
        {change([](Params& p) { p.pixels = Size{0, 480}; }), "a picture of 0 x 480 pixels has no pixels"},
        {change([](Params& p) { p.cells = Size{1, 1}; }),
         "a maze needs at least 2 cells, one for the start and one for the finish, not 1 x 1 cells"},
        {change([](Params& p) { p.cells = Size{0, 7}; }), "a maze needs at least 2 cells"},
        {change([](Params& p) { p.cells = Size{3, 3}; p.pixels = Size{100, 100}; }),
         "give the size in cells or in pixels, not both"},
        {change([](Params& p) { p.braid = 101; }),
         "the share of dead ends braided is a percentage from 0 to 100, not 101"},
        {change([](Params& p) { p.layout = Layout::diagonal; p.wall = 1; p.cells = Size{4, 4}; }),
         "the diagonal layout needs corridors and walls at least 2 pixels across"},
        {change([](Params& p) { p.layout = Layout::diagonal; p.corridor = 1; p.cells = Size{4, 4}; }),
         "the diagonal layout needs corridors and walls at least 2 pixels across"},
        {change([](Params& p) { p.layout = Layout::diagonal; }), "the diagonal layout takes its size in cells"},
        {change([](Params& p) { p.cells = Size{4, 4}; p.corridorMax = 8; }),
         "the widest corridor, 8 pixels, must lie between the narrowest, 12, and 4096"},
        {change([](Params& p) { p.corridorMax = 20; }),
         "corridors of varying width need the square layout and a size in cells"},
        {change([](Params& p) { p.colors.floor = rgb(20, 20, 150); }),
         "the floor colour #141496 is too close to the wall colour #000080: the four colours must differ by at "
         "least 49 in red, green or blue"},
        {change([](Params& p) { p.colors.finish = clLime; }),
         "the finish colour #00FF00 is too close to the start colour #00FF00"},
        {change([](Params& p) { p.colors.wall = 0x1000000; }),
         "the wall colour is not a colour of red, green and blue"},
        {change([](Params& p) { p.sameKeys = true; p.colors.start = clBlue; }),
         "with all three key pixels in the wall colour the game plays a start of #00FF00"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.message);
        try {
            generate::pictureSize(r.params);
            // Reached only when nothing was thrown. An exception of another type is not caught
            // here and fails the test by itself.
            ADD_FAILURE() << "not refused";
        } catch (const generate::BadParameters& e) {
            EXPECT_NE(std::string(e.what()).find(r.message), std::string::npos) << e.what();
        }
        // Generating has to refuse the same parameters on its own, for a caller that never asks
        // for the size first.
        EXPECT_THROW(generate::generateMaze(r.params), generate::BadParameters);
    }
    // The limits themselves are taken.
    Params p;
    p.cells = Size{2, 1};
    p.corridor = 1;
    p.wall = 1;
    // Two corridors and three walls make 5 pixels across, one corridor and two walls make 3 down.
    EXPECT_EQ(generate::pictureSize(p), (Size{5, 3}));
    p.cells.reset();
    // The widest side allowed, at 268427264 pixels in all; one more row would pass the limit of
    // 268435456.
    p.pixels = Size{32767, 8192};
    EXPECT_EQ(generate::pictureSize(p), (Size{32767, 8192}));
}

} // namespace
