#include "CheckLoaded.h"

#include "game/Errors.h"
#include "MazeCheck.h"
#include "game/OpenMaze.h"
#include "Report.h"
#include "Route.h"
#include "Warnings.h"
#include "game/loader/PictureLoader.h"
#include "game/system/System.h"

#include <algorithm>
#include <array>
#include <new>
#include <span>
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

Verdict notChecked(const std::string& name, std::string_view why, const std::string& message,
                   const std::string& hint = {})
{
    Verdict v;
    v.status = Status::refused;
    v.text = name + ": " + std::string(why) + message + "\n";
    nlohmann::ordered_json json = refusedJson(name, message);
    if (!hint.empty()) {
        v.text += "  " + hint + "\n";
        json["hint"] = hint;
    }
    v.json = jsonText(json);
    return v;
}

} // namespace

std::string_view otherPictureKind(const std::string& name, std::span<const std::uint8_t> firstBytes)
{
    // By the first bytes, whatever the name says: a PNG renamed to .bmp is
    // still a PNG. Without them, from the file, through the platform's file
    // as the loader opens it: a name in UTF-8 on every system, and never a
    // wait on a pipe.
    std::array<unsigned char, 8> head{};
    std::size_t got = std::min(firstBytes.size(), head.size());
    std::copy_n(firstBytes.begin(), got, head.begin());
    if (firstBytes.empty()) {
        if (auto file = sys::InputFile::open(name)) {
            got = std::size_t(std::min<std::uint64_t>(file->size(), head.size()));
            if (!file->readAt(0, std::span<std::uint8_t>(head.data(), got)))
                got = 0;
        }
    }
    const auto starts = [&](std::initializer_list<unsigned char> magic) {
        return got >= magic.size() && std::equal(magic.begin(), magic.end(), head.begin());
    };
    if (starts({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}))
        return "PNG";
    if (starts({0xFF, 0xD8, 0xFF}))
        return "JPEG";
    if (starts({'G', 'I', 'F', '8', '7', 'a'}) || starts({'G', 'I', 'F', '8', '9', 'a'}))
        return "GIF";
    if (got >= 2 && head[0] == 'B' && head[1] == 'M')
        return {};
    // Unreadable or of no kind known by its bytes: by the name.
    const std::string extension = pictureExtensionLowerCase(name);
    if (extension == "png")
        return "PNG";
    if (extension == "jpg" || extension == "jpeg")
        return "JPEG";
    if (extension == "gif")
        return "GIF";
    return {};
}

Verdict gameRefuses(const std::string& name, const std::string& message, std::span<const std::uint8_t> firstBytes)
{
    const std::string_view kind = otherPictureKind(name, firstBytes);
    return notChecked(name, messages::refusedByGame, message, kind.empty() ? std::string() : messages::otherPicture(kind));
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

Verdict checkLoaded(const std::string& name, const std::function<Picture()>& load, Wanted wanted,
                    std::span<const std::uint8_t> firstBytes)
{
    CheckedMaze maze(wanted.decoded);
    KeyColors keys;
    try {
        GameState state;
        keys = openMaze(state, maze, load());
    } catch (...) {
        // The game's own message, exactly as its error box would show it.
        return gameRefuses(name, messageForCurrentException(), firstBytes);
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
