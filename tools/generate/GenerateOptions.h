#pragma once

#include "tools/common/CommandLine.h"
#include "generate/FormatNames.h"
#include "generate/Generate.h"

#include <string>

// What trulimek-generate makes of its command line.
namespace tools::generator {

struct Options {
    generate::Params params;
    generate::BmpFormat format = generate::BmpFormat::rgb24;
    std::string out;
};

// The program, its option table and its help.
extern const Tool tool;

// The options of the words read by the tool's table, every bound checked.
// Throws UsageError.
Options interpret(const Words& words);

} // namespace tools::generator
