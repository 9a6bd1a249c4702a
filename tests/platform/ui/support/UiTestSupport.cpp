#include "platform/ui/support/UiTestSupport.h"

#include "platform/foundation/UserDefaults.h"

#include <QAction>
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
    QTest::qWaitForWindowExposed(menu, 2000);
    const QRect rect = menu->actionGeometry(item);
    QTest::mouseClick(menu, Qt::LeftButton, { }, rect.center());
}

void dragAndDrop(QWidget* source, QPoint from, QWidget* target, QPoint to)
{
    // The drag runs its own event loop once it starts; the moves over the target and the release are
    // queued so they arrive inside it.
    const QPoint targetGlobal = target->mapToGlobal(to);
    QTimer::singleShot(50, [target, to, targetGlobal] {
        QTest::mouseMove(target->window(), target->window()->mapFromGlobal(targetGlobal));
        QTimer::singleShot(50, [target, to] {
            QWidget* window = target->window();
            QTest::mouseMove(window, window->mapFromGlobal(target->mapToGlobal(to + QPoint(1, 1))));
            QTimer::singleShot(50, [target, to] {
                QWidget* window = target->window();
                QTest::mouseRelease(window, Qt::LeftButton, { }, window->mapFromGlobal(target->mapToGlobal(to + QPoint(1, 1))));
            });
        });
    });
    QTest::mousePress(source, Qt::LeftButton, { }, from);
    const int distance = QApplication::startDragDistance() + 4;
    QTest::mouseMove(source, from + QPoint(distance, 0));
    QTest::mouseMove(source, from + QPoint(2 * distance, distance));
    QTest::qWait(300);
}

QString renderToPNG(QWidget* widget, const QString& name)
{
    QString folder = qEnvironmentVariable("QV_UI_RENDER_DIR");
    if (folder.isEmpty())
        folder = QDir::current().absoluteFilePath(QStringLiteral("ui-renders"));
    QDir().mkpath(folder);
    const QString path = QDir(folder).absoluteFilePath(name + QStringLiteral(".png"));
    widget->ensurePolished();
    const QImage image = widget->grab().toImage();
    image.save(path);
    return path;
}

void processEvents()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

UserDefaultsScope::UserDefaultsScope() : m_previous(&qv::UserDefaults::standardUserDefaults())
{
    qv::UserDefaults::setStandardUserDefaults(qv::make<qv::UserDefaults>(m_folder.filePath(QStringLiteral("defaults.plist"))));
}

UserDefaultsScope::~UserDefaultsScope()
{
    qv::UserDefaults::setStandardUserDefaults(m_previous);
}

} // namespace uitest
