#pragma once

// What the Qt window prints when it cannot start, or loses its display, one
// line each on standard error. The game's own messages are in game/Errors.h.

#include <string>
#include <string_view>

namespace messages {

inline constexpr std::string_view noDisplaySet = "trulimek: cannot open the display: DISPLAY is not set";
inline std::string cannotOpenDisplay(std::string_view display)
{
    return "trulimek: cannot open the display \"" + std::string(display) + "\"";
}
// Qt has no platform plugin (its QPA back end) of that name, or has one that
// would not start for another reason than the display.
inline std::string qpaPluginMissing(std::string_view plugin)
{
    return "trulimek: cannot start the window: Qt's platform plugin \"" + std::string(plugin) + "\" is not installed";
}
inline std::string qpaPluginFailed(std::string_view plugin)
{
    return "trulimek: cannot start the window: Qt's platform plugin \"" + std::string(plugin) + "\" did not start";
}
// The display went away while the game ran (the server ended, the window
// killed through it): the game ends, as its player would have closed it.
inline constexpr std::string_view displayLost = "trulimek: the connection to the display was lost";

} // namespace messages
