/*
 * Pure size and coordinate arithmetic for the window: sums are done in 64 bits and then saturated,
 * so extreme sizes cannot overflow.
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
    // A 100 x 80 picture gives 106 x 130: 80 + 25 + 25 high.
    return {saturated(std::int64_t{pictureWidth} + frameWidth),
            saturated(std::int64_t{pictureHeight} + stripHeight + frameHeight)};
}

Size clientSizeFor(Size outer)
{
    // FormSize's setters pass 0 for the side they ignore; its negative difference becomes 0.
    return {std::max(saturated(std::int64_t{outer.width} - frameWidth), 0),
            std::max(saturated(std::int64_t{outer.height} - frameHeight), 0)};
}

Size shownClientSize(Size client)
{
    return {std::max(client.width, narrowestClientWidth), std::max(client.height, 0)};
}

std::int16_t pointerCoordinate(double logical)
{
    // NaN would pass through the clamp and make the integer conversion undefined.
    if (std::isnan(logical))
        return 0;
    // Far beyond any screen; clamped only so the conversion is defined.
    const double bounded = std::clamp(std::floor(logical), -2147483648.0, 2147483647.0);
    // Going through unsigned keeps the low 16 bits: 40000 becomes -25536.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::int64_t>(bounded)));
}

} // namespace form
