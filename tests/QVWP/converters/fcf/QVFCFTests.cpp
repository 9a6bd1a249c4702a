/*
 * Tests reading and writing FCF screenplay files, with the reader and writer used directly and
 * once through the converter registry. Small helpers build the binary form by hand: a header, then
 * a chunk for each paragraph. Reading is judged by the text, the paragraph styles and the
 * truncation flag, and writing by comparing whole byte arrays made with the same helpers. A
 * paragraph ends with "\r" in the file and with "\n" in the text, and the last one may have no
 * ending at all.
 */
#include "QVWP/converters/QVConverterRegistry.h"
#include "QVWP/converters/fcf/QVFCFReader.h"
#include "QVWP/converters/fcf/QVFCFWriter.h"
#include "QVWP/layout/QVMasterPage.h"
#include "QVWP/layout/QVPageLayout.h"
#include "QVWP/storage/QVStyledTextStorage.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "QVWP/text/QVAttributeNames.h"

#include "platform/text/FileWrapper.h"
#include "platform/text/MutableAttributedString.h"

#include <QtEndian>

#include <gtest/gtest.h>

namespace {

// Numbers in the file are big-endian: 2 becomes the bytes 0, 0, 0, 2. The explicit size is needed
// because a QByteArray made from the pointer alone would stop at the first zero byte.
QByteArray integer(quint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    return QByteArray(bytes, 4);
}

// Five numbers, 20 bytes in all. The damaged-file cases cut this to 12 bytes to get a header that
// is too short.
QByteArray header()
{
    return integer(0x46434632) + integer(1) + integer(0) + integer(0) + integer(0);
}

// The length counts the four bytes of the type and the text, but not the tag or the length itself:
// chunk(2, "ok") states 6 and takes up 14 bytes. lengthAdjust falsifies the stated length without
// changing the data that follows.
QByteArray chunk(quint32 type, const QByteArray& text, qint64 lengthAdjust = 0)
{
    return integer(0x46545854) + integer(quint32(4 + text.size() + lengthAdjust)) + integer(type) + text;
}

// Gives the style's internal name, in which a space is written as _20_, and not its display name.
// Without a paragraph style at the index the result is a null string.
QString styleNameAt(const qv::AttributedString& text, qint64 index)
{
    const auto* style = text.attribute(QVParagraphStyleAttributeName, index).object<QVStyle>();
    return style ? style->styleName() : QString();
}

TEST(QVFCFTests, ChunksBecomeStyledParagraphs)
{
    QVFCFReader reader;
    qv::ValueDictionary attributes;
    const auto text = reader.attributedStringWithData(header() + chunk(1, "INT. HALL\r") + chunk(2, "Rain."), nullptr, &attributes, nullptr);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->string(), QStringLiteral("INT. HALL\nRain."));
    EXPECT_EQ(styleNameAt(*text, 0), QStringLiteral("Scene_20_Heading"));
    // "INT. HALL" and its line break take up indexes 0 to 9, so 10 is the first character of the
    // second paragraph.
    EXPECT_EQ(styleNameAt(*text, 10), QStringLiteral("Action"));
    EXPECT_FALSE(reader.wasTruncated());
    EXPECT_TRUE(attributes.value(QVStylesheetDocumentAttribute).object<QVStylesheet>());
    const auto* page = attributes.value(QVMasterPagesKey).toDictionary().value(QStringLiteral("Standard")).object<QVMasterPage>();
    // Stops the test before the margins are read through a missing page or layout.
    ASSERT_TRUE(page && page->pageLayout());
    EXPECT_DOUBLE_EQ(page->pageLayout()->leftMargin(), 108);
    EXPECT_DOUBLE_EQ(page->pageLayout()->rightMargin(), 72);
    const qv::ValueDictionary documentSettings = attributes.value(QStringLiteral("settings")).toDictionary().value(QStringLiteral("documentSettings")).toDictionary();
    EXPECT_EQ(documentSettings.value(QStringLiteral("defaultContentStyle")).toString(), QStringLiteral("Action"));
    const qv::ValueDictionary completions = documentSettings.value(QStringLiteral("completions")).toDictionary();
    EXPECT_EQ(completions.keys(), (QStringList { "extensions", "sceneIntros", "times", "transitions" }));
    EXPECT_EQ(completions.value(QStringLiteral("times")).toArray().size(), 9);
}

TEST(QVFCFTests, TypesMapToScreenplayStyles)
{
    // An empty name stands for the default style. Type 0, the type just past the known ones and
    // the largest possible number all have to end there without an error.
    const std::pair<quint32, const char*> cases[] = { { 0, "" }, { 3, "Character" }, { 4, "Parenthetical" }, { 5, "Dialog" }, { 6, "Transition" }, { 7, "" }, { 0xFFFFFFFF, "" } };
    for (const auto& [type, name] : cases) {
        QVFCFReader reader;
        const auto text = reader.attributedStringWithData(header() + chunk(type, "x"), nullptr, nullptr, nullptr);
        ASSERT_TRUE(text);
        const QString styleName = styleNameAt(*text, 0);
        if (*name == '\0') {
            const auto* style = text->attribute(QVParagraphStyleAttributeName, 0).object<QVStyle>();
            ASSERT_TRUE(style) << type;
            EXPECT_TRUE(style->isDefaultStyle()) << type;
        } else {
            // For type 5 either spelling of the dialogue style is accepted; the other types must
            // match their name exactly.
            EXPECT_TRUE(styleName == QLatin1String(name) || (type == 5 && styleName == QLatin1String("Dialogue"))) << type << " " << styleName.toStdString();
        }
    }
}

TEST(QVFCFTests, DamagedFilesStopWithoutReadingPastTheEnd)
{
    // "reads" says whether a text comes back at all, and "truncated" whether the reader gave up
    // before the end. A damaged chunk after a good header is no error: the paragraphs before it
    // are kept.
    struct Case {
        const char* what;
        QByteArray data;
        bool reads;
        QString text;
        bool truncated;
    };
    // The false lengths go wrong in different ways. The adjusted chunk states 1007 bytes where 7
    // follow, a length of 2 cannot even hold the type, and 0xFFFFFFFF would be negative as a
    // signed 32-bit number. In each of these the broken chunk adds no text, not even the "abc"
    // that is present.
    const Case cases[] = {
        { "not FCF", QByteArrayLiteral("{\\rtf1}"), false, {}, false },
        { "empty", QByteArray(), false, {}, false },
        { "short header", header().left(12), false, {}, false },
        { "header only", header(), true, QString(), false },
        { "length past the end", header() + chunk(2, "ok\r") + chunk(2, "abc", 1000), true, QStringLiteral("ok\n"), true },
        { "length below the type", header() + chunk(2, "ok") + integer(0x46545854) + integer(2) + integer(2), true, QStringLiteral("ok"), true },
        { "huge length", header() + integer(0x46545854) + integer(0xFFFFFFFF) + integer(2) + QByteArray("abc"), true, QString(), true },
        { "chunk header cut", header() + chunk(2, "ok") + integer(0x46545854) + QByteArray("\0\0", 2), true, QStringLiteral("ok"), true },
        { "foreign chunk", header() + chunk(2, "ok") + QByteArray("JUNKJUNK"), true, QStringLiteral("ok"), true },
        { "bytes above 0x7f", header() + chunk(2, "caf\xe9"), true, QStringLiteral("caf\u00e9"), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QVFCFReader reader;
        qv::Error error;
        const auto text = reader.attributedStringWithData(c.data, nullptr, nullptr, &error);
        // Ends the test on a mismatch, so that the text can be used below. For unreadable data the
        // reader must also give a reason in the error.
        ASSERT_EQ(bool(text), c.reads);
        if (!text) {
            EXPECT_FALSE(error.localizedFailureReason().isEmpty());
            continue;
        }
        EXPECT_EQ(text->string(), c.text);
        EXPECT_EQ(reader.wasTruncated(), c.truncated);
    }
}

qv::Ref<qv::MutableAttributedString> screenplayText(const QList<std::pair<const char*, QString>>& paragraphs, const QVStylesheet& sheet)
{
    auto text = qv::MutableAttributedString::create();
    for (qsizetype i = 0; i < paragraphs.size(); ++i) {
        const qv::RefPtr<QVStyle> style = sheet.styleForDisplayName(QLatin1String(paragraphs[i].first));
        qv::ValueDictionary attributes = style ? style->attributes() : qv::ValueDictionary();
        // The line break belongs to the paragraph before it and carries that paragraph's
        // attributes; the last paragraph gets none. A display name the sheet doesn't know leaves
        // the text without attributes.
        text->appendString(paragraphs[i].second + (i + 1 < paragraphs.size() ? QStringLiteral("\n") : QString()), attributes);
    }
    return text;
}

TEST(QVFCFTests, WritingGivesOneChunkPerParagraph)
{
    const auto sheet = QVStylesheet::defaultScreenplayStylesheet();
    const auto text = screenplayText({ { "Action", QStringLiteral("A") }, { "Character", QStringLiteral("B") } }, *sheet);
    QVFCFWriter writer(text);
    // The line break of the first paragraph is written as "\r" inside its own chunk, so that chunk
    // states a length of 6. The last paragraph has no break and none is added.
    EXPECT_EQ(writer.dataFromRange(qv::Range { 0, text->length() }, {}), header() + chunk(2, "A\r") + chunk(3, "B"));
    // An empty range gives a file with the header alone, which the reader accepts as an empty
    // text.
    EXPECT_EQ(writer.dataFromRange(qv::Range { 0, 0 }, {}), header());

    const auto withEmpty = screenplayText({ { "Action", QStringLiteral("A") }, { "Action", QString() }, { "Action", QStringLiteral("\u00c9t\u00e9 \u2603") } }, *sheet);
    QVFCFWriter second(withEmpty);
    // An empty paragraph keeps its chunk, holding just "\r". Accented letters lose their accents
    // and a character without a plain form becomes "?", so writing does not keep such text
    // unchanged, although the reader accepts bytes above 0x7f.
    EXPECT_EQ(second.dataFromRange(qv::Range { 0, withEmpty->length() }, {}), header() + chunk(2, "A\r") + chunk(2, "\r") + chunk(2, "Ete ?"));
}

TEST(QVFCFTests, StylesWithoutPaginationUseTheirDisplayName)
{
    auto dialog = qv::make<QVStyle>();
    dialog->setDisplayName(QStringLiteral("Dialog"));
    auto shot = qv::make<QVStyle>();
    shot->setDisplayName(QStringLiteral("Close"));
    shot->setPaginationStyle(QVStyle::PaginateShot);
    auto text = qv::MutableAttributedString::create();
    text->appendString(QStringLiteral("Hi\n"), { { QVParagraphStyleAttributeName, dialog } });
    text->appendString(QStringLiteral("Closer"), { { QVParagraphStyleAttributeName, shot } });
    QVFCFWriter writer(text);
    // Without a pagination style the display name decides, so "Dialog" gives type 5. The second
    // style has a pagination style that matches no type in the file, and it is written as 0.
    EXPECT_EQ(writer.dataFromRange(qv::Range { 0, text->length() }, {}), header() + chunk(5, "Hi\r") + chunk(0, "Closer"));
}

TEST(QVFCFTests, RoundTripThroughTheRegistryKeepsElements)
{
    const auto sheet = QVStylesheet::defaultScreenplayStylesheet();
    const auto text = screenplayText({ { "Scene Heading", QStringLiteral("INT. HALL - DAY") }, { "Action", QStringLiteral("Rain.") }, { "Character", QStringLiteral("ANNA") },
                                         { "Parenthetical", QStringLiteral("(quietly)") }, { "Dialogue", QStringLiteral("Hello.") }, { "Transition", QStringLiteral("CUT TO:") } },
        *sheet);
    QVConverterRegistry& registry = QVConverterRegistry::shared();
    const auto file = registry.write(QStringLiteral("com.finaldraft.fcf"), *text, {});
    ASSERT_TRUE(file);
    const auto read = registry.read(QStringLiteral("com.finaldraft.fcf"), (*file)->regularFileContents());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->textStorage->string(), text->string());
    const QString string = text->string();
    qint64 start = 0;
    // Visits the first character of each paragraph: start moves to just after the next line break,
    // or to the end of the string when there is none, which ends the loop.
    while (start < string.size()) {
        const auto* was = text->attribute(QVParagraphStyleAttributeName, start).object<QVStyle>();
        const auto* now = read->textStorage->attribute(QVParagraphStyleAttributeName, start).object<QVStyle>();
        ASSERT_TRUE(was && now);
        // The reader makes styles of its own, so the two objects are compared by what kind of
        // element they stand for and not by identity or name.
        EXPECT_EQ(now->paginationStyle(), was->paginationStyle()) << start;
        const qint64 next = string.indexOf(QLatin1Char('\n'), start);
        start = next < 0 ? string.size() : next + 1;
    }
}

} // namespace
