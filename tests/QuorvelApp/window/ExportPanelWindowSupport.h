#pragma once

// What the export panel's window tests share: a project made from the built-in Novel template, File ▸
// Export… from the real menu (and through to the files: items checked, a format, Next and a destination),
// the panel's item outline and its Presets button as a user clicks them, the save panel that follows, and
// every item exported as files of one format.

#include "WindowTestSupport.h"

#include "QuorvelApp/window/export/QVExportPanel.h"
#include "QuorvelApp/model/templates/TemplateLibrary.h"

#include "platform/foundation/RegularFile.h"
#include "platform/ui/panels/SavePanel.h"

#include <QComboBox>
#include <QDir>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

namespace windowtest {

class ExportPanelWindowFixture : public WindowFixture {
protected:
    // A new project from the built-in Novel template, as the template chooser makes it: Title Page and My
    // Manuscript, the characters Protagonist and Antagonist, and Main Setting.
    MainWindowController* novelProject()
    {
        const std::optional<TemplateRecord> novel = TemplateLibrary::recordForBuiltInTemplate(QStringLiteral("Novel.quorv"));
        EXPECT_TRUE(novel);
        const qsizetype before = ProjectWindows::windows().size();
        if (!novel || !commands->makeProjectFromTemplate(*novel) || ProjectWindows::windows().size() != before + 1)
            return nullptr;
        MainWindowController* window = ProjectWindows::windows().last();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window->window()));
        return window;
    }
    // File ▸ Export…, and the sheet it puts on the window.
    QVExportPanel* openPanel(MainWindowController& window)
    {
        chooseMenuItem(window, "exportResources");
        return dynamic_cast<QVExportPanel*>(waitForSheet(window.window()));
    }
    // File ▸ Export…, the titles checked, the format chosen from its menu by keyboard, Next, and the
    // folder given to the chooser; the export has run when it returns.
    void exportThroughTheMenu(MainWindowController& window, const QStringList& titles, qint64 formatType, const QString& folder)
    {
        beginExport(window, titles, formatType, folder);
        EXPECT_TRUE(QTest::qWaitFor([&] { return qv::attachedSheet(window.window()) == nullptr; }, 5000));
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    }
    // The same up to the folder's answer, whatever the export then shows.
    void beginExport(MainWindowController& window, const QStringList& titles, qint64 formatType, const QString& folder)
    {
        QVExportPanel* panel = openPanel(window);
        ASSERT_TRUE(panel);
        auto& outline = *panel->findChild<QTreeWidget*>(QStringLiteral("exportItemsOutline"));
        for (const QString& title : titles)
            clickCheckBox(outline, rowOf(outline, title));
        auto* format = panel->findChild<QComboBox*>(QStringLiteral("formatPopup"));
        ASSERT_TRUE(format);
        format->setFocus();
        QTest::keyClick(format, Qt::Key_Home);
        for (int step = 0; step < format->count() && format->currentData().toLongLong() != formatType; ++step)
            QTest::keyClick(format, Qt::Key_Down);
        ASSERT_EQ(format->currentData().toLongLong(), formatType);
        ASSERT_TRUE(panel->nextButton()->isEnabled());
        QTest::mouseClick(panel->nextButton(), Qt::LeftButton);
        answerSavePanel(window.window(), folder);
    }
    static QByteArray contentsOf(const QString& path)
    {
        qv::Result<QByteArray> data = qv::RegularFile::read(path);
        EXPECT_TRUE(data) << path.toStdString();
        return data.value_or(QByteArray());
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
    // File ▸ Export…, Files, the format, Select All, Next and the folder (made first); the export has run
    // when it returns.
    void exportEverything(MainWindowController& window, const QString& format, const QString& folder)
    {
        QVExportPanel* panel = openPanel(window);
        ASSERT_TRUE(panel);
        choose(*panel->findChild<QComboBox*>(QStringLiteral("exportTypePopup")), QStringLiteral("Files"));
        choose(*panel->findChild<QComboBox*>(QStringLiteral("formatPopup")), format);
        for (QPushButton* button : panel->findChildren<QPushButton*>()) {
            if (button->text() == QStringLiteral("Select All"))
                QTest::mouseClick(button, Qt::LeftButton);
        }
        ASSERT_TRUE(QDir().mkpath(folder));
        next(*panel);
        answerSavePanel(window.window(), folder);
        EXPECT_TRUE(QTest::qWaitFor([&] { return qv::attachedSheet(window.window()) == nullptr; }, 5000));
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    }

    // Clicks the panel's Presets button and, in the menu it pops up, the entry `title`; with `submenu`, the
    // entry `title` of that submenu. False when the menu has no such enabled entry.
    static bool choosePreset(QVExportPanel& panel, const QString& title, const QString& submenu = {})
    {
        auto* button = panel.findChild<QToolButton*>(QStringLiteral("presetPopup"));
        EXPECT_TRUE(button);
        if (!button)
            return false;
        bool chosen = false;
        QTimer::singleShot(0, &panel, [&] {
            QMenu* menu = panel.presetMenu();
            QAction* entry = actionTitled(*menu, submenu.isEmpty() ? title : submenu);
            if (entry && !submenu.isEmpty()) {
                // The submenu's entry, once the menu is down.
                QAction* inner = entry->menu() ? actionTitled(*entry->menu(), title) : nullptr;
                menu->close();
                if ((chosen = inner && inner->isEnabled()))
                    inner->trigger();
                return;
            }
            if (!entry || !entry->isEnabled()) {
                menu->close();
                return;
            }
            chosen = true;
            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(entry).center());
        });
        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::processEvents();
        return chosen;
    }
    static QAction* actionTitled(QMenu& menu, const QString& title)
    {
        for (QAction* entry : menu.actions()) {
            if (entry->text() == title)
                return entry;
        }
        return nullptr;
    }
    static QStringList presetMenuTitles(QVExportPanel& panel)
    {
        QStringList titles;
        QTimer::singleShot(0, &panel, [&] {
            for (QAction* entry : panel.presetMenu()->actions())
                titles.append(entry->isSeparator() ? QStringLiteral("-") : entry->text());
            panel.presetMenu()->close();
        });
        QTest::mouseClick(panel.findChild<QToolButton*>(QStringLiteral("presetPopup")), Qt::LeftButton);
        QCoreApplication::processEvents();
        return titles;
    }
    // The folder every file panel starts in from now on, as if the writer had last chosen a file there.
    static void startPanelsIn(const QString& folder) { qv::UserDefaults::standardUserDefaults().setObject(folder, qv::LastPanelFolderKey); }
    // At the save panel the export puts on the window: the name it proposes, accepted as it stands with
    // Return in the name field.
    static QString acceptProposedName(QWidget* window)
    {
        auto* dialog = qobject_cast<QFileDialog*>(waitForSheet(window));
        EXPECT_TRUE(dialog);
        auto* name = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
        EXPECT_TRUE(name);
        if (!name)
            return {};
        const QString proposed = name->text();
        name->setFocus();
        QTest::keyClick(name, Qt::Key_Return);
        return proposed;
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
