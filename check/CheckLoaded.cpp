#include "CheckLoaded.h"

#include "Errors.h"
#include "MazeCheck.h"
#include "OpenMaze.h"
#include "Report.h"
#include "Route.h"
#include "Warnings.h"

#include <new>
#include <sstream>
#include <string_view>
#include <utility>

namespace check {

namespace {

// The checker opens a maze as the game's Open command does, without a window,
// keeping the picture as decoded when it is wanted.
class CheckedMaze final : public MazeHost {
public:
    explicit CheckedMaze(bool keepDecoded) : keepDecoded_(keepDecoded) {}

    Picture picture;
    Picture decoded;

    Picture& replacePicture(Picture loaded) override
    {
        if (keepDecoded_ && loaded.isBitmap())
            decoded = loaded.clone();
        picture = std::move(loaded);
        return picture;
    }
    void fitToPicture(std::int32_t, std::int32_t) override {}
    void enablePointer() override {}

private:
    bool keepDecoded_;
};

Verdict notChecked(const std::string& name, std::string_view why, const std::string& message)
{
    Verdict v;
    v.status = Status::refused;
    v.text = name + ": " + std::string(why) + message + "\n";
    v.json = jsonText(refusedJson(name, message));
    return v;
}

} // namespace

Verdict gameRefuses(const std::string& name, const std::string& message)
{
    return notChecked(name, messages::refusedByGame, message);
}

Verdict cannotCheck(const std::string& name)
{
    try {
        throw;
    } catch (const std::bad_alloc&) {
        // The game could load it; the check needs a little more beside it.
        return notChecked(name, "", std::string(messages::noMemoryToCheck));
    } catch (...) {
        return notChecked(name, messages::cannotCheck, messageForCurrentException());
    }
}

Verdict checkLoaded(const std::string& name, const std::function<Picture()>& load, Wanted wanted)
{
    CheckedMaze maze(wanted.decoded);
    KeyColors keys;
    try {
        GameState state;
        keys = openMaze(state, maze, load());
    } catch (...) {
        // The game's own message, exactly as its error box would show it.
        return gameRefuses(name, messageForCurrentException());
    }

    try {
        const MazeFacts facts = checkMaze(maze.picture, keys, wanted.route);
        Verdict v;
        v.status = playableWithoutWarnings(facts) ? Status::playable : Status::warnings;
        std::ostringstream text;
        printReport(text, name, facts);
        v.text = text.str();
        v.json = jsonText(reportJson(name, facts));
        if (wanted.route)
            drawRoute(maze.picture, facts);
        v.played = std::move(maze.picture);
        v.decoded = std::move(maze.decoded);
        return v;
    } catch (...) {
        return cannotCheck(name);
    }
}

} // namespace check
