/*
 * Runs the program's message loop and owns its main form. Both the blocking loop and the one that
 * only drains waiting messages pass each message through the same dispatch step, which offers key
 * presses to the form before Windows handles them. They share a flag that ends both, so a quit
 * message taken by either one stops the other.
 */
#include "Application.h"

#include "Guard.h"
#include "app/FormLayout.h"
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
    // A form destroyed elsewhere clears the pointer here, so it is not deleted a second time.
    form->OnDestroy = [this](TForm* destroyed) {
        if (destroyed == mainForm_)
            mainForm_ = nullptr;
    };
}

void TApplication::destroyMainForm()
{
    TForm* form = mainForm_;
    // Cleared before the delete, so the OnDestroy handler finds no match and nothing reaches a
    // half-destroyed form through this pointer.
    mainForm_ = nullptr;
    delete form;
}

void TApplication::Run()
{
    if (!mainForm_)
        return;
    terminated_ = false;
    // Shown, the form is active, which gives the focus to the first stop
    // of its cycle (TForm's WM_ACTIVATE).
    ShowWindow(mainForm_->handle(), SW_SHOWNORMAL);
    UpdateWindow(mainForm_->handle());
    MSG msg;
    // The flag is tested first because ProcessMessages, called from a handler, may already have
    // removed WM_QUIT, and GetMessageW would then wait for another. Its 0 for WM_QUIT and -1 for
    // an error both end the loop.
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
    // A key that is taken skips TranslateMessage too, so no WM_CHAR follows it.
    if (msg.message == WM_KEYDOWN && mainForm_ && takeKey(msg))
        return;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
}

bool TApplication::takeKey(const MSG& msg)
{
    const form::Key key = msg.wParam == VK_TAB ? form::Key::tab
                          : msg.wParam == VK_RETURN ? form::Key::enter
                                                    : form::Key::other;
    // GetKeyState is negative while a key is down. Control and Alt count as one modifier.
    switch (form::keyAction(key, GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0)) {
    case form::KeyAction::nextStop: return mainForm_->moveFocus(msg.hwnd, false);
    case form::KeyAction::previousStop: return mainForm_->moveFocus(msg.hwnd, true);
    case form::KeyAction::pressFocused: return mainForm_->pressButton(msg.hwnd);
    case form::KeyAction::none: break;
    }
    return false;
}

std::string TApplication::Title() const
{
    std::wstring path(32768, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    path.resize(length);
    // Only the last dot after the last separator is cut: C:\Games\maze.v2.exe gives maze.v2.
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
    // A hidden or absent form cannot own the box, which then opens without an owner.
    HWND owner = mainForm_ && IsWindowVisible(mainForm_->handle()) ? mainForm_->handle() : nullptr;
    return ::MessageBoxW(owner, sys::toWideForDisplay(text).c_str(), sys::toWideForDisplay(caption).c_str(),
                         flags);
}
