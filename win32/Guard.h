#pragma once

// The guard every window procedure and handler runs in: no exception ever
// unwinds through a Win32 frame. What a failure shows is the application's
// business; it says so once, through onFailure.

#include <functional>

// Runs f; an exception it throws goes to the failure handler (inside its
// catch block) and is swallowed. Returns whether f ran to its end.
bool runGuarded(const std::function<void()>& f);

// What runGuarded calls for an exception; nothing until one is set.
void setGuardFailureHandler(void (*handler)());
