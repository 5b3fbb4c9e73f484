// The floor of the start benchmark: a Qt window of the main window's size and nothing else, built with the
// same Qt and started the same way.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Kestrivane"));
    window.resize(1190, 792);
    window.show();
    return app.exec();
}
