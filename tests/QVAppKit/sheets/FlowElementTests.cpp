/*
 * Tests how block and inline elements of a sheet become text with attributes: lists, tables,
 * links, images and pop-up selects. The tests show a small body, then compare the resulting
 * string, which also holds markers, tabs and newlines that the elements add, with the paragraph
 * styles, links or attachments found at certain character indexes. Those indexes follow from the
 * expected string, so a change in the text an element adds shifts the later ones. Some tests then
 * alter the element tree and check that the text follows. List and table block objects are
 * compared by pointer, because a paragraph has to refer to the very object its element owns.
 */
#include "SheetTestSupport.h"

#include "QVAppKit/editors/sheets/QVListElement.h"
#include "QVAppKit/editors/sheets/QVListItemElement.h"
#include "QVAppKit/editors/sheets/QVPopUpAttachmentCell.h"
#include "QVAppKit/editors/sheets/QVTableCellElement.h"
#include "QVAppKit/editors/sheets/QVTableElement.h"
#include "QVAppKit/editors/sheets/QVTableRowElement.h"

#include "QVWP/storage/QVXMLStorage.h"

#include "platform/text/TextAttachment.h"
#include "platform/text/TextAttachmentCell.h"
#include "platform/text/TextTab.h"
#include "platform/ui/menu/Menu.h"
#include "platform/ui/menu/MenuItem.h"

#include <QImage>
#include <QTemporaryDir>

using namespace sheettest;

namespace {

// The style is dereferenced unchecked, so the index has to lie in text that carries a paragraph
// style. The reference points at the style the storage uses, not at a copy.
const qv::ParagraphStyle& paragraphAt(QVXMLStorageDocument& sheet, qint64 index)
{
    return *sheet.textStorage()->attributesAtIndex(index).value(qv::ParagraphStyleAttributeName).object<qv::ParagraphStyle>();
}

// Turns the tab stops into plain numbers so that a whole set can be compared, order included.
std::vector<double> tabLocations(const qv::ParagraphStyle& style)
{
    std::vector<double> locations;
    for (const qv::Ref<qv::TextTab>& tab : style.tabStops())
        locations.push_back(tab->location());
    return locations;
}

} // namespace

// Lists: "{decimal}" for ol, "{disc}" for ul; items start with tab, marker, tab; a nested list's paragraphs
// carry both lists, outer first, with the inner level's indents.
TEST(SheetFlowElements, ListsMarkersAndIndents)
{
    qv::Ref<QVXMLStorageDocument> sheet = showBody(QStringLiteral("<ol id='o'><li>a</li><li>b<ul id='u'><li>c</li></ul></li></ol>"));
    auto& ol = dynamic_cast<QVListElement&>(element(*sheet, QStringLiteral("o")));
    auto& ul = dynamic_cast<QVListElement&>(element(*sheet, QStringLiteral("u")));
    EXPECT_EQ(ol.textList()->markerFormat(), QStringLiteral("{decimal}"));
    EXPECT_EQ(ul.textList()->markerFormat(), QStringLiteral("{disc}"));
    EXPECT_EQ(ol.listLevel(), 0);
    EXPECT_EQ(ul.listLevel(), 1);
    const QString one = ol.textList()->markerForItemNumber(1);
    const QString two = ol.textList()->markerForItemNumber(2);
    const QString disc = ul.textList()->markerForItemNumber(1);
    // The newline after "b" comes from the nested list, which starts a paragraph of its own after
    // inline text. The markers are asked from the lists, so the test does not depend on how they
    // are written.
    const QString expected = QStringLiteral("\t%1\ta\n\t%2\tb\n\t%3\tc\n\n").arg(one, two, disc);
    ASSERT_EQ(text(*sheet), expected);

    // Index 1 is the first item's marker, right after the leading tab, so the added text is shown
    // to carry the list style too.
    const qv::ParagraphStyle& top = paragraphAt(*sheet, 1);
    ASSERT_EQ(top.textLists().size(), 1);
    EXPECT_EQ(top.textLists()[0].ptr(), ol.textList().ptr());
    EXPECT_EQ(top.headIndent(), 36);
    EXPECT_EQ(top.firstLineHeadIndent(), 0);
    // The first line starts at 0, its first tab leads the marker to 11 and the second leads the
    // text to 36, level with the head indent of the following lines.
    EXPECT_EQ(tabLocations(top), (std::vector<double> { 11, 36 }));

    const qv::ParagraphStyle& nested = paragraphAt(*sheet, expected.indexOf(u'c'));
    ASSERT_EQ(nested.textLists().size(), 2);
    EXPECT_EQ(nested.textLists()[0].ptr(), ol.textList().ptr());
    EXPECT_EQ(nested.textLists()[1].ptr(), ul.textList().ptr());
    EXPECT_EQ(nested.headIndent(), 72);
    // One level deeper moves everything by 36: 11 becomes 47 and 36 becomes 72.
    EXPECT_EQ(tabLocations(nested), (std::vector<double> { 47, 72 }));
}

// A list starts a paragraph: none is added at the very start or after a paragraph, one after inline text.
// A list or a table after inline text starts a paragraph of its own (a table's cells then hold whole
// paragraphs); at the start of the text or after a paragraph it adds nothing.
TEST(SheetFlowElements, ListsAndTablesStartAParagraph)
{
    // A null third value means that the text itself is not compared. The div and ul cases hold
    // bare text, which does not end its paragraph, so the table after them has to add the newline
    // that a preceding p makes unnecessary.
    const struct {
        const char* body;
        bool addsNewline;
        const char* shown;
    } cases[] = {
        { "<ul id='l'><li>x</li></ul>", false, nullptr },
        { "<span>t</span><ul id='l'><li>x</li></ul>", true, nullptr },
        { "<p>p</p><ul id='l'><li>x</li></ul>", false, nullptr },
        { "<table id='l'><tr><td id='c'>c</td></tr></table>", false, "c\n" },
        { "t<table id='l'><tr><td id='c'>c</td></tr></table>", true, "t\nc\n" },
        { "<div>t</div><table id='l'><tr><td id='c'>c</td></tr></table>", true, "t\nc\n" },
        { "<ul>t</ul><table id='l'><tr><td id='c'>c</td></tr></table>", true, "t\nc\n" },
        { "<p>p</p><table id='l'><tr><td id='c'>c</td></tr></table>", false, "p\nc\n" },
    };
    for (const auto& c : cases) {
        qv::Ref<QVXMLStorageDocument> sheet = showBody(QString::fromUtf8(c.body));
        QVXMLStorageElement& block = element(*sheet, QStringLiteral("l"));
        EXPECT_EQ(block.beforeContentLength(), c.addsNewline ? 1 : 0) << c.body;
        if (auto* list = dynamic_cast<QVListElement*>(&block)) {
            EXPECT_EQ(list->hasBeforeContent(), c.addsNewline) << c.body;
        }
        // The added newline has to be counted in the element ranges as well, or the body's length
        // would fall behind the text.
        EXPECT_EQ(sheet->displayElement()->range().length, text(*sheet).size()) << c.body;
        if (!c.shown)
            continue;
        EXPECT_EQ(text(*sheet), QString::fromUtf8(c.shown)) << c.body;
        const qv::Range cell = element(*sheet, QStringLiteral("c")).range();
        // The cell has to fill its paragraph exactly. In "t\nc\n" the cell is 2 to 3 and so is its
        // paragraph; without the newline the text would be "tc\n" and the cell's paragraph would
        // begin with the foreign "t".
        EXPECT_EQ(sheet->textStorage()->paragraphRangeForRange(cell), cell) << c.body;
    }
}

// A list flowed in front of text that continues its last line is logged and applied to the whole
// paragraphs.
TEST(SheetFlowElements, MisalignedListIsLoggedAndAppliedToWholeParagraphs)
{
    qv::Ref<QVXMLStorageDocument> sheet = showBody(QStringLiteral("<div id='d'>x</div><p>after</p>"));
    // Created after the sheet is shown and before the change, so that the lines it collects come
    // from flowing the new content.
    WarningCapture warnings;
    // "tail" sits in the list outside an item and gets no newline, so it runs straight into the
    // paragraph that follows the div.
    element(*sheet, QStringLiteral("d")).setInnerXML(QStringLiteral("<ul xmlns='http://www.w3.org/1999/xhtml'><li>x</li>tail</ul>"));
    auto* list = dynamic_cast<QVListElement*>(element(*sheet, QStringLiteral("d")).firstChild().get());
    ASSERT_NE(list, nullptr);
    const QString shown = text(*sheet);
    const QString items = QStringLiteral("\t%1\tx\ntail").arg(list->textList()->markerForItemNumber(1));
    // The last paragraph reads "tailafter": its first half belongs to the list and its second half
    // does not, which is the misalignment that gets logged.
    ASSERT_EQ(shown, items + QStringLiteral("after\n"));
    EXPECT_TRUE(warnings.contains(QStringLiteral("WARNING: ul not aligned at the start of a pragraph"))) << warnings.lines().join(u'|').toStdString();
    EXPECT_TRUE(warnings.contains(QStringLiteral("curRange ") + items));
    EXPECT_TRUE(warnings.contains(QStringLiteral("paraRange ") + shown));
    // The style is applied to paragraphs as a whole, so "after" carries the list although its
    // element stands outside it.
    const qv::ParagraphStyle& last = paragraphAt(*sheet, shown.indexOf(QStringLiteral("after")));
    ASSERT_EQ(last.textLists().size(), 1);
    EXPECT_EQ(last.textLists()[0].ptr(), list->textList().ptr());
}

// Items are numbered among "li" siblings only.
TEST(SheetFlowElements, ItemsNumberedAmongItemsOnly)
{
    qv::Ref<QVXMLStorageDocument> sheet = showBody(QStringLiteral("<ol><li>a</li><p>x</p><li id='b'>b</li></ol>"));
    auto& item = dynamic_cast<QVListItemElement&>(element(*sheet, QStringLiteral("b")));
    // The item is the third child but the second "li", and counting starts at 1.
    EXPECT_EQ(item.listIndex(), 2);
    EXPECT_EQ(item.beforeContent(), QStringLiteral("\t%1\t").arg(item.enclosingListElement()->textList()->markerForItemNumber(2)));
}

// Tables: columns are the most cells of a row; cells are placed by their positions among row and cell
// children; a cell ending in a block adds no newline; every cell paragraph carries its block, nested
// tables the outer block first.
TEST(SheetFlowElements, TablesPlaceCellsAndCarryBlocks)
{
    // The first row has two cells and the second has three (c, d and e), with a paragraph and a
    // span placed in between as children that must not count.
    qv::Ref<QVXMLStorageDocument> sheet = showBody(QStringLiteral(
        "<table id='t'><tr><td id='a'>a</td><td id='b'><p>b</p></td></tr><p>between</p>"
        "<tr><td>c</td><span/><td id='d'>d</td><td id='e'><table><tr><td id='inner'>i</td></tr></table></td></tr></table>"));
    auto& table = dynamic_cast<QVTableElement&>(element(*sheet, QStringLiteral("t")));
    ASSERT_TRUE(table.textTable());
    EXPECT_EQ(table.textTable()->numberOfColumns(), 3);
    EXPECT_FALSE(table.textTable()->collapsesBorders());
    auto& d = dynamic_cast<QVTableCellElement&>(element(*sheet, QStringLiteral("d")));
    // Rows and columns count from 0: "between" does not take up a row, and the span before d does
    // not take up a column.
    EXPECT_EQ(d.startingRow(), 1);
    EXPECT_EQ(d.startingColumn(), 1);
    auto& a = dynamic_cast<QVTableCellElement&>(element(*sheet, QStringLiteral("a")));
    auto& b = dynamic_cast<QVTableCellElement&>(element(*sheet, QStringLiteral("b")));
    // The bare text in a needs a newline to end its paragraph, while the p in b has already
    // supplied one.
    EXPECT_TRUE(a.hasAfterContent());
    EXPECT_FALSE(b.hasAfterContent());
    EXPECT_TRUE(text(*sheet).startsWith(QStringLiteral("a\nb\nbetween\n"))) << text(*sheet).toStdString();

    const qv::ParagraphStyle& cellA = paragraphAt(*sheet, a.range().location);
    ASSERT_EQ(cellA.textBlocks().size(), 1);
    EXPECT_EQ(cellA.textBlocks()[0].ptr(), a.textTableBlock().ptr());
    auto& inner = dynamic_cast<QVTableCellElement&>(element(*sheet, QStringLiteral("inner")));
    auto& e = dynamic_cast<QVTableCellElement&>(element(*sheet, QStringLiteral("e")));
    const qv::ParagraphStyle& nested = paragraphAt(*sheet, inner.range().location);
    // The inner cell's paragraph lies in two tables at once, so it carries e's block first and
    // then its own.
    ASSERT_EQ(nested.textBlocks().size(), 2);
    EXPECT_EQ(nested.textBlocks()[0].ptr(), e.textTableBlock().ptr());
    EXPECT_EQ(nested.textBlocks()[1].ptr(), inner.textTableBlock().ptr());

    d.setSpans(2, 1);
    EXPECT_EQ(assertionReason([&] { (void)table.placeCells(); }), QStringLiteral("Row spans > 1 are not supported."));
    // The row span goes back to 1 first; this way the column span is the one thing left to object
    // to.
    d.setSpans(1, 3);
    EXPECT_EQ(assertionReason([&] { (void)table.placeCells(); }), QStringLiteral("Column spans > 1 are not supported."));
}

// A cell's block takes its box from the computed style: margins per edge, width and vertical alignment.
TEST(SheetFlowElements, CellBlockFromTheComputedStyle)
{
    qv::Ref<QVXMLStorageDocument> sheet = showBody(
        QStringLiteral("<table><tr><td id='c' style='margin-left: 4pt; margin-top: 2pt; width: 50%; vertical-align: middle'>x</td></tr></table>"));
    auto& cell = dynamic_cast<QVTableCellElement&>(element(*sheet, QStringLiteral("c")));
    const qv::Ref<QVTextTableBlock>& block = cell.textTableBlock();
    using Width = QVTextTableBlock::Width;
    // The left margin ends up on MinX and the top margin on MinY.
    EXPECT_EQ(block->width(QVTextTableBlock::Layer::Margin, QVTextTableBlock::Edge::MinX), (Width { 4, QVTextTableBlock::ValueType::Absolute }));
    EXPECT_EQ(block->width(QVTextTableBlock::Layer::Margin, QVTextTableBlock::Edge::MinY), (Width { 2, QVTextTableBlock::ValueType::Absolute }));
    // The percentage is kept as such and not converted to a length here.
    EXPECT_EQ(block->contentWidth(), (Width { 50, QVTextTableBlock::ValueType::Percentage }));
    // An edge without a margin in the style has an absolute width of 0.
    EXPECT_EQ(block->width(QVTextTableBlock::Layer::Margin, QVTextTableBlock::Edge::MaxX), (Width { 0, QVTextTableBlock::ValueType::Absolute }));
    EXPECT_EQ(block->verticalAlignment(), QVTextTableBlock::VerticalAlignment::Middle);
    // An automatic length counts as absolute, while the "none" kind has no counterpart and raises
    // an assertion.
    EXPECT_EQ(QVTableCellElement::typeForLength({ 3, QVCSSLengthAuto }), QVTextTableBlock::ValueType::Absolute);
    EXPECT_EQ(assertionReason([] { (void)QVTableCellElement::typeForLength({ 3, QVCSSLengthNone }); }), QStringLiteral("Unsupported length type"));
}

// A selection whose innermost element is a row is refused.
TEST(SheetFlowElements, RowSelectionKeepsThePreviousOne)
{
    qv::Ref<QVXMLStorageDocument> sheet = showBody(QStringLiteral("<table><tr id='r'><td>a</td><td>b</td></tr></table>"));
    QVXMLStorageElement& row = element(*sheet, QStringLiteral("r"));
    // The text is "a\nb\n". Characters 0 to 2 reach from the first cell into the second, so
    // neither cell contains them and the row is the innermost element that does.
    EXPECT_EQ(sheet->displayElement()->nodeContainingRange({ 0, 3 }).get(), &row);
    EXPECT_FALSE(row.filteredRangesForSelection({ 0, 3 }).has_value());
}

// Links carry the resolved address; a later "href" reaches only text flowed after it, unresolved.
TEST(SheetFlowElements, LinksCarryTheirAddress)
{
    // "see " takes 0 to 3, so the linked text starts at 4.
    qv::Ref<QVXMLStorageDocument> sheet = showBody(QStringLiteral("<p>see <a id='l' href='other.xhtml'>there</a></p>"));
    QVXMLStorage& storage = *sheet->textStorage();
    EXPECT_EQ(storage.attributesAtIndex(4).value(qv::LinkAttributeName).toUrl(), QUrl::fromLocalFile(QStringLiteral("/tmp/other.xhtml")));
    EXPECT_FALSE(storage.attributesAtIndex(0).contains(qv::LinkAttributeName));
    QVXMLStorageElement& link = element(*sheet, QStringLiteral("l"));
    link.setAttribute(QStringLiteral("href"), QStringLiteral("next.xhtml"));
    // Changing the attribute does not touch text that is already there; it keeps the address it
    // was flowed with.
    EXPECT_EQ(storage.attributesAtIndex(4).value(qv::LinkAttributeName).toUrl(), QUrl::fromLocalFile(QStringLiteral("/tmp/other.xhtml")));
    // Replacing the content flows new text into the link, and this text picks up the changed
    // "href" as written, without a base address.
    link.setInnerXML(QStringLiteral("here"));
    EXPECT_EQ(text(*sheet), QStringLiteral("see here\n"));
    EXPECT_EQ(storage.attributesAtIndex(4).value(qv::LinkAttributeName).toString(), QStringLiteral("next.xhtml"));
}

// Images: both sizes non-zero give that size, either 0 the natural size, either missing 16 × 16; an image
// that cannot be read is an attachment without image. Each is one attachment character.
TEST(SheetFlowElements, ImagesAreSizedAttachments)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The natural size, 30 × 20, differs from every size given in the cases and from 16 × 16, so a
    // wrong choice cannot pass by chance.
    QImage picture(30, 20, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(folder.filePath(QStringLiteral("p.png"))));
    const struct {
        const char* attributes;
        QSizeF size;
    } cases[] = {
        { "width='40' height='10'", { 40, 10 } },
        { "width='0' height='40'", { 30, 20 } },
        { "width='40'", { 16, 16 } },
        { "", { 16, 16 } },
    };
    for (const auto& c : cases) {
        // The document is built here and not by showBody, because the relative "p.png" has to
        // resolve against the temporary folder, which the sheet's own URL provides.
        const QByteArray data = page(QStringLiteral("<p>a<img id='i' src='p.png' %1/>b</p>").arg(QString::fromUtf8(c.attributes)));
        auto document = QVXMLStorageDocument::documentWithData(data, QUrl::fromLocalFile(folder.filePath(QStringLiteral("s.xhtml"))));
        ASSERT_TRUE(document.has_value());
        qv::Ref<QVXMLStorageDocument> sheet = *document;
        sheet->setDisplayElement(*sheet->body());
        ASSERT_EQ(text(*sheet), QStringLiteral("a\uFFFCb\n")) << c.attributes;
        // The image takes the one character between "a" and "b".
        EXPECT_EQ(element(*sheet, QStringLiteral("i")).range(), (qv::Range { 1, 1 }));
        auto* attachment = sheet->textStorage()->attributesAtIndex(1).value(qv::AttachmentAttributeName).object<qv::TextAttachment>();
        ASSERT_NE(attachment, nullptr) << c.attributes;
        EXPECT_EQ(attachment->attachmentCell()->cellSize(), c.size) << c.attributes;
    }
    // Width and height are given, yet the file does not exist: the attachment has to be there all
    // the same, with a null image.
    qv::Ref<QVXMLStorageDocument> missing = showBody(QStringLiteral("<p><img src='none.png' width='5' height='5'/></p>"));
    auto* attachment = missing->textStorage()->attributesAtIndex(0).value(qv::AttachmentAttributeName).object<qv::TextAttachment>();
    ASSERT_NE(attachment, nullptr);
    EXPECT_TRUE(attachment->attachmentCell()->image().isNull());
}

// A select is one pop-up attachment: its menu is titled "Zone", "---" is a separator, the options are not
// text; removing the select removes its one character.
TEST(SheetFlowElements, SelectIsAPopUpAttachment)
{
    // "at " takes 0 to 2, so the select's attachment character is at 3. The option texts go to the
    // menu and do not appear in the string.
    qv::Ref<QVXMLStorageDocument> sheet = showBody(
        QStringLiteral("<p id='p'>at <select id='s'><option>Home</option><option>---</option><option>Away</option></select>!</p>"));
    ASSERT_EQ(text(*sheet), QStringLiteral("at \uFFFC!\n"));
    auto* attachment = sheet->textStorage()->attributesAtIndex(3).value(qv::AttachmentAttributeName).object<qv::TextAttachment>();
    ASSERT_NE(attachment, nullptr);
    auto* cell = dynamic_cast<QVPopUpAttachmentCell*>(attachment->attachmentCell().get());
    ASSERT_NE(cell, nullptr);
    // The caller owns the menu that is returned.
    std::unique_ptr<qv::Menu> menu = cell->makeMenu();
    EXPECT_EQ(menu->title(), QStringLiteral("Zone"));
    // The separator counts as an item, so "Away" is at index 2.
    ASSERT_EQ(menu->numberOfItems(), 3);
    EXPECT_EQ(menu->itemAtIndex(0)->text(), QStringLiteral("Home"));
    EXPECT_TRUE(menu->itemAtIndex(1)->isSeparator());
    EXPECT_EQ(menu->itemAtIndex(2)->text(), QStringLiteral("Away"));
    EXPECT_TRUE(menu->itemAtIndex(0)->shortcut().isEmpty());
    EXPECT_EQ(cell->cellSize().width(), 80);
    // The frame takes its x from the glyph position, 40, and not from the left edge of the line.
    const QRectF frame = cell->cellFrame(QRectF(0, 0, 300, 20), QPointF(40, 15), 3);
    EXPECT_EQ(frame.topLeft(), QPointF(40, 0)) << "standing on the baseline at the glyph";
    EXPECT_EQ(frame.size(), cell->cellSize());
    EXPECT_TRUE(cell->wantsToTrackMouse());

    // Taking the element out of the tree has to remove its character from the storage too, while
    // the text on both sides stays.
    element(*sheet, QStringLiteral("p")).removeChild(element(*sheet, QStringLiteral("s")));
    EXPECT_EQ(text(*sheet), QStringLiteral("at !\n"));
}
