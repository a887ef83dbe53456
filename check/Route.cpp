#include "Route.h"

#include <array>

namespace check {

TColor routeColor(const KeyColors& keys)
{
    // Magenta, cyan, orange, blue.
    constexpr std::array<TColor, 4> candidates = {rgb(0xFF, 0, 0xFF), clAqua, rgb(0xFF, 0x80, 0), clBlue};
    for (const TColor c : candidates) {
        const bool clear = maxChannelDistance(c, keys.wall) > nearColorDistance
                           && maxChannelDistance(c, keys.start) > nearColorDistance
                           && maxChannelDistance(c, keys.finish) > nearColorDistance;
        if (clear)
            return c;
    }
    // Three key colours cannot be close to all four candidates at once, as
    // the candidates lie far apart; this is only for the compiler.
    return candidates[0];
}

void drawRoute(Picture& played, const MazeFacts& facts)
{
    const KeyColors& keys = facts.keys;
    const TColor ink = routeColor(keys);
    for (const auto& [x, y] : facts.route) {
        for (std::int32_t dy = -1; dy <= 1; ++dy) {
            for (std::int32_t dx = -1; dx <= 1; ++dx) {
                const TColor c = played.pixel(x + dx, y + dy);
                if (c != keys.wall && c != keys.start && c != keys.finish)
                    played.setPixel(x + dx, y + dy, ink);
            }
        }
    }
    for (const auto& [x, y] : facts.route)
        played.setPixel(x, y, ink);
}

} // namespace check
