// The real window, driven through Qt's own event paths: pointer moves and
// presses go through the window (so Qt's implicit grab applies), clicks
// through the buttons, and the modal boxes and the file dialog are answered
// through the seams the application object and the dialog provide.

#include "ui/Application.h"
#include "tests/support/BmpFile.h"
#include "game/Errors.h"
#include "tests/support/ExampleMaze.h"
#include "tests/support/LargeFiles.h"
#include "tests/support/Observed.h"
#include "tests/support/PictureFiles.h"
#include "tests/support/WindowCases.h"
#include "app/FormLayout.h"
#include "app/Unit1.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFileDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointingDevice>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStringList>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <vector>

// How QCOMPARE shows a state; found by argument-dependent lookup, beside
// Observed.
char* toString(const Observed& o)
{
    return qstrdup(describe(o).c_str());
}

namespace {

Qt::MouseButton qtButton(windowCases::Button button)
{
    switch (button) {
    case windowCases::Button::Left: return Qt::LeftButton;
    case windowCases::Button::Right: return Qt::RightButton;
    case windowCases::Button::Middle: return Qt::MiddleButton;
    case windowCases::Button::None: break;
    }
    return Qt::NoButton;
}

Observed observe()
{
    return observe(*Form1, gameState);
}

QString home; // the empty home folder the whole test runs with

// The help box's text, as the player reads it.
const QString theHelpText = QStringLiteral(
    "Tlačítkem Otevřít si otevřete soubor BMP s bludištěm. Vaším úkolem je umístit kurzor myši na startovní barvu a "
    "bez naražení do zdi se dostat do cílového pole. Tam se pak automaticky zastaví časomíra. Můžete si nakreslit "
    "vlastní bludiště. Příslušné barvy jsou uloženy v prvních třech pixelech prvního řádku souboru - 1.pixel = zeď, "
    "2.pixel = start, 3.pixel = konec. Pokud je ale nezadáte a všechny necháte nakresleny jednou barvou načte se "
    "obvyklé barevné rozložení - start = zelená - konec = červená Hodně zábavy přeje programátor Kobrdan.");

// How far apart the centres of two windows' frames are, in pixels.
int centreDistance(const QWidget* a, const QWidget* b)
{
    return (a->frameGeometry().center() - b->frameGeometry().center()).manhattanLength();
}

// Calls `look` every 20 ms with the modal window shown if it is a `Modal`,
// else with null, for as long as the returned timer runs: the test's way to
// answer a box or dialog from inside its own event loop.
template <typename Modal, typename Look>
std::unique_ptr<QTimer> watchModal(Look look)
{
    auto poll = std::make_unique<QTimer>();
    poll->setInterval(20);
    QObject::connect(poll.get(), &QTimer::timeout, poll.get(),
                     [look] { look(qobject_cast<Modal*>(QApplication::activeModalWidget())); });
    poll->start();
    return poll;
}

// A window whose construction fails, as when its description cannot be read.
struct FailingForm : QWidget {
    static inline FailingForm* instance = nullptr;
    static inline bool storedBeforeConstruction = false;
    FailingForm()
    {
        storedBeforeConstruction = instance == this;
        throw EInvalidGraphic(std::string(messages::bitmapNotValid));
    }
};

} // namespace

Q_DECLARE_METATYPE(Observed)

class WindowTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString maze;      // the 40 x 20 example maze
    QString wideMaze;  // 320 x 200
    QString icon;
    QString metafile;  // 300 x 150
    QString hugeMaze;  // larger than the screen
    std::vector<MessageBoxRequest> boxes;
    std::function<void(const MessageBoxRequest&)> duringBox;
    QStringList answers; // names the dialog confirms, in turn; a null string cancels
    QStringList dialogStartedWith;

    QString path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }

    void writeBytes(const QString& file, const std::vector<std::uint8_t>& bytes)
    {
        writeFile(QFile::encodeName(file).toStdString(), bytes);
    }

    void open(const QString& file)
    {
        answers = QStringList{file};
        QTest::mouseClick(Form1->Button1, Qt::LeftButton);
    }

    // A pointer position in picture coordinates, through the window.
    QPoint inWindow(int x, int y) const { return Form1->Image1->mapTo(Form1, QPoint(x, y)); }
    void moveTo(int x, int y) { QTest::mouseMove(Form1->windowHandle(), inWindow(x, y)); }

    // A tick as the platform delivers it: only while the timer runs.
    void tick()
    {
        QVERIFY(Form1->Timer1->isActive());
        Form1->Timer1Timer(Form1->Timer1);
    }

    // Steps: "m x,y" move, "p x,y" press and hold the left button, "r x,y"
    // release it, "t" one tick, "o" open the example maze again.
    void play(const QString& steps)
    {
        for (const QString& step : steps.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QChar kind = step.front();
            const QStringList xy = step.mid(1).split(QLatin1Char(','));
            const int x = xy.value(0).toInt();
            const int y = xy.value(1).toInt();
            if (kind == QLatin1Char('m'))
                moveTo(x, y);
            else if (kind == QLatin1Char('p'))
                QTest::mousePress(Form1->windowHandle(), Qt::LeftButton, {}, inWindow(x, y));
            else if (kind == QLatin1Char('r'))
                QTest::mouseRelease(Form1->windowHandle(), Qt::LeftButton, {}, inWindow(x, y));
            else if (kind == QLatin1Char('t'))
                tick();
            else if (kind == QLatin1Char('o'))
                open(maze);
            else
                QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
        }
    }

    void startRun()
    {
        open(maze);
        play(QStringLiteral("m3,9 m6,9"));
        QVERIFY(Form1->Timer1->enabled());
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        maze = path("maze.bmp");
        wideMaze = path("wide.bmp");
        icon = path("blue.ico");
        metafile = path("picture.wmf");
        hugeMaze = path("huge.bmp");
        writeBytes(maze, bmpBytes(exampleMaze()));
        writeBytes(metafile, placeableMetafileBytes(300, 150));
        writeBytes(wideMaze, bmpBytes(Picture::bitmap(320, 200, clWhite)));
        writeBytes(icon, blueIconBytes());
        // 3 and 4 GiB, sparse; where they cannot be, their rows skip.
        for (const LargeFile& f : largefiles::all())
            writeLargeFile(f, path(f.name).toStdString());
        writeBytes(path("bad.bmp"), std::vector<std::uint8_t>(64, 'x'));
        writeBytes(path("empty.bmp"), {});
        writeBytes(path("narrow.bmp"), bmpBytes(Picture::bitmap(241, 10, clWhite)));
        writeBytes(path("big.bmp"), bmpBytes(Picture::bitmap(1000, 700, clWhite)));
        writeBytes(path("1200x795.bmp"), bmpBytes(Picture::bitmap(1200, 795, clWhite)));
        writeBytes(path("tall.bmp"), bmpBytes(Picture::bitmap(300, 1100, clWhite)));
        // 1600 x 1200 on the 1280 x 1024 screen: a start at the top left and
        // a wall column at x 1290, beyond the part that is shown.
        Picture huge = Picture::bitmap(1600, 1200, clWhite);
        huge.setPixel(0, 0, clBlack);
        huge.setPixel(1, 0, clLime);
        huge.setPixel(2, 0, clRed);
        for (int y = 10; y <= 20; ++y)
            for (int x = 10; x <= 20; ++x)
                huge.setPixel(x, y, clLime);
        for (int y = 0; y < 1200; ++y)
            huge.setPixel(1290, y, clBlack);
        writeBytes(hugeMaze, bmpBytes(huge));
        QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry(), QRect(0, 0, 1280, 1024));
    }

    void init()
    {
        gameState = {};
        boxes.clear();
        duringBox = nullptr;
        answers.clear();
        dialogStartedWith.clear();
        TApplication::messageBoxAnswer = [this](const MessageBoxRequest& request) {
            boxes.push_back(request);
            if (duringBox)
                duringBox(request);
            return 1;
        };
        TOpenDialog::answer = [this](TOpenDialog& dialog) {
            dialogStartedWith << dialog.fileName();
            if (answers.isEmpty())
                return false;
            const QString name = answers.takeFirst();
            if (name.isNull())
                return false;
            dialog.setFileName(name);
            return true;
        };
        Application->CreateForm(Form1);
        Form1->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
    }

    void cleanup()
    {
        delete Form1;
        Form1 = nullptr;
        TApplication::messageBoxAnswer = nullptr;
        TOpenDialog::answer = nullptr;
    }

    void startsReadyWithAnEmptyMaze()
    {
        QCOMPARE(observe(), (Observed{"0.0", clWhite, false, 0, 0, 0}));
        QVERIFY(!Form1->Image1->pointerEnabled());
        QCOMPARE(Form1->Image1->picture().width(), 0);
        QCOMPARE(Form1->Image1->picture().height(), 0);

        QCOMPARE(Form1->windowTitle(), QStringLiteral("Trulimek! "));
        QCOMPARE(Form1->pos(), QPoint(154, 131));
        QCOMPARE(Form1->size(), QSize(244, 145));
        QCOMPARE(Form1->minimumSize(), Form1->maximumSize());
        const Qt::WindowFlags flags = Form1->windowFlags();
        QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
        QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(flags.testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(!Form1->findChild<QMenuBar*>());
        QCOMPARE(Form1->contextMenuPolicy(), Qt::DefaultContextMenu);
        if (QFontInfo(Form1->font()).family() != QStringLiteral("MS Sans Serif"))
            QCOMPARE(QFontInfo(Form1->font()).pixelSize(), 11);
        QVERIFY(QApplication::windowIcon().availableSizes().contains(QSize(32, 32)));
        // The desktop entry's name, so the desktop matches the window to its launcher.
        QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("cz.trulimek.trulimek"));
        QVERIFY(QFile::exists(QStringLiteral(TRULIMEK_RESOURCES "/cz.trulimek.trulimek.desktop")));
        // Pointer moves reach the game one by one, never merged when it falls behind.
        QVERIFY(!QCoreApplication::testAttribute(Qt::AA_CompressHighFrequencyEvents));

        // Moves over the empty maze area are not reported.
        play(QStringLiteral("m10,10 m100,50 p20,20 m30,30 r30,30"));
        QCOMPARE(observe(), (Observed{"0.0", clWhite, false, 0, 0, 0}));
        QVERIFY(boxes.empty());
    }

    void holdsExactlyItsEightComponents()
    {
        std::set<QString> named;
        for (QObject* o : Form1->findChildren<QObject*>())
            if (!o->objectName().isEmpty() && !o->objectName().startsWith(QLatin1String("qt_")))
                named.insert(o->objectName());
        const std::set<QString> expected{QStringLiteral("Panel1"),  QStringLiteral("Label3"),
                                         QStringLiteral("Timer1"),  QStringLiteral("Image1"),
                                         QStringLiteral("Button1"), QStringLiteral("OpenDialog1"),
                                         QStringLiteral("Button2"), QStringLiteral("Button3")};
        QCOMPARE(named, expected);

        // Creation order is stacking order: Button3 lies above the strip.
        QStringList stacking;
        for (QObject* o : Form1->children())
            if (o->isWidgetType())
                stacking << o->objectName();
        QCOMPARE(stacking, (QStringList{QStringLiteral("Image1"), QStringLiteral("Panel1"), QStringLiteral("Button3")}));
        QCOMPARE(Form1->childAt(200, 10), Form1->Button3);

        QCOMPARE(Form1->Timer1->interval(), 100);
        QCOMPARE(Form1->Timer1->timerType(), Qt::PreciseTimer);
        QVERIFY(!Form1->Timer1->isSingleShot());
        QVERIFY(!Form1->Timer1->isActive());
        QCOMPARE(Form1->OpenDialog1->filter(), QStringLiteral("Bitmaps (*.bmp)"));

        QCOMPARE(Form1->Panel1->palette().color(QPalette::Window), QColor(Qt::black));
        QVERIFY(Form1->Panel1->autoFillBackground());
        QCOMPARE(Form1->Panel1->frameShape(), QFrame::NoFrame);
        QCOMPARE(Form1->Panel1->focusPolicy(), Qt::NoFocus);
        QVERIFY(Form1->Label3->autoFillBackground());
        QCOMPARE(Form1->Label3->alignment(), Qt::AlignCenter);
        QCOMPARE(Form1->Label3->focusPolicy(), Qt::NoFocus);
        QVERIFY(Form1->Image1->hasMouseTracking());
        QVERIFY(Form1->Image1->isEnabled()); // its own flag is separate and starts off

        const std::vector<std::pair<QPushButton*, QString>> buttons{
            {Form1->Button1, QStringLiteral("Otevřít")},
            {Form1->Button2, QStringLiteral("Nápověda")},
            {Form1->Button3, QStringLiteral("Konec")}};
        for (const auto& [button, text] : buttons) {
            QCOMPARE(button->text(), text);
            QVERIFY(!button->autoDefault());
            QVERIFY(!button->isDefault());
            QVERIFY(button->toolTip().isEmpty());
            QVERIFY(button->shortcut().isEmpty());
        }
    }

    void layout_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");
        for (const windowCases::Place& p : windowCases::layout)
            QTest::newRow(p.name) << QString::fromUtf8(p.name) << QString::fromUtf8(p.parent)
                                  << QRect(p.left, p.top, p.width, p.height) << QString::fromUtf8(p.text);
    }

    void layout()
    {
        QFETCH(QString, name);
        QFETCH(QString, parent);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        auto* widget = Form1->findChild<QWidget*>(name);
        QVERIFY(widget);
        QCOMPARE(widget->parentWidget()->objectName(), parent);
        QCOMPARE(widget->geometry(), geometry);
        QVERIFY(widget->isVisible());
        if (auto* label = qobject_cast<QLabel*>(widget))
            QCOMPARE(label->text(), text);
        else if (auto* button = qobject_cast<QPushButton*>(widget))
            QCOMPARE(button->text(), text);
        else
            QVERIFY(text.isEmpty());
    }

    void tabCyclesTheThreeButtons()
    {
        Form1->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
        Form1->Button1->setFocus();
        QList<QWidget*> seen;
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            seen << QApplication::focusWidget();
        }
        QCOMPARE(seen, (QList<QWidget*>{Form1->Button2, Form1->Button3, Form1->Button1}));
    }

    // On the 1280 x 1024 screen, the window first at 154, 131.
    void windowFitsThePicture_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QSize>("client");
        QTest::addColumn<QRect>("image");
        QTest::addColumn<QPoint>("place");
        for (const windowCases::Fit& f : windowCases::fits)
            QTest::newRow(f.name) << QString::fromUtf8(f.file) << QSize(f.clientWidth, f.clientHeight)
                                  << QRect(f.imageLeft, f.imageTop, f.imageWidth, f.imageHeight)
                                  << QPoint(f.left, f.top);
    }

    void windowFitsThePicture()
    {
        QFETCH(QString, file);
        QFETCH(QSize, client);
        QFETCH(QRect, image);
        QFETCH(QPoint, place);
        open(dir.filePath(file));
        QVERIFY(boxes.empty());
        QCOMPARE(Form1->size(), client);
        QCOMPARE(Form1->minimumSize(), client);
        QCOMPARE(Form1->maximumSize(), client);
        QCOMPARE(Form1->pos(), place);
        QVERIFY(Form1->screen()->availableGeometry().contains(Form1->frameGeometry()));
        QCOMPARE(Form1->outerWidth(), Form1->Image1->picture().width() + 6);
        QCOMPARE(Form1->outerHeight(), Form1->Image1->picture().height() + 50);
        QCOMPARE(Form1->Image1->geometry(), image);
        QCOMPARE(Form1->Panel1->geometry(), QRect(0, 0, client.width(), 25));
        QCOMPARE(Form1->Button3->geometry(), QRect(184, 3, 57, 21));
        QVERIFY(Form1->Image1->pointerEnabled());
    }

    void wholeGames_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<Observed>("expected");
        for (const windowCases::Game& g : windowCases::games)
            QTest::newRow(g.name) << QString::fromUtf8(g.steps) << g.expected;
    }

    void wholeGames()
    {
        QFETCH(QString, steps);
        QFETCH(Observed, expected);
        open(maze);
        play(steps);
        QCOMPARE(observe(), expected);
        QVERIFY(boxes.empty());
    }

    // Qt hands on every move the window system reports, however fast they
    // come (the application does not compress them), so each is swept.
    void mergedMovesAreEachSwept_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<Observed>("expected");
        for (const windowCases::MergedMoves& m : windowCases::mergedMoves)
            QTest::newRow(m.name) << QString::fromUtf8(m.before) + QLatin1Char(' ') + QString::fromUtf8(m.path)
                                  << m.expected;
    }

    void mergedMovesAreEachSwept()
    {
        QFETCH(QString, steps);
        QFETCH(Observed, expected);
        QVERIFY(!QCoreApplication::testAttribute(Qt::AA_CompressHighFrequencyEvents));
        open(maze);
        play(steps);
        QCOMPARE(observe(), expected);
    }

    // Outside Image1, only the left button held after a press on it extends
    // the tracking; Qt would deliver the moves for any button. Its right and
    // bottom edge are outside.
    void onlyTheLeftButtonTracksOutside_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QPoint>("outside");
        QTest::addColumn<bool>("reported");
        for (const windowCases::ButtonName& b : windowCases::buttons)
            for (const windowCases::PointerPlace& p : windowCases::places)
                QTest::addRow("%s, %s", b.name, p.name)
                    << int(qtButton(b.button)) << QPoint(p.x, p.y) << windowCases::reported(b.button, p);
    }

    void onlyTheLeftButtonTracksOutside()
    {
        QFETCH(int, button);
        QFETCH(QPoint, outside);
        QFETCH(bool, reported);
        const auto held = Qt::MouseButton(button);
        open(maze);
        play(QStringLiteral("m3,9"));
        if (held != Qt::NoButton)
            QTest::mousePress(Form1->windowHandle(), held, {}, inWindow(3, 9));
        // No press takes the pointer for good: Qt's own grab ends with the press.
        QCOMPARE(QWidget::mouseGrabber(), nullptr);
        play(QStringLiteral("m6,9"));
        const Observed running = observe();
        QVERIFY(running.timer);
        QSignalSpy moves(Form1->Image1, &TImage::mouseMoved);
        moveTo(outside.x(), outside.y());
        QCOMPARE(moves.size(), reported ? 1 : 0);
        if (reported)
            QCOMPARE(QPoint(gameState.LastX, gameState.LastY), outside);
        else
            QCOMPARE(observe(), running);
        if (held != Qt::NoButton)
            QTest::mouseRelease(Form1->windowHandle(), held, {}, inWindow(outside.x(), outside.y()));
    }

    // A press on the black strip, on its label or on a button, then a drag
    // onto the maze (windowCases::dragsOnto). Qt's implicit grab keeps every
    // move after a press for the widget pressed; the form hands those over
    // the maze on to it, as on Windows, where nothing takes the pointer on a
    // press there, while a button keeps them, as a Windows button takes the
    // pointer. A finger is a touch that Qt turns into the mouse's press,
    // moves and release.
    void aDragOntoTheMaze_data()
    {
        QTest::addColumn<int>("pointer");
        QTest::addColumn<QPoint>("press");
        QTest::addColumn<bool>("reported");
        for (const windowCases::DragOnto& d : windowCases::dragsOnto)
            QTest::newRow(d.name) << int(d.pointer) << QPoint(d.x, d.y) << d.reported;
    }

    void aDragOntoTheMaze()
    {
        QFETCH(int, pointer);
        QFETCH(QPoint, press);
        QFETCH(bool, reported);
        const bool finger = windowCases::Pointer(pointer) == windowCases::Pointer::Finger;
        const Qt::MouseButton button =
            windowCases::Pointer(pointer) == windowCases::Pointer::RightButton ? Qt::RightButton : Qt::LeftButton;
        startRun();
        QWindow* window = Form1->windowHandle();
        static QPointingDevice* const touchScreen = QTest::createTouchDevice();
        const auto down = [&](QPoint p) {
            if (finger)
                QTest::touchEvent(window, touchScreen).press(0, inWindow(p.x(), p.y()));
            else
                QTest::mousePress(window, button, {}, inWindow(p.x(), p.y()));
        };
        const auto moveHeld = [&](QPoint p) {
            if (finger)
                QTest::touchEvent(window, touchScreen).move(0, inWindow(p.x(), p.y()));
            else
                QTest::mouseMove(window, inWindow(p.x(), p.y()));
        };
        const auto up = [&](QPoint p) {
            if (finger)
                QTest::touchEvent(window, touchScreen).release(0, inWindow(p.x(), p.y()));
            else
                QTest::mouseRelease(window, button, {}, inWindow(p.x(), p.y()));
        };
        // The row's place is the strip itself, the label or a button.
        QWidget* pressed = Form1->childAt(inWindow(press.x(), press.y()));
        QVERIFY(pressed == Form1->Panel1 || pressed == Form1->Label3 || pressed == Form1->Button2);
        down(press);
        const Observed running = observe();
        QSignalSpy moves(Form1->Image1, &TImage::mouseMoved);
        // Along the strip first (nothing), then onto the maze.
        moveHeld(press + QPoint(1, 0));
        QCOMPARE(moves.size(), 0);
        moveHeld({7, 9});
        moveHeld({8, 10});
        QCOMPARE(moves.size(), reported ? 2 : 0);
        if (reported)
            QCOMPARE(QPoint(gameState.LastX, gameState.LastY), QPoint(8, 10));
        else
            QCOMPARE(observe(), running);
        up({8, 10});
        // Released off the button: no click.
        QVERIFY(boxes.empty());
        // Released, the moves over the maze come as ever.
        moveTo(9, 10);
        QCOMPARE(moves.size(), reported ? 3 : 1);
        QCOMPARE(QPoint(gameState.LastX, gameState.LastY), QPoint(9, 10));
    }

    // Keys and the focus on the window as it starts (windowCases::keyCases),
    // each key through the window to the focused button.
    void keysAndTheFocus_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("focused");
        QTest::addColumn<int>("helpBoxes");
        for (const windowCases::KeyCase& k : windowCases::keyCases)
            QTest::newRow(k.name) << QString::fromUtf8(k.steps) << QString::fromUtf8(k.focused) << k.helpBoxes;
    }

    void keysAndTheFocus()
    {
        QFETCH(QString, steps);
        QFETCH(QString, focused);
        QFETCH(int, helpBoxes);
        Form1->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
        QWindow* window = Form1->windowHandle();
        const struct {
            const char* step;
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
        } keys[] = {
            {"tab", Qt::Key_Tab, Qt::NoModifier},
            {"shift+tab", Qt::Key_Backtab, Qt::ShiftModifier},
            {"enter", Qt::Key_Return, Qt::NoModifier},
            {"shift+enter", Qt::Key_Return, Qt::ShiftModifier},
            {"ctrl+enter", Qt::Key_Return, Qt::ControlModifier},
            {"space", Qt::Key_Space, Qt::NoModifier},
        };
        for (const QString& step : steps.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (step == QStringLiteral("click")) {
                QTest::mouseClick(window, Qt::LeftButton, {}, inWindow(10, 10));
                continue;
            }
            const auto key = std::find_if(std::begin(keys), std::end(keys),
                                          [&](const auto& k) { return step == QLatin1String(k.step); });
            QVERIFY2(key != std::end(keys), qPrintable(step));
            QTest::keyClick(window, key->key, key->modifiers);
        }
        QVERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->objectName(), focused);
        QCOMPARE(int(boxes.size()), helpBoxes);
        for (const MessageBoxRequest& box : boxes)
            QCOMPARE(box.caption.toStdString(), std::string(messages::helpCaption));
    }

    // With the left button held after a press on the strip, the form hands
    // the picture only the moves over it: its right and bottom edge, and
    // everything beyond, are outside.
    void aDragFromTheStripStopsAtThePicturesEdges_data()
    {
        QTest::addColumn<QPoint>("place");
        QTest::addColumn<bool>("overImage");
        for (const windowCases::PointerPlace& p : windowCases::places)
            QTest::newRow(p.name) << QPoint(p.x, p.y) << p.overImage;
    }

    void aDragFromTheStripStopsAtThePicturesEdges()
    {
        QFETCH(QPoint, place);
        QFETCH(bool, overImage);
        startRun();
        // The strip's own face, between the label and the first button.
        const QPoint press = Form1->Panel1->mapTo(Form1, QPoint(60, 12));
        QCOMPARE(Form1->childAt(press), Form1->Panel1);
        QTest::mousePress(Form1->windowHandle(), Qt::LeftButton, {}, press);
        QSignalSpy moves(Form1->Image1, &TImage::mouseMoved);
        moveTo(place.x(), place.y());
        QCOMPARE(moves.size(), overImage ? 1 : 0);
        QTest::mouseRelease(Form1->windowHandle(), Qt::LeftButton, {}, inWindow(place.x(), place.y()));
    }

    // The maximise button works as the fixed frame's does on Windows: the
    // window takes the screen's available area with the maze at its top-left,
    // 1:1, the face colour around it, and restoring gives the fixed size back.
    void maximisesAndRestores()
    {
        open(maze);
        const QSize client = Form1->size();
        const TColor corner = Form1->Image1->picture().pixel(0, 0);
        // Away from the top-left, so that a restore to it would show.
        const QPoint place = Form1->pos();
        QCOMPARE(place, QPoint(154, 131));
        Form1->showMaximized();
        QTRY_VERIFY(Form1->isMaximized());
        const QRect area = Form1->screen()->availableGeometry();
        const QSize whole = area.size() - (Form1->frameGeometry().size() - Form1->size());
        QTRY_COMPARE(Form1->size(), whole);
        QCOMPARE(Form1->minimumSize(), whole);
        QCOMPARE(Form1->maximumSize(), whole);
        QCOMPARE(Form1->Panel1->geometry(), QRect(0, 0, whole.width(), 25));
        QCOMPARE(Form1->Image1->geometry(), QRect(0, 25, whole.width(), whole.height() - 25));
        const QImage shown = Form1->grab().toImage();
        const qreal scale = shown.devicePixelRatio();
        const QPoint topLeft = inWindow(0, 0) * scale;
        const QPoint beyond =
            inWindow(Form1->Image1->picture().width() + 20, Form1->Image1->picture().height() + 20) * scale;
        QCOMPARE(shown.pixelColor(topLeft).rgb() & 0xFFFFFF,
                 QColor(red(corner), green(corner), blue(corner)).rgb() & 0xFFFFFF);
        QCOMPARE(shown.pixelColor(beyond), Form1->palette().color(QPalette::Window));
        // Still played 1:1 from the top-left.
        play(QStringLiteral("m3,9"));
        QCOMPARE(QPoint(gameState.LastX, gameState.LastY), QPoint(3, 9));

        Form1->showNormal();
        QTRY_VERIFY(!Form1->isMaximized());
        QTRY_COMPARE(Form1->size(), client);
        QTRY_COMPARE(Form1->pos(), place);
        QCOMPARE(Form1->minimumSize(), client);
        QCOMPARE(Form1->maximumSize(), client);
        QVERIFY(Form1->screen()->availableGeometry().contains(Form1->frameGeometry()));
        QCOMPARE(Form1->Image1->geometry().topLeft(), QPoint(0, 25));
    }

    // A maze larger than the screen plays by the same rules: the part beyond
    // what is shown is outside the window, tracked only with the left button.
    void beyondTheShownPartOfAHugeMaze_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<Observed>("expected");
        // Out across the wall at x 1290, then back to 40, 15.
        QTest::newRow("left: the wall beyond is crossed")
            << int(Qt::LeftButton) << Observed{"CHYBA", clAqua, false, 0, 1300, 15};
        QTest::newRow("right: the move beyond is not reported")
            << int(Qt::RightButton) << Observed{"0.0", clWhite, true, 0, 40, 15};
    }

    void beyondTheShownPartOfAHugeMaze()
    {
        QFETCH(int, button);
        QFETCH(Observed, expected);
        open(hugeMaze);
        QCOMPARE(Form1->Image1->picture().width(), 1600);
        QCOMPARE(Form1->Image1->width(), 1280);
        play(QStringLiteral("m15,15"));
        QTest::mousePress(Form1->windowHandle(), Qt::MouseButton(button), {}, inWindow(15, 15));
        play(QStringLiteral("m30,15 m1300,15 m40,15"));
        QTest::mouseRelease(Form1->windowHandle(), Qt::MouseButton(button), {}, inWindow(40, 15));
        QCOMPARE(observe(), expected);
        QVERIFY(boxes.empty());
    }

    // Every caption inside its button, clear of the button's frame by a
    // margin, at every scale the tests run at.
    void captionsFitTheirButtons()
    {
        const QString family = QFontInfo(Form1->font()).family();
        QVERIFY2(family == QStringLiteral("MS Sans Serif") || family == QStringLiteral("DejaVu Sans Condensed"),
                 qPrintable(family));
        for (QPushButton* button : {Form1->Button1, Form1->Button2, Form1->Button3}) {
            QStyleOptionButton option;
            option.initFrom(button);
            const QRect inside = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
            const int text = QFontMetrics(button->font()).horizontalAdvance(button->text());
            const int margin = 2;
            QVERIFY2(text + 2 * margin <= inside.width(),
                     qPrintable(QStringLiteral("%1: %2 pixels of text, %3 inside the frame")
                                    .arg(button->text())
                                    .arg(text)
                                    .arg(inside.width())));
        }
    }

    // Qt's own texts follow the system's language (Debian's Qt
    // translations); with a Czech desktop the file dialog speaks Czech.
    void qtTextsFollowTheSystemLanguage()
    {
        const QString open = QCoreApplication::translate("QFileDialog", "Open");
        if (QLocale::system().language() == QLocale::Czech)
            QCOMPARE(open, QStringLiteral("Otevřít"));
        else
            QCOMPARE(open, QStringLiteral("Open"));
        QVERIFY(Application->translateQt(QLocale(QLocale::Czech, QLocale::Czechia)));
        QCOMPARE(QCoreApplication::translate("QFileDialog", "Open"), QStringLiteral("Otevřít"));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Zrušit"));
        Application->translateQt(QLocale::system());
        QCOMPARE(QCoreApplication::translate("QFileDialog", "Open"), open);
    }

    // Whatever the language, the game's own texts stay as they are.
    void gameTextsStayCzechInEveryLanguage()
    {
        for (const QLocale& locale : {QLocale(QLocale::Czech, QLocale::Czechia), QLocale(QLocale::German),
                                      QLocale(QLocale::English)}) {
            Application->translateQt(locale);
            delete Form1;
            Application->CreateForm(Form1);
            Form1->show();
            QVERIFY(QTest::qWaitForWindowExposed(Form1));
            QCOMPARE(Form1->windowTitle(), QStringLiteral("Trulimek! "));
            QCOMPARE(Form1->Button1->text(), QStringLiteral("Otevřít"));
            QCOMPARE(Form1->Button2->text(), QStringLiteral("Nápověda"));
            QCOMPARE(Form1->Button3->text(), QStringLiteral("Konec"));
            QCOMPARE(Form1->OpenDialog1->filter(), QStringLiteral("Bitmaps (*.bmp)"));
            QTest::mouseClick(Form1->Button2, Qt::LeftButton);
            open(path("maze.jpg"));
            play(QStringLiteral("m1,1"));
            QCOMPARE(boxes.size(), std::size_t{2});
            QCOMPARE(boxes[0].text, theHelpText);
            QCOMPARE(boxes[0].caption, QStringLiteral("Jak hrát?"));
            QCOMPARE(boxes[1].text, QStringLiteral("Unknown picture file extension (.jpg)"));
            boxes.clear();
        }
        Application->translateQt(QLocale::system());
    }

    // Every device pixel reads as the picture pixel drawn under it, at the
    // scale the suite runs at: the window system's position in device pixels
    // reaches Qt whole, and Qt's widget position is rounded to whole logical
    // pixels, which at scale 2 reads every odd device pixel as its right or
    // lower neighbour.
    void eachDevicePixelReadsThePixelUnderIt_data()
    {
        QTest::addColumn<QPoint>("device");
        QTest::addColumn<QPoint>("picture");
        const qreal scale = qApp->devicePixelRatio();
        for (const windowCases::DevicePixel& row : windowCases::devicePixels)
            if (row.scale == scale)
                QTest::newRow(row.name) << QPoint(row.deviceX, row.deviceY) << QPoint(row.pictureX, row.pictureY);
    }

    void eachDevicePixelReadsThePixelUnderIt()
    {
        QFETCH(QPoint, device);
        QFETCH(QPoint, picture);
        open(maze);
        const qreal scale = Form1->devicePixelRatio();
        QWindow* window = Form1->windowHandle();
        // The position in the window as the window system gives it, in
        // device pixels, which Qt divides by the scale.
        const QPointF at = QPointF(inWindow(0, 0)) + QPointF(device) / scale;
        moveTo(100, 5);
        qt_handleMouseEvent(window, at, window->mapToGlobal(at), Qt::NoButton, Qt::NoButton, QEvent::MouseMove,
                            Qt::NoModifier, 0);
        QCoreApplication::processEvents();
        QCOMPARE(QPoint(gameState.LastX, gameState.LastY), picture);
    }

    void pointerCoordinates_data()
    {
        QTest::addColumn<double>("logical");
        QTest::addColumn<int>("reported");
        QTest::newRow("whole") << 12.0 << 12;
        QTest::newRow("half pixel at 2x") << 12.5 << 12;
        QTest::newRow("just left of the maze") << -0.5 << -1;
        QTest::newRow("largest") << 32767.0 << 32767;
        QTest::newRow("one past wraps") << 32768.0 << -32768;
        QTest::newRow("below the smallest wraps") << -32769.0 << 32767;
        QTest::newRow("a whole word round") << 65541.0 << 5;
    }

    void pointerCoordinates()
    {
        QFETCH(double, logical);
        QFETCH(int, reported);
        QCOMPARE(int(form::pointerCoordinate(logical)), reported);
    }

    // Each move before the first tick enables the timer again; that must not
    // push the first tick back.
    void enablingARunningTimerKeepsItsPeriod()
    {
        TTimer& timer = *Form1->Timer1;
        timer.setEnabled(true);
        QTest::qWait(50);
        const int before = timer.remainingTime();
        timer.setEnabled(true);
        QVERIFY(timer.remainingTime() <= before);
        timer.setEnabled(false);
        QVERIFY(!timer.isActive());
        timer.setEnabled(false);
        QVERIFY(!timer.enabled());
    }

    // The real timer: moves every 30 ms before the first tick enable the
    // running timer again and again; the ticks come all the same.
    void realTimerTicksThroughMovesBeforeTheFirstTick()
    {
        const windowCases::RealTimer& c = windowCases::realTimer;
        open(maze);
        moveTo(c.startX, c.startY);
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; clock.elapsed() < c.forAtLeast || (gameState.Tenths < c.tenths && clock.elapsed() < c.atMost);
             ++i) {
            moveTo(c.pathX[i % 3], c.pathY);
            QTest::qWait(c.every);
        }
        QVERIFY2(gameState.Tenths >= c.tenths, qPrintable(QString::number(gameState.Tenths)));
        QVERIFY(Form1->Timer1->enabled());
        QCOMPARE(Form1->Label3->color(), clWhite);
    }

    void pictureDrawnOneToOne()
    {
        open(maze);
        const QImage shot = Form1->Image1->grab().toImage();
        const qreal scale = shot.devicePixelRatio();
        const Picture& picture = Form1->Image1->picture();
        const auto at = [&](int x, int y) { return shot.pixelColor(int(x * scale), int(y * scale)).rgb(); };
        const auto colourOf = [](TColor c) { return qRgb(red(c), green(c), blue(c)); };
        // The key pixels show the wall colour they were painted over with.
        for (const QPoint p : {QPoint(0, 0), QPoint(1, 0), QPoint(2, 0), QPoint(3, 9), QPoint(20, 5), QPoint(35, 10),
                               QPoint(39, 19), QPoint(10, 15)})
            QCOMPARE(at(p.x(), p.y()), colourOf(picture.pixel(p.x(), p.y())));
        QCOMPARE(at(1, 0), colourOf(clBlack));
        // Beside the picture: the face colour, not grey and not stretched.
        QCOMPARE(at(100, 10), Form1->palette().color(QPalette::Window).rgb());
    }

    void helpBoxLeavesTheRunGoing()
    {
        startRun();
        const Observed before = observe();
        duringBox = [](const MessageBoxRequest&) {
            // The box's own loop goes on delivering the real timer's ticks.
            QTRY_VERIFY_WITH_TIMEOUT(gameState.Tenths >= 2, 5000);
        };
        QTest::mouseClick(Form1->Button2, Qt::LeftButton);
        QCOMPARE(boxes.size(), std::size_t{1});
        QCOMPARE(boxes[0].text, QString::fromUtf8(messages::helpText));
        QCOMPARE(boxes[0].text, theHelpText);
        QCOMPARE(boxes[0].caption, QStringLiteral("Jak hrát?"));
        QCOMPARE(boxes[0].flags, MB_OK);
        QVERIFY(!boxes[0].text.contains(QLatin1Char('\n')));
        QVERIFY(boxes[0].text.startsWith(QStringLiteral("Tlačítkem Otevřít si otevřete soubor BMP")));
        QVERIFY(boxes[0].text.endsWith(QStringLiteral("Hodně zábavy přeje programátor Kobrdan.")));

        Observed after = observe();
        QVERIFY(after.tenths >= 2);
        after.caption = before.caption;
        after.tenths = before.tenths;
        QCOMPARE(after, before);
    }

    // The platform's own boxes, not the seam: icon, caption, one OK button,
    // and the stopwatch counting behind them.
    void realMessageBoxes_data()
    {
        QTest::addColumn<bool>("help");
        QTest::addColumn<QString>("thrown"); // when not empty: thrown by a handler instead of a failed Open
        QTest::newRow("error box") << false << QString();
        QTest::newRow("help box") << true << QString();
        QTest::newRow("error box, a message of two lines") << false << QString::fromUtf8(messages::outOfMemory);
    }

    void realMessageBoxes()
    {
        QFETCH(bool, help);
        QFETCH(QString, thrown);
        Form1->move(500, 400); // room all round, so the box can be centred
        startRun();
        // No run, no ticks: the box below would wait for them.
        if (QTest::currentTestFailed())
            return;
        TApplication::messageBoxAnswer = nullptr;
        struct Seen {
            QMessageBox::Icon icon = QMessageBox::NoIcon;
            QString caption, text;
            qsizetype buttons = 0;
            bool ok = false;
            int tenthsAtShow = -1, tenthsAtClose = -1;
            int offCentre = -1;
            QString label;
            Qt::TextFormat format = Qt::AutoText;
        } seen;
        QElapsedTimer shown;
        const auto poll = watchModal<QMessageBox>([&](QMessageBox* box) {
            if (!box)
                return;
            if (seen.tenthsAtShow < 0) {
                seen = {box->icon(), box->windowTitle(), box->text(), box->buttons().size(),
                        box->standardButton(box->buttons().value(0)) == QMessageBox::Ok, gameState.Tenths, -1,
                        centreDistance(box, Form1), QString(), box->textFormat()};
                if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
                    seen.label = label->text();
                shown.start();
            }
            if (gameState.Tenths >= seen.tenthsAtShow + 2) {
                seen.tenthsAtClose = gameState.Tenths;
                box->button(QMessageBox::Ok)->click();
            } else if (shown.elapsed() > 5000) {
                // The stopwatch stands still behind the box: closed, so the
                // test fails now rather than at its time limit.
                box->done(QMessageBox::Ok);
            }
        });
        if (help) {
            QTest::mouseClick(Form1->Button2, Qt::LeftButton);
        } else if (!thrown.isEmpty()) {
            struct Thrower : QObject {
                std::string message;
                bool event(QEvent*) override { throw EWin32Error(message); }
            } thrower;
            thrower.message = thrown.toStdString();
            QEvent event(QEvent::User);
            QCoreApplication::sendEvent(&thrower, &event);
        } else {
            open(path("missing.bmp"));
        }
        poll->stop();

        const QString text = help              ? theHelpText
                             : thrown.isEmpty() ? QStringLiteral("Cannot open file ") + path("missing.bmp")
                                                : thrown;
        QCOMPARE(seen.icon, help ? QMessageBox::NoIcon : QMessageBox::Critical);
        QCOMPARE(seen.caption, help ? QStringLiteral("Jak hrát?") : QStringLiteral("ui_tests"));
        QCOMPARE(seen.text, text);
        QCOMPARE(seen.label, text);
        QVERIFY2(seen.offCentre >= 0 && seen.offCentre <= 2, qPrintable(QString::number(seen.offCentre)));
        QCOMPARE(seen.buttons, 1);
        QVERIFY(seen.ok);
        QCOMPARE(seen.format, Qt::PlainText);
        QVERIFY(seen.tenthsAtClose >= seen.tenthsAtShow + 2);
        QVERIFY(Form1->Timer1->enabled());
    }

    void failedOpenKeepsEverything_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown extension") << path("maze.jpg") << "Unknown picture file extension (.jpg)";
        QTest::newRow("extension case as typed") << path("maze.JPG") << "Unknown picture file extension (.JPG)";
        QTest::newRow("no extension") << path("maze") << "Unknown picture file extension (.)";
        QTest::newRow("missing file") << path("missing.bmp") << QStringLiteral("Cannot open file ") + path("missing.bmp");
        QTest::newRow("not a bitmap inside") << path("bad.bmp") << "Bitmap image is not valid";
    }

    void failedOpenKeepsEverything()
    {
        QFETCH(QString, file);
        QFETCH(QString, message);
        startRun();
        tick();
        const Observed before = observe();
        const GameState state = gameState;
        const QSize size = Form1->size();
        const std::uint32_t* pixels = Form1->Image1->picture().bits();

        open(file);
        QCOMPARE(boxes.size(), std::size_t{1});
        QCOMPARE(boxes[0].text, message);
        QCOMPARE(boxes[0].flags, MB_ICONERROR | MB_OK);
        QCOMPARE(boxes[0].caption, Application->Title());
        QCOMPARE(Application->Title(), QStringLiteral("ui_tests"));

        QCOMPARE(observe(), before);
        QVERIFY(gameState == state);
        QCOMPARE(Form1->size(), size);
        QCOMPARE(Form1->Image1->picture().bits(), pixels);
        QVERIFY(Form1->Image1->pointerEnabled());
        // The loop went on: the game still plays.
        tick();
        QCOMPARE(observe().caption, std::string("0.2"));
    }

    void cancelChangesNothing()
    {
        startRun();
        const Observed before = observe();
        const QSize size = Form1->size();
        answers = QStringList{QString()};
        QTest::mouseClick(Form1->Button1, Qt::LeftButton);
        QCOMPARE(dialogStartedWith.last(), maze);
        QCOMPARE(observe(), before);
        QCOMPARE(Form1->size(), size);
        QVERIFY(boxes.empty());
    }

    // An icon or a metafile loads and sizes the window, then fails at the
    // first pixel read; Image1 stays without pointer events.
    void iconOrMetafileAsTheFirstFile_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QSize>("client");
        QTest::addColumn<bool>("drawn"); // the icon shows; a metafile draws nothing
        QTest::newRow("icon, 16 x 16") << icon << QSize(241, 16 + 25) << true;
        QTest::newRow("placeable metafile, 300 x 150") << metafile << QSize(300, 150 + 25) << false;
        // Only the drawn image of an icon is kept and handed to Qt, only
        // the headers of a metafile read.
        QTest::newRow("icon, 3 GiB, images at both ends") << path("icon-3g.ico") << QSize(241, 16 + 25) << true;
        QTest::newRow("icon, 4 GiB, images at both ends") << path("icon-4g.ico") << QSize(241, 16 + 25) << true;
        QTest::newRow("enhanced metafile, 4 GiB, 96 x 96") << path("metafile-4g.emf") << QSize(241, 96 + 25) << false;
        QTest::newRow("placeable metafile, 4 GiB, 300 x 150") << path("metafile-4g.wmf") << QSize(300, 150 + 25)
                                                              << false;
    }

    void iconOrMetafileAsTheFirstFile()
    {
        QFETCH(QString, file);
        QFETCH(QSize, client);
        QFETCH(bool, drawn);
        if (!QFileInfo::exists(file))
            QSKIP("no sparse files here");
        open(file);
        QVERIFY(Form1->Image1->picture().fileBytes().size() < std::size_t{64} << 10);
        QCOMPARE(boxes.size(), std::size_t{1});
        QCOMPARE(boxes[0].text, QStringLiteral("Can only modify an image if it contains a bitmap"));
        QCOMPARE(boxes[0].flags, MB_ICONERROR | MB_OK);
        QVERIFY(!Form1->Image1->pointerEnabled());
        QCOMPARE(Form1->size(), client);
        QCOMPARE(Form1->outerWidth(), Form1->Image1->picture().width() + 6);
        QCOMPARE(Form1->outerHeight(), Form1->Image1->picture().height() + 50);
        QVERIFY(gameState == GameState{});
        const QImage shot = Form1->Image1->grab().toImage();
        const qreal scale = shot.devicePixelRatio();
        QCOMPARE(shot.pixelColor(int(5 * scale), int(5 * scale)),
                 drawn ? QColor(Qt::blue) : Form1->palette().color(QPalette::Window));
        // Still disabled: moves change nothing and raise nothing.
        play(QStringLiteral("m5,5 m8,8"));
        QCOMPARE(boxes.size(), std::size_t{1});
    }

    void iconAfterAMazeFailsEachMove()
    {
        open(maze);
        play(QStringLiteral("m3,9"));
        const GameState state = gameState;
        open(icon);
        QCOMPARE(boxes.size(), std::size_t{1});
        QVERIFY(Form1->Image1->pointerEnabled());
        QVERIFY(gameState == state);
        play(QStringLiteral("m5,5"));
        QCOMPARE(boxes.size(), std::size_t{2});
        QCOMPARE(boxes[1].text, QStringLiteral("Can only modify an image if it contains a bitmap"));
        QVERIFY(gameState == state);
        open(maze);
        play(QStringLiteral("m4,9"));
        QCOMPARE(observe(), (Observed{"0.0", clWhite, false, 0, 4, 9}));
    }

    void errorTexts_data()
    {
        QTest::addColumn<int>("thrown");
        QTest::addColumn<QString>("text");
        for (const windowCases::ErrorText& e : windowCases::errorTexts)
            QTest::newRow(e.name) << int(e.thrown) << QString::fromStdString(e.text());
    }

    // A handler that throws: the error box shows the text for what it threw,
    // and the window goes on taking clicks.
    void errorTexts()
    {
        QFETCH(int, thrown);
        QFETCH(QString, text);
        Form1->Button2->OnClick = [thrown](TObject*) { windowCases::throwCase(windowCases::Thrown(thrown)); };
        QTest::mouseClick(Form1->Button2, Qt::LeftButton);
        QTest::mouseClick(Form1->Button2, Qt::LeftButton);
        QCOMPARE(boxes.size(), std::size_t{2});
        for (const MessageBoxRequest& box : boxes) {
            QCOMPARE(box.text, text);
            QCOMPARE(box.flags, MB_ICONERROR | MB_OK);
            QCOMPARE(box.caption, Application->Title());
        }
    }

    void exceptionsNeverEscapeIntoQt_data() { errorTexts_data(); }

    // Nothing thrown anywhere in event delivery reaches Qt: it becomes the
    // error box and the loop goes on.
    void exceptionsNeverEscapeIntoQt()
    {
        QFETCH(int, thrown);
        QFETCH(QString, text);
        struct Thrower : QObject {
            windowCases::Thrown thrown{};
            bool event(QEvent*) override { windowCases::throwCase(thrown); }
        } thrower;
        thrower.thrown = windowCases::Thrown(thrown);
        QEvent event(QEvent::User);
        QCoreApplication::sendEvent(&thrower, &event);
        QCoreApplication::sendEvent(&thrower, &event);
        QCOMPARE(boxes.size(), std::size_t{2});
        for (const MessageBoxRequest& box : boxes) {
            QCOMPARE(box.text, text);
            QCOMPARE(box.flags, MB_ICONERROR | MB_OK);
            QCOMPARE(box.caption, Application->Title());
        }
    }

    // The real dialog: a typed name that does not exist is taken, the next
    // time starts from it, and nothing is written under the home folder.
    void realDialogTakesTypedNamesAndWritesNothing()
    {
        startRun();
        // A dialog with no last name yet: an existing file would be selected
        // in its list once the folder has been read in the background, and
        // that selection would race with the name set here.
        Form1->OpenDialog1->setFileName(QString());
        TOpenDialog::answer = nullptr;
        const QString missing = path("typed-but-missing.bmp");
        int shown = 0;
        bool open = false;
        int tenthsAtShow = -1;
        QStringList startedWith;
        const auto poll = watchModal<QFileDialog>([&](QFileDialog* dialog) {
            if (!dialog) {
                open = false;
                return;
            }
            if (!open) {
                open = true;
                ++shown;
                tenthsAtShow = gameState.Tenths;
                QCOMPARE(dialog->nameFilters(), QStringList{QStringLiteral("Bitmaps (*.bmp)")});
                QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
                startedWith << dialog->selectedFiles().value(0);
                if (shown == 1) {
                    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                    QVERIFY(name);
                    name->setText(missing);
                    open = false;
                    QTest::keyClick(name, Qt::Key_Return);
                }
                return;
            }
            // The stopwatch counts while the dialog is open.
            if (gameState.Tenths >= tenthsAtShow + 2) {
                open = false;
                dialog->reject();
            }
        });
        QTest::mouseClick(Form1->Button1, Qt::LeftButton);
        QCOMPARE(boxes.size(), std::size_t{1});
        QCOMPARE(boxes[0].text, QStringLiteral("Cannot open file ") + missing);
        QCOMPARE(Form1->OpenDialog1->fileName(), missing);
        QTest::mouseClick(Form1->Button1, Qt::LeftButton);
        poll->stop();
        QCOMPARE(shown, 2);
        QCOMPARE(startedWith.value(1), missing); // the next time starts from the last name
        QVERIFY(gameState.Tenths >= tenthsAtShow + 2);
        QVERIFY(Form1->Timer1->enabled());
        QCOMPARE(boxes.size(), std::size_t{1});
        QVERIFY(QApplication::activePopupWidget() == nullptr);

        delete Form1; // the dialog with it, which is when Qt would save its state
        Form1 = nullptr;
        QStringList written;
        for (QDirIterator it(home, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                             QDirIterator::Subdirectories);
             it.hasNext();)
            written << it.next();
        QCOMPARE(written, QStringList{});
    }

    // The first time, the real dialog starts among the sample mazes when the
    // game was started from the home folder or "/"; it always lists them in
    // its side bar, and it stands centred over the game.
    void realDialogStartsAmongTheSamples_data()
    {
        QTest::addColumn<QString>("startedIn");
        QTest::addColumn<bool>("sourceTree");
        QTest::addColumn<bool>("amongTheSamples");
        QTest::newRow("from the home folder") << "home" << false << true;
        QTest::newRow("from /") << "/" << false << true;
        QTest::newRow("from elsewhere: there") << "elsewhere" << false << false;
        QTest::newRow("from the build tree, elsewhere: the samples") << "elsewhere" << true << true;
    }

    // A program in its build tree has no samples beside it and none
    // installed: it finds the source tree's.
    void samplesFoundFromTheBuildTree()
    {
        const QString source = QDir(QString::fromUtf8(SOURCE_MAZES)).canonicalPath();
        QVERIFY(!source.isEmpty());
        QCOMPARE(TOpenDialog::sourceTreeSamplesFolder(), source);
        QCOMPARE(TOpenDialog::installedSamplesFolder(), source);
    }

    void realDialogStartsAmongTheSamples()
    {
        QFETCH(QString, startedIn);
        QFETCH(bool, sourceTree);
        QFETCH(bool, amongTheSamples);
        const QString samples = sourceTree ? TOpenDialog::sourceTreeSamplesFolder() : QDir(dir.path()).canonicalPath();
        const QString elsewhere = QDir(QCoreApplication::applicationDirPath()).canonicalPath();
        const QString current = startedIn == QLatin1String("home") ? home
                                : startedIn == QLatin1String("/") ? QDir::rootPath()
                                                                   : elsewhere;
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(current));
        Form1->OpenDialog1->setSamplesFolder(samples);
        Form1->move(400, 300);
        TOpenDialog::answer = nullptr;
        QString folder;
        QList<QUrl> sidebar;
        int offCentre = -1;
        const auto poll = watchModal<QFileDialog>([&](QFileDialog* dialog) {
            if (!dialog)
                return;
            folder = dialog->directory().canonicalPath();
            sidebar = dialog->sidebarUrls();
            offCentre = centreDistance(dialog, Form1);
            dialog->reject();
        });
        QTest::mouseClick(Form1->Button1, Qt::LeftButton);
        poll->stop();
        QVERIFY(QDir::setCurrent(before));
        QCOMPARE(folder, amongTheSamples ? samples : QDir(current).canonicalPath());
        QVERIFY(sidebar.contains(QUrl::fromLocalFile(samples)));
        QVERIFY2(offCentre >= 0 && offCentre <= 2, qPrintable(QString::number(offCentre)));
        QVERIFY(boxes.empty());
    }

    // The whole start-up inside its guard, as the entry point runs it.
    void exitPaths_data()
    {
        QTest::addColumn<bool>("byButton");
        QTest::newRow("Konec, while the stopwatch runs") << true;
        QTest::newRow("a close request (title bar, Alt+F4)") << false;
    }

    void exitPaths()
    {
        QFETCH(bool, byButton);
        delete Form1;
        Form1 = nullptr;
        QTimer::singleShot(0, this, [&] {
            startRun();
            if (byButton)
                QTest::mouseClick(Form1->Button3, Qt::LeftButton);
            else
                Form1->close();
        });
        QPointer<TForm1> form;
        QTimer::singleShot(0, this, [&] { form = Form1; });
        QCOMPARE(Application->start(Form1), 0);
        QVERIFY(form.isNull()); // destroyed by the application on the way out
        QVERIFY(boxes.empty());
        Form1 = nullptr;
    }

    void failedStartUpShowsTheErrorAndNoWindow()
    {
        delete Form1;
        Form1 = nullptr;
        bool windowShown = true;
        duringBox = [&](const MessageBoxRequest&) {
            windowShown = false;
            for (QWidget* w : QApplication::topLevelWidgets())
                windowShown = windowShown || w->isVisible();
        };
        QCOMPARE(Application->start(FailingForm::instance), 0);
        QVERIFY(FailingForm::storedBeforeConstruction);
        QVERIFY(FailingForm::instance == nullptr);
        QCOMPARE(boxes.size(), std::size_t{1});
        QCOMPARE(boxes[0].text, QStringLiteral("Bitmap image is not valid"));
        QCOMPARE(boxes[0].flags, MB_ICONERROR | MB_OK);
        QVERIFY(!windowShown);
    }
};

int main(int argc, char** argv)
{
    // An empty home for the whole run, so a settings file would show up.
    QTemporaryDir emptyHome;
    home = emptyHome.path();
    qputenv("HOME", QFile::encodeName(home));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + QStringLiteral("/.config")));
    TApplication application(argc, argv);
    WindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "WindowTest.moc"
