// Paragraphs made headings through Format ▸ Heading Level in the real window, the project saved, closed
// and opened again: every heading keeps its item in the story model (same identifier, same title, same
// place in the text's outline), as the text itself comes back unchanged. A heading made body text again
// takes its item with it at once: one left behind without a parent was dropped on the next opening.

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

struct Sequence {
    const char* name;
    QStringList steps;
};

TEST_F(HeadingEntriesReopenWindow, HeadingsKeepTheirItemsAfterReopening)
{
    const QList<Sequence> sequences {
        { "heading alone", { "heading 1@3" } },
        { "typing in the heading", { "heading 1@3", "type slowly @9" } },
        { "heading undone and redone", { "heading 1@3", "undo", "redo" } },
        { "a nested heading made body text under the second of two", { "heading 1@3", "heading 1@20", "heading 2@45", "heading 0@45" } },
    };
    for (const Sequence& sequence : sequences) {
        SCOPED_TRACE(sequence.name);
        MainWindowController& window = newProject();
        qv::TextView* view = newText(window);
        ASSERT_TRUE(view);
        QXTextController* editor = editorOf(window);
        ASSERT_TRUE(editor);
        QTest::keyClicks(view, QStringLiteral("The pier at dawn."));
        QTest::keyClick(view, Qt::Key_Return);
        QTest::keyClicks(view, QStringLiteral("Lanterns along the quay."));
        QTest::keyClick(view, Qt::Key_Return);
        QTest::keyClicks(view, QStringLiteral("A letter waited."));
        QTest::keyClick(view, Qt::Key_Return);
        QTest::keyClicks(view, QStringLiteral("The river froze."));
        QCoreApplication::processEvents();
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

} // namespace
