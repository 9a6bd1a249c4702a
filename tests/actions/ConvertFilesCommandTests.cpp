/*
 * Converts three files in one call, one of them unreadable, and checks the paths handed back, the
 * failures listed and the bytes left on disk.
 */
#include "ActionsTestSupport.h"

#include "QVAppKit/editors/actions/QVActionMenuCommands.h"

#include <QFileInfo>

using actionstest::Actions;

namespace {

// File ▸ Convert Files…: each file read by the preferred importer of its type and written beside it in
// the format chosen in the exporter's sheet, never over an existing file.
TEST(ConvertFilesCommandTests, EachFileIsWrittenBesideItUnderAFreeName)
{
    Actions actions;
    const QString script = actions.write(QStringLiteral("script.fountain"), "INT. ROOM - DAY\n\nShe reads.\n");
    const QString letter = actions.write(QStringLiteral("letter.rtf"), "{\\rtf1\\ansi Dear reader,\\par}");
    const QString broken = actions.write(QStringLiteral("broken.fdx"), "<not xml");
    // Holds the name the letter's conversion would take first, which forces the step to "letter
    // 2.txt".
    actions.write(QStringLiteral("letter.txt"), "an older file");
    qv::Ref<QVAction> exporter = actions.make(QStringLiteral("CocoaExportAction"));
    // Index 3 is plain text, so the outputs end in .txt.
    exporter->setOption(QStringLiteral("formatIndex"), 3);

    QStringList failures;
    const QStringList written = QVActionMenuCommands::convertFiles({ script, broken, letter }, *exporter, actions.registry, failures);
    // The order of the inputs is kept and the failed one leaves no gap: script, broken, letter
    // gives two paths.
    EXPECT_EQ(written, (QStringList { actions.folder.filePath(QStringLiteral("script.txt")), actions.folder.filePath(QStringLiteral("letter 2.txt")) }));
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures.first().startsWith(QStringLiteral("broken.fdx: "))) << failures.first().toStdString();
    QFile older(actions.folder.filePath(QStringLiteral("letter.txt")));
    ASSERT_TRUE(older.open(QIODevice::ReadOnly));
    EXPECT_EQ(older.readAll(), QByteArray("an older file"));
    QFile converted(written.last());
    ASSERT_TRUE(converted.open(QIODevice::ReadOnly));
    // Trimmed because \par closes a paragraph and may leave a line end.
    EXPECT_EQ(converted.readAll().trimmed(), QByteArray("Dear reader,"));
}

} // namespace
