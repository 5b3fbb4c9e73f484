/*
 * Builds a QuickFindIndex on a thread pool through QtConcurrent, with only one build counted at a
 * time. Each build cancels the watcher before it, and only the current watcher's finished signal
 * stores its index and emits indexReady. A cancelled or superseded build is dropped without a
 * result.
 */
#include "shell/QuickFindIndexBuilder.h"

#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

QuickFindIndexBuilder::QuickFindIndexBuilder(QObject* parent) : QObject(parent) {}

QuickFindIndexBuilder::~QuickFindIndexBuilder()
{
    cancel();
}

void QuickFindIndexBuilder::build(const LibraryData& data)
{
    // Cancelling first detaches the earlier watcher, so its index can never replace this one's.
    cancel();
    auto* watcher = new QFutureWatcher<IndexPointer>(this);
    m_watcher = watcher;
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        // deleteLater rather than delete, because the watcher is still emitting finished.
        watcher->deleteLater();
        // A superseded watcher's late signal is ignored.
        if (watcher != m_watcher)
            return;
        m_watcher = nullptr;
        const QFuture<IndexPointer> future = watcher->future();
        // A build that was cancelled, or that added no result, leaves the previous index in place.
        if (future.isCanceled() || future.resultCount() == 0)
            return;
        m_index = future.result();
        emit indexReady();
    });
    // The task owns its copy of the library and shares nothing with this object.
    watcher->setFuture(QtConcurrent::run([data](QPromise<IndexPointer>& promise) {
        // The index asks the promise before each domain and wish, so a cancelled build stops
        // early.
        auto index =
            std::make_shared<const QuickFindIndex>(data, [&promise] { return promise.isCanceled(); });
        // A cancelled build adds no result, so its incomplete index is never published.
        if (!promise.isCanceled())
            promise.addResult(IndexPointer(std::move(index)));
    }));
}

void QuickFindIndexBuilder::cancel()
{
    if (!m_watcher)
        return;
    QFutureWatcher<IndexPointer>* watcher = m_watcher;
    m_watcher = nullptr;
    // Disconnecting first means the abandoned watcher's finished signal no longer reaches this
    // object.
    watcher->disconnect(this);
    watcher->future().cancel();
    watcher->deleteLater();
}
