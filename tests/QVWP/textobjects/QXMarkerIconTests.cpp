// A marker's icon is told from the writer's attachments by its file wrapper alone: pictures, text files
// and tokens that happen to carry a marker are none.

#include "QVWP/textobjects/QXMarkerIcon.h"

#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QXPlaceholderCell.h"
#include "QVWP/textobjects/QXTextMarker.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/FileWrapper.h"
#include "platform/text/MutableAttributedString.h"
#include "platform/text/TextAttachment.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

// Gives a marker that differs from others only in type and identifier, the two things the icon's
// wrapper is checked against. Its own range stays empty, because the tests place a marker in a
// text through the range of the attribute, not through this one.
qv::Ref<QXTextMarker> markerOfType(quint64 type, const QString& identifier)
{
    qv::Ref<QXTextMarker> marker = QXTextMarker::textMarkerWithIdentifier(identifier, {});
    marker->setTextMarkerType(type);
    marker->setTextMarkerLocation(QXTextMarker::IconAfter);
    return marker;
}

TEST(MarkerIcon, TheIconsWrapperNamesItsMarkerAndKind)
{
    // The wrapper's file name is the identifier plus ".txt" and its contents are the bare word for
    // the kind, so bookmark3 gives "bookmark3.txt" holding "bookmark". Texts that already hold
    // such attachments depend on both parts staying as they are.
    const qv::Ref<qv::FileWrapper> bookmark = QXMarkerIcon::fileWrapperForMarker(*markerOfType(QXTextMarker::Bookmark, QStringLiteral("bookmark3")));
    EXPECT_EQ(bookmark->preferredFilename(), "bookmark3.txt");
    EXPECT_EQ(bookmark->regularFileContents(), "bookmark");
    const qv::Ref<qv::FileWrapper> comment = QXMarkerIcon::fileWrapperForMarker(*markerOfType(QXTextMarker::Comment, QStringLiteral("comment7")));
    EXPECT_EQ(comment->preferredFilename(), "comment7.txt");
    EXPECT_EQ(comment->regularFileContents(), "comment");
}

TEST(MarkerIcon, OnlyTheIconsOwnAttachmentIsAnIconWhateverMarkerACharacterCarries)
{
    const qv::Ref<QXTextMarker> bookmark = markerOfType(QXTextMarker::Bookmark, QStringLiteral("bookmark1"));
    struct Case {
        const char* name;
        qv::RefPtr<qv::TextAttachment> attachment;
        bool icon;
    };
    // A token has a cell but no file wrapper, so the icon test has to cope with an attachment that
    // has no file to look at.
    auto token = qv::TextAttachment::create();
    token->setAttachmentCell(qv::make<QXPlaceholderCell>(QStringLiteral("name")));
    // The copied icon is built by hand from a name and contents, with no marker behind it, so
    // recognition can't depend on finding a marker called bookmark9. The writer's notes.txt starts
    // with the word "comment" and is still refused: a kind word at the start of a text file is not
    // enough.
    const Case cases[] = {
        { "a bookmark's icon", qv::TextAttachment::create(QXMarkerIcon::fileWrapperForMarker(*bookmark)), true },
        { "a comment's icon", qv::TextAttachment::create(QXMarkerIcon::fileWrapperForMarker(*markerOfType(QXTextMarker::Comment, "comment1"))), true },
        { "a bookmark's icon after its text was copied (new identifier)", qv::TextAttachment::create(qv::FileWrapper::createRegularFile("bookmark", "bookmark9.txt")), true },
        { "a picture", qv::TextAttachment::create(qv::FileWrapper::createRegularFile("\x89PNG", "pier.png")), false },
        { "a text file of the writer's", qv::TextAttachment::create(qv::FileWrapper::createRegularFile("comment on the pier", "notes.txt")), false },
        { "a folder", qv::TextAttachment::create(qv::FileWrapper::createDirectory()), false },
        { "an attachment without a file", qv::TextAttachment::create(), false },
        { "a placeholder token", token, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QXMarkerIcon::isMarkerIcon(*c.attachment), c.icon);
        // In a text, under a marker or not.
        auto text = qv::MutableAttributedString::create(QStringLiteral("a") + QChar(qv::AttachmentCharacter) + QStringLiteral("b"));
        // The text is "a", the attachment character, "b", so the attachment sits at index 1 of
        // three characters.
        text->addAttribute(qv::AttachmentAttributeName, qv::Value(qv::Ref<qv::TextAttachment>(*c.attachment)), { 1, 1 });
        EXPECT_EQ(QXMarkerIcon::isMarkerIconAt(*text, 1), c.icon);
        // The same bookmark goes over each attachment, the picture and the comment's icon
        // included, and the answer must not move either way.
        text->addAttribute(QXTextMarkerAttributeName, qv::Value(bookmark), { 1, 1 });
        EXPECT_EQ(QXMarkerIcon::isMarkerIconAt(*text, 1), c.icon);
        // Index 0 and 2 are plain letters; -1 and 3 lie outside the text and must give false
        // instead of reading past its ends.
        for (qint64 elsewhere : { -1, 0, 2, 3 })
            EXPECT_FALSE(QXMarkerIcon::isMarkerIconAt(*text, elsewhere)) << elsewhere;
    }
}

TEST(PlaceholderCell, ATokenTellsItsTextAndOtherAttachmentsNone)
{
    auto token = qv::TextAttachment::create();
    // A single blank is a token's text like any other and comes back untrimmed.
    token->setAttachmentCell(qv::make<QXPlaceholderCell>(QStringLiteral(" ")));
    EXPECT_EQ(QXPlaceholderCell::textOfToken(*token), std::optional<QString>(QStringLiteral(" ")));
    auto picture = qv::TextAttachment::create(qv::FileWrapper::createRegularFile("\x89PNG", "pier.png"));
    // The picture has a cell too, only of another class, so having a cell is not what makes a
    // token. The last attachment has neither cell nor file.
    picture->setAttachmentCell(qv::TextAttachmentCell::createImageCell(QImage(4, 4, QImage::Format_RGB32)));
    EXPECT_FALSE(QXPlaceholderCell::textOfToken(*picture));
    EXPECT_FALSE(QXPlaceholderCell::textOfToken(*qv::TextAttachment::create()));
}

} // namespace
