// A picture in the project window, as a writer meets it: File > New Project, a picture imported into the
// sidebar through its Import panel, the picture's row clicked: the editor pane shows the picture on the
// theme's image background with its size and kind for the status bar, and View > Zoom In and Actual Size
// zoom it.

#include "../window/WindowTestSupport.h"

#include "QuorvelApp/editors/imageviewer/QXCGImageView.h"
#include "QuorvelApp/editors/imageviewer/QXImageController.h"
#include "QuorvelApp/editors/outline/QXProjectOutlineController.h"
#include "QuorvelApp/window/main/ProjectSidebarController.h"

#include "QVAppKit/views/statusbar/QXPlacardView.h"
#include "QVAppKit/views/statusbar/QXToolbarStatusView.h"
#include "QVAppKit/views/workspace/QXHistoryViewController.h"

#include "platform/ui/itemviews/OutlineView.h"
#include "platform/ui/menu/Menu.h"
#include "platform/ui/menu/MenuItem.h"
#include "platform/ui/responder/Application.h"

#include <QMenuBar>
#include <QTreeView>

namespace {

using windowtest::WindowFixture;

class ImageViewerWindow : public WindowFixture {
protected:
    static QModelIndex rowStartingWith(QTreeView& view, const QString& title)
    {
        for (QModelIndex index = view.model()->index(0, 0); index.isValid(); index = view.indexBelow(index)) {
            if (index.data().toString().startsWith(title))
                return index;
        }
        return {};
    }
    static QXImageController* shownViewer(MainWindowController& window)
    {
        QXHistoryViewController* pane = window.currentEditor();
        return pane ? dynamic_cast<QXImageController*>(pane->selectedViewController()) : nullptr;
    }
};

TEST_F(ImageViewerWindow, AnImportedPictureShowsInThePaneWithItsSizeAndKindAndZooms)
{
    MainWindowController& window = newProject();
    QImage picture(1600, 1000, QImage::Format_RGB32);
    picture.fill(QColor(40, 110, 160));
    const QString file = scratch.filePath(QStringLiteral("harbour.png"));
    ASSERT_TRUE(picture.save(file));

    // Project > Import... (the sidebar's command), answered in its panel.
    QXProjectOutlineController& sidebar = sidebarOf(window);
    QTreeView& outline = *sidebar.outlineView();
    outline.setFocus();
    ASSERT_TRUE(sidebar.tryToPerform(QStringLiteral("importFiles"), nullptr));
    auto* panel = qobject_cast<QFileDialog*>(waitForSheet(window.window()));
    ASSERT_TRUE(panel);
    panel->setDirectory(scratch.path());
    auto* name = panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_TRUE(name);
    name->setText(QStringLiteral("harbour.png"));
    QMetaObject::invokeMethod(panel, "accept");
    QModelIndex row;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (row = rowStartingWith(outline, QStringLiteral("harbour"))).isValid(); }, 3000)) << "the picture's row";

    // Clicking its row shows it in the editor pane.
    outline.scrollTo(row);
    QTest::mouseClick(outline.viewport(), Qt::LeftButton, Qt::NoModifier, outline.visualRect(row).center());
    QXImageController* viewer = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (viewer = shownViewer(window)) != nullptr; }, 3000)) << "an image viewer in the pane";
    QXCGImageView* view = viewer->imageView();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->isVisible(); }, 2000));
    EXPECT_EQ(view->image().size(), QSize(1600, 1000));
    EXPECT_TRUE(viewer->imageURL().isLocalFile());
    EXPECT_TRUE(window.quorvelDocument()->containsURL(viewer->imageURL())) << "the copy in the project is shown";
    const QRectF shown = view->imageRect();
    EXPECT_TRUE(QRectF(view->rect()).contains(shown)) << "fitted into the pane";
    ASSERT_LT(view->effectiveScale(), 0.5) << "a picture larger than the pane is shrunk";
    EXPECT_EQ(view->grab().toImage().pixelColor(shown.center().toPoint()), QColor(40, 110, 160));
    // The placards the window's status bar asks the pane's controller for.
    QXToolbarStatusView bar;
    const std::optional<QList<QXPlacardView*>> placards = viewer->statusBarItemsForView(bar);
    ASSERT_TRUE(placards && placards->size() == 2);
    EXPECT_EQ(placards->at(0)->title(), QXImageController::byteCountString(QFileInfo(viewer->imageURL().toLocalFile()).size()));
    EXPECT_EQ(placards->at(1)->title(), QStringLiteral("PNG image"));

    // A click gives the picture the focus; then View > Zoom In and View > Actual Size zoom it.
    window.window()->activateWindow();
    QApplication::setActiveWindow(window.window());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.window(), 2000));
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, shown.center().toPoint());
    ASSERT_TRUE(view->hasFocus());
    const double fitted = view->effectiveScale();
    qv::MenuItem* zoomIn = menuItemOf(window, QStringLiteral("zoomIn"));
    ASSERT_TRUE(zoomIn && zoomIn->isEnabled());
    zoomIn->trigger();
    EXPECT_GT(view->zoomFactor(), fitted);
    EXPECT_LT(view->zoomFactor(), 1.0) << "one step at a time";
    qv::MenuItem* actual = menuItemOf(window, QStringLiteral("zoomImageToActualSize"));
    ASSERT_TRUE(actual && actual->isEnabled());
    actual->trigger();
    EXPECT_DOUBLE_EQ(view->zoomFactor(), 1.0);
    EXPECT_EQ(view->imageRect().size(), QSizeF(1600, 1000));
    EXPECT_FALSE(menuItemOf(window, QStringLiteral("zoomImageToActualSize"))->isEnabled()) << "already at its actual size";
}

} // namespace
