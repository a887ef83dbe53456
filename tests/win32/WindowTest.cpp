// The real Windows window, driven through its own message paths: pointer
// moves, presses and timer ticks are posted to the real windows and go
// through the application's dispatch; clicks are the buttons' own BM_CLICK.
// The modal boxes and the file dialog are answered through the seams the
// application object and the dialog provide, except where a test says it
// uses the real ones.

#include "win32/Application.h"
#include "win32/MoveHistory.h"
#include "tests/support/BmpFile.h"
#include "tests/support/ExampleMaze.h"
#include "tests/support/LargeFiles.h"
#include "tests/support/Observed.h"
#include "tests/support/PictureFiles.h"
#include "tests/support/WindowCases.h"
#include "app/Unit1.h"
#include "game/system/WideText.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <ostream>
#include <string>
#include <vector>

namespace {

Observed observe()
{
    return observe(*Form1, gameState);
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
    return sys::toUtf8(p.wstring());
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

// A case's name as gtest takes it: letters, digits and underscores.
template <typename Case>
std::string caseName(const ::testing::TestParamInfo<Case>& info)
{
    std::string name;
    for (const char c : std::string(info.param.name))
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name + '_' + std::to_string(info.index);
}

// The places of a path of moves, "mX,Y mX,Y ...".
std::vector<std::pair<int, int>> movesOf(const std::string& path)
{
    std::vector<std::pair<int, int>> moves;
    for (std::size_t i = 0; (i = path.find('m', i)) != std::string::npos; ++i) {
        int x = 0;
        int y = 0;
        std::sscanf(path.c_str() + i + 1, "%d,%d", &x, &y);
        moves.emplace_back(x, y);
    }
    return moves;
}

class WindowTest : public ::testing::Test {
protected:
    std::vector<MessageBoxRequest> boxes;
    std::function<void(const MessageBoxRequest&)> duringBox;
    std::vector<std::optional<std::string>> answers; // names the dialog confirms, in turn; none cancels
    std::vector<std::string> dialogStartedWith;

    static std::string path(const char* name) { return utf8(folder / sys::toWide(name)); }
    static std::string maze() { return path("maze.bmp"); }

    static void SetUpTestSuite()
    {
        wchar_t temp[MAX_PATH + 1];
        GetTempPathW(MAX_PATH + 1, temp);
        folder = std::filesystem::path(temp) / (L"trulimek window " + std::to_wstring(GetCurrentProcessId()));
        std::filesystem::create_directories(folder / L"s mezerou");
        writeBytes(folder / L"maze.bmp", bmpBytes(exampleMaze()));
        writeBytes(folder / L"s mezerou" / L"bludiště.bmp", bmpBytes(exampleMaze()));
        writeBytes(folder / L"wide.bmp", bmpBytes(Picture::bitmap(320, 200, clWhite)));
        writeBytes(folder / L"blue.ico", blueIconBytes());
        writeBytes(folder / L"bad.bmp", std::vector<std::uint8_t>(64, 'x'));
        writeBytes(folder / L"empty.bmp", {});
        writeBytes(folder / L"narrow.bmp", bmpBytes(Picture::bitmap(241, 10, clWhite)));
        writeBytes(folder / L"big.bmp", bmpBytes(Picture::bitmap(1000, 700, clWhite)));
    }

    static void TearDownTestSuite()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    void SetUp() override
    {
        gameState = {};
        held = 0;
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

    // The keys a move carries while a button is held, as the system sends them.
    WPARAM held = 0;

    // A move where the system would send it: to the window holding the
    // capture, else to Image1 only when the point is in its client area
    // (its right and bottom edge are outside). A move that would go
    // elsewhere never reaches the maze.
    void move(int x, int y)
    {
        const HWND image = Form1->Image1->handle();
        RECT client{};
        GetClientRect(image, &client);
        const HWND capture = GetCapture();
        if (capture == image || (!capture && PtInRect(&client, POINT{x, y})))
            post(image, WM_MOUSEMOVE, held, at(x, y));
    }

    void press(windowCases::Button button, int x, int y)
    {
        const HWND image = Form1->Image1->handle();
        switch (button) {
        case windowCases::Button::Left:
            held |= MK_LBUTTON;
            post(image, WM_LBUTTONDOWN, held, at(x, y));
            ASSERT_EQ(GetCapture(), image);
            break;
        case windowCases::Button::Right:
            held |= MK_RBUTTON;
            post(image, WM_RBUTTONDOWN, held, at(x, y));
            ASSERT_NE(GetCapture(), image) << "only the left button takes the capture";
            break;
        case windowCases::Button::Middle:
            held |= MK_MBUTTON;
            post(image, WM_MBUTTONDOWN, held, at(x, y));
            ASSERT_NE(GetCapture(), image) << "only the left button takes the capture";
            break;
        case windowCases::Button::None: break;
        }
    }

    void release(windowCases::Button button, int x, int y)
    {
        const HWND target = GetCapture() ? GetCapture() : Form1->Image1->handle();
        switch (button) {
        case windowCases::Button::Left:
            held &= ~WPARAM{MK_LBUTTON};
            post(target, WM_LBUTTONUP, held, at(x, y));
            ASSERT_NE(GetCapture(), Form1->Image1->handle());
            break;
        case windowCases::Button::Right:
            held &= ~WPARAM{MK_RBUTTON};
            post(target, WM_RBUTTONUP, held, at(x, y));
            break;
        case windowCases::Button::Middle:
            held &= ~WPARAM{MK_MBUTTON};
            post(target, WM_MBUTTONUP, held, at(x, y));
            break;
        case windowCases::Button::None: break;
        }
    }

    // Steps: "mX,Y" move, "pX,Y" press and hold the left button, "rX,Y"
    // release it, "t" one tick, "o" open the example maze again.
    void play(const std::string& steps)
    {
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
            switch (step[0]) {
            case 'm':
                move(x, y);
                break;
            case 'p':
                press(windowCases::Button::Left, x, y);
                break;
            case 'r':
                release(windowCases::Button::Left, x, y);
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

    // Each move the maze reports, recorded (after recordMoves()) and then
    // handed on to the game as before.
    std::vector<std::pair<int, int>> reported;
    TMouseMoveEvent game;

    void recordMoves()
    {
        game = Form1->Image1->OnMouseMove;
        Form1->Image1->OnMouseMove = [this](TObject* sender, TShiftState shift, int x, int y) {
            reported.emplace_back(x, y);
            game(sender, shift, x, y);
        };
    }

    // Real input that moves the pointer to a point of the maze's
    // coordinates: absolute, in 65536ths of the primary screen.
    static INPUT pointerTo(int x, int y)
    {
        POINT origin{0, 0};
        ClientToScreen(Form1->Image1->handle(), &origin);
        INPUT input{};
        input.type = INPUT_MOUSE;
        input.mi.dx = MulDiv(origin.x + x, 65536, GetSystemMetrics(SM_CXSCREEN)) + 1;
        input.mi.dy = MulDiv(origin.y + y, 65536, GetSystemMetrics(SM_CYSCREEN)) + 1;
        input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
        return input;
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
    // A sizing frame, so that a window manager offers maximise; the size is
    // fixed all the same (KeepsItsSizeYetMaximises).
    EXPECT_EQ(style & WS_THICKFRAME, DWORD{WS_THICKFRAME});
    EXPECT_EQ(GetMenu(form), nullptr);
    EXPECT_NE(reinterpret_cast<HICON>(GetClassLongPtrW(form, GCLP_HICON)), nullptr) << "MAINICON";

    // Moves over the empty maze area are not reported.
    play("m10,10 m100,50 p20,20 m30,30 r30,30");
    EXPECT_EQ(observe(), (Observed{"0.0", clWhite, false, 0, 0, 0}));
    EXPECT_TRUE(boxes.empty());
}

} // namespace

// How gtest names the shared cases in its messages.
namespace windowCases {
void PrintTo(const Place& p, std::ostream* out) { *out << p.name; }
void PrintTo(const Fit& f, std::ostream* out) { *out << f.name; }
void PrintTo(const Game& g, std::ostream* out) { *out << g.name; }
void PrintTo(const ErrorText& e, std::ostream* out) { *out << e.name; }
void PrintTo(const DragOnto& d, std::ostream* out) { *out << d.name; }
void PrintTo(const KeyCase& k, std::ostream* out) { *out << k.name; }
} // namespace windowCases

namespace {

// The face a font draws in, which may be another than the one it asked for.
std::wstring faceOf(HFONT font)
{
    wchar_t face[LF_FACESIZE] = {};
    HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, font);
    GetTextFaceW(dc, LF_FACESIZE, face);
    SelectObject(dc, old);
    DeleteDC(dc);
    return face;
}

class Layout : public WindowTest, public ::testing::WithParamInterface<windowCases::Place> {};

TEST_P(Layout, OfEachComponent)
{
    const windowCases::Place& row = GetParam();
    struct Native {
        HWND hwnd;
        const wchar_t* windowClass;
    };
    const std::string name = row.name;
    const Native native = name == "Image1"    ? Native{Form1->Image1->handle(), L"TImage"}
                          : name == "Panel1"  ? Native{Form1->Panel1->handle(), L"TPanel"}
                          : name == "Label3"  ? Native{Form1->Label3->handle(), L"Static"}
                          : name == "Button1" ? Native{Form1->Button1->handle(), L"Button"}
                          : name == "Button2" ? Native{Form1->Button2->handle(), L"Button"}
                          : name == "Button3" ? Native{Form1->Button3->handle(), L"Button"}
                                              : Native{nullptr, L""};
    const HWND parent = std::string(row.parent) == "Panel1" ? Form1->Panel1->handle() : Form1->handle();
    ASSERT_TRUE(IsWindow(native.hwnd));
    EXPECT_EQ(GetParent(native.hwnd), parent);
    RECT r{};
    GetWindowRect(native.hwnd, &r);
    MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(toRect(r), (Rect{row.left, row.top, row.width, row.height}));
    wchar_t windowClass[32] = {};
    GetClassNameW(native.hwnd, windowClass, 32);
    EXPECT_EQ(lstrcmpiW(windowClass, native.windowClass), 0) << sys::toUtf8ForDisplay(windowClass);
    EXPECT_EQ(windowText(native.hwnd), sys::toWide(row.text));
    EXPECT_TRUE(IsWindowVisible(native.hwnd));
    if (name == "Image1" || name == "Panel1")
        return;
    // The window's font for every text: 11 pixels in the face every Windows
    // has; elsewhere 10 where no face fits the captions at 11
    // (CaptionsFitTheirButtons).
    const auto handle = reinterpret_cast<HFONT>(SendMessageW(native.hwnd, WM_GETFONT, 0, 0));
    EXPECT_EQ(handle, Form1->font());
    LOGFONTW font{};
    GetObjectW(handle, sizeof font, &font);
    if (faceOf(handle) == L"Microsoft Sans Serif")
        EXPECT_EQ(font.lfHeight, -11);
    else
        EXPECT_TRUE(font.lfHeight == -11 || font.lfHeight == -10) << font.lfHeight;
    // A face with the Czech letters in every locale (CaptionsDrawEveryLetter).
    EXPECT_STRNE(font.lfFaceName, L"MS Sans Serif");
}

INSTANTIATE_TEST_SUITE_P(Window, Layout, ::testing::ValuesIn(windowCases::layout), caseName<windowCases::Place>);

TEST_F(WindowTest, LayoutOfTheEightComponents)
{
    const HWND form = Form1->handle();
    const HWND panel = Form1->Panel1->handle();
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

TEST_F(WindowTest, ShiftTabCyclesBackwards)
{
    SetForegroundWindow(Form1->handle());
    SetFocus(Form1->Button1->handle());
    // The keys held as the loop reads them; a posted key sets none itself.
    BYTE keys[256];
    ASSERT_TRUE(GetKeyboardState(keys));
    const BYTE shiftWas = keys[VK_SHIFT];
    keys[VK_SHIFT] = 0x80;
    SetKeyboardState(keys);
    std::vector<HWND> seen;
    for (int i = 0; i < 3; ++i) {
        post(GetFocus(), WM_KEYDOWN, VK_TAB);
        seen.push_back(GetFocus());
    }
    keys[VK_SHIFT] = shiftWas;
    SetKeyboardState(keys);
    EXPECT_EQ(seen, (std::vector<HWND>{Form1->Button3->handle(), Form1->Button2->handle(), Form1->Button1->handle()}));
}

class WindowFitsThePicture : public WindowTest, public ::testing::WithParamInterface<windowCases::Fit> {};

TEST_P(WindowFitsThePicture, AtTheFirstPlace)
{
    const windowCases::Fit& c = GetParam();
    open(path(c.file));
    EXPECT_TRUE(boxes.empty());
    const HWND form = Form1->handle();
    EXPECT_EQ(clientRect(form), (Rect{0, 0, c.clientWidth, c.clientHeight}));
    RECT outer{};
    GetWindowRect(form, &outer);
    EXPECT_EQ(outer.left, c.left);
    EXPECT_EQ(outer.top, c.top);
    RECT expected{0, 0, c.clientWidth, c.clientHeight};
    AdjustWindowRectEx(&expected, static_cast<DWORD>(GetWindowLongPtrW(form, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(form, GWL_EXSTYLE)));
    EXPECT_EQ(outer.right - outer.left, expected.right - expected.left);
    EXPECT_EQ(outer.bottom - outer.top, expected.bottom - expected.top);
    EXPECT_EQ(Form1->outerWidth(), Form1->Image1->picture().width() + 6);
    EXPECT_EQ(Form1->outerHeight(), Form1->Image1->picture().height() + 50);
    EXPECT_EQ(toRect(Form1->Image1->bounds()), (Rect{c.imageLeft, c.imageTop, c.imageWidth, c.imageHeight}));
    EXPECT_EQ(toRect(Form1->Panel1->bounds()), (Rect{0, 0, c.clientWidth, 25}));
    EXPECT_EQ(toRect(Form1->Button3->bounds()), (Rect{184, 3, 57, 21}));
    EXPECT_TRUE(Form1->Image1->pointerEnabled());
}

// The rows where the window stays at its first place. Where it must move or
// shrink, the places are those of the Qt test screen; this window's own are
// checked by WindowStaysOnTheMonitor.
std::vector<windowCases::Fit> fitsAtTheFirstPlace()
{
    std::vector<windowCases::Fit> rows;
    for (const windowCases::Fit& f : windowCases::fits)
        if (!f.keptOnScreen)
            rows.push_back(f);
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Window, WindowFitsThePicture, ::testing::ValuesIn(fitsAtTheFirstPlace()),
                         caseName<windowCases::Fit>);

class WholeGames : public WindowTest, public ::testing::WithParamInterface<windowCases::Game> {};

TEST_P(WholeGames, OnTheExampleMaze)
{
    const windowCases::Game& c = GetParam();
    open(maze());
    play(c.steps);
    EXPECT_EQ(observe(), c.expected);
    EXPECT_TRUE(boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Window, WholeGames, ::testing::ValuesIn(windowCases::games), caseName<windowCases::Game>);

// Outside Image1, only the left button held after a press on it extends the
// tracking; its right and bottom edge are outside.
struct ButtonRule {
    std::string name;
    windowCases::Button button;
    windowCases::PointerPlace place;
};

void PrintTo(const ButtonRule& r, std::ostream* out)
{
    *out << r.name;
}

std::vector<ButtonRule> buttonRules()
{
    std::vector<ButtonRule> rules;
    for (const windowCases::ButtonName& b : windowCases::buttons)
        for (const windowCases::PointerPlace& p : windowCases::places)
            rules.push_back({std::string(b.name) + ", " + p.name, b.button, p});
    return rules;
}

class OnlyTheLeftButtonTracksOutside : public WindowTest, public ::testing::WithParamInterface<ButtonRule> {};

TEST_P(OnlyTheLeftButtonTracksOutside, OfTheMaze)
{
    const ButtonRule& rule = GetParam();
    open(maze());
    play("m3,9");
    press(rule.button, 3, 9);
    play("m6,9");
    const Observed running = observe();
    ASSERT_TRUE(running.timer);
    std::vector<std::pair<int, int>> reported;
    const auto track = Form1->Image1->OnMouseMove;
    Form1->Image1->OnMouseMove = [&](TObject* sender, TShiftState shift, int x, int y) {
        reported.emplace_back(x, y);
        track(sender, shift, x, y);
    };
    move(rule.place.x, rule.place.y);
    if (windowCases::reported(rule.button, rule.place)) {
        EXPECT_EQ(reported, (std::vector<std::pair<int, int>>{{rule.place.x, rule.place.y}}));
        EXPECT_EQ(std::make_pair(gameState.LastX, gameState.LastY), std::make_pair(rule.place.x, rule.place.y));
    } else {
        EXPECT_TRUE(reported.empty());
        EXPECT_EQ(observe(), running);
    }
    release(rule.button, rule.place.x, rule.place.y);
    Form1->Image1->OnMouseMove = track;
}

INSTANTIATE_TEST_SUITE_P(Window, OnlyTheLeftButtonTracksOutside, ::testing::ValuesIn(buttonRules()),
                         caseName<ButtonRule>);

// A press on the strip, its label or a button, then a drag onto the maze
// (windowCases::dragsOnto), each message sent where the system sends it: to
// the window holding the capture, else to the one under the point (a
// static label passes a press on to its parent). A Windows button takes the
// capture on a left press; nothing else here takes it on a press there. A
// finger reaches a window as these same messages, so its rows play as the
// left button's.
class DragOntoTheMaze : public WindowTest, public ::testing::WithParamInterface<windowCases::DragOnto> {};

TEST_P(DragOntoTheMaze, ReportedUnlessPressedOnAButton)
{
    const windowCases::DragOnto& c = GetParam();
    startRun();
    const bool right = c.pointer == windowCases::Pointer::RightButton;
    const WPARAM button = right ? MK_RBUTTON : MK_LBUTTON;
    const auto send = [&](UINT message, int x, int y) {
        POINT p{x, y};
        ClientToScreen(Form1->Image1->handle(), &p);
        const HWND target = GetCapture() ? GetCapture() : WindowFromPoint(p);
        ScreenToClient(target, &p);
        post(target, message, held, at(p.x, p.y));
        return target;
    };
    std::vector<std::pair<int, int>> reported;
    const auto track = Form1->Image1->OnMouseMove;
    Form1->Image1->OnMouseMove = [&](TObject* sender, TShiftState shift, int x, int y) {
        reported.emplace_back(x, y);
        track(sender, shift, x, y);
    };
    held |= button;
    const HWND pressed = send(right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, c.x, c.y);
    EXPECT_TRUE(pressed == Form1->Panel1->handle() || pressed == Form1->Label3->handle()
                || pressed == Form1->Button2->handle());
    const Observed running = observe();
    // Along the strip first (nothing), then onto the maze.
    send(WM_MOUSEMOVE, c.x + 1, c.y);
    EXPECT_TRUE(reported.empty());
    send(WM_MOUSEMOVE, 7, 9);
    send(WM_MOUSEMOVE, 8, 10);
    if (c.reported) {
        EXPECT_EQ(reported, (std::vector<std::pair<int, int>>{{7, 9}, {8, 10}}));
    } else {
        EXPECT_TRUE(reported.empty());
        EXPECT_EQ(observe(), running);
    }
    held &= ~button;
    send(right ? WM_RBUTTONUP : WM_LBUTTONUP, 8, 10);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_TRUE(boxes.empty()) << "released off the button: no click";
    // Released, the moves over the maze come as ever.
    reported.clear();
    send(WM_MOUSEMOVE, 9, 10);
    EXPECT_EQ(reported, (std::vector<std::pair<int, int>>{{9, 10}}));
    Form1->Image1->OnMouseMove = track;
}

INSTANTIATE_TEST_SUITE_P(Window, DragOntoTheMaze, ::testing::ValuesIn(windowCases::dragsOnto),
                         caseName<windowCases::DragOnto>);

// Keys and the focus on the window as it starts (windowCases::keyCases):
// each key posted to the window with the focus, Shift or Ctrl held as the
// thread's key state tells.
class KeysAndTheFocus : public WindowTest, public ::testing::WithParamInterface<windowCases::KeyCase> {};

TEST_P(KeysAndTheFocus, OfTheThreeButtons)
{
    const windowCases::KeyCase& c = GetParam();
    SetForegroundWindow(Form1->handle());
    Application->ProcessMessages();
    const struct {
        const char* step;
        WORD key;
        int modifier; // 0: none
    } keys[] = {
        {"tab", VK_TAB, 0},          {"shift+tab", VK_TAB, VK_SHIFT},         {"enter", VK_RETURN, 0},
        {"shift+enter", VK_RETURN, VK_SHIFT}, {"ctrl+enter", VK_RETURN, VK_CONTROL}, {"space", VK_SPACE, 0},
    };
    std::istringstream steps(c.steps);
    for (std::string step; steps >> step;) {
        if (step == "click") {
            press(windowCases::Button::Left, 10, 10);
            release(windowCases::Button::Left, 10, 10);
            continue;
        }
        const auto key = std::find_if(std::begin(keys), std::end(keys), [&](const auto& k) { return step == k.step; });
        ASSERT_NE(key, std::end(keys)) << step;
        BYTE state[256];
        GetKeyboardState(state);
        if (key->modifier)
            state[key->modifier] |= 0x80;
        SetKeyboardState(state);
        post(GetFocus(), WM_KEYDOWN, key->key, 1);
        post(GetFocus(), WM_KEYUP, key->key, 0xC0000001);
        if (key->modifier)
            state[key->modifier] &= 0x7F;
        SetKeyboardState(state);
    }
    const std::map<std::string, HWND> buttons{{"Button1", Form1->Button1->handle()},
                                              {"Button2", Form1->Button2->handle()},
                                              {"Button3", Form1->Button3->handle()}};
    EXPECT_EQ(GetFocus(), buttons.at(c.focused));
    ASSERT_EQ(boxes.size(), static_cast<std::size_t>(c.helpBoxes));
    for (const MessageBoxRequest& box : boxes)
        EXPECT_EQ(box.caption, messages::helpCaption);
}

INSTANTIATE_TEST_SUITE_P(Window, KeysAndTheFocus, ::testing::ValuesIn(windowCases::keyCases),
                         caseName<windowCases::KeyCase>);

// A release the picture never saw (over another program, or taken by the
// system): the next move, without the left button, gives the pointer back,
// and moves off the maze are no longer reported.
TEST_F(WindowTest, AMoveWithoutTheButtonEndsTheCapture)
{
    startRun();
    press(windowCases::Button::Left, 6, 9);
    held = 0;
    move(7, 9);
    EXPECT_EQ(GetCapture(), nullptr);
    const Observed running = observe();
    post(Form1->Image1->handle(), WM_MOUSEMOVE, 0, at(-7, 9));
    EXPECT_EQ(observe(), running);
}

// Windows merges the moves that come while the window is busy into one
// WM_MOUSEMOVE; the others are in its history of moves, here the test's.
class MergedMoves : public WindowTest, public ::testing::WithParamInterface<windowCases::MergedMoves> {
protected:
    std::vector<std::pair<int, int>> merged; // picture coordinates, oldest first
    std::optional<MovePoint> asked;            // the move the window last asked about
    MoveHistorySource saved;

    void SetUp() override
    {
        WindowTest::SetUp();
        saved = moveHistorySource();
        // The history as the system keeps it: the move asked about, those
        // merged into it, the one before.
        moveHistorySource() = [this](const MovePoint& newest) {
            std::vector<MovePoint> history{newest};
            for (auto it = merged.rbegin(); it != merged.rend(); ++it) {
                POINT p{it->first, it->second};
                ClientToScreen(Form1->Image1->handle(), &p);
                history.push_back({p.x, p.y, newest.time});
            }
            if (asked)
                history.push_back(*asked);
            asked = newest;
            return history;
        };
    }

    void TearDown() override
    {
        moveHistorySource() = saved;
        WindowTest::TearDown();
    }

    // All but the last move of `path` merged into the last one.
    void moveAtOnce(const std::string& path)
    {
        const std::vector<std::pair<int, int>> moves = movesOf(path);
        ASSERT_FALSE(moves.empty());
        merged.assign(moves.begin(), moves.end() - 1);
        move(moves.back().first, moves.back().second);
        merged.clear();
    }
};

TEST_P(MergedMoves, AreEachSwept)
{
    const windowCases::MergedMoves& c = GetParam();
    open(maze());
    play(c.before);
    moveAtOnce(c.path);
    EXPECT_EQ(observe(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Window, MergedMoves, ::testing::ValuesIn(windowCases::mergedMoves),
                         caseName<windowCases::MergedMoves>);

// The system's moves before the one sent here were its own: off the maze,
// only those it sent because the maze held the pointer count. A drag from
// the strip shows none of its moves over the strip.
TEST_F(MergedMoves, OffTheMazeOnlyWhileItHoldsThePointer)
{
    startRun();
    recordMoves();
    held = MK_LBUTTON; // pressed on the strip: the maze has no capture
    moveAtOnce("m6,-5 m7,-2 m7,9");
    EXPECT_EQ(reported, (std::vector<std::pair<int, int>>{{7, 9}}));
    held = 0;
    press(windowCases::Button::Left, 7, 9);
    reported.clear();
    moveAtOnce("m7,-2 m6,-5 m7,9");
    EXPECT_EQ(reported, (std::vector<std::pair<int, int>>{{7, -2}, {6, -5}, {7, 9}}));
    release(windowCases::Button::Left, 7, 9);
}

// Where the history ends: the move alone when it is not the history's
// newest, or the history does not reach back to the move before.
TEST(MoveHistory, MovesSinceThePreviousOne)
{
    const MovePoint before{10, 10, 100};
    const MovePoint a{11, 10, 101};
    const MovePoint b{12, 11, 102};
    const MovePoint now{13, 12, 103};
    struct Case {
        const char* name;
        std::vector<MovePoint> history;
        std::optional<MovePoint> previous;
        std::vector<MovePoint> expected;
    };
    const Case cases[] = {
        {"merged moves, oldest first", {now, b, a, before}, before, {a, b, now}},
        {"nothing merged", {now, before}, before, {now}},
        {"no move before", {now, b, a}, std::nullopt, {now}},
        {"the history run past the move before", {now, b, a}, before, {now}},
        {"a history not of this move", {b, a, before}, before, {now}},
        {"no history", {}, before, {now}},
        // Back where it was before, later: the history stops at the move
        // before itself, not at an earlier visit of its place.
        {"a place visited twice", {now, MovePoint{10, 10, 102}, a, before}, before, {a, {10, 10, 102}, now}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<MovePoint> moves = movesSince(now, c.history, c.previous);
        ASSERT_EQ(moves.size(), c.expected.size());
        EXPECT_TRUE(moves == c.expected);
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

// Painting an update region that starts below the first row draws the
// picture's own rows there, and nothing outside it.
TEST_F(WindowTest, PaintsTheExposedRowsOnly)
{
    open(maze());
    const HWND image = Form1->Image1->handle();
    UpdateWindow(image);
    // Over the whole control, so what is not painted again shows.
    HDC dc = GetDC(image);
    RECT all{};
    GetClientRect(image, &all);
    HBRUSH magenta = CreateSolidBrush(RGB(255, 0, 255));
    FillRect(dc, &all, magenta);
    DeleteObject(magenta);
    ReleaseDC(image, dc);
    const RECT exposed{2, 8, 30, 12};
    InvalidateRect(image, &exposed, FALSE);
    UpdateWindow(image);
    struct Point {
        int x, y;
        TColor color;
    };
    dc = GetDC(image);
    for (const Point& p : {Point{3, 9, clLime}, Point{5, 11, clLime}, Point{20, 10, clBlack}, Point{21, 10, clWhite},
                           Point{3, 7, TColor(RGB(255, 0, 255))}, Point{3, 12, TColor(RGB(255, 0, 255))},
                           Point{0, 0, TColor(RGB(255, 0, 255))}}) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        EXPECT_EQ(static_cast<TColor>(GetPixel(dc, p.x, p.y)), p.color);
    }
    ReleaseDC(image, dc);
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

struct FailedOpen {
    const char* name;
    const wchar_t* file; // in the test's folder
    const char* message;
    bool thenThePath; // the message goes on with the file's full path
};

void PrintTo(const FailedOpen& c, std::ostream* out)
{
    *out << c.name;
}

class FailedOpenKeepsEverything : public WindowTest, public ::testing::WithParamInterface<FailedOpen> {};

TEST_P(FailedOpenKeepsEverything, AndTheGameGoesOn)
{
    const FailedOpen& c = GetParam();
    const std::string file = utf8(folder / c.file);
    const std::string message = c.thenThePath ? c.message + file : c.message;
    startRun();
    play("t");
    boxes.clear();
    const Observed before = observe();
    const Rect client = clientRect(Form1->handle());
    const GameState keys = gameState;
    open(file);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, message);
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

const FailedOpen failedOpens[] = {
    {"not a bitmap inside", L"bad.bmp", "Bitmap image is not valid", false},
    {"extension case as typed", L"maze.JPG", "Unknown picture file extension (.JPG)", false},
    {"no extension", L"noextension", "Unknown picture file extension (.)", false},
    // The full path in Windows form, whatever the name.
    {"missing, a wide name in a folder with a space", L"s mezerou\\chybí.bmp", "Cannot open file ", true},
    {"a folder", L"s mezerou", "Unknown picture file extension (.)", false},
};

INSTANTIATE_TEST_SUITE_P(Window, FailedOpenKeepsEverything, ::testing::ValuesIn(failedOpens), caseName<FailedOpen>);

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
    std::wstring source = sys::toWide(SOURCE_MAZES);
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

// 3 and 4 GiB, sparse: only the drawn image is kept and handed to Windows.
TEST_F(WindowTest, LargeIconsAreDrawnFromTheirOneKeptImage)
{
    for (const char* name : {"icon-3g.ico", "icon-4g.ico"}) {
        for (const LargeFile& f : largefiles::all())
            if (std::string_view(f.name) == name && !writeLargeFile(f, folder / name))
                GTEST_SKIP() << "no sparse files here";
        boxes.clear();
        open(path(name));
        std::filesystem::remove(folder / name);
        ASSERT_EQ(boxes.size(), 1u) << name;
        EXPECT_EQ(boxes[0].text, "Can only modify an image if it contains a bitmap") << name;
        EXPECT_LT(Form1->Image1->picture().fileBytes().size(), std::size_t{64} << 10) << name;
        EXPECT_EQ(clientRect(Form1->handle()), (Rect{0, 0, 241, 41})) << name;
        EXPECT_EQ(shown(Form1->Image1->handle(), 8, 8), TColor{0xFF0000}) << name;
    }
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

class NoExceptionEscapesIntoWindows : public WindowTest, public ::testing::WithParamInterface<windowCases::ErrorText> {};

// A handler that throws, on a click and on a pointer move: the error box
// shows the text for what it threw, and the window goes on.
TEST_P(NoExceptionEscapesIntoWindows, TheErrorBoxShowsItsText)
{
    const windowCases::Thrown thrown = GetParam().thrown;
    Form1->Button2->OnClick = [thrown](TObject*) { windowCases::throwCase(thrown); };
    Form1->Image1->OnMouseMove = [thrown](TObject*, TShiftState, int, int) { windowCases::throwCase(thrown); };
    Form1->Image1->setPointerEnabled(true);
    click(Form1->Button2);
    play("m1,1");
    ASSERT_EQ(boxes.size(), 2u);
    for (const MessageBoxRequest& box : boxes) {
        EXPECT_EQ(box.text, GetParam().text());
        EXPECT_EQ(box.caption, Application->Title());
        EXPECT_EQ(box.flags, unsigned{MB_ICONERROR | MB_OK});
    }
    EXPECT_TRUE(IsWindow(Form1->handle()));
}

INSTANTIATE_TEST_SUITE_P(Window, NoExceptionEscapesIntoWindows, ::testing::ValuesIn(windowCases::errorTexts),
                         caseName<windowCases::ErrorText>);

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

// The system's own timer: moves every 30 ms before the first tick enable the
// running timer again and again; the ticks come all the same.
TEST_F(WindowTest, RealTimerTicksThroughMovesBeforeTheFirstTick)
{
    TTimer::ticksByHand = false;
    const windowCases::RealTimer& c = windowCases::realTimer;
    open(maze());
    move(c.startX, c.startY);
    const auto began = std::chrono::steady_clock::now();
    const auto elapsed = [&] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began).count();
    };
    for (int i = 0; elapsed() < c.forAtLeast || (gameState.Tenths < c.tenths && elapsed() < c.atMost); ++i) {
        move(c.pathX[i % 3], c.pathY);
        pumpUntil([] { return false; }, std::chrono::milliseconds(c.every));
    }
    EXPECT_GE(gameState.Tenths, c.tenths);
    EXPECT_TRUE(Form1->Timer1->enabled());
    EXPECT_EQ(Form1->Label3->color(), clWhite);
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
    recordMoves();
    // The pointer to a point of the maze's coordinates through real input.
    // Real input arrives in its own time, so the move is sent again until
    // it is seen or a few tries have gone by.
    const auto moveTo = [&](int x, int y) {
        for (int attempt = 0; attempt < 4; ++attempt) {
            reported.clear();
            INPUT input = pointerTo(x, y);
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

// Real moves sent together, while the window reads none of them: the
// system merges them into one message, and each is still swept.
TEST_F(WindowTest, RealMovesSentTogetherAreEachSwept)
{
    open(maze());
    SetForegroundWindow(Form1->handle());
    recordMoves();
    // Real input arrives in its own time, and the display may report an
    // earlier position last: sent again until its last move is seen, or a
    // few tries have gone by.
    const auto send = [&](const std::vector<std::pair<int, int>>& path) {
        std::vector<INPUT> inputs;
        for (const auto& [x, y] : path)
            inputs.push_back(pointerTo(x, y));
        for (int attempt = 0; attempt < 4; ++attempt) {
            reported.clear();
            SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
            if (pumpUntil([&] { return !reported.empty() && reported.back() == path.back(); },
                          std::chrono::milliseconds(500)))
                return true;
        }
        return false;
    };
    // The U-turn round the wall's end, each move of the way there sent alone.
    const windowCases::MergedMoves& uTurn = windowCases::mergedMoves[0];
    for (const auto& place : movesOf(uTurn.before))
        ASSERT_TRUE(send({place}));
    const std::vector<std::pair<int, int>> together = movesOf(uTurn.path);
    ASSERT_TRUE(send(together));
    // Each move of the path is swept, in order. Under X the display may
    // echo earlier positions among them, as it reports the moves it was
    // given again, so the game's state is left out here; the merged moves
    // above pin it down.
    auto next = together.begin();
    for (const auto& place : reported)
        if (next != together.end() && place == *next)
            ++next;
    EXPECT_TRUE(next == together.end()) << "swept " << reported.size() << " moves, the path's first "
                                        << (next - together.begin()) << " in order";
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

// ---- The window on the monitor, the timer's re-arm, the captions' letters

MONITORINFO monitorOf(HWND hwnd)
{
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &monitor);
    return monitor;
}

bool inside(const RECT& outer, const RECT& area)
{
    return outer.left >= area.left && outer.top >= area.top && outer.right <= area.right && outer.bottom <= area.bottom;
}

// A window never larger than the work area of its monitor: moved left and
// up just enough, cut to the work area, the maze's top-left part shown. The
// rows are the Qt window's, for a work area a little smaller than 1280 x
// 1024 (the test desktop's, less a taskbar if it has one).
TEST_F(WindowTest, WindowStaysOnTheMonitor)
{
    const RECT work = monitorOf(Form1->handle()).rcWork;
    const int workWidth = work.right - work.left;
    const int workHeight = work.bottom - work.top;
    ASSERT_GE(workWidth, 1206) << "the rows want a work area wider than 1200 + the frame";
    ASSERT_LT(workWidth, 1600);
    ASSERT_GE(workHeight, 900);
    ASSERT_LT(workHeight, 1100);

    // Where each row's window goes, as the Qt screen's places say: kept at
    // the first place, moved left (its top kept), moved up and cut (its left
    // kept), or the whole area.
    enum Place { first, movedLeft, movedUpAndCut, wholeArea };
    const auto placeOf = [](const windowCases::Fit& f) {
        const windowCases::Fit& start = windowCases::fits[0];
        if (!f.keptOnScreen)
            return first;
        if (f.top == start.top)
            return movedLeft;
        return f.left == start.left ? movedUpAndCut : wholeArea;
    };
    for (const windowCases::Fit& f : windowCases::fits) {
        SCOPED_TRACE(f.name);
        TearDown();
        SetUp();
        const std::filesystem::path file =
            folder / (L"fit " + std::to_wstring(f.pictureWidth) + L"x" + std::to_wstring(f.pictureHeight) + L".bmp");
        if (f.pictureWidth == 0)
            writeBytes(file, {});
        else
            writeBytes(file, bmpBytes(Picture::bitmap(f.pictureWidth, f.pictureHeight, clWhite)));
        open(utf8(file));
        EXPECT_TRUE(boxes.empty());
        const HWND form = Form1->handle();
        RECT outer{};
        GetWindowRect(form, &outer);
        RECT frame{0, 0, 0, 0};
        AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(form, GWL_STYLE)), FALSE,
                           static_cast<DWORD>(GetWindowLongPtrW(form, GWL_EXSTYLE)));
        const int frameWidth = frame.right - frame.left;
        const int frameHeight = frame.bottom - frame.top;
        const Rect client = clientRect(form);
        EXPECT_TRUE(inside(outer, work)) << outer.left << ',' << outer.top << " to " << outer.right << ','
                                         << outer.bottom;
        EXPECT_EQ(outer.right - outer.left, client.width + frameWidth);
        EXPECT_EQ(outer.bottom - outer.top, client.height + frameHeight);
        const int wantedWidth = std::max(f.pictureWidth, 241);
        const int wantedHeight = f.pictureHeight + 25;
        switch (placeOf(f)) {
        case first:
            EXPECT_EQ(client, (Rect{0, 0, wantedWidth, wantedHeight}));
            EXPECT_EQ(outer.left, 154);
            EXPECT_EQ(outer.top, 131);
            break;
        case movedLeft:
            EXPECT_EQ(client, (Rect{0, 0, wantedWidth, wantedHeight}));
            EXPECT_EQ(outer.right, work.right) << "moved left just enough";
            EXPECT_EQ(outer.top, 131);
            break;
        case movedUpAndCut:
            EXPECT_EQ(client, (Rect{0, 0, wantedWidth, workHeight - frameHeight}));
            EXPECT_EQ(outer.left, 154);
            EXPECT_EQ(outer.top, work.top);
            EXPECT_EQ(outer.bottom, work.bottom);
            break;
        case wholeArea:
            EXPECT_EQ(toRect(outer), toRect(work));
            break;
        }
        // The nominal size and the picture are the maze's whatever is shown.
        EXPECT_EQ(Form1->outerWidth(), Form1->Image1->picture().width() + 6);
        EXPECT_EQ(Form1->outerHeight(), Form1->Image1->picture().height() + 50);
        EXPECT_EQ(Form1->Image1->picture().width(), f.pictureWidth);
        EXPECT_EQ(toRect(Form1->Image1->bounds()), (Rect{0, 25, client.width, client.height - 25}));
        EXPECT_EQ(toRect(Form1->Panel1->bounds()), (Rect{0, 0, client.width, 25}));
        EXPECT_EQ(toRect(Form1->Button3->bounds()), (Rect{184, 3, 57, 21}));
        EXPECT_TRUE(Form1->Image1->pointerEnabled());
    }
}

// The largest maze the game opens, 16384 x 16384, by its nominal size (a
// picture that large is not needed to size the window): the window is the
// work area, and is played as before.
TEST_F(WindowTest, LargestMazeWindowIsTheWorkArea)
{
    open(maze());
    Form1->setOuterWidth(16384 + 6);
    Form1->setOuterHeight(16384 + 50);
    RECT outer{};
    GetWindowRect(Form1->handle(), &outer);
    EXPECT_EQ(toRect(outer), toRect(monitorOf(Form1->handle()).rcWork));
    EXPECT_EQ(Form1->outerWidth(), 16384 + 6);
    play("m3,9 m7,15 t t m25,15 t m35,10");
    EXPECT_EQ(observe(), (Observed{"0.3", clYellow, false, 0, 35, 10}));
}

// The sizing frame is the window manager's only: to the pointer its edges
// and corners are plain border, and a size asked of the window is refused,
// so the frame stays fixed. Maximised, the window takes the work area with
// the maze at its top-left 1:1 and the face colour around it; restored, it
// has its own size and place back. A maze opened while maximised leaves it
// maximised and gives it the maze's size on restore.
TEST_F(WindowTest, KeepsItsSizeYetMaximises)
{
    open(maze());
    const HWND form = Form1->handle();
    RECT before{};
    GetWindowRect(form, &before);
    const Rect client = clientRect(form);
    const int midX = (before.left + before.right) / 2;
    const int midY = (before.top + before.bottom) / 2;
    for (const POINT p : {POINT{before.left, midY}, POINT{before.right - 1, midY}, POINT{midX, before.top},
                          POINT{midX, before.bottom - 1}, POINT{before.left, before.top},
                          POINT{before.right - 1, before.bottom - 1}}) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        EXPECT_EQ(SendMessageW(form, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y)), HTBORDER);
    }
    EXPECT_EQ(SendMessageW(form, WM_NCHITTEST, 0, MAKELPARAM(midX, before.top + 10)), HTCAPTION);
    SetWindowPos(form, nullptr, 0, 0, before.right - before.left + 50, before.bottom - before.top + 40,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Application->ProcessMessages();
    EXPECT_EQ(clientRect(form), client) << "a size asked of the window";

    const RECT work = monitorOf(form).rcWork;
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(form, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(form, GWL_EXSTYLE)));
    const int caption = -frame.top - frame.bottom;
    const Rect whole{0, 0, work.right - work.left, work.bottom - work.top - caption};
    const auto maximised = [&] {
        ShowWindow(form, SW_MAXIMIZE);
        Application->ProcessMessages();
        ASSERT_TRUE(IsZoomed(form));
        EXPECT_EQ(clientRect(form), whole);
        POINT origin{0, 0};
        ClientToScreen(form, &origin);
        EXPECT_EQ(origin.x, work.left);
        EXPECT_EQ(origin.y, work.top + caption);
        EXPECT_EQ(toRect(Form1->Image1->bounds()), (Rect{0, 25, whole.width, whole.height - 25}));
    };
    maximised();
    const HWND image = Form1->Image1->handle();
    const Picture& maze = Form1->Image1->picture();
    EXPECT_EQ(shown(image, 0, 0), maze.pixel(0, 0));
    EXPECT_EQ(shown(image, 3, 9), maze.pixel(3, 9));
    EXPECT_EQ(shown(image, maze.width() + 20, maze.height() + 20), static_cast<TColor>(GetSysColor(COLOR_BTNFACE)));
    play("m3,9");
    EXPECT_EQ(std::pair(gameState.LastX, gameState.LastY), std::pair(3, 9)) << "played 1:1 from the top-left";

    ShowWindow(form, SW_RESTORE);
    Application->ProcessMessages();
    EXPECT_FALSE(IsZoomed(form));
    RECT after{};
    GetWindowRect(form, &after);
    EXPECT_EQ(toRect(after), toRect(before));

    maximised();
    open(path("big.bmp"));
    EXPECT_TRUE(IsZoomed(form));
    EXPECT_EQ(clientRect(form), whole) << "opened while maximised";
    ShowWindow(form, SW_RESTORE);
    Application->ProcessMessages();
    EXPECT_FALSE(IsZoomed(form));
    EXPECT_EQ(clientRect(form), (Rect{0, 0, 1000, 725}));
    GetWindowRect(form, &after);
    EXPECT_TRUE(inside(after, work));
}

// A tick whose re-arm the system refuses: the tick's work is done all the
// same, and no error is shown; the next ticks come.
TEST_F(WindowTest, TickDoneWhenItsReArmFails)
{
    startRun();
    TTimer::refuseTimers = true;
    play("t t");
    TTimer::refuseTimers = false;
    play("t");
    EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes[0].text);
    EXPECT_EQ(observe(), (Observed{"0.3", clWhite, true, 3, 3, 9}));
}

// The pixels a window shows, top to bottom, as 0x00RRGGBB.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> bits;
    std::uint32_t at(int x, int y) const { return bits[static_cast<std::size_t>(y) * width + x]; }
};

Pixels drawnText(HFONT font, const std::wstring& text, int width, int height)
{
    Pixels p{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    const HGDIOBJ oldFont = SelectObject(dc, font);
    RECT all{0, 0, width, height};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    TextOutW(dc, 2, 2, text.c_str(), static_cast<int>(text.size()));
    GdiFlush();
    std::copy_n(static_cast<const std::uint32_t*>(bits), p.bits.size(), p.bits.begin());
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return p;
}

bool hasInk(const Pixels& p)
{
    return std::any_of(p.bits.begin(), p.bits.end(), [](std::uint32_t c) { return (c & 0xFFFFFF) != 0xFFFFFF; });
}

Pixels shownPixels(HWND hwnd)
{
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    const Rect r = clientRect(hwnd);
    Pixels p{r.width, r.height, std::vector<std::uint32_t>(static_cast<std::size_t>(r.width) * r.height)};
    HDC dc = GetDC(hwnd);
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x) {
            const COLORREF c = GetPixel(dc, x, y);
            p.bits[static_cast<std::size_t>(y) * r.width + x] = GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c);
        }
    ReleaseDC(hwnd, dc);
    return p;
}

// Each caption in the window's font, in whatever locale the test runs:
// every letter drawn as itself, not as the box (or bar) a font draws for a
// letter it lacks.
TEST_F(WindowTest, CaptionsDrawEveryLetter)
{
    for (TButton* button : {Form1->Button1, Form1->Button2, Form1->Button3}) {
        const std::wstring caption = windowText(button->handle());
        const auto font = reinterpret_cast<HFONT>(SendMessageW(button->handle(), WM_GETFONT, 0, 0));
        ASSERT_NE(font, nullptr);
        SCOPED_TRACE(sys::toUtf8(caption) + " in " + sys::toUtf8(faceOf(font)));
        // A private-use character: no font of the window's has it, so it is
        // drawn as the font's missing-letter glyph.
        const Pixels missing = drawnText(font, L"\xE000", 24, 24);
        for (wchar_t letter : caption) {
            const Pixels drawn = drawnText(font, std::wstring(1, letter), 24, 24);
            SCOPED_TRACE(sys::toUtf8(std::wstring(1, letter)));
            EXPECT_TRUE(hasInk(drawn));
            EXPECT_FALSE(drawn.bits == missing.bits) << "drawn as the missing-letter glyph";
        }
    }
}

// The captions as the buttons draw them: at least 3 pixels free between the
// text and the button's 2-pixel frame on each side, in whatever face the
// window chose (under Wine, where none fits at 11 pixels, Tahoma at 10).
TEST_F(WindowTest, CaptionsFitTheirButtons)
{
    // No focus rectangle inside a button.
    SetFocus(Form1->handle());
    Application->ProcessMessages();
    for (TButton* button : {Form1->Button1, Form1->Button2, Form1->Button3}) {
        const std::wstring caption = windowText(button->handle());
        const auto font = reinterpret_cast<HFONT>(SendMessageW(button->handle(), WM_GETFONT, 0, 0));
        SCOPED_TRACE(sys::toUtf8(caption) + " in " + sys::toUtf8(faceOf(font)));
        const Pixels shown = shownPixels(button->handle());
        const std::uint32_t text = GetSysColor(COLOR_BTNTEXT) & 0xFFFFFF;
        const std::uint32_t textRgb = (text & 0xFF) << 16 | (text & 0xFF00) | (text >> 16 & 0xFF);
        int first = shown.width;
        int last = -1;
        for (int y = 2; y < shown.height - 2; ++y)
            for (int x = 2; x < shown.width - 2; ++x)
                if (shown.at(x, y) == textRgb) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
        ASSERT_LE(first, last) << "no text drawn";
        EXPECT_GE(first - 2, 3) << "free on the left";
        EXPECT_GE(shown.width - 3 - last, 3) << "free on the right";
    }
}

// The whole start-up inside its guard, as the entry point runs it: every way
// of closing ends the loop with 0, and the window is gone. The loop ended
// stays ended (the application takes no more messages), so these run last.
struct ExitPath {
    const char* name;
    void (*close)();
};

void PrintTo(const ExitPath& c, std::ostream* out)
{
    *out << c.name;
}

class ExitPaths : public WindowTest, public ::testing::WithParamInterface<ExitPath> {};

TEST_P(ExitPaths, EndTheLoopWithZero)
{
    delete Form1;
    Form1 = nullptr;
    static void (*close)();
    close = GetParam().close;
    static HWND window;
    window = nullptr;
    // Runs once the loop has started.
    SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR id, DWORD) {
        KillTimer(nullptr, id);
        window = Form1->handle();
        close();
    });
    EXPECT_EQ(Application->start(Form1), 0);
    EXPECT_EQ(Form1, nullptr);
    EXPECT_NE(window, nullptr);
    EXPECT_FALSE(IsWindow(window)) << "destroyed by the application on the way out";
    EXPECT_TRUE(boxes.empty());
}

const ExitPath exitPaths[] = {
    {"Konec, while the stopwatch runs", [] { PostMessageW(Form1->Button3->handle(), BM_CLICK, 0, 0); }},
    {"the title bar's close button", [] { PostMessageW(Form1->handle(), WM_SYSCOMMAND, SC_CLOSE, 0); }},
    {"Alt+F4", [] { PostMessageW(Form1->Button1->handle(), WM_SYSKEYDOWN, VK_F4, 1 << 29); }},
};

INSTANTIATE_TEST_SUITE_P(Window, ExitPaths, ::testing::ValuesIn(exitPaths), caseName<ExitPath>);

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    TApplication application;
    application.Initialize();
    return RUN_ALL_TESTS();
}
