// Hover lists and key-handling tables.

#include "QVAppKit/views/themes/views/QVTableView.h"
#include "QVAppKit/views/themes/views/QXHoverTableView.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QTest>

#include <gtest/gtest.h>

// Checks the painting of hover lists and the key routing of tables on live views. One part reads
// gradient stops and painted pixels directly. Another drives a shown view with mouse moves and
// reads its repaint counters, which have to be reset once the first row is hovered. The table part
// installs a delegate that logs each callback and gives a preset answer, so the log tells which
// keys were offered to it and the answer decides who handles them.
TEST(QXHoverTableView, TheGlowAndTheSeparatorFadeOutAtBothEnds)
{
    const QXThemeGradient glow = gradientWithTargetColor(Qt::red);
    ASSERT_EQ(glow.stops.size(), 4);
    EXPECT_EQ(glow.stops[0].second.alpha(), 0);
    EXPECT_EQ(glow.stops[1], QGradientStop(0.35, QColor(Qt::red)));
    EXPECT_EQ(glow.stops[2], QGradientStop(0.65, QColor(Qt::red)));
    EXPECT_EQ(glow.stops[3].second.alpha(), 0);

    QImage image(100, 1, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    DrawSeparatorInRect(painter, QRectF(0, 0, 100, 1));
    // Ending the painter completes the drawing before the pixels are read back.
    painter.end();
    // The end pixels are sampled slightly inside the gradient, so a trace of alpha is allowed
    // instead of exactly 0.
    EXPECT_LT(qAlpha(image.pixel(0, 0)), 10);
    EXPECT_EQ(QColor::fromRgba(image.pixel(50, 0)), QColor::fromRgbF(0.8f, 0.8f, 0.8f));
    EXPECT_LT(qAlpha(image.pixel(99, 0)), 10);
}

TEST(QXHoverTableView, OnlyCrossingIntoAnotherRowRedrawsAndThenTheTwoRowsOnce)
{
    QStandardItemModel model;
    for (const char* name : { "Chapter One", "Chapter Two", "Chapter Three" })
        model.appendRow(new QStandardItem(QString::fromLatin1(name)));
    QXHoverTableView view;
    view.setModel(&model);
    view.resize(200, 120);
    view.show();
    QApplication::setActiveWindow(&view);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // QRect::bottom() is the last row of pixels inside the rectangle, so the first free position
    // is one further down.
    EXPECT_EQ(view.yPositionPastLastRow(), view.visualRect(model.index(2, 0)).bottom() + 1);

    const QRect first = view.visualRect(model.index(0, 0)), second = view.visualRect(model.index(1, 0));
    QTest::mouseMove(view.viewport(), first.center());
    // Running the event loop delivers the pending repaints, so the counters are settled before
    // they are read.
    QApplication::processEvents();
    EXPECT_EQ(view.hoveredRow(), 0);
    // Entering row 0 has already repainted it; clearing the counters leaves the later moves to be
    // counted alone.
    view.resetRowRepaints();
    QTest::mouseMove(view.viewport(), first.center() + QPoint(10, 1));
    QApplication::processEvents();
    EXPECT_EQ(view.rowRepaints(0), 0) << "moving within a row redraws nothing";
    QTest::mouseMove(view.viewport(), second.center());
    QApplication::processEvents();
    EXPECT_EQ(view.hoveredRow(), 1);
    EXPECT_EQ(view.rowRepaints(0), 1);
    EXPECT_EQ(view.rowRepaints(1), 1);
    // Row 2 stays at 0, which a repaint of the whole viewport would break.
    EXPECT_EQ(view.rowRepaints(2), 0);

    QStandardItemModel empty;
    view.setModel(&empty);
    EXPECT_EQ(view.yPositionPastLastRow(), 0);
}

namespace {

struct KeyDelegate : QVTableViewKeyDelegate {
    // The value every callback returns: true claims the key, false declines it.
    bool answer = true;
    QStringList calls;
    bool qvTableViewDoDelete(QVTableView&) override { return record(QStringLiteral("delete")); }
    bool qvTableViewDoEnter(QVTableView&) override { return record(QStringLiteral("enter")); }
    bool qvTableViewDoSpace(QVTableView&) override { return record(QStringLiteral("space")); }
    bool record(const QString& call)
    {
        calls.append(call);
        return answer;
    }
};

} // namespace

TEST(QVTableView, DeleteReturnAndSpaceGoToTheDelegateFirst)
{
    QStandardItemModel model(3, 1);
    QVTableView table;
    table.setModel(&model);
    table.setCurrentIndex(model.index(0, 0));
    KeyDelegate delegate;
    table.setKeyDelegate(&delegate);
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* call;
    };
    // Keypad Enter arrives with KeypadModifier and still counts as Enter, while Return with
    // Control must not reach the delegate.
    for (const Case& c : { Case { Qt::Key_Delete, Qt::NoModifier, "delete" }, Case { Qt::Key_Backspace, Qt::NoModifier, "delete" },
             Case { Qt::Key_Return, Qt::NoModifier, "enter" }, Case { Qt::Key_Enter, Qt::KeypadModifier, "enter" },
             Case { Qt::Key_Space, Qt::NoModifier, "space" }, Case { Qt::Key_Return, Qt::ControlModifier, nullptr },
             Case { Qt::Key_A, Qt::NoModifier, nullptr } }) {
        delegate.calls.clear();
        QTest::keyClick(&table, c.key, c.modifiers);
        // Comparing the whole list also catches a callback that runs twice; a null call expects an
        // empty list.
        EXPECT_EQ(delegate.calls, c.call ? QStringList { QString::fromLatin1(c.call) } : QStringList()) << int(c.key);
    }
    // A delegate that declines leaves the key to the table: Down still moves the selection.
    delegate.answer = false;
    QTest::keyClick(&table, Qt::Key_Down);
    // Row 1 also shows that the earlier keys left the current row at 0.
    EXPECT_EQ(table.currentIndex().row(), 1);
}
