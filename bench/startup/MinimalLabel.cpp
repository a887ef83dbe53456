// The yardstick for start-up time: the least a Qt Widgets program can show,
// one label in a window placed and sized as the game's first frame.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QLabel label(QStringLiteral("Trulimek"));
    label.setAlignment(Qt::AlignCenter);
    label.move(154, 131);
    label.resize(244, 145);
    label.show();
    return application.exec();
}
