/*
 * Checks how an array controller keeps arranged rows, selection and bound content in step. A small
 * model object holds an ordered array under the key "styles", and the fixture fills that array
 * before it binds a controller to the key. The tests then make changes through the controller, the
 * model and a table view, and compare names. Content order and arranged order are separate:
 * sorting changes the second and leaves the first as it was.
 */
#include "platform/foundation/KeyValueCoding.h"
#include "platform/foundation/KeyValueObserving.h"
#include "platform/ui/itemviews/ArrayController.h"
#include "platform/ui/itemviews/OutlineView.h"

#include "platform/ui/support/UiTestSupport.h"

#include <gtest/gtest.h>

#include <QTest>

using namespace uitest;

namespace {

class Style : public qv::Object {
public:
    explicit Style(QString name)
        : m_name(std::move(name)) { }
    QString name() const { return m_name; }

    const qv::KeyTable& keyTable() const override
    {
        static const qv::KeyTable table = qv::KeyTableBuilder<Style>(qv::Object::keyTable()).readOnly("name", &Style::name).build();
        return table;
    }

private:
    QString m_name;
};

// A style sheet whose "styles" are a writable to-many key, as list windows bind them.
class Sheet : public qv::Object {
public:
    qv::ValueArray styles() const { return m_styles; }
    void setStyles(const qv::ValueArray& styles)
    {
        // The assignment runs inside the change block so that observers of "styles", the bound
        // controller among them, hear of it. A bare write to m_styles would leave them showing the
        // old array.
        changeValueForKey(QStringLiteral("styles"), [&] { m_styles = styles; });
    }
    qv::Ref<Style> add(const QString& name)
    {
        auto style = qv::make<Style>(name);
        // Appends to a copy and hands the whole array to setStyles, so an addition is announced as
        // a new value for the key.
        qv::ValueArray styles = m_styles;
        styles.append(qv::Value(style));
        setStyles(styles);
        return style;
    }
    QStringList names() const
    {
        QStringList names;
        for (const qv::Value& style : m_styles)
            names.append(static_cast<Style*>(style.objectPointer())->name());
        return names;
    }

    const qv::KeyTable& keyTable() const override
    {
        static const qv::KeyTable table = qv::KeyTableBuilder<Sheet>(qv::Object::keyTable()).property("styles", &Sheet::styles, &Sheet::setStyles).build();
        return table;
    }

private:
    qv::ValueArray m_styles;
};

// The cast is unchecked, so the list must hold nothing but Style objects.
QStringList namesOf(const QList<qv::Object*>& objects)
{
    QStringList names;
    for (qv::Object* object : objects)
        names.append(static_cast<Style*>(object)->name());
    return names;
}

struct Fixture {
    Fixture()
    {
        // Filled before the binding, so the controller starts with four objects. While no sort is
        // set, the tests' indexes count in this order: Body 0, Heading 1, Quote 2, Caption 3.
        for (const char* name : { "Body", "Heading", "Quote", "Caption" })
            sheet->add(QString::fromLatin1(name));
        controller->bindContent(*sheet, QStringLiteral("styles"));
    }
    qv::Ref<Sheet> sheet = qv::make<Sheet>();
    qv::Ref<qv::ArrayController> controller = qv::make<qv::ArrayController>();
};

} // namespace

TEST(ArrayController, KeepsItsSelectionByObjectThroughSortingAndFiltering)
{
    Fixture fixture;
    auto& controller = *fixture.controller;
    EXPECT_EQ(namesOf(controller.selectedObjects()), QStringList { "Body" }); // never empty while there are objects
    ASSERT_TRUE(controller.setSelectionIndexes(qv::IndexSet { 1, 2 }));
    int indexNotices = 0;
    auto observation = controller.observe(QStringLiteral("selectionIndexes"), 0, [&](qv::Object&, const qv::KeyValueChange&) { ++indexNotices; });

    // Sorting moves Caption from row 3 to row 1, which pushes Heading and Quote from rows 1 and 2
    // to 2 and 3.
    controller.setSortDescriptors({ { QStringLiteral("name") } });
    EXPECT_EQ(namesOf(controller.arrangedObjects()), (QStringList { "Body", "Caption", "Heading", "Quote" }));
    EXPECT_EQ(namesOf(controller.selectedObjects()), (QStringList { "Heading", "Quote" }));
    EXPECT_EQ(controller.selectionIndexes(), (qv::IndexSet { 2, 3 }));
    EXPECT_GE(indexNotices, 1); // the same objects, but at new indexes

    // Filtering out one selected object keeps the other; filtering out both selects the nearest row.
    controller.setFilterPredicate([](const qv::Object& object) { return static_cast<const Style&>(object).name() != "Quote"; });
    EXPECT_EQ(namesOf(controller.selectedObjects()), QStringList { "Heading" });
    // Heading was row 2 of Body, Caption, Heading. Body and Caption are the names below "D", so
    // the nearest row left is 1, Caption.
    controller.setFilterPredicate([](const qv::Object& object) { return static_cast<const Style&>(object).name() < "D"; });
    EXPECT_EQ(namesOf(controller.selectedObjects()), QStringList { "Caption" });

    // With this off, losing the last selected object selects nothing: Caption is filtered out, and
    // Body remains but is not picked.
    controller.setAvoidsEmptySelection(false);
    controller.setFilterPredicate([](const qv::Object& object) { return static_cast<const Style&>(object).name() == "Body"; });
    EXPECT_TRUE(controller.selectedObjects().isEmpty());
    EXPECT_FALSE(controller.canRemove());
    EXPECT_EQ(controller.selectionIndex(), -1);
}

TEST(ArrayController, AddsAndRemovesThroughTheBoundArray)
{
    Fixture fixture;
    auto& controller = *fixture.controller;
    controller.setSortDescriptors({ { QStringLiteral("name") } });

    auto draft = qv::make<Style>(QStringLiteral("Draft"));
    controller.addObject(draft);
    EXPECT_EQ(fixture.sheet->names(), (QStringList { "Body", "Heading", "Quote", "Caption", "Draft" }));
    EXPECT_EQ(controller.selectedObjects(), QList<qv::Object*> { draft.ptr() });
    EXPECT_EQ(controller.selectionIndex(), 2); // arranged between Caption and Heading

    // Inserting at an arranged index goes before that object in the content.
    controller.insertObjectAtArrangedIndex(qv::make<Style>(QStringLiteral("Aside")), 3);
    // Arranged row 3 was Heading, after Body, Caption and Draft. Heading sits at content index 1,
    // so that is where Aside lands.
    EXPECT_EQ(fixture.sheet->names(), (QStringList { "Body", "Aside", "Heading", "Quote", "Caption", "Draft" }));

    // Removing the selection selects what now sits at its place.
    controller.setSelectedObjects({ draft.ptr() });
    // Aside sorts first, so Draft is now row 3. Once it is gone, Heading moves up into row 3.
    const qint64 at = controller.selectionIndex();
    controller.removeSelectedObjects();
    EXPECT_FALSE(fixture.sheet->names().contains("Draft"));
    EXPECT_EQ(controller.selectionIndex(), at);
    EXPECT_EQ(namesOf(controller.selectedObjects()), QStringList { "Heading" });

    // A change made to the array elsewhere is followed too.
    fixture.sheet->setStyles({});
    // The selection may be empty here although the controller avoids that by default: no object is
    // left to pick.
    EXPECT_EQ(controller.arrangedCount(), 0);
    EXPECT_TRUE(controller.selectedObjects().isEmpty());
}

TEST(ArrayController, ATableViewSharesItsSelection)
{
    Fixture fixture;
    auto& controller = *fixture.controller;
    qv::TableView view;
    view.resize(300, 200);
    view.bind(fixture.controller, { { QStringLiteral("name"), QStringLiteral("Name"), QStringLiteral("name"), false } });
    ASSERT_TRUE(showAndActivate(&view));
    EXPECT_EQ(namesOf(view.selectedObjects()), QStringList { "Body" });

    // A click in the view selects in the controller.
    const QRect quote = view.visualRect(view.itemModel()->indexForObject(controller.arrangedObjectAt(2)));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, quote.center());
    EXPECT_EQ(namesOf(controller.selectedObjects()), QStringList { "Quote" });

    // The controller's selection shows in the view, also after a removal.
    controller.selectNext();
    EXPECT_EQ(namesOf(view.selectedObjects()), QStringList { "Caption" });
    // Caption was the last row, 3, so nothing moves up into its place and the selection falls back
    // to row 2, Quote.
    controller.removeSelectedObjects();
    EXPECT_EQ(namesOf(controller.selectedObjects()), QStringList { "Quote" });
    EXPECT_EQ(namesOf(view.selectedObjects()), QStringList { "Quote" });
    EXPECT_EQ(view.itemModel()->rowCount(), 3);
}
