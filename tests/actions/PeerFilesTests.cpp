/*
 * Sends the files of a peer corpus through import, RTF export and RTF import, and compares the
 * words at both ends. The test body runs once per kind of file, with folder, extension and
 * importer as its parameter. Results are matched to files by index, so each step has to keep the
 * count and the order.
 */
#include "ActionsTestSupport.h"

#include "support/PeerCorpus.h"

using actionstest::Actions;
using actionstest::storageOf;

namespace {

struct PeerKind {
    const char* folder; // of the peer corpus
    const char* extension;
    const char* importer;
};

class PeerFilesTests : public testing::TestWithParam<PeerKind> { };

// Every peer file of a kind goes through its importer and, as one chain would take it on, back out through
// the RTF exporter, which keeps its words: each import holds text, and the text read back begins as it did.
TEST_P(PeerFilesTests, PeerScriptsAndDocumentsImportAndExportAgain)
{
    const PeerKind kind = GetParam();
    const QString folder = QString::fromLatin1(kind.folder);
    const QStringList files = testsupport::peerCorpusFiles(folder, { QStringLiteral("*.") + QString::fromLatin1(kind.extension) });
    // Without corpus files there is nothing to prove, so the kind is skipped and not passed.
    if (files.isEmpty())
        GTEST_SKIP() << testsupport::peerCorpusSkipReason(folder, kind.extension);

    Actions actions;
    qv::ValueArray paths;
    for (const QString& file : files)
        paths.append(file);
    qv::Error error;
    std::optional<qv::Value> texts = actions.make(QString::fromLatin1(kind.importer))->runWithInput(paths, &error);
    ASSERT_TRUE(texts) << kind.importer << ": " << error.message().toStdString();
    // The Fountain and FDX importers succeed even when they skip a file, so only the count shows
    // that each one was read.
    ASSERT_EQ(texts->toArray().size(), files.size()) << kind.importer << ": " << error.message().toStdString();
    std::optional<qv::Value> written = actions.exporter(QStringLiteral("RTFExportAction"), folder + QStringLiteral(".rtf"))->runWithInput(*texts, &error);
    ASSERT_TRUE(written) << kind.importer << ": " << error.message().toStdString();
    ASSERT_EQ(written->toArray().size(), files.size());
    std::optional<qv::Value> back = actions.make(QStringLiteral("RTFImportAction"))->runWithInput(*written, &error);
    ASSERT_TRUE(back) << error.message().toStdString();
    ASSERT_EQ(back->toArray().size(), files.size());
    for (qsizetype index = 0; index < files.size(); ++index) {
        // simplified() folds runs of white space into one space, so differences in line ends do
        // not count as lost words.
        const QString before = storageOf(texts->toArray()[index]).string().simplified();
        const QString after = storageOf(back->toArray()[index]).string().simplified();
        EXPECT_GE(before.size(), 20) << files[index].toStdString() << ": the import holds the file's text";
        EXPECT_EQ(before.left(200), after.left(200)) << files[index].toStdString();
    }
}

// The last argument names each instance after its folder; GoogleTest needs these names to be
// unique.
INSTANTIATE_TEST_SUITE_P(Kinds, PeerFilesTests,
    testing::Values(PeerKind { "fountain", "fountain", "FountainImporter" }, PeerKind { "fdx", "fdx", "FDXImporter" }, PeerKind { "rtf", "rtf", "RTFImportAction" }),
    [](const testing::TestParamInfo<PeerKind>& info) { return std::string(info.param.folder); });

} // namespace
