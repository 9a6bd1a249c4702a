/*
 * Checks which module files the action registry agrees to load. A test builds a folder of small
 * bundles, each a description naming a module file and a class, puts a real, linked, damaged or
 * mismatched module in place, and then asks a registry over that folder for the actions. One good
 * bundle is run on a text to show that loading works; the others must fail, either at the lookup
 * or when the action is made.
 */
#include "ActionsTestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// A registry over a folder of bundles made by the test, each naming a module file.
struct Bundles {
    // Declared before the defaults, whose path is built from it: members are initialised in the
    // order of declaration.
    QTemporaryDir folder;
    qv::Ref<qv::UserDefaults> defaults = qv::make<qv::UserDefaults>(folder.filePath(QStringLiteral("defaults.plist")));

    // Writes only the description and returns the bundle's path; putting a module file there is
    // left to the test. For "Good" it makes Automator/Good.action with the identifier
    // com.example.Good.
    QString add(const QString& name, const QString& executable, const QString& principalClass)
    {
        const QString bundle = folder.filePath(QStringLiteral("Automator/%1.action").arg(name));
        QDir().mkpath(bundle);
        const QJsonObject description {
            { QStringLiteral("CFBundleIdentifier"), QStringLiteral("com.example.") + name },
            { QStringLiteral("AMName"), name },
            { QStringLiteral("AMAccepts"), QJsonObject { { QStringLiteral("Types"), QJsonArray { QVQuorvelContentUTI } } } },
            { QStringLiteral("AMProvides"), QJsonObject { { QStringLiteral("Types"), QJsonArray { QVQuorvelContentUTI } } } },
            { QStringLiteral("NSPrincipalClass"), principalClass },
            { QStringLiteral("QVExecutable"), executable },
        };
        QFile file(QDir(bundle).filePath(QStringLiteral("description.json")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(description).toJson());
        return bundle;
    }
};

// Finds a built module relative to the test program, so the test needs the modules built beside
// it.
QString installedModule(const char* name)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../lib/Automator/%1.action/lib%1.so").arg(QString::fromLatin1(name)));
}

TEST(ActionModuleLoadingTests, OnlyAPlainModuleFileOfTheBundleIsLoaded)
{
    Bundles bundles;
    const QString good = bundles.add(QStringLiteral("Good"), QStringLiteral("libConvertToSmartQuotes.so"), QStringLiteral("ConvertToSmartQuotes"));
    ASSERT_TRUE(QFile::copy(installedModule("ConvertToSmartQuotes"), QDir(good).filePath(QStringLiteral("libConvertToSmartQuotes.so"))));
    const QString linked = bundles.add(QStringLiteral("Linked"), QStringLiteral("libConvertToSmartQuotes.so"), QStringLiteral("ConvertToSmartQuotes"));
    // The link leads to a module that loads well as a copy, so only its being a link can be the
    // reason for refusal.
    ASSERT_TRUE(QFile::link(installedModule("ConvertToSmartQuotes"), QDir(linked).filePath(QStringLiteral("libConvertToSmartQuotes.so"))));
    // Points at the real copy inside the Good bundle: the file exists, and what must be refused is
    // the path leading out of the bundle.
    bundles.add(QStringLiteral("Outside"), QStringLiteral("../Good.action/libConvertToSmartQuotes.so"), QStringLiteral("ConvertToSmartQuotes"));
    const QString garbage = bundles.add(QStringLiteral("Garbage"), QStringLiteral("libGarbage.so"), QStringLiteral("Garbage"));
    QFile junk(QDir(garbage).filePath(QStringLiteral("libGarbage.so")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a library");
    // Closed so that the text is on disk before the registry tries to load it.
    junk.close();
    // Here the module is a good one, but the description names a class that it does not provide.
    const QString wrongClass = bundles.add(QStringLiteral("WrongClass"), QStringLiteral("libConvertToSmartQuotes.so"), QStringLiteral("SomethingElse"));
    ASSERT_TRUE(QFile::copy(installedModule("ConvertToSmartQuotes"), QDir(wrongClass).filePath(QStringLiteral("libConvertToSmartQuotes.so"))));

    // Made after all the bundles are written, so it finds them whenever it reads the folder.
    QVActionRegistry registry(QVConverterRegistry::shared(), bundles.folder.filePath(QStringLiteral("Automator")), *bundles.defaults);
    qv::RefPtr<QVAction> action = registry.actionWithIdentifier(QStringLiteral("com.example.Good"));
    ASSERT_TRUE(action);
    EXPECT_EQ(action->className(), QStringLiteral("ConvertToSmartQuotes"));
    auto text = qv::make<qv::TextStorage>(QStringLiteral("\"q\""));
    ASSERT_TRUE(action->runWithInput(actionstest::textDictionary(text), nullptr));
    // The action changes the storage it was given, so the result is read from the same text:
    // straight quotes have become curly ones.
    EXPECT_EQ(text->string(), QStringLiteral("\u201Cq\u201D"));

    // A refused bundle gives no action at all when asked for by identifier.
    for (const char* refused : { "Linked", "Outside" })
        EXPECT_FALSE(registry.actionWithIdentifier(QStringLiteral("com.example.") + QString::fromLatin1(refused))) << refused;
    // These bundles are still listed, as their descriptions are in order; the failure comes only
    // when an action is made from them, with an error that names the action.
    for (const char* broken : { "Garbage", "WrongClass" }) {
        const qv::Ref<QVActionBundle>* bundle = nullptr;
        for (const qv::Ref<QVActionBundle>& found : registry.allActionBundles()) {
            if (found->bundleIdentifier == QStringLiteral("com.example.") + QString::fromLatin1(broken))
                bundle = &found;
        }
        ASSERT_TRUE(bundle) << broken;
        qv::Error error;
        EXPECT_FALSE(registry.actionWithBundle(**bundle, &error)) << broken;
        EXPECT_EQ(error.localizedDescription(), QStringLiteral("The action “%1” could not be loaded.").arg(QString::fromLatin1(broken))) << broken;
    }
}

} // namespace
