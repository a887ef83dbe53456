#include "game/Errors.h"
#include "game/OpenMaze.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// Records each call of the Open command on its host, with the wall colour the
// game state held at that moment, so the order is seen against the key read.
class RecordingHost final : public MazeHost {
public:
    explicit RecordingHost(const GameState& state) : state_(state) {}

    std::vector<std::string> calls;
    Picture shown;

    Picture& replacePicture(Picture picture) override
    {
        record("replace " + size(picture.width(), picture.height()));
        shown = std::move(picture);
        return shown;
    }
    void fitToPicture(std::int32_t width, std::int32_t height) override { record("fit " + size(width, height)); }
    void enablePointer() override { record("enable"); }

private:
    const GameState& state_;

    static std::string size(std::int32_t w, std::int32_t h) { return std::to_string(w) + "x" + std::to_string(h); }
    void record(const std::string& call)
    {
        char wall[16];
        std::snprintf(wall, sizeof wall, " %06X", static_cast<unsigned>(state_.WallColor));
        calls.push_back(call + wall);
    }
};

// The phase and position before the Open; only the key colours may change.
constexpr GameState running{.Tenths = 42, .LastX = 3, .LastY = 9, .WallColor = 0x010203, .StartColor = 2,
                            .FinishColor = 3};

struct OpenCase {
    const char* name;
    std::function<Picture()> picture;
    std::vector<std::string> calls;
    GameState after;
    bool fails; // with "Can only modify an image if it contains a bitmap"
};

class OpenMaze : public testing::TestWithParam<OpenCase> {};

TEST_P(OpenMaze, ReplacesFitsReadsThenEnables)
{
    const OpenCase& c = GetParam();
    GameState state = running;
    RecordingHost host(state);
    if (c.fails) {
        EXPECT_THROW(openMaze(state, host, c.picture()), EInvalidOperation);
    } else {
        const KeyColors keys = openMaze(state, host, c.picture());
        EXPECT_EQ(keys, (KeyColors{state.WallColor, state.StartColor, state.FinishColor, false}));
        EXPECT_EQ(host.shown.pixel(1, 0), state.WallColor);
    }
    EXPECT_EQ(host.calls, c.calls);
    EXPECT_EQ(state, c.after);
}

Picture blueBlackRed()
{
    Picture p = Picture::bitmap(5, 4, clWhite);
    p.setPixel(0, 0, clBlue);
    p.setPixel(1, 0, clBlack);
    p.setPixel(2, 0, clRed);
    return p;
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, OpenMaze,
    testing::Values(
        OpenCase{"Bitmap", blueBlackRed, {"replace 5x4 010203", "fit 5x4 010203", "enable FF0000"},
                 {.Tenths = 42, .LastX = 3, .LastY = 9, .WallColor = clBlue, .StartColor = clBlack,
                  .FinishColor = clRed},
                 false},
        // Shown and sized, then refused at the first pixel read: tracking
        // stays as it was.
        OpenCase{"Icon", [] { return Picture::icon(16, 32, {}); }, {"replace 16x32 010203", "fit 16x32 010203"},
                 running, true},
        OpenCase{"Metafile", [] { return Picture::metafile(300, 200); },
                 {"replace 300x200 010203", "fit 300x200 010203"}, running, true}),
    [](const testing::TestParamInfo<OpenCase>& info) { return info.param.name; });

// A file that does not load reaches no host call at all.
TEST(OpenMazeFile, FailedLoadTouchesNothing)
{
    const auto missing = std::filesystem::temp_directory_path() / "trulimek-no-such-maze.bmp";
    std::filesystem::remove(missing);
    for (const std::string& name : {missing.string(), std::string("maze.jpg")}) {
        GameState state = running;
        RecordingHost host(state);
        EXPECT_THROW(openMaze(state, host, name), Exception) << name;
        EXPECT_TRUE(host.calls.empty()) << name;
        EXPECT_EQ(state, running) << name;
    }
}

} // namespace
