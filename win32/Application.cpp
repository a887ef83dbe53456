#include "Application.h"

#include "Guard.h"
#include "game/system/WideText.h"

#include <commctrl.h>

TApplication* Application = nullptr;

TApplication::~TApplication()
{
    destroyMainForm();
}

void TApplication::Initialize()
{
    // Themed buttons: the manifest asks for version 6 of the common controls.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
}

void TApplication::adoptMainForm(TForm* form)
{
    mainForm_ = form;
    // Its components are all there now.
    form->fitCaptions();
    form->OnDestroy = [this](TForm* destroyed) {
        if (destroyed == mainForm_)
            mainForm_ = nullptr;
    };
}

void TApplication::destroyMainForm()
{
    TForm* form = mainForm_;
    mainForm_ = nullptr;
    delete form;
}

void TApplication::Run()
{
    if (!mainForm_)
        return;
    terminated_ = false;
    ShowWindow(mainForm_->handle(), SW_SHOWNORMAL);
    UpdateWindow(mainForm_->handle());
    // The first control in the tab order starts with the focus.
    if (const auto cycle = mainForm_->tabCycle(); !cycle.empty())
        SetFocus(cycle.front());
    MSG msg;
    while (!terminated_ && GetMessageW(&msg, nullptr, 0, 0) > 0)
        dispatchMessage(msg);
    terminated_ = true;
}

bool TApplication::ProcessMessages()
{
    MSG msg;
    while (!terminated_ && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT)
            terminated_ = true;
        else
            dispatchMessage(msg);
    }
    return !terminated_;
}

void TApplication::dispatchMessage(MSG& msg)
{
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_TAB && mainForm_
        && !(GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0)
        && mainForm_->moveFocus(msg.hwnd, GetKeyState(VK_SHIFT) < 0))
        return;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
}

std::string TApplication::Title() const
{
    std::wstring path(32768, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    path.resize(length);
    const auto slash = path.find_last_of(L"\\/:");
    std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    if (const auto dot = name.rfind(L'.'); dot != std::wstring::npos)
        name.resize(dot);
    return sys::toUtf8ForDisplay(name);
}

int TApplication::MessageBox(const std::string& text, const std::string& caption, unsigned flags)
{
    if (messageBoxAnswer)
        return messageBoxAnswer({text, caption, flags});
    HWND owner = mainForm_ && IsWindowVisible(mainForm_->handle()) ? mainForm_->handle() : nullptr;
    return ::MessageBoxW(owner, sys::toWideForDisplay(text).c_str(), sys::toWideForDisplay(caption).c_str(),
                         flags);
}
