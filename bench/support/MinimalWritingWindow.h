#pragma once

// The floor a project window is set beside: what any writing program on Qt must do to show a project's
// text in a window of its own. A QMainWindow with
// - a menu bar of the program's menus and items, titles and shortcuts, read from its menu table;
// - a toolbar of the project window's items (view, modes, add, goals, inspectors);
// - a tree of the project's items, titles and nesting read from the project file's story with libxml2;
// - a QTextEdit holding the first item's text: its file unzipped with minizip, read with libxml2, its
//   paragraphs set into the QTextDocument as plain text;
// - the words of the lines the editor shows checked once with Hunspell, against the dictionary the
//   program chooses for the writer's locale, misspelt ones underlined, before the first paint (as the
//   program marks them).
// Everything from reading the project file to the window shown happens in `open` and `show`; the
// caller waits for the paint (FirstPaint.h) or grabs the window.

#include <QMainWindow>
#include <QSize>
#include <QStandardItemModel>
#include <QString>

#include <memory>

class QTextEdit;
class QTreeView;

namespace qvbench {

class MinimalWritingWindow {
public:
    // Reads the project file and builds the window, not yet shown; null when the file holds no story
    // with a text item.
    static std::unique_ptr<MinimalWritingWindow> open(const QString& projectFile);
    ~MinimalWritingWindow();
    MinimalWritingWindow(const MinimalWritingWindow&) = delete;
    MinimalWritingWindow& operator=(const MinimalWritingWindow&) = delete;

    // Shows the window at `size` and checks the spelling of the lines its editor shows.
    void show(const QSize& size);

    QMainWindow& window() { return m_window; }
    QTextEdit& editor() { return *m_editor; }
    // The rows of the items' tree, at every depth.
    qsizetype projectItemCount() const { return m_itemCount; }
    qsizetype checkedWordCount() const { return m_checkedWords; }

private:
    MinimalWritingWindow() = default;
    void build(const QString& text);

    // Before the window: the tree's view holds it.
    QStandardItemModel m_items;
    QMainWindow m_window;
    QTreeView* m_tree { nullptr };
    QTextEdit* m_editor { nullptr };
    qsizetype m_itemCount { 0 };
    qsizetype m_checkedWords { 0 };
};

} // namespace qvbench
