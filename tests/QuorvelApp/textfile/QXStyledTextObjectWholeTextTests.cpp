// Whole-text operations: appending another text object and replacing the style sheet by a style map.

#include "TextObjectFixture.h"

#include "QVWP/additions/QVWPTextAdditions.h"
#include "QVWP/layout/QVMasterPage.h"
#include "QVWP/textobjects/QXTextMarker.h"

#include "platform/foundation/Exception.h"

// Checks two operations that rewrite a whole text: appending another text object of the same
// project, and swapping the style sheet by a table of style names. For appending, the fixture
// builds a second object sharing this one's model and undo manager; the tests then compare text,
// styles, outline entries, resources and markers, and check that the source stays as it was. For
// the style map, each case opens a new text with a page header. Styles are compared by address,
// because two sheets can hold styles of the same name.
class QXStyledTextObjectWholeTextTest : public TextObjectFixture {
public:
    qv::RefPtr<RDFResource> root; // the project's item root, where bookmarks go

    // A second text of the same project: "LATER" (a chapter) over "Words here." with a bookmark over
    // "Words" and a comment over "here", in the novel sheet.
    struct Other {
        qv::Ref<QVStylesheet> sheet = QVStylesheet::defaultNovelStylesheet();
        qv::Ref<QVStyledTextStorage> storage = QVStyledTextStorage::create();
        qv::Ref<QXStyledTextObject> object = qv::make<QXStyledTextObject>();
        qv::RefPtr<QXTextMarker> bookmark, comment;
    };
    Other openOther()
    {
        Other other;
        const std::pair<const char*, const char*> paragraphs[] = { { "Chapter Title", "LATER\n" }, { "Section Text", "Words here.\n" } };
        for (const auto& [style, text] : paragraphs)
            other.storage->replaceCharactersInRange(qv::Range(other.storage->length(), 0), QString::fromUtf8(text), other.sheet->styleForDisplayName(QString::fromUtf8(style))->attributes());
        const QUrl url(QStringLiteral("file:///project/notes/later.xml"));
        model->createResource(url.toString(QUrl::FullyEncoded), QVNoteClass);
        other.object->setTextStorage(other.storage);
        other.object->setDocumentAttributes(qv::ValueDictionary { { QVStylesheetDocumentAttribute, other.sheet } });
        // Sharing the undo manager and the model makes this a text of the same project and records
        // both objects' changes in one place.
        other.object->setUndoManager(undo);
        other.object->setModel(model);
        other.object->setBaseURL(url);
        // Comes once storage, model and URL are set, because the outline entries are tied to
        // resources of this file in this model.
        other.object->syncOutline();
        auto mark = [&](quint64 type, const QString& identifier, qv::Range range) {
            auto marker = QXTextMarker::textMarkerWithIdentifier(identifier, range);
            marker->setTextMarkerType(type);
            // Type and represented object are set before the marker enters the text, so it is
            // complete when the storage reports the change.
            marker->setRepresentedObject(QStringLiteral("note"));
            undo->beginUndoGrouping();
            other.storage->addAttribute(QXTextMarkerAttributeName, marker, range);
            undo->endUndoGrouping();
            return qv::RefPtr<QXTextMarker>(marker);
        };
        // "LATER" and its line break fill 0 to 5, so "Words" starts at 6 and "here" at 6 + 6 = 12.
        other.bookmark = mark(QXTextMarker::Bookmark, other.object->uniqueBookmarkID(), qv::Range(6, 5));
        other.comment = mark(QXTextMarker::Comment, other.object->uniqueCommentID(), qv::Range(12, 4));
        return other;
    }

    void append(Other& other)
    {
        // The group is closed before returning, so the callers' checks see the state after its
        // end.
        undo->beginUndoGrouping();
        object->appendStyledTextObject(*other.object);
        undo->endUndoGrouping();
    }

    const QVStyle* styleAt(const qv::AttributedString& text, qint64 index) const
    {
        return text.attribute(QVParagraphStyleAttributeName, index).object<QVStyle>();
    }
};

TEST_F(QXStyledTextObjectWholeTextTest, AppendingBringsStylesResourcesAndMarkersOver)
{
    root = model->createResource(QStringLiteral("urn:quorvel:projectItems"), RDFSeqClass);
    open({ { QStringLiteral("Heading 1"), QStringLiteral("Arrival\n") }, { QStringLiteral("Body Text"), QStringLiteral("It rained.\n") } });
    const QVStyle* ownHeading = styleAt(*storage, 0);
    Other other = openOther();
    const QString otherText = other.storage->string();
    auto otherChapter = other.object->resourceForIdentifier(other.storage->attribute(QVOutlineElementAttributeName, 0).object<QVOutline>()->identifier());
    ASSERT_TRUE(otherChapter);
    // The summary is set on the resource and not in the text, so finding it on the copy proves
    // that the resource's values were carried over, not just a title taken from the heading.
    otherChapter->setValueForKey(QStringLiteral("The end"), QStringLiteral("summary"));

    append(other);
    // 8 + 11 = 19, where "LATER" begins; "Words" follows at 19 + 6 = 25.
    const qint64 start = QStringLiteral("Arrival\nIt rained.\n").size();
    EXPECT_EQ(storage->string(), QStringLiteral("Arrival\nIt rained.\nLATER\nWords here.\n"));

    // Styles: this text's own stay; the appended ones are styles of this sheet, named as before.
    EXPECT_EQ(styleAt(*storage, 0), ownHeading);
    for (const qint64 index : { start, start + 6 }) {
        const QVStyle* style = styleAt(*storage, index);
        ASSERT_TRUE(style);
        // The style has to be one of this sheet's own objects; one from the other sheet with an
        // equal name would not do.
        EXPECT_TRUE(std::any_of(sheet->styles().cbegin(), sheet->styles().cend(), [&](const auto& s) { return s.ptr() == style; }));
        EXPECT_EQ(style->displayName(), styleAt(*other.storage, index - start)->displayName());
    }

    // The chapter's resource under this file, with the other's title and summary, in this outline.
    auto chapter = entryAt(start);
    ASSERT_TRUE(chapter);
    auto resource = resourceOf(*chapter);
    ASSERT_TRUE(resource);
    EXPECT_EQ(resource->title(), QStringLiteral("LATER"));
    EXPECT_EQ(resource->valueForKey(QStringLiteral("summary")).toString(), QStringLiteral("The end"));
    EXPECT_EQ(titles(*object->outlineResource()), (QStringList { QStringLiteral("Arrival"), QStringLiteral("LATER") }));

    // Markers: copies numbered by this text (each text numbers its own, so they may read as the other's
    // did), with resources under this file; the other text keeps its own markers.
    const auto markers = object->markers();
    ASSERT_EQ(markers.size(), 2);
    EXPECT_NE(markers[0]->identifier(), markers[1]->identifier());
    for (const auto& marker : markers) {
        EXPECT_EQ(object->markerForIdentifier(marker->identifier()).get(), marker.ptr());
        EXPECT_NE(marker.ptr(), other.bookmark.get());
        EXPECT_NE(marker.ptr(), other.comment.get());
        EXPECT_TRUE(model->findResource(uriOf(marker->identifier()))) << marker->identifier().toStdString();
        // Less the start at 19, the markers sit where they did in the source: 25 - 19 = 6 for the
        // bookmark, 31 - 19 = 12 for the comment.
        EXPECT_EQ(QVWPAdditions::rangeOfMarker(*storage, *marker).location - start, marker->textMarkerType() == QXTextMarker::Bookmark ? 6 : 12);
    }
    // The source still finds its bookmark and its text is unchanged, so appending copies and moves
    // nothing.
    EXPECT_EQ(other.bookmark->identifier(), other.object->markerForIdentifier(other.bookmark->identifier())->identifier());
    EXPECT_EQ(other.storage->string(), otherText);
}

TEST_F(QXStyledTextObjectWholeTextTest, AppendingATextTwiceGivesTheSecondCopyItsOwnItems)
{
    open({ { QStringLiteral("Heading 1"), QStringLiteral("Arrival\n") } });
    Other other = openOther();
    append(other);
    append(other);
    const QString text = storage->string();
    // The two copies have the same title, so they are told apart by position: the first and the
    // last match.
    auto first = entryAt(text.indexOf(QStringLiteral("LATER")));
    auto second = entryAt(text.lastIndexOf(QStringLiteral("LATER")));
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->identifier(), second->identifier());
    EXPECT_NE(resourceOf(*first).get(), resourceOf(*second).get());
    EXPECT_EQ(titles(*object->outlineResource()), (QStringList { QStringLiteral("Arrival"), QStringLiteral("LATER"), QStringLiteral("LATER") }));
    // Each append brings one bookmark and one comment, so two appends give 4.
    EXPECT_EQ(object->markers().size(), 4);
    // The source may not be the target: appending a text to itself is refused with an exception.
    EXPECT_THROW(object->appendStyledTextObject(*object), qv::Exception);
}

TEST_F(QXStyledTextObjectWholeTextTest, ReplacingTheStyleSheetFollowsTheMapRowByRow)
{
    using Row = std::pair<QString, QString>;
    struct Case {
        const char* name;
        bool novel; // the new sheet is the novel sheet, else the present sheet itself
        std::vector<Row> rows;
        QString heading, body; // the display names the two paragraphs end with
        bool bodyFromNewSheet;
    };
    // Rows apply in order to the text as it stands. In the third case the first row turns Body
    // Text into Heading 2 and the second turns that into Heading 3. A row is skipped when either
    // name can't be found: in the second case the present name is missing in one row and the new
    // name in the other, so the paragraphs keep their old sheet's style objects although the new
    // sheet is set.
    const Case cases[] = {
        { "both styles mapped", true, { { QStringLiteral("Heading 1"), QStringLiteral("Chapter Title") }, { QStringLiteral("Body Text"), QStringLiteral("Section Text") } },
            QStringLiteral("Chapter Title"), QStringLiteral("Section Text"), true },
        { "rows naming a missing style are skipped", true, { { QStringLiteral("Nope"), QStringLiteral("Section Text") }, { QStringLiteral("Body Text"), QStringLiteral("Nope") } },
            QStringLiteral("Heading 1"), QStringLiteral("Body Text"), false },
        { "a later row converts what an earlier one made", false, { { QStringLiteral("Body Text"), QStringLiteral("Heading 2") }, { QStringLiteral("Heading 2"), QStringLiteral("Heading 3") } },
            QStringLiteral("Heading 1"), QStringLiteral("Heading 3"), true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        storage = QVStyledTextStorage::create();
        model = qv::make<RDFModel>();
        object = qv::make<QXStyledTextObject>();
        sheet = QVStylesheet::defaultStylesheet();
        open({ { QStringLiteral("Heading 1"), QStringLiteral("One\n") }, { QStringLiteral("Body Text"), QStringLiteral("a\n") } });
        auto master = qv::make<QVMasterPage>();
        // A header's text lies outside the main storage, so it shows whether the replacement
        // reaches master pages as well.
        master->setHeader(qv::AttributedString::create(QStringLiteral("Page"), styleAttributes(QStringLiteral("Body Text"))));
        // Changed on a copy of the present attributes and set back whole, so the style sheet
        // stored there is kept.
        qv::ValueDictionary attributes = object->documentAttributes();
        attributes.insert(QVMasterPagesKey, qv::ValueDictionary { { QStringLiteral("Standard"), master } });
        object->setDocumentAttributes(attributes);

        const qv::Ref<QVStylesheet> present = sheet;
        const qv::Ref<QVStylesheet> replacement = c.novel ? QVStylesheet::defaultNovelStylesheet() : present;
        qv::ValueArray map;
        for (const auto& [from, to] : c.rows)
            map.append(qv::ValueDictionary { { QXStyleMapCurrentStyleKey, from }, { QXStyleMapReplacementStyleKey, to } });
        undo->beginUndoGrouping();
        object->replaceStylesheet(replacement, map);
        undo->endUndoGrouping();

        EXPECT_EQ(object->stylesheet(), replacement.ptr());
        // Heading 1 is expected only where no row matched it, so that style has to come from the
        // old sheet.
        const QVStylesheet& headingSheet = c.heading == QStringLiteral("Heading 1") ? *present : *replacement;
        const QVStylesheet& bodySheet = c.bodyFromNewSheet ? *replacement : *present;
        EXPECT_EQ(styleAt(*storage, 0), headingSheet.styleForDisplayName(c.heading).get());
        // "One" and its line break take 0 to 3, so 4 is the start of the body paragraph.
        EXPECT_EQ(styleAt(*storage, 4), bodySheet.styleForDisplayName(c.body).get());
        // The header follows the body text's row; the absent footer stays absent.
        ASSERT_TRUE(master->header());
        EXPECT_EQ(styleAt(*master->header(), 0), bodySheet.styleForDisplayName(c.body).get());
        EXPECT_FALSE(master->footer());
    }
}
