#pragma once

#include "game/writer/BmpWriter.h"

#include <string_view>

namespace generate {

// A maze is written in any of the writer's formats.
using ::BmpFormat;

// The format's name on the command line ("24", "24-top-down", "8", "4",
// "rle8"), and back; false for an unknown name.
std::string_view formatName(BmpFormat format);
bool formatByName(std::string_view name, BmpFormat& format);

} // namespace generate
