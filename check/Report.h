#pragma once

#include "MazeCheck.h"
#include "Warnings.h"

#include <nlohmann/json.hpp>

#include <ostream>
#include <string>
#include <string_view>

namespace check {

// "#RRGGBB", or "none" for the value a read outside the picture gives (the
// key colour of a picture narrower than three pixels).
std::string colorText(TColor color);

// A short stable name for scripts, and the sentence for people.
std::string_view warningCode(Warning warning);
std::string warningText(Warning warning, const MazeFacts& facts);
std::string_view noteCode(Note note);
std::string noteText(Note note, const MazeFacts& facts);

void printReport(std::ostream& out, const std::string& file, const MazeFacts& facts);
nlohmann::ordered_json reportJson(const std::string& file, const MazeFacts& facts);
// A file the game refuses: the game's own message, exactly.
nlohmann::ordered_json refusedJson(const std::string& file, const std::string& message);

// One JSON value as text. File names need not be UTF-8 (a name saved in a
// one-byte code page): bytes that are not are replaced by U+FFFD, so the
// document stays valid.
std::string jsonText(const nlohmann::ordered_json& value);

} // namespace check
