// Texts read with a shared cache of named style sheets read as they do without it: same text, same runs,
// same sheet; a text's sheet is its own to change; only plain heads are found again.

#include "ODFReaderTestSupport.h"

#include "QVAppKit/model/nativeformat/reader/ODFStylesheetCache.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "QVWP/text/QVAttributeNames.h"

#include <QRegularExpression>

namespace {

// With a null cache the option is left out altogether, which gives the plain read that cached ones
// are compared with. Attributes are requested in both cases, because the style sheet is handed
// back through them.
ODFRead readThrough(ODFStylesheetCache* cache, const QByteArray& data)
{
    ODFRead result;
    qv::ValueDictionary options { { NSBaseURLDocumentOption, odfTestBaseURL() } };
    if (cache)
        options.insert(QVStylesheetCacheOption, qv::Value(qv::RefPtr<ODFStylesheetCache>(cache)));
    result.ok = OpenDocAdditions::initWithODF(*result.storage, data, options, &result.attributes, &result.error);
    return result;
}

// The pointer belongs to the attributes of the read, so the ODFRead must outlive its use. It is
// null when the read gave no sheet.
QVStylesheet* sheetOf(const ODFRead& read)
{
    return read.attributes.value(QVStylesheetDocumentAttribute).object<QVStylesheet>();
}

// A missing link prints as a dash, so a lost parent, next or tab style shows up as a difference.
QString nameOf(const qv::RefPtr<QVStyle>& style)
{
    return style ? style->styleName() : QStringLiteral("-");
}

// Objects are told apart by their values here, not by where they are.
QString withoutAddresses(QString description)
{
    // Two reads build separate objects, so addresses in their descriptions would differ even when
    // the values agree. A tail such as ": 600003a1>" becomes ">"; at least six hex digits are
    // needed, so short numbers after a colon stay.
    static const QRegularExpression address(QStringLiteral(": [0-9a-f]{6,}>"));
    return description.replace(address, QStringLiteral(">"));
}

// Everything a read gives: the text written again, and the sheet's styles with their links, values and
// list levels (some of which the writer leaves out).
QString everythingRead(const ODFRead& read)
{
    // A failed read is described by its reason, so documents that cannot be read can be compared
    // too: both ways of reading must then fail alike.
    if (!read.ok)
        return QStringLiteral("failed: ") + read.error.localizedFailureReason();
    QString out;
    if (const QVStylesheet* sheet = sheetOf(read)) {
        for (const qv::Ref<QVStyle>& style : sheet->styles()) {
            out += QStringLiteral("style %1 \"%2\" parent %3 next %4 tab %5 default %6 automatic %7 level %8 %9\n")
                       .arg(style->styleName(), style->displayName(), nameOf(style->parentStyle()), nameOf(style->nextStyle()), nameOf(style->tabStyle()))
                       .arg(style->isDefaultStyle())
                       .arg(style->isAutomaticStyle())
                       .arg(style->headerLevel())
                       .arg(withoutAddresses(qv::Value(style->attributes()).debugString()));
        }
        for (const qv::Ref<QVListStyle>& list : sheet->listStyles()) {
            out += QStringLiteral("list %1 \"%2\" outline %3\n").arg(list->styleName(), list->displayName()).arg(list->isOutlineStyle());
            for (const qv::Ref<QVListLevelStyle>& level : list->listLevels())
                out += QStringLiteral("  level %1 %2 %3\n").arg(level->level()).arg(level->markerFormat(), qv::Value(level->listLevelProperties()->properties()).debugString());
        }
        // Of graphic styles and page layouts only the number is compared here; what they hold
        // shows only as far as the writer puts it into the text below.
        out += QStringLiteral("graphic styles %1, page layouts %2\n").arg(sheet->graphicStyles().size()).arg(sheet->pageLayoutStyles().size());
    }
    // Writes the whole storage with the attributes of the read, sheet included, so text and runs
    // are compared through the file they produce. A failed write leaves a marker instead of ending
    // the comparison.
    std::optional<QByteArray> written = OpenDocAdditions::ODFFromRange(*read.storage, qv::Range(0, read.storage->length()), read.attributes);
    return out + (written ? QString::fromUtf8(*written) : QStringLiteral("not written"));
}

// A head of named styles with what a read does most with: a default style, parents, next and tab styles,
// tab stops, an outline style naming a style, a list style with level properties and a bullet suffix
// (kept only in the program's own files), a graphic style.
QString listedStyles(const QString& bodyFontSize = QStringLiteral("12pt"))
{
    // The font size is the one part that varies. Passing 14pt instead of 12pt gives a head of the
    // same length and structure that must still not be taken for the first.
    return QStringLiteral(
        "<office:font-face-decls><style:font-face style:name=\"Serif\" svg:font-family=\"Liberation Serif\"/></office:font-face-decls>"
        "<office:styles>"
        "<style:default-style style:family=\"paragraph\"><style:paragraph-properties fo:margin-bottom=\"2pt\">"
        "<style:tab-stops><style:tab-stop style:position=\"1in\" style:type=\"center\"/></style:tab-stops></style:paragraph-properties>"
        "<style:text-properties style:font-name=\"Serif\" fo:font-size=\"11pt\"/></style:default-style>"
        "<style:style style:name=\"Body_20_Text\" style:family=\"paragraph\" style:display-name=\"Body Text\" qv:tab-style-name=\"Heading_20_1\">"
        "<style:text-properties fo:font-size=\"%1\"/></style:style>"
        "<style:style style:name=\"Scene\" style:family=\"paragraph\" style:parent-style-name=\"Body_20_Text\" style:next-style-name=\"Body_20_Text\">"
        "<style:paragraph-properties fo:text-align=\"center\"/><style:text-properties fo:text-transform=\"uppercase\"/></style:style>"
        "<style:style style:name=\"Heading_20_1\" style:family=\"paragraph\" style:display-name=\"Heading 1\" style:default-outline-level=\"1\">"
        "<style:text-properties fo:font-weight=\"bold\"/></style:style>"
        "<style:style style:name=\"Emphasis\" style:family=\"text\"><style:text-properties fo:font-style=\"italic\"/></style:style>"
        "<style:style style:name=\"Frame\" style:family=\"graphic\"/>"
        "<text:outline-style><text:outline-level-style text:level=\"1\" text:style-name=\"Heading_20_1\" style:num-format=\"1\" style:num-suffix=\".\"/></text:outline-style>"
        "<text:list-style style:name=\"Dashes\" style:display-name=\"Dashes\">"
        "<text:list-level-style-bullet text:level=\"1\" text:bullet-char=\"-\" style:num-suffix=\")\">"
        "<style:list-level-properties text:space-before=\"0.25in\" text:min-label-width=\"0.25in\"/></text:list-level-style-bullet>"
        "<text:list-level-style-number text:level=\"2\" style:num-format=\"a\" style:num-prefix=\"(\">"
        "<style:list-level-properties text:space-before=\"0.5in\"/></text:list-level-style-number>"
        "</text:list-style>"
        "</office:styles>")
        .arg(bodyFontSize);
}

// Uses a heading, a paragraph style, a text style and a list style from listedStyles, so links
// from text to sheet are exercised. Only the words change between calls, which leaves the head as
// it was.
QString listedBody(const QString& words)
{
    return QStringLiteral("<text:h text:style-name=\"Heading_20_1\" text:outline-level=\"1\">One</text:h>"
                          "<text:p text:style-name=\"Scene\">%1 <text:span text:style-name=\"Emphasis\">kept</text:span></text:p>"
                          "<text:list text:style-name=\"Dashes\"><text:list-item><text:p text:style-name=\"Body_20_Text\">item</text:p></text:list-item></text:list>")
        .arg(words);
}

// The generator goes into office:meta, ahead of the styles, and is therefore part of the head. Two
// files with identical styles have different heads when only one of them carries it.
const QString OwnGenerator = QStringLiteral("<meta:generator>Quorvel/0.1 (converter:1.3)</meta:generator>");

QByteArray listed(const QString& words = QStringLiteral("first"), const QString& styles = listedStyles())
{
    return odfDocument(listedBody(words), styles, OwnGenerator);
}

// A text as the program writes it, in the sheet new texts get.
QByteArray programText(const QString& words)
{
    const qv::Ref<QVStylesheet> sheet = QVStylesheet::defaultStylesheet();
    qv::Ref<QVStyledTextStorage> text = QVStyledTextStorage::create();
    // An empty range inserts instead of replacing: first at the start of the empty storage, then
    // at its current length, which appends the second paragraph.
    text->replaceCharactersInRange({ 0, 0 }, QStringLiteral("Title\n"), sheet->styleForDisplayName(QStringLiteral("Heading 1"))->attributes());
    text->replaceCharactersInRange({ text->length(), 0 }, words + u'\n', sheet->styleForDisplayName(QStringLiteral("Body Text"))->attributes());
    std::optional<QByteArray> data = OpenDocAdditions::ODFFromRange(*text, qv::Range(0, text->length()), { { QVStylesheetDocumentAttribute, qv::Value(qv::RefPtr<QVStylesheet>(sheet)) } });
    // A failed write gives empty data, which the caller has to check for.
    return data.value_or(QByteArray());
}

QByteArray replaced(QByteArray data, const char* from, const char* to)
{
    // Without this check a pattern that no longer matches would leave the document unchanged, and
    // the case would quietly test the wrong input. The replacement applies to each occurrence, so
    // the pattern should be specific enough to hit only the intended place.
    EXPECT_TRUE(data.contains(from)) << from;
    return data.replace(from, to);
}

} // namespace

// One cache serves the whole list, so the order of the rows matters: a row marked as taken relies
// on an earlier row with the same head. Moving, removing or inserting rows can change the expected
// hits of those after it.
TEST(ODFStylesheetCache, TextsReadThroughTheCacheReadAsWithoutIt)
{
    const QByteArray program = programText(QStringLiteral("the harbour lights"));
    // Stops here if the program's text was not written or has no named styles, since the first
    // rows would then say nothing about the cache.
    ASSERT_TRUE(program.contains("</office:styles>"));
    const QByteArray withComment = replaced(listed(), "<style:style style:name=\"Frame\"", "<!-- a note --><style:style style:name=\"Frame\"");
    // The head as a whole has to match, not just the styles: the file without a generator misses
    // although its styles were seen before, and hits the second time. The document with a comment
    // misses twice, because its head is not plain and so is not found again. The last row checks
    // that the first listed head is still there after the edited, damaged and differently prefixed
    // ones in between.
    const struct {
        const char* what;
        QByteArray document;
        bool taken; // from the cache
    } reads[] = {
        { "a program's text", program, false },
        { "the same text again", program, true },
        { "another text with the same head", programText(QStringLiteral("rain on the roofs")), true },
        { "named styles of every kind", listed(), false },
        { "the same styles, another body", listed(QStringLiteral("second")), true },
        { "the same styles in another program's file", odfDocument(listedBody(QStringLiteral("third")), listedStyles()), false },
        { "that file again", odfDocument(listedBody(QStringLiteral("third")), listedStyles()), true },
        { "a style's value edited", listed(QStringLiteral("first"), listedStyles(QStringLiteral("14pt"))), false },
        { "the edited styles again", listed(QStringLiteral("fourth"), listedStyles(QStringLiteral("14pt"))), true },
        { "a style whose name holds quoted markup", replaced(listed(), "style:display-name=\"Dashes\"", "style:display-name=\"a &gt; b /> c\""), false },
        { "a comment among the styles", withComment, false },
        { "the same comment again", withComment, false },
        { "the styles cut short", listed().left(listed().indexOf("<text:list-style")), false },
        { "an end tag misspelt among the styles", replaced(listed(), "</text:outline-style>", "</text:outline-styel>"), false },
        { "the office prefix declared again on the styles", replaced(listed(), "<office:styles>", "<office:styles xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\">"), false },
        { "the styles under another prefix of the office namespace",
            replaced(replaced(listed(), "<office:styles>", "<o:styles xmlns:o=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\">"), "</office:styles>", "</o:styles>"), false },
        { "named styles of every kind once more", listed(QStringLiteral("last")), true },
    };
    auto cache = qv::make<ODFStylesheetCache>();
    for (const auto& read : reads) {
        // The counter runs on over all rows, so the difference is taken around this single read:
        // one for a hit, zero for a miss.
        const qint64 hitsBefore = cache->hits();
        const QString cached = everythingRead(readThrough(cache.ptr(), read.document));
        EXPECT_EQ(cache->hits() - hitsBefore, read.taken ? 1 : 0) << read.what;
        // The same document is read again without a cache as the reference; even a read that
        // misses the cache must agree with it, since it may be the one that fills it.
        const QString uncached = everythingRead(readThrough(nullptr, read.document));
        EXPECT_EQ(cached, uncached) << read.what << "\n"
                                    << firstDifference(uncached, cached).toStdString();
    }
}

TEST(ODFStylesheetCache, EachTextChangesItsOwnSheetOnly)
{
    auto cache = qv::make<ODFStylesheetCache>();
    // Fills the cache. The two reads that follow are the hits counted below, so both of their
    // sheets come by way of the cache.
    ASSERT_TRUE(readThrough(cache.ptr(), listed()).ok);
    ODFRead first = readThrough(cache.ptr(), listed());
    ODFRead second = readThrough(cache.ptr(), listed());
    ASSERT_EQ(cache->hits(), 2);
    ASSERT_TRUE(sheetOf(first) && sheetOf(second));
    // Different sheet objects are necessary but not enough, as they could still share styles or
    // list levels; the changes below look for that.
    ASSERT_NE(sheetOf(first), sheetOf(second));
    // Taken before anything is changed, as the state the second text has to keep.
    const QString secondBefore = everythingRead(second);

    // Every part of the first text's sheet changed.
    QVStylesheet& sheet = *sheetOf(first);
    qv::RefPtr<QVStyle> body = sheet.styleForName(QStringLiteral("Body_20_Text"));
    qv::RefPtr<QVStyle> scene = sheet.styleForName(QStringLiteral("Scene"));
    ASSERT_TRUE(body && scene);
    body->setDisplayName(QStringLiteral("Changed"));
    body->setParagraphSpacing(40);
    // Links are changed as well as values. A style shared between sheets, or a link leading into
    // another text's sheet, would show in the other dumps.
    body->setTabStyle(scene);
    scene->setParentStyle(nullptr);
    sheet.defaultParagraphStyle()->setParagraphSpacingBefore(9);
    auto added = qv::make<QVStyle>();
    added->setStyleName(QStringLiteral("Added"));
    sheet.addStyle(added);
    sheet.removeStyle(*sheet.styleForName(QStringLiteral("Emphasis")));
    ASSERT_FALSE(sheet.listStyles().isEmpty());
    QVListStyle& list = *sheet.listStyles().last();
    list.setDisplayName(QStringLiteral("Changed list"));
    // This reaches the deepest level, the properties inside a level of a list. Copying the list
    // style but sharing its levels or their properties would let the change through to the other
    // text.
    list.listLevels().first()->listLevelProperties()->properties().insert(QStringLiteral("space-before"), QStringLiteral("3in"));
    list.listLevels().first()->listLevelProperties()->setDisplayName(QStringLiteral("changed level"));
    // Kept after the edits made through the reference above: if the sheet held a single list
    // style, first and last would be the same object and the reference would no longer be usable.
    sheet.listStyles().removeFirst();

    // Makes sure the dump notices the changes at all; otherwise the next comparison would pass
    // without proving anything.
    EXPECT_NE(everythingRead(first), secondBefore);
    EXPECT_EQ(everythingRead(second), secondBefore) << firstDifference(secondBefore, everythingRead(second)).toStdString();
    // A new read after the changes shows that the cache's own copy was not touched either. It has
    // to be a hit, or it would only prove that parsing works.
    const QString third = everythingRead(readThrough(cache.ptr(), listed()));
    EXPECT_EQ(cache->hits(), 3);
    EXPECT_EQ(third, everythingRead(readThrough(nullptr, listed()))) << firstDifference(everythingRead(readThrough(nullptr, listed())), third).toStdString();
}

// Where the head through office:styles ends ('|' marks it, and is not part of the document); none where
// the head is not plain.
TEST(ODFStylesheetCache, PlainHeadsEndAfterTheFirstStylesOfTheRoot)
{
    // Ends in the closing bracket of the start tag, so cases that need a further namespace
    // declaration cut that one character off and append their own attributes.
    const QString root = QStringLiteral("<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                                        "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\">");
    const QString declaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    const QString styles = QStringLiteral("<office:styles><style:style style:name=\"a\"/></office:styles>");
    const QString tail = QStringLiteral("<office:body/></office:document>");
    // In the marked cases the end must be found by structure, not by searching for text: brackets
    // inside quotes do not count, nested styles are closed before the outer ones, a longer element
    // name is no match, and styles inside office:meta are passed over for those directly under the
    // root. The unmarked cases expect no length at all, even where valid styles follow, as after a
    // comment, a document type or a byte order mark.
    const struct {
        const char* what;
        QString document;
    } cases[] = {
        { "declaration, meta data and styles", declaration + root + QStringLiteral("<office:meta>m</office:meta>") + styles + u'|' + tail },
        { "no declaration", root + styles + u'|' + tail },
        { "empty styles", root + QStringLiteral("<office:styles/>|") + tail },
        { "quoted markup in values", root + QStringLiteral("<office:styles><style:style style:display-name=\"a > b/>\" style:name='c\"d'/></office:styles>|") + tail },
        { "styles inside another element first", root + QStringLiteral("<office:meta><office:styles/></office:meta>") + styles + u'|' + tail },
        { "a longer name first", root + QStringLiteral("<office:stylesheet/>") + styles + u'|' + tail },
        { "styles within styles", root + QStringLiteral("<office:styles><office:styles/></office:styles>|") + tail },
        { "another prefix of the office namespace", root.chopped(1) + QStringLiteral(" xmlns:o=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\">") + styles + u'|' + tail },
        { "a comment before", root + QStringLiteral("<!-- c -->") + styles + tail },
        { "a comment within", root + QStringLiteral("<office:styles><!-- c --></office:styles>") + tail },
        { "CDATA within", root + QStringLiteral("<office:styles><![CDATA[</office:styles>]]></office:styles>") + tail },
        { "a processing instruction", declaration + QStringLiteral("<?pi x?>") + root + styles + tail },
        { "a document type", declaration + QStringLiteral("<!DOCTYPE office:document>") + root + styles + tail },
        { "a byte order mark", QString(QChar(0xFEFF)) + declaration + root + styles + tail },
        { "another root", QStringLiteral("<office:text xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\">") + styles + QStringLiteral("</office:text>") },
        { "the office prefix of another namespace", QStringLiteral("<office:document xmlns:office=\"urn:other\">") + styles + tail },
        { "the office prefix declared twice", root.chopped(1) + QStringLiteral(" xmlns:office=\"urn:other\">") + styles + tail },
        { "the office prefix declared again below", root + QStringLiteral("<office:meta xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\"/>") + styles + tail },
        { "no styles", root + tail },
        { "styles not ended", root + QStringLiteral("<office:styles><style:style/>") },
        { "a bracket in a value", root + QStringLiteral("<office:styles><style:style style:name=\"<\"/></office:styles>") + tail },
    };
    for (const auto& c : cases) {
        // Is -1 for a case without a mark, which becomes the expectation of no plain head.
        const qsizetype mark = c.document.indexOf(u'|');
        QString document = c.document;
        document.remove(u'|');
        const QByteArray data = document.toUtf8();
        // The mark counts UTF-16 units but the tested length counts bytes, so the part before it
        // is converted and measured. For ASCII both are equal; a character such as U+FEFF is one
        // unit and three bytes. The mark itself is already removed and adds nothing, because it
        // stood after the measured part.
        const std::optional<qsizetype> expected = mark < 0 ? std::nullopt : std::optional<qsizetype>(QStringView(document).left(mark).toUtf8().size());
        EXPECT_EQ(ODFStylesheetCache::plainHeadLength(data), expected) << c.what;
    }
}
