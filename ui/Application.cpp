#include "Application.h"

#include "Components.h"
#include "StartUpMessages.h"
#include "WindowDestroyedWatch.h"

#include <QByteArray>
#include <QFileInfo>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QSettings>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

TApplication* Application = nullptr;

std::function<int(const MessageBoxRequest&)> TApplication::messageBoxAnswer;

namespace {

// Somewhere no settings file can ever be made: a path below a file that is
// not a folder. Qt's file dialog reads and writes its state through
// QSettings; pointing the user scope here means the program reads no
// settings and leaves nothing behind in the user's home.
const QString nowhere = QStringLiteral("/dev/null/trulimek-keeps-no-settings");

// The desktop entry the running window belongs to.
const QString desktopEntry = QStringLiteral("cz.trulimek.trulimek");

// A message box centred over the game's window. Qt places a box before it
// knows its final size (the text's wrapping is chosen when it is shown);
// the show event comes once it does, and before the box is on screen.
class CentredMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event);
        centreOver(*this, parentWidget());
    }
};

int showMessageBox(const MessageBoxRequest& request, QWidget* owner)
{
    const QMessageBox::Icon icon = (request.flags & MB_ICONERROR) ? QMessageBox::Critical : QMessageBox::NoIcon;
    CentredMessageBox box(icon, request.caption, request.text, QMessageBox::Ok, owner);
    box.setTextFormat(Qt::PlainText);
    box.exec();
    return 1; // IDOK, the only button
}

// ---- start-up

// What Qt says while it starts is held back: most of it is noise once the
// start-up works (complaints about the runtime folder, below), and when no
// display can be opened, one line of ours says it better than Qt's many.
struct StartUpLog {
    QtMessageHandler previous = nullptr;
    std::vector<std::string> held;
    bool quietRuntimeFolder = false;
    std::optional<std::string> temporaryFolder; // TMPDIR as it was, when changed
    // What Qt said about its platform plugin before giving up: one it could
    // not find, one it found but could not start, and whether the X plugin
    // could not reach the display.
    std::string pluginNotFound;
    std::string pluginNotStarted;
    bool noConnection = false;
};
StartUpLog startUpLog;

// The first quoted word of Qt's message: the plugin's name.
std::string quoted(const QString& message)
{
    const qsizetype open = message.indexOf(QLatin1Char('"'));
    const qsizetype close = open < 0 ? -1 : message.indexOf(QLatin1Char('"'), open + 1);
    return close < 0 ? std::string() : message.mid(open + 1, close - open - 1).toStdString();
}

void notePlatformMessage(const char* category, const QString& message)
{
    const QLatin1String cat(category ? category : "");
    if (cat == QLatin1String("qt.qpa.plugin")) {
        if (message.startsWith(QLatin1String("Could not find the Qt platform plugin")))
            startUpLog.pluginNotFound = quoted(message);
        else if (message.startsWith(QLatin1String("Could not load the Qt platform plugin")))
            startUpLog.pluginNotStarted = quoted(message);
    } else if (cat == QLatin1String("qt.qpa.xcb") && message.startsWith(QLatin1String("could not connect to display"))) {
        startUpLog.noConnection = true;
    }
}

// Why the window cannot start, in one line: a plugin that is not there is a
// matter of installing, not of the display.
std::string startUpFailure()
{
    const QByteArray display = qgetenv("DISPLAY");
    if (!startUpLog.noConnection) {
        if (!startUpLog.pluginNotFound.empty())
            return messages::qpaPluginMissing(startUpLog.pluginNotFound);
        if (!startUpLog.pluginNotStarted.empty())
            return messages::qpaPluginFailed(startUpLog.pluginNotStarted);
    }
    return display.isEmpty() ? std::string(messages::noDisplaySet) : messages::cannotOpenDisplay(display.toStdString());
}

void holdStartUpMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtFatalMsg) {
        // No platform plugin could be started.
        std::fprintf(stderr, "%s\n", startUpFailure().c_str());
        // Nothing to clean up: no window, no file; and not Qt's abort.
        std::_Exit(1);
    }
    notePlatformMessage(context.category, message);
    if (startUpLog.quietRuntimeFolder && message.startsWith(QLatin1String("QStandardPaths:")))
        return;
    startUpLog.held.push_back(message.toStdString());
}

// Where XDG_RUNTIME_DIR is not set, Qt makes $TMPDIR/runtime-$USER while it
// starts (to look for a file that marks a sandbox) and leaves it behind. With
// a temporary folder below a file that is not a folder, that folder cannot
// be made; the game needs no runtime folder.
void keepQtFromMakingARuntimeFolder()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    startUpLog.quietRuntimeFolder = true;
    if (const char* tmp = std::getenv("TMPDIR"))
        startUpLog.temporaryFolder = tmp;
    else
        startUpLog.temporaryFolder = std::string();
    qputenv("TMPDIR", "/dev/null");
}

void restoreTemporaryFolder()
{
    if (!startUpLog.temporaryFolder)
        return;
    if (startUpLog.temporaryFolder->empty())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", QByteArray::fromStdString(*startUpLog.temporaryFolder));
    startUpLog.temporaryFolder.reset();
}

// Without a session bus, D-Bus would start one (dbus-launch --autolaunch)
// for Qt's look-up of desktop services, and that bus can outlive the game.
// An address of an unknown kind makes the look-up fail at once instead.
void keepDBusFromStartingABus()
{
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
}

// Once the window runs: Qt's X plugin, finding its connection to the display
// broken, says so and ends the program with status 1 from inside the event
// loop. Nothing is lost with the display (the game keeps no files open and
// nothing to save), and no longer being shown is how a game ends: one line
// of ours and status 0, before Qt's exit runs destructors under a window
// system that is gone.
void watchForLostDisplay(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("The X11 connection broke"))) {
        std::fflush(stdout);
        std::fprintf(stderr, "%s\n", std::string(messages::displayLost).c_str());
        std::fflush(stderr);
        std::_Exit(0);
    }
    if (startUpLog.previous)
        startUpLog.previous(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

} // namespace

QtStartUp::QtStartUp()
{
    keepQtFromMakingARuntimeFolder();
    keepDBusFromStartingABus();
    startUpLog.previous = qInstallMessageHandler(holdStartUpMessage);
}

void QtStartUp::started()
{
    restoreTemporaryFolder();
    qInstallMessageHandler(watchForLostDisplay);
    for (const std::string& message : startUpLog.held)
        std::fprintf(stderr, "%s\n", message.c_str());
    startUpLog.held.clear();
}

// ---- the application object

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    started();
    // Every pointer move the window system reports reaches the game: merged
    // moves would be swept as one straight line, cutting the corners of the
    // player's real path, whenever the game falls behind for a moment.
    setAttribute(Qt::AA_CompressHighFrequencyEvents, false);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, nowhere);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, nowhere);
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, nowhere);
    QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, nowhere);
    setWindowIcon(QIcon(QStringLiteral(":/MAINICON.png")));
    setDesktopFileName(desktopEntry);
    translateQt(QLocale::system());
    destroyedWatch_ = std::make_unique<WindowDestroyedWatch>(mainForm_);
    installNativeEventFilter(destroyedWatch_.get());
}

TApplication::~TApplication()
{
    removeNativeEventFilter(destroyedWatch_.get());
}

bool TApplication::translateQt(const QLocale& locale)
{
    if (qtTranslator_) {
        removeTranslator(qtTranslator_);
        delete qtTranslator_;
        qtTranslator_ = nullptr;
    }
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(locale, QStringLiteral("qt"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    qtTranslator_ = translator.release();
    installTranslator(qtTranslator_);
    return true;
}

void TApplication::Initialize() {}

void TApplication::Run()
{
    if (!mainForm_)
        return;
    mainForm_->show();
    exec();
}

QString TApplication::Title() const
{
    return QFileInfo(applicationFilePath()).completeBaseName();
}

int TApplication::MessageBox(const QString& text, const QString& caption, unsigned flags)
{
    const MessageBoxRequest request{text, caption, flags};
    return messageBoxAnswer ? messageBoxAnswer(request) : showMessageBox(request, mainForm_);
}

int TApplication::MessageBox(const std::string& text, const std::string& caption, unsigned flags)
{
    return MessageBox(text, QString::fromStdString(caption), flags);
}

int TApplication::MessageBox(const std::string& text, const QString& caption, unsigned flags)
{
    return MessageBox(QString::fromStdString(text), caption, flags);
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    bool handled = false;
    dispatch([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}
