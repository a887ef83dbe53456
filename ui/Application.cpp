#include "Application.h"

#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>
#include <QSettings>

TApplication* Application = nullptr;

std::function<int(const MessageBoxRequest&)> TApplication::messageBoxAnswer;

namespace {

// Somewhere no settings file can ever be made: a path below a file that is
// not a folder. Qt's file dialog reads and writes its state through
// QSettings; pointing the user scope here means the program reads no
// settings and leaves nothing behind in the user's home.
const QString nowhere = QStringLiteral("/dev/null/trulimek-keeps-no-settings");

int showMessageBox(const MessageBoxRequest& request)
{
    const QMessageBox::Icon icon = (request.flags & MB_ICONERROR) ? QMessageBox::Critical : QMessageBox::NoIcon;
    QMessageBox box(icon, request.caption, request.text, QMessageBox::Ok, QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.exec();
    return 1; // IDOK, the only button
}

} // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    Application = this;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, nowhere);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, nowhere);
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, nowhere);
    QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, nowhere);
    setWindowIcon(QIcon(QStringLiteral(":/MAINICON.png")));
}

TApplication::~TApplication()
{
    if (Application == this)
        Application = nullptr;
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
    return messageBoxAnswer ? messageBoxAnswer(request) : showMessageBox(request);
}

void TApplication::ShowException(const Exception& e)
{
    MessageBox(QString::fromStdString(e.message()), Title(), MB_ICONERROR | MB_OK);
}

void TApplication::showStdException(const std::exception& e)
{
    // Not one of ours (out of memory, most likely): still a message, never
    // an abort.
    MessageBox(QString::fromUtf8(e.what()), Title(), MB_ICONERROR | MB_OK);
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const Exception& e) {
        ShowException(e);
    } catch (const std::exception& e) {
        showStdException(e);
    }
    return false;
}
