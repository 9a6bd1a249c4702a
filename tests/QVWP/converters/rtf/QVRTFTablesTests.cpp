/*
 * Feeds short RTF strings to QVRTFDocument and inspects the tables it builds from them: fonts,
 * styles, lists and pictures. Most tests go through readDocument and then look entries up in two
 * ways that must not be mixed up: fontAtIndex and styleAtIndex take the number written in the RTF,
 * while fonts() and styles() are plain lists in the order of the entries. Body text is read only
 * where a paragraph or picture has to point back into a table. A few tests call the helpers for
 * charsets, hex data and style numbering directly.
 */
#include "QVWP/converters/rtf/QVRTFDocument.h"
#include "QVWP/converters/rtf/QVRTFPictureDestinations.h"
#include "QVWP/converters/rtf/QVRTFTextEncoding.h"
#include "QVWP/converters/rtf/QVStyleRTFAdditions.h"
#include "QVWP/converters/rtf/RTFTestSupport.h"

#include "QVWP/fonts/QVFontTable.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "QVWP/text/QVAttributeNames.h"

#include "platform/text/AttributeNames.h"
#include "platform/text/TextTab.h"
#include "platform/text/FileWrapper.h"
#include "platform/text/MutableAttributedString.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/TextAttachment.h"
#include "platform/text/TextAttachmentCell.h"
#include "platform/text/TextList.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// A failed read is reported together with the RTF, but the document is still returned. Callers
// therefore assert that a table exists before they look into it.
qv::Ref<QVRTFDocument> readDocument(const QByteArray& rtf)
{
    auto document = qv::make<QVRTFDocument>();
    EXPECT_TRUE(document->initWithData(rtf, nullptr)) << rtf.constData();
    return document;
}

TEST(QVRTFFontTableTests, EntriesWithAndWithoutGroups)
{
    // The two fonts are numbered 0 and 3, leaving a gap. The nested panose group sits between the
    // name and the semicolon and must not become part of "Menlo".
    auto grouped = readDocument("{\\rtf1{\\fonttbl{\\f0\\froman\\fcharset238 Times;}{\\f3\\fnil\\fcharset77 Menlo{\\*\\panose 00};}}x}");
    ASSERT_TRUE(grouped->fontTable());
    ASSERT_EQ(grouped->fontTable()->fonts().size(), 2);
    EXPECT_EQ(grouped->fontAtIndex(0)->fontName(), QStringLiteral("Times"));
    EXPECT_EQ(grouped->fontAtIndex(0)->charset(), 238);
    EXPECT_EQ(grouped->fontAtIndex(3)->fontName(), QStringLiteral("Menlo"));
    // The lookup goes by the \f number: Menlo is at position 1 of the list, yet number 1 was never
    // declared and gives null.
    EXPECT_EQ(grouped->fontAtIndex(1), nullptr);

    // Without groups, the semicolon alone ends an entry. The second semicolon after Courier closes
    // an empty one, which must not count as a third font.
    auto flat = readDocument("{\\rtf1{\\fonttbl\\f0\\fswiss Helvetica;\\f1 Courier;;}x}");
    ASSERT_EQ(flat->fontTable()->fonts().size(), 2);
    EXPECT_EQ(flat->fontAtIndex(0)->fontName(), QStringLiteral("Helvetica"));
    EXPECT_EQ(flat->fontAtIndex(1)->fontName(), QStringLiteral("Courier"));
}

TEST(QVRTFFontTableTests, CharsetsMapToEncodings)
{
    // The numbers are not all charset bytes: 1253 is a code page number and maps to the encoding
    // of that name. Charset 1 gives the same result as 77.
    const std::pair<qint64, QVRTFEncoding> cases[] = {
        { 0, QVRTFEncoding::Windows1252 },
        { 77, QVRTFEncoding::MacRoman },
        { 1, QVRTFEncoding::MacRoman },
        { 238, QVRTFEncoding::Windows1250 },
        { 128, QVRTFEncoding::ShiftJIS },
        { 204, QVRTFEncoding::Windows1251 },
        { 1253, QVRTFEncoding::Windows1253 },
        { 2, QVRTFEncoding::Symbol },
    };
    for (auto [charset, encoding] : cases)
        EXPECT_EQ(QVRTFTextEncoding::encodingForCharset(charset), encoding) << charset;
}

// RTF writes a style's full formatting, inherited parts included, so the reader has to compare a
// style's stops with its parent's to tell which are its own. Positions are in twentieths of a
// point: 720 is 36 points and 1440 is 72.
TEST(QVRTFStylesheetTests, StyleWithItsParentsTabStopsInheritsThem)
{
    // Style 1 repeats its parent's stops, style 2 has stops of its own, style 3 repeats them on a
    // parent (222) that does not exist.
    auto document = readDocument("{\\rtf1{\\stylesheet{\\s0\\tx720\\tx1440 Normal;}{\\s1\\sbasedon0\\tx720\\tx1440 Body;}"
                                 "{\\s2\\sbasedon0\\tx720 Quote;}{\\s3\\sbasedon222\\tx720\\tx1440 Loose;}} x}");
    qv::RefPtr<QVStylesheet> sheet = document->stylesheet();
    ASSERT_TRUE(sheet);
    ASSERT_EQ(sheet->styles().size(), 4);
    const auto& normal = sheet->styles()[0];
    const auto& body = sheet->styles()[1];
    const auto& quote = sheet->styles()[2];
    const auto& loose = sheet->styles()[3];
    EXPECT_TRUE(normal->definesTabStops());
    EXPECT_FALSE(body->definesTabStops());
    EXPECT_EQ(body->tabStops().size(), 2); // inherited from Normal
    EXPECT_TRUE(quote->definesTabStops());
    EXPECT_EQ(quote->tabStops().size(), 1);
    // With no parent to inherit from, the repeated stops have to be kept on the style itself, or
    // they would be lost.
    EXPECT_TRUE(loose->definesTabStops());

    // Once inherited, the parent's later stops are the style's.
    normal->addTabStop(qv::TextTab::create(qv::TextTab::Left, 108));
    // Body now sees 36, 72 and 108 points through Normal, while Quote keeps its single stop.
    EXPECT_EQ(body->tabStops().size(), 3);
    EXPECT_EQ(quote->tabStops().size(), 1);
}

TEST(QVRTFStylesheetTests, StylesWithNumbersParentsAndNames)
{
    auto document = readDocument("{\\rtf1{\\fonttbl{\\f0 Times;}}{\\stylesheet{\\s0\\sbasedon1 Normal;}{\\s1\\sbasedon0\\snext9\\b\\fs28 heading 2;}"
                                 "{\\*\\cs3 Emphasis;}{\\s3\\i Scene Heading;}{\\s4\\sbasedon222\\snext0 heading 1,h1;}}\\s1 x}");
    qv::RefPtr<QVStylesheet> sheet = document->stylesheet();
    ASSERT_TRUE(sheet);
    // The character style counts as well: Emphasis takes position 2, which moves Scene Heading to
    // 3 and "heading 1" to 4.
    ASSERT_EQ(sheet->styles().size(), 5);
    const auto& normal = sheet->styles()[0];
    const auto& heading = sheet->styles()[1];
    EXPECT_TRUE(normal->isDefaultStyle());
    EXPECT_FALSE(normal->parentStyle()); // style 0 never gets a parent
    EXPECT_EQ(heading->parentStyle().get(), normal.ptr());
    EXPECT_FALSE(heading->nextStyle()); // snext names a missing number
    // The RTF gives no outline level here, so the 2 comes from the name "heading 2".
    EXPECT_EQ(heading->outlineLevel(), 2);
    EXPECT_TRUE(heading->hasBoldFontWeight());
    // \fs counts half points: 28 gives 14.
    EXPECT_EQ(heading->fontSize(), 14);
    // Character and paragraph styles share one number space: the first wins.
    EXPECT_EQ(document->styleAtIndex(3)->styleType(), QVStyle::TextType);
    EXPECT_EQ(sheet->styles()[3]->displayName(), QStringLiteral("Scene Heading"));
    // Without a comma in the entry, the style name is derived from the display name. With one, as
    // in "heading 1,h1", the part before it is displayed and the part after it becomes the style
    // name.
    EXPECT_EQ(sheet->styles()[3]->styleName(), QVStylesheet::styleNameForDisplayName(QStringLiteral("Scene Heading")));
    EXPECT_EQ(sheet->styles()[4]->styleName(), QStringLiteral("h1"));
    EXPECT_EQ(sheet->styles()[4]->displayName(), QStringLiteral("heading 1"));
    EXPECT_EQ(sheet->styles()[4]->outlineLevel(), 1);
    // RTF uses 222 to say that a style is based on no other.
    EXPECT_FALSE(sheet->styles()[4]->parentStyle());
    EXPECT_EQ(sheet->styles()[4]->nextStyle().get(), normal.ptr());
    // The body paragraph refers to style 1.
    EXPECT_EQ(document->textStorage()->attribute(QVParagraphStyleAttributeName, 0).objectPointer(), heading.ptr());
}

TEST(QVRTFStylesheetTests, ParentLinksThatCloseALoopAreDropped)
{
    // Parents are linked in sheet order: the link that would close a loop is the one dropped.
    auto document = readDocument("{\\rtf1{\\stylesheet{\\s0 Normal;}{\\s1\\sbasedon2 A;}{\\s2\\sbasedon1 B;}{\\s3\\sbasedon3 C;}"
                                 "{\\s4\\sbasedon5 D;}{\\s5\\sbasedon6 E;}{\\s6\\sbasedon4 F;}{\\s7\\sbasedon6 G;}{\\s8\\sbasedon0 H;}} x}");
    qv::RefPtr<QVStylesheet> sheet = document->stylesheet();
    ASSERT_TRUE(sheet);
    ASSERT_EQ(sheet->styles().size(), 9);
    // Takes the number from the RTF, not a position, and the style must exist because it is
    // dereferenced. A style without a parent gives an empty name.
    const auto parentName = [&](qint64 number) {
        qv::RefPtr<QVStyle> parent = document->styleAtIndex(number)->parentStyle();
        return parent ? parent->displayName() : QString();
    };
    // For 1 and 2: when 1 is linked to B, B has no parent yet, so the link holds. Then 2 asks for
    // A, whose chain already leads to B, and is refused. In the same way 4 to E and 5 to F hold,
    // and 6 back to D is refused. Style 3 names itself and gets no parent, while 7 hangs on the
    // open end of that chain.
    const std::pair<qint64, const char*> parents[] = { { 1, "B" }, { 2, "" }, { 3, "" }, { 4, "E" }, { 5, "F" }, { 6, "" }, { 7, "F" }, { 8, "Normal" } };
    for (auto [number, parent] : parents)
        EXPECT_EQ(parentName(number), QString::fromUtf8(parent)) << number;

    // A long chain, each style based on the one before and repeating its tab stop: every link holds and
    // every style but the first inherits the stop. (Numbers from 1000 on: 222 names no style.)
    QByteArray chain = "{\\rtf1{\\stylesheet{\\s0\\tx720 Normal;}";
    constexpr int length = 3000;
    // Style i is numbered 1000 + i and based on 999 + i, except the first, which is based on 0. So
    // i = 2 writes \s1002\sbasedon1001, and position i in the sheet is still style i.
    for (int i = 1; i < length; ++i)
        chain += "{\\s" + QByteArray::number(1000 + i) + "\\sbasedon" + QByteArray::number(i == 1 ? 0 : 999 + i) + "\\tx720 S" + QByteArray::number(i) + ";}";
    auto chained = readDocument(chain + "} x}");
    ASSERT_EQ(chained->stylesheet()->styles().size(), length);
    // The checks in this loop are assertions, so a broken chain stops at its first bad link and
    // does not report thousands.
    for (int i = 1; i < length; ++i) {
        const auto& style = chained->stylesheet()->styles()[i];
        ASSERT_EQ(style->parentStyle().get(), chained->stylesheet()->styles()[i - 1].ptr()) << i;
        ASSERT_FALSE(style->definesTabStops()) << i;
    }
    // The stop is defined on Normal alone, 2999 links above this style.
    EXPECT_EQ(chained->stylesheet()->styles().last()->tabStops().size(), 1);
}

// Entries past the limit are ignored whole: never glued to the last entry kept.
TEST(QVRTFStylesheetTests, TablesPastTheLimitKeepTheirEntriesApart)
{
    constexpr qsizetype limit = QVRTFDocument::maxTableEntries;
    QByteArray rtf = "{\\rtf1{\\fonttbl";
    // Three entries too many, so that the checks can look at the last one kept, limit - 1, and at
    // ones past the limit.
    for (qsizetype i = 0; i < limit + 3; ++i)
        rtf += "{\\f" + QByteArray::number(i) + " Font" + QByteArray::number(i) + ";}";
    rtf += "}{\\stylesheet";
    for (qsizetype i = 0; i < limit + 3; ++i)
        rtf += "{\\s" + QByteArray::number(i) + "\\f" + QByteArray::number(i) + " Style " + QByteArray::number(i) + ";}";
    // One paragraph uses the last style kept and the other a style that was ignored.
    rtf += "}\\pard\\s" + QByteArray::number(limit - 1) + " kept\\par\\pard\\s" + QByteArray::number(limit + 1) + " past}";

    testing::internal::CaptureStderr();
    auto document = readDocument(rtf);
    // The capture ends before any assertion can leave the test, so stderr is not left redirected.
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("style sheet holds more than"), std::string::npos) << log;
    EXPECT_NE(log.find("font table holds more than"), std::string::npos) << log;

    ASSERT_EQ(document->fontTable()->fonts().size(), limit);
    // The exact name matters: text from an ignored entry that ran into this one would make it
    // longer.
    EXPECT_EQ(document->fontAtIndex(limit - 1)->fontName(), QStringLiteral("Font%1").arg(limit - 1));
    EXPECT_EQ(document->fontAtIndex(limit), nullptr);
    ASSERT_EQ(document->stylesheet()->styles().size(), limit);
    qv::RefPtr<QVStyle> last = document->styleAtIndex(limit - 1);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->displayName(), QStringLiteral("Style %1").arg(limit - 1));
    EXPECT_EQ(document->styleAtIndex(limit + 1), nullptr);
    const auto& body = *document->textStorage();
    EXPECT_EQ(body.attribute(QVParagraphStyleAttributeName, 0).objectPointer(), last.get());
    // A paragraph whose style number was ignored gets the document's fallback style, not the last
    // style read.
    EXPECT_EQ(body.attribute(QVParagraphStyleAttributeName, body.length() - 1).objectPointer(), document->fallbackParagraphStyle().ptr());
}

// Style number 0 is the default style in RTF, so Normal has to get it although it was added last.
// The others are numbered from 1 in sheet order.
TEST(QVRTFStylesheetTests, NumberingPutsTheDefaultStyleFirst)
{
    auto sheet = qv::make<QVStylesheet>();
    auto a = qv::make<QVStyle>();
    auto b = qv::make<QVStyle>();
    auto normal = QVStyle::defaultParagraphStyle();
    sheet->addStyle(a);
    sheet->addStyle(b);
    sheet->addStyle(normal);
    QVStyleRTFAdditions::numberStyles(*sheet);
    EXPECT_EQ(QVStyleRTFAdditions::styleNumber(*normal), 0);
    EXPECT_EQ(QVStyleRTFAdditions::styleNumber(*a), 1);
    EXPECT_EQ(QVStyleRTFAdditions::styleNumber(*b), 2);
    EXPECT_EQ(sheet->styles()[0].ptr(), a.ptr()); // the sheet itself keeps its order
}

// List 7 has four levels, the last without a marker group, and list 9 has one. The overrides name
// list 9 first and list 7 second, and their own \ls numbers, 5 and 1, disagree with those
// positions on purpose of the lookup: \ls1 in a paragraph means list 9 and \ls2 means list 7.
const char* listTable = "{\\*\\listtable{\\list\\listtemplateid1\\listid7"
                        "{\\listlevel\\levelnfc23{\\*\\levelmarker \\{disc\\}}{\\leveltext\\'01\\u8226 ?;}}"
                        "{\\listlevel{\\*\\levelmarker \\{circle\\}}}{\\listlevel{\\*\\levelmarker \\{square\\}}}{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}}}"
                        "{\\list\\listid9{\\listlevel{\\*\\levelmarker \\{decimal\\}.}}}}"
                        "{\\*\\listoverridetable{\\listoverride\\listid9\\listoverridecount0\\ls5}{\\listoverride\\listid7\\ls1}}";

TEST(QVRTFListTests, ParagraphsGetTheLevelsOfTheirList)
{
    // Each paragraph is one letter and a line end, so they start at 0, 2, 4, 6 and 8. \pard
    // between them clears the list of the paragraph before.
    auto document = readDocument(QByteArray("{\\rtf1") + listTable + "\\ls2\\ilvl2 a\\par\\pard\\ls1 b\\par\\pard\\ls2\\ilvl4 c\\par\\pard\\ls0 d\\par\\pard\\ls9 e}");
    const auto& body = *document->textStorage();
    const auto lists = [&](qint64 index) { return body.attribute(qv::ParagraphStyleAttributeName, index).object<qv::ParagraphStyle>()->textLists(); };
    // \ilvl counts from 0, so level 2 yields three lists, from the outermost to the paragraph's
    // own.
    ASSERT_EQ(lists(0).size(), 3);
    EXPECT_EQ(lists(0)[0]->markerFormat(), QStringLiteral("{disc}"));
    EXPECT_EQ(lists(0)[1]->markerFormat(), QStringLiteral("{circle}"));
    EXPECT_EQ(lists(0)[2]->markerFormat(), QStringLiteral("{square}"));
    ASSERT_EQ(lists(2).size(), 1); // "ls" 1 is the first override (list 9), whatever its own number
    EXPECT_EQ(lists(2)[0]->markerFormat(), QStringLiteral("{decimal}."));
    EXPECT_TRUE(lists(4).isEmpty()); // "ilvl" past the levels
    EXPECT_TRUE(lists(6).isEmpty()); // "ls" 0
    EXPECT_TRUE(lists(8).isEmpty()); // no such override
    // A level without a marker group is a bullet level.
    EXPECT_EQ(document->listAtIndex(2)[3]->markerFormat(), QStringLiteral("{disc}"));
}

QByteArray pngData(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // A new QImage has uninitialised pixels. Filling it makes two calls with the same size give
    // the same bytes, which the picture test relies on when it compares against a second call.
    image.fill(Qt::red);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

TEST(QVRTFPictureTests, HexDecoding)
{
    EXPECT_EQ(QVRTFPict::dataWithHexString("89504e47"), QByteArray("\x89PNG"));
    // A single digit is read as the low half of a byte.
    EXPECT_EQ(QVRTFPict::dataWithHexString("7"), QByteArray("\x07"));
    EXPECT_EQ(QVRTFPict::dataWithHexString(""), QByteArray());
    // Digits that are not hex count as zero, so "zz" still yields a byte. The length is passed
    // explicitly because a constructor that looks for the terminator would stop at that first
    // zero.
    EXPECT_EQ(QVRTFPict::dataWithHexString("zz41"), QByteArray("\x00\x41", 2));
}

TEST(QVRTFPictureTests, ShapePicturesBecomeAttachments)
{
    const QByteArray hex = pngData(40, 20).toHex();
    // A line break after ten digits: hex data is usually wrapped in RTF, and the break must not
    // shift or end the bytes.
    const QByteArray split = hex.left(10) + "\n" + hex.mid(10);
    auto document = readDocument("{\\rtf1 a{\\*\\shppict{\\pict\\picw40\\pich20\\picwgoal2880\\pichgoal1440\\pngblip " + split + "}}b"
                                                                                                                                 "{\\*\\shppict{\\pict{\\*\\nisusfilename ../../scene}\\jpegblip "
        + hex + "}}"
                "{\\pict\\pngblip "
        + hex + "}c{\\*\\shppict{\\pict\\wmetafile8 0100090000}}d}");
    const auto& body = *document->textStorage();
    // The bare picture (as pandoc writes them) is read too; the metafile is not.
    ASSERT_EQ(body.string(), QString(QStringLiteral("a\uFFFCb\uFFFC\uFFFCcd")));
    auto* first = body.attribute(qv::AttachmentAttributeName, 1).object<qv::TextAttachment>();
    ASSERT_NE(first, nullptr);
    // The first picture carries no file name, so one is made up, with the extension of its format.
    EXPECT_TRUE(first->fileWrapper()->preferredFilename().startsWith(QStringLiteral("Image_")));
    EXPECT_TRUE(first->fileWrapper()->preferredFilename().endsWith(QStringLiteral(".png")));
    EXPECT_EQ(first->fileWrapper()->regularFileContents(), pngData(40, 20));
    // The goal sizes win over the 40 x 20 pixels: 2880 / 20 = 144 and 1440 / 20 = 72 points.
    EXPECT_EQ(first->attachmentCell()->cellSize(), QSizeF(144, 72));
    // The file name names a file only; the data decide the kind.
    auto* second = body.attribute(qv::AttachmentAttributeName, 3).object<qv::TextAttachment>();
    ASSERT_NE(second, nullptr);
    // "../../scene" loses its directories, and the extension is .png although the RTF says
    // \jpegblip.
    EXPECT_EQ(second->fileWrapper()->preferredFilename(), QStringLiteral("scene.png"));
}

} // namespace
