#pragma once

// Helpers for driving real widgets in tests, as a user would, under QT_QPA_PLATFORM=offscreen.
//
// - `showAndActivate(window)`: shows a top-level widget and makes it the active window.
// - `pressShortcut(widget, key, modifiers)`: a key press as the desktop delivers it, shortcuts included.
// - `clickMenuItem(menu, item)`: opens a menu and clicks one of its items.
// - `dragItems(source, from, target, to)`: clicks the item at `from` in the item view `source`, takes
//   the drag data the view's model makes of its selection and drops it on `target` at `to` through the
//   target's own enter, move and drop handling (points in the viewports' coordinates). The offscreen
//   platform runs no drag session of its own, so this stands in for the desktop's part of a drag.
// - `dropData(target, at, data)`: a drop from outside the program (the file manager) at `at`.
// - `renderToPNG(widget, name)`: renders a widget (with its children, and the menu bar of a window)
//   into "<render folder>/<name>.png" and answers the path; the folder is QV_UI_RENDER_DIR, else
//   "ui-renders" in the build tree (testsupport::renderFolder). Look at the pictures after a change of the interface.
// - `UserDefaultsScope`: a private user-defaults store for one test.

#include "platform/foundation/Object.h"
#include "platform/foundation/Forward.h"

#include <QPoint>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <ostream>

class QAbstractItemView;
class QAction;
class QMimeData;
class QMenu;
class QWidget;

// Readable failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& list, std::ostream* out)
{
    *out << '[' << list.join(QStringLiteral(", ")).toStdString() << ']';
}

namespace uitest {

bool showAndActivate(QWidget* window);
void pressShortcut(QWidget* widget, int key, Qt::KeyboardModifiers modifiers);
void clickMenuItem(QMenu* menu, QAction* item);
void dragItems(QAbstractItemView* source, QPoint from, QWidget* target, QPoint to);
// Answers whether the target accepted the drop.
bool dropData(QWidget* target, QPoint at, const QMimeData& data, Qt::DropActions actions = Qt::CopyAction);
QString renderToPNG(QWidget* widget, const QString& name);
// Lets queued events (deferred deletes, single-shot timers of zero) run.
void processEvents();

class UserDefaultsScope {
public:
    UserDefaultsScope();
    ~UserDefaultsScope();

private:
    QTemporaryDir m_folder;
    qv::RefPtr<qv::UserDefaults> m_previous;
};

} // namespace uitest
