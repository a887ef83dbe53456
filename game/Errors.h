#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

// Failures the player sees. Each carries the exact text shown in the error box.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string message() const { return what(); }
};

// A picture file whose content its reader refuses, or an unknown extension.
class EInvalidGraphic : public Exception {
    using Exception::Exception;
};

// A file that cannot be opened for reading.
class EFOpenError : public Exception {
    using Exception::Exception;
};

// A file that ends before the reader has what it needs.
class EReadError : public Exception {
    using Exception::Exception;
};

// The system refused to make a bitmap (too large, out of memory).
class EWin32Error : public Exception {
    using Exception::Exception;
};

// Pixel access to a picture that holds no bitmap.
class EInvalidOperation : public Exception {
    using Exception::Exception;
};

// Every message text of the game, in one place.
namespace messages {

inline constexpr std::string_view crashCaption = "CHYBA";
inline constexpr std::string_view bitmapNotValid = "Bitmap image is not valid";
inline constexpr std::string_view iconNotValid = "Icon image is not valid";
inline constexpr std::string_view metafileNotValid = "Metafile is not valid";
inline constexpr std::string_view streamRead = "Stream read error";
inline constexpr std::string_view notABitmap = "Can only modify an image if it contains a bitmap";
inline constexpr std::string_view notEnoughTimers = "Not enough timers available";
inline constexpr std::string_view outOfMemory =
    "Win32 Error.  Code: 8.\nNot enough memory resources are available to process this command";

// The help box. Each view stands on its whole literal, so data() is a
// terminated string for hosts that need one.
inline constexpr std::string_view helpCaption = "Jak hrát?";
inline constexpr std::string_view helpText =
    "Tlačítkem Otevřít si otevřete soubor BMP s bludištěm. Vaším úkolem je umístit kurzor myši na startovní barvu "
    "a bez naražení do zdi se dostat do cílového pole. Tam se pak automaticky zastaví časomíra. Můžete si nakreslit "
    "vlastní bludiště. Příslušné barvy jsou uloženy v prvních třech pixelech prvního řádku souboru - 1.pixel = zeď, "
    "2.pixel = start, 3.pixel = konec. Pokud je ale nezadáte a všechny necháte nakresleny jednou barvou načte se "
    "obvyklé barevné rozložení - start = zelená - konec = červená Hodně zábavy přeje programátor Kobrdan.";

// Failures that are not one of ours: a library's exception carries its own
// text; anything else gets this one.
inline constexpr std::string_view unknownException = "Unknown exception";

// The page, once the window has been closed.
inline constexpr std::string_view gameOver = "Konec hry.";
inline constexpr std::string_view playAgain = "Hrát znovu";

// The checker: a file the game would refuse, with the game's own message
// after it, and a maze the game loads but the check has no room for.
inline constexpr std::string_view refusedByGame = "the game refuses this file: ";
inline constexpr std::string_view noMemoryToCheck = "not enough memory to check this maze";
// A maze whose check failed some other way, with the failure's message after it.
inline constexpr std::string_view cannotCheck = "cannot check this file: ";
// Beside the game's message, for a picture of another kind.
std::string otherPicture(std::string_view kind);

std::string unknownExtension(std::string_view extension);
std::string cannotOpen(std::string_view fullPath);

} // namespace messages

// The text the error box shows for the exception being handled: one of ours
// its own message, running out of memory the system's out-of-memory text,
// another library's exception its what(), anything else unknownException.
// Call only inside a catch block.
std::string messageForCurrentException();
