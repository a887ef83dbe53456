/*
 * Builds the message texts that include a run-time detail, and turns the exception being handled
 * into one line of text by rethrowing it and sorting it by type.
 */
#include "Errors.h"

#include <exception>
#include <new>

namespace messages {

std::string unknownExtension(std::string_view extension)
{
    // The dot is added here, so "xyz" gives "(.xyz)"; an extension passed with its dot would show
    // two.
    return "Unknown picture file extension (." + std::string(extension) + ")";
}

std::string cannotOpen(std::string_view fullPath)
{
    return "Cannot open file " + std::string(fullPath);
}

std::string cannotOpenDisplay(std::string_view display)
{
    return "trulimek: cannot open the display \"" + std::string(display) + "\"";
}

std::string otherPicture(std::string_view kind)
{
    return "this is a " + std::string(kind) + " picture: save it as BMP (24-bit)";
}

std::string platformPluginMissing(std::string_view plugin)
{
    return "trulimek: cannot start the window: Qt's platform plugin \"" + std::string(plugin) + "\" is not installed";
}

std::string platformPluginFailed(std::string_view plugin)
{
    return "trulimek: cannot start the window: Qt's platform plugin \"" + std::string(plugin) + "\" did not start";
}

} // namespace messages

std::string messageForCurrentException()
{
    try {
        // Rethrows the caller's exception so the handlers below can sort it; with none being
        // handled, this ends the program through std::terminate.
        throw;
    } catch (const Exception& e) {
        return e.message();
    } catch (const std::bad_alloc&) {
        // Must come before std::exception, its base, or the library's own what() would be shown
        // instead.
        return std::string(messages::outOfMemory);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return std::string(messages::unknownException);
    }
}
