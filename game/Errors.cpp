/*
 * Builds the message texts that carry a varying part, and picks the text for a caught exception by
 * its type.
 */
#include "Errors.h"

#include <exception>
#include <new>

namespace messages {

std::string unknownExtension(std::string_view extension)
{
    return "Unknown picture file extension (." + std::string(extension) + ")";
}

std::string cannotOpen(std::string_view fullPath)
{
    return "Cannot open file " + std::string(fullPath);
}

std::string otherPicture(std::string_view kind)
{
    return "this is a " + std::string(kind) + " picture: save it as BMP (24-bit)";
}

} // namespace messages

std::string messageForCurrentException()
{
    try {
        // Rethrown only to select a handler by type; with no exception being handled, this calls
        // std::terminate.
        throw;
    } catch (const Exception& e) {
        return e.message();
    } catch (const std::bad_alloc&) {
        // Must precede std::exception, its base, or the library's what() would be returned
        // instead.
        return std::string(messages::outOfMemory);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return std::string(messages::unknownException);
    }
}
