// What a Fountain file says in its own words comes back from a read and a write as it was written: the
// case of a forced scene heading and the line breaks inside a note.

#include "FountainTestSupport.h"
#include "support/PeerCorpus.h"

#include "QVWP/converters/QVConverterDocumentAttributes.h"
#include "QVWP/converters/fountain/QXFountainScript.h"
#include "QVWP/textobjects/QXTextMarker.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// The texts of the comments a read made, in order of their place in the text.
QStringList noteTexts(const ReadFountain& read)
{
    QList<std::pair<qint64, QString>> notes;
    for (const qv::Value& value : read.attributes.value(QVReferencesDocumentAttribute).toDictionary()) {
        const auto* marker = value.object<QXTextMarker>();
        if (marker && marker->textMarkerType() == QXTextMarker::Comment)
            notes.append({ marker->range().location, marker->representedObject().toString() });
    }
    std::stable_sort(notes.begin(), notes.end());
    QStringList texts;
    for (const auto& note : notes)
        texts.append(note.second);
    return texts;
}

QStringList sceneHeadings(const qv::AttributedString& text)
{
    QStringList headings;
    for (const auto& [paragraph, style] : styledParagraphs(text)) {
        if (style == QLatin1String("Scene Heading"))
            headings.append(paragraph);
    }
    return headings;
}

struct FountainWordsCase {
    const char* name;
    const char* source;
    const char* expectedInFile; // a line the written file holds as it stands
};

class QXFountainKeepsItsWordsTests : public ::testing::TestWithParam<FountainWordsCase> { };

// Read, written and read again: the file holds the line as the source wrote it, and the second read has the
// same text and notes as the first.
TEST_P(QXFountainKeepsItsWordsTests, ReadWriteReadKeepsTheSourceWords)
{
    const FountainWordsCase c = GetParam();
    const ReadFountain first = readFountain(QString::fromUtf8(c.source));
    ASSERT_TRUE(first.text);
    const QString written = writeFountain(*first.text, first.attributes);
    SCOPED_TRACE(written.toStdString());
    EXPECT_TRUE(written.contains(QString::fromUtf8(c.expectedInFile)));
    const ReadFountain second = readFountain(written);
    ASSERT_TRUE(second.text);
    EXPECT_EQ(second.text->string(), first.text->string());
    EXPECT_EQ(styledParagraphs(*second.text), styledParagraphs(*first.text));
    EXPECT_EQ(noteTexts(second), noteTexts(first));
}

INSTANTIATE_TEST_SUITE_P(Scripts, QXFountainKeepsItsWordsTests,
    ::testing::Values(
        FountainWordsCase { "ForcedHeadingInLowerCase", "Before.\n\n.forced header\n\nAfter.\n", "\n.forced header\n" },
        FountainWordsCase { "ForcedHeadingInMixedCase", ".McCallister's Den - Later\n\nHe waits.\n", ".McCallister's Den - Later\n" },
        FountainWordsCase { "TwoLineNoteOfItsOwn", "She waits.\n\n[[first line\nsecond line]]\n\nHe comes.\n", "[[first line\nsecond line]]" },
        FountainWordsCase { "TwoLineNoteInAction", "She waits [[first line\nsecond line]] by the door.\n", "[[first line\nsecond line]]" },
        FountainWordsCase { "NoteWithAnEmptyLineInDialogue", "MARY\nHello [[one\n  \nthree]] there.\n", "[[one\n  \nthree]]" },
        FountainWordsCase { "TwoLineNoteClosingTheScript", "INT. HALL - DAY\n\n[[first line\nsecond line]]\n", "[[first line\nsecond line]]" }),
    [](const ::testing::TestParamInfo<FountainWordsCase>& info) { return std::string(info.param.name); });

// A note keeps its lines in the text as well: each line of the file's note is a line of the comment.
TEST(QXFountainNoteLinesTests, ANoteOfTwoLinesIsACommentOfTwoLines)
{
    for (const char* source : { "[[first line\nsecond line]]\n", "Action [[first line\nsecond line]].\n", "MARY\nHi [[first line\nsecond line]].\n" }) {
        SCOPED_TRACE(source);
        const ReadFountain read = readFountain(QString::fromUtf8(source));
        ASSERT_TRUE(read.text);
        EXPECT_EQ(noteTexts(read), QStringList { QStringLiteral("first line\nsecond line") });
    }
    // A novel joins a paragraph's lines with spaces, but not its notes' lines.
    const ReadFountain novel = readFountain(QStringLiteral("Type: Novel\n\nShe waits [[first line\nsecond line]] by\nthe door.\n"));
    ASSERT_TRUE(novel.text);
    EXPECT_EQ(noteTexts(novel), QStringList { QStringLiteral("first line\nsecond line") });
    EXPECT_EQ(novel.text->string(), QStringLiteral("She waits  by the door.\n"));
}

// Scripts written by other programs: read, written and read again, their scene headings and notes are as
// the first read had them.
TEST(QXFountainKeepsItsWordsTests, PeerScriptsKeepTheirHeadingsAndNotes)
{
    const QStringList files = testsupport::peerCorpusFiles(QStringLiteral("fountain"), { QStringLiteral("*.fountain") });
    if (files.isEmpty())
        GTEST_SKIP() << testsupport::peerCorpusSkipReason(QStringLiteral("fountain"), "Fountain files");
    qsizetype notesWithLines = 0;
    for (const QString& path : files) {
        SCOPED_TRACE(path.toStdString());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString source = QString::fromUtf8(file.readAll());
        const ReadFountain first = readFountain(source);
        ASSERT_TRUE(first.text);
        const QString written = writeFountain(*first.text, first.attributes);
        const ReadFountain second = readFountain(written);
        ASSERT_TRUE(second.text);
        EXPECT_EQ(sceneHeadings(*second.text), sceneHeadings(*first.text));
        EXPECT_EQ(noteTexts(second), noteTexts(first));
        for (const QString& note : noteTexts(first))
            notesWithLines += note.contains(QLatin1Char('\n'));
    }
    EXPECT_GT(notesWithLines, 0) << "the corpus has a note of several lines";
}

} // namespace
