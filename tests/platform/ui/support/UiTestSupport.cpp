/*
 * Plays the desktop's part for widget tests: it activates windows, presses keys, clicks menus,
 * performs drops and saves pictures. The input helpers send events through Qt, so a widget's own
 * handlers do the work. dragItems builds on dropData, which walks through the stages of a drop and
 * stops at the first refusal. UserDefaultsScope swaps the standard defaults for a store in a
 * temporary folder while it lives.
 */
#include "platform/ui/support/UiTestSupport.h"
#include "support/RenderFolder.h"

#include "platform/foundation/UserDefaults.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QDropEvent>
#include <QMimeData>
#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStyleHints>
#include <QTest>
#include <QTimer>
#include <QWindow>

namespace uitest {

// Waits up to two seconds and answers false if the window has not become active by then.
bool showAndActivate(QWidget* window)
{
    window->show();
    window->raise();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    return QTest::qWaitForWindowActive(window, 2000);
}

void pressShortcut(QWidget* widget, int key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(widget, Qt::Key(key), modifiers);
}

void clickMenuItem(QMenu* menu, QAction* item)
{
    menu->popup(QPoint(0, 0));
    EXPECT_TRUE(QTest::qWaitForWindowExposed(menu, 2000));
    // Asked for after the menu is shown, when its items have been laid out.
    const QRect rect = menu->actionGeometry(item);
    QTest::mouseClick(menu, Qt::LeftButton, {}, rect.center());
}

bool dropData(QWidget* target, QPoint at, const QMimeData& data, Qt::DropActions actions)
{
    QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // As in a real drag, a target that refuses the entry is sent neither a move nor a drop.
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent move(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    if (!move.isAccepted())
        return false;
    QDropEvent drop(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

void dragItems(QAbstractItemView* source, QPoint from, QWidget* target, QPoint to)
{
    // The click makes the selection whose data is dragged.
    QTest::mouseClick(source->viewport(), Qt::LeftButton, {}, from);
    const QModelIndexList indexes = source->selectionModel()->selectedIndexes();
    std::unique_ptr<QMimeData> data(source->model()->mimeData(indexes));
    // A model may return no data, for instance for an empty selection; then nothing is dropped.
    if (data)
        dropData(target, to, *data, source->model()->supportedDragActions());
}

QString renderToPNG(QWidget* widget, const QString& name)
{
    const QString folder = testsupport::renderFolder();
    const QString path = QDir(folder).absoluteFilePath(name + QStringLiteral(".png"));
    widget->ensurePolished();
    const QImage image = widget->grab().toImage();
    image.save(path);
    return path;
}

void processEvents()
{
    // Deferred deletes are sent explicitly because processEvents() does not handle them when no
    // event loop is running.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

UserDefaultsScope::UserDefaultsScope()
    : m_previous(&qv::UserDefaults::standardUserDefaults())
{
    qv::UserDefaults::setStandardUserDefaults(qv::make<qv::UserDefaults>(m_folder.filePath(QStringLiteral("defaults.plist"))));
}

UserDefaultsScope::~UserDefaultsScope()
{
    // Runs before the members are destroyed, so the old store is back in place by the time the
    // temporary folder is removed.
    qv::UserDefaults::setStandardUserDefaults(m_previous);
}

} // namespace uitest
