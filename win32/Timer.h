#pragma once

// The stopwatch timer. Its period is kept from a QueryPerformanceCounter
// schedule: after its work each tick arms SetTimer anew for the time left to
// the next deadline, so the system's timer granularity (about 15.6 ms on Windows)
// delays single ticks but never adds up. It ticks wherever the thread's
// messages are dispatched, in the modal loops of the file dialog and the
// message boxes too.

#include "BaseWindow.h"
#include "game/Game.h"

#include <cstdint>

class TForm;

class TTimer : public BaseWindow<TTimer>, public StopwatchTimer {
public:
    static constexpr const wchar_t* className = L"TTimer";
    static HBRUSH background() { return nullptr; }

    TTimer(TForm& owner, const char* name, int interval);

    int interval() const { return interval_; }

    TNotifyEvent OnTimer;

    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    // Tests make SetTimer fail here, or deliver every tick themselves as a
    // WM_TIMER to the timer's window (no system timer is armed).
    static inline bool refuseTimers = false;
    static inline bool ticksByHand = false;

private:
    static constexpr UINT_PTR timerId = 1;
    int interval_;
    std::int64_t next_ = 0; // the next deadline, in performance-counter counts

    // Throws "Not enough timers available" when the system has no timer to
    // give; the flag then stays set, and no ticks come.
    void startTicks() override;
    void stopTicks() override { KillTimer(hwnd_, timerId); }
    void arm(std::int64_t now);
};
