/*
 * Decodes bitmaps from memory, flattens pictures into pixel lists and judges how a call fails.
 * failsWith runs a call, maps the exception it ends in to a Failure and returns a gtest assertion
 * result. messageOf gives the fixed text that belongs to a Failure, so a test can hand the pair to
 * failsWith. The functions are inline or templates, so several test files can include them.
 */
#pragma once

#include "game/Errors.h"
#include "game/loader/PictureLoader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

inline Picture decodeBmp(const std::vector<std::uint8_t>& bytes)
{
    return decodePicture(PictureFormat::Bitmap, bytes);
}

// Every pixel, top row first, as the game reads them.
inline std::vector<TColor> pixelsOf(const Picture& p)
{
    std::vector<TColor> out;
    for (std::int32_t y = 0; y < p.height(); ++y)
        for (std::int32_t x = 0; x < p.width(); ++x)
            out.push_back(p.pixel(x, y));
    return out;
}

enum class Failure { InvalidGraphic, ReadError, Win32Error, OpenError };

inline const char* toString(Failure f)
{
    switch (f) {
    case Failure::InvalidGraphic:
        return "EInvalidGraphic";
    case Failure::ReadError:
        return "EReadError";
    case Failure::Win32Error:
        return "EWin32Error";
    case Failure::OpenError:
        return "EFOpenError";
    }
    return "?";
}

// The failure a call ends in, checked for both its class and its text.
template <typename Call>
::testing::AssertionResult failsWith(Call&& call, Failure expected, std::string_view message)
{
    // Class and text must both match; on a mismatch the result shows what was thrown, not what was
    // expected.
    const auto verdict = [&](Failure failure, const Exception& e) {
        if (failure == expected && e.message() == message)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << toString(failure) << " \"" << e.message() << "\"";
    };
    try {
        call();
    } catch (const EInvalidGraphic& e) {
        return verdict(Failure::InvalidGraphic, e);
    } catch (const EReadError& e) {
        return verdict(Failure::ReadError, e);
    } catch (const EWin32Error& e) {
        return verdict(Failure::Win32Error, e);
    } catch (const EFOpenError& e) {
        return verdict(Failure::OpenError, e);
    } catch (const Exception& e) {
        // The base class is caught last, as an earlier handler for it would also take the four
        // above. An exception not derived from Exception leaves failsWith uncaught.
        return ::testing::AssertionFailure() << "another Exception \"" << e.message() << "\"";
    }
    return ::testing::AssertionFailure() << "no failure, expected " << toString(expected) << " \"" << message << "\"";
}

inline std::string_view messageOf(Failure f)
{
    switch (f) {
    case Failure::InvalidGraphic:
        return messages::bitmapNotValid;
    case Failure::ReadError:
        return messages::streamRead;
    case Failure::Win32Error:
        return messages::outOfMemory;
    case Failure::OpenError:
        break; // the message names the file
    }
    // OpenError ends here with an empty view, so its expected text must be built by the test.
    return {};
}
