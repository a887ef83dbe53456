// One file through the checker as both front ends run it: what the game
// refuses, what the check cannot finish, and what a checked maze hands back.

#include "game/Errors.h"
#include "game/Picture.h"
#include "check/CheckLoaded.h"
#include "check/Route.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A line of white between black walls: the start at its left end, the finish
// at its right; the key pixels above.
Picture corridor()
{
    Picture p = Picture::bitmap(8, 3, clBlack);
    p.setPixel(1, 0, clLime);
    p.setPixel(2, 0, clRed);
    for (std::int32_t x = 1; x < 7; ++x)
        p.setPixel(x, 1, clWhite);
    p.setPixel(1, 1, clLime);
    p.setPixel(6, 1, clRed);
    return p;
}

TEST(CheckLoaded, AnyFailureToLoadIsTheGamesRefusalWithTheErrorBoxText)
{
    struct Case {
        const char* what;
        std::function<Picture()> load;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"the game's own", [] () -> Picture { throw EInvalidGraphic(std::string(messages::bitmapNotValid)); },
         std::string(messages::bitmapNotValid)},
        {"out of memory", [] () -> Picture { throw std::bad_alloc(); }, std::string(messages::outOfMemory)},
        {"a library's", [] () -> Picture { throw std::length_error("too long"); }, "too long"},
        {"anything else", [] () -> Picture { throw 42; }, std::string(messages::unknownException)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const check::Verdict v = check::checkLoaded("m.bmp", c.load, {.route = true, .decoded = true});
        EXPECT_EQ(v.status, check::Status::refused);
        EXPECT_EQ(v.text, "m.bmp: the game refuses this file: " + c.message + "\n");
        EXPECT_EQ(nlohmann::json::parse(v.json), (nlohmann::json{{"file", "m.bmp"}, {"error", c.message}}));
        EXPECT_EQ(v.played.width(), 0);
        EXPECT_EQ(v.decoded.width(), 0);
    }
}

TEST(CheckLoaded, AFailedCheckIsNotTheGamesRefusal)
{
    const auto failed = [](auto raise) {
        try {
            raise();
        } catch (...) {
            return check::cannotCheck("m.bmp");
        }
        return check::Verdict();
    };
    const check::Verdict noRoom = failed([] { throw std::bad_alloc(); });
    EXPECT_EQ(noRoom.status, check::Status::refused);
    EXPECT_EQ(noRoom.text, "m.bmp: not enough memory to check this maze\n");
    EXPECT_EQ(nlohmann::json::parse(noRoom.json),
              (nlohmann::json{{"file", "m.bmp"}, {"error", "not enough memory to check this maze"}}));
    const check::Verdict other = failed([] { throw std::runtime_error("broken"); });
    EXPECT_EQ(other.text, "m.bmp: cannot check this file: broken\n");
    EXPECT_EQ(nlohmann::json::parse(other.json), (nlohmann::json{{"file", "m.bmp"}, {"error", "broken"}}));
}

TEST(CheckLoaded, HandsBackThePicturesAsked)
{
    const check::Verdict plain = check::checkLoaded("c.bmp", corridor, {});
    EXPECT_EQ(plain.status, check::Status::playable) << plain.text;
    EXPECT_TRUE(plain.text.starts_with("c.bmp: 8 x 3 pixels\n")) << plain.text;
    EXPECT_EQ(nlohmann::json::parse(plain.json).at("playable"), true);
    // As played: the key pixels painted over, no route drawn, nothing decoded kept.
    EXPECT_EQ(plain.played.pixel(1, 0), clBlack);
    EXPECT_EQ(plain.played.pixel(3, 1), clWhite);
    EXPECT_EQ(plain.decoded.width(), 0);

    const check::Verdict both = check::checkLoaded("c.bmp", corridor, {.route = true, .decoded = true});
    EXPECT_EQ(both.text, plain.text);
    const TColor ink = check::routeColor({clBlack, clLime, clRed, false});
    EXPECT_EQ(both.played.pixel(3, 1), ink);
    // As decoded: the key pixels still there, no route.
    EXPECT_EQ(both.decoded.pixel(1, 0), clLime);
    EXPECT_EQ(both.decoded.pixel(3, 1), clWhite);
}

} // namespace
