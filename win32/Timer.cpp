#include "Timer.h"

#include "game/system/WideText.h"
#include "game/Errors.h"

#include <algorithm>
#include <string>

namespace {

std::int64_t performanceCount()
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

std::int64_t performanceFrequency()
{
    static const std::int64_t frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f.QuadPart;
    }();
    return frequency;
}

} // namespace

TTimer::TTimer(TForm&, const char*, int interval) : interval_(interval)
{
    // A message-only window: its WM_TIMER comes through any loop that
    // dispatches the thread's messages.
    hwnd_ = CreateWindowExW(0, registeredClass(), L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                            GetModuleHandleW(nullptr), this);
    if (!hwnd_)
        throw Exception(sys::win32ErrorMessage(GetLastError()));
}

void TTimer::arm(std::int64_t now)
{
    const std::int64_t left = std::max<std::int64_t>(next_ - now, 0);
    // Rounded up, so a tick never comes before its deadline.
    const std::int64_t ms = (left * 1000 + performanceFrequency() - 1) / performanceFrequency();
    const auto elapse = static_cast<UINT>(std::clamp<std::int64_t>(ms, USER_TIMER_MINIMUM, interval_));
    if (refuseTimers)
        throw Exception(std::string(messages::notEnoughTimers));
    if (ticksByHand)
        return;
    if (!SetTimer(hwnd_, timerId, elapse, nullptr))
        throw Exception(std::string(messages::notEnoughTimers));
}

void TTimer::startTicks()
{
    const std::int64_t now = performanceCount();
    next_ = now + interval_ * performanceFrequency() / 1000;
    arm(now);
}

LRESULT TTimer::handleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_TIMER || wParam != timerId)
        return defaultHandling(message, wParam, lParam);
    if (!enabled())
        return 0;
    // The next deadline follows the schedule, not this tick's lateness. A
    // tick more than a period late (the thread was busy) is not made up for:
    // the schedule starts again from now.
    const std::int64_t now = performanceCount();
    const std::int64_t period = interval_ * performanceFrequency() / 1000;
    next_ += period;
    if (next_ <= now)
        next_ = now + period;
    const std::int64_t scheduled = next_;
    if (OnTimer)
        OnTimer(this);
    // Re-armed after the tick's work, so that work always happens, and the
    // time it took counts against the wait. Not when the work stopped the
    // timer or started it anew. A re-arm the system refuses leaves the timer
    // armed at its last wait, which still ticks: a tick off the schedule,
    // none lost, and nothing to tell the player.
    if (enabled() && next_ == scheduled) {
        try {
            arm(performanceCount());
        } catch (const Exception&) {
        }
    }
    return 0;
}
