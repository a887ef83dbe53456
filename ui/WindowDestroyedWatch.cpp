/*
 * Ends the event loop once X reports the watched form's own window destroyed; Qt still receives
 * every event.
 */
#include "WindowDestroyedWatch.h"

#include <QCoreApplication>

#include <xcb/xcb.h>

bool WindowDestroyedWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t" || !form_)
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks events sent by a client: 0x91 becomes 0x11, XCB_DESTROY_NOTIFY.
    if ((event->response_type & 0x7F) != XCB_DESTROY_NOTIFY)
        return false;
    const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
    // Unlike winId(), internalWinId() never creates a window.
    if (!form_->testAttribute(Qt::WA_WState_Created) || destroyed->window != form_->internalWinId())
        return false;
    QCoreApplication::quit();
    return false;
}
