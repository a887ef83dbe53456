// Writes the window suites' shared cases (WindowCases.h) as one JSON object,
// for the page's tests, which drive the page through the browser; with them
// the fixtures those tests open (the example maze's pixels, the tiny icon)
// and the game's texts they expect, so each stands once, here in C++.

#include "tests/support/BmpFile.h"
#include "tests/support/ExampleMaze.h"
#include "tests/support/LargeFiles.h"
#include "tests/support/WindowCases.h"
#include "game/Errors.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// A std::string, not a view: a non-template taking a std::string is chosen
// before std::quoted, which a std::string finds by its namespace once
// <filesystem> is included (LargeFiles.h).
std::string quoted(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            // Six characters and the terminating zero need 7 of the 8 bytes. The unsigned test
            // above matters where char is signed: a UTF-8 byte would be negative there, count as
            // below 0x20 and be escaped wrongly.
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
            out += escape;
        } else {
            out += c;
        }
    }
    return out + '"';
}

// Taking long long lets a byte print as digits, not as a character, and lets file sizes past 32
// bits through whole.
std::string number(long long value)
{
    return std::to_string(value);
}

// JSON wants the words; std::to_string on a bool would give 1 or 0.
std::string boolean(bool value)
{
    return value ? "true" : "false";
}

// One array of objects, each written by `write` as a list of "key": value.
template <typename Rows, typename Write>
std::string array(const Rows& rows, Write write)
{
    std::string out = "[";
    // Empty before the first row and a comma after it, so no comma trails and an empty table gives
    // "[]".
    const char* comma = "";
    for (const auto& row : rows) {
        out += comma;
        out += "{" + write(row) + "}";
        comma = ",\n  ";
    }
    return out + "]";
}

// Each picture row as a list of [r, g, b].
std::string pixelRows(const Picture& p)
{
    // Rows are the outer list, so a reader indexes [y][x]. A picture 2 wide and 1 high gives one
    // row holding two triples.
    std::string out = "[";
    for (std::int32_t y = 0; y < p.height(); ++y) {
        out += y ? ",\n   [" : "\n   [";
        for (std::int32_t x = 0; x < p.width(); ++x) {
            const TColor c = p.pixel(x, y);
            out += (x ? ", [" : "[") + number(red(c)) + ", " + number(green(c)) + ", " + number(blue(c)) + "]";
        }
        out += "]";
    }
    return out + "]";
}

std::string byteList(const std::vector<std::uint8_t>& bytes)
{
    std::string out = "[";
    for (std::size_t i = 0; i < bytes.size(); ++i)
        out += (i ? ", " : "") + number(bytes[i]);
    return out + "]";
}

const char* buttonName(windowCases::Button button)
{
    // The first entry with this button wins. main() passes only buttons taken from this same
    // table, so "none" is left for a value the table lacks.
    for (const windowCases::ButtonName& b : windowCases::buttons)
        if (b.button == button)
            return b.name;
    return "none";
}

} // namespace

// The whole document is built in one string and written at the end. Each section after the first
// brings its own leading comma, so a new one must start with ",\n" and its key.
int main()
{
    using namespace windowCases;
    std::string out = "{\n \"layout\": ";
    out += array(layout, [](const Place& p) {
        return "\"name\": " + quoted(p.name) + ", \"parent\": " + quoted(p.parent) + ", \"bounds\": [" +
               number(p.left) + ", " + number(p.top) + ", " + number(p.width) + ", " + number(p.height) +
               "], \"text\": " + quoted(p.text);
    });
    out += ",\n \"fits\": ";
    out += array(fits, [](const Fit& f) {
        // "place" is the outer top-left corner of the window, while "client" is the size inside
        // its frame.
        return "\"name\": " + quoted(f.name) + ", \"file\": " + quoted(f.file) + ", \"client\": [" +
               number(f.clientWidth) + ", " + number(f.clientHeight) + "], \"image\": [" + number(f.imageLeft) +
               ", " + number(f.imageTop) + ", " + number(f.imageWidth) + ", " + number(f.imageHeight) +
               "], \"place\": [" + number(f.left) + ", " + number(f.top) + "], \"keptOnScreen\": " +
               boolean(f.keptOnScreen);
    });
    out += ",\n \"games\": ";
    out += array(games, [](const Game& g) {
        // The colour goes out here as one number, unlike the example maze's pixels, which are
        // split into red, green and blue.
        const Observed& e = g.expected;
        return "\"name\": " + quoted(g.name) + ", \"steps\": " + quoted(g.steps) + ", \"expected\": {\"caption\": " +
               quoted(e.caption) + ", \"color\": " + number(e.color) + ", \"timer\": " + boolean(e.timer) +
               ", \"tenths\": " + number(e.tenths) + ", \"lastX\": " + number(e.lastX) +
               ", \"lastY\": " + number(e.lastY) + "}";
    });
    out += ",\n \"buttonRules\": ";
    // The rows are each button paired with each place, which array() cannot walk, so they are
    // joined by hand. The comma is declared outside both loops, so it also separates the last
    // place of one button from the first of the next.
    std::string rules = "[";
    const char* comma = "";
    for (const ButtonName& b : buttons)
        for (const PointerPlace& p : places) {
            rules += comma;
            // The expected answer comes from the shared reported() rule, the one the Windows test
            // asks too.
            rules += "{\"name\": " + quoted(std::string(b.name) + ", " + p.name) + ", \"button\": " +
                     quoted(buttonName(b.button)) + ", \"x\": " + number(p.x) + ", \"y\": " + number(p.y) +
                     ", \"reported\": " + boolean(reported(b.button, p)) + "}";
            comma = ",\n  ";
        }
    out += rules + "]";
    out += ",\n \"dragsOnto\": ";
    out += array(dragsOnto, [](const DragOnto& d) {
        // Whatever is neither Finger nor RightButton is written as "left", so a new Pointer value
        // needs its own branch here.
        return "\"name\": " + quoted(d.name) + ", \"pointer\": " +
               quoted(d.pointer == Pointer::Finger ? "finger" : d.pointer == Pointer::RightButton ? "right" : "left") +
               ", \"x\": " + number(d.x) + ", \"y\": " + number(d.y) + ", \"reported\": " + boolean(d.reported);
    });
    out += ",\n \"keyCases\": ";
    out += array(keyCases, [](const KeyCase& k) {
        return "\"name\": " + quoted(k.name) + ", \"steps\": " + quoted(k.steps) + ", \"focused\": " +
               quoted(k.focused) + ", \"helpBoxes\": " + number(k.helpBoxes);
    });
    // A single object, not a table. The three pathX entries are written out one by one, so a
    // change in their number must be made here too; "every", "forAtLeast" and "atMost" are
    // milliseconds.
    out += ",\n \"realTimer\": {\"start\": [" + number(realTimer.startX) + ", " + number(realTimer.startY) +
           "], \"pathX\": [" + number(realTimer.pathX[0]) + ", " + number(realTimer.pathX[1]) + ", " +
           number(realTimer.pathX[2]) + "], \"pathY\": " + number(realTimer.pathY) +
           ", \"every\": " + number(realTimer.every) + ", \"forAtLeast\": " + number(realTimer.forAtLeast) +
           ", \"atMost\": " + number(realTimer.atMost) + ", \"tenths\": " + number(realTimer.tenths) + "}";
    out += ",\n \"errorTexts\": ";
    out += array(errorTexts, [](const ErrorText& e) {
        // The case goes out as its enum number because throwOnHelp takes an int and casts it back
        // to Thrown.
        return "\"name\": " + quoted(e.name) + ", \"thrown\": " + number(static_cast<int>(e.thrown)) +
               ", \"text\": " + quoted(e.text());
    });
    const Picture maze = exampleMaze();
    out += ",\n \"exampleMaze\": {\"width\": " + number(maze.width()) + ", \"height\": " + number(maze.height()) +
           ", \"pixels\": " + pixelRows(maze) + "}";
    out += ",\n \"tinyIcon\": " + byteList(tinyIconBytes());
    // The native loader's large sparse files: their size, their bytes at
    // offsets, what the game says on opening them.
    out += ",\n \"largeFiles\": ";
    out += array(largefiles::all(), [](const LargeFile& f) {
        std::string pieces = "[";
        // The opening bracket alone makes the length 1, so a longer string means a piece is
        // already there. Two pieces read [[0, [1, 2]], [4096, [3]]], the last bracket being added
        // in the return below.
        for (const auto& [offset, bytes] : f.pieces)
            pieces += (pieces.size() > 1 ? ", [" : "[") + number(static_cast<long long>(offset)) + ", " +
                      byteList(bytes) + "]";
        return "\"name\": " + quoted(f.name) + ", \"size\": " + number(static_cast<long long>(f.size)) +
               ", \"pieces\": " + pieces + "], \"message\": " + quoted(f.message);
    });
    // The game's texts; "%s" where a file's extension or name goes.
    using namespace messages;
    // The last two texts come from the game's own functions called with the placeholder, so their
    // wording is not repeated here.
    const std::pair<const char*, std::string> texts[] = {
        {"crashCaption", std::string(crashCaption)},
        {"bitmapNotValid", std::string(bitmapNotValid)},
        {"streamRead", std::string(streamRead)},
        {"notABitmap", std::string(notABitmap)},
        {"outOfMemory", std::string(outOfMemory)},
        {"helpCaption", std::string(helpCaption)},
        {"helpText", std::string(helpText)},
        {"refusedByGame", std::string(refusedByGame)},
        {"unknownExtension", unknownExtension("%s")},
        {"cannotOpen", cannotOpen("%s")},
    };
    out += ",\n \"messages\": {";
    const char* separator = "";
    for (const auto& [name, text] : texts) {
        // These are keys of one object, so each name in the table must be different.
        out += separator + quoted(name) + ": " + quoted(text);
        separator = ",\n  ";
    }
    out += "}\n}\n";
    // fputs stops at a zero byte, but quoted() has turned any zero inside a text into an escape,
    // so the whole document is written.
    std::fputs(out.c_str(), stdout);
    return 0;
}
