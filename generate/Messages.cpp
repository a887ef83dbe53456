/*
 * Joins the caller's text, quoted, with what would have been accepted. The corridor and side
 * limits are read from maxCorridor and Picture::maxSide, so changing a limit changes its text too.
 */
#include "Messages.h"

#include "Generate.h"

#include <cstdint>
#include <limits>

namespace generate::messages {

// seedKind spells the limit out in digits, so a seed type of another range has to stop the build
// here, or the text would go wrong unnoticed.
static_assert(std::numeric_limits<decltype(Params::seed)>::max() == 18446744073709551615u,
              "seedKind names the seed's range");

std::string corridorKind() { return "a whole number of pixels from 1 to " + std::to_string(maxCorridor); }

std::string notASeed(std::string_view given)
{
    return "the seed is " + std::string(seedKind) + ", not '" + std::string(given) + "'";
}

std::string notACorridor(std::string_view given)
{
    return "the corridor is " + corridorKind() + ", not '" + std::string(given) + "'";
}

std::string notASize(std::string_view given)
{
    return "the size is WIDTHxHEIGHT, two whole numbers of pixels from 1 to " + std::to_string(Picture::maxSide)
           + ", not '" + std::string(given) + "'";
}

std::string sizeBeyondPage(std::string_view given, std::int64_t largest)
{
    return "the size '" + std::string(given) + "' makes more pixels than the page makes a maze of: at most "
           + std::to_string(largest) + " in all";
}

} // namespace generate::messages
