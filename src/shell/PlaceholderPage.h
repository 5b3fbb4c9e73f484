#pragma once

#include "shell/Destination.h"

#include <QWidget>

// Stands for a page that is not built yet: its header and one line saying so.
class PlaceholderPage : public QWidget {
    Q_OBJECT
public:
    explicit PlaceholderPage(Destination page, QWidget* parent = nullptr);

    Destination page() const { return m_page; }

private:
    Destination m_page;
};
