#pragma once

// The maze an address's code gives, as the BMP file the page opens as a
// chosen one: for the game's page and the editor's checker alike.

#include "MazeCode.h"
#include "game/Errors.h"
#include "game/writer/BmpWriter.h"

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <new>
#include <string>
#include <vector>

// `code` a Uint8Array of the inflated code: { bytes } a view over the file,
// valid until the next call, or { error } the message to show.
inline emscripten::val bmpFromCode(const emscripten::val& code)
{
    static std::vector<std::uint8_t> file;
    emscripten::val result = emscripten::val::object();
    try {
        file = {};
        file = bmpBytes(mazecode::decode(emscripten::convertJSArrayToNumberVector<std::uint8_t>(code)));
        result.set("bytes", emscripten::val(emscripten::typed_memory_view(file.size(), file.data())));
    } catch (const mazecode::DamagedCode& e) {
        result.set("error", std::string(e.what()));
    } catch (const Exception& e) {
        result.set("error", std::string(e.what()));
    } catch (const std::bad_alloc&) {
        result.set("error", std::string(messages::outOfMemory));
    }
    return result;
}
