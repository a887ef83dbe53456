#pragma once

#include <QAbstractNativeEventFilter>
#include <QPointer>
#include <QWidget>

// When the game's X window is destroyed by another program (xdotool
// windowclose, a crashed window manager), Qt carries on with a window that
// is gone and no way left to close it. The structure events Qt asks for on
// its windows include the destruction: the watch ends the game then, as a
// close would.
class WindowDestroyedWatch : public QAbstractNativeEventFilter {
public:
    // Watches whatever window `form` points to, now or later.
    explicit WindowDestroyedWatch(const QPointer<QWidget>& form) : form_(form) {}

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override;

private:
    const QPointer<QWidget>& form_;
};
