// A character sheet page as a writer fills it in: the name typed into the name field, Tab to the home
// row, a setting linked by typing its title and a comma; undo takes the steps back one by one, latest
// first.

#include "PropertyListTestSupport.h"
#include "SheetPageTestSupport.h"

#include "QVWP/storage/QVXMLStorage.h"

#include "platform/foundation/UndoManager.h"
#include "platform/text/AttributeNames.h"

#include <QTest>

using namespace sheettest;

namespace {

const QString Wren = QStringLiteral("urn:wren");

QString nameAndFields()
{
    return QStringLiteral("<p>Name</p><object id='name' type='application/x-quorvel-control' classid='text-field'>"
                          "<param name='resource' value='%1'/><param name='property' value='%2'/></object>")
               .arg(Wren, QVTitleProperty)
        + propertyList(Wren, { HomeProperty, AgeProperty });
}

// Undoes until `done` holds (at most a few steps); answers how many undos it took, -1 when it never held.
int undoUntil(SheetPage& page, const std::function<bool()>& done)
{
    for (int steps = 1; steps <= 4 && page.view->undoManager()->canUndo(); ++steps) {
        page.view->undoManager()->undo();
        QApplication::processEvents();
        if (done())
            return steps;
    }
    return -1;
}

} // namespace

TEST(SheetPageUndo, TypeANameTabLinkASettingAndUndoEachStep)
{
    PropertyListModel model;
    qv::Ref<RDFResource> wren = model.model()->createResource(Wren, QVCharacterClass);
    SheetPage page = showSheetPage(sheettest::page(nameAndFields()), &model);
    page.controller->scrollView()->show();
    page.view->setFocus();
    QApplication::processEvents();
    QVPropertyListObjectElement& list = listOf(*page.sheet);

    page.view->setSelectedRange({ page.start(QStringLiteral("name")), 0 });
    typeKeys(page.view, QStringLiteral("Wren"));
    QApplication::processEvents();
    EXPECT_EQ(wren->title(), QStringLiteral("Wren"));

    QTest::keyClick(page.view, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(page.view->selectedRange(), list.rows().at(0)->editableRange());

    typeKeys(page.view, QStringLiteral("Tobin,"));
    QApplication::processEvents();
    const qv::RefPtr<RDFItem> home = wren->valueForProperty(HomeProperty);
    ASSERT_TRUE(home);
    EXPECT_EQ(home->stringValue(), QStringLiteral("urn:tobin-place")) << "the setting, not the character of that title";
    const qint64 token = list.rows().at(0)->editableRange().location;
    EXPECT_EQ(page.sheet->textStorage()->attribute(qv::LinkAttributeName, token).toString(), QStringLiteral("urn:tobin-place"));
    saveScreenshotIfAsked(page, QStringLiteral("-undo"));

    // The link goes first, the typed title next, the name last.
    EXPECT_GT(undoUntil(page, [&] { return !wren->valueForProperty(HomeProperty); }), 0);
    EXPECT_EQ(wren->title(), QStringLiteral("Wren"));
    EXPECT_TRUE(page.text().contains(QStringLiteral("Tobin"))) << page.text().toStdString();
    EXPECT_GT(undoUntil(page, [&] { return !page.text().contains(QStringLiteral("Tobin")); }), 0);
    EXPECT_EQ(wren->title(), QStringLiteral("Wren"));
    EXPECT_GT(undoUntil(page, [&] { return wren->title().isEmpty(); }), 0);
    EXPECT_FALSE(wren->valueForProperty(HomeProperty));
    EXPECT_EQ(page.sheet->body()->range().length, page.text().size());
}
