#include "Application.h"
#include "Unit1.h"

// Reads no arguments and no environment of its own; exit code 0 on every
// path, a failed start-up included.
int main(int argc, char** argv)
{
    TApplication application(argc, argv);
    return Application->start(Form1);
}
