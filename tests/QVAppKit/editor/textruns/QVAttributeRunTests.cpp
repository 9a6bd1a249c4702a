/*
 * Checks how attribute runs are cut from a text, archived, undone and exported. The run and undo
 * tests share one nine-character text with three runs. They read it through attributeRunsInRange,
 * so a run's range and its attribute dictionary are compared together. The undo tests attach a
 * layout manager to the text before making a record, because the record is given the manager and
 * not the text. The export tests build a text with links, tokens, markers or pictures at counted
 * positions, then compare the exported copy's characters and attributes.
 */
#include "QVAppKit/editors/editor/attachments/QXTokenAttachmentCell.h"
#include "QVAppKit/model/textruns/QVAttributeRun.h"
#include "QVAppKit/model/textruns/QVAttributedStringRuns.h"
#include "QVAppKit/model/textruns/QVUndoAddAttribute.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QXMarkerIcon.h"
#include "QVWP/textobjects/QXTextMarker.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "platform/foundation/UndoManager.h"
#include "platform/layout/LayoutManager.h"
#include "platform/layout/TextContainer.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/FileWrapper.h"
#include "platform/text/TextAttachment.h"
#include "platform/text/TextStorage.h"

#include <gtest/gtest.h>

#include <QUrl>

namespace {

const QString Bold = QStringLiteral("bold");
const QString Mark = QStringLiteral("mark");

// "aaabbbccc" with runs {0,3} bold, {3,3} plain, {6,3} marked.
qv::Ref<qv::TextStorage> threeRuns()
{
    auto text = qv::TextStorage::create(QStringLiteral("aaabbbccc"));
    // Characters 3 to 5 get no attribute, yet they count as a run of their own with an empty
    // dictionary, so the tests also cover a gap between attributed runs.
    text->addAttribute(Bold, true, { 0, 3 });
    text->addAttribute(Mark, QStringLiteral("x"), { 6, 3 });
    return text;
}

} // namespace

TEST(QVAttributeRun, ArchiveKeepsRangeAsStringAndValue)
{
    auto run = QVAttributeRun::create(QStringLiteral("Scene_20_Heading"), { 12, 34 });
    auto data = qv::KeyedArchiver::archivedDataWithRootObject(qv::Value(run));
    ASSERT_TRUE(data.has_value());
    // The class name is passed as a list of the classes allowed in the archive. The result is an
    // optional holding a reference, so both are asserted before the run is dereferenced.
    auto back = qv::KeyedUnarchiver::unarchivedObjectOfClass<QVAttributeRun>(*data, { QStringLiteral("QVAttributeRun") });
    ASSERT_TRUE(back.has_value());
    ASSERT_TRUE(back->get());
    EXPECT_EQ((*back)->range(), qv::Range(12, 34));
    EXPECT_EQ((*back)->object().toString(), QStringLiteral("Scene_20_Heading"));
    // The range is stored in its string form, not as two numbers.
    qv::KeyedArchiver archiver;
    // Encoding straight into an archiver, with no root object around it, lets the output be taken
    // as XML, where the range can be searched for as plain bytes.
    run->encodeWithCoder(archiver);
    auto plain = archiver.encodedData(qv::PropertyListFormat::Xml);
    ASSERT_TRUE(plain.has_value());
    EXPECT_TRUE(plain->contains("<string>{12, 34}</string>"));
    // The description has the object's address in it, which changes from run to run, so only its
    // fixed start and end are compared.
    EXPECT_TRUE(run->description().endsWith(QStringLiteral("> {12, 34}")));
    EXPECT_TRUE(run->description().startsWith(QStringLiteral("<QVAttributeRun 0x")));
}

TEST(QVAttributeRun, RunsInRangeAreCutToTheRange)
{
    auto text = threeRuns();
    struct Case {
        qv::Range range;
        QList<qv::Range> expected;
    } cases[] = {
        { { 0, 9 }, { { 0, 3 }, { 3, 3 }, { 6, 3 } } },
        { { 1, 3 }, { { 1, 2 }, { 3, 1 } } }, // starts inside the first run
        { { 4, 4 }, { { 4, 2 }, { 6, 2 } } },
        { { 5, 0 }, {} }, // empty range
        { { 7, 10 }, { { 7, 2 } } }, // past the end: cut to the text
    };
    // Each expected run is the overlap of a stored run with the asked range. For {4, 4}, which
    // covers 4 to 7, the plain run {3, 3} gives {4, 2} and the marked run {6, 3} gives {6, 2}.
    for (const Case& test : cases) {
        QList<qv::Range> found;
        for (const auto& run : QVAppKitExtensions::attributeRunsInRange(*text, test.range))
            found.append(run->range());
        EXPECT_EQ(found, test.expected) << test.range.toString().toStdString();
    }
    // A cut run keeps the attributes of the run it came from: {1, 2} is still bold, while {3, 1}
    // comes from the plain middle.
    auto runs = QVAppKitExtensions::attributeRunsInRange(*text, { 1, 3 });
    EXPECT_TRUE(runs[0]->object().toDictionary().value(Bold).toBool());
    EXPECT_FALSE(runs[1]->object().toDictionary().contains(Bold));
}

TEST(QVUndoAddAttribute, UndoPutsBackEveryAttributeAndRedoAddsAgain)
{
    auto text = threeRuns();
    auto manager = qv::LayoutManager::create();
    manager->addTextContainer(qv::TextContainer::create());
    text->addLayoutManager(manager);
    auto undo = qv::make<qv::UndoManager>();
    // With grouping by event off, the test must open and close the group itself. It has to be
    // closed before undo is called, so that the change is complete as one step.
    undo->setGroupsByEvent(false);
    // Taken before the change, as the state that undo has to reproduce.
    const auto before = QVAppKitExtensions::attributeRunsInRange(*text, { 0, 9 });

    undo->beginUndoGrouping();
    // The range covers 2 to 7 and so crosses all three runs: the last bold character, the whole
    // plain run and the first two marked ones. Undo therefore has three different earlier states
    // to put back: no mark beside bold, no mark at all, and the mark "x".
    auto record = qv::make<QVUndoAddAttribute>(Mark, qv::Value(QStringLiteral("y")), qv::Range(2, 6), manager, *undo);
    // The first redo is what applies the attribute, and it also registers the undo with the
    // manager. It must happen inside the open group.
    record->redo();
    undo->endUndoGrouping();
    EXPECT_EQ(text->attribute(Mark, 2).toString(), QStringLiteral("y"));
    EXPECT_EQ(text->attribute(Mark, 7).toString(), QStringLiteral("y"));
    EXPECT_EQ(text->attribute(Mark, 8).toString(), QStringLiteral("x"));
    EXPECT_TRUE(text->attribute(Bold, 2).toBool()); // untouched attributes stay

    undo->undo();
    const auto after = QVAppKitExtensions::attributeRunsInRange(*text, { 0, 9 });
    // Equal counts show that the pieces split at 2 and 8 have joined up again, and make indexing
    // both lists together valid.
    ASSERT_EQ(after.size(), before.size());
    for (qsizetype i = 0; i < before.size(); ++i) {
        EXPECT_EQ(after[i]->range(), before[i]->range());
        EXPECT_EQ(after[i]->object(), before[i]->object());
    }
    undo->redo();
    EXPECT_EQ(text->attribute(Mark, 4).toString(), QStringLiteral("y"));
    // Redoing registers the opposite step again, so the change can be undone a second time.
    EXPECT_TRUE(undo->canUndo());
}

TEST(QVUndoAddAttribute, UndoAfterTheTextShrankTouchesOnlyWhatIsLeft)
{
    auto text = threeRuns();
    auto manager = qv::LayoutManager::create();
    text->addLayoutManager(manager);
    auto undo = qv::make<qv::UndoManager>();
    undo->setGroupsByEvent(false);
    undo->beginUndoGrouping();
    // The record is a temporary that the test drops at the end of this statement, so the later
    // undo relies on what was registered with the undo manager.
    qv::make<QVUndoAddAttribute>(Mark, qv::Value(QStringLiteral("y")), qv::Range(0, 9), manager, *undo)->redo();
    undo->endUndoGrouping();
    // Changed outside the undo manager.
    text->replaceCharactersInRange({ 4, 5 }, QString());
    // The registered range still ends at 9 while only "aaab" is left, so the undo has to stop at
    // 4. Index 3 was in the plain run and loses its mark; index 0 stays bold.
    undo->undo();
    EXPECT_EQ(text->length(), 4);
    EXPECT_TRUE(text->attribute(Bold, 0).toBool());
    EXPECT_TRUE(text->attribute(Mark, 3).isNull());
}

TEST(QVExportableText, LinksIntoTheWorkingCopyAndNonURLsAreDropped)
{
    const QString base = QStringLiteral("/tmp/wc1");
    auto text = qv::TextStorage::create(QStringLiteral("inside web other bad sibling"));
    text->addAttribute(qv::LinkAttributeName, QUrl::fromLocalFile(QStringLiteral("/tmp/wc1/notes/a.xml")), { 0, 6 });
    text->addAttribute(qv::LinkAttributeName, QStringLiteral("https://example.com/x"), { 7, 3 });
    text->addAttribute(qv::LinkAttributeName, QUrl::fromLocalFile(QStringLiteral("/home/me/b.txt")), { 11, 5 });
    // The control character makes this string unusable as a URL, unlike the web address above,
    // which is also stored as a string but is kept.
    text->addAttribute(qv::LinkAttributeName, QStringLiteral("not a url\x01"), { 17, 3 });
    // Another folder whose name begins with the working copy's is not inside it.
    text->addAttribute(qv::LinkAttributeName, QUrl::fromLocalFile(QStringLiteral("/tmp/wc10/c.xml")), { 21, 7 });
    text->addAttribute(qv::BackgroundColorAttributeName, QStringLiteral("yellow"), { 0, 28 });
    auto exported = QVAppKitExtensions::exportableTextStorageForBasePath(*text, base);
    // The characters are unchanged, so the positions counted in the source also hold in the
    // export. Each check below looks at a character inside its word, for example 12 in "other" at
    // 11 to 15.
    EXPECT_EQ(exported->string(), text->string());
    EXPECT_TRUE(exported->attribute(qv::LinkAttributeName, 2).isNull());
    EXPECT_EQ(exported->attribute(qv::LinkAttributeName, 8).toString(), QStringLiteral("https://example.com/x"));
    EXPECT_FALSE(exported->attribute(qv::LinkAttributeName, 12).isNull());
    EXPECT_TRUE(exported->attribute(qv::LinkAttributeName, 18).isNull());
    EXPECT_FALSE(exported->attribute(qv::LinkAttributeName, 22).isNull());
    for (qint64 i = 0; i < exported->length(); ++i)
        EXPECT_TRUE(exported->attribute(qv::BackgroundColorAttributeName, i).isNull());
    // The original is untouched.
    EXPECT_FALSE(text->attribute(qv::LinkAttributeName, 2).isNull());
}

TEST(QVExportableText, TokensBecomeTheirTextAndMarkersLeaveTheirAttachments)
{
    const QString fffc(QChar(qv::AttachmentCharacter));
    auto text = qv::TextStorage::create(QStringLiteral("say ") + fffc + QStringLiteral(" now\n") + fffc + QStringLiteral("Next\nmid")
        + fffc + QStringLiteral("dle\n") + fffc);
    auto token = qv::TextAttachment::create();
    token->setAttachmentCell(QXTokenAttachmentCell::initTextCell(QStringLiteral("dialog")));
    text->addAttribute(qv::AttachmentAttributeName, token, { 4, 1 });
    // Counted in the source text: "say " fills 0 to 3, the token is at 4, " now" and its newline
    // end at 9, and the first marker is at 10. "Next", a newline and "mid" fill 11 to 18, which
    // puts the second marker at 19 and the third at 24.
    const qint64 paragraphStart = 10, middle = 19, alone = 24;
    auto markers = QList<qv::Ref<QXTextMarker>> { qv::make<QXTextMarker>(), qv::make<QXTextMarker>(), qv::make<QXTextMarker>() };
    for (auto [index, marker] : { std::pair { paragraphStart, markers[0] }, std::pair { middle, markers[1] }, std::pair { alone, markers[2] } }) {
        // Guards the hand-counted positions: if the text above is edited, the test stops here and
        // does not put markers on ordinary letters.
        ASSERT_EQ(text->string().at(index), QChar(qv::AttachmentCharacter));
        text->addAttribute(qv::AttachmentAttributeName, qv::TextAttachment::create(QXMarkerIcon::fileWrapperForMarker(*marker)), { index, 1 });
        text->addAttribute(QXTextMarkerAttributeName, marker, { index, 1 });
    }
    auto exported = QVAppKitExtensions::exportableTextStorageForBasePath(*text, QStringLiteral("/tmp/wc"));
    // The token's one character becomes the six of "dialog", so what follows moves on by 5, and
    // each marker character removed takes 1 back. The middle marker's 19 becomes 19 + 5 - 1 = 23,
    // the second "d" of "middle".
    EXPECT_EQ(exported->string(), QStringLiteral("say dialog now\nNext\nmiddle\n!"));
    // The token's text carries no attachment.
    EXPECT_TRUE(exported->attribute(qv::AttachmentAttributeName, 5).isNull());
    // At a paragraph's start: on the character that takes its place ("N").
    EXPECT_EQ(exported->attribute(QXTextMarkerAttributeName, 15).objectPointer(), markers[0].ptr());
    // In the middle of a line: on the character before it ("d" of "mid").
    EXPECT_EQ(exported->attribute(QXTextMarkerAttributeName, 22).objectPointer(), markers[1].ptr());
    // The marker must stay on the one character and not spread to the letter after it.
    EXPECT_NE(exported->attribute(QXTextMarkerAttributeName, 23).objectPointer(), markers[1].ptr());
    // Alone in the last paragraph: a "!".
    EXPECT_EQ(exported->attribute(QXTextMarkerAttributeName, 27).objectPointer(), markers[2].ptr());
    EXPECT_TRUE(exported->attribute(qv::AttachmentAttributeName, 27).isNull());
}

// A picture is the writer's whatever marker it carries: inside a comment, or with a hidden bookmark on it.
TEST(QVExportableText, PicturesThatCarryMarkersStay)
{
    const QString fffc(QChar(qv::AttachmentCharacter));
    auto text = qv::TextStorage::create(fffc + QStringLiteral("Gulls over the pier") + fffc + QStringLiteral(".\n"));
    // Two characters, the full stop and the newline, follow the second picture, so with a length
    // of 23 it sits at 20.
    const qint64 second = text->length() - 3;
    for (qint64 at : { qint64(0), second })
        text->addAttribute(qv::AttachmentAttributeName, qv::TextAttachment::create(qv::FileWrapper::createRegularFile("PNG", "gulls.png")), { at, 1 });
    auto comment = QXTextMarker::textMarkerWithIdentifier(QStringLiteral("comment1"), {});
    comment->setTextMarkerType(QXTextMarker::Comment);
    // The comment covers the first picture and the word "Gulls", while the bookmark below lies on
    // its picture alone. Both shapes must leave the attachment in place.
    text->addAttribute(QXTextMarkerAttributeName, comment, { 0, 6 });
    auto bookmark = QXTextMarker::textMarkerWithIdentifier(QStringLiteral("bookmark1"), {});
    bookmark->setTextMarkerType(QXTextMarker::Bookmark);
    bookmark->setTextMarkerLocation(QXTextMarker::IconAfter);
    text->addAttribute(QXTextMarkerAttributeName, bookmark, { second, 1 });

    auto exported = QVAppKitExtensions::exportableTextStorageForBasePath(*text, QStringLiteral("/tmp/wc"));
    EXPECT_EQ(exported->string(), text->string());
    for (const auto& [at, marker] : { std::pair { qint64(0), comment }, std::pair { second, bookmark } }) {
        SCOPED_TRACE(at);
        EXPECT_FALSE(exported->attribute(qv::AttachmentAttributeName, at).isNull()) << "the picture stays";
        // Pointers are compared, so the export has to carry the same marker object and not an
        // equal copy.
        EXPECT_EQ(exported->attribute(QXTextMarkerAttributeName, at).objectPointer(), marker.ptr());
    }
}
