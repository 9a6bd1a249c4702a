// Paragraphs made headings through Format ▸ Heading Level in the real window, the project saved, closed
// and opened again: every heading keeps its item in the story model (same identifier, same title, same
// place in the text's outline), as the text itself comes back unchanged. A heading made body text again
// or undone takes its item with it at once: one left behind without a parent was dropped on the next
// opening. Redo gives the undone heading its same item back.

#include "TextEditorWindowSupport.h"

#include "QuorvelApp/model/textfile/QXStyledTextObject.h"

#include "QVRDF/RDFModel.h"
#include "QVRDF/RDFResource.h"
#include "QVWP/textobjects/QVOutline.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/ui/textview/TextChecker.h"

namespace {

// Typing corrects a misspelt word once its guesses come from another thread, which may be after the
// text is compared or saved: the writer here types as though automatic correction were off.
class HeadingEntriesReopenWindow : public windowtest::TextEditorWindowFixture {
protected:
    HeadingEntriesReopenWindow() { qv::UserDefaults::standardUserDefaults().setBool(false, qv::AutomaticSpellingCorrectionEnabledKey); }
};

// The text's headings in the story model, one line each: depth, identifier and title, in outline order.
QStringList headingItemsOf(QXStyledTextObject& text)
{
    QStringList lines;
    const qv::RefPtr<RDFResource> file = text.textFileResource();
    const qv::RefPtr<RDFResource> container = text.outlineResource();
    for (const qv::RefPtr<RDFResource>& root : { file, container }) {
        if (!root)
            continue;
        QList<std::pair<qv::Ref<RDFResource>, int>> pending;
        for (auto item = root->items().crbegin(); item != root->items().crend(); ++item)
            pending.append({ *item, 1 });
        while (!pending.isEmpty()) {
            const auto [item, depth] = pending.takeLast();
            if (!item->isContainer())
                continue;
            lines << QStringLiteral("%1 %2 %3").arg(depth).arg(text.identifierForResource(*item), item->title());
            for (auto child = item->items().crbegin(); child != item->items().crend(); ++child)
                pending.append({ *child, depth + 1 });
        }
    }
    return lines;
}

// Every item of the story model named after the text (its outline container aside): identifier and title.
QStringList itemsNamedAfter(QXStyledTextObject& text)
{
    QStringList lines;
    const qv::RefPtr<RDFResource> file = text.textFileResource();
    if (!file || !text.model())
        return lines;
    const QString prefix = file->stringValue() + u'#';
    for (const qv::Ref<RDFResource>& resource : text.model()->subjects()) {
        const QString uri = resource->stringValue();
        if (uri.startsWith(prefix) && uri != prefix + QStringLiteral("outline"))
            lines << text.identifierForResource(*resource) + u' ' + resource->title();
    }
    lines.sort();
    return lines;
}

// The identifiers of lines that start with one.
QStringList identifiersOf(const QStringList& lines)
{
    QStringList identifiers;
    for (const QString& line : lines)
        identifiers << line.section(u' ', 0, 0);
    return identifiers;
}

// The text's heading entries as the text holds them: level, identifier and title.
QStringList headingEntriesOf(const QXStyledTextObject& text)
{
    QStringList lines;
    for (const qv::Ref<QVOutline>& entry : text.outlineItems()) {
        if (entry->level() > 0)
            lines << QStringLiteral("%1 %2 %3").arg(entry->level()).arg(entry->identifier(), entry->title());
    }
    return lines;
}

void chooseHeadingLevel(MainWindowController& window, const QString& level)
{
    qv::MenuItem* item = windowtest::TextEditorWindowFixture::findMenuItem(window, [&](const qv::MenuItem& entry) {
        return entry.action() == QStringLiteral("applyHeadingLevel") && entry.title() == level;
    });
    ASSERT_TRUE(item) << level.toStdString();
    ASSERT_TRUE(item->isEnabled()) << level.toStdString();
    item->trigger();
    QCoreApplication::processEvents();
}

// One writer's step: "type WORDS@AT", "heading LEVEL@AT" (0: Body Text), "undo", "redo".
void perform(MainWindowController& window, qv::TextView& view, const QString& step)
{
    const QString verb = step.section(u' ', 0, 0);
    const QString rest = step.section(u' ', 1);
    const QString argument = rest.section(u'@', 0, 0);
    const qint64 at = rest.section(u'@', 1).toLongLong();
    view.setFocus();
    if (verb == QStringLiteral("undo") || verb == QStringLiteral("redo")) {
        windowtest::TextEditorWindowFixture::chooseMenuItem(window, verb);
        return;
    }
    if (verb == QStringLiteral("heading")) {
        view.setSelectedRange({ at, 0 });
        chooseHeadingLevel(window, argument == u'0' ? QStringLiteral("Body Text") : QStringLiteral("Heading ") + argument);
    } else {
        view.setSelectedRange({ at, 0 });
        QTest::keyClicks(&view, argument);
    }
    QCoreApplication::processEvents();
}

// Four paragraphs of body text, typed.
void typeParagraphs(qv::TextView& view)
{
    QTest::keyClicks(&view, QStringLiteral("The pier at dawn."));
    QTest::keyClick(&view, Qt::Key_Return);
    QTest::keyClicks(&view, QStringLiteral("Lanterns along the quay."));
    QTest::keyClick(&view, Qt::Key_Return);
    QTest::keyClicks(&view, QStringLiteral("A letter waited."));
    QTest::keyClick(&view, Qt::Key_Return);
    QTest::keyClicks(&view, QStringLiteral("The river froze."));
    QCoreApplication::processEvents();
}

struct Sequence {
    const char* name;
    QStringList steps;
};

TEST_F(HeadingEntriesReopenWindow, HeadingsKeepTheirItemsAfterReopening)
{
    const QList<Sequence> sequences {
        { "heading alone", { "heading 1@3" } },
        { "typing in the heading", { "heading 1@3", "type slowly @9" } },
        { "heading made body text again", { "heading 1@3", "heading 0@3" } },
        { "heading undone", { "heading 1@3", "undo" } },
        { "heading undone and redone", { "heading 1@3", "undo", "redo" } },
        { "heading and the typing before it undone and redone", { "heading 2@3", "undo", "undo", "redo", "redo" } },
        { "a nested heading made body text under the second of two", { "heading 1@3", "heading 1@20", "heading 2@45", "heading 0@45" } },
    };
    for (const Sequence& sequence : sequences) {
        SCOPED_TRACE(sequence.name);
        MainWindowController& window = newProject();
        qv::TextView* view = newText(window);
        ASSERT_TRUE(view);
        QXTextController* editor = editorOf(window);
        ASSERT_TRUE(editor);
        typeParagraphs(*view);
        for (const QString& step : sequence.steps)
            perform(window, *view, step);

        QXStyledTextObject& before = *editor->styledTextObject();
        const QString characters = view->string();
        const QStringList entries = headingEntriesOf(before);
        const QStringList items = headingItemsOf(before);
        const QStringList named = itemsNamedAfter(before);

        MainWindowController* reopened = saveCloseAndReopen(window, QString::fromLatin1(sequence.name).replace(u' ', u'-'));
        ASSERT_TRUE(reopened);
        QXStyledTextObject& after = *editorOf(*reopened)->styledTextObject();
        EXPECT_EQ(after.textStorage()->string().toStdString(), characters.toStdString());
        EXPECT_EQ(headingEntriesOf(after).join(u'\n').toStdString(), entries.join(u'\n').toStdString());
        EXPECT_EQ(headingItemsOf(after).join(u'\n').toStdString(), items.join(u'\n').toStdString());
        EXPECT_EQ(itemsNamedAfter(after).join(u'\n').toStdString(), named.join(u'\n').toStdString());
        reopened->window()->performClose();
        QCoreApplication::processEvents();
    }
}

// Undo takes a new heading's item out of the story model along with the heading; Redo gives back that
// same item with what it held, and the project reopens as it was saved.
TEST_F(HeadingEntriesReopenWindow, AnUndoneHeadingTakesItsItemAlongAndRedoGivesTheSameItemBack)
{
    MainWindowController& window = newProject();
    qv::TextView* view = newText(window);
    ASSERT_TRUE(view);
    QXTextController* editor = editorOf(window);
    ASSERT_TRUE(editor);
    QXStyledTextObject& text = *editor->styledTextObject();
    typeParagraphs(*view);
    const QStringList bodyOnly = itemsNamedAfter(text);

    perform(window, *view, QStringLiteral("heading 1@3"));
    const QStringList entries = headingEntriesOf(text);
    const QStringList items = headingItemsOf(text);
    ASSERT_EQ(entries.size(), 1);
    const QString identifier = entries.first().section(u' ', 1, 1);
    const qv::RefPtr<RDFResource> item = text.resourceForIdentifier(identifier);
    ASSERT_TRUE(item);
    const QString uri = item->stringValue();
    const QString summary = QStringLiteral("Where the story turns.");
    item->setValueForKey(summary, QStringLiteral("summary"));

    perform(window, *view, QStringLiteral("undo"));
    EXPECT_TRUE(headingEntriesOf(text).isEmpty());
    EXPECT_TRUE(headingItemsOf(text).isEmpty());
    EXPECT_EQ(identifiersOf(itemsNamedAfter(text)), identifiersOf(bodyOnly));
    EXPECT_FALSE(text.model()->findResource(uri));

    perform(window, *view, QStringLiteral("redo"));
    EXPECT_EQ(headingEntriesOf(text), entries);
    EXPECT_EQ(headingItemsOf(text), items);
    EXPECT_EQ(text.model()->findResource(uri).get(), item.get());
    EXPECT_EQ(item->valueForKey(QStringLiteral("summary")).toString(), summary);
    const QStringList named = itemsNamedAfter(text);

    MainWindowController* reopened = saveCloseAndReopen(window, QStringLiteral("heading-undone-and-redone-with-summary"));
    ASSERT_TRUE(reopened);
    QXStyledTextObject& after = *editorOf(*reopened)->styledTextObject();
    EXPECT_EQ(headingEntriesOf(after), entries);
    EXPECT_EQ(headingItemsOf(after), items);
    EXPECT_EQ(itemsNamedAfter(after).join(u'\n').toStdString(), named.join(u'\n').toStdString());
    const qv::RefPtr<RDFResource> kept = after.resourceForIdentifier(identifier);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->valueForKey(QStringLiteral("summary")).toString(), summary);
    reopened->window()->performClose();
    QCoreApplication::processEvents();
}

} // namespace
