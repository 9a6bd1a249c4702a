#include "SheetFieldTestSupport.h"
#include "SheetTestSupport.h"

#include "QVAppKit/editors/sheets/QVParagraphElement.h"
#include "QVAppKit/editors/sheets/QVXMLStorageSupport.h"

#include "QVWP/storage/QVXMLStorage.h"
#include "QVXML/QVXMLText.h"

#include "platform/foundation/XMLSafety.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/TextList.h"

#include <algorithm>

using namespace sheettest;

namespace {

const QString TwoParagraphs = QStringLiteral("<p id='a'>one</p><p id='b'>two</p>");

qv::Range rangeOfFirstChild(QVXMLStorageElement& element)
{
    return element.firstChild()->range();
}

// What a shown sheet's text holds: characters, attribute runs, and every node's range in document order.
struct ShownFlow {
    QString text;
    std::vector<std::pair<qv::Range, qv::ValueDictionary>> runs;
    std::vector<std::pair<QString, qv::Range>> ranges;
};

ShownFlow shownFlow(QVXMLStorageDocument& sheet)
{
    ShownFlow shown;
    QVXMLStorage& storage = *sheet.textStorage();
    shown.text = storage.string();
    // A reinserted image or pop-up gets a new attachment: what must match is that one is there.
    storage.forEachRun({ 0, storage.length() }, [&](qv::Range range, const qv::ValueDictionary& attributes) {
        qv::ValueDictionary kept = attributes;
        if (kept.contains(qv::AttachmentAttributeName))
            kept.insert(qv::AttachmentAttributeName, true);
        shown.runs.emplace_back(range, kept);
    });
    QVXMLStorageElement& display = *sheet.displayElement();
    shown.ranges.emplace_back(display.nodeName(), display.range());
    for (qv::RefPtr<QVXMLNode> node = display.firstChild(); node && node->isDescendantOfNode(&display); node = node->next())
        shown.ranges.emplace_back(node->nodeName(), node->range());
    return shown;
}

} // namespace

// Typing at the very start of a paragraph grows that paragraph and its first text node, not the one before.
TEST(SheetTextFlow, TypingAtParagraphStartGrowsThatParagraph)
{
    qv::Ref<QVXMLStorageDocument> sheet = showBody(TwoParagraphs);
    ASSERT_EQ(text(*sheet), QStringLiteral("one\ntwo\n"));
    sheet->textStorage()->replaceCharactersInRange({ 4, 0 }, QStringLiteral("X"));
    EXPECT_EQ(text(*sheet), QStringLiteral("one\nXtwo\n"));
    QVXMLStorageElement& a = element(*sheet, QStringLiteral("a"));
    QVXMLStorageElement& b = element(*sheet, QStringLiteral("b"));
    EXPECT_EQ(a.range(), (qv::Range { 0, 4 }));
    EXPECT_EQ(rangeOfFirstChild(a), (qv::Range { 0, 3 }));
    EXPECT_EQ(b.range(), (qv::Range { 4, 5 }));
    EXPECT_EQ(rangeOfFirstChild(b), (qv::Range { 4, 4 }));
    EXPECT_EQ(sheet->displayElement()->range(), (qv::Range { 0, 9 }));
}

// Deleting the last character of a paragraph's text shrinks it and its ancestors; the next paragraph moves
// back. Typing inside one moves every node after it.
TEST(SheetTextFlow, EditsInsideOneNodeResizeItAndMoveTheRest)
{
    qv::Ref<QVXMLStorageDocument> sheet = showBody(TwoParagraphs);
    sheet->textStorage()->deleteCharactersInRange({ 2, 1 });
    EXPECT_EQ(element(*sheet, QStringLiteral("a")).range(), (qv::Range { 0, 3 }));
    EXPECT_EQ(rangeOfFirstChild(element(*sheet, QStringLiteral("a"))), (qv::Range { 0, 2 }));
    EXPECT_EQ(element(*sheet, QStringLiteral("b")).range(), (qv::Range { 3, 4 }));
    sheet->textStorage()->replaceCharactersInRange({ 1, 0 }, QStringLiteral("nnn"));
    EXPECT_EQ(text(*sheet), QStringLiteral("onnnn\ntwo\n"));
    EXPECT_EQ(element(*sheet, QStringLiteral("b")).range(), (qv::Range { 6, 4 }));
    EXPECT_EQ(rangeOfFirstChild(element(*sheet, QStringLiteral("b"))), (qv::Range { 6, 3 }));
}

// An insertion where no node starts joins the text that ends there: the end of a paragraph's text, a
// text emptied just before, the last text of an inline element at a paragraph's end. Each is followed
// by the reflow, which would find the ranges short otherwise; the XHTML holds what was typed.
TEST(SheetTextFlow, InsertionAtTheEndOfATextJoinsThatText)
{
    const struct {
        const char* name;
        QString body;
        std::vector<std::pair<qv::Range, QString>> edits;
        QString text;
        QString written;
    } cases[] = {
        { "end of a paragraph's text", TwoParagraphs, { { { 3, 0 }, QStringLiteral("s") } }, QStringLiteral("ones\ntwo\n"), QStringLiteral("<p id=\"a\">ones</p>") },
        { "emptied then typed", TwoParagraphs, { { { 4, 3 }, QString() }, { { 4, 0 }, QStringLiteral("xy") } }, QStringLiteral("one\nxy\n"), QStringLiteral("<p id=\"b\">xy</p>") },
        { "end of an inline element's text", QStringLiteral("<p id='a'>one <span id='s'>two</span></p><p>x</p>"), { { { 7, 0 }, QStringLiteral("!") } }, QStringLiteral("one two!\nx\n"), QStringLiteral("<span id=\"s\">two!</span></p>") },
        { "before a node that starts there", QStringLiteral("<p id='a'>one <span id='s'>two</span></p>"), { { { 4, 0 }, QStringLiteral("-") } }, QStringLiteral("one -two\n"), QStringLiteral("one <span id=\"s\">-two</span>") },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        qv::Ref<QVXMLStorageDocument> sheet = showBody(test.body);
        for (const auto& [range, string] : test.edits)
            sheet->textStorage()->replaceCharactersInRange(range, string);
        EXPECT_EQ(text(*sheet), test.text);
        EXPECT_EQ(sheet->displayElement()->range(), (qv::Range { 0, test.text.size() }));
        const QString xhtml = QString::fromUtf8(sheet->XHTMLData());
        EXPECT_TRUE(xhtml.contains(test.written)) << xhtml.toStdString();
    }
}

// The ranges of every node below the display element, in document order.
std::vector<qv::Range> rangesBelow(QVXMLStorageDocument& sheet)
{
    std::vector<qv::Range> ranges;
    QVXMLStorageElement& display = *sheet.displayElement();
    for (qv::RefPtr<QVXMLNode> node = display.firstChild(); node && node->isDescendantOfNode(&display); node = node->next())
        ranges.push_back(node->range());
    return ranges;
}

// Edits in several blocks (typing into a paragraph, a link, a list item and a table cell, deleting in a
// heading, replacing in a cell) leave every node's range where a sheet freshly read from the written
// XHTML puts it: the blocks after an edit move, those before it stay, and the edited ones fit their text.
TEST(SheetTextFlow, EditsInSeveralBlocksKeepEveryRangeOnItsText)
{
    qv::Ref<QVXMLStorageDocument> sheet = showBody(QStringLiteral(
        "<h1 id='h'>Chapter one</h1><p id='p'>Mara met <a href='#t' id='l'>Tobin</a> by the nets.</p>"
        "<ul><li id='i1'>The boat was late.</li><li id='i2'>The gulls knew.</li></ul>"
        "<table><tr><td id='c1'>Weather</td><td id='c2'>Fog</td></tr></table><p id='q'>Last words.</p>"));
    const struct {
        const char* element;
        qint64 offset;
        qint64 deleted;
        const char* typed;
    } edits[] = {
        { "i2", 7, 0, "white " },
        { "p", 0, 0, "So " },
        { "l", 5, 0, "'s" },
        { "c2", 3, 0, " and rain" },
        { "h", 0, 8, "" },
        { "q", 4, 0, " final" },
        { "c1", 0, 1, "w" },
        { "i1", 20, 1, "" },
    };
    for (const auto& edit : edits) {
        SCOPED_TRACE(edit.element);
        const qint64 at = element(*sheet, QString::fromLatin1(edit.element)).range().location + edit.offset;
        sheet->textStorage()->replaceCharactersInRange({ at, edit.deleted }, QString::fromLatin1(edit.typed));
        EXPECT_EQ(sheet->displayElement()->range(), (qv::Range { 0, sheet->textStorage()->length() }));
        qv::Ref<QVXMLStorageDocument> fresh = showSheet(sheet->XHTMLData());
        EXPECT_EQ(text(*fresh), text(*sheet));
        EXPECT_EQ(rangesBelow(*sheet), rangesBelow(*fresh));
    }
    for (const QString& typed : { QStringLiteral("one\nSo Mara met Tobin's by the nets."), QStringLiteral("The boat was late\n"),
             QStringLiteral("The white gulls knew."), QStringLiteral("weather\nFog and rain\nLast final words.\n") })
        EXPECT_TRUE(text(*sheet).contains(typed)) << text(*sheet).toStdString();
}

// An edit straddling two nodes is logged and changes neither; the reflow that follows finds the total off.
TEST(SheetTextFlow, EditAcrossNodesIsLoggedAndCaught)
{
    qv::Ref<QVXMLStorageDocument> sheet = showBody(TwoParagraphs);
    WarningCapture warnings;
    QString reason;
    try {
        sheet->textStorage()->deleteCharactersInRange({ 2, 3 });
    } catch (const qv::Exception& exception) {
        reason = exception.reason();
    }
    EXPECT_TRUE(warnings.contains(QStringLiteral("WARNING: edited range spans multiple elements"))) << warnings.lines().join(u'|').toStdString();
    EXPECT_TRUE(reason.startsWith(QStringLiteral("Inconsistent state after reflow"))) << reason.toStdString();
}

TEST(SheetTextFlow, RangeContainsRange)
{
    const struct {
        qv::Range outer;
        qv::Range inner;
        bool contained;
    } cases[] = {
        { { 2, 5 }, { 2, 5 }, true },
        { { 2, 5 }, { 3, 1 }, true },
        { { 2, 5 }, { 2, 0 }, true },
        { { 2, 5 }, { 6, 0 }, true },
        { { 2, 5 }, { 7, 0 }, false }, // empty, at the end
        { { 2, 5 }, { 1, 2 }, false },
        { { 2, 5 }, { 6, 2 }, false },
        { { 2, 0 }, { 2, 0 }, false }, // nothing lies in an empty range
    };
    for (const auto& c : cases)
        EXPECT_EQ(RangeContainsRange(c.outer, c.inner), c.contained) << c.outer.location << "," << c.outer.length << " " << c.inner.location << "," << c.inner.length;
}

// Finding nodes: none at the text's length; a paragraph's newline belongs to the paragraph; a comment
// never claims its place, the next node does.
TEST(SheetTextFlow, NodeContainingLocationAndRange)
{
    qv::Ref<QVXMLStorageDocument> sheet = showBody(QStringLiteral("<p id='a'>one</p><!-- note --><p id='b'>two</p>"));
    QVXMLStorageElement& body = *sheet->displayElement();
    QVXMLStorageElement& a = element(*sheet, QStringLiteral("a"));
    QVXMLStorageElement& b = element(*sheet, QStringLiteral("b"));
    EXPECT_FALSE(body.nodeContainingLocation(8));
    EXPECT_EQ(body.nodeContainingLocation(3).get(), &a);
    EXPECT_EQ(body.nodeContainingLocation(1).get(), a.firstChild().get());
    EXPECT_EQ(body.nodeContainingLocation(4).get(), b.firstChild().get());
    EXPECT_EQ(body.nodeContainingRange({ 1, 2 }).get(), a.firstChild().get());
    EXPECT_EQ(body.nodeContainingRange({ 1, 3 }).get(), &a);
    EXPECT_EQ(body.nodeContainingRange({ 2, 4 }).get(), &body);
    EXPECT_FALSE(body.nodeContainingRange({ 8, 0 }));
}

// Page breaks: a block breaking after ends with a newline and a form feed, an inline element with a form
// feed alone, and a page break before puts a form feed first.
TEST(SheetTextFlow, PageBreaksAddAfterAndBeforeContent)
{
    qv::Ref<QVXMLStorageDocument> sheet = showBody(
        QStringLiteral("<p id='a' class='brk'>one</p><p id='b'>t<span id='s' class='brk'>w</span>o</p><p id='c' class='first'>x</p>"),
        QStringLiteral("<style>.brk { page-break-after: always } .first { page-break-before: always }</style>"));
    EXPECT_EQ(text(*sheet), QStringLiteral("one\n\ftw\fo\n\fx\n"));
    QVXMLStorageElement& a = element(*sheet, QStringLiteral("a"));
    EXPECT_EQ(a.afterContentLength(), 2);
    EXPECT_EQ(a.range(), (qv::Range { 0, 5 }));
    EXPECT_EQ(element(*sheet, QStringLiteral("b")).range(), (qv::Range { 5, 5 }));
    EXPECT_EQ(element(*sheet, QStringLiteral("s")).range(), (qv::Range { 6, 2 }));
    EXPECT_EQ(element(*sheet, QStringLiteral("c")).beforeContentLength(), 1);
    EXPECT_EQ(element(*sheet, QStringLiteral("c")).range(), (qv::Range { 10, 3 }));
}

// Whitespace-only text between inline elements goes at load; ordinary text is normalised.
TEST(SheetTextFlow, LoadDropsWhitespaceOnlyText)
{
    qv::Ref<QVXMLStorageDocument> sheet = showBody(QStringLiteral("<p><span>a</span>  \n\t <span>b</span>   c   d</p>"));
    EXPECT_EQ(text(*sheet), QStringLiteral("ab c d\n"));
}

// DOM changes on a loaded element change the text in one bracket each.
TEST(SheetTextFlow, FlowAwareDOMOperations)
{
    qv::Ref<QVXMLStorageDocument> sheet = showBody(QStringLiteral("<p id='a'>one</p><p id='b'>two</p><p id='c'>three</p>"));
    QVXMLStorageElement& body = *sheet->displayElement();
    qv::Ref<QVXMLNode> removed = body.removeChild(element(*sheet, QStringLiteral("b")));
    EXPECT_EQ(text(*sheet), QStringLiteral("one\nthree\n"));
    EXPECT_EQ(element(*sheet, QStringLiteral("c")).range(), (qv::Range { 4, 6 }));

    auto added = QVXMLElement::elementWithQualifiedName<QVParagraphElement>(QStringLiteral("p"), XHTMLNamespace);
    added->appendChild(*sheet->createTextNode(QStringLiteral("new")));
    body.insertChild(*added, &element(*sheet, QStringLiteral("c")));
    EXPECT_EQ(text(*sheet), QStringLiteral("one\nnew\nthree\n"));
    EXPECT_TRUE(added->isLoaded());
    EXPECT_EQ(added->range(), (qv::Range { 4, 4 }));

    QVXMLStorageElement& c = element(*sheet, QStringLiteral("c"));
    const quint64 reflows = sheet->reflowCount();
    c.setInnerXML(QStringLiteral("<span xmlns='http://www.w3.org/1999/xhtml'>3</span>!"));
    EXPECT_EQ(sheet->reflowCount(), reflows + 1);
    EXPECT_EQ(text(*sheet), QStringLiteral("one\nnew\n3!\n"));
    EXPECT_EQ(c.range(), (qv::Range { 8, 3 }));

    body.removeChildren();
    EXPECT_EQ(text(*sheet), QString());
    EXPECT_EQ(body.range(), (qv::Range { 0, 0 }));
}

// Elements outside the text (the head) change no text when their children go; a nil inner XML is a
// programming error.
TEST(SheetTextFlow, ElementsOutsideTheTextAndNilInnerXML)
{
    qv::Ref<QVXMLStorageDocument> sheet = showBody(TwoParagraphs, QStringLiteral("<title>Sheet</title>"));
    auto* head = dynamic_cast<QVXMLStorageElement*>(sheet->documentElement()->firstChild().get());
    ASSERT_NE(head, nullptr);
    EXPECT_TRUE(head->isLoaded());
    EXPECT_FALSE(head->isInserted());
    head->removeChildren();
    EXPECT_EQ(text(*sheet), QStringLiteral("one\ntwo\n"));
    EXPECT_EQ(assertionReason([&] { element(*sheet, QStringLiteral("a")).setInnerXML(std::optional<QString>()); }), QStringLiteral("setInnerXML string is nil"));
    EXPECT_EQ(text(*sheet), QStringLiteral("one\ntwo\n"));
}

namespace {

// The runs of two loads compared across documents: each paragraph style's lists and table blocks (objects
// of their own load) stand as the order in which the load first met them and their marker format.
std::vector<std::pair<qv::Range, qv::ValueDictionary>> portableRuns(const ShownFlow& shown)
{
    std::vector<const qv::Object*> met;
    const auto order = [&](const qv::Object* object) {
        const auto found = std::find(met.begin(), met.end(), object);
        if (found != met.end())
            return qint64(found - met.begin());
        met.push_back(object);
        return qint64(met.size() - 1);
    };
    std::vector<std::pair<qv::Range, qv::ValueDictionary>> runs;
    for (auto [range, attributes] : shown.runs) {
        if (auto* style = attributes.value(qv::ParagraphStyleAttributeName).object<qv::ParagraphStyle>()) {
            QStringList held;
            for (const qv::Ref<qv::TextList>& list : style->textLists())
                held << QStringLiteral("list %1 %2").arg(order(list.ptr())).arg(list->markerFormat());
            for (const qv::Ref<qv::TextBlock>& block : style->textBlocks())
                held << QStringLiteral("block %1 %2").arg(order(block.ptr())).arg(block->className());
            qv::Ref<qv::MutableParagraphStyle> bare = style->mutableCopy();
            bare->setTextLists({});
            bare->setTextBlocks({});
            attributes.insert(qv::ParagraphStyleAttributeName, qv::Ref<qv::ParagraphStyle>(bare));
            attributes.insert(QStringLiteral("lists and blocks"), held.join(QLatin1Char(';')));
        }
        runs.emplace_back(range, attributes);
    }
    return runs;
}

} // namespace

// A sheet whose prolog is plain is parsed without the entity-declaration check; the same sheet behind a
// prolog the check reads (a comment, a document type) loads the same text, runs and ranges.
TEST(SheetTextFlow, APlainPrologAndACheckedOneLoadTheSameSheet)
{
    const QByteArray plain = fixture(QStringLiteral("every-flow-class.xhtml"));
    ASSERT_TRUE(qv::XMLSafety::prologIsPlain(plain));
    const qsizetype root = plain.indexOf("<html");
    ASSERT_GT(root, 0);
    const QByteArray checked[] = {
        plain.left(root) + "<!-- checked -->" + plain.mid(root),
        plain.left(root) + "<!DOCTYPE html>\n" + plain.mid(root),
    };
    const ShownFlow expected = shownFlow(*showSheet(plain));
    ASSERT_FALSE(expected.text.isEmpty());
    for (const QByteArray& data : checked) {
        ASSERT_FALSE(qv::XMLSafety::prologIsPlain(data));
        const ShownFlow loaded = shownFlow(*showSheet(data));
        EXPECT_EQ(loaded.text, expected.text);
        EXPECT_TRUE(portableRuns(loaded) == portableRuns(expected));
        EXPECT_EQ(loaded.ranges, expected.ranges);
    }
}

// Showing a sheet flows it once, gathered and handed to the storage in one edit: a second reflow (which
// lists and table cells use to restyle their paragraphs) and a flow of the same elements taken out and put
// back node by node into the storage both find the same characters, attribute runs and ranges.
TEST(SheetTextFlow, ShowingFlowsOnceAndReflowingAgainChangesNothing)
{
    const QByteArray sheets[] = {
        fixture(QStringLiteral("every-flow-class.xhtml")),
        page(QStringLiteral("<table><tr><td>a</td><td>b</td></tr><tr><td>c</td><td>d</td><td><p>e</p></td></tr></table>"
                            "<ol><li>one<ul><li>inner</li></ul></li><li>two</li></ol>"
                            "<p>Keep <object type='text/plain' classid='other'>x</object> going</p><h1 class='x'>End</h1>"),
            QStringLiteral("<style>.x { page-break-before: always; margin-left: 20pt }</style>")),
    };
    for (const QByteArray& data : sheets) {
        SCOPED_TRACE(data.toStdString());
        qv::Ref<QVXMLStorageDocument> sheet = showSheet(data);
        const ShownFlow loaded = shownFlow(*sheet);
        ASSERT_FALSE(loaded.text.isEmpty());
        ASSERT_GT(loaded.runs.size(), 1u);

        EXPECT_EQ(sheet->reflowCount(), 1u);
        sheet->reflow();
        const ShownFlow reflowed = shownFlow(*sheet);
        EXPECT_EQ(loaded.text, reflowed.text);
        EXPECT_TRUE(loaded.runs == reflowed.runs);
        EXPECT_EQ(loaded.ranges, reflowed.ranges);

        QVXMLStorage& storage = *sheet->textStorage();
        sheet->beginEditing();
        sheet->displayElement()->removeFromFlow(storage, 0);
        ASSERT_EQ(storage.length(), 0);
        // Closing the bracket reflows, inserting every node into the shown storage in turn.
        sheet->endEditing();
        const ShownFlow flowed = shownFlow(*sheet);

        EXPECT_EQ(loaded.text, flowed.text);
        ASSERT_EQ(loaded.runs.size(), flowed.runs.size());
        for (size_t run = 0; run < loaded.runs.size(); ++run) {
            EXPECT_EQ(loaded.runs[run].first, flowed.runs[run].first) << "run " << run;
            EXPECT_TRUE(loaded.runs[run].second == flowed.runs[run].second) << "run " << run;
        }
        EXPECT_EQ(loaded.ranges, flowed.ranges);
    }
}
