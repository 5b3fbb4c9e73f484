#include "shell/KestrivaneApp.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestrivane"));
    QApplication::setOrganizationName(QStringLiteral("Kestrivane"));
    QApplication::setDesktopFileName(QStringLiteral("kestrivane"));

    KestrivaneApp kestrivane;
    kestrivane.newLibraryWindow();
    return app.exec();
}
