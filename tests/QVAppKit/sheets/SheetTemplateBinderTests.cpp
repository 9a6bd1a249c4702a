// Binding a shown sheet's templates: the walk keeps each template on its element, reuses it for a new
// context, and removing a subtree's templates stops them following the model.

#include "SheetTestSupport.h"
#include "TemplateTestModel.h"

#include "QVAppKit/editors/sheets/QVForEachTemplate.h"
#include "QVAppKit/editors/sheets/QVSheetTemplateBinder.h"
#include "QVAppKit/editors/sheets/QVValueOfTemplate.h"

using sheettest::contextFor;
using sheettest::QVNS;
using sheettest::SheetItem;

namespace {

// Reads back what the binder stored on the element under its key. The result is null when the
// element holds no template, which the removal test relies on.
QVTemplate* boundTemplate(QVXMLStorageElement& element)
{
    return element.userDataForKey(QVSheetTemplateBinder::TemplateKey).object<QVTemplate>();
}

// A title shown by a value-of, then a for-each of points, each a value-of of the current point.
const QString Sheet = QStringLiteral("<h1 id=\"title\" qv:template=\"value-of\" qv:select-keypath=\"$id.title\">Untitled</h1>"
                                     "<div id=\"points\" qv:template=\"for-each\" qv:select-keypath=\"$id.points\">"
                                     "<p qv:template=\"value-of\" qv:select-keypath=\"$current\">point</p></div>"
                                     "<p>end</p>");

} // namespace

TEST(SheetTemplateBinder, BindsTemplatesKeepsThemOnTheirElementsAndFollowsTheModel)
{
    // QVNS lands directly after "<div", inside the tag, so it has to bring its own leading space.
    auto sheet = sheettest::showBody(QStringLiteral("<div%1>%2</div>").arg(QVNS, Sheet));
    auto item = qv::make<SheetItem>();
    item->setTitle(QStringLiteral("Mara"));
    item->setPoints({ QStringLiteral("arrives"), QStringLiteral("leaves") });
    QVSheetTemplateBinder binder;
    binder.processTemplates(*sheet->body(), contextFor(*item));

    // The value-of replaces "Untitled", the for-each repeats its paragraph once per point, and
    // "end", which has no template, stays as written.
    EXPECT_EQ(sheettest::text(*sheet), QStringLiteral("Mara\narrives\nleaves\nend\n"));
    QVXMLStorageElement& title = sheettest::element(*sheet, QStringLiteral("title"));
    QVXMLStorageElement& points = sheettest::element(*sheet, QStringLiteral("points"));
    EXPECT_NE(dynamic_cast<QVValueOfTemplate*>(boundTemplate(title)), nullptr);
    EXPECT_NE(dynamic_cast<QVForEachTemplate*>(boundTemplate(points)), nullptr);

    // No further walk follows these setters, so the text can change only through the templates
    // already bound. Going from two points to one also makes the for-each drop a paragraph.
    item->setPoints({ QStringLiteral("returns") });
    item->setTitle(QStringLiteral("Mara Quell"));
    EXPECT_EQ(sheettest::text(*sheet), QStringLiteral("Mara Quell\nreturns\nend\n"));

    // A second walk with another item reuses the templates it bound.
    QVTemplate* titleTemplate = boundTemplate(title);
    auto other = qv::make<SheetItem>();
    other->setTitle(QStringLiteral("Ossian"));
    binder.processTemplates(*sheet->body(), contextFor(*other));
    // Compares identity, not just kind: a newly made value-of template would show the same text
    // but fail here.
    EXPECT_EQ(boundTemplate(title), titleTemplate);
    // This item was given no points, so the first item's "returns" has to go and nothing stands
    // between title and end.
    EXPECT_EQ(sheettest::text(*sheet), QStringLiteral("Ossian\nend\n"));
}

TEST(SheetTemplateBinder, RemovedTemplatesNoLongerFollowTheModel)
{
    auto sheet = sheettest::showBody(QStringLiteral("<div%1>%2</div>").arg(QVNS, Sheet));
    auto item = qv::make<SheetItem>();
    item->setTitle(QStringLiteral("Mara"));
    QVSheetTemplateBinder binder;
    binder.processTemplates(*sheet->body(), contextFor(*item));
    // Taken before the removal, so the last comparison also proves that removing templates leaves
    // the shown text alone: "Mara" stays and "Untitled" does not come back.
    const QString shown = sheettest::text(*sheet);

    binder.removeTemplates(*sheet->body());
    EXPECT_EQ(boundTemplate(sheettest::element(*sheet, QStringLiteral("title"))), nullptr);
    EXPECT_EQ(boundTemplate(sheettest::element(*sheet, QStringLiteral("points"))), nullptr);
    // One change for each kind of template: the title would reach a live value-of, the points a
    // live for-each.
    item->setTitle(QStringLiteral("Ossian"));
    item->setPoints({ QStringLiteral("arrives") });
    EXPECT_EQ(sheettest::text(*sheet), shown);
}
