/*
 * Asks the player for a file through the system's open dialog and loads the chosen picture.
 * execute() fills the dialog's request from the stored filter and last name, and writes the name
 * back only on confirmation; loadChosenFile() then reads whatever name is stored. While no name is
 * stored, samplesFolder() supplies the starting folder.
 */
#include "OpenDialog.h"

#include "game/system/WideText.h"
#include "game/loader/PictureLoader.h"

#include <commdlg.h>

#include <algorithm>
#include <vector>

TOpenDialog::TOpenDialog(TWinControl& owner, const char*, std::string filter)
    : owner_(owner), filter_(std::move(filter))
{
}

Picture TOpenDialog::loadChosenFile() const
{
    return loadPictureFromFile(fileName_);
}

namespace {

bool isFolder(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace

std::wstring TOpenDialog::samplesFolder()
{
    std::wstring program(32768, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, program.data(), static_cast<DWORD>(program.size()));
    // On failure the length is 0, so the string becomes empty and the search falls through to the
    // source tree.
    program.resize(length);
    const std::size_t slash = program.find_last_of(L"\\/");
    if (length > 0 && slash != std::wstring::npos) {
        // The slash is kept: C:\game\a.exe gives C:\game\mazes.
        const std::wstring beside = program.substr(0, slash + 1) + L"mazes";
        if (isFolder(beside))
            return beside;
    }
    std::wstring source = sys::toWide(TRULIMEK_SOURCE_MAZES);
    std::replace(source.begin(), source.end(), L'/', L'\\');
    return isFolder(source) ? source : std::wstring();
}

bool TOpenDialog::execute()
{
    if (answer)
        return answer(*this);
    // "Description|pattern|..." becomes the dialog's pairs of strings ended
    // by an empty one.
    std::wstring filter = sys::toWideForDisplay(filter_);
    std::replace(filter.begin(), filter.end(), L'|', L'\0');
    // One null ends the last pattern, the other is the empty string that closes the list.
    filter.append(2, L'\0');
    std::wstring name = sys::toWide(fileName_);
    std::vector<wchar_t> buffer(32768, L'\0');
    // Stops one short of the buffer's end, so even a name cut to fit stays null-terminated.
    std::copy_n(name.begin(), std::min(name.size(), buffer.size() - 1), buffer.begin());

    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner_.handle();
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = buffer.data();
    ofn.nMaxFile = static_cast<DWORD>(buffer.size());
    ofn.Flags = OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_EXPLORER;
    // The first time, among the samples; later from the last name.
    const std::wstring samples = fileName_.empty() ? samplesFolder() : std::wstring();
    // The dialog gets a bare pointer into samples, which must therefore outlive the call below.
    if (!samples.empty())
        ofn.lpstrInitialDir = samples.c_str();
    // The dialog's library, and the shell libraries it brings, are loaded
    // when the dialog is first wanted: the first frame does not wait for them.
    static const auto getOpenFileName = [] {
        // Runs once: a failed load is remembered too, and later calls return false without trying
        // again.
        HMODULE library = LoadLibraryExW(L"comdlg32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        return library ? reinterpret_cast<BOOL(WINAPI*)(OPENFILENAMEW*)>(
                             reinterpret_cast<void*>(GetProcAddress(library, "GetOpenFileNameW")))
                       : nullptr;
    }();
    if (!getOpenFileName || !getOpenFileName(&ofn))
        return false;
    // The buffer served as input and now holds the confirmed path; a cancel returns earlier and
    // keeps the old name.
    fileName_ = sys::toUtf8(buffer.data());
    return true;
}
