// A read puts the whole script into the storage in one edit, from a list of runs: the runs and the word
// count must be what building the same text run by run gives.

#include "FountainTestSupport.h"
#include "support/PeerCorpus.h"

#include "QVWP/storage/QVWPWordAdditions.h"
#include "platform/foundation/WordBoundaries.h"
#include "platform/text/MutableAttributedString.h"

#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Every kind of paragraph the reader makes: plain ones, emphasis, notes, escapes, centred text, sections,
// forced elements, a multi-line action, a trailing note, a novel, and a text without a final line end.
const char* const Scripts[] = {
    "Title: Bulk\n\nINT. HOUSE - DAY\n\nAnna waits by the door.\n\nANNA\nIt's *late*, Ben.\n\nBEN (V.O.)\n(softly)\n"
    "I know. **Very** late.\n\n> THE END <\n\nCUT TO:\n\n# Act Two\n\n= A synopsis\n\nEXT. GARDEN - NIGHT\n\n"
    "Rain _falls_ on the [[a note]] roses \\*here\\*.\n\n[[closing note]]\n",
    "FADE IN:\n\nINT. ROOM - DAY\n\nLine one\nline two\n  indented\n\n@McCLANE\nYippee.\n\n.FORCED HEADING\n\n!FORCED ACTION\n",
    "Title: Novel\nType: Novel\n\n# Part One\n\nIt was *a* night.\nStill night.\n\n#\n\nMorning came.\n",
    "Just one line without an end",
};

// The same characters and attributes appended run by run.
qv::Ref<qv::MutableAttributedString> rebuiltRunByRun(const qv::AttributedString& text)
{
    auto rebuilt = qv::MutableAttributedString::create();
    const QString string = text.string();
    qint64 position = 0;
    for (const qv::RunArray::Run& run : text.runsInRange({ 0, text.length() })) {
        rebuilt->appendString(string.mid(position, run.length), run.attributes);
        position += run.length;
    }
    return rebuilt;
}

void expectAsBuiltRunByRun(const QVStyledTextStorage& text)
{
    const qv::MutableAttributedString& contents = *text.contents();
    EXPECT_TRUE(contents.storedRunsAreConsistent());
    const auto rebuilt = rebuiltRunByRun(contents);
    EXPECT_TRUE(rebuilt->isEqualToAttributedString(contents));
    // No two neighbouring stored runs are equal: the list was joined as appending joins.
    EXPECT_EQ(contents.storedRunCount(), rebuilt->storedRunCount());
    // The count after the one edit is the word iterator's count of the whole text.
    qv::WordBoundaries::usesPlainCounting = false;
    const qint64 walked = QVWPAdditions::wordsInRange(text, { 0, text.length() });
    qv::WordBoundaries::usesPlainCounting = true;
    EXPECT_EQ(text.wordCount(), walked);
}

TEST(QXFountainBulkReadTests, RunsAndCountAreThoseOfARunByRunBuild)
{
    for (const char* script : Scripts) {
        SCOPED_TRACE(script);
        const ReadFountain read = readFountain(QString::fromUtf8(script));
        ASSERT_TRUE(read.text);
        expectAsBuiltRunByRun(*read.text);
    }
}

TEST(QXFountainBulkReadTests, ReadingAfterExistingTextAppendsTheSameRuns)
{
    const ReadFountain alone = readFountain(QString::fromUtf8(Scripts[0]));
    ASSERT_TRUE(alone.text);
    QXFountainReader reader;
    auto storage = QVStyledTextStorage::create();
    storage->replaceCharactersInRange({ 0, 0 }, QStringLiteral("Earlier words.\n"));
    reader.setAttributedString(storage);
    const ReadFountain after = readFountain(QString::fromUtf8(Scripts[0]), &reader);
    ASSERT_EQ(after.text.get(), storage.ptr());
    const qint64 start = QStringLiteral("Earlier words.\n").size();
    EXPECT_EQ(storage->string().mid(start), alone.text->string());
    expectAsBuiltRunByRun(*storage);
    EXPECT_EQ(storage->wordCount(), 2 + alone.text->wordCount());
}

TEST(QXFountainBulkReadTests, PeerScriptsAreBuiltAsRunByRun)
{
    const QStringList paths = testsupport::peerCorpusFiles(QString(), { QStringLiteral("*.fountain") });
    if (paths.isEmpty())
        GTEST_SKIP() << testsupport::peerCorpusSkipReason(QString(), "Fountain files");
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QXFountainReader reader;
        const qv::RefPtr<QVStyledTextStorage> text = reader.attributedStringWithData(file.readAll(), nullptr, nullptr, nullptr);
        ASSERT_TRUE(text);
        expectAsBuiltRunByRun(*text);
    }
}

} // namespace
