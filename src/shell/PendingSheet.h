#pragma once

#include <QDialog>

// Stands for a sheet that is not built yet (the domain forms): its title, one line saying so, "Fechar".
class PendingSheet : public QDialog {
    Q_OBJECT
public:
    PendingSheet(const QString& title, QWidget* parent = nullptr);
};
