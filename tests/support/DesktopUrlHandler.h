#pragma once

#include <QDesktopServices>
#include <QList>
#include <QObject>
#include <QUrl>

// The desktop's handler of one URL scheme while it lives: it opens what it is given (and keeps it), or it
// refuses everything, as a desktop with no browser or file manager registered does.
class DesktopUrlHandler : public QObject {
    Q_OBJECT
public:
    enum class Answer { opens, refuses };

    DesktopUrlHandler(const QString& scheme, Answer answer) : m_scheme(scheme)
    {
        // A method the handler lacks makes the desktop's call fail, so openUrl reports false.
        QDesktopServices::setUrlHandler(scheme, this,
                                        answer == Answer::opens ? "open" : "aMethodThatDoesNotExist");
    }
    ~DesktopUrlHandler() override { QDesktopServices::unsetUrlHandler(m_scheme); }
    DesktopUrlHandler(const DesktopUrlHandler&) = delete;
    DesktopUrlHandler& operator=(const DesktopUrlHandler&) = delete;

    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened.append(url); }

private:
    QString m_scheme;
};
