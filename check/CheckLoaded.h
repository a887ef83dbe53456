#pragma once

#include "game/Picture.h"

#include <functional>
#include <span>
#include <string>
#include <string_view>

// One maze file through the checker, as the command-line tool and the
// checker's page both run it: loaded as the game's Open command loads it,
// checked, and reported.
namespace check {

// How a check ends, as the command-line checker exits.
enum class Status {
    playable = 0, // playable, no warnings
    warnings = 1, // a problem or a warning
    refused = 2,  // not checked: the game refuses the file, or the check failed
};

struct Wanted {
    bool route = false;   // the shortest route, drawn over the maze as played
    bool decoded = false; // the picture as decoded, before the key pixels are painted over
};

struct Verdict {
    Status status = Status::refused;
    // The report for people; for a file not checked, the one line that says
    // why, which the command-line tool writes to standard error.
    std::string text;
    // The same as one JSON value, as text: the report, or the file's name
    // and the error.
    std::string json;
    // The maze as played, with the route drawn over it when wanted; empty
    // when the file was not checked.
    Picture played;
    // The picture as decoded, when wanted.
    Picture decoded;
};

// Opens the maze `load` decodes as the game's Open command does, and checks
// it. `load` throws as the game's loaders do; `name` is the file's name as
// the reports give it. `firstBytes`, where the caller holds the file's
// bytes, tell a picture of another kind; without them the file of that name
// is read for them.
Verdict checkLoaded(const std::string& name, const std::function<Picture()>& load, Wanted wanted,
                    std::span<const std::uint8_t> firstBytes = {});

// A file the game refuses before it is decoded (a file the browser cannot
// read, no room for its bytes): the game's own message, exactly.
Verdict gameRefuses(const std::string& name, const std::string& message,
                    std::span<const std::uint8_t> firstBytes = {});

// "PNG", "JPEG" or "GIF" for a picture of a kind the game does not load,
// told by its first bytes (`firstBytes`, or the named file's) or else by
// its name's extension; empty otherwise.
std::string_view otherPictureKind(const std::string& name, std::span<const std::uint8_t> firstBytes = {});

// A file whose check failed for the exception being handled: running out of
// memory, or another failure with its message. Call only inside a catch block.
Verdict cannotCheck(const std::string& name);

} // namespace check
