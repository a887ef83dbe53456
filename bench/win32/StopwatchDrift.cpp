// How closely the game's stopwatch keeps to the wall clock: the real window,
// the real timer, the real message loop. Opens a maze, starts a run with two
// pointer moves, and lets the loop run for the given seconds (default 10) of
// wall-clock time; then prints what the stopwatch shows beside the time
// that passed, and when the last tick came.
//   stopwatch_drift.exe [SECONDS]
#include "win32/Application.h"
#include "game/writer/BmpWriter.h"
#include "app/Unit1.h"
#include "game/system/WideText.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

double now()
{
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) / static_cast<double>(frequency.QuadPart);
}

} // namespace

int main(int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    TApplication application;
    application.Initialize();

    // A maze whose start is at 3, 9 and whose floor at 6, 9 is open.
    Picture maze = Picture::bitmap(40, 20, clWhite);
    maze.setPixel(0, 0, clBlack);
    maze.setPixel(1, 0, clLime);
    maze.setPixel(2, 0, clRed);
    for (int x = 2; x <= 5; ++x)
        maze.setPixel(x, 9, clLime);
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "trulimek-drift.bmp";
    const std::vector<std::uint8_t> bytes = bmpBytes(maze);
    HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(h);

    application.CreateForm(Form1);
    ShowWindow(Form1->handle(), SW_SHOWNORMAL);
    TOpenDialog::answer = [&](TOpenDialog& dialog) {
        dialog.setFileName(sys::toUtf8(file.wstring()));
        return true;
    };
    SendMessageW(Form1->Button1->handle(), BM_CLICK, 0, 0);
    application.ProcessMessages();

    // Every tick's time, to see when the last one came.
    double lastTick = 0;
    const auto tick = Form1->Timer1->OnTimer;
    Form1->Timer1->OnTimer = [&](TObject* sender) {
        lastTick = now();
        tick(sender);
    };
    const HWND image = Form1->Image1->handle();
    SendMessageW(image, WM_MOUSEMOVE, 0, MAKELPARAM(3, 9));
    SendMessageW(image, WM_MOUSEMOVE, 0, MAKELPARAM(6, 9));
    const double start = now(); // the timer was enabled by the move just made
    if (!Form1->Timer1->enabled()) {
        std::fprintf(stderr, "the run did not start\n");
        return 1;
    }
    while (now() - start < seconds) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
        application.ProcessMessages();
    }
    const double elapsed = now() - start;
    const int tenths = gameState.Tenths;
    std::printf("wall clock %.3f s, stopwatch shows %s (%d ticks), last tick at %.3f s; "
                "the shown time is %.2f %% behind the wall clock\n",
                elapsed, Form1->Label3->caption().c_str(), tenths, lastTick - start,
                100.0 * (elapsed - tenths / 10.0) / elapsed);
    if (tenths > 0)
        std::printf("mean period %.3f ms\n", 1000.0 * (lastTick - start) / tenths);
    delete Form1;
    Form1 = nullptr;
    std::filesystem::remove(file);
    return 0;
}
