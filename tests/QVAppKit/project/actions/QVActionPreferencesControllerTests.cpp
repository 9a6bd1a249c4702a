/*
 * Checks the preferences pane that lists file types with the converters available for each and
 * stores the user's choice in the defaults. PaneFixture holds what a registry is built from: the
 * standard converters, a temporary folder with one extra RTF importer, and defaults kept in a file
 * in that folder. The tests make a registry, then a pane over it, and call updatePlugins before
 * they read the rows. A second registry from the same fixture finds earlier choices through the
 * shared defaults.
 */
#include "ActionsTestInput.h"
#include "QVAppKit/editors/actions/QVActionPreferencesController.h"

#include "QVWP/actions/QVActionRegistry.h"
#include "QVWP/converters/QVConverterRegistry.h"

#include "platform/foundation/UserDefaults.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTreeWidget>

#include <gtest/gtest.h>

using actionstest::click;
using actionstest::pressKey;

namespace {

// The order of the members matters: defaults takes its path from folder, so folder has to come
// first. It is also destroyed last, and only then is the directory removed.
struct PaneFixture {
    QTemporaryDir folder;
    QVConverterRegistry converters;
    qv::Ref<qv::UserDefaults> defaults = qv::make<qv::UserDefaults>(folder.filePath(QStringLiteral("defaults.plist")));

    PaneFixture()
    {
        QVConverterRegistry::registerStandardConverters(converters);
        // A second RTF importer beside the built-in one.
        const QString bundle = folder.filePath(QStringLiteral("Automator/Plain.action"));
        // The bundle is itself a folder, and mkpath makes its parent Automator along with it.
        // registry() is given that parent to search.
        QDir().mkpath(bundle);
        QFile file(QDir(bundle).filePath(QStringLiteral("description.json")));
        // An EXPECT, because the ASSERT macros return from the function and cannot be used in a
        // constructor.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // Accepting RTF and providing the program's own content type is what puts this bundle
        // among the importers for public.rtf. The file is closed, and so written out, when it goes
        // out of scope at the end of the constructor, before a registry can read it.
        file.write(QJsonDocument(QJsonObject {
                                     { QStringLiteral("CFBundleIdentifier"), QStringLiteral("com.example.PlainRTF") },
                                     { QStringLiteral("AMName"), QStringLiteral("Plain RTF Import") },
                                     { QStringLiteral("QVVendorTitle"), QStringLiteral("Plain RTF (no styles)") },
                                     { QStringLiteral("AMAccepts"), QJsonObject { { QStringLiteral("Types"), QJsonArray { QStringLiteral("public.rtf") } } } },
                                     { QStringLiteral("AMProvides"), QJsonObject { { QStringLiteral("Types"), QJsonArray { QVQuorvelContentUTI } } } },
                                     { QStringLiteral("NSPrincipalClass"), QStringLiteral("QVConverterImportAction") },
                                 })
                       .toJson());
    }

    // Each call makes a new registry over the same folder and defaults, which is how the second
    // test imitates reopening the pane.
    QVActionRegistry registry() { return QVActionRegistry(converters, folder.filePath(QStringLiteral("Automator")), *defaults); }
};

QStringList descriptions(const QList<QVActionPreferencesController::Row>& rows)
{
    QStringList list;
    for (const auto& row : rows)
        list.append(row.typeDescription);
    return list;
}

// Gives the first match or -1. The second test also uses the index for the tree's top-level items,
// which relies on the list showing the rows in the same order.
qsizetype rowOf(const QList<QVActionPreferencesController::Row>& rows, const QString& type)
{
    for (qsizetype index = 0; index < rows.size(); ++index) {
        if (rows[index].UTI == type)
            return index;
    }
    return -1;
}

TEST(QVActionPreferencesControllerTests, RowsSortedWithTheRegistrysChoiceSelected)
{
    PaneFixture f;
    QVActionRegistry registry = f.registry();
    auto pane = qv::make<QVActionPreferencesController>(registry);
    pane->updatePlugins();
    QStringList sorted = descriptions(pane->exportPlugins());
    // QString's < compares character codes, not by locale, so the rows are expected in that order,
    // with capitals before small letters.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(descriptions(pane->exportPlugins()), sorted);
    EXPECT_TRUE(sorted.contains(QStringLiteral("EPUB book (.epub)")));

    const qsizetype rtf = rowOf(pane->importPlugins(), QStringLiteral("public.rtf"));
    ASSERT_GE(rtf, 0);
    const auto& row = pane->importPlugins()[rtf];
    EXPECT_EQ(row.typeDescription, QStringLiteral("Rich Text Format (.rtf)"));
    // Two actions: the built-in importer at index 0 and the fixture's bundle at index 1.
    // selectedAction is an index into this list.
    ASSERT_EQ(row.availableActions.size(), 2);
    EXPECT_EQ(row.availableActions[1].title, QStringLiteral("Plain RTF (no styles)"));
    // The stored default names the built-in importer.
    EXPECT_EQ(row.availableActions[row.selectedAction].identifier, QStringLiteral("com.quorvel.Automator.RTFImportAction"));
}

TEST(QVActionPreferencesControllerTests, ChoosingInThePopUpPersistsAtOnce)
{
    PaneFixture f;
    QVActionRegistry registry = f.registry();
    auto pane = qv::make<QVActionPreferencesController>(registry);
    pane->updatePlugins();
    QWidget* view = pane->view();
    view->resize(560, 520);
    view->show();
    QTreeWidget* list = pane->importList();
    const qsizetype rtf = rowOf(pane->importPlugins(), QStringLiteral("public.rtf"));
    // The pop-up is a widget set on column 1 of the row, so it is fetched from the tree by item
    // and column.
    auto* popUp = qobject_cast<QComboBox*>(list->itemWidget(list->topLevelItem(int(rtf)), 1));
    ASSERT_TRUE(popUp);
    EXPECT_EQ(popUp->currentText(), QStringLiteral("Import Rich text document"));
    popUp->setFocus();
    // The Down key makes the change as a user would: the combo box steps to the next entry and
    // emits activated, which a call of setCurrentIndex would not do.
    pressKey(popUp, Qt::Key_Down);
    EXPECT_EQ(popUp->currentText(), QStringLiteral("Plain RTF (no styles)"));
    // Nothing is confirmed or closed in between, so the key press alone must have stored the
    // choice, as file type to bundle identifier.
    EXPECT_EQ(f.defaults->dictionaryForKey(QVPreferredImportersKey).value(QStringLiteral("public.rtf")).toString(), QStringLiteral("com.example.PlainRTF"));
    EXPECT_TRUE(view->grab().save(QDir::temp().filePath(QStringLiteral("quorvel-converter-preferences.png"))));

    // Reopened over the stored defaults, the pane shows the choice.
    QVActionRegistry reread = f.registry();
    auto again = qv::make<QVActionPreferencesController>(reread);
    again->updatePlugins();
    const auto& row = again->importPlugins()[rowOf(again->importPlugins(), QStringLiteral("public.rtf"))];
    EXPECT_EQ(row.availableActions[row.selectedAction].identifier, QStringLiteral("com.example.PlainRTF"));
}

} // namespace
