// The real Windows window, driven through its own message paths: pointer
// moves, presses and timer ticks are posted to the real windows and go
// through the application's dispatch; clicks are the buttons' own BM_CLICK.
// The modal boxes and the file dialog are answered through the seams the
// application object and the dialog provide, except where a test says it
// uses the real ones.

#include "Application.h"
#include "BmpFile.h"
#include "ExampleMaze.h"
#include "PictureFiles.h"
#include "app/Unit1.h"
#include "game/platform/WideText.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Everything a player or the game can observe of the stopwatch.
struct Observed {
    std::string caption;
    TColor color = 0;
    bool timer = false;
    int tenths = 0;
    int lastX = 0;
    int lastY = 0;

    bool operator==(const Observed&) const = default;
};

void PrintTo(const Observed& o, std::ostream* out)
{
    char color[16];
    std::snprintf(color, sizeof color, "0x%06X", static_cast<unsigned>(o.color));
    *out << '"' << o.caption << "\" on " << color << ", timer " << o.timer << ", Tenths " << o.tenths << ", Last "
         << o.lastX << ',' << o.lastY;
}

Observed observe()
{
    return {Form1->Label3->caption(), Form1->Label3->color(), Form1->Timer1->enabled(),
            gameState.Tenths,         gameState.LastX,        gameState.LastY};
}

struct Rect {
    int left, top, width, height;
    bool operator==(const Rect&) const = default;
};

void PrintTo(const Rect& r, std::ostream* out)
{
    *out << r.left << ',' << r.top << ' ' << r.width << 'x' << r.height;
}

Rect toRect(const RECT& r)
{
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

Rect clientRect(HWND hwnd)
{
    RECT r{};
    GetClientRect(hwnd, &r);
    return toRect(r);
}

std::wstring windowText(HWND hwnd)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

// Files are made through the wide API, so names need not be ASCII.
void writeBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes)
{
    HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << file.string();
    DWORD written = 0;
    WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(h);
    ASSERT_EQ(written, bytes.size());
}

std::string utf8(const std::filesystem::path& p)
{
    return platform::toUtf8(p.wstring());
}

// The messages waiting, until `done` holds or the bound passes; for what the
// system delivers in its own time (real input, real timers).
bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds bound = std::chrono::seconds(10))
{
    const auto until = std::chrono::steady_clock::now() + bound;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        Application->ProcessMessages();
    }
    return true;
}

// A window whose construction fails after its window exists, as when its
// description cannot be read.
struct FailingForm : TForm {
    static inline FailingForm* instance = nullptr;
    static inline bool storedBeforeConstruction = false;
    FailingForm() : TForm("failing", "failing", Bounds{10, 10, 100, 100})
    {
        storedBeforeConstruction = instance == this;
        throw EInvalidGraphic(std::string(messages::bitmapNotValid));
    }
};

bool anyVisibleWindow()
{
    bool visible = false;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND hwnd, LPARAM found) {
            if (IsWindowVisible(hwnd))
                *reinterpret_cast<bool*>(found) = true;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&visible));
    return visible;
}

std::filesystem::path folder; // the test's own temporary folder

class WindowTest : public ::testing::Test {
protected:
    std::vector<MessageBoxRequest> boxes;
    std::function<void(const MessageBoxRequest&)> duringBox;
    std::vector<std::optional<std::string>> answers; // names the dialog confirms, in turn; none cancels
    std::vector<std::string> dialogStartedWith;

    static std::string path(const char* name) { return utf8(folder / platform::toWide(name)); }
    static std::string maze() { return path("maze.bmp"); }

    static void SetUpTestSuite()
    {
        wchar_t temp[MAX_PATH + 1];
        GetTempPathW(MAX_PATH + 1, temp);
        folder = std::filesystem::path(temp) / (L"trulimek window " + std::to_wstring(GetCurrentProcessId()));
        std::filesystem::create_directories(folder / L"s mezerou");
        writeBytes(folder / L"maze.bmp", bmp24Bytes(exampleMaze()));
        writeBytes(folder / L"s mezerou" / L"bludiště.bmp", bmp24Bytes(exampleMaze()));
        writeBytes(folder / L"wide.bmp", bmp24Bytes(Picture::bitmap(320, 200, clWhite)));
        writeBytes(folder / L"blue.ico", blueIconBytes());
        writeBytes(folder / L"bad.bmp", std::vector<std::uint8_t>(64, 'x'));
        writeBytes(folder / L"empty.bmp", {});
        writeBytes(folder / L"narrow.bmp", bmp24Bytes(Picture::bitmap(241, 10, clWhite)));
        writeBytes(folder / L"big.bmp", bmp24Bytes(Picture::bitmap(1000, 700, clWhite)));
    }

    static void TearDownTestSuite()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    void SetUp() override
    {
        gameState = {};
        TTimer::ticksByHand = true;
        TTimer::refuseTimers = false;
        TApplication::messageBoxAnswer = [this](const MessageBoxRequest& request) {
            boxes.push_back(request);
            if (duringBox)
                duringBox(request);
            return IDOK;
        };
        TOpenDialog::answer = [this](TOpenDialog& dialog) {
            dialogStartedWith.push_back(dialog.fileName());
            if (answers.empty())
                return false;
            const std::optional<std::string> name = answers.front();
            answers.erase(answers.begin());
            if (!name)
                return false;
            dialog.setFileName(*name);
            return true;
        };
        Application->CreateForm(Form1);
        ShowWindow(Form1->handle(), SW_SHOWNORMAL);
        UpdateWindow(Form1->handle());
        Application->ProcessMessages();
    }

    void TearDown() override
    {
        delete Form1;
        Form1 = nullptr;
        TApplication::messageBoxAnswer = nullptr;
        TOpenDialog::answer = nullptr;
        TTimer::ticksByHand = false;
        TTimer::refuseTimers = false;
        Application->ProcessMessages();
    }

    static void post(HWND hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
    {
        PostMessageW(hwnd, message, wParam, lParam);
        Application->ProcessMessages();
    }

    static void click(TButton* button) { post(button->handle(), BM_CLICK); }

    void open(const std::string& file)
    {
        answers = {file};
        click(Form1->Button1);
    }

    // A pointer message for picture coordinates, as the system packs them:
    // two 16-bit words.
    static LPARAM at(int x, int y)
    {
        return static_cast<LPARAM>(static_cast<std::uint16_t>(x) | static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16);
    }

    // Steps: "mX,Y" move, "pX,Y" press and hold the left button, "rX,Y"
    // release it, "t" one tick, "o" open the example maze again. While the
    // button is held, moves carry MK_LBUTTON, as the system sends them to
    // the window that holds the capture.
    void play(const std::string& steps)
    {
        bool held = false;
        std::size_t i = 0;
        while (i < steps.size()) {
            const std::size_t end = std::min(steps.find(' ', i), steps.size());
            const std::string step = steps.substr(i, end - i);
            i = end + 1;
            if (step.empty())
                continue;
            int x = 0;
            int y = 0;
            std::sscanf(step.c_str() + 1, "%d,%d", &x, &y);
            const HWND image = Form1->Image1->handle();
            switch (step[0]) {
            case 'm':
                post(image, WM_MOUSEMOVE, held ? MK_LBUTTON : 0, at(x, y));
                break;
            case 'p':
                held = true;
                post(image, WM_LBUTTONDOWN, MK_LBUTTON, at(x, y));
                ASSERT_EQ(GetCapture(), image);
                break;
            case 'r':
                held = false;
                post(image, WM_LBUTTONUP, 0, at(x, y));
                ASSERT_NE(GetCapture(), image);
                break;
            case 't':
                ASSERT_TRUE(Form1->Timer1->enabled()) << "a tick comes only while the timer runs";
                post(Form1->Timer1->handle(), WM_TIMER, 1);
                break;
            case 'o':
                open(maze());
                break;
            default:
                FAIL() << "unknown step " << step;
            }
        }
    }

    void startRun()
    {
        open(maze());
        play("m3,9 m6,9");
        ASSERT_TRUE(Form1->Timer1->enabled());
    }

    // The colour a window shows at a point of its client area.
    static TColor shown(HWND hwnd, int x, int y)
    {
        RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        HDC dc = GetDC(hwnd);
        const COLORREF c = GetPixel(dc, x, y);
        ReleaseDC(hwnd, dc);
        return static_cast<TColor>(c);
    }
};

TEST_F(WindowTest, StartsReadyWithAnEmptyMaze)
{
    EXPECT_EQ(observe(), (Observed{"0.0", clWhite, false, 0, 0, 0}));
    EXPECT_FALSE(Form1->Image1->pointerEnabled());
    EXPECT_EQ(Form1->Image1->picture().width(), 0);

    const HWND form = Form1->handle();
    EXPECT_EQ(windowText(form), L"Trulimek! ");
    RECT outer{};
    GetWindowRect(form, &outer);
    EXPECT_EQ(outer.left, 154);
    EXPECT_EQ(outer.top, 131);
    EXPECT_EQ(clientRect(form), (Rect{0, 0, 244, 145}));
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(form, GWL_STYLE));
    for (DWORD wanted : {DWORD{WS_CAPTION}, DWORD{WS_SYSMENU}, DWORD{WS_MINIMIZEBOX}, DWORD{WS_MAXIMIZEBOX}})
        EXPECT_EQ(style & wanted, wanted);
    EXPECT_EQ(style & WS_THICKFRAME, 0u) << "the frame is fixed";
    EXPECT_EQ(GetMenu(form), nullptr);
    EXPECT_NE(reinterpret_cast<HICON>(GetClassLongPtrW(form, GCLP_HICON)), nullptr) << "MAINICON";

    // Moves over the empty maze area are not reported.
    play("m10,10 m100,50 p20,20 m30,30 r30,30");
    EXPECT_EQ(observe(), (Observed{"0.0", clWhite, false, 0, 0, 0}));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(WindowTest, LayoutOfTheEightComponents)
{
    struct Row {
        const char* name;
        HWND hwnd;
        HWND parent;
        const wchar_t* windowClass;
        Rect bounds;
        const wchar_t* text;
        bool hasText; // and so a font
    };
    const HWND form = Form1->handle();
    const HWND panel = Form1->Panel1->handle();
    const Row rows[] = {
        {"Image1", Form1->Image1->handle(), form, L"TImage", {0, 25, 244, 120}, L"", false},
        {"Panel1", panel, form, L"TPanel", {0, 0, 244, 25}, L"", false},
        {"Label3", Form1->Label3->handle(), panel, L"Static", {4, 3, 53, 19}, L"0.0", true},
        {"Button1", Form1->Button1->handle(), panel, L"Button", {64, 3, 57, 21}, L"Otevřít", true},
        {"Button2", Form1->Button2->handle(), panel, L"Button", {124, 3, 57, 21}, L"Nápověda", true},
        {"Button3", Form1->Button3->handle(), form, L"Button", {184, 3, 57, 21}, L"Konec", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(IsWindow(row.hwnd));
        EXPECT_EQ(GetParent(row.hwnd), row.parent);
        RECT r{};
        GetWindowRect(row.hwnd, &r);
        MapWindowPoints(HWND_DESKTOP, row.parent, reinterpret_cast<POINT*>(&r), 2);
        EXPECT_EQ(toRect(r), row.bounds);
        wchar_t windowClass[32] = {};
        GetClassNameW(row.hwnd, windowClass, 32);
        EXPECT_EQ(lstrcmpiW(windowClass, row.windowClass), 0) << platform::toUtf8ForDisplay(windowClass);
        EXPECT_EQ(windowText(row.hwnd), row.text);
        EXPECT_TRUE(IsWindowVisible(row.hwnd));
        if (!row.hasText)
            continue;
        // The window's font for every text: "MS Sans Serif", 11 pixels.
        LOGFONTW font{};
        GetObjectW(reinterpret_cast<HFONT>(SendMessageW(row.hwnd, WM_GETFONT, 0, 0)), sizeof font, &font);
        EXPECT_EQ(font.lfHeight, -11);
        EXPECT_STREQ(font.lfFaceName, L"MS Sans Serif");
    }

    // Button3 lies above the strip; the label is centred both ways.
    EXPECT_EQ(ChildWindowFromPointEx(form, POINT{200, 10}, CWP_SKIPINVISIBLE), Form1->Button3->handle());
    const auto labelStyle = static_cast<DWORD>(GetWindowLongPtrW(Form1->Label3->handle(), GWL_STYLE));
    EXPECT_EQ(labelStyle & SS_TYPEMASK, DWORD{SS_CENTER});
    EXPECT_NE(labelStyle & SS_CENTERIMAGE, 0u);
    for (TButton* button : {Form1->Button1, Form1->Button2, Form1->Button3}) {
        const auto style = static_cast<DWORD>(GetWindowLongPtrW(button->handle(), GWL_STYLE));
        EXPECT_EQ(style & BS_TYPEMASK, DWORD{BS_PUSHBUTTON}) << "no default button";
        EXPECT_NE(style & WS_TABSTOP, 0u);
    }

    // The timer and the dialog have no window on screen.
    EXPECT_EQ(Form1->Timer1->interval(), 100);
    EXPECT_FALSE(IsWindowVisible(Form1->Timer1->handle()));
    EXPECT_EQ(GetAncestor(Form1->Timer1->handle(), GA_ROOT), Form1->Timer1->handle()) << "a message-only window";
    EXPECT_EQ(Form1->OpenDialog1->filter(), "Bitmaps (*.bmp)|*.bmp");

    // What is painted: the black strip, the label's white box.
    EXPECT_EQ(shown(panel, 61, 12), clBlack);
    EXPECT_EQ(shown(Form1->Label3->handle(), 1, 1), clWhite);
}

TEST_F(WindowTest, TabCyclesTheThreeButtons)
{
    SetForegroundWindow(Form1->handle());
    SetFocus(Form1->Button1->handle());
    std::vector<HWND> seen;
    for (int i = 0; i < 3; ++i) {
        post(GetFocus(), WM_KEYDOWN, VK_TAB);
        seen.push_back(GetFocus());
    }
    EXPECT_EQ(seen, (std::vector<HWND>{Form1->Button2->handle(), Form1->Button3->handle(), Form1->Button1->handle()}));
}

TEST_F(WindowTest, WindowFitsThePicture)
{
    struct Case {
        const char* file;
        int clientWidth, clientHeight;
        Rect image;
    };
    const Case cases[] = {
        {"wide.bmp", 320, 225, {0, 25, 320, 200}},
        {"big.bmp", 1000, 725, {0, 25, 1000, 700}},
        {"narrow.bmp", 241, 35, {0, 25, 241, 10}}, // the button row exactly
        // Narrower than the buttons: the window keeps the button row, the
        // maze stays at the left, the rest shows the face colour.
        {"maze.bmp", 241, 45, {0, 25, 241, 20}},
        {"empty.bmp", 241, 25, {0, 25, 241, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        open(path(c.file));
        EXPECT_TRUE(boxes.empty());
        const HWND form = Form1->handle();
        EXPECT_EQ(clientRect(form), (Rect{0, 0, c.clientWidth, c.clientHeight}));
        RECT outer{};
        GetWindowRect(form, &outer);
        EXPECT_EQ(outer.left, 154);
        EXPECT_EQ(outer.top, 131);
        RECT expected{0, 0, c.clientWidth, c.clientHeight};
        AdjustWindowRectEx(&expected, static_cast<DWORD>(GetWindowLongPtrW(form, GWL_STYLE)), FALSE,
                           static_cast<DWORD>(GetWindowLongPtrW(form, GWL_EXSTYLE)));
        EXPECT_EQ(outer.right - outer.left, expected.right - expected.left);
        EXPECT_EQ(outer.bottom - outer.top, expected.bottom - expected.top);
        EXPECT_EQ(Form1->outerWidth(), Form1->Image1->picture().width() + 6);
        EXPECT_EQ(Form1->outerHeight(), Form1->Image1->picture().height() + 50);
        EXPECT_EQ(toRect(Form1->Image1->bounds()), c.image);
        EXPECT_EQ(toRect(Form1->Panel1->bounds()), (Rect{0, 0, c.clientWidth, 25}));
        EXPECT_EQ(toRect(Form1->Button3->bounds()), (Rect{184, 3, 57, 21}));
        EXPECT_TRUE(Form1->Image1->pointerEnabled());
    }
}

TEST_F(WindowTest, WholeGames)
{
    struct Case {
        const char* name;
        const char* steps;
        Observed expected;
    };
    const Case cases[] = {
        {"finish under the wall after three ticks", "m3,9 m7,15 t t m25,15 t m35,10", {"0.3", clYellow, false, 0, 35, 10}},
        {"finish before the first tick", "m3,9 m7,15 m25,15 m35,10 m30,10", {"0.0", clYellow, false, 0, 35, 10}},
        {"leaving and coming back across the wall", "m3,9 m6,12 m15,5 t m25,5", {"CHYBA", clAqua, false, 1, 25, 5}},
        {"a run begun off the start crashes at its first test", "m21,18 m22,18", {"CHYBA", clAqua, false, 0, 22, 18}},
        {"back on the start is ready again", "m3,9 m6,9 t m25,9 m5,9", {"0.0", clWhite, false, 0, 5, 9}},
        // With the button held after a press on the maze, moves off the maze
        // and off the window still count, as negative positions.
        {"held button: moves outside are reported", "m3,9 p3,9 m6,9 m-7,9 t m-7,-30 r-7,-30",
         {"0.1", clWhite, true, 1, -7, -30}},
        {"held button: a wall crossed outside the maze's view still counts", "m3,9 p3,9 m6,9 m15,-5 m25,5",
         {"CHYBA", clAqua, false, 0, 25, 5}},
        {"opening a maze during a run keeps it running", "m3,9 m6,9 t o t m8,10", {"0.2", clWhite, true, 2, 8, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        open(maze());
        play(c.steps);
        EXPECT_EQ(observe(), c.expected);
        EXPECT_TRUE(boxes.empty());
    }
}

TEST_F(WindowTest, PointerCoordinatesAreTheMessagesSixteenBitWords)
{
    std::vector<std::pair<int, int>> reported;
    Form1->Image1->OnMouseMove = [&](TObject*, TShiftState, int x, int y) { reported.emplace_back(x, y); };
    Form1->Image1->setPointerEnabled(true);
    post(Form1->Image1->handle(), WM_MOUSEMOVE, MK_LBUTTON, 0x8000FFFF);
    post(Form1->Image1->handle(), WM_MOUSEMOVE, MK_LBUTTON, 0x7FFF0000);
    EXPECT_EQ(reported, (std::vector<std::pair<int, int>>{{-1, -32768}, {0, 32767}}));
}

TEST_F(WindowTest, PictureDrawnOneToOne)
{
    open(maze());
    const HWND image = Form1->Image1->handle();
    struct Point {
        int x, y;
        TColor color;
    };
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    for (const Point& p : {Point{0, 0, clBlack}, Point{1, 0, clBlack}, Point{2, 0, clBlack}, Point{3, 9, clLime},
                           Point{35, 10, clRed}, Point{20, 5, clBlack}, Point{21, 5, clWhite}, Point{39, 19, clWhite},
                           Point{40, 10, face}, Point{100, 5, face}}) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        EXPECT_EQ(shown(image, p.x, p.y), p.color);
    }
}

TEST_F(WindowTest, StatusColoursArePainted)
{
    open(maze());
    const HWND label = Form1->Label3->handle();
    play("m3,9 m6,9 t");
    EXPECT_EQ(shown(label, 1, 1), clWhite);
    EXPECT_EQ(windowText(label), L"0.1");
    play("m25,9");
    EXPECT_EQ(shown(label, 1, 1), clAqua);
    EXPECT_EQ(windowText(label), L"CHYBA");
    play("m3,9 m7,15 m25,15 m35,10");
    EXPECT_EQ(shown(label, 1, 1), clYellow);
}

TEST_F(WindowTest, HelpBoxLeavesTheRunGoing)
{
    startRun();
    play("t");
    duringBox = [&](const MessageBoxRequest&) { play("t t"); };
    click(Form1->Button2);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, messages::helpText);
    EXPECT_EQ(boxes[0].caption, "Jak hrát?");
    EXPECT_EQ(boxes[0].flags, unsigned{MB_OK});
    // The move that started the run was not tested, so the last position
    // is still the start's.
    EXPECT_EQ(observe(), (Observed{"0.3", clWhite, true, 3, 3, 9}));
}

TEST_F(WindowTest, FailedOpenKeepsEverything)
{
    const std::string missing = utf8(folder / L"s mezerou" / L"chybí.bmp");
    struct Case {
        std::string file;
        std::string message;
    };
    const Case cases[] = {
        {path("bad.bmp"), "Bitmap image is not valid"},
        {path("maze.JPG"), "Unknown picture file extension (.JPG)"},
        {path("noextension"), "Unknown picture file extension (.)"},
        // The full path in Windows form, whatever the name.
        {missing, "Cannot open file " + missing},
        {utf8(folder / L"s mezerou"), "Unknown picture file extension (.)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TearDown();
        SetUp();
        startRun();
        play("t");
        boxes.clear();
        const Observed before = observe();
        const Rect client = clientRect(Form1->handle());
        const GameState keys = gameState;
        open(c.file);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.message);
        EXPECT_EQ(boxes[0].caption, Application->Title());
        EXPECT_EQ(boxes[0].flags, unsigned{MB_ICONERROR | MB_OK});
        EXPECT_EQ(observe(), before);
        EXPECT_EQ(gameState, keys);
        EXPECT_EQ(clientRect(Form1->handle()), client);
        EXPECT_EQ(Form1->Image1->picture().width(), 40);
        EXPECT_TRUE(Form1->Image1->pointerEnabled());
        play("t m8,10");
        EXPECT_EQ(observe(), (Observed{"0.2", clWhite, true, 2, 8, 10})) << "the game goes on";
    }
}

TEST_F(WindowTest, WideNamesAndSpacesOpen)
{
    const std::string file = utf8(folder / L"s mezerou" / L"bludiště.bmp");
    open(file);
    EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes[0].text);
    EXPECT_EQ(Form1->Image1->picture().width(), 40);
    EXPECT_EQ(gameState.StartColor, clLime);
    // The next Open starts from the last name.
    answers.clear();
    click(Form1->Button1);
    EXPECT_EQ(dialogStartedWith.back(), file);
}

// A program in its build tree has no samples beside it: the dialog starts
// in the source tree's.
TEST_F(WindowTest, SamplesFoundFromTheBuildTree)
{
    std::wstring source = platform::toWide(SOURCE_MAZES);
    std::replace(source.begin(), source.end(), L'/', L'\\');
    EXPECT_EQ(TOpenDialog::samplesFolder(), source);
}

TEST_F(WindowTest, CancelChangesNothing)
{
    startRun();
    const Observed before = observe();
    const Rect client = clientRect(Form1->handle());
    answers = {std::nullopt};
    click(Form1->Button1);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(observe(), before);
    EXPECT_EQ(clientRect(Form1->handle()), client);
    EXPECT_EQ(dialogStartedWith.back(), maze());
}

TEST_F(WindowTest, IconAsTheFirstFile)
{
    open(path("blue.ico"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Can only modify an image if it contains a bitmap");
    EXPECT_FALSE(Form1->Image1->pointerEnabled());
    EXPECT_EQ(clientRect(Form1->handle()), (Rect{0, 0, 241, 41})) << "16 x 16 plus the margins, the button row kept";
    EXPECT_EQ(shown(Form1->Image1->handle(), 8, 8), TColor{0xFF0000}) << "the icon is drawn";
}

TEST_F(WindowTest, IconAfterAMazeFailsEachMoveAndTheLoopGoesOn)
{
    open(maze());
    open(path("blue.ico"));
    boxes.clear();
    play("m3,9 m5,5");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, "Can only modify an image if it contains a bitmap");
    open(maze());
    play("m3,9 m6,9");
    EXPECT_EQ(observe(), (Observed{"0.0", clWhite, true, 0, 3, 9}));
}

TEST_F(WindowTest, NoExceptionEscapesIntoWindows)
{
    Form1->Button2->OnClick = [](TObject*) { throw std::runtime_error("not one of ours"); };
    Form1->Image1->OnMouseMove = [](TObject*, TShiftState, int, int) { throw std::bad_alloc(); };
    Form1->Image1->setPointerEnabled(true);
    click(Form1->Button2);
    play("m1,1");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "not one of ours");
    EXPECT_EQ(boxes[1].text, std::string(messages::outOfMemory));
    EXPECT_TRUE(IsWindow(Form1->handle()));
}

TEST_F(WindowTest, NoTimerToBeHad)
{
    open(maze());
    TTimer::refuseTimers = true;
    play("m3,9 m6,9");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Not enough timers available");
    // The flag stays set: the game counts as running, without ticks, until
    // the start colour sets it back.
    EXPECT_EQ(observe(), (Observed{"0.0", clWhite, true, 0, 3, 9}));
    TTimer::refuseTimers = false;
    play("m3,9");
    EXPECT_EQ(observe(), (Observed{"0.0", clWhite, false, 0, 3, 9}));
}

// The system's own timer, and a real message box: ticks keep coming while
// the box's modal loop runs, and the period is not restarted by enabling a
// running timer again.
TEST_F(WindowTest, RealTimerTicksWhileARealMessageBoxIsOpen)
{
    TTimer::ticksByHand = false;
    TApplication::messageBoxAnswer = nullptr;
    startRun();
    ASSERT_TRUE(pumpUntil([] { return gameState.Tenths >= 1; }));
    static int tenthsWhenBoxOpened;
    static int tenthsWhenBoxClosed;
    tenthsWhenBoxOpened = gameState.Tenths;
    // Runs inside the box's modal loop: once two more ticks have come, it
    // presses the box's OK button.
    SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR id, DWORD) {
        const HWND box = FindWindowW(L"#32770", L"Jak hrát?");
        if (!box || gameState.Tenths < tenthsWhenBoxOpened + 2)
            return;
        KillTimer(nullptr, id);
        tenthsWhenBoxClosed = gameState.Tenths;
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    click(Form1->Button2);
    EXPECT_GE(tenthsWhenBoxClosed, tenthsWhenBoxOpened + 2);
    EXPECT_TRUE(Form1->Timer1->enabled());
    EXPECT_EQ(Form1->Label3->caption(), timeText(gameState.Tenths));
    play("m3,9");
    EXPECT_EQ(observe(), (Observed{"0.0", clWhite, false, 0, 3, 9}));
}

// The real pointer: moves outside the window reach the game only while the
// left button, pressed on the maze, is held.
TEST_F(WindowTest, RealPointerOutsideOnlyWithTheLeftButtonHeld)
{
    open(maze());
    SetForegroundWindow(Form1->handle());
    std::vector<std::pair<int, int>> reported;
    const auto track = Form1->Image1->OnMouseMove;
    Form1->Image1->OnMouseMove = [&](TObject* sender, TShiftState shift, int x, int y) {
        reported.emplace_back(x, y);
        track(sender, shift, x, y);
    };
    POINT origin{0, 0};
    ClientToScreen(Form1->Image1->handle(), &origin);
    // The pointer to a point of the maze's coordinates through real input.
    // Real input arrives in its own time, so the move is sent again until
    // it is seen or a few tries have gone by.
    const auto moveTo = [&](int x, int y) {
        for (int attempt = 0; attempt < 4; ++attempt) {
            reported.clear();
            // Absolute input is in 65536ths of the primary screen.
            INPUT input{};
            input.type = INPUT_MOUSE;
            input.mi.dx = MulDiv(origin.x + x, 65536, GetSystemMetrics(SM_CXSCREEN)) + 1;
            input.mi.dy = MulDiv(origin.y + y, 65536, GetSystemMetrics(SM_CYSCREEN)) + 1;
            input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
            SendInput(1, &input, sizeof input);
            if (pumpUntil([&] { return !reported.empty() && reported.back() == std::make_pair(x, y); },
                          std::chrono::milliseconds(500)))
                return true;
        }
        return false;
    };
    const auto button = [](DWORD flag) {
        INPUT input{};
        input.type = INPUT_MOUSE;
        input.mi.dwFlags = flag;
        SendInput(1, &input, sizeof input);
        Application->ProcessMessages();
    };

    ASSERT_TRUE(moveTo(3, 9));
    ASSERT_TRUE(moveTo(6, 9));
    button(MOUSEEVENTF_LEFTDOWN);
    ASSERT_TRUE(pumpUntil([&] { return GetCapture() == Form1->Image1->handle(); }));
    EXPECT_TRUE(moveTo(-7, 9)) << "left of the maze, off the window";
    EXPECT_TRUE(moveTo(-7, -30)) << "above the strip, off the window";
    button(MOUSEEVENTF_LEFTUP);
    ASSERT_TRUE(pumpUntil([&] { return GetCapture() != Form1->Image1->handle(); }));
    EXPECT_FALSE(moveTo(-20, -40)) << "released: moves outside are not reported";
    // The game's own state is left out here: under X the system may report
    // a pointer position again later, as the display echoes the moves it
    // was given. The posted games above pin the state down.
}

// The whole start-up inside its guard, as the entry point runs it: every way
// of closing ends the loop with 0, and the window is gone.
TEST_F(WindowTest, ExitPaths)
{
    struct Case {
        const char* name;
        void (*close)();
    };
    static const Case cases[] = {
        {"Konec, while the stopwatch runs", [] { PostMessageW(Form1->Button3->handle(), BM_CLICK, 0, 0); }},
        {"the title bar's close button", [] { PostMessageW(Form1->handle(), WM_SYSCOMMAND, SC_CLOSE, 0); }},
        {"Alt+F4", [] { PostMessageW(Form1->Button1->handle(), WM_SYSKEYDOWN, VK_F4, 1 << 29); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        delete Form1;
        Form1 = nullptr;
        static const Case* current;
        current = &c;
        static HWND window;
        window = nullptr;
        // Runs once the loop has started.
        SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR id, DWORD) {
            KillTimer(nullptr, id);
            window = Form1->handle();
            current->close();
        });
        EXPECT_EQ(Application->start(Form1), 0);
        EXPECT_EQ(Form1, nullptr);
        EXPECT_NE(window, nullptr);
        EXPECT_FALSE(IsWindow(window)) << "destroyed by the application on the way out";
        EXPECT_TRUE(boxes.empty());
    }
}

TEST_F(WindowTest, FailedStartUpShowsTheErrorAndNoWindow)
{
    delete Form1;
    Form1 = nullptr;
    bool windowShown = true;
    duringBox = [&](const MessageBoxRequest&) { windowShown = anyVisibleWindow(); };
    EXPECT_EQ(Application->start(FailingForm::instance), 0);
    EXPECT_TRUE(FailingForm::storedBeforeConstruction);
    EXPECT_EQ(FailingForm::instance, nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Bitmap image is not valid");
    EXPECT_EQ(boxes[0].flags, unsigned{MB_ICONERROR | MB_OK});
    EXPECT_FALSE(windowShown);
    EXPECT_EQ(FindWindowW(L"TForm1", L"failing"), nullptr);
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    TApplication application;
    application.Initialize();
    return RUN_ALL_TESTS();
}
