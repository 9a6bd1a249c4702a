#include "ActionsTestSupport.h"

#include <QDirIterator>

using actionstest::Actions;
using actionstest::storageOf;

namespace {

// Files written by other programs (the shared peer corpus beside the checkout; never committed).
QDir peers()
{
    for (const char* relative : { "/../../shared/corpus/peers", "/../../../shared/corpus/peers" }) {
        const QDir folder(QStringLiteral(QV_TEST_SOURCE_DIR) + QString::fromLatin1(relative));
        if (folder.exists())
            return folder;
    }
    return QDir();
}

QStringList peerFiles(const char* folder, const char* extension)
{
    QStringList files;
    QDirIterator walk(peers().filePath(QString::fromLatin1(folder)), { QStringLiteral("*.") + QString::fromLatin1(extension) }, QDir::Files, QDirIterator::Subdirectories);
    while (walk.hasNext())
        files.append(walk.next());
    files.sort();
    return files;
}

// Every peer file goes through its importer and, as one chain would take it on, back out through the
// RTF exporter, which keeps its words.
TEST(PeerFilesTests, PeerScriptsAndDocumentsImportAndExportAgain)
{
    if (!peers().exists())
        GTEST_SKIP() << "the peer corpus (shared/corpus/peers beside the checkout) is not here";
    Actions actions;
    const struct {
        const char* folder;
        const char* extension;
        const char* importer;
    } kinds[] = { { "fountain", "fountain", "FountainImporter" }, { "fdx", "fdx", "FDXImporter" }, { "rtf", "rtf", "RTFImportAction" } };
    for (const auto& kind : kinds) {
        const QStringList files = peerFiles(kind.folder, kind.extension);
        if (files.isEmpty())
            continue;
        qv::ValueArray paths;
        for (const QString& file : files)
            paths.append(file);
        qv::Error error;
        std::optional<qv::Value> texts = actions.make(QString::fromLatin1(kind.importer))->runWithInput(paths, &error);
        ASSERT_TRUE(texts) << kind.importer << ": " << error.message().toStdString();
        ASSERT_EQ(texts->toArray().size(), files.size()) << kind.importer << ": " << error.message().toStdString();
        std::optional<qv::Value> written = actions.exporter(QStringLiteral("RTFExportAction"), QStringLiteral("%1.rtf").arg(QString::fromLatin1(kind.folder)))->runWithInput(*texts, &error);
        ASSERT_TRUE(written) << kind.importer << ": " << error.message().toStdString();
        ASSERT_EQ(written->toArray().size(), files.size());
        std::optional<qv::Value> back = actions.make(QStringLiteral("RTFImportAction"))->runWithInput(*written, &error);
        ASSERT_TRUE(back) << error.message().toStdString();
        for (qsizetype index = 0; index < files.size(); ++index) {
            const QString before = storageOf(texts->toArray()[index]).string().simplified();
            const QString after = storageOf(back->toArray()[index]).string().simplified();
            EXPECT_EQ(before.left(200), after.left(200)) << files[index].toStdString();
        }
    }
}

} // namespace
