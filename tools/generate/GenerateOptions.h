#pragma once

#include "tools/common/CommandLine.h"
#include "generate/FormatNames.h"
#include "generate/Generate.h"

#include <cstdint>
#include <string>
#include <vector>

// What trulimek-generate makes of its command line.
namespace tools::generator {

// The most mazes one --count writes: two digits in every name, so that the
// set sorts by its numbers, and more than any class needs.
inline constexpr int maxCount = 99;

// One file to write and the seed of its maze.
struct Output {
    std::string name;
    std::uint64_t seed = 0;
    bool operator==(const Output&) const = default;
};

struct Options {
    generate::Params params;
    generate::BmpFormat format = generate::BmpFormat::rgb24;
    std::string out;
    // 0 without --count: one maze, in `out` itself.
    int count = 0;
    // What is written, in order: `out` with the given seed, or the numbered
    // set, file k (from 1) NAME-0k.bmp with the given seed plus k - 1.
    std::vector<Output> files;
};

// The program, its option table and its help.
extern const Tool tool;

// The options of the words read by the tool's table, every bound checked.
// Throws UsageError.
Options interpret(const Words& words);

} // namespace tools::generator
