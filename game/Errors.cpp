#include "Errors.h"

namespace messages {

std::string unknownExtension(std::string_view extension)
{
    return "Unknown picture file extension (." + std::string(extension) + ")";
}

std::string cannotOpen(std::string_view fullPath)
{
    return "Cannot open file " + std::string(fullPath);
}

} // namespace messages
