#include "Guard.h"

#include "Application.h"

bool runGuarded(const std::function<void()>& f)
{
    if (Application)
        return Application->dispatch(f);
    // No application to show the failure (a window outliving it): it is
    // still kept from unwinding through the system.
    try {
        f();
        return true;
    } catch (...) {
        return false;
    }
}
