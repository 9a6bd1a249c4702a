// FDX written by the writer and read back by the reader, and FDX files written by other programs.

#include "FDXTestSupport.h"
#include "support/PeerCorpus.h"

#include "QVWP/converters/QVConverterDocumentAttributes.h"
#include "QVWP/layout/QVMasterPage.h"
#include "QVWP/layout/QVPageLayout.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QVOutline.h"
#include "QVWP/textobjects/QVPageNumberField.h"
#include "QVWP/textobjects/QXTextMarker.h"

#include "platform/text/AttributeNames.h"
#include "platform/text/Color.h"

#include <QDirIterator>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

QList<std::pair<QString, QString>> typedParagraphs(const qv::AttributedString& text)
{
    QList<std::pair<QString, QString>> result;
    const QString string = text.string();
    qint64 start = 0;
    while (start < string.size()) {
        qint64 end = string.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            end = string.size();
        const auto* style = text.attribute(QVParagraphStyleAttributeName, start).object<QVStyle>();
        result.append({ string.mid(start, end - start), style ? style->displayName() : QString() });
        start = end + 1;
    }
    return result;
}

QMap<quint64, QList<QXTextMarker*>> markersByType(const qv::ValueDictionary& attributes)
{
    QMap<quint64, QList<QXTextMarker*>> markers;
    for (const qv::Value& value : attributes.value(QVReferencesDocumentAttribute).toDictionary()) {
        if (auto* marker = value.object<QXTextMarker>())
            markers[marker->textMarkerType()].append(marker);
    }
    return markers;
}

TEST(QXFDXRoundTripTests, ReadWriteReadKeepsTheScript)
{
    const ReadFDX first = readFDX(fdxFixture("small-script.fdx"));
    ASSERT_TRUE(first.text);
    const QByteArray written = writeFDX(*first.text, first.attributes);
    const ReadFDX second = readFDX(written);
    ASSERT_TRUE(second.text) << second.error.localizedFailureReason().toStdString();

    EXPECT_EQ(typedParagraphs(*second.text), typedParagraphs(*first.text));

    // Notes stay on the same character, scene properties with their scene.
    const auto before = markersByType(first.attributes);
    const auto after = markersByType(second.attributes);
    ASSERT_EQ(after.value(QXTextMarker::Comment).size(), 1);
    EXPECT_EQ(after.value(QXTextMarker::Comment)[0]->range(), before.value(QXTextMarker::Comment)[0]->range());
    EXPECT_EQ(after.value(QXTextMarker::Comment)[0]->representedObject().toString(), QStringLiteral("Louder?\n"));
    ASSERT_EQ(after.value(QXTextMarker::Scene).size(), 1);
    const qv::ValueDictionary properties = after.value(QXTextMarker::Scene)[0]->representedObject().toDictionary();
    EXPECT_EQ(properties.value(QStringLiteral("summary")).toString(), QStringLiteral("Arrival\nAnna comes home.\n"));
    ASSERT_TRUE(properties.value(QStringLiteral("color")).object<qv::Color>());
    EXPECT_EQ(properties.value(QStringLiteral("color")).object<qv::Color>()->hexString(), QStringLiteral("#bfdcff"));

    // Bold and underline of a run.
    const qint64 drops = second.text->string().indexOf(QStringLiteral("drops"));
    EXPECT_EQ(second.text->attribute(qv::UnderlineStyleAttributeName, drops).toInteger(), 1);

    // Page layout, header with its page number and tab stop, first-page header, completions, selection.
    const auto pageOf = [](const ReadFDX& read) { return read.attributes.value(QVMasterPagesKey).toDictionary().value(QStringLiteral("Standard")).object<QVMasterPage>(); };
    const QVMasterPage* page = pageOf(second);
    ASSERT_TRUE(page && page->pageLayout());
    EXPECT_DOUBLE_EQ(page->pageLayout()->headerSpacing(), 40);
    EXPECT_DOUBLE_EQ(page->pageLayout()->footerSpacing(), 30);
    EXPECT_DOUBLE_EQ(page->pageLayout()->contentTopMargin(), 70);
    EXPECT_DOUBLE_EQ(page->pageLayout()->contentBottomMargin(), 60);
    EXPECT_TRUE(page->differentFirstHeader());
    ASSERT_TRUE(page->header());
    EXPECT_EQ(page->header()->string(), QStringLiteral("\t1.\n"));
    EXPECT_TRUE(page->header()->attribute(QVTextSpanAttributeName, 1).object<QVPageNumberField>());
    const auto* record = page->header()->attribute(qv::ParagraphStyleAttributeName, 0).object<qv::ParagraphStyle>();
    ASSERT_TRUE(record);
    ASSERT_EQ(record->tabStops().size(), 1);
    EXPECT_DOUBLE_EQ(record->tabStops()[0]->location(), 522);
    EXPECT_EQ(page->footer()->string(), QStringLiteral("Draft\n"));

    const auto settingsOf = [](const ReadFDX& read) { return read.attributes.value(QStringLiteral("settings")).toDictionary().value(QStringLiteral("documentSettings")).toDictionary(); };
    EXPECT_EQ(settingsOf(second).value(QStringLiteral("completions")), settingsOf(first).value(QStringLiteral("completions")));
    EXPECT_EQ(settingsOf(second).value(QStringLiteral("selectedRange")), settingsOf(first).value(QStringLiteral("selectedRange")));

    // The element settings come back as the same styles.
    const auto* sheet = second.attributes.value(QVStylesheetDocumentAttribute).object<QVStylesheet>();
    const auto* original = first.attributes.value(QVStylesheetDocumentAttribute).object<QVStylesheet>();
    for (const char* name : { "Scene Heading", "Action", "Character", "Dialogue", "Transition" }) {
        SCOPED_TRACE(name);
        const qv::RefPtr<QVStyle> style = sheet->styleForDisplayName(QLatin1String(name));
        const qv::RefPtr<QVStyle> was = original->styleForDisplayName(QLatin1String(name));
        ASSERT_TRUE(style && was);
        EXPECT_EQ(style->paginationStyle(), was->paginationStyle());
        EXPECT_DOUBLE_EQ(style->headIndent(), was->headIndent());
        EXPECT_DOUBLE_EQ(style->tailIndent(), was->tailIndent());
        EXPECT_EQ(style->alignment(), was->alignment());
        EXPECT_EQ(style->textTransform(), was->textTransform());
        EXPECT_EQ(style->hasBoldFontWeight(), was->hasBoldFontWeight());
        EXPECT_EQ(bool(style->nextStyle()), bool(was->nextStyle()));
    }
}

TEST(QXFDXRoundTripTests, WritingTwiceGivesTheSameDocument)
{
    const ReadFDX first = readFDX(fdxFixture("small-script.fdx"));
    ASSERT_TRUE(first.text);
    const QByteArray once = writeFDX(*first.text, first.attributes);
    const ReadFDX second = readFDX(once);
    ASSERT_TRUE(second.text);
    const QByteArray twice = writeFDX(*second.text, second.attributes);
    EXPECT_EQ(QString::fromUtf8(twice), QString::fromUtf8(once));
}

// Scripts written by other programs: they read, their paragraphs and scene headings all arrive, and a
// write and a second read keep every paragraph with its type.
TEST(QXFDXRoundTripTests, PeerScriptsReadAndSurviveARoundTrip)
{
    const QStringList files = testsupport::peerCorpusFiles(QString(), { QStringLiteral("*.fdx"), QStringLiteral("*.FDX") });
    if (files.isEmpty())
        GTEST_SKIP() << testsupport::peerCorpusSkipReason(QString(), "FDX files");
    for (const QString& path : files) {
        SCOPED_TRACE(path.toStdString());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray data = file.readAll();
        const ReadFDX read = readFDX(data);
        ASSERT_TRUE(read.text) << read.error.localizedFailureReason().toStdString();
        const auto paragraphs = typedParagraphs(*read.text);
        const qsizetype headings = std::count_if(paragraphs.begin(), paragraphs.end(), [](const auto& p) { return p.second == QLatin1String("Scene Heading"); });
        const qsizetype cues = std::count_if(paragraphs.begin(), paragraphs.end(), [](const auto& p) { return p.second == QLatin1String("Character"); });
        const QRegularExpression headingElement(QStringLiteral("<Paragraph[^>]*Type=\"Scene Heading\""));
        EXPECT_EQ(headings, QString::fromUtf8(data).count(headingElement));
        EXPECT_GT(cues, 0);

        const ReadFDX again = readFDX(writeFDX(*read.text, read.attributes));
        ASSERT_TRUE(again.text) << again.error.localizedFailureReason().toStdString();
        EXPECT_EQ(typedParagraphs(*again.text), paragraphs);
        EXPECT_EQ(markersByType(again.attributes).value(QXTextMarker::Scene).size(), markersByType(read.attributes).value(QXTextMarker::Scene).size());
    }
}

} // namespace
