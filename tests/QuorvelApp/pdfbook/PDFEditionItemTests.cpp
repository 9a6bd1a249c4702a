// Edition items: their stored dictionary, defaults, undoable settings and what each change drops.

#include "PDFEditionTestSupport.h"

#include "QuorvelApp/model/textfile/QXStyledTextObject.h"

namespace {

// Parses a literal and feeds it through the same entry point that stored items use. The parse
// result is dereferenced unchecked, so the text must be valid JSON holding an object.
qv::Ref<QXPDFEditionItem> readItem(const QByteArray& json)
{
    return QXPDFEditionItem::createWithDictionaryRepresentation(qv::JSONSerialization::JSONObjectWithData(json)->toDictionary());
}

} // namespace

TEST(PDFEditionItemTest, AbsentKeysReadAsTheirDefaults)
{
    // Only path and title are present, so each expectation below pins what a missing key means.
    qv::Ref<QXPDFEditionItem> item = readItem(R"({"path": "../../a.xml", "title": "A"})");
    EXPECT_FALSE(item->role().has_value());
    EXPECT_TRUE(item->shouldIncludeInTOC());
    EXPECT_TRUE(item->hyphenateText());
    EXPECT_FALSE(item->flushFirstParagraph());
    EXPECT_FALSE(item->useSmartQuotes());
    EXPECT_FALSE(item->useSmartDashes());
    EXPECT_FALSE(item->replaceSectionSeparator());
    EXPECT_FALSE(item->shouldReplaceStyles());
    EXPECT_FALSE(item->isGeneratedFile());
    EXPECT_EQ(item->replacementSeparator(), QStringLiteral("* * *\n"));
    // A missing key gives "next", whereas a newly made item holds "Next Page"; the two defaults
    // are separate.
    EXPECT_EQ(item->startingPage(), QStringLiteral("next"));
    EXPECT_EQ(item->startingPageNumber(), 0u);
    EXPECT_FALSE(item->replacementStyleMap().has_value());

    // Booleans read loosely; a table of contents without a title gets one.
    qv::Ref<QXPDFEditionItem> loose = readItem(R"({"role": "toc", "includeInTOC": "false", "hyphenateText": 0,
        "convertToEmDashes": "true", "convertToTypographersQuotes": 2, "generated": "yes", "startingPageNumber": 4})");
    // The string "false" has to read as false, so testing for a non-empty string would not do.
    // Likewise 0 is false, while "true", 2 and "yes" are true.
    EXPECT_FALSE(loose->shouldIncludeInTOC());
    EXPECT_FALSE(loose->hyphenateText());
    EXPECT_TRUE(loose->useSmartDashes());
    EXPECT_TRUE(loose->useSmartQuotes());
    EXPECT_TRUE(loose->isGeneratedFile());
    EXPECT_EQ(loose->title(), QStringLiteral("Table of Contents"));
    EXPECT_EQ(loose->startingPageNumber(), 4u);
}

TEST(PDFEditionItemTest, NewItemsAndGeneratedItemsRoundTrip)
{
    // A new item does not share the defaults of absent keys: it has the role "text", and flags
    // such as smart quotes start on instead of off.
    qv::Ref<QXPDFEditionItem> fresh = qv::make<QXPDFEditionItem>();
    EXPECT_EQ(fresh->role(), QStringLiteral("text"));
    EXPECT_EQ(fresh->startingPage(), QStringLiteral("Next Page"));
    const qv::ValueDictionary stored = fresh->dictionaryRepresentationWithPath(QStringLiteral("../../a.xml"));
    for (const char* key : { "includeInTOC", "convertToFlushFirstParagraph", "convertToTypographersQuotes", "convertToEmDashes", "hyphenateText", "replaceSectionSeparator", "replaceStyles" }) {
        // Since reading is loose, the kind is checked too: a stored 1 or "true" could pass for
        // true without being a real boolean.
        EXPECT_EQ(stored.value(QString::fromLatin1(key)).kind(), qv::Value::Kind::Bool) << key;
        EXPECT_TRUE(stored.value(QString::fromLatin1(key)).toBool()) << key;
    }
    EXPECT_EQ(stored.value(QStringLiteral("path")).toString(), QStringLiteral("../../a.xml"));
    // An unset style map leaves no key behind, rather than an empty entry.
    EXPECT_FALSE(stored.contains(QStringLiteral("styleMap")));
    qv::Ref<QXPDFEditionItem> back = QXPDFEditionItem::createWithDictionaryRepresentation(stored);
    EXPECT_EQ(back->startingPage(), QStringLiteral("Next Page"));
    // Writing the reread item with the same path must give an equal dictionary, so nothing is lost
    // or added on the way.
    EXPECT_EQ(back->dictionaryRepresentationWithPath(QStringLiteral("../../a.xml")), stored);

    qv::Ref<QXPDFEditionItem> generated = readItem(R"({"role": "toc", "generated": true, "templatePath": "template/toc.xml",
        "styleMap": [{"currentStyle": "Body", "replacementStyle": "Text"}]})");
    // A generated item discards the path handed to it and keeps its template path instead.
    const qv::ValueDictionary written = generated->dictionaryRepresentationWithPath(QStringLiteral("ignored.xml"));
    EXPECT_FALSE(written.contains(QStringLiteral("path")));
    EXPECT_EQ(written.value(QStringLiteral("generated")), qv::Value(true));
    EXPECT_EQ(written.value(QStringLiteral("templatePath")).toString(), QStringLiteral("template/toc.xml"));
    EXPECT_EQ(written.value(QStringLiteral("styleMap")).toArray().size(), 1);
}

TEST(PDFEditionItemTest, EachChangeDropsWhatItMakesStale)
{
    // One bit per product, so that a case can name several: pages and prepared text make 8 | 4 =
    // 12.
    enum Product { StyleMap = 1,
        TemplateText = 2,
        PreparedText = 4,
        Pages = 8 };
    // Going down the rows, each set contains the one before it: 8, 12, 14, 15 and again 15. The
    // further upstream the change, the more has to be rebuilt.
    const struct {
        const char* name;
        void (*invalidate)(QXPDFEditionItem&);
        int dropped;
    } cases[] = {
        { "layout", [](QXPDFEditionItem& item) { item.invalidateLayout(); }, Pages },
        { "source", [](QXPDFEditionItem& item) { item.invalidateSourceFile(); }, Pages | PreparedText },
        { "variable", [](QXPDFEditionItem& item) { item.invalidateVariable(QStringLiteral("title")); }, Pages | PreparedText | TemplateText },
        { "template", [](QXPDFEditionItem& item) { item.invalidateTemplate(); }, Pages | PreparedText | TemplateText | StyleMap },
        { "all", [](QXPDFEditionItem& item) { item.invalidateAll(); }, Pages | PreparedText | TemplateText | StyleMap },
    };
    for (const auto& c : cases) {
        // Each case gets a new pair, so nothing dropped or marked by one row can affect the next.
        qv::Ref<QXPDFEdition> edition = qv::make<QXPDFEdition>();
        qv::Ref<QXPDFEditionItem> item = qv::make<QXPDFEditionItem>();
        // The link is made in both directions by hand, as no stored edition is being opened here.
        item->setPdfEdition(edition.ptr());
        edition->setItems({ item });
        // All four products are filled before the call, so the checks can tell what was dropped
        // from what was kept.
        item->setReplacementStyleMap(qv::ValueArray { qv::Value(1) });
        item->setTemplateTextObject(qv::make<QXStyledTextObject>());
        item->setStyledTextObject(qv::make<QXStyledTextObject>());
        item->setPdfData(QByteArray("%PDF"), 2);
        c.invalidate(*item);
        // Both sides become booleans before comparing. For "source", 12 & 4 is 4, so the prepared
        // text must be gone; 12 & 2 is 0, so the template text must remain.
        EXPECT_EQ(!item->replacementStyleMap(), bool(c.dropped & StyleMap)) << c.name;
        EXPECT_EQ(!item->templateTextObject(), bool(c.dropped & TemplateText)) << c.name;
        EXPECT_EQ(!item->styledTextObject(), bool(c.dropped & PreparedText)) << c.name;
        EXPECT_EQ(!item->pdfData(), bool(c.dropped & Pages)) << c.name;
        // The page count outlives the pages: each row drops the PDF data, yet the 2 set with it
        // stays readable.
        EXPECT_EQ(item->pageCount(), 2u) << c.name;
        EXPECT_TRUE(item->needsBuild()) << c.name;
        // Invalidating the item must also leave its edition needing a build.
        EXPECT_TRUE(edition->needsBuild()) << c.name;
    }
}

TEST(PDFEditionItemTest, UndoableSettingsUndoAndNumberingChoices)
{
    PDFEditionTestProject project;
    qv::Ref<QXPDFEdition> edition = project.openEdition(project.folderURL(QStringLiteral("books/B")),
        R"({"files": [{"role": "toc", "generated": true}, {"path": "a.xml", "startingPage": "odd"}]})");
    // Items keep the order of the stored list, so index 0 is the table of contents and index 1 the
    // file.
    const qv::Ref<QXPDFEditionItem> toc = edition->items()[0];
    const qv::Ref<QXPDFEditionItem> item = edition->items()[1];

    project.undoable([&] { item->setUndoableStartingPage(QStringLiteral("even")); });
    project.undo->undo();
    // Undo returns to the stored "odd", not to a default.
    EXPECT_EQ(item->startingPage(), QStringLiteral("odd"));

    // Restarting numbering starts at 1; continuing it empties the number.
    project.undoable([&] { item->setUndoablePageNumberingMatrixIndex(1); });
    EXPECT_EQ(item->undoableStartingPageNumber(), std::optional<quint64>(1));
    project.undoable([&] { item->setUndoableStartingPageNumber(5); });
    EXPECT_EQ(item->startingPageNumber(), 5u);
    project.undoable([&] { item->setUndoablePageNumberingMatrixIndex(0); });
    // The undoable getter shows continued numbering as an empty optional, unlike the plain getter,
    // which gives a bare number.
    EXPECT_FALSE(item->undoableStartingPageNumber().has_value());
    project.undo->undo();
    // One undo reverts only the last change, so the number is 5 again and not the 1 that
    // restarting gave.
    EXPECT_EQ(item->startingPageNumber(), 5u);
    // The cast wraps -3 to 2^64 - 3. The undoable getter must answer 1 for it, not that huge
    // number.
    item->setStartingPageNumber(static_cast<quint64>(-3));
    EXPECT_EQ(item->undoableStartingPageNumber(), std::optional<quint64>(1));

    project.undoable([&] { item->setUndoableLocalizedRole(QStringLiteral("Epigraph")); });
    // The setter takes the display name, but the item holds the lower-case role; the getter turns
    // it back into the display name.
    EXPECT_EQ(item->role(), QStringLiteral("epigraph"));
    EXPECT_EQ(item->undoableLocalizedRole(), QStringLiteral("Epigraph"));

    // Leaving an item out of the contents makes the table of contents start over.
    toc->setReplacementStyleMap(qv::ValueArray {});
    // The empty style map just given to the table of contents serves as a marker: it counts as
    // set, so its loss shows that a change to one item reached another.
    project.undoable([&] { item->setUndoableIncludeInTOC(false); });
    EXPECT_FALSE(toc->replacementStyleMap().has_value());
    project.undo->undo();
    EXPECT_TRUE(item->shouldIncludeInTOC());
}
