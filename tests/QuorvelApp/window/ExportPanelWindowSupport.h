#pragma once

// What the export panel's window tests share: File ▸ Export… from the real menu, and the panel's item
// outline as a user clicks it.

#include "WindowTestSupport.h"

#include "QuorvelApp/export/QVExportPanel.h"

#include <QComboBox>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>

namespace windowtest {

class ExportPanelWindowFixture : public WindowFixture {
protected:
    // File ▸ Export…, and the sheet it puts on the window.
    QVExportPanel* openPanel(MainWindowController& window)
    {
        chooseMenuItem(window, "exportResources");
        return dynamic_cast<QVExportPanel*>(waitForSheet(window.window()));
    }
    // Picks the entry with that text from the pop-up by keyboard, as the user does.
    static void choose(QComboBox& popup, const QString& text)
    {
        popup.setFocus();
        QTest::keyClick(&popup, Qt::Key_Home);
        for (int step = 0; step < popup.count() && popup.currentText() != text; ++step)
            QTest::keyClick(&popup, Qt::Key_Down);
        ASSERT_EQ(popup.currentText(), text);
    }
    static void next(QVExportPanel& panel)
    {
        ASSERT_TRUE(panel.nextButton()->isEnabled());
        QTest::mouseClick(panel.nextButton(), Qt::LeftButton);
    }
    static QTreeWidgetItem* rowOf(QTreeWidget& outline, const QString& title)
    {
        const QList<QTreeWidgetItem*> found = outline.findItems(title, Qt::MatchExactly | Qt::MatchRecursive);
        return found.size() == 1 ? found.first() : nullptr;
    }
    // Clicks the row's check box, as the user does (its parent shown first).
    static void clickCheckBox(QTreeWidget& outline, QTreeWidgetItem* row)
    {
        ASSERT_TRUE(row);
        for (QTreeWidgetItem* above = row->parent(); above; above = above->parent())
            above->setExpanded(true);
        outline.scrollToItem(row);
        // The check box opens the row's cell (which starts after the indentation).
        const QRect rect = outline.visualItemRect(row);
        const QPoint box(rect.left() + 3 + outline.style()->pixelMetric(QStyle::PM_IndicatorWidth) / 2, rect.center().y());
        QTest::mouseClick(outline.viewport(), Qt::LeftButton, Qt::NoModifier, box);
        QCoreApplication::processEvents();
    }
};

} // namespace windowtest
