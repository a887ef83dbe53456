#pragma once

#include "Picture.h"

#include <stdexcept>
#include <string>

namespace check {

// An output file the checker could not write.
class WriteError : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Writes a bitmap as the plainest BMP there is: a 40-byte header, 24 bits
// per pixel, rows bottom-up. Throws WriteError.
void writeBmp24(const Picture& picture, const std::string& fileName);

} // namespace check
