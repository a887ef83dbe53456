#pragma once

// The guard every window procedure and handler runs in: no exception ever
// unwinds through a Win32 frame. A failure is shown by the application, once.

#include <functional>

// Runs f; an exception it throws is shown by the application (inside its
// catch block) and swallowed. Returns whether f ran to its end.
bool runGuarded(const std::function<void()>& f);
