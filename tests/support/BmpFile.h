#pragma once

#include "game/writer/BmpWriter.h" // bmpBytes: a plain bottom-up 24-bit BMP of a picture, by default
#include "game/Picture.h"

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

inline void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A valid one-image icon: directory, entry, and a 1 x 1 32-bit DIB.
inline std::vector<std::uint8_t> tinyIconBytes()
{
    std::vector<std::uint8_t> b = {0, 0, 1, 0, 1, 0,                     // reserved, type icon, one image
                                   1, 1, 0, 0, 1, 0, 32, 0,              // 1 x 1, no palette, planes, bits
                                   48, 0, 0, 0, 22, 0, 0, 0,             // data size, data offset
                                   40, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0,  // DIB header: 1 x (2 x 1)
                                   1, 0, 32, 0, 0, 0, 0, 0, 8, 0, 0, 0,  // planes, 32 bits, size
                                   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                   0xFF, 0xFF, 0xFF, 0xFF,               // the pixel
                                   0, 0, 0, 0};                          // its AND mask row
    return b;
}
