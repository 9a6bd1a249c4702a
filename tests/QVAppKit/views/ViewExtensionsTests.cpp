// View helpers: enclosing views and first subviews by class, centres, snapshots, and the clip view that
// centres a narrower document.

#include "QVAppKit/views/controls/QXCenteringClipView.h"
#include "QVAppKit/views/controls/QXViewExtensions.h"

#include <QApplication>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

TEST(ViewExtensions, EnclosingAndFirstViewsOfAClass)
{
    // The views nest as group box, plain widget, label, frame. QLabel derives from QFrame, so the
    // search from the inner frame for a QFrame must pass over the frame itself and stop at the
    // label.
    QGroupBox outer;
    auto* middle = new QWidget(&outer);
    auto* label = new QLabel(middle);
    auto* inner = new QFrame(label);
    EXPECT_EQ(QVAppKitExtensions::enclosingViewOfClass<QGroupBox>(*inner), &outer);
    EXPECT_EQ(QVAppKitExtensions::enclosingViewOfClass<QFrame>(*inner), label) << "a subclass counts";
    EXPECT_EQ(QVAppKitExtensions::enclosingViewOfClass<QLabel>(*label), nullptr) << "the view itself does not count";
    EXPECT_EQ(QVAppKitExtensions::firstSubviewOfClass<QLabel>(*middle), label);
    EXPECT_EQ(QVAppKitExtensions::firstSubviewOfClass<QLabel>(outer), nullptr) << "a grandchild is not found";
    // Of the four widgets, three lie below the outer one, while the chain from the inner one up to
    // the outer one counts all four.
    EXPECT_EQ(QVAppKitExtensions::subviewLines(outer, 0).size(), 3);
    EXPECT_EQ(QVAppKitExtensions::responderChainLines(*inner).size(), 4);
}

TEST(ViewExtensions, CentresAndSnapshots)
{
    QWidget parent;
    auto* child = new QWidget(&parent);
    child->setGeometry(10, 20, 40, 30);
    // 10 + 40 / 2 = 30 and 20 + 30 / 2 = 35. Setting the centre runs this backwards, 100 - 20 = 80
    // and 100 - 15 = 85, and keeps the size.
    EXPECT_EQ(QVAppKitExtensions::center(*child), QPointF(30, 35));
    QVAppKitExtensions::setCenter(*child, QPointF(100, 100));
    EXPECT_EQ(child->geometry(), QRect(80, 85, 40, 30));

    const QImage empty = QVAppKitExtensions::snapshot(*child);
    ASSERT_EQ(empty.size(), QSize(40, 30));
    EXPECT_EQ(empty.pixelColor(5, 5).alpha(), 0) << "a view that draws nothing is transparent";
    // A plain child widget paints its palette's Window colour only with this switched on; without
    // it the second snapshot would be transparent like the first.
    child->setAutoFillBackground(true);
    QPalette palette = child->palette();
    palette.setColor(QPalette::Window, Qt::green);
    child->setPalette(palette);
    const QImage part = QVAppKitExtensions::snapshotFromRect(*child, QRect(0, 0, 10, 10));
    EXPECT_EQ(part.size(), QSize(10, 10));
    EXPECT_EQ(part.pixelColor(5, 5), QColor(Qt::green));
}

TEST(CenteringClipView, ANarrowerDocumentStaysInTheMiddle)
{
    // The result is the origin of the visible bounds in the document's coordinates, so a negative
    // x means blank space to the left of the document.
    EXPECT_EQ(QXCenteringClipView::constrainBoundsRect(QRectF(0, 0, 500, 300), 401).x(), -50) << "half of -99, away from zero";
    EXPECT_EQ(QXCenteringClipView::constrainBoundsRect(QRectF(30, 0, 500, 300), 600).x(), 30) << "a wider document scrolls as usual";

    QXCenteringClipView view;
    // Without frame and scroll bars the visible area is the full 500 points, on which the expected
    // numbers rest.
    view.setFrameShape(QFrame::NoFrame);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* page = new QWidget;
    page->resize(401, 800);
    view.setWidget(page);
    view.resize(500, 300);
    view.show();
    // The view has to be shown and its events run before positions are read, as pending resizes
    // are delivered only then.
    QApplication::processEvents();
    // The page's place is the visible origin with its sign turned: x = 50 in the view is -50 in
    // the bounds.
    EXPECT_EQ(page->x(), 50);
    EXPECT_EQ(view.visibleBounds().x(), -50);
    view.verticalScrollBar()->setValue(100);
    EXPECT_EQ(page->pos(), QPoint(50, -100)) << "scrolling keeps it centred";
    // At 700 the page is wider than the 500-point view, so the centring offset must go and the
    // page return to the left edge.
    page->resize(700, 800);
    QApplication::processEvents();
    EXPECT_EQ(page->x(), 0);
}

} // namespace
