#include "Application.h"
#include "app/Unit1.h"

// Reads no arguments and no environment of its own; exit code 0 on every
// path, a failed start-up included. The one exception is a display that
// cannot be opened: that ends with status 1 (see TApplication).
int main(int argc, char** argv)
{
    // Qt is given the program's name and nothing else.
    char* qtArguments[] = {argc > 0 ? argv[0] : nullptr, nullptr};
    int qtArgumentCount = argc > 0 ? 1 : 0;
    TApplication application(qtArgumentCount, qtArguments);
    return Application->start(Form1);
}
