#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestrivane"));
    QApplication::setOrganizationName(QStringLiteral("Kestrivane"));
    QApplication::setDesktopFileName(QStringLiteral("kestrivane"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Kestrivane"));
    window.resize(1190, 792);
    window.show();
    return app.exec();
}
