/*
 * Exercises the reading and writing of comments and footnotes in two XML shapes: a comments file,
 * where notes are keyed by their ID, and a links file, which also carries text ranges. Some tests
 * parse samples written inline and look notes up by identifier in the resulting map. Others build
 * comments in memory, send them through a links file or a binder item, and read the bytes back.
 * The last test leaves comments aside and pins what a binder item keeps when children are removed
 * or the item is copied.
 */
#include "ScrivenerTestSupport.h"

#include "QVWP/converters/scrivener/QXScrivenerBinderItem.h"
#include "QVWP/converters/scrivener/QXScrivenerCommentsFile.h"
#include "QVWP/converters/scrivener/QXScrivenerLinksFile.h"
#include "platform/text/AttributedString.h"
#include "platform/text/Color.h"
#include "platform/text/FileWrapper.h"

#include <gtest/gtest.h>

using namespace scrivenertest;

namespace {

// A comment may hold no attributed string, so that case becomes an empty QString instead of a null
// access. Trimming keeps line breaks or spaces at the ends of the parsed RTF out of the
// comparisons.
QString textOf(const QXScrivenerComment& comment)
{
    return comment.attributedString() ? comment.attributedString()->string().trimmed() : QString();
}

} // namespace

TEST(QXScrivenerCommentTests, CommentsFileReadsEachComment)
{
    // A has no Footnote attribute, B says No, C says Yes but has a colour of two components, and
    // the last Comment has no ID. The Other element does have an ID, which must not be enough to
    // make it a comment.
    const QByteArray data = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Comments>"
                            "<Comment ID=\"A\" Color=\"1 0 0\"><![CDATA["
        + rtf(QStringLiteral("First note")) + "]]></Comment>"
                                              "<Comment ID=\"B\" Footnote=\"No\"><![CDATA["
        + rtf(QStringLiteral("Second")) + "]]></Comment>"
                                          "<Comment ID=\"C\" Footnote=\"Yes\" Color=\"0.5 0.5\"><![CDATA["
        + rtf(QStringLiteral("Foot")) + "]]></Comment>"
                                        "<Comment><![CDATA[{\\rtf1 x}]]></Comment>"
                                        "<Other ID=\"D\"/></Comments>";
    const std::optional<QXScrivenerCommentsFile> file = QXScrivenerCommentsFile::read(data);
    ASSERT_TRUE(file);
    // The comment without an ID still counts, so the four are A, B, C and one under a key that the
    // data does not supply.
    ASSERT_EQ(file->comments().size(), 4);
    const QXScrivenerComment& a = file->comments()[QStringLiteral("A")];
    EXPECT_FALSE(a.isFootnote());
    EXPECT_EQ(textOf(a), u"First note");
    ASSERT_TRUE(a.color());
    EXPECT_TRUE(a.color()->isEqual(*qv::Color::colorWithCalibratedRed(1, 0, 0, 1)));
    EXPECT_FALSE(file->comments()[QStringLiteral("B")].isFootnote());
    EXPECT_TRUE(file->comments()[QStringLiteral("C")].isFootnote());
    // A malformed colour costs only the colour: "0.5 0.5" leaves it unset while the footnote
    // itself is kept.
    EXPECT_FALSE(file->comments()[QStringLiteral("C")].color());
    EXPECT_FALSE(a.isLegacyFormat());

    // Callers can tell failure from emptiness: XML with unclosed elements gives no object, while
    // well-formed XML with no Comment element gives one with an empty map.
    EXPECT_FALSE(QXScrivenerCommentsFile::read("<Comments><Comment>"));
    const std::optional<QXScrivenerCommentsFile> empty = QXScrivenerCommentsFile::read("<Comments><Note/></Comments>");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->comments().isEmpty());
}

TEST(QXScrivenerCommentTests, ColourTextForm)
{
    // A null colour is written as a fixed pale yellow, so the text form is never empty. Components
    // get three decimals, which turns 0.25 into 0.250, and alpha is not written.
    EXPECT_EQ(QXScrivenerComment::stringWithColor(nullptr), u"0.992 0.929 0.525");
    EXPECT_EQ(QXScrivenerComment::stringWithColor(qv::Color::colorWithCalibratedRed(0.25, 0.5, 1).ptr()), u"0.250 0.500 1.000");
    // Exactly three numbers are accepted; two, four or words give null. As the text has no place
    // for alpha, a parsed colour is opaque.
    EXPECT_FALSE(QXScrivenerComment::colorWithString(QStringLiteral("1 0")));
    EXPECT_FALSE(QXScrivenerComment::colorWithString(QStringLiteral("1 0 0 1")));
    EXPECT_FALSE(QXScrivenerComment::colorWithString(QStringLiteral("red green blue")));
    qv::RefPtr<qv::Color> color = QXScrivenerComment::colorWithString(QStringLiteral("0 1 0"));
    ASSERT_TRUE(color);
    EXPECT_EQ(color->greenComponent(), 1.0);
    EXPECT_EQ(color->alphaComponent(), 1.0);
}

// The links-file form carries everything a comment has, and text holding "]]>" survives its CDATA.
TEST(QXScrivenerCommentTests, LinksFileFormRoundTrips)
{
    QXScrivenerComment footnote;
    footnote.setIsLegacyFormat(true);
    footnote.setIsFootnote(true);
    footnote.setFootnoteNumber(7);
    footnote.setCollapsed(true);
    footnote.setRange({ 12, 5 });
    footnote.setColor(qv::Color::colorWithCalibratedRed(0, 0, 1));
    // Braces and backslashes are RTF syntax, so they have to be escaped on writing and restored on
    // reading, apart from what the CDATA section needs.
    footnote.setAttributedString(qv::AttributedString::create(QStringLiteral("See a]]>b {braces} \\ too")));
    QXScrivenerComment plain;
    plain.setIsLegacyFormat(true);
    plain.setRange({ 0, 3 });

    QXScrivenerLinksFile written;
    // Neither comment was given an identifier here. The two must differ by themselves, since the
    // map read back is keyed by identifier and would otherwise hold one entry instead of two.
    written.updateComments({ footnote, plain });
    const QByteArray data = written.XMLRepresentation();
    ASSERT_FALSE(data.isEmpty());

    const std::optional<QXScrivenerLinksFile> read = QXScrivenerLinksFile::read(data);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->comments().size(), 2);
    const QXScrivenerComment& back = read->comments()[footnote.identifier()];
    EXPECT_TRUE(back.isLegacyFormat());
    EXPECT_TRUE(back.isFootnote());
    EXPECT_EQ(back.footnoteNumber(), 7);
    EXPECT_TRUE(back.collapsed());
    EXPECT_EQ(back.range().location, 12);
    EXPECT_EQ(back.range().length, 5);
    ASSERT_TRUE(back.color());
    EXPECT_EQ(back.color()->blueComponent(), 1.0);
    EXPECT_EQ(textOf(back), u"See a]]>b {braces} \\ too");
    const QXScrivenerComment& other = read->comments()[plain.identifier()];
    EXPECT_FALSE(other.isFootnote());
    EXPECT_FALSE(other.collapsed());
    EXPECT_EQ(other.range().length, 3);
}

TEST(QXScrivenerCommentTests, LinksFileReadsLinksWhereverTheyStand)
{
    // Only the first LinkID is usable: "4,6" means location 4 and length 6. The others lack a
    // range, have one that does not parse, or have no identifier text, and each is dropped without
    // failing the file.
    const QByteArray data = "<Links Version=\"1.0\" Anchor=\"RTF\">"
                            "<ScrivenerLinks><TextLinks><LinkID Range=\"4,6\">17</LinkID><LinkID>18</LinkID>"
                            "<LinkID Range=\"x\">19</LinkID><LinkID Range=\"1,2\"></LinkID></TextLinks></ScrivenerLinks>"
                            "<CommentsAndFootnotes><Comment ID=\"K\" IsFootnote=\"No\" Collapsed=\"No\"><Range>0,4</Range>"
                            "<RTF><![CDATA["
        + rtf(QStringLiteral("Hi")) + "]]></RTF></Comment></CommentsAndFootnotes></Links>";
    const std::optional<QXScrivenerLinksFile> file = QXScrivenerLinksFile::read(data);
    ASSERT_TRUE(file);
    ASSERT_EQ(file->links().size(), 1);
    EXPECT_EQ(file->links()[QStringLiteral("17")].location, 4);
    EXPECT_EQ(file->links()[QStringLiteral("17")].length, 6);
    ASSERT_EQ(file->comments().size(), 1);
    EXPECT_EQ(textOf(file->comments()[QStringLiteral("K")]), u"Hi");
    // The section is absent from the output even though a link was read.
    EXPECT_FALSE(file->XMLRepresentation().contains("ScrivenerLinks"));
}

TEST(QXScrivenerCommentTests, BinderItemCommentsFile)
{
    auto item = QXScrivenerBinderItem::create(QXScrivenerBinderItemTextType, QStringLiteral("Text"), QStringLiteral("8"));
    // An item that was never given comments and one given an empty list behave alike: there is no
    // wrapper, hence no empty links file to save.
    EXPECT_FALSE(item->commentsFileWrapper());
    item->setComments({});
    EXPECT_FALSE(item->commentsFileWrapper());

    QXScrivenerComment comment;
    comment.setRange({ 2, 3 });
    comment.setColor(qv::Color::colorWithCalibratedRed(1, 0, 0));
    comment.setAttributedString(qv::AttributedString::create(QStringLiteral("Remark")));
    item->setComments({ comment });
    qv::RefPtr<qv::FileWrapper> wrapper = item->commentsFileWrapper();
    ASSERT_TRUE(wrapper);
    // The name comes from the item's identifier "8", not from its title.
    EXPECT_EQ(wrapper->preferredFilename(), u"8.links");
    const QByteArray data = wrapper->regularFileContents();
    // The red set above does not reach the file; the default colour stands in its place. The bytes
    // are printed when the check fails.
    EXPECT_TRUE(data.contains("<Color>0.992 0.929 0.525</Color>")) << data.constData();
    const std::optional<QXScrivenerLinksFile> read = QXScrivenerLinksFile::read(data);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->comments().size(), 1);
    EXPECT_EQ(read->comments().first().range().location, 2);
    EXPECT_EQ(textOf(read->comments().first()), u"Remark");
}

TEST(QXScrivenerCommentTests, BinderItemChildren)
{
    auto folder = QXScrivenerBinderItem::create(QXScrivenerBinderItemFolderType);
    EXPECT_FALSE(folder->hasChildren());
    folder->insertChild(QXScrivenerBinderItem::create(QXScrivenerBinderItemTextType), 0);
    folder->removeChildAtIndex(0);
    // Once a child has been inserted, hasChildren stays true even after the list is empty again.
    // Use children().isEmpty() to learn whether there is anything in it.
    EXPECT_TRUE(folder->hasChildren());
    EXPECT_TRUE(folder->children().isEmpty());

    folder->setIsScreenplay(true);
    folder->setSynopsis(QStringLiteral("About"));
    folder->appendChild(QXScrivenerBinderItem::create());
    // A shallow copy takes over the synopsis but neither the children nor the screenplay flag.
    auto copy = folder->copyShallow();
    EXPECT_EQ(copy->synopsis(), u"About");
    EXPECT_FALSE(copy->hasChildren());
    EXPECT_FALSE(copy->isScreenplay());
}
