/*
 * Turns the facts found about one maze into what is handed out: indented text lines for people, or
 * a JSON object for scripts. Both forms ask warningsFor and notesFor what to say, word it through
 * warningText and noteText, and take their verdict from playableWithoutWarnings, so they cannot
 * disagree. The helpers in the unnamed namespace build the phrases: counts with the right noun,
 * lists of places, colours and window sizes. Nothing is measured here and no state is kept between
 * calls. The sentences trust that a warning fits the facts it comes with, as some read an optional
 * without testing it.
 */
#include "Report.h"

#include <cstdio>

namespace check {

namespace {

// A key pixel beyond the right edge reads as what outside the picture reads.
constexpr std::string_view narrow = "the picture is narrower than three pixels, so a key pixel lies outside it";

// "1 step", "2 steps".
std::string counted(std::int64_t count, std::string_view one, std::string_view many)
{
    // Only a count of exactly 1 takes the singular, so an empty maze reads "0 pixels".
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

std::string pixels(std::int64_t count) { return counted(count, "pixel", "pixels"); }

// The verb and pronoun that go with a count of pixels.
std::string_view are(std::int64_t count) { return count == 1 ? "is" : "are"; }
std::string_view them(std::int64_t count) { return count == 1 ? "it" : "them"; }
// The verb is included because these sentences go on with "not start" or "not finish": "it is not
// start", "they are not start".
std::string_view they(std::int64_t count) { return count == 1 ? "it is" : "they are"; }

// Appended piece by piece: GCC 12 at -O3 takes a C string put before a
// temporary string for an overlapping copy (-Wrestrict).
std::string pointText(const Point& p)
{
    std::string text = "(";
    text += std::to_string(p.first);
    text += ", ";
    text += std::to_string(p.second);
    text += ')';
    return text;
}

// "at (149, 54), (150, 54), (151, 54) and 12 more"
std::string placesText(const Places& places)
{
    // Only Places::kept pixels are stored, so the list stays short however many there are. With no
    // places at all the result would be a bare "at ", so callers ask for it only when the count is
    // above zero.
    std::string text = "at ";
    for (std::size_t i = 0; i < places.first.size(); ++i)
        text.append(i == 0 ? "" : ", ").append(pointText(places.first[i]));
    // The size is made signed to match count. With 15 places and 3 of them kept, this is 12; with
    // up to 3 places it is 0 and the ending is left out.
    const std::int64_t more = places.count - std::int64_t(places.first.size());
    if (more > 0)
        text += " and " + std::to_string(more) + " more";
    return text;
}

nlohmann::ordered_json colorJson(TColor color)
{
    // Scripts get a JSON null here, where colorText gives people the word "none".
    if (color == clInvalid)
        return nullptr;
    return colorText(color);
}

template <typename T>
nlohmann::ordered_json optionalJson(const std::optional<T>& value)
{
    // An empty optional becomes null rather than a missing key, so the report has the same keys
    // for every maze.
    if (!value)
        return nullptr;
    return *value;
}

std::string windowSize(const MazeFacts& f)
{
    // Widened to 64 bits before the addition, so a width near the top of the 32-bit range does not
    // overflow.
    return std::to_string(std::int64_t{f.width} + windowExtraWidth) + " x "
           + std::to_string(std::int64_t{f.height} + windowExtraHeight) + " pixels";
}

std::string screenText(ScreenSize s) { return std::to_string(s.width) + " x " + std::to_string(s.height); }

std::string percentOf(std::int64_t count, const MazeFacts& f)
{
    // Multiplied before dividing, as the integer quotient of a part by the whole would be 0. The
    // result is rounded down: 2 pixels of a 3 x 1 picture give 200 / 3, shown as 66%. The area is
    // the divisor, so the picture must hold at least one pixel.
    return std::to_string(count * 100 / (std::int64_t{f.width} * f.height)) + "% of the picture";
}

std::string unsetKeysText(const MazeFacts& f)
{
    const KeyColors& k = f.keys;
    // The samples as drawn: with the defaults in, all three were the wall's.
    const TColor start = k.defaults ? k.wall : k.start;
    // The finish is treated as the start is: when the defaults are in, k.finish holds the default
    // and not the sample from the picture.
    const TColor finish = k.defaults ? k.wall : k.finish;
    std::string text = "the key pixels look unset: the first three pixels of the top row set the wall, start and "
                       "finish colours; here they are "
                       + colorText(k.wall) + ", " + colorText(start) + ", " + colorText(finish);
    // Doubled counts are compared with this total to find a colour that covers more than half
    // without rounding: in a 10 x 10 picture 50 pixels are not enough, 51 are.
    const std::int64_t total = std::int64_t{f.width} * f.height;
    // The reasons are tried in order and the first that fits is given. Missing default colours
    // come first, since equal key pixels are a valid choice as long as green and red are both
    // present. The last branch tests nothing: whatever the others leave is put down to the finish
    // colour.
    if (k.defaults && (f.startPixels == 0 || f.finishPixels == 0))
        text += ", all equal, so the start must be pure green " + colorText(clLime) + " and the finish pure red "
                + colorText(clRed) + ", and the picture has no " + (f.startPixels == 0 ? "green" : "red");
    else if (f.wallPixels * 2 > total)
        text += ", and the wall colour covers " + percentOf(f.wallPixels, f);
    else if (f.startPixels * 2 > total)
        text += ", and the start colour covers " + percentOf(f.startPixels, f);
    else
        text += ", and the finish colour covers " + percentOf(f.finishPixels, f);
    return text + ": paint them in the wall, start and finish colours of the maze";
}

std::string cornerText(const MazeFacts& f)
{
    // A noun phrase with no full stop or advice, because it is used both after "can be reached
    // only through" and at the start of a sentence. Each caller adds its own ending.
    return counted(f.cornerLeaks.count, "corner squeeze", "corner squeezes") + " " + placesText(f.cornerLeaks)
           + ", where the pointer slips diagonally between two wall pixels that touch only at a corner (the "
             "pixel named is the upper end of that diagonal step)";
}

// "the start is painted #00FE00, the key pixel is #00FF00: ..."
std::string paintedNearText(std::string_view what, TColor key, TColor painted, const Places& places)
{
    // A string_view cannot be joined to a string with +, so a string is made once and used twice.
    const std::string whatText(what);
    return "the " + whatText + " is painted " + colorText(painted) + ", the key pixel is " + colorText(key) + ": "
           + pixels(places.count) + " " + placesText(places) + " " + std::string(are(places.count)) + " floor to the game, which takes only the exact "
           + "colour; paint the " + whatText + " in " + colorText(key) + ", or the key pixel in "
           + colorText(painted);
}

// The result points into f and is valid only as long as f is. Null means that the warning concerns
// no particular pixels, or, as with LossySave, that it adds up several sets and has no single list
// to show.
const Places* placesOf(Warning warning, const MazeFacts& f)
{
    switch (warning) {
    case Warning::StartPaintedNear: return &f.nearStart;
    case Warning::FinishPaintedNear: return &f.nearFinish;
    case Warning::OnlyThroughCorners:
    case Warning::CornerLeak: return &f.cornerLeaks;
    case Warning::StartTouchesFinish: return &f.startTouchingFinish;
    case Warning::OutsideBypass: return &f.borderGaps;
    case Warning::NearWall: return &f.nearWall;
    case Warning::SmoothedEdge: return &f.smoothedEdges;
    case Warning::NearStart: return &f.nearStart;
    case Warning::NearFinish: return &f.nearFinish;
    // Because of this default the compiler does not point out a Warning that has no case here. One
    // added with places of its own needs a case above, or its JSON item goes out without them.
    default: return nullptr;
    }
}

nlohmann::ordered_json placesJson(const Places& places)
{
    // Made an array explicitly, since a default JSON value with nothing pushed into it would be
    // written as null instead of [].
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const Point& p : places.first)
        list.push_back({{"x", p.first}, {"y", p.second}});
    return list;
}

} // namespace

std::string colorText(TColor color)
{
    // Tested before the channels are taken apart, which would print this value as if it were a
    // real colour.
    if (color == clInvalid)
        return "none";
    // Room for the hash sign, six digits and the closing zero: 1 + 6 + 1 = 8.
    char text[8];
    // Two digits per channel with leading zeros keep the length fixed: red 0, green 255, blue 0
    // gives #00FF00. The casts are there because %X expects an unsigned int.
    std::snprintf(text, sizeof text, "#%02X%02X%02X", unsigned(red(color)), unsigned(green(color)),
                  unsigned(blue(color)));
    return text;
}

std::string_view warningCode(Warning warning)
{
    // These strings are the "code" values in the JSON, so renaming one breaks the scripts that
    // compare them. With no default label, a compiler that checks switches over enums can report a
    // Warning left out.
    switch (warning) {
    case Warning::UnsetKeyPixels: return "unset-key-pixels";
    case Warning::StartPaintedNear: return "start-painted-near-key";
    case Warning::FinishPaintedNear: return "finish-painted-near-key";
    case Warning::NoStart: return "no-start";
    case Warning::NoFinish: return "no-finish";
    case Warning::StartIsFinish: return "start-is-finish";
    case Warning::StartIsWall: return "start-is-wall";
    case Warning::FinishIsWall: return "finish-is-wall";
    case Warning::Unreachable: return "unreachable";
    case Warning::OnlyThroughCorners: return "only-through-corner-squeezes";
    case Warning::CornerLeak: return "corner-squeeze";
    case Warning::StartTouchesFinish: return "start-touches-finish";
    case Warning::OutsideBypass: return "outside-bypass";
    case Warning::LossySave: return "lossy-save";
    case Warning::NearWall: return "near-wall-colour";
    case Warning::SmoothedEdge: return "smoothed-edge";
    case Warning::NearStart: return "near-start-colour";
    case Warning::NearFinish: return "near-finish-colour";
    case Warning::LargerThanScreen: return "larger-than-screen";
    }
    return "unknown";
}

std::string_view noteCode(Note note)
{
    switch (note) {
    case Note::LargerThanSmallScreen: return "larger-than-small-screen";
    }
    return "unknown";
}

std::string warningText(Warning warning, const MazeFacts& f)
{
    // To be called only for a warning that holds for f. The counts, places and optionals used in a
    // case are not checked again.
    switch (warning) {
    case Warning::UnsetKeyPixels:
        return unsetKeysText(f);
    case Warning::NoStart:
        if (f.keys.start == clInvalid)
            return std::string(narrow) + ": the start is every place outside it";
        return "no pixel has the start colour " + colorText(f.keys.start) + ": the game cannot be started";
    case Warning::NoFinish:
        // The key pixels are the first three of the top row in the order wall, start, finish, so a
        // picture two pixels wide has a start colour but lacks this one.
        if (f.keys.finish == clInvalid)
            return std::string(narrow) + ": the finish is every place outside it";
        return "no pixel has the finish colour " + colorText(f.keys.finish) + ": the game cannot be finished";
    case Warning::StartPaintedNear:
        // The optional is read without a test: it is set only when all near-start pixels share one
        // colour, and this warning must not be raised otherwise.
        return paintedNearText("start", f.keys.start, *f.nearStartColor, f.nearStart);
    case Warning::FinishPaintedNear:
        return paintedNearText("finish", f.keys.finish, *f.nearFinishColor, f.nearFinish);
    case Warning::StartIsFinish:
        return "the start colour equals the finish colour: touching it always restarts, the game never finishes";
    case Warning::StartIsWall:
        return "the start colour equals the wall colour: every start pixel is wall";
    case Warning::FinishIsWall:
        return "the finish colour equals the wall colour: touching the finish is a crash";
    case Warning::Unreachable:
        return "the finish cannot be reached from the start without touching a wall";
    case Warning::OnlyThroughCorners:
        return "the finish can be reached only through " + cornerText(f)
               + ": close them by making the walls touch along a side (a diagonal wall two pixels thick)";
    case Warning::CornerLeak:
        // Squeezes are also counted when the finish is out of reach, and then the middle clause is
        // dropped. Only reachable is tested, so a maze whose finish needs the squeezes has to come
        // as OnlyThroughCorners, or this sentence would be untrue.
        return cornerText(f) + (f.reachable ? "; the finish can be reached without them too" : "")
               + ": close them by making the walls touch along a side (a diagonal wall two pixels thick)";
    case Warning::StartTouchesFinish:
        return pixels(f.startTouchingFinish.count) + " of the start "
               + (f.startTouchingFinish.count == 1 ? "touches" : "touch") + " finish pixels, "
               + placesText(f.startTouchingFinish) + ": leaving the start straight onto the finish does not finish";
    case Warning::OutsideBypass:
        return "the finish can be reached around the outside of the picture (outside is never wall while a "
               "button is held) through "
               + pixels(f.borderGaps.count) + " of open border " + placesText(f.borderGaps)
               + ": close the wall border";
    case Warning::LossySave:
        // The three sets are added up because the cause and the remedy are the same for all.
        // Smoothed edges are not in the sum; they have their own warning.
        return pixels(f.nearWall.count + f.nearStart.count + f.nearFinish.count)
               + " are close to a key colour but not equal to it: the maze was probably saved with lossy "
                 "compression (JPEG) or drawn with anti-aliasing; switch off smoothing and anti-aliasing, paint "
                 "the walls, start and finish again in their exact colours, and save as BMP, never by way of JPEG";
    case Warning::NearWall:
        return pixels(f.nearWall.count) + " close to the wall colour " + colorText(f.keys.wall)
               + " but not equal to it, " + placesText(f.nearWall)
               + ": the game treats " + std::string(them(f.nearWall.count)) + " as floor (anti-aliased or blurred walls?)";
    case Warning::SmoothedEdge:
        return pixels(f.smoothedEdges.count) + " between the wall colour " + colorText(f.keys.wall)
               + " and the floor beside it, " + placesText(f.smoothedEdges) + ": a smoothed edge, which the game "
               + "treats as floor; draw the walls with smoothing and anti-aliasing off";
    case Warning::NearStart:
        return pixels(f.nearStart.count) + " close to the start colour " + colorText(f.keys.start)
               + " but not equal to it, " + placesText(f.nearStart) + ": " + std::string(they(f.nearStart.count)) + " not start";
    case Warning::NearFinish:
        return pixels(f.nearFinish.count) + " close to the finish colour " + colorText(f.keys.finish)
               + " but not equal to it, " + placesText(f.nearFinish) + ": " + std::string(they(f.nearFinish.count)) + " not finish";
    case Warning::LargerThanScreen:
        // The strip and frame sizes are written out in the sentence, while windowSize adds
        // windowExtraWidth and windowExtraHeight. Change them together.
        return "the game's window for this maze would be " + windowSize(f)
               + " (the maze, the 25-pixel strip and a 6 x 25 frame), larger than a " + screenText(usualScreen)
               + " screen: the game shows only the maze's top-left part";
    }
    return {};
}

std::string noteText(Note note, const MazeFacts& f)
{
    switch (note) {
    case Note::LargerThanSmallScreen:
        return "the game's window for this maze would be " + windowSize(f) + ", larger than a "
               + screenText(smallScreen) + " screen, where the game shows only the maze's top-left part";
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
        // routeLength can be read here without a test, as shortestRoute sets it together with
        // reachable.
        out << "  finish reachable: shortest route " << counted(*f.routeLength, "step", "steps") << ", ";
        // Since a route exists at this point, an empty gap can only mean that there is no wall to
        // measure from.
        if (f.narrowestGap)
            out << "widest route's narrowest gap " << *f.narrowestGap << " px from a wall\n";
        else
            out << "no wall anywhere\n";
        if (!f.cornerLeaks.empty())
            out << "  without corner squeezes: finish " << (f.reachableWithoutCorners ? "reachable" : "not reachable")
                << '\n';
    } else {
        out << "  finish not reachable\n";
    }
    for (const Warning w : warningsFor(f))
        out << "  warning: " << warningText(w, f) << '\n';
    for (const Note n : notesFor(f))
        out << "  note: " << noteText(n, f) << '\n';
    if (playableWithoutWarnings(f))
        out << "  playable, no warnings\n";
}

nlohmann::ordered_json reportJson(const std::string& file, const MazeFacts& f)
{
    // Starts as an array so that a maze without warnings gives [] and not null.
    nlohmann::ordered_json warnings = nlohmann::ordered_json::array();
    for (const Warning w : warningsFor(f)) {
        nlohmann::ordered_json item = {{"code", warningCode(w)}, {"message", warningText(w, f)}};
        if (const Places* places = placesOf(w, f)) {
            item["places"] = placesJson(*places);
            // The full number, which may be above the length of "places": 15 pixels give three
            // entries and a placeCount of 15.
            item["placeCount"] = places->count;
        }
        warnings.push_back(item);
    }
    nlohmann::ordered_json notes = nlohmann::ordered_json::array();
    for (const Note n : notesFor(f))
        notes.push_back({{"code", noteCode(n)}, {"message", noteText(n, f)}});
    // A braced list of pairs that each begin with a string becomes a JSON object, and ordered_json
    // keeps the keys in the order written here.
    return {
        {"file", file},
        {"width", f.width},
        {"height", f.height},
        {"window", {{"width", std::int64_t{f.width} + windowExtraWidth}, {"height", std::int64_t{f.height} + windowExtraHeight}}},
        {"wallColor", colorJson(f.keys.wall)},
        {"startColor", colorJson(f.keys.start)},
        {"finishColor", colorJson(f.keys.finish)},
        {"defaultColors", f.keys.defaults},
        {"wallPixels", f.wallPixels},
        {"startPixels", f.startPixels},
        {"finishPixels", f.finishPixels},
        {"nearColorPixels", {{"wall", f.nearWall.count}, {"start", f.nearStart.count}, {"finish", f.nearFinish.count}}},
        {"smoothedEdgePixels", f.smoothedEdges.count},
        {"reachable", f.reachable},
        {"reachableWithoutCornerSqueezes", f.reachableWithoutCorners},
        {"cornerSqueezes", f.cornerLeaks.count},
        {"routeLength", optionalJson(f.routeLength)},
        {"narrowestGap", optionalJson(f.narrowestGap)},
        {"startTouchesFinish", !f.startTouchingFinish.empty()},
        {"outsideBypass", f.outsideBypass},
        // The same verdict as the text's "playable, no warnings".
        {"playable", playableWithoutWarnings(f)},
        {"warnings", warnings},
        {"notes", notes},
    };
}

nlohmann::ordered_json refusedJson(const std::string& file, const std::string& message)
{
    // This object has "error" and none of the maze's keys, which is how a reader tells it from a
    // report.
    return {{"file", file}, {"error", message}};
}

std::string jsonText(const nlohmann::ordered_json& value)
{
    // An indent of -1 puts everything on one line, and false leaves non-ASCII characters
    // unescaped. The last argument matters for file names: the library's default is to throw on
    // bytes that are not UTF-8.
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

} // namespace check
