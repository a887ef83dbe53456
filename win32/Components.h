#pragma once

// The window's components on Win32, each what the window's unit expects of
// it (app/ComponentBase.h), and the application object.

#include "Application.h"
#include "Form.h"
#include "Image.h"
#include "OpenDialog.h"
#include "StaticControls.h"
#include "Timer.h"
