#pragma once

// What the tests of crafted text files share: a project with one text, "The tide was quiet.", saved,
// closed, its text's file changed and packed again; then opened as a writer opens it, typed into, saved
// and opened once more.

#include "TextEditorWindowSupport.h"

#include "QuorvelApp/model/textfile/QXStyledTextObject.h"

#include "QVRDF/RDFModel.h"
#include "QVWP/util/QVWPFileManagerAdditions.h"

#include "platform/foundation/AtomicFile.h"

#include <QDir>

#include <functional>

namespace windowtest {

class CraftedTextFixture : public TextEditorWindowFixture {
protected:
    // A click on the sidebar row of the text with that title: its text view, once shown.
    qv::TextView* showText(MainWindowController& window, const QString& title)
    {
        QTreeView& sidebar = outlineViewOf(window);
        sidebar.expandAll();
        const QModelIndex row = indexOfTitle(sidebar, title);
        EXPECT_TRUE(row.isValid()) << title.toStdString();
        if (!row.isValid())
            return nullptr;
        clickRow(sidebar, row);
        qv::TextView* view = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] { return (view = textViewOfPane(window.currentEditor())) != nullptr && view->string().contains("tide"); }, 3000));
        return view;
    }

    // A project with one text, "The tide was quiet.", saved, closed, its text's file changed by
    // `change` and packed again: the path of the changed project, and the text's title in `title`.
    QString projectWithTextChanged(const std::function<void(QByteArray&)>& change, QString& title)
    {
        MainWindowController& made = newProject();
        qv::TextView* view = newText(made);
        EXPECT_TRUE(view);
        if (!view)
            return {};
        QTest::keyClicks(view, "The tide was quiet.");
        const QUrl textURL = editorOf(made)->styledTextObject()->baseURL();
        const QString textFile = QDir(projectOf(made).temporaryDirectory()).relativeFilePath(textURL.toLocalFile());
        const qv::RefPtr<RDFResource> item = projectOf(made).model()->findResource(textURL.toString(QUrl::FullyEncoded));
        EXPECT_TRUE(item);
        if (!item)
            return {};
        title = item->title();
        const QString savedPath = scratch.filePath(QStringLiteral("Harbour.quorv"));
        chooseMenuItem(made, "saveDocument");
        answerSavePanel(made.window(), savedPath);
        // Typing may still reach the project after the save has begun: File ▸ Save again until it is saved.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                waitForSave(*made.document());
                if (!made.document()->isDocumentEdited())
                    return true;
                chooseMenuItem(made, "saveDocument");
                return false;
            },
            3000));
        made.window()->performClose();
        EXPECT_TRUE(QTest::qWaitFor([] { return ProjectWindows::windows().isEmpty(); }, 3000));

        const QString unpacked = scratch.filePath(QStringLiteral("unpacked"));
        qv::Error error;
        EXPECT_TRUE(QVWPAdditions::unzipItemAtPath(savedPath, unpacked, &error)) << error.message().toStdString();
        QFile file(QDir(unpacked).filePath(textFile));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << textFile.toStdString();
        QByteArray contents = file.readAll();
        file.close();
        change(contents);
        EXPECT_TRUE(qv::AtomicFile::write(file.fileName(), contents));
        const QString craftedPath = scratch.filePath(QStringLiteral("Crafted.quorv"));
        EXPECT_TRUE(QVWPAdditions::zipItemAtPath(unpacked, craftedPath, &error)) << error.message().toStdString();
        return craftedPath;
    }

    // File ▸ Open of `path`: its window, or null when it did not open.
    MainWindowController* openProject(const QString& path)
    {
        commands->openURL(QUrl::fromLocalFile(path));
        QCoreApplication::processEvents();
        EXPECT_EQ(ProjectWindows::windows().size(), 1) << errors.join("\n").toStdString();
        if (ProjectWindows::windows().size() != 1)
            return nullptr;
        MainWindowController& opened = *ProjectWindows::windows().first();
        opened.window()->activateWindow();
        return &opened;
    }

    // In the open project: the text shows and takes a word typed after its first sentence.
    bool typeAfterTheFirstSentence(MainWindowController& opened, const QString& title)
    {
        qv::TextView* view = showText(opened, title);
        if (!view)
            return false;
        view->setFocus();
        view->setSelectedRange({ view->textStorage()->string().indexOf(u'.') + 1, 0 });
        QTest::keyClicks(view, " Gulls.");
        QCoreApplication::processEvents();
        EXPECT_TRUE(opened.document()->isDocumentEdited());
        return opened.document()->isDocumentEdited();
    }
    // The project opened again (from Open Recent in `reopened`): the text as it then shows.
    QString textShownOnReopening(MainWindowController* reopened, const QString& title)
    {
        EXPECT_TRUE(reopened) << "the save went through";
        if (!reopened)
            return {};
        EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
        qv::TextView* view = showText(*reopened, title);
        return view ? view->string() : QString();
    }
    // The window closed and its question answered with Save, as a writer leaving the text does; then the
    // project opened again: its window, or null when a step fails.
    MainWindowController* closeSavingAndReopen(MainWindowController& window)
    {
        const QString path = window.quorvelDocument()->fileURL().toLocalFile();
        qv::Ref<QuorvelDocument> project(*window.quorvelDocument());
        window.window()->performClose();
        answerAlert(window.window(), QStringLiteral("Save"));
        waitForSave(*project);
        EXPECT_TRUE(QTest::qWaitFor([] { return ProjectWindows::windows().isEmpty(); }, 3000)) << "the window closes once saved";
        EXPECT_FALSE(project->isDocumentEdited());
        return ProjectWindows::windows().isEmpty() ? openProject(path) : nullptr;
    }
    // As above; then File ▸ Save, closed, opened again: the text as it then shows.
    QString typeSaveAndReopen(MainWindowController& opened, const QString& title)
    {
        if (!typeAfterTheFirstSentence(opened, title))
            return {};
        return textShownOnReopening(saveCloseAndReopenFromRecent(opened), title);
    }
    QString typeSaveAndReopen(const QString& path, const QString& title)
    {
        MainWindowController* opened = openProject(path);
        return opened ? typeSaveAndReopen(*opened, title) : QString();
    }
};

} // namespace windowtest
