#pragma once

// What the tests of the project outlines share: a real project (root, trash, folders, text files) shown in
// the sidebar and the trash outline of a real window, a private user-defaults store, the rows as the user
// sees them, and drags and drops through the views' own drag events (the offscreen platform runs no drag
// session, so these stand in for the desktop's part of a drag).

#include "../items/ItemsTestSupport.h"
#include "support/RenderFolder.h"

#include "QuorvelApp/editors/outline/QXProjectOutlineController.h"
#include "QuorvelApp/editors/outline/QXProjectTrashController.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/ui/itemviews/OutlineView.h"
#include "platform/ui/responder/Application.h"
#include "platform/ui/responder/Responder.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

namespace outlinetest {

// The titles of the rows a view shows, top-down, indented two spaces per level.
inline QStringList rows(QTreeView& view)
{
    QStringList lines;
    for (QModelIndex index = view.model()->index(0, 0); index.isValid(); index = view.indexBelow(index)) {
        int depth = 0;
        for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
            ++depth;
        lines << QString(depth * 2, u' ') + index.data().toString();
    }
    return lines;
}

inline void processEvents()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// A drop of `data` at `at` in the view's viewport, through its enter, move and drop events; answers
// whether the view took it.
inline bool drop(QAbstractItemView& view, QPoint at, const QMimeData& data, Qt::DropActions actions, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* target = view.viewport();
    QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, modifiers);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent move(at, actions, &data, Qt::LeftButton, modifiers);
    QApplication::sendEvent(target, &move);
    if (!move.isAccepted())
        return false;
    QDropEvent dropped(at, actions, &data, Qt::LeftButton, modifiers);
    QApplication::sendEvent(target, &dropped);
    return dropped.isAccepted();
}

// The drag data the source view makes of its selected rows.
inline std::unique_ptr<QMimeData> dragData(QAbstractItemView& source)
{
    return std::unique_ptr<QMimeData>(source.model()->mimeData(source.selectionModel()->selectedIndexes()));
}

// Renders the widget into "<render folder>/<name>.png" (testsupport::renderFolder) and answers the path.
inline QString renderToPNG(QWidget& widget, const QString& name)
{
    const QString folder = testsupport::renderFolder();
    const QString path = QDir(folder).absoluteFilePath(name + QStringLiteral(".png"));
    widget.grab().toImage().save(path);
    return path;
}

// The window controller's part: it records where the sidebar asked to navigate.
class RecordingHost final : public qv::Object, public qv::Responder, public QXProjectOutlineHost {
public:
    void navigate(const QUrl& url) override { navigated << url.toString(); }
    void navigateSearch(const QUrl& url) override { searched << url.toString(); }
    QStringList navigated;
    QStringList searched;
};

class UserDefaultsScope {
public:
    UserDefaultsScope()
        : m_previous(&qv::UserDefaults::standardUserDefaults())
    {
        qv::UserDefaults::setStandardUserDefaults(qv::make<qv::UserDefaults>(m_folder.filePath(QStringLiteral("defaults.plist"))));
    }
    ~UserDefaultsScope() { qv::UserDefaults::setStandardUserDefaults(m_previous); }

private:
    QTemporaryDir m_folder;
    qv::RefPtr<qv::UserDefaults> m_previous;
};

// A project with a sidebar and the trash under it in a shown, active window.
class SidebarFixture : public itemstest::ProjectFixture {
public:
    UserDefaultsScope defaults;
    QWidget window;
    qv::RefPtr<QXProjectOutlineController> sidebar;
    qv::RefPtr<QXProjectTrashController> trashOutline;
    qv::Ref<RecordingHost> host = qv::make<RecordingHost>();

    void SetUp() override
    {
        ProjectFixture::SetUp();
        // As in the program: what one event does is one undo step.
        undo.setGroupsByEvent(true);
        root().setTitle(QStringLiteral("Novel"));
        trash().setTitle(QStringLiteral("Project Trash"));
    }

    void TearDown() override
    {
        if (qv::Application::shared().delegate() == host.ptr())
            qv::Application::shared().setDelegate(nullptr);
    }

    // Makes the outlines once the project has its items.
    void show()
    {
        sidebar = qv::make<QXProjectOutlineController>(*document);
        trashOutline = qv::make<QXProjectTrashController>(*document);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(sidebar->view(), 3);
        layout->addWidget(trashOutline->view(), 1);
        window.resize(300, 520);
        window.show();
        QApplication::setActiveWindow(&window);
        // A desktop without a window manager may not activate it; the focus is given below.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window, 2000));
        static_cast<void>(QTest::qWaitForWindowActive(&window, 500));
        sidebar->installKeyWindowNotifications();
        sidebar->expandCollections();
        view().setFocus();
        qv::Application::shared().setDelegate(host.ptr());
        processEvents();
    }

    qv::OutlineView& view() { return *sidebar->outlineView(); }
    qv::OutlineView& trashView() { return *trashOutline->outlineView(); }

    QRect rectOf(QTreeView& tree, const RDFResource& item)
    {
        const QModelIndex index = static_cast<qv::OutlineView&>(tree).itemModel()->indexForObject(&item);
        EXPECT_TRUE(index.isValid()) << item.title().toStdString();
        return tree.visualRect(index);
    }
    void click(const RDFResource& item, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseClick(view().viewport(), Qt::LeftButton, modifiers, rectOf(view(), item).center());
    }
    // Points between rows: just above or just below the item's row.
    QPoint above(QTreeView& tree, const RDFResource& item) { return rectOf(tree, item).topLeft() + QPoint(40, 1); }
    QPoint below(QTreeView& tree, const RDFResource& item) { return rectOf(tree, item).bottomLeft() + QPoint(40, -1); }

    void key(int keyCode, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(&view(), Qt::Key(keyCode), modifiers);
        processEvents();
    }
    void undoStep()
    {
        processEvents();
        undo.undo();
        processEvents();
    }
    void redoStep()
    {
        processEvents();
        undo.redo();
        processEvents();
    }
};

} // namespace outlinetest
