/*
 * Checks the reading of a styles file and the use of its styles on texts that mark passages with
 * inline tags. Each style element carries an RTF sample, and its kind and font-change setting
 * decide which of the sample's attributes reach a style. fixStylesInTextStorage takes the text and
 * an ordered list of style identifiers, removes the tags and applies what they stood for. The last
 * test runs the same path over a corpus of real files and is skipped when there are none.
 */
#include "ScrivenerTestSupport.h"
#include "support/PeerCorpus.h"

#include "QVWP/converters/rtf/QVRTFImport.h"
#include "QVWP/converters/scrivener/QXScrivenerStylesFile.h"
#include "QVWP/storage/QVStyledTextStorage.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "QVWP/text/QVAttributeNames.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/Color.h"
#include "platform/text/Font.h"
#include "platform/text/MutableAttributedString.h"
#include "platform/text/ParagraphStyle.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// A style element whose sample sets "Attributes" in Courier 18 pt, red, centred, indented 36 pt.
QByteArray styleElement(const QString& id, const QString& name, const QString& type, const QString& fontChange, const QString& marker = {})
{
    // RTF counts font sizes in half points and indents in twentieths of a point, so \fs36 is 18 pt
    // and \li720 is 36 pt. \cf1 selects the red, the first colour after the table's empty default
    // entry. The marker goes at the very start of the sample text, where a heading level is looked
    // for.
    const QByteArray sample = "{\\rtf1\\ansi{\\fonttbl\\f0\\fmodern Courier;}{\\colortbl;\\red255\\green0\\blue0;}"
                              "\\pard\\qc\\li720\\f0\\fs36\\cf1 "
        + marker.toUtf8() + " Attributes\\par}";
    // The four values go into one arg call, so a percent sign in a name cannot be taken for a
    // later placeholder. The sample is appended as bytes and never passes through arg.
    return QStringLiteral("<Style ID=\"%1\" Name=\"%2\" Type=\"%3\" FontChange=\"%4\"><Format><![CDATA[").arg(id, name, type, fontChange).toUtf8()
        + sample + "]]></Format></Style>";
}

// Adds the declaration and the root element, so that callers can simply join several style
// elements.
std::optional<QXScrivenerStylesFile> readStyles(const QByteArray& styles)
{
    return QXScrivenerStylesFile::read("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ScrivenerStyles>" + styles + "</ScrivenerStyles>");
}

} // namespace

TEST(QXScrivenerStylesTests, StyleKindsDecideWhatIsCopied)
{
    const std::optional<QXScrivenerStylesFile> file = readStyles(styleElement(QStringLiteral("P"), QStringLiteral("Block Quote"), QStringLiteral("Para+Char"), QString())
        + styleElement(QStringLiteral("C"), QStringLiteral("Big"), QStringLiteral("Char"), QStringLiteral("Size"))
        + styleElement(QStringLiteral("H"), QStringLiteral("Heading 2"), QStringLiteral("Para"), QString(), QStringLiteral("<$Scr_H::2>"))
        + styleElement(QStringLiteral("N"), QStringLiteral("Late"), QStringLiteral("Para"), QString(), QStringLiteral("<$Scr_Ps::0><$Scr_H::3>")));
    ASSERT_TRUE(file);
    ASSERT_EQ(file->styles().size(), 4);

    const QXScrivenerStyle& both = file->styles()[QStringLiteral("P")];
    EXPECT_TRUE(both.isParagraphStyle());
    QVStyle paraChar;
    both.applyToStyle(paraChar);
    EXPECT_EQ(paraChar.displayName(), u"Block Quote");
    // The display name keeps its space, while the internal name writes it as _20_, from the
    // character's hexadecimal code.
    EXPECT_EQ(paraChar.styleName(), u"Block_20_Quote");
    ASSERT_TRUE(paraChar.font());
    // The expected family is taken from the parsed sample and not written as "Courier", so the
    // test holds even where the system puts another font in its place.
    const auto* sampleFont = both.attributes().value(qv::FontAttributeName).object<qv::Font>();
    ASSERT_TRUE(sampleFont);
    EXPECT_EQ(paraChar.font()->familyName(), sampleFont->familyName());
    EXPECT_EQ(paraChar.alignment(), 2);
    EXPECT_EQ(paraChar.headIndent(), 36.0);
    // With an empty FontChange the size is left open although the sample has 18 pt; the family is
    // still copied.
    EXPECT_FALSE(paraChar.definesFontSize());

    QXScrivenerStyle character = file->styles()[QStringLiteral("C")];
    EXPECT_FALSE(character.isParagraphStyle());
    // Setting the flag has no effect on a style of type Char, so it cannot be turned into a
    // paragraph style.
    character.setIsParagraphStyle(true);
    EXPECT_FALSE(character.isParagraphStyle());
    QVStyle sized;
    character.applyToStyle(sized);
    // "Size" copies the sample's 18 pt and its colour comes along, while the family and the
    // alignment stay undefined. The sample is centred Courier, so the two checks below show that
    // these were left out on purpose.
    EXPECT_EQ(sized.fontSize(), 18.0);
    ASSERT_TRUE(sized.foregroundColor());
    EXPECT_EQ(sized.foregroundColor()->redComponent(), 1.0);
    EXPECT_FALSE(sized.definesFont());
    EXPECT_FALSE(sized.definesAlignment());

    EXPECT_EQ(file->styles()[QStringLiteral("H")].headerLevel(), 2);
    // Here the heading marker follows another marker instead of opening the sample, so it is not
    // recognised, and -1 stands for no heading level.
    EXPECT_EQ(file->styles()[QStringLiteral("N")].headerLevel(), -1);

    // The sheet: the default paragraph style and the three paragraph styles; none for the character style.
    EXPECT_EQ(file->stylesheet()->styles().size(), 4);
    EXPECT_FALSE(file->styleForIdentifier(QStringLiteral("C")));
    ASSERT_TRUE(file->styleForIdentifier(QStringLiteral("H")));
    EXPECT_EQ(file->styleForIdentifier(QStringLiteral("H"))->headerLevel(), 2);
}

TEST(QXScrivenerStylesTests, FilesWithoutParagraphStylesOrUnreadable)
{
    const std::optional<QXScrivenerStylesFile> onlyCharacters = readStyles(styleElement(QStringLiteral("C"), QStringLiteral("Em"), QStringLiteral("Char"), QStringLiteral("Face")));
    ASSERT_TRUE(onlyCharacters);
    // The single style is the default paragraph style, which is present even when the file defines
    // no paragraph style of its own.
    EXPECT_EQ(onlyCharacters->stylesheet()->styles().size(), 1);
    EXPECT_FALSE(QXScrivenerStylesFile::read("<ScrivenerStyles><Style"));

    // A style without a readable sample keeps its names and a fresh identifier.
    const std::optional<QXScrivenerStylesFile> bare = readStyles("<Style Name=\"Plain\" Type=\"Para\"><Format><![CDATA[not rtf]]></Format></Style>");
    ASSERT_TRUE(bare);
    ASSERT_EQ(bare->styles().size(), 1);
    EXPECT_FALSE(bare->styles().first().identifier().isEmpty());
    EXPECT_TRUE(bare->styles().first().attributes().isEmpty());
}

// Markers in an imported text: paragraph-style passages get the mapped style, heading passages the
// level, character-style markers only go; a marker with two digits is no marker.
TEST(QXScrivenerStylesTests, MarkersAreRemovedAndApplied)
{
    const std::optional<QXScrivenerStylesFile> file = readStyles(styleElement(QStringLiteral("S1"), QStringLiteral("One"), QStringLiteral("Para"), QString())
        + styleElement(QStringLiteral("S2"), QStringLiteral("Two"), QStringLiteral("Para"), QString()));
    ASSERT_TRUE(file);
    // Besides matched pairs, this has two closing markers without an opening one, Ps::9 and H::1.
    // Both are removed, whereas the opening Ps::12 stays in the text as ordinary characters.
    const QString source = QStringLiteral("Intro\n<$Scr_Ps::1>Styled<!$Scr_Ps::1>\n<$Scr_H::3>Head<!$Scr_H::3>\n"
                                          "a <$Scr_Cs::0>b<!$Scr_Cs::0> c\n<$Scr_Ps::12>x<!$Scr_Ps::9>\n<!$Scr_H::1>stray");
    qv::Ref<qv::MutableAttributedString> text = qv::MutableAttributedString::create(source);
    // The number in a paragraph-style marker is a zero-based position in this list, so Ps::1 picks
    // S2, whose name is "Two".
    file->fixStylesInTextStorage(*text, { QStringLiteral("S1"), QStringLiteral("S2") });

    EXPECT_EQ(text->string(), u"Intro\nStyled\nHead\na b c\n<$Scr_Ps::12>x\nstray");
    const qint64 styled = text->string().indexOf(u"Styled");
    const auto* style = text->attribute(QVParagraphStyleAttributeName, styled).object<QVStyle>();
    ASSERT_TRUE(style);
    EXPECT_EQ(style->displayName(), u"Two");
    const auto* intro = text->attribute(QVParagraphStyleAttributeName, 0).object<QVStyle>();
    ASSERT_TRUE(intro);
    EXPECT_NE(intro->displayName(), u"Two");

    const qint64 head = text->string().indexOf(u"Head");
    const auto* paragraph = text->attribute(qv::ParagraphStyleAttributeName, head).object<qv::ParagraphStyle>();
    ASSERT_TRUE(paragraph);
    EXPECT_EQ(paragraph->headerLevel(), 3);
    // A heading marker changes only the header level of the paragraph formatting. The style object
    // is the very one the unmarked intro has, hence the comparison of pointers.
    EXPECT_EQ(text->attribute(QVParagraphStyleAttributeName, head).object<QVStyle>(), intro);
    const qint64 plain = text->string().indexOf(u"a b c");
    // The character-style marker leaves no formatting behind, so no paragraph style attribute may
    // appear on this line.
    EXPECT_TRUE(text->attribute(qv::ParagraphStyleAttributeName, plain).isNull());

    // An index beyond the map applies nothing.
    qv::Ref<qv::MutableAttributedString> beyond = qv::MutableAttributedString::create(QStringLiteral("<$Scr_Ps::5>z<!$Scr_Ps::5>"));
    file->fixStylesInTextStorage(*beyond, { QStringLiteral("S1") });
    // The marker is removed even though position 5 does not exist in a list of one, and the text
    // gets the same style as unmarked text.
    EXPECT_EQ(beyond->string(), u"z");
    EXPECT_EQ(beyond->attribute(QVParagraphStyleAttributeName, 0).object<QVStyle>()->displayName(), intro->displayName());
}

// Styles files and marked texts written by the other program: the paragraph styles become the sheet, and
// no marker is left in a text once its styles are restored.
TEST(QXScrivenerStylesTests, PeerStylesAndMarkedTexts)
{
    const QStringList stylesFiles = testsupport::peerCorpusFiles(QStringLiteral("scrivener"), { QStringLiteral("styles.xml") });
    // The corpus is optional, so its absence skips the test instead of failing it.
    if (stylesFiles.isEmpty())
        GTEST_SKIP() << testsupport::peerCorpusSkipReason(QStringLiteral("scrivener"), "Scrivener styles files");
    // A file that cannot be opened comes back as empty data, which leaves it to the checks after
    // each call to report the problem.
    const auto readAll = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    for (const QString& path : stylesFiles) {
        SCOPED_TRACE(path.toStdString());
        const std::optional<QXScrivenerStylesFile> file = QXScrivenerStylesFile::read(readAll(path));
        ASSERT_TRUE(file);
        const qsizetype paragraphStyles = std::count_if(file->styles().cbegin(), file->styles().cend(), [](const QXScrivenerStyle& style) { return style.isParagraphStyle(); });
        EXPECT_GT(paragraphStyles, 0);
        // The one extra style is the default paragraph style; character styles get no entry in the
        // sheet.
        EXPECT_EQ(file->stylesheet()->styles().size(), paragraphStyles + 1);

        // Each content.styles file belongs to the content.rtf in the same folder, and that folder
        // may lie at any depth below the styles file.
        QDirIterator texts(QFileInfo(path).path(), { QStringLiteral("content.styles") }, QDir::Files, QDirIterator::Subdirectories);
        while (texts.hasNext()) {
            const QString stylesMap = texts.next();
            SCOPED_TRACE(stylesMap.toStdString());
            qv::ValueDictionary attributes;
            qv::Error error;
            qv::RefPtr<QVStyledTextStorage> text = RTFAdditions::initWithQVRTF(readAll(QFileInfo(stylesMap).path() + QStringLiteral("/content.rtf")), &attributes, &error);
            ASSERT_TRUE(text);
            // The map is a comma-separated list of identifiers whose order gives the marker
            // numbers. split keeps empty parts, so a gap in the list does not shift the entries
            // after it.
            file->fixStylesInTextStorage(*text, QString::fromUtf8(readAll(stylesMap)).split(u','));
            // This piece of text occurs in opening and closing markers of every kind, so one
            // search covers them all.
            EXPECT_FALSE(text->string().contains(QStringLiteral("$Scr_")));
        }
    }
}
