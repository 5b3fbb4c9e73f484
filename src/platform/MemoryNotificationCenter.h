#pragma once

#include "platform/NotificationCenter.h"

// A notification center kept in memory, for tests: answers are scripted and replies either come on the
// next turn of the event loop or wait for releaseHeld().
class MemoryNotificationCenter : public NotificationCenter {
    Q_OBJECT
public:
    explicit MemoryNotificationCenter(QObject* parent = nullptr) : NotificationCenter(parent) {}

    bool available() override { return isAvailable; }
    void authorizationStatus(std::function<void(NotificationAuthorization)> reply) override;
    void requestAuthorization(std::function<void(bool, std::optional<QString>)> reply) override;
    void pendingRequests(std::function<void(QList<NotificationRequest>)> reply) override;
    void removePendingRequests(const QStringList& identifiers) override;
    void removePendingMoments(const QList<NotificationRequest>& requests) override;
    void removeAllPendingRequests() override;
    void add(const NotificationRequest& request, std::function<void(std::optional<QString>)> reply) override;
    void save(std::function<void(bool)> reply) override;
    bool kept() const override { return saves; }
    bool unanswered() const override { return authorization == NotificationAuthorization::unanswered; }

    // Shows every request whose moment has come, as the desktop's sender does, and returns them.
    QList<NotificationRequest> deliverDue();

    // Runs the replies kept while holdReplies is set, including those they cause, until none is left.
    void releaseHeld();

    bool isAvailable = true;
    NotificationAuthorization authorization = NotificationAuthorization::authorized;
    bool grantOnRequest = true;
    std::optional<QString> requestFailure;
    // Adding fails once this many requests were added successfully.
    std::optional<int> failAfterAdds;
    QString addFailure = QStringLiteral("O serviço recusou o pedido.");
    bool holdReplies = false;
    // Whether what changed is kept for a later start, as where the data folder takes no writing.
    bool saves = true;

    QList<NotificationRequest> pending;
    int statusCalls = 0;
    int removeCalls = 0;
    int addCalls = 0;

private:
    void reply(std::function<void()> fn);

    QList<std::function<void()>> m_held;
};
