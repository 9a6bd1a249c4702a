// The view-state file's data: states and their cards written relative to the working copy and read back
// under the identifiers they were written with.

#include "QuorvelApp/model/document/ViewStatesFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(ViewStatesFile, EveryStateAndCardComesBackUnderItsIdentifier)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString base = QUrl::fromLocalFile(folder.path()).toString() + QLatin1Char('/');
    // Cards' relative identifiers are taken for the folder's only when the entry is there.
    for (const QString& name : { QStringLiteral("Draft.xml"), QStringLiteral("Part:1.xml") }) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    struct Case {
        QString identifier;
        QString stored;
    };
    const Case cases[] = {
        { base + "Draft.xml", "Draft.xml" },
        { base, "" }, // the working copy itself
        { base + "Part:1.xml", base + "Part:1.xml" }, // "Part:1.xml" alone would read as a URI of its own
        { base + "notes:2.xml", base + "notes:2.xml" },
        { "file:///elsewhere/outline.xml", "file:///elsewhere/outline.xml" },
    };
    const QUrl baseURL = QUrl::fromLocalFile(folder.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.identifier.toStdString());
        qv::Ref<QXViewState> state = QXViewState::viewStateWithIdentifier(c.identifier);
        const qv::ValueArray cards { qv::ValueDictionary { { QStringLiteral("identifier"), c.identifier }, { QStringLiteral("zOrder"), 1 } } };
        state->setViewItemStates(cards);
        const QXViewStates states { { c.identifier, state } };
        const qv::ValueArray list = ViewStatesFile::list(states, baseURL);
        ASSERT_EQ(list.size(), 1);
        EXPECT_EQ(list.first().toDictionary().value(QStringLiteral("identifier")).toString().toStdString(), c.stored.toStdString());
        const qv::Result<QByteArray> data = ViewStatesFile::data(states, baseURL);
        ASSERT_TRUE(data.has_value());
        const QXViewStates read = ViewStatesFile::read(*data, baseURL);
        ASSERT_EQ(read.keys().join(QStringLiteral(", ")).toStdString(), c.identifier.toStdString());
        EXPECT_EQ(read.constFind(c.identifier).value()->viewItemStates(), cards);
    }
}

TEST(ViewStatesFile, DataThatIsNoListGivesNoStates)
{
    const QUrl base = QUrl::fromLocalFile(QDir::tempPath());
    EXPECT_TRUE(ViewStatesFile::read("<plist><array><dict><key>identifier", base).isEmpty());
    EXPECT_TRUE(ViewStatesFile::read("", base).isEmpty());
}

} // namespace
