/*
 * Starts a dbus-daemon from a configuration written into a temporary folder, reads back the
 * address it prints and hands out named connections to it. Any failing step leaves the address
 * empty, so callers check isRunning before connecting. The destructor closes every connection made
 * through connect before stopping the daemon.
 */
#pragma once

#include <QDBusConnection>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

// A session bus of the test's own: a dbus-daemon with no activatable services, so only what the test
// registers answers on it.
class PrivateBus {
public:
    PrivateBus()
    {
        // With no dbus-daemon on the path or no temporary folder, the constructor simply returns,
        // and isRunning then reports false.
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty() || !m_dir.isValid())
            return;
        const QString config = m_dir.filePath(QStringLiteral("bus.conf"));
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly))
            return;
        // The daemon listens on a unix socket inside the temporary folder, and the default policy
        // lets every connection own any name and send to any destination.
        file.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                   " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                   "<busconfig>\n<type>session</type>\n<listen>unix:dir=" +
                   m_dir.path().toUtf8() +
                   "</listen>\n<auth>EXTERNAL</auth>\n<policy context=\"default\">\n"
                   "<allow send_destination=\"*\" eavesdrop=\"true\"/>\n<allow eavesdrop=\"true\"/>\n"
                   "<allow own=\"*\"/>\n</policy>\n</busconfig>\n");
        file.close();
        // --nofork keeps the daemon as this QProcess's own child, so terminate reaches it;
        // --print-address=1 writes the bus address to standard output.
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                        QStringLiteral("--print-address=1")});
        if (!m_daemon.waitForStarted())
            return;
        // Waits in steps of up to five seconds until a whole line has arrived; if a wait runs out
        // first, readLine may return nothing and the bus stays not running.
        while (!m_daemon.canReadLine() && m_daemon.waitForReadyRead(5000)) {
        }
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }
    ~PrivateBus()
    {
        // Each named connection is dropped before the daemon goes away.
        for (const QString& name : std::as_const(m_names))
            QDBusConnection::disconnectFromBus(name);
        if (m_daemon.state() != QProcess::NotRunning) {
            m_daemon.terminate();
            m_daemon.waitForFinished();
        }
    }
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    bool isRunning() const { return !m_address.isEmpty(); }
    const QString& address() const { return m_address; }

    // A separate connection for each name, as two processes would have.
    QDBusConnection connect(const QString& name)
    {
        // The name is recorded so the destructor can disconnect it.
        m_names.append(name);
        return QDBusConnection::connectToBus(m_address, name);
    }

private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_address;
    QStringList m_names;
};
