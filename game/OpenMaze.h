#pragma once

#include "Game.h"
#include "KeyColors.h"
#include "Picture.h"

#include <cstdint>
#include <string>

// What the Open command needs of the window it opens a maze in.
class MazeHost {
public:
    // Replaces the shown picture with a newly loaded one and returns the
    // picture now held, for the key colours to be read from.
    virtual Picture& replacePicture(Picture picture) = 0;
    // Fits the window to a picture of this size (a host without a window
    // does nothing).
    virtual void fitToPicture(std::int32_t width, std::int32_t height) = 0;
    // The key pixels have been painted over: shows them, and from now on
    // reports pointer moves over the picture.
    virtual void enablePointer() = 0;

protected:
    ~MazeHost() = default;
};

// The Open command after its file dialog, for every host.
//
// The order is the player's contract. The file is read and decoded first, so
// a file that fails to load leaves the picture, the window and the key colours
// as they were. The new picture then replaces the old one and the window is
// fitted to it before the key colours are read, because an icon or a metafile
// fails only at that first pixel read and must by then be shown in a window
// of its size. Pointer moves are reported only once the key colours are in,
// so the first move is already judged against the new wall colour. The phase,
// the stopwatch and the last position carry over untouched.
KeyColors openMaze(GameState& state, MazeHost& host, Picture loaded);

// The same for a file: loads it as the loader does, then opens it.
KeyColors openMaze(GameState& state, MazeHost& host, const std::string& fileName);
