#include "OpenDialog.h"

#include "game/platform/WideText.h"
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

bool TOpenDialog::execute()
{
    if (answer)
        return answer(*this);
    // "Description|pattern|..." becomes the dialog's pairs of strings ended
    // by an empty one.
    std::wstring filter = platform::toWideForDisplay(filter_);
    std::replace(filter.begin(), filter.end(), L'|', L'\0');
    filter.append(2, L'\0');
    std::wstring name = platform::toWide(fileName_);
    std::vector<wchar_t> buffer(32768, L'\0');
    std::copy_n(name.begin(), std::min(name.size(), buffer.size() - 1), buffer.begin());

    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner_.handle();
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = buffer.data();
    ofn.nMaxFile = static_cast<DWORD>(buffer.size());
    ofn.Flags = OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_EXPLORER;
    // The dialog's library, and the shell libraries it brings, are loaded
    // when the dialog is first wanted: the first frame does not wait for them.
    static const auto getOpenFileName = [] {
        HMODULE library = LoadLibraryExW(L"comdlg32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        return library ? reinterpret_cast<BOOL(WINAPI*)(OPENFILENAMEW*)>(
                             reinterpret_cast<void*>(GetProcAddress(library, "GetOpenFileNameW")))
                       : nullptr;
    }();
    if (!getOpenFileName || !getOpenFileName(&ofn))
        return false;
    fileName_ = platform::toUtf8(buffer.data());
    return true;
}
