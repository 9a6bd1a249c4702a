#pragma once

// Project ▸ Import Files… as a writer goes through it, for the window tests that bring files in: the
// panel opened from the real menu with the sidebar focused, the names it lists, the names typed and
// accepted, and the text each imported item holds.

#include "../window/WindowTestSupport.h"

#include "QuorvelApp/model/document/ProjectTextObjects.h"
#include "QuorvelApp/model/textfile/QXStyledTextObject.h"

#include "QVWP/storage/QVStyledTextStorage.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QListView>

#include <algorithm>

namespace windowtest {

struct ImportPanelSteps {
    // Project > Import Files… with the sidebar focused; the panel it opens on the folder.
    static QFileDialog* openImportPanel(MainWindowController& window, const QString& folder)
    {
        WindowFixture::sidebarOf(window).outlineView()->setFocus();
        WindowFixture::chooseMenuItem(window, "importFiles");
        auto* panel = qobject_cast<QFileDialog*>(WindowFixture::waitForSheet(window.window()));
        if (panel)
            panel->setDirectory(folder);
        return panel;
    }
    // The names the panel lists, once it has listed `count` of them.
    static QStringList listedNames(QFileDialog& panel, qsizetype count)
    {
        auto* list = panel.findChild<QListView*>(QStringLiteral("listView"));
        QStringList names;
        if (!list)
            return names;
        const auto read = [&] {
            names.clear();
            for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row)
                names << list->model()->index(row, 0, list->rootIndex()).data().toString();
            names.sort();
            return names.size() >= count;
        };
        // The listing arrives from a file-system thread.
        static_cast<void>(QTest::qWaitFor(read, 3000));
        read();
        return names;
    }
    // Types the names into the panel and accepts them; waits for their items.
    static void importNames(QuorvelDocument& project, QFileDialog& panel, const QStringList& names, const QStringList& titles)
    {
        QStringList quoted;
        for (const QString& name : names)
            quoted << u'"' + name + u'"';
        auto* field = panel.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(field);
        field->setText(quoted.join(u' '));
        QMetaObject::invokeMethod(&panel, "accept");
        const auto rootTitles = [&] { return windowtest::titlesOf(project.model()->findResource("urn:quorvel:projectItems")->items()); };
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                const QStringList present = rootTitles();
                return std::all_of(titles.begin(), titles.end(), [&](const QString& title) { return present.contains(title); });
            },
            5000))
            << rootTitles().join(", ").toStdString();
    }
    static QString textOfItem(QuorvelDocument& project, const QString& title)
    {
        for (const auto& item : project.model()->findResource("urn:quorvel:projectItems")->items()) {
            if (item->title() == title) {
                const qv::RefPtr<QXStyledTextObject> text = project.textObjects().styledTextObjectForURL(item->URL());
                return text && text->textStorage() ? text->textStorage()->string() : QString();
            }
        }
        return {};
    }
};

} // namespace windowtest
