#pragma once

// The generator's texts that its command line and the page both show.

#include <string>
#include <string_view>

namespace generate::messages {

// What a seed is: any 64-bit number.
inline constexpr std::string_view seedKind = "a whole number from 0 to 18446744073709551615";
// What a corridor width is, up to generate::maxCorridor.
std::string corridorKind();

// The page's refusals of a seed or a corridor width its address gave,
// quoted as given.
std::string notASeed(std::string_view given);
std::string notACorridor(std::string_view given);

} // namespace generate::messages
