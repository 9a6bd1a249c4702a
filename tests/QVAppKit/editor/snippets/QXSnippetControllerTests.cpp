/*
 * Checks how a snippet store is loaded, searched, extended, written and reset, and how the
 * placeholders of a snippet expand into token attachments. A store is made from a JSON file or a
 * JSON value and falls back to seven factory snippets when it gets none, but a file whose JSON is
 * not a list gives no store at all. Snippets added through the store are given unique titles and
 * shortcuts, whereas ones put straight into its list keep theirs. Tests that need files use a
 * temporary directory, which is removed when the test ends.
 */
#include "QVAppKit/editors/editor/attachments/QXTokenAttachmentCell.h"
#include "QVAppKit/editors/editor/snippets/QXSnippetController.h"
#include "platform/foundation/JSONSerialization.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/MutableAttributedString.h"
#include "platform/text/TextAttachment.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

// Writes the bytes as Snippets.json in the directory, replacing an earlier file of that name, and
// returns its URL. The file object closes on return, so the contents are complete when the caller
// reads them.
QUrl writeFile(const QTemporaryDir& dir, const QByteArray& contents)
{
    const QString path = dir.filePath(QStringLiteral("Snippets.json"));
    QFile file(path);
    // An ASSERT macro returns without a value and so cannot be used in a function that returns
    // one; a failure is recorded here and the function goes on.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
    return QUrl::fromLocalFile(path);
}

// Keeps the store's order, so comparing the result checks the sequence as well as the names.
QStringList titles(QXSnippetController& store)
{
    QStringList list;
    for (const auto& snippet : store.snippets())
        list.append(snippet->title());
    return list;
}

// The order matters: with these seven at 0 to 6, the first snippet added to a factory store lands
// at index 7.
const QStringList FactoryTitles { "He Said", "She Said", "He Asked", "She Asked", "Name Asked", "Name Said", "Lorem" };

// The token cells of an expansion, in order.
QList<QXTokenAttachmentCell*> tokens(const qv::AttributedString& text)
{
    QList<QXTokenAttachmentCell*> cells;
    for (qint64 i = 0; i < text.length(); ++i) {
        // An attachment with another kind of cell goes in as a null entry and is not skipped, so a
        // caller has to check each pointer and can notice the wrong cell.
        if (auto* attachment = text.attribute(qv::AttachmentAttributeName, i).object<qv::TextAttachment>())
            cells.append(dynamic_cast<QXTokenAttachmentCell*>(attachment->attachmentCell().get()));
    }
    return cells;
}

} // namespace

TEST(QXSnippetController, FactorySnippetsWhenTheFileHoldsNone)
{
    QTemporaryDir dir;
    struct Case {
        const char* name;
        std::optional<QByteArray> contents; // none: no file
        bool error;
    } cases[] = {
        { "no file", std::nullopt, false },
        { "empty array", QByteArray("[]"), false },
        { "unparsable", QByteArray("[{\"title\": "), true },
    };
    for (const Case& test : cases) {
        // The cases share one directory, so the file of the case before is removed first.
        QFile::remove(dir.filePath(QStringLiteral("Snippets.json")));
        const QUrl url = test.contents ? writeFile(dir, *test.contents) : QUrl::fromLocalFile(dir.filePath(QStringLiteral("Snippets.json")));
        qv::Error error;
        auto store = QXSnippetController::initWithContentsOfURL(url, &error);
        ASSERT_TRUE(store) << test.name;
        // The store reports that it has no snippets of its own, even though its list is filled
        // with the factory ones.
        EXPECT_FALSE(store->hasSnippets()) << test.name;
        EXPECT_EQ(titles(*store), FactoryTitles) << test.name;
        // A missing file and an empty list count as normal and leave the error unset. Broken JSON
        // sets it, yet still yields a store with the factory list.
        EXPECT_EQ(!error.domain().isEmpty(), test.error) << test.name;
    }
    auto store = QXSnippetController::initWithJSONObject(std::nullopt);
    EXPECT_EQ(store->snippetForShortcut(QStringLiteral("lorem"))->snippet().left(11), QStringLiteral("Lorem ipsum"));
    EXPECT_EQ(store->snippetForTitle(QStringLiteral("He Said"))->snippet(), QStringLiteral("\"<#dialog#>,\" he said.<# #>"));
    // The blanks after the last placeholder are part of the text and differ: two here, one in
    // "Name Said" and none in "He Said".
    EXPECT_EQ(store->snippetForTitle(QStringLiteral("Name Asked"))->snippet(), QStringLiteral("\"<#dialog#>?\" <#name#> asked.<# #>  "));
    EXPECT_EQ(store->snippetForTitle(QStringLiteral("Name Said"))->snippet(), QStringLiteral("\"<#dialog#>,\" <#name#> said.<# #> "));
}

TEST(QXSnippetController, FileThatIsNoListGivesNoStoreAndAClearError)
{
    QTemporaryDir dir;
    // This is valid JSON, but its top level is a dictionary. Unlike the broken file above, it does
    // not lead to the factory list: there is no store, and the error carries the controller's own
    // code.
    const QUrl url = writeFile(dir, "{\"title\": \"x\"}");
    qv::Error error;
    EXPECT_FALSE(QXSnippetController::initWithContentsOfURL(url, &error));
    EXPECT_EQ(error.code(), QXSnippetController::UnreadableSnippetsError);
    EXPECT_TRUE(error.message().contains(QStringLiteral("does not hold a list of snippets")));
}

TEST(QXSnippetController, ReadsElementsInOrderAndDropsIncompleteOnesWhenWriting)
{
    QTemporaryDir dir;
    const QUrl url = writeFile(dir, R"([{"title": "A", "shortcut": "a", "snippet": "x<#y#>"},
        {"shortcut": "b", "snippet": "no title"}, 7, {"title": "C", "shortcut": "c", "snippet": 5}])");
    auto store = QXSnippetController::initWithContentsOfURL(url);
    ASSERT_TRUE(store);
    // The bare 7 is no dictionary and is dropped. The other three stay in order although two are
    // incomplete: a missing title and a snippet text given as a number both read as null.
    ASSERT_EQ(store->snippets().size(), 3);
    EXPECT_EQ(store->snippets()[0]->snippet(), QStringLiteral("x<#y#>"));
    EXPECT_TRUE(store->snippets()[1]->title().isNull());
    EXPECT_TRUE(store->snippets()[2]->snippet().isNull());
    const QUrl target = QUrl::fromLocalFile(dir.filePath(QStringLiteral("out.json")));
    // The store writes to a new file, so the result is read apart from the file it was loaded
    // from.
    store->setStoreURL(target);
    ASSERT_TRUE(store->snippetsDidChanage().has_value());
    QFile written(target.toLocalFile());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray data = written.readAll();
    EXPECT_TRUE(data.contains("\n")); // pretty-printed
    auto parsed = qv::JSONSerialization::JSONObjectWithData(data);
    ASSERT_TRUE(parsed.has_value());
    // Only "A" has a title, a shortcut and a text. The other two were read into the store but are
    // left out of the file.
    ASSERT_EQ(parsed->toArray().size(), 1);
    EXPECT_EQ(parsed->toArray()[0].toDictionary().value(QStringLiteral("title")).toString(), QStringLiteral("A"));
}

TEST(QXSnippetController, AddedSnippetsGetUniqueTitlesAndShortcuts)
{
    auto store = QXSnippetController::initWithJSONObject(std::nullopt);
    store->addSnippet(QXSnippet::create(QStringLiteral("He Said"), QStringLiteral("hs"), QStringLiteral("one")));
    store->addSnippet(QXSnippet::create(QStringLiteral("He Said"), QStringLiteral("hs"), QStringLiteral("two")));
    store->addSnippet(QXSnippet::create(QStringLiteral("New"), QStringLiteral("new"), QStringLiteral("three")));
    ASSERT_EQ(store->snippets().size(), 10);
    // The factory list already has "He Said" with "hs", so the two copies get the numbers 1 and 2.
    // A title takes its number after a space, a shortcut directly.
    EXPECT_EQ(store->snippets()[7]->title(), QStringLiteral("He Said 1"));
    EXPECT_EQ(store->snippets()[7]->shortcut(), QStringLiteral("hs1"));
    EXPECT_EQ(store->snippets()[8]->title(), QStringLiteral("He Said 2"));
    EXPECT_EQ(store->snippets()[8]->shortcut(), QStringLiteral("hs2"));
    EXPECT_EQ(store->snippets()[9]->title(), QStringLiteral("New"));
    // Lookups are exact and case-sensitive.
    EXPECT_FALSE(store->snippetForShortcut(QStringLiteral("HS")));
    EXPECT_EQ(store->snippetForShortcut(QStringLiteral("hs2"))->snippet(), QStringLiteral("two"));

    // Importing a file that holds no snippets adds numbered copies of the factory ones.
    auto imported = QXSnippetController::initWithJSONObject(qv::ValueArray {});
    for (const auto& snippet : imported->snippets())
        store->addSnippet(snippet);
    // The imported copies start at index 10. "He Said" has used 1 and 2 and goes on with 3, "She
    // Said" gets its first number, and the seventh, "Lorem", is at 16.
    EXPECT_EQ(store->snippets()[10]->title(), QStringLiteral("He Said 3"));
    EXPECT_EQ(store->snippets()[11]->title(), QStringLiteral("She Said 1"));
    EXPECT_EQ(store->snippets()[16]->shortcut(), QStringLiteral("lorem1"));
}

TEST(QXSnippetController, ABatchNamesEachSnippetAmongTheStoresAndThoseAddedBeforeIt)
{
    auto store = QXSnippetController::initWithJSONObject(std::nullopt);
    // Put straight into the list, this snippet keeps its names as given. That takes number 2 for
    // the title but 1 for the shortcut, so the two counts no longer run together.
    store->snippets().append(QXSnippet::create(QStringLiteral("He Said 2"), QStringLiteral("hs1"), QStringLiteral("x")));
    const qsizetype before = store->snippets().size();
    struct Case {
        const char* title;
        const char* shortcut;
        const char* uniqueTitle;
        const char* uniqueShortcut;
    };
    // Titles and shortcuts are numbered separately, each with the lowest free number. In the first
    // row title 1 and shortcut 2 are free; the second row then finds 1 and 2 taken for both and
    // gets 3. A name that already ends in a number is not counted up but gets another one
    // appended, as "He Said 1 1" shows.
    const Case cases[] = {
        { "He Said", "hs", "He Said 1", "hs2" },
        { "He Said", "hs", "He Said 3", "hs3" }, // "He Said 2" and "hs1" were the store's
        { "He Said 1", "hs1", "He Said 1 1", "hs11" }, // taken by the first of the batch
        { "He Said", "hs", "He Said 4", "hs4" },
        { "Fresh", "fr", "Fresh", "fr" },
        { "Fresh", "fr", "Fresh 1", "fr1" },
    };
    QList<qv::Ref<QXSnippet>> batch;
    for (const Case& item : cases)
        batch.append(QXSnippet::create(QString::fromLatin1(item.title), QString::fromLatin1(item.shortcut), QStringLiteral("text")));
    store->addSnippets(batch);
    // The batch is added whole and in its own order behind the store's snippets, so row i of the
    // table is at before + i.
    ASSERT_EQ(store->snippets().size(), before + qsizetype(std::size(cases)));
    for (qsizetype i = 0; i < qsizetype(std::size(cases)); ++i) {
        EXPECT_EQ(store->snippets()[before + i]->title(), QString::fromLatin1(cases[i].uniqueTitle)) << i;
        EXPECT_EQ(store->snippets()[before + i]->shortcut(), QString::fromLatin1(cases[i].uniqueShortcut)) << i;
    }
}

TEST(QXSnippetController, ABatchRunsOutOfNumbersAfter999AndKeepsTheRestUnnamed)
{
    auto store = QXSnippetController::initWithJSONObject(std::nullopt);
    QList<qv::Ref<QXSnippet>> many { QXSnippet::create(QStringLiteral("T"), QStringLiteral("t"), QStringLiteral("x")) };
    // "T" and "T 1" to "T 998" make 999 snippets at 0 to 998, and 999 is the only number still
    // free.
    for (int n = 1; n <= 998; ++n)
        many.append(QXSnippet::create(QStringLiteral("T %1").arg(n), QStringLiteral("t%1").arg(n), QStringLiteral("x")));
    store->setSnippets(many);
    QList<qv::Ref<QXSnippet>> batch;
    for (int i = 0; i < 3; ++i)
        batch.append(QXSnippet::create(QStringLiteral("T"), QStringLiteral("t"), QStringLiteral("y")));
    store->addSnippets(batch);
    // All three are added to the 999, although only the first finds a name. The two at 1000 and
    // 1001 have a null title and shortcut, which leaves 1000 snippets for the JSON.
    ASSERT_EQ(store->snippets().size(), 1002);
    EXPECT_EQ(store->snippets()[999]->title(), QStringLiteral("T 999"));
    EXPECT_EQ(store->snippets()[999]->shortcut(), QStringLiteral("t999"));
    for (int i : { 1000, 1001 }) {
        EXPECT_TRUE(store->snippets()[i]->title().isNull()) << i;
        EXPECT_TRUE(store->snippets()[i]->shortcut().isNull()) << i;
    }
    // Those left unnamed are not written.
    EXPECT_EQ(store->jsonObject().size(), 1000);
}

TEST(QXSnippetController, UniqueNamesRunOutAfter999)
{
    auto store = QXSnippetController::initWithJSONObject(std::nullopt);
    QList<qv::Ref<QXSnippet>> many { QXSnippet::create(QStringLiteral("T"), QStringLiteral("t"), QStringLiteral("x")) };
    // One more than in the batch test: with 1 to 999 all in use, no number is left even for a
    // single snippet.
    for (int n = 1; n <= 999; ++n)
        many.append(QXSnippet::create(QStringLiteral("T %1").arg(n), QStringLiteral("t%1").arg(n), QStringLiteral("x")));
    store->setSnippets(many);
    auto extra = QXSnippet::create(QStringLiteral("T"), QStringLiteral("t"), QStringLiteral("y"));
    // Running out is reported as a null string, not as a duplicate name, so a caller has to check
    // for it.
    EXPECT_TRUE(store->uniqueTitleForSnippet(*extra).isNull());
    EXPECT_TRUE(store->uniqueShortcutForSnippet(*extra).isNull());
}

TEST(QXSnippetController, ResetDeletesTheFileAndGoesBackToTheFactoryList)
{
    QTemporaryDir dir;
    const QUrl url = writeFile(dir, R"([{"title": "A", "shortcut": "a", "snippet": "x"}])");
    auto store = QXSnippetController::initWithContentsOfURL(url);
    // The reset deletes the file at the store's URL, so that URL is set to the file just read.
    store->setStoreURL(url);
    EXPECT_EQ(titles(*store), QStringList { "A" });
    store->resetToFactorDefaults();
    EXPECT_FALSE(QFile::exists(url.toLocalFile()));
    EXPECT_EQ(titles(*store), FactoryTitles);
}

TEST(QXSnippet, ExpansionTurnsPlaceholdersIntoTokens)
{
    // The stale attachment value must not survive the expansion, or plain text would carry an
    // attachment; the custom attribute has to be kept.
    const qv::ValueDictionary attributes { { QStringLiteral("custom"), 1 }, { qv::AttachmentAttributeName, QStringLiteral("stale") } };
    // An opening mark without its end stays as text, and "<##>" becomes a token with an empty
    // string. In "<#x#>#>" the first "#>" closes the placeholder and the second is left over as
    // text.
    struct Case {
        QString snippet;
        QString expected; // U+FFFC shown as "@"
        QStringList tokens;
    } cases[] = {
        { QStringLiteral("\"<#dialog#>,\" he said.<# #>"), QStringLiteral("\"@,\" he said.@"), { "dialog", " " } },
        { QStringLiteral("<#a"), QStringLiteral("<#a"), {} },
        { QStringLiteral("<##>"), QStringLiteral("@"), { "" } },
        { QStringLiteral("<#x#> and <#y#>!"), QStringLiteral("@ and @!"), { "x", "y" } },
        { QStringLiteral("<#x#>#>"), QStringLiteral("@#>"), { "x" } },
    };
    for (const Case& test : cases) {
        auto snippet = QXSnippet::create(QStringLiteral("T"), QStringLiteral("t"), test.snippet);
        auto text = snippet->attributedStringWithAttributes(attributes);
        QString shown = text->string();
        shown.replace(QChar(qv::AttachmentCharacter), u'@');
        EXPECT_EQ(shown, test.expected) << test.snippet.toStdString();
        QStringList found;
        for (QXTokenAttachmentCell* cell : tokens(*text)) {
            ASSERT_TRUE(cell);
            found.append(cell->stringValue());
            EXPECT_EQ(cell->tokenText()->string(), cell->stringValue());
            // An empty token text has no character 0 whose attribute could be read.
            if (!cell->stringValue().isEmpty()) {
                EXPECT_EQ(cell->tokenText()->attribute(QStringLiteral("custom"), 0).toInteger(), 1);
            }
        }
        EXPECT_EQ(found, test.tokens) << test.snippet.toStdString();
        // Text between tokens keeps the given attributes, less the attachment.
        for (qint64 i = 0; i < text->length(); ++i) {
            // The custom attribute is expected on the token characters too; only the check for a
            // missing attachment is limited to the other characters.
            EXPECT_EQ(text->attribute(QStringLiteral("custom"), i).toInteger(), 1);
            if (text->string().at(i) != QChar(qv::AttachmentCharacter)) {
                EXPECT_TRUE(text->attribute(qv::AttachmentAttributeName, i).isNull());
            }
        }
    }
}
