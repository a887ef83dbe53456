/*
 * Pure arithmetic behind the window's size, placement, tab order and pointer input; nothing here
 * keeps state or touches a platform. The size and placement functions add and subtract in 64 bits
 * and narrow through saturated(), so extreme sizes stop at the 32-bit limits instead of
 * overflowing. The tab functions work on indices, leaving the controls themselves to the caller.
 */
#include "app/FormLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace form {

namespace {

std::int32_t saturated(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

} // namespace

Size outerSizeFor(std::int32_t pictureWidth, std::int32_t pictureHeight)
{
    return {saturated(std::int64_t{pictureWidth} + frameWidth),
            saturated(std::int64_t{pictureHeight} + stripHeight + frameHeight)};
}

Size clientSizeFor(Size outer)
{
    return {std::max(saturated(std::int64_t{outer.width} - frameWidth), 0),
            std::max(saturated(std::int64_t{outer.height} - frameHeight), 0)};
}

Size shownClientSize(Size client)
{
    return {std::max(client.width, narrowestClientWidth), std::max(client.height, 0)};
}

Size clientWithin(Rect area, Size client, Size frame)
{
    // Floored at 0 because std::clamp below needs its upper bound not less than its lower one,
    // even when the frame is larger than the area.
    const std::int64_t room[] = {std::max<std::int64_t>(std::int64_t{area.width} - frame.width, 0),
                                 std::max<std::int64_t>(std::int64_t{area.height} - frame.height, 0)};
    return {saturated(std::clamp<std::int64_t>(client.width, 0, room[0])),
            saturated(std::clamp<std::int64_t>(client.height, 0, room[1]))};
}

Point placeWithin(Rect area, Point topLeft, Size outer)
{
    const auto keep = [](std::int64_t at, std::int64_t start, std::int64_t length, std::int64_t size) {
        // The start bound is applied last, so it wins when the window is too big: on an area from
        // 0 to 1000, at 900 goes to 700 for size 300, but to 0 for size 1200.
        return saturated(std::max(start, std::min(at, start + length - size)));
    };
    return {keep(topLeft.x, area.left, area.width, outer.width), keep(topLeft.y, area.top, area.height, outer.height)};
}

std::vector<Rect> alignChildren(Size client, std::span<const AlignedChild> children)
{
    std::vector<Rect> places(children.size());
    std::int64_t top = 0;
    std::optional<std::size_t> fill;
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (children[i].fillsClient) {
            fill = i;
            continue;
        }
        places[i] = {0, saturated(top), client.width, children[i].height};
        top += children[i].height;
    }
    // Placed after the loop, so strips created after the filling child still count: in a 145-high
    // client with one 25-high strip it gets top 25, height 120.
    if (fill)
        places[*fill] = {0, saturated(top), client.width, saturated(std::max<std::int64_t>(client.height - top, 0))};
    return places;
}

std::vector<std::size_t> tabCycle(std::span<const std::vector<int>> paths)
{
    std::vector<std::size_t> order(paths.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return paths[a] < paths[b]; });
    return order;
}

std::size_t nextTabStop(std::size_t count, std::optional<std::size_t> at, bool backwards)
{
    if (!at || *at >= count)
        return backwards ? count - 1 : 0;
    // Adding count before subtracting keeps the unsigned index from wrapping below zero: from 0 of
    // 3, backwards gives 2.
    return backwards ? (*at + count - 1) % count : (*at + 1) % count;
}

std::int16_t pointerCoordinate(double logical)
{
    // Tested first, since NaN would pass through the clamp and its integer conversion is
    // undefined.
    if (std::isnan(logical))
        return 0;
    // Far beyond any screen; clamped only so the conversion is defined.
    const double bounded = std::clamp(std::floor(logical), -2147483648.0, 2147483647.0);
    // Keeps the low 16 bits: 40000 becomes -25536.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::int64_t>(bounded)));
}

} // namespace form
