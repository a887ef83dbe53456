/*
 * Turns the facts gathered about a maze into either lines of text for a reader or an ordered JSON
 * object for a program. Both forms take their warnings from warningsFor and their wording from
 * warningText, so they agree in content and order. Absent values differ by form: a missing colour
 * is "none" in text and null in JSON. Nothing here analyses the picture; the functions rely on
 * fields that checkMaze sets together, such as reachable and routeLength.
 */
#include "Report.h"

#include <cstdio>

namespace check {

namespace {

// A key pixel beyond the right edge reads as what outside the picture reads.
constexpr std::string_view narrow = "the picture is narrower than three pixels, so a key pixel lies outside it";

std::string pixels(std::int64_t count)
{
    return std::to_string(count) + (count == 1 ? " pixel" : " pixels");
}

// Null rather than the word "none", so a consumer needs no special string to detect a missing
// colour.
nlohmann::ordered_json colorJson(TColor color)
{
    if (color == clInvalid)
        return nullptr;
    return colorText(color);
}

// An empty optional becomes null, which keeps the key present in every report.
template <typename T>
nlohmann::ordered_json optionalJson(const std::optional<T>& value)
{
    if (!value)
        return nullptr;
    return *value;
}

} // namespace

std::string colorText(TColor color)
{
    if (color == clInvalid)
        return "none";
    // Exactly enough for '#', six hex digits and the terminating zero.
    char text[8];
    // TColor holds red in its lowest byte, so the bytes are taken from the bottom up: 0x0080FF
    // prints as #FF8000.
    std::snprintf(text, sizeof text, "#%02X%02X%02X", unsigned(color & 0xFF), unsigned((color >> 8) & 0xFF),
                  unsigned((color >> 16) & 0xFF));
    return text;
}

std::string_view warningCode(Warning warning)
{
    switch (warning) {
    case Warning::NoStart: return "no-start";
    case Warning::NoFinish: return "no-finish";
    case Warning::StartIsFinish: return "start-is-finish";
    case Warning::StartIsWall: return "start-is-wall";
    case Warning::FinishIsWall: return "finish-is-wall";
    case Warning::Unreachable: return "unreachable";
    case Warning::StartTouchesFinish: return "start-touches-finish";
    case Warning::OutsideBypass: return "outside-bypass";
    case Warning::NearWall: return "near-wall-colour";
    case Warning::NearStart: return "near-start-colour";
    case Warning::NearFinish: return "near-finish-colour";
    }
    // Reached only by a value outside the enumeration, as every enumerator returns above.
    return "unknown";
}

std::string warningText(Warning warning, const MazeFacts& f)
{
    switch (warning) {
    case Warning::NoStart:
        // An invalid key colour has no hex value to quote, so the message explains the picture's
        // width instead.
        if (f.keys.start == clInvalid)
            return std::string(narrow) + ": the start is every place outside it";
        return "no pixel has the start colour " + colorText(f.keys.start) + ": the game cannot be started";
    case Warning::NoFinish:
        if (f.keys.finish == clInvalid)
            return std::string(narrow) + ": the finish is every place outside it";
        return "no pixel has the finish colour " + colorText(f.keys.finish) + ": the game cannot be finished";
    case Warning::StartIsFinish:
        return "the start colour equals the finish colour: touching it always restarts, the game never finishes";
    case Warning::StartIsWall:
        return "the start colour equals the wall colour: every start pixel is wall";
    case Warning::FinishIsWall:
        return "the finish colour equals the wall colour: touching the finish is a crash";
    case Warning::Unreachable:
        return "the finish cannot be reached from the start without touching a wall";
    case Warning::StartTouchesFinish:
        return "start pixels touch finish pixels: leaving the start straight onto the finish does not finish";
    case Warning::OutsideBypass:
        return "the finish can be reached around the outside of the picture (outside is never wall while a "
               "button is held): close the wall border";
    // The near counts stay zero for an invalid key colour, so the three messages from here on have
    // a real colour to print.
    case Warning::NearWall:
        return pixels(f.nearWallPixels) + " close to the wall colour " + colorText(f.keys.wall)
               + " but not equal to it: the game treats them as floor (anti-aliased or blurred walls?)";
    case Warning::NearStart:
        return pixels(f.nearStartPixels) + " close to the start colour " + colorText(f.keys.start)
               + " but not equal to it: they are not start";
    case Warning::NearFinish:
        return pixels(f.nearFinishPixels) + " close to the finish colour " + colorText(f.keys.finish)
               + " but not equal to it: they are not finish";
    }
    return {};
}

void printReport(std::ostream& out, const std::string& file, const MazeFacts& f)
{
    out << file << ": " << f.width << " x " << f.height << " pixels\n";
    out << "  wall   " << colorText(f.keys.wall) << ", " << pixels(f.wallPixels) << '\n';
    out << "  start  " << colorText(f.keys.start) << ", " << pixels(f.startPixels) << '\n';
    out << "  finish " << colorText(f.keys.finish) << ", " << pixels(f.finishPixels) << '\n';
    if (f.keys.defaults)
        out << "  the three key pixels are equal: green start and red finish (defaults)\n";
    if (f.reachable) {
        // Dereferenced without a test because checkMaze sets routeLength whenever it sets
        // reachable.
        out << "  finish reachable: shortest route " << *f.routeLength << " steps, ";
        // Once the finish is reachable, an empty gap can only mean that the picture has no wall
        // pixel, since the search for the widest route then finds no limit.
        if (f.narrowestGap)
            out << "widest route's narrowest gap " << *f.narrowestGap << " px from a wall\n";
        else
            out << "no wall anywhere\n";
    } else {
        // Also printed when no search ran: for an empty picture, or when start and finish share
        // one colour.
        out << "  finish not reachable\n";
    }
    for (const Warning w : warningsFor(f))
        out << "  warning: " << warningText(w, f) << '\n';
    if (clean(f))
        out << "  playable, no warnings\n";
}

nlohmann::ordered_json reportJson(const std::string& file, const MazeFacts& f)
{
    // Made an array explicitly, so that a maze without warnings gives [] and not null.
    nlohmann::ordered_json warnings = nlohmann::ordered_json::array();
    for (const Warning w : warningsFor(f))
        warnings.push_back({{"code", warningCode(w)}, {"message", warningText(w, f)}});
    // A braced list of pairs that each begin with a string becomes an object, and ordered_json
    // keeps the keys in the order written here. A null narrowestGap has two meanings, no route or
    // no wall, which "reachable" tells apart.
    return {
        {"file", file},
        {"width", f.width},
        {"height", f.height},
        {"wallColor", colorJson(f.keys.wall)},
        {"startColor", colorJson(f.keys.start)},
        {"finishColor", colorJson(f.keys.finish)},
        {"defaultColors", f.keys.defaults},
        {"wallPixels", f.wallPixels},
        {"startPixels", f.startPixels},
        {"finishPixels", f.finishPixels},
        {"nearColorPixels", {{"wall", f.nearWallPixels}, {"start", f.nearStartPixels}, {"finish", f.nearFinishPixels}}},
        {"reachable", f.reachable},
        {"routeLength", optionalJson(f.routeLength)},
        {"narrowestGap", optionalJson(f.narrowestGap)},
        {"startTouchesFinish", f.startTouchesFinish},
        {"outsideBypass", f.outsideBypass},
        {"playable", clean(f)},
        {"warnings", warnings},
    };
}

// Shares only the "file" key with a full report, so the presence of "error" tells the two apart.
nlohmann::ordered_json refusedJson(const std::string& file, const std::string& message)
{
    return {{"file", file}, {"error", message}};
}

std::string jsonText(const nlohmann::ordered_json& value)
{
    // An indent of -1 puts everything on one line, and non-ASCII characters are written as they
    // are. File names need not be valid UTF-8; with the default handler dump would throw on such
    // bytes, while replace puts U+FFFD in their place.
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

} // namespace check
