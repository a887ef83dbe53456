#pragma once

// The generator's texts that its command line and the page both show.

#include <cstdint>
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
// The page's refusal of a size its address gave, quoted as given, and of a
// size beyond the most pixels the page makes (largest).
std::string notASize(std::string_view given);
std::string sizeBeyondPage(std::string_view given, std::int64_t largest);

} // namespace generate::messages
