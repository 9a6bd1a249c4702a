/*
 * Exercises a settings store kept in a file and the controller that adds initial values beneath
 * it. A read through the controller tries the stored value, then the registered default, then the
 * initial value; the store itself knows only the first two. Only stored values reach the file,
 * which tests confirm by calling synchronize and opening a second store on the same path. The
 * controller's fixture extends the store's, so both work on one temporary file, and changes made
 * through either reach the controller's observers.
 */
#include "platform/foundation/KeyValueObserving.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaultsController.h"

#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace qv;

namespace {

// Each test gets a store of its own in a temporary folder; the user's settings are never touched.
struct UserDefaultsTest : ::testing::Test {
    // Declared before the store because members are built in order and the store's path comes from
    // this folder. Destruction runs the other way, so the fixture lets go of the store before the
    // folder is removed.
    QTemporaryDir folder;
    QString path() const { return folder.filePath("Test.defaults"); }
    Ref<UserDefaults> defaults = make<UserDefaults>(folder.filePath("Test.defaults"));
};

TEST_F(UserDefaultsTest, StoredValueWinsOverTheRegisteredDefault)
{
    defaults->registerDefaults({ { "QVTabStyleShortcutEnabled", true }, { "QXInspectorType", 2 } });
    EXPECT_TRUE(defaults->boolForKey("QVTabStyleShortcutEnabled"));
    EXPECT_FALSE(defaults->hasStoredValue("QVTabStyleShortcutEnabled"));
    // A stored false must hide the registered true instead of counting as missing. Removing it
    // uncovers the default again.
    defaults->setBool(false, "QVTabStyleShortcutEnabled");
    EXPECT_FALSE(defaults->boolForKey("QVTabStyleShortcutEnabled"));
    defaults->removeObject("QVTabStyleShortcutEnabled");
    EXPECT_TRUE(defaults->boolForKey("QVTabStyleShortcutEnabled"));
    EXPECT_EQ(defaults->persistentDomain(), ValueDictionary()) << "registered defaults are never stored";
}

TEST_F(UserDefaultsTest, ValuesKeepTheirTypesAcrossAReload)
{
    const QDateTime date = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    // The values are picked to show a lost type: 1 << 40 does not fit in 32 bits, 2.0 has no
    // fraction to mark it as a double, and the data starts with a zero byte, hence its explicit
    // length.
    const ValueDictionary stored {
        { "bool", true },
        { "integer", qint64(1) << 40 },
        { "double", 2.0 },
        { "string", "Courier Prime" },
        { "data", QByteArray("\0\1\2", 3) },
        { "date", date },
        { "url", QUrl("file:///tmp/a%20b") },
        { "list", ValueArray { "a", 1, ValueDictionary { { "x", 1.5 } } } },
        { "dictionary", ValueDictionary { { "public.rtf", "com.quorvel.Automator.RTFImportAction" } } },
    };
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
        defaults->setObject(it.value(), it.key());
    ASSERT_TRUE(defaults->synchronize());

    Ref<UserDefaults> reread = make<UserDefaults>(path());
    EXPECT_EQ(reread->persistentDomain(), stored);
    // Numbers of different types compare equal, so the comparison above would accept 2.0 read back
    // as the integer 2. The kinds are therefore checked on their own.
    EXPECT_EQ(reread->objectForKey("integer").kind(), Value::Kind::Integer);
    EXPECT_EQ(reread->objectForKey("double").kind(), Value::Kind::Double);
}

TEST_F(UserDefaultsTest, TypedReadersConvertNumbersAndStrings)
{
    struct Case {
        Value stored;
        bool asBool;
        qint64 asInteger;
        double asDouble;
        QString asString;
    };
    // Each reader converts in its own way: "YES" is true but 0 as a number, "12" is both true and
    // 12, and 2.5 loses its fraction as an integer. A null reads as false, 0 and an empty string.
    const Case cases[] = {
        { true, true, 1, 1.0, "1" },
        { 0, false, 0, 0.0, "0" },
        { 2.5, true, 2, 2.5, "2.5" },
        { "YES", true, 0, 0.0, "YES" },
        { "true", true, 0, 0.0, "true" },
        { "12", true, 12, 12.0, "12" },
        { "no", false, 0, 0.0, "no" },
        { Value(), false, 0, 0.0, "" },
    };
    for (const Case& c : cases) {
        defaults->setObject(c.stored, "k");
        SCOPED_TRACE(c.stored.debugString().toStdString());
        EXPECT_EQ(defaults->boolForKey("k"), c.asBool);
        EXPECT_EQ(defaults->integerForKey("k"), c.asInteger);
        EXPECT_DOUBLE_EQ(defaults->doubleForKey("k"), c.asDouble);
        EXPECT_EQ(defaults->stringForKey("k"), c.asString);
    }
    defaults->setObject(ValueArray { "a", "b" }, "list");
    EXPECT_EQ(defaults->stringArrayForKey("list"), (QStringList { "a", "b" }));
    defaults->setObject(ValueArray { "a", 1 }, "mixed");
    // A single element that is not a string makes the whole list read as empty; it is neither
    // skipped nor converted.
    EXPECT_TRUE(defaults->stringArrayForKey("mixed").isEmpty());
}

TEST_F(UserDefaultsTest, ObjectsAreRefusedAndLeaveTheStoreUnchanged)
{
    defaults->setObject("kept", "k");
    // The refused call must not clear the key on its way, so the earlier value is still read.
    defaults->setObject(Value(make<Object>()), "k");
    EXPECT_EQ(defaults->objectForKey("k"), Value("kept"));
}

TEST_F(UserDefaultsTest, AnUnreadableFileIsKeptAsideAndReadsEmpty)
{
    {
        // The inner scope closes the file, so its bytes are written out before a store reads them.
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a preferences file at all");
    }
    // The fixture's own store was made before this file existed, so a second one is needed to meet
    // the damaged contents.
    Ref<UserDefaults> damaged = make<UserDefaults>(path());
    EXPECT_TRUE(damaged->persistentDomain().isEmpty());
    QFile aside(path() + ".corrupt");
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), QByteArray("not a preferences file at all"));
}

TEST_F(UserDefaultsTest, KeyObserversAndTheChangeNotificationHearEachChange)
{
    int notifications = 0;
    NotificationCenter::defaultCenter().addObserver(this, UserDefaultsDidChangeNotification, defaults.ptr(),
        [&](const Notification&) { ++notifications; });
    std::vector<Value> seen;
    // The callback dereferences newValue, which the New option asks for.
    KeyValueObservation observation = defaults->observe("QXInspectorType", KeyValueObservingOption::New,
        [&](Object&, const KeyValueChange& change) { seen.push_back(*change.newValue); });
    defaults->registerDefaults({ { "QXInspectorType", 2 } });
    defaults->setInteger(4, "QXInspectorType");
    defaults->removeObject("QXInspectorType");
    NotificationCenter::defaultCenter().removeObserver(this);
    // Registering the default is itself a change, to 2. The stored 4 then covers it, and removal
    // reports 2 again because the default shows through. Each of the three calls also posts one
    // notification.
    EXPECT_EQ(seen, (std::vector<Value> { 2, 4, 2 }));
    EXPECT_EQ(notifications, 3);
}

// The file is written afresh (a new file renamed over the old) whenever the store has changes to save.
ino_t fileIdentity(const QString& path)
{
    struct stat status { };
    // A new file made while the old one still exists cannot share its inode number, so a changed
    // number means a rewrite. Failure gives 0, which the caller must rule out first, or two
    // failures would pass for an untouched file.
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}

TEST_F(UserDefaultsTest, SettingWhatTheStoreHoldsLeavesTheFileAlone)
{
    struct Case {
        const char* name;
        Value held;
        Value set;
        bool rewritten;
        Value::Kind readBack;
    };
    // 1 and 1.0 compare equal, yet skipping that write would bring back an integer on reload, so
    // the kind has to count as well as the value. The order within a list counts too.
    const Case cases[] = {
        { "the same string", "Courier Prime", "Courier Prime", false, Value::Kind::String },
        { "the same list", ValueArray { "file:///a.qvproj", "file:///b.qvproj" }, ValueArray { "file:///a.qvproj", "file:///b.qvproj" }, false, Value::Kind::Array },
        { "another order", ValueArray { "file:///a.qvproj", "file:///b.qvproj" }, ValueArray { "file:///b.qvproj", "file:///a.qvproj" }, true, Value::Kind::Array },
        { "an equal number of another type", 1, 1.0, true, Value::Kind::Double },
        { "another string", "Courier Prime", "Palatino", true, Value::Kind::String },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        defaults->setObject(test.held, "key");
        ASSERT_TRUE(defaults->synchronize());
        // Read after the held value is saved, so a different number later can only come from the
        // second set.
        const ino_t before = fileIdentity(path());
        ASSERT_NE(before, ino_t(0));
        int heard = 0;
        // Observing starts once the held value is in place, so only the set under test is counted.
        KeyValueObservation observation = defaults->observe("key", KeyValueObservingOption::New, [&](Object&, const KeyValueChange&) { ++heard; });
        defaults->setObject(test.set, "key");
        ASSERT_TRUE(defaults->synchronize());
        EXPECT_EQ(fileIdentity(path()) != before, test.rewritten);
        EXPECT_EQ(heard, 1) << "observers hear every set, whether or not it changes the file";
        Ref<UserDefaults> reread = make<UserDefaults>(path());
        EXPECT_EQ(reread->objectForKey("key"), test.set);
        EXPECT_EQ(reread->objectForKey("key").kind(), test.readBack);
    }
}

struct UserDefaultsControllerTest : UserDefaultsTest {
    // The base fixture is built first, so the store already exists when it is handed to the
    // controller.
    Ref<UserDefaultsController> controller = make<UserDefaultsController>(*defaults,
        ValueDictionary { { "QVTypewriterScrollingEnabled", false }, { "QVApplyStyleOnCreate", true } });
};

TEST_F(UserDefaultsControllerTest, InitialValuesAreReadButNeverStored)
{
    EXPECT_EQ(controller->valueForKeyPath("values.QVApplyStyleOnCreate"), Value(true));
    EXPECT_TRUE(defaults->objectForKey("QVApplyStyleOnCreate").isNull()) << "the defaults see stored values only";
    EXPECT_TRUE(defaults->persistentDomain().isEmpty());
    // Saving must not write the initial values out either, so a second store on the same path is
    // still empty.
    ASSERT_TRUE(defaults->synchronize());
    EXPECT_TRUE(make<UserDefaults>(path())->persistentDomain().isEmpty());

    controller->setValueForKeyPath(false, "values.QVApplyStyleOnCreate");
    EXPECT_EQ(controller->valueForKeyPath("values.QVApplyStyleOnCreate"), Value(false)) << "a stored value wins";
    EXPECT_EQ(defaults->objectForKey("QVApplyStyleOnCreate"), Value(false));

    defaults->registerDefaults({ { "QVTypewriterScrollingEnabled", true } });
    EXPECT_EQ(controller->valueForKeyPath("values.QVTypewriterScrollingEnabled"), Value(true))
        << "a registered default comes before the initial value";
}

TEST_F(UserDefaultsControllerTest, RevertAndRemovalFallBackToTheInitialValue)
{
    controller->setValueForKeyPath(false, "values.QVApplyStyleOnCreate");
    controller->setValueForKeyPath("kept", "values.QXOther");
    // Reverting removes the stored values instead of storing the initial ones over them: the key
    // has no stored value afterwards, yet reads true through the controller.
    controller->revertToInitialValues();
    EXPECT_FALSE(defaults->hasStoredValue("QVApplyStyleOnCreate"));
    EXPECT_EQ(controller->valueForKeyPath("values.QVApplyStyleOnCreate"), Value(true));
    EXPECT_EQ(defaults->objectForKey("QXOther"), Value("kept")) << "keys without an initial value are not touched";

    controller->setValueForKeyPath(true, "values.QVTypewriterScrollingEnabled");
    // Setting null through the controller removes the stored value, so the read falls back to the
    // initial false.
    controller->setValueForKeyPath(Value(), "values.QVTypewriterScrollingEnabled");
    EXPECT_FALSE(defaults->hasStoredValue("QVTypewriterScrollingEnabled"));
    EXPECT_EQ(controller->valueForKeyPath("values.QVTypewriterScrollingEnabled"), Value(false));
}

TEST_F(UserDefaultsControllerTest, ObserverOfValuesKeySeesEachChangeOnce)
{
    std::vector<std::pair<Value, Value>> seen;
    KeyValueObservation observation = controller->observe("values.QVApplyStyleOnCreate",
        KeyValueObservingOption::New | KeyValueObservingOption::Old,
        [&](Object& object, const KeyValueChange& change) {
            // The observer is given the controller as the changed object, even when the change was
            // made directly on the defaults.
            EXPECT_EQ(&object, controller.ptr());
            seen.push_back({ *change.oldValue, *change.newValue });
        });

    controller->setValueForKeyPath(false, "values.QVApplyStyleOnCreate"); // through the controller
    defaults->setBool(true, "QVApplyStyleOnCreate"); // through the defaults
    controller->revertToInitialValues(); // removal: back to the initial value
    controller->setInitialValues({ { "QVApplyStyleOnCreate", false } }); // a new initial value
    controller->setValueForKeyPath(3, "values.Unrelated");

    // The key starts at its initial true. Storing false and then true gives the first two pairs.
    // Reverting removes the stored true and uncovers the initial true, which is reported although
    // nothing differs. The new initial value gives the last pair, and the unrelated key adds none.
    const std::vector<std::pair<Value, Value>> expected {
        { true, false },
        { false, true },
        { true, true },
        { true, false },
    };
    EXPECT_EQ(seen, expected);
}

} // namespace
