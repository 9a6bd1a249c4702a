// Token spans of a project's text find the item their title names, or have the project make one.

#include "ItemsTestSupport.h"

#include "QuorvelApp/model/items/ProjectItemTypes.h"
#include "QuorvelApp/model/plugins/ProjectPlugins.h"

#include "QVAppKit/editors/plugins/QVPlugin.h"
#include "QVWP/textobjects/QVKVOTokenSpan.h"
#include "platform/foundation/Exception.h"

namespace {

// A plug-in that makes characters into the cast.
class CastPlugin : public QVPlugin {
public:
    QString name() const override { return QStringLiteral("Character"); }
    bool makesResources() const override { return true; }
    // The new resource goes into the model the cast belongs to, with an empty identifier and the
    // requested type. The plug-in gives it no title, so the "Ben" checked in the test has to come
    // from the code that asked for it.
    qv::RefPtr<RDFResource> makeResourceOfType(const QString& type, bool insert) override
    {
        qv::Ref<RDFResource> made = cast->model()->createResource(QString(), type);
        if (insert)
            cast->addItem(made);
        return made;
    }
    // Has to be set before a resource is requested, because it is dereferenced without a check.
    qv::RefPtr<RDFResource> cast;
};

class TokenItemsTest : public itemstest::ProjectFixture {
protected:
    qv::Ref<QVKVOTokenSpan> token(const QString& type)
    {
        qv::Ref<QVKVOTokenSpan> span = qv::make<QVKVOTokenSpan>();
        span->setPropertyClass(type);
        return span;
    }
};

TEST_F(TokenItemsTest, ATitleFindsItsItemOrTheProjectMakesOne)
{
    qv::Ref<RDFResource> cast = folder("Cast");
    qv::Ref<RDFResource> anna = item("Anna", cast);
    qv::Ref<CastPlugin> plugin = qv::make<CastPlugin>();
    plugin->cast = cast;
    plugin->initWithDocument(*document);
    // Only the character type gets a handler here. The other test registers none, which is why its
    // setting type cannot be made.
    ProjectPlugins::of(*document).setRdfTypeHandlers({ { QVCharacterClass, qv::Ref<QVPlugin>(*plugin) } });
    qv::Ref<QXStyledTextObject> text = textOf(textFile("scene.xml", { { "Body Text", "Anna meets Ben.\n" } }));
    qv::Ref<QVKVOTokenSpan> characters = token(QVCharacterClass);

    // Pointers are compared rather than titles, so a second item also called Anna would fail the
    // test.
    EXPECT_EQ(text->textSpanObjectForTitle(characters, "Anna").get(), anna.ptr());
    qv::RefPtr<qv::Object> ben = text->textSpanObjectForTitle(characters, "Ben");
    auto* made = dynamic_cast<RDFResource*>(ben.get());
    ASSERT_TRUE(made);
    EXPECT_EQ(made->title(), "Ben");
    EXPECT_EQ(made->resourceType(), QVCharacterClass);
    EXPECT_EQ(itemstest::titles(cast->items()), QStringList({ "Anna", "Ben" })) << "made where the plug-in puts new items";
    EXPECT_EQ(text->textSpanObjectForTitle(characters, "Ben").get(), made) << "found the next time";
}

TEST_F(TokenItemsTest, TypesTheProjectCannotMakeGiveNothingAndOtherSpansMayNotAsk)
{
    qv::Ref<QXStyledTextObject> text = textOf(textFile("scene.xml", { { "Body Text", "Words.\n" } }));
    // Counted before the lookups, so that a resource created and then abandoned would show up as a
    // difference.
    const qint64 before = model.subjects().size();
    EXPECT_FALSE(text->textSpanObjectForTitle(token(QVSettingClass), "Harbour"));
    EXPECT_FALSE(text->textSpanObjectForTitle(token(QString()), "Harbour"));
    EXPECT_EQ(model.subjects().size(), before);
    qv::Ref<QVTextSpan> plain = qv::make<QVTextSpan>();
    // A span that is not a token span is a misuse and throws, whereas a type without a maker just
    // gives null.
    EXPECT_THROW(text->textSpanObjectForTitle(plain, "Harbour"), qv::Exception);
}

} // namespace
