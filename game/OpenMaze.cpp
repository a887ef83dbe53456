/*
 * Both overloads run one sequence; the file overload finishes loading before it touches the host.
 */
#include "OpenMaze.h"

#include "game/loader/PictureLoader.h"

KeyColors openMaze(GameState& state, MazeHost& host, Picture loaded)
{
    // The argument is moved from here, so later steps use the returned reference.
    Picture& shown = host.replacePicture(std::move(loaded));
    host.fitToPicture(shown.width(), shown.height());
    const KeyColors keys = readKeyColors(state, shown);
    host.enablePointer();
    return keys;
}

KeyColors openMaze(GameState& state, MazeHost& host, const std::string& fileName)
{
    return openMaze(state, host, loadPictureFromFile(fileName));
}
