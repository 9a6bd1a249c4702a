// The resource chooser of a sheet: the title of one project item, or of the item a key path reaches
// from it, as a link that follows the model and the template's parameters.

#include "PropertyListTestSupport.h"
#include "SheetFieldTestSupport.h"

#include "QVAppKit/editors/sheets/QVResourceObjectElement.h"

#include "QVWP/storage/QVXMLStorage.h"

#include "platform/text/AttributeNames.h"

using namespace sheettest;

namespace {

// A chooser in a paragraph "Friend: ...".
QString chooser(const QString& params, const QString& defaultText = {})
{
    return QStringLiteral("<p>Friend: <object id='r' type='application/x-quorvel-control' classid='resource'>%1%2</object></p>").arg(params, defaultText);
}

QString param(const QString& name, const QString& value)
{
    return QStringLiteral("<param name='%1' value='%2'/>").arg(name, value);
}

qv::Ref<QVXMLStorageDocument> showChooser(QVSheetModelSource* model, const QString& body)
{
    qv::Result<qv::Ref<QVXMLStorageDocument>> document = QVXMLStorageDocument::documentWithData(page(body), QUrl::fromLocalFile(QStringLiteral("/tmp/sheet.xhtml")));
    if (!document) {
        ADD_FAILURE() << document.error().localizedFailureReason().toStdString();
        std::abort();
    }
    (*document)->setController(model);
    (*document)->setDisplayElement(*(*document)->body());
    return *document;
}

QVResourceObjectElement& chooserOf(QVXMLStorageDocument& sheet)
{
    auto* found = dynamic_cast<QVResourceObjectElement*>(&element(sheet, QStringLiteral("r")));
    if (!found) {
        ADD_FAILURE() << "no resource chooser";
        std::abort();
    }
    return *found;
}

// The chooser's text in the sheet and the link over it (empty when the runs differ).
std::pair<QString, QString> shown(QVXMLStorageDocument& sheet)
{
    const qv::Range range = chooserOf(sheet).range();
    const QString string = sheet.textStorage()->string().mid(range.location, range.length);
    if (range.length == 0)
        return { string, QString() };
    qv::Range run;
    const qv::Value link = sheet.textStorage()->attributesAtIndex(range.location, &run).value(qv::LinkAttributeName);
    return { string, run.location <= range.location && run.end() >= range.end() ? link.toString() : QStringLiteral("<split>") };
}

} // namespace

// What the chooser shows for the item its parameters name.
TEST(SheetResourceChooser, ShowsTheTitleOrItsFallback)
{
    const struct {
        const char* name;
        QString body;
        QString text;
        QString link;
    } cases[] = {
        { "a titled item", chooser(param(QStringLiteral("resource"), QStringLiteral("urn:mara"))), QStringLiteral("Mara"), QStringLiteral("urn:mara") },
        { "an item without a title", chooser(param(QStringLiteral("resource"), QStringLiteral("urn:nameless"))), QStringLiteral("Untitled Resource"), QStringLiteral("urn:nameless") },
        // The parameters are read before the default text is kept: at load an unknown item is "Unassigned".
        { "no such item, default text", chooser(param(QStringLiteral("resource"), QStringLiteral("urn:nobody")), QStringLiteral("Nobody yet")), QStringLiteral("Unassigned"), QStringLiteral("Unassigned") },
        { "a key path without a value", chooser(param(QStringLiteral("resource"), QStringLiteral("urn:mara")) + param(QStringLiteral("property-keypath"), QStringLiteral("home"))), QStringLiteral("Unassigned"), QStringLiteral("Unassigned") },
        { "no resource parameter", chooser(QString(), QStringLiteral("Nobody yet")), QString(), QString() },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        PropertyListModel model;
        (void)model.model()->createResource(QStringLiteral("urn:nameless"), QVCharacterClass);
        qv::Ref<QVXMLStorageDocument> sheet = showChooser(&model, test.body);
        EXPECT_EQ(shown(*sheet), std::make_pair(test.text, test.link));
        EXPECT_EQ(text(*sheet), QStringLiteral("Friend: %1\n").arg(test.text));
    }
}

// The title follows renames, the key path follows the item assigned under it, and the parameters follow
// the template: a later parameter naming no item shows the authored default text.
TEST(SheetResourceChooser, FollowsTheModelAndItsParameters)
{
    PropertyListModel model;
    qv::Ref<RDFResource> harbour = model.item(QStringLiteral("urn:harbour"), QVSettingClass, QStringLiteral("Harbour"));
    qv::RefPtr<RDFResource> tobinPlace = model.model()->findResource(QStringLiteral("urn:tobin-place"));
    qv::Ref<QVXMLStorageDocument> sheet = showChooser(&model, chooser(param(QStringLiteral("resource"), QStringLiteral("urn:mara")) + param(QStringLiteral("property-keypath"), QStringLiteral("home")), QStringLiteral("Homeless")));
    QVResourceObjectElement& found = chooserOf(*sheet);
    EXPECT_EQ(shown(*sheet).first, QStringLiteral("Unassigned"));

    model.mara->addValue(*harbour, HomeProperty);
    EXPECT_EQ(shown(*sheet), std::make_pair(QStringLiteral("Harbour"), QStringLiteral("urn:harbour")));
    harbour->setTitle(QStringLiteral("Old Harbour"));
    EXPECT_EQ(shown(*sheet).first, QStringLiteral("Old Harbour"));
    model.mara->replaceValue(harbour.ptr(), HomeProperty, tobinPlace.get());
    EXPECT_EQ(shown(*sheet), std::make_pair(QStringLiteral("Tobin"), QStringLiteral("urn:tobin-place")));
    // The old item is no longer followed.
    harbour->setTitle(QStringLiteral("Harbour again"));
    EXPECT_EQ(shown(*sheet).first, QStringLiteral("Tobin"));

    // A template rewriting the parameter re-targets the chooser; rewriting the element's own attributes does not.
    auto& resourceParam = dynamic_cast<QVXMLElement&>(*found.firstChild());
    ASSERT_EQ(resourceParam.getAttribute(QStringLiteral("name")), QStringLiteral("resource"));
    resourceParam.setAttribute(QStringLiteral("value"), QStringLiteral("urn:tolan"));
    EXPECT_EQ(found.resource(), model.tolan.get());
    EXPECT_EQ(shown(*sheet).first, QStringLiteral("Homeless"));
    EXPECT_EQ(shown(*sheet).second, QStringLiteral("Homeless"));
    found.setAttribute(QStringLiteral("title"), QStringLiteral("ignored"));
    EXPECT_EQ(found.resource(), model.tolan.get());
    model.tolan->addValue(*harbour, HomeProperty);
    EXPECT_EQ(shown(*sheet).first, QStringLiteral("Harbour again"));
    EXPECT_EQ(text(*sheet), QStringLiteral("Friend: Harbour again\n"));

    // Without a key path the chooser shows the item itself and follows its title.
    sheet = showChooser(&model, chooser(param(QStringLiteral("resource"), QStringLiteral("urn:tobin"))));
    model.tobin->setTitle(QStringLiteral("Tobin the Elder"));
    EXPECT_EQ(shown(*sheet), std::make_pair(QStringLiteral("Tobin the Elder"), QStringLiteral("urn:tobin")));

    // Unloading the sheet ends the following without touching the text.
    EXPECT_EQ(assertionReason([&] { sheet->doUnload(); }), QString());
    model.tobin->setTitle(QStringLiteral("Tobin again"));
    EXPECT_EQ(chooserOf(*sheet).observedObject(), nullptr);
    EXPECT_EQ(text(*sheet), QStringLiteral("Friend: Tobin the Elder\n"));
}

TEST(SheetResourceChooser, WithoutAModelLogsAndShowsTheFallback)
{
    WarningCapture warnings;
    qv::Ref<QVXMLStorageDocument> sheet = showChooser(nullptr, chooser(param(QStringLiteral("resource"), QStringLiteral("urn:mara"))));
    const QStringList logged = warnings.lines().filter(QStringLiteral("No Model"));
    ASSERT_EQ(logged.size(), 1);
    // The element's own description, then the message.
    EXPECT_TRUE(logged.first().startsWith(QStringLiteral("object (QVResourceObjectElement ")));
    EXPECT_TRUE(logged.first().endsWith(QStringLiteral(" No Model. Controller is probably not set.")));
    EXPECT_EQ(shown(*sheet).first, QStringLiteral("Unassigned"));
}

// The chooser's text is fixed: no caret goes into it and nothing may be typed there.
TEST(SheetResourceChooser, IsNotEditable)
{
    PropertyListModel model;
    qv::Ref<QVXMLStorageDocument> sheet = showChooser(&model, chooser(param(QStringLiteral("resource"), QStringLiteral("urn:mara"))));
    QVResourceObjectElement& found = chooserOf(*sheet);
    SheetCommandRecorder target;
    EXPECT_FALSE(found.isEditable());
    EXPECT_FALSE(found.shouldChangeTextInRange({ found.range().location + 1, 0 }, QStringLiteral("x"), target));
    EXPECT_EQ(found.filteredRangesForSelection({ found.range().location + 1, 0 }), std::nullopt);
}
