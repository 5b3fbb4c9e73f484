#pragma once

#include "shell/QuickFindIndex.h"

#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <memory>

// Builds quick-find indexes from copies of the library on the thread pool and applies them on the
// main thread. A new build cancels the one in progress; a cancelled build never applies its index.
class QuickFindIndexBuilder : public QObject {
    Q_OBJECT
public:
    using IndexPointer = std::shared_ptr<const QuickFindIndex>;

    explicit QuickFindIndexBuilder(QObject* parent = nullptr);
    ~QuickFindIndexBuilder() override;

    void build(const LibraryData& data);
    void cancel();
    bool isBuilding() const { return !m_watcher.isNull(); }

    // The last index applied; null until the first build has finished.
    IndexPointer index() const { return m_index; }

signals:
    void indexReady();

private:
    QPointer<QFutureWatcher<IndexPointer>> m_watcher;
    IndexPointer m_index;
};
