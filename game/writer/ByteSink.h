#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

// Where a writer's bytes go, piece by piece: a file being written, a buffer
// in memory. The counterpart of the readers' ByteSource.
using ByteSink = std::function<void(const std::uint8_t* bytes, std::size_t count)>;
