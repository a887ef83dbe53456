/*
 * Translates between formats and their command-line names through one table, searched in both
 * directions so that the two cannot disagree.
 */
#include "FormatNames.h"

#include <array>

namespace generate {

namespace {

struct Named {
    BmpFormat format;
    std::string_view name;
};
constexpr std::array<Named, 5> names{{{BmpFormat::rgb24, "24"},
                                      {BmpFormat::rgb24TopDown, "24-top-down"},
                                      {BmpFormat::palette8, "8"},
                                      {BmpFormat::palette4, "4"},
                                      {BmpFormat::rle8, "rle8"}}};

} // namespace

// A format without a row in the table gives an empty name.
std::string_view formatName(BmpFormat format)
{
    for (const Named& n : names)
        if (n.format == format)
            return n.name;
    return {};
}

// On an unknown name, format keeps the value the caller had in it.
bool formatByName(std::string_view name, BmpFormat& format)
{
    for (const Named& n : names)
        if (n.name == name) {
            format = n.format;
            return true;
        }
    return false;
}

} // namespace generate
