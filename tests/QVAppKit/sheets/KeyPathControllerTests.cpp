// Template key paths: what each path reads, the errors of bad paths, writing back, and following changes.

#include "SheetTestSupport.h"
#include "TemplateTestModel.h"

#include "QVAppKit/editors/sheets/QVKeyPathController.h"

using sheettest::SheetItem;

namespace {

struct Fixture {
    qv::Ref<SheetItem> item = qv::make<SheetItem>();
    qv::Ref<QVKeyPathController> controller = qv::make<QVKeyPathController>();

    Fixture()
    {
        item->setTitle(QStringLiteral("Ann"));
        item->setWord(QStringLiteral("brave"));
        item->setKind(QStringLiteral("title"));
        item->setPoints({ QStringLiteral("one"), QStringLiteral("two") });
    }
    QVPathContext context(qv::Value current = {}) const
    {
        return { { { QStringLiteral("id"), qv::Value(item) } }, std::move(current), qv::Value(qv::ValueDictionary { { QStringLiteral("word"), QStringLiteral("root word") } }) };
    }
    void bind(const QString& path, qv::Value current = {})
    {
        controller->setPathContext(context(std::move(current)));
        controller->setPath(path);
    }
};

} // namespace

TEST(KeyPathController, PathsReadTheirValues)
{
    struct Case {
        QString path;
        qv::ValueArray expected;
    };
    Fixture f;
    const qv::Value itemValue(f.item);
    const Case cases[] = {
        { QStringLiteral("$id"), { itemValue } },
        { QStringLiteral("$id.title"), { QStringLiteral("Ann") } },
        { QStringLiteral(" $ id . title "), { QStringLiteral("Ann") } },
        { QStringLiteral("$id.points"), { QStringLiteral("one"), QStringLiteral("two") } },
        { QStringLiteral("$id.partner"), {} },
        { QStringLiteral("$id.partner.title"), {} },
        // A key holds only letters and digits; the path ends silently at anything else.
        { QStringLiteral("$id.word_count"), { QStringLiteral("brave") } },
        { QStringLiteral("$id.title;junk"), { QStringLiteral("Ann") } },
        // A braced path's string value becomes a key.
        { QStringLiteral("$id.{$id.kind}"), { QStringLiteral("Ann") } },
        // Without a variable the path starts at the root object.
        { QStringLiteral("word"), { QStringLiteral("root word") } },
        { QString(), { qv::Value(qv::ValueDictionary { { QStringLiteral("word"), QStringLiteral("root word") } }) } },
        { QStringLiteral("$current"), { QStringLiteral("this repetition") } },
    };
    for (const Case& c : cases) {
        f.bind(c.path, QStringLiteral("this repetition"));
        EXPECT_EQ(f.controller->arrangedObjects(), c.expected) << c.path.toStdString();
        EXPECT_EQ(f.controller->pathValue(), c.expected) << c.path.toStdString();
    }
}

TEST(KeyPathController, BadPathsAreLoggedAndLeaveNothingBound)
{
    struct Case {
        QString path;
        QString reason;
    };
    const Case cases[] = {
        // A variable may only open a path; the message shows the path after the token it read.
        { QStringLiteral("a.$b"), QStringLiteral("Match for token 5 failed at \"b\".") },
        { QStringLiteral("$id.{$id.kind"), QStringLiteral("Match for token 3 failed at \"\".") },
        { QStringLiteral("$nobody.title"), QStringLiteral("Path variable \"nobody\" is not defined.") },
        // Outside any repetition "current" has no value.
        { QStringLiteral("$current"), QStringLiteral("Path variable \"current\" is not defined.") },
        { QStringLiteral("$id.{$id.points}"), QStringLiteral("Path component ") },
        // Braces nest only so deep, whatever a template holds.
        { QStringLiteral("$id.") + QString(40, u'{') + QStringLiteral("a") + QString(40, u'}'), QStringLiteral("Path nested too deeply at \"{{{{{{a}") },
        // A key read on a plain value, as when story data holds a literal where an object belongs.
        { QStringLiteral("$id.title.stringValue"), QStringLiteral("[<value \"Ann\"> valueForUndefinedKey:]: this class is not key value coding-compliant for the key stringValue.") },
    };
    for (const Case& c : cases) {
        Fixture f;
        // The first binding fails the same way as a later one: logged, nothing shown, nothing raised.
        f.bind(QStringLiteral("$id.title"));
        sheettest::WarningCapture warnings;
        EXPECT_NO_THROW(f.controller->setPath(c.path)) << c.path.toStdString();
        const QString prefix = QStringLiteral("Sheet path \"%1\" failed: %2").arg(c.path, c.reason);
        EXPECT_TRUE(warnings.lines().size() == 1 && warnings.lines().first().startsWith(prefix))
            << c.path.toStdString() << ": " << warnings.lines().join(u'|').toStdString();
        EXPECT_TRUE(f.controller->arrangedObjects().isEmpty()) << c.path.toStdString();
    }
    // The non-string component is named and the sentence stands as the program writes it.
    Fixture f;
    sheettest::WarningCapture warnings;
    f.bind(QStringLiteral("$id.{$id.points}"));
    ASSERT_EQ(warnings.lines().size(), 1);
    EXPECT_TRUE(warnings.lines().first().endsWith(QStringLiteral(" does is not a string."))) << warnings.lines().first().toStdString();
}

TEST(KeyPathController, NilPathAndMissingContextLeaveTheContentAlone)
{
    Fixture f;
    f.bind(QStringLiteral("$id.title"));
    f.controller->setPath(std::nullopt);
    EXPECT_EQ(f.controller->arrangedObjects(), qv::ValueArray { QStringLiteral("Ann") });

    auto unbound = qv::make<QVKeyPathController>();
    unbound->setPath(QStringLiteral("$id.title"));
    EXPECT_TRUE(unbound->arrangedObjects().isEmpty());
    EXPECT_TRUE(unbound->observedObjects().empty());
}

TEST(KeyPathController, WritesThroughTheOuterKeyPathOnly)
{
    Fixture f;
    f.bind(QStringLiteral("$id.{$id.kind}"));
    f.controller->setPathValue(QStringLiteral("Bea"));
    EXPECT_EQ(f.item->title(), QStringLiteral("Bea"));
    EXPECT_EQ(f.controller->arrangedObjects(), qv::ValueArray { QStringLiteral("Bea") });

    sheettest::WarningCapture warnings;
    f.bind(QStringLiteral("$id"));
    const int writes = f.item->titleWrites;
    f.controller->setPathValue(QStringLiteral("Cai"));
    EXPECT_TRUE(warnings.contains(QStringLiteral("Unanticipated case in setPathValue"))) << warnings.lines().join(u'|').toStdString();
    EXPECT_EQ(f.item->titleWrites, writes);
    EXPECT_EQ(f.item->title(), QStringLiteral("Bea"));
}

TEST(KeyPathController, FollowsWhatThePathRead)
{
    Fixture f;
    f.bind(QStringLiteral("$id.{$id.kind}"));
    // The braced level and the outer level are observed, each on its own object and key path.
    ASSERT_EQ(f.controller->observedObjects().size(), 2u);
    EXPECT_EQ(f.controller->observedPaths(), (QStringList { QStringLiteral("kind"), QStringLiteral("title") }));

    f.item->setTitle(QStringLiteral("Dee"));
    EXPECT_EQ(f.controller->arrangedObjects(), qv::ValueArray { QStringLiteral("Dee") });

    // A change of the braced value reads the path again: now the key is "word".
    f.item->setKind(QStringLiteral("word"));
    EXPECT_EQ(f.controller->arrangedObjects(), qv::ValueArray { QStringLiteral("brave") });
    EXPECT_EQ(f.controller->observedPaths(), (QStringList { QStringLiteral("kind"), QStringLiteral("word") }));
    f.item->setTitle(QStringLiteral("Eve"));
    EXPECT_EQ(f.controller->arrangedObjects(), qv::ValueArray { QStringLiteral("brave") });

    // An empty braced value leaves the outer key path empty: the content is the item itself.
    f.item->setKind(QString());
    EXPECT_EQ(f.controller->arrangedObjects(), qv::ValueArray { qv::Value(f.item) });
    f.item->setKind(QStringLiteral("title"));
    EXPECT_EQ(f.controller->arrangedObjects(), qv::ValueArray { QStringLiteral("Eve") });

    // A change that breaks the path is logged, not thrown into the model's setter.
    sheettest::WarningCapture warnings;
    f.item->setKind(QStringLiteral("nonesuch"));
    EXPECT_FALSE(warnings.lines().filter(QStringLiteral("nonesuch")).isEmpty()) << warnings.lines().join(u'|').toStdString();
    f.item->setKind(QStringLiteral("title"));
    EXPECT_EQ(f.controller->arrangedObjects(), qv::ValueArray { QStringLiteral("Eve") });

    // Rebinding removes the old observations.
    f.bind(QStringLiteral("$id"));
    EXPECT_TRUE(f.controller->observedObjects().empty());
    EXPECT_FALSE(f.item->isObserved());
}
