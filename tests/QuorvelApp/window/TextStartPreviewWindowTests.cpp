// A long text shown in its pane from its start, then swapped for the whole text right after the first
// paint: what the pane shows before and after, and typing, saving and closing in between.

#include "WindowTestSupport.h"

#include "QuorvelApp/editors/factory/ProjectEditors.h"
#include "QuorvelApp/editors/factory/TextStartPreview.h"
#include "QuorvelApp/model/templates/TemplateLibrary.h"
#include "QuorvelApp/editors/texteditor/QXTextController.h"
#include "QuorvelApp/model/textfile/QXStyledTextObject.h"

#include "QVWP/storage/QVStyledTextStorage.h"
#include "QVWP/stylesheets/QVStylesheet.h"

#include "platform/text/AttributeNames.h"

#include <QFileInfo>

namespace {

using windowtest::titlesOf;
using windowtest::WindowFixture;

const QString NovelTitle = QStringLiteral("Novel");

// Six chapters of twelve paragraphs, about 50,000 characters, every paragraph its own.
QString novelText(QStringList* headings)
{
    QString text;
    for (int chapter = 1; chapter <= 6; ++chapter) {
        headings->append(QStringLiteral("Chapter %1").arg(chapter));
        text += headings->last() + u'\n';
        for (int paragraph = 1; paragraph <= 12; ++paragraph) {
            QString line = QStringLiteral("Paragraph %1.%2:").arg(chapter).arg(paragraph);
            while (line.size() < 680)
                line += QStringLiteral(" the lamps of the harbour went out one by one");
            text += line + u'\n';
        }
    }
    return text;
}

class TextStartPreviewWindow : public WindowFixture {
protected:
    static QXTextController* textEditorOf(MainWindowController& window)
    {
        QXHistoryViewController* pane = window.currentEditor();
        return pane ? dynamic_cast<QXTextController*>(pane->selectedViewController()) : nullptr;
    }
    // The project's top-level item of the title (item URIs name files of the working copy, which differ
    // from one opening to the next).
    static qv::RefPtr<RDFResource> itemTitled(QuorvelDocument& project, const QString& title)
    {
        for (const auto& item : project.model()->findResource(QStringLiteral("urn:quorvel:projectItems"))->items()) {
            if (item->title() == title)
                return qv::RefPtr<RDFResource>(item.ptr());
        }
        return nullptr;
    }
    static qv::RefPtr<RDFResource> novelItem(MainWindowController& window) { return itemTitled(*window.quorvelDocument(), NovelTitle); }

    // A saved project holding the novel, its chapters made headings in its editor, reopened with its pane
    // on a folder: the novel is not open. The novel is made from the Novel text template (chosen as the
    // template of new text files), which shows a text's headings as its items in the project outline.
    MainWindowController* openNovelProject()
    {
        qv::UserDefaults::standardUserDefaults().setObject(QStringLiteral("AppResource:Novel.xml"), QXDefaultTextFileTemplatePath);
        MainWindowController& window = newProject();
        QTreeView& outline = outlineViewOf(window);
        chooseMenuItem(window, "addTextFile");
        typeTitle(outline, NovelTitle);
        clickRow(outline, indexOfTitle(outline, NovelTitle));
        QXTextController* editor = nullptr;
        if (!QTest::qWaitFor([&] { return (editor = textEditorOf(window)) && editor->styledTextObject(); }, 3000))
            return nullptr;
        QStringList headings;
        const QString text = novelText(&headings);
        QVStyledTextStorage& storage = *editor->styledTextObject()->textStorage();
        storage.replaceCharactersInRange(qv::Range(0, storage.length()), text);
        // Every paragraph in the template's body style, then the chapters made headings.
        const qv::RefPtr<QVStyle> body = editor->stylesheet()->styleForDisplayName(QStringLiteral("Body Text"));
        if (!body)
            return nullptr;
        editor->applyStyle(*body, qv::Range(0, storage.length()), *editor->firstTextView());
        for (const QString& heading : headings) {
            editor->firstTextView()->setSelectedRange(qv::Range(text.indexOf(heading + u'\n'), heading.size()));
            editor->applyHeadingLevel(1);
        }
        QCoreApplication::processEvents();
        m_headings = titlesOf(novelItem(window)->items());
        EXPECT_EQ(m_headings, headings) << "the chapters are the novel's items";
        m_storedWordCount = novelItem(window)->valueForKey(QStringLiteral("wordCount")).toInteger();
        EXPECT_GT(m_storedWordCount, 0) << "the novel's count is stored";
        chooseMenuItem(window, "addFolder");
        typeTitle(outline, "Part");
        clickRow(outline, indexOfTitle(outline, "Part"));
        MainWindowController* reopened = saveCloseAndReopenFromRecent(window, "Long");
        // The novel here is a few hundred kilobytes: its start is shown first all the same.
        if (reopened)
            ProjectEditors::of(*reopened->quorvelDocument()).setTextStartMinimumFileSize(0);
        return reopened;
    }

    // The novel shown in the pane as a choice in the sidebar shows it, without turning the event loop:
    // the pane shows its start. Null when it does not.
    QXTextController* showNovel(MainWindowController& window)
    {
        const qv::RefPtr<RDFResource> novel = novelItem(window);
        if (!novel)
            return nullptr;
        window.navigateResource(*novel);
        return textEditorOf(window);
    }

    // The novel read whole from the working copy, as nothing in the window has read it.
    static qv::Ref<QVStyledTextStorage> wholeRead(QuorvelDocument& project, const RDFResource& item)
    {
        qv::Result<ProjectTextObjects::ReadText> read = project.textObjects().readURL(item.URL());
        EXPECT_TRUE(read);
        return read ? read->textStorage : QVStyledTextStorage::create();
    }

    // The same characters, and the same attribute names and fonts over the same runs.
    static void expectSameText(const qv::AttributedString& shown, const qv::AttributedString& whole)
    {
        ASSERT_EQ(shown.string(), whole.string());
        for (qint64 index = 0; index < whole.length();) {
            qv::Range shownRun, wholeRun;
            const qv::ValueDictionary a = shown.attributesAtIndex(index, &shownRun);
            const qv::ValueDictionary b = whole.attributesAtIndex(index, &wholeRun);
            ASSERT_EQ(shownRun, wholeRun) << index;
            ASSERT_EQ(a.keys(), b.keys()) << index;
            ASSERT_EQ(a.value(qv::FontAttributeName), b.value(qv::FontAttributeName)) << index;
            index = wholeRun.end();
        }
    }

    // The novel's text and headings as the project file at `path` holds them (a null text when it cannot
    // be read).
    struct SavedNovel {
        QString text;
        QStringList headings;
    };
    static SavedNovel readSavedNovel(const QString& path)
    {
        qv::Error error;
        const qv::RefPtr<QuorvelDocument> saved = projecttest::openProject<QuorvelDocument>(QUrl::fromLocalFile(path), &error);
        EXPECT_TRUE(saved) << error.message().toStdString();
        const qv::RefPtr<RDFResource> novel = saved ? itemTitled(*saved, NovelTitle) : nullptr;
        const qv::RefPtr<QXStyledTextObject> text = novel ? saved->textObjects().styledTextObjectForURL(novel->URL()) : nullptr;
        EXPECT_TRUE(text) << "the saved project holds the novel";
        return text ? SavedNovel { text->textStorage()->string(), titlesOf(novel->items()) } : SavedNovel {};
    }

    void waitForSwap(QXTextController& editor)
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return TextStartPreview::of(editor) == nullptr; }, 3000)) << "the whole text comes in";
    }

    QStringList m_headings;
    // The item's stored count (none: 0).
    qint64 m_storedWordCount { 0 };
};

TEST_F(TextStartPreviewWindow, TheFirstPaintShowsTheStartAndTheWholeTextFollows)
{
    MainWindowController* window = openNovelProject();
    ASSERT_TRUE(window);
    QuorvelDocument& project = *window->quorvelDocument();
    const qv::RefPtr<RDFResource> novel = novelItem(*window);
    ASSERT_TRUE(novel);
    const qv::Ref<QVStyledTextStorage> whole = wholeRead(project, *novel);

    QXTextController* editor = showNovel(*window);
    ASSERT_TRUE(editor);
    ASSERT_TRUE(TextStartPreview::of(*editor)) << "a long text shows its start first";
    (void)window->window()->grab();
    const QString start = editor->textStorage().string();
    EXPECT_LT(start.size(), whole->length());
    EXPECT_GE(start.size(), TextStartPreview::StartLength);
    EXPECT_TRUE(whole->string().startsWith(start));
    EXPECT_TRUE(editor->isReadOnly());
    EXPECT_FALSE(project.textObjects().openURLs().contains(ProjectTextObjects::openURLKey(novel->URL()))) << "the start is no open text";
    EXPECT_EQ(qint64(editor->wordCount()), m_storedWordCount) << "the footer counts the stored words (or none), never the start's";
    EXPECT_EQ(titlesOf(novel->items()), m_headings);

    waitForSwap(*editor);
    ASSERT_EQ(textEditorOf(*window), editor) << "the same editor takes the whole text";
    const qv::RefPtr<QXStyledTextObject> shared = project.textObjects().styledTextObjectForURL(novel->URL());
    ASSERT_TRUE(shared);
    EXPECT_EQ(editor->styledTextObject(), shared.get());
    expectSameText(editor->textStorage(), *whole);
    EXPECT_EQ(editor->firstTextView()->selectedRange(), qv::Range(0, 0)) << "at the top";
    EXPECT_FALSE(editor->isReadOnly());
    EXPECT_EQ(titlesOf(novel->items()), m_headings) << "no heading of the story was lost";
    EXPECT_EQ(qint64(editor->wordCount()), whole->wordCount()) << "the whole text's count";
    EXPECT_FALSE(project.isDocumentEdited());
}

TEST_F(TextStartPreviewWindow, TypingAndSavingRightAfterOpeningReachTheWholeText)
{
    MainWindowController* window = openNovelProject();
    ASSERT_TRUE(window);
    qv::Ref<QuorvelDocument> project(*window->quorvelDocument());
    const qv::RefPtr<RDFResource> novel = novelItem(*window);
    ASSERT_TRUE(novel);
    const QString whole = wholeRead(*project, *novel)->string();

    QXTextController* editor = showNovel(*window);
    ASSERT_TRUE(editor && TextStartPreview::of(*editor));
    // Keys before the swap: the first brings the whole text in, and each lands in it.
    QTest::keyClicks(editor->firstTextView(), "Dawn. ");
    EXPECT_EQ(TextStartPreview::of(*editor), nullptr);
    const qv::RefPtr<QXStyledTextObject> shared = project->textObjects().styledTextObjectForURL(novel->URL());
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->textStorage()->string(), "Dawn. " + whole);
    // And after it.
    QTest::keyClicks(editor->firstTextView(), "Dusk. ");
    EXPECT_EQ(shared->textStorage()->string(), "Dawn. Dusk. " + whole);

    chooseMenuItem(*window, "saveDocument");
    waitForSave(*project);
    EXPECT_FALSE(project->isDocumentEdited());
    const QString path = project->fileURL().toLocalFile();
    window->window()->performClose();
    QCoreApplication::processEvents();
    ASSERT_TRUE(ProjectWindows::windows().isEmpty());

    const SavedNovel saved = readSavedNovel(path);
    EXPECT_EQ(saved.text, "Dawn. Dusk. " + whole) << "the whole text was saved";
    QStringList headings = m_headings;
    ASSERT_FALSE(headings.isEmpty());
    headings.first().prepend("Dawn. Dusk. ");
    EXPECT_EQ(saved.headings, headings) << "the first heading was typed into, none lost";
}

TEST_F(TextStartPreviewWindow, SavingClosingOrQuittingBeforeTheSwapLosesNothing)
{
    MainWindowController* window = openNovelProject();
    ASSERT_TRUE(window);
    qv::Ref<QuorvelDocument> project(*window->quorvelDocument());
    const QString path = project->fileURL().toLocalFile();
    const qv::RefPtr<RDFResource> novel = novelItem(*window);
    ASSERT_TRUE(novel);
    const QString whole = wholeRead(*project, *novel)->string();

    // File ▸ Save before the swap: the start is never written, the file keeps the whole text.
    QXTextController* editor = showNovel(*window);
    ASSERT_TRUE(editor && TextStartPreview::of(*editor));
    chooseMenuItem(*window, "saveDocument");
    waitForSave(*project);

    // Closing the window before the swap of a second showing.
    window->window()->performClose();
    QCoreApplication::processEvents();
    ASSERT_TRUE(ProjectWindows::windows().isEmpty());
    qv::MenuItem recent("Long", "openRecentDocument");
    recent.setRepresentedObject(path);
    ASSERT_TRUE(commands->tryToPerform("openRecentDocument", &recent));
    ASSERT_EQ(ProjectWindows::windows().size(), 1);
    window = ProjectWindows::windows().first();
    editor = showNovel(*window);
    ASSERT_TRUE(editor);
    window->window()->close();
    QCoreApplication::processEvents();
    QTest::qWait(300);
    ASSERT_TRUE(ProjectWindows::windows().isEmpty());

    // Quitting (every window closed as Quit closes them) before the swap of a third.
    ASSERT_TRUE(commands->tryToPerform("openRecentDocument", &recent));
    ASSERT_EQ(ProjectWindows::windows().size(), 1);
    window = ProjectWindows::windows().first();
    ASSERT_TRUE(showNovel(*window));
    bool closed = false;
    ProjectWindows::closeAll([&](bool done) { closed = done; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed; }, 3000));
    QTest::qWait(300);

    const SavedNovel saved = readSavedNovel(path);
    EXPECT_EQ(saved.text, whole);
    EXPECT_EQ(saved.headings, m_headings);
}

// A file under the size a start is worth showing for is read whole at once, however long its text.
TEST_F(TextStartPreviewWindow, ASmallFileIsReadWholeAtOnce)
{
    MainWindowController* window = openNovelProject();
    ASSERT_TRUE(window);
    const qv::RefPtr<RDFResource> novel = novelItem(*window);
    ASSERT_TRUE(novel);
    ProjectEditors::of(*window->quorvelDocument()).setTextStartMinimumFileSize(QFileInfo(novel->URL().toLocalFile()).size() + 1);
    QXTextController* editor = showNovel(*window);
    ASSERT_TRUE(editor);
    EXPECT_EQ(TextStartPreview::of(*editor), nullptr) << "no start first";
    EXPECT_EQ(editor->textStorage().string(), wholeRead(*window->quorvelDocument(), *novel)->string());
    EXPECT_FALSE(editor->isReadOnly());
}

TEST_F(TextStartPreviewWindow, AShortTextIsReadOnceAndShownWhole)
{
    MainWindowController& window = newProject();
    QTreeView& outline = outlineViewOf(window);
    chooseMenuItem(window, "addTextFile");
    typeTitle(outline, "Short");
    QXTextController* editor = nullptr;
    clickRow(outline, indexOfTitle(outline, "Short"));
    ASSERT_TRUE(editor = textEditorOf(window));
    editor->styledTextObject()->textStorage()->appendString(QStringLiteral("A few words.\n"), {});
    chooseMenuItem(window, "addFolder");
    typeTitle(outline, "Part");
    clickRow(outline, indexOfTitle(outline, "Part"));
    MainWindowController* reopened = saveCloseAndReopenFromRecent(window, "Short");
    ASSERT_TRUE(reopened);

    qv::RefPtr<RDFResource> shortText;
    for (const auto& item : projectRoot(*reopened)->items()) {
        if (item->title() == "Short")
            shortText = qv::RefPtr<RDFResource>(item.ptr());
    }
    ASSERT_TRUE(shortText);
    reopened->navigateResource(*shortText);
    ASSERT_TRUE(editor = textEditorOf(*reopened));
    EXPECT_EQ(TextStartPreview::of(*editor), nullptr) << "no start first";
    const qv::RefPtr<QXStyledTextObject> shared = reopened->quorvelDocument()->textObjects().styledTextObjectForURL(editor->styledTextObject()->baseURL());
    EXPECT_EQ(editor->styledTextObject(), shared.get()) << "the read is the open text";
    EXPECT_EQ(editor->textStorage().string(), "A few words.\n");
    EXPECT_FALSE(editor->isReadOnly());
}

} // namespace
