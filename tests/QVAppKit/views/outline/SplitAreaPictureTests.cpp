// A small editing area of two panes beside a tree controller's outline, drawn to a picture: what the
// window's parts look like together. The picture goes to $QV_UI_RENDER_DIR when that is set.

#include "QVAppKit/views/outline/ImageAndTextCell.h"
#include "QVAppKit/views/outline/QVTreeController.h"
#include "QVAppKit/views/outline/TreeTestModel.h"
#include "QVAppKit/views/workspace/QXSplittableViewController.h"

#include "platform/ui/views/SplitView.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QPainter>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

namespace {

// Puts an outline and a splittable text area side by side in one window, splits the area once,
// checks the arrangement and grabs the window as an image. TextPane wraps a fixed text in a plain
// text editor. Panes is the area's delegate and supplies the pane that a split adds, while the
// first pane is added by hand. Events are processed after showing and again after the split, so
// the widths are compared once the layout has run.
class TextPane final : public qv::ViewController {
public:
    explicit TextPane(QString text)
        : m_text(std::move(text)) { }

protected:
    // The text is kept from construction, because the editor is made only when the view is loaded.
    void loadView() override
    {
        auto* editor = new QPlainTextEdit(m_text);
        setView(editor);
    }

private:
    QString m_text;
};

class Panes final : public qv::Object, public QXSplittableViewControllerDelegate {
public:
    // Ignores which item is being split and makes a new item with a new controller at each call,
    // so two splits would not share a view.
    qv::RefPtr<qv::SplitViewItem> splitViewControllerSplitViewItemForItem(QXSplittableViewController&, qv::SplitViewItem*) override
    {
        return qv::SplitViewItem::splitViewItemWithViewController(qv::make<TextPane>(QStringLiteral("The second pane shows the same chapter.")));
    }
    QString className() const override { return QStringLiteral("Panes"); }
};

QIcon swatch(QColor colour)
{
    QPixmap pixmap(16, 16);
    // A new pixmap has undefined contents; without the fill they would show around the rounded
    // corners.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setBrush(colour);
    painter.setPen(colour.darker());
    // The half coordinates centre the one-pixel outline on pixels: it reaches from 1 to 15 across
    // and from 2 to 14 down, inside the 16 by 16 pixmap.
    painter.drawRoundedRect(QRectF(1.5, 2.5, 13, 11), 2, 2);
    return QIcon(pixmap);
}

TEST(SplitAreaPicture, TwoPanesBesideAnOutline)
{
    registerTreeTestClasses();
    auto root = TreeItem::folder(QStringLiteral("Draft"), { TreeItem::folder(QStringLiteral("Part One"), { TreeItem::note(QStringLiteral("Chapter 1")), TreeItem::note(QStringLiteral("Chapter 2")) }), TreeItem::folder(QStringLiteral("Part Two"), { TreeItem::note(QStringLiteral("Chapter 3")) }), TreeItem::note(QStringLiteral("Notes")) });
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // Created without a parent. Adding it to the layout makes the window its parent, and the
    // window deletes it.
    auto* outline = new QVOutlineView;
    outline->setItemDelegate(new ImageAndTextCell(outline));
    // With no margins or spacing, a window 700 wide leaves 500 for the editing area.
    outline->setFixedWidth(200);
    auto controller = qv::make<QVTreeController>();
    controller->setChildrenKeyPath(TreeItem::Key::children);
    controller->setLeafKeyPath(TreeItem::Key::isLeaf);
    controller->setDefaultNodeImage(swatch(QColor(0x5a, 0x8d, 0xd6)));
    controller->setDefaultLeafImage(swatch(QColor(0xf2, 0xf2, 0xf2)));
    controller->setAvailableColumns({ { TreeItem::Key::title, QString(), {}, true } });
    controller->setRootObject(root);
    controller->setOutlineView(outline);
    layout->addWidget(outline);

    auto panes = qv::make<Panes>();
    auto area = QXSplittableViewController::configuredSplittableViewController();
    // Set before the split below, which gets its second pane from this delegate.
    area->setDelegate(panes.ptr());
    area->addSplitViewItem(qv::SplitViewItem::splitViewItemWithViewController(qv::make<TextPane>(QStringLiteral("Chapter 1\n\nIt was a bright cold day in April."))));
    layout->addWidget(area->view());

    window.resize(700, 300);
    window.show();
    QApplication::processEvents();
    outline->expandAll();
    area->splitViewVertically();
    QApplication::processEvents();

    // The root "Draft" has no row of its own. The six are Part One, Chapter 1, Chapter 2, Part
    // Two, Chapter 3 and Notes.
    EXPECT_EQ(outline->numberOfRows(), 6);
    ASSERT_EQ(area->splitViewItems().size(), 2);
    const QWidget* left = area->splitViewItems()[0]->viewController().view();
    const QWidget* right = area->splitViewItems()[1]->viewController().view();
    EXPECT_LT(left->geometry().right(), right->geometry().left()) << "side by side";
    // One pixel of difference is allowed because an odd width can't be halved: 495 gives 247 and
    // 248.
    EXPECT_NEAR(left->width(), right->width(), 1);

    const QImage picture = window.grab().toImage();
    // The grab is in device pixels, so at a ratio of 2 the 700 by 300 window gives a picture of
    // 1400 by 600.
    EXPECT_EQ(picture.size(), window.size() * window.devicePixelRatio());
    const QString folder = qEnvironmentVariable("QV_UI_RENDER_DIR");
    if (!folder.isEmpty()) {
        // Saving doesn't create the folder, so a path to a missing one fails the test.
        EXPECT_TRUE(picture.save(QDir(folder).filePath(QStringLiteral("split-area-and-outline.png"))));
    }
}

} // namespace
