#pragma once

#include "shell/QuickFindIndex.h"
#include "shell/SheetDialog.h"

#include <memory>
#include <optional>

class LibraryStore;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QStackedWidget;
class QToolButton;
class QuickFindIndexBuilder;
class WorkspaceWindow;

// The quick-find sheet: a search field over the library, ranked results and a selection moved with
// the arrow and page keys. It never closes itself on a choice: it hands the target to its owner.
class QuickFindPanel : public SheetDialog {
    Q_OBJECT
public:
    // Its size at the usual font; a larger one makes it taller, so that it keeps room for `shownRows`
    // results.
    static constexpr int panelWidth = 560, panelHeight = 448;
    static constexpr int shownRows = 7;

    explicit QuickFindPanel(const LibraryStore& store, QWidget* parent = nullptr);
    ~QuickFindPanel() override;

    // The window's quick-find sheet; the chosen result is routed through the window once the sheet
    // has closed.
    static QDialog* sheetFor(WorkspaceWindow& window);
    // Opens a target in the window; a domain or wish that has gone shows its sentence in the alert.
    static void route(WorkspaceWindow& window, const QuickFindTarget& target);

    QString query() const;
    bool hasIndex() const { return m_index != nullptr; }
    const QList<QuickFindResult>& results() const { return m_results; }
    const std::optional<QuickFindTarget>& selected() const { return m_selected; }

    // Moves the selection `step` rows down (up when negative), stopping at the first and last rows.
    void move(int step);
    void activateSelection();
    // Ranks again; keeps the selection unless `reset`. A selected row that is gone hands the selection to
    // the row now in its place, or to the new last one.
    void updateResults(bool reset);

signals:
    void navigate(const QuickFindTarget& target);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct MutedSymbol {
        QLabel* label;
        QString name;
        int side;
    };
    QLabel* mutedSymbol(const QString& name, int side, QWidget* parent);
    // The secondary tones and the symbols are worked out from the panel's palette, each time it changes.
    void applyColours();
    void keepRoomForRows();
    void libraryChanged();
    void indexReady();
    void showResults();
    void showSelection();
    // The row of the selected result, if it is listed.
    std::optional<qsizetype> selectedRow() const;
    // Selects the result at `row`, held to the first and last rows.
    void highlight(qsizetype row);
    // Page Up, Page Down, Ctrl+Home or Ctrl+End from the search field: moves the selection as in every list.
    void page(const QKeyEvent* key);

    const LibraryStore& m_store;
    QuickFindIndexBuilder* m_builder;
    std::optional<LibraryData> m_building; // the library of the build in progress or last applied
    std::shared_ptr<const QuickFindIndex> m_index;
    QList<QuickFindResult> m_results;
    std::optional<QuickFindTarget> m_selected;
    bool m_composing = false;

    QLineEdit* m_field;
    QStackedWidget* m_content;
    QLabel* m_caption;
    QListWidget* m_list;
    QToolButton* m_close = nullptr;
    QWidget* m_footer = nullptr;
    QList<MutedSymbol> m_mutedSymbols;
};
