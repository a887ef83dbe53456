#pragma once

#include "Generate.h"
#include "Grid.h"

#include <cstdint>
#include <vector>

// The two measures of a maze's route: along the passages of the grid, which
// places the start and the finish, and in pointer steps on the finished
// picture, which is what the player walks.
namespace generate {

// Two searches: the cell farthest from the corner, and the cell farthest
// from that one. In a perfect maze these are the ends of its longest route.
// Expects every cell marked, as the carving leaves them; `queue` is room for
// the searches, reused.
Ends farApart(Grid& grid, std::vector<std::uint32_t>& queue);

// The shortest route in pointer steps from a start pixel to a finish pixel,
// breadth-first over the pixels, as the game plays the picture: the key
// pixels (1, 0) and (2, 0) count as wall. Throws std::logic_error on a
// picture whose edge is not all wall or that has no route.
std::int64_t pixelRoute(const Picture& picture, const Colors& colors);

} // namespace generate
