#pragma once

#include "tools/common/CommandLine.h"

#include <optional>
#include <string>
#include <vector>

// What trulimek-check makes of its command line.
namespace tools::checker {

struct Options {
    bool json = false;
    std::optional<std::string> route;
    std::optional<std::string> decoded;
    std::vector<std::string> files;
};

// The program, its option table and its help.
extern const Tool tool;

// The options of the words read by the tool's table. Throws UsageError.
Options interpret(const Words& words);

} // namespace tools::checker
