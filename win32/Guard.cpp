/*
 * Runs a callback behind a catch-all, turning a throw into false; without an Application nothing
 * is shown.
 */
#include "Guard.h"

#include "Application.h"

bool runGuarded(const std::function<void()>& f)
{
    try {
        f();
        return true;
    } catch (...) {
        if (Application)
            Application->showCurrentException();
        return false;
    }
}
