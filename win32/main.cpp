#include "Application.h"
#include "app/Unit1.h"

// Reads none of its arguments (instance, command line, show state); exit code
// 0 on every path, a failed start-up included.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    TApplication application;
    return Application->start(Form1);
}
