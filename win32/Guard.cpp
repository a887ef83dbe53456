#include "Guard.h"

namespace {

void (*failureHandler)() = nullptr;

} // namespace

bool runGuarded(const std::function<void()>& f)
{
    try {
        f();
        return true;
    } catch (...) {
        if (failureHandler)
            failureHandler();
        return false;
    }
}

void setGuardFailureHandler(void (*handler)())
{
    failureHandler = handler;
}
