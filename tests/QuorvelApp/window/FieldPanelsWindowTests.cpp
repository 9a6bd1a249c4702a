// The panels of a character sheet's field menu, as a writer meets them: a field whose key shadows one of
// the items' own (a vocabulary made by hand may hold one) is re-keyed when it is edited, and a label
// that makes no field name (only marks and spaces) leaves OK disabled instead of closing on nothing.

#include "StorySheetWindowSupport.h"

#include "plugins/CharacterController.h"

#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFVocabulary.h"

#include <QInputMethodEvent>
#include <QPushButton>

#include <algorithm>

namespace {

using windowtest::StorySheetWindowFixture;

// Opens the field panel from a row's menu on a character sheet, types labels into it and checks
// the OK button and the project's vocabulary. Both tests start from a new project with one
// character and a custom field labelled Scar. One accepts the panel and follows the changed field
// through saving and reopening; the other only types, rejects the panel and checks that the
// vocabulary is as before. A row of the sheet and its property in the vocabulary go by the same
// full name, so these constants serve for both.
const QString AgeProperty = QuorvelNamespace + QStringLiteral("age");
// The full name addCustomField returns for the label "Scar": the extensions namespace and "scar".
// Both tests assert it, since their later lookups depend on it.
const QString ScarProperty = QVQuorvelExtensionsNamespace + QStringLiteral("scar");

class FieldPanelsWindowTest : public StorySheetWindowFixture {
protected:
    // A new project with one character, Anna, her sheet shown.
    CharacterController* annasSheet(MainWindowController& window)
    {
        QString made;
        auto* sheet = newStorySheet<CharacterController>(window, QStringLiteral("Character"), made);
        // The title is set only when there is an item, and a null sheet is passed on for the
        // caller to assert. The name also serves to find her after reopening.
        if (sheet && sheet->item())
            sheet->item()->setTitle(QStringLiteral("Anna"));
        return sheet;
    }
    // Chooses the item of the field menu of a row; the panel it opens.
    QDialog* fieldPanelFrom(CharacterController& sheet, const QString& row, const QString& submenu, const QString& item)
    {
        // An empty submenu name means that the item is on the row's own menu.
        qv::Menu* menu = fieldMenuOf(sheet, row);
        if (menu && !submenu.isEmpty())
            menu = openSubmenu(*menu, submenu);
        // ASSERT can't be used in a function that returns a value, so the failure is recorded here
        // and null is returned for the caller to stop on.
        EXPECT_TRUE(menu) << submenu.toStdString();
        if (!menu)
            return nullptr;
        chooseItem(*menu, item);
        return waitForPanel(QStringLiteral("propertyFieldPanel"));
    }
    static QPushButton* okOf(QDialog& panel)
    {
        auto* buttons = panel.findChild<QDialogButtonBox*>();
        return buttons ? buttons->button(QDialogButtonBox::Ok) : nullptr;
    }
    static void typeLabel(QDialog& panel, const QString& label)
    {
        auto* field = panel.findChild<QLineEdit*>(QStringLiteral("fieldLabel"));
        ASSERT_TRUE(field);
        field->selectAll();
        // Empties the field explicitly, because an empty label types nothing and would otherwise
        // leave the old text standing.
        QTest::keyClick(field, Qt::Key_Backspace);
        // Letters beyond ASCII come as an input method commits them; QTest types ASCII only.
        const bool ascii = std::all_of(label.begin(), label.end(), [](QChar c) { return c.unicode() < 0x80; });
        // An empty label counts as ASCII and adds no keys.
        if (ascii) {
            QTest::keyClicks(field, label);
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(label);
            // sendEvent delivers at once, so the text is in the field when the helper returns.
            QCoreApplication::sendEvent(field, &commit);
        }
    }
};

TEST_F(FieldPanelsWindowTest, EditingAFieldWhoseKeyShadowsAnItemsOwnReKeysIt)
{
    MainWindowController& window = newActiveProject();
    CharacterController* sheet = annasSheet(window);
    ASSERT_TRUE(sheet);
    QVPropertyListObjectElement* fields = fieldsOf(*sheet);
    ASSERT_TRUE(fields && fields->properties());
    ASSERT_EQ(fields->addCustomField(QStringLiteral("Scar"), QString(), XSStringType), std::optional<QString>(ScarProperty));
    // As a hand-made vocabulary has it: the field answers to the key every item's title answers to.
    RDFModel& model = *window.quorvelDocument()->model();
    qv::RefPtr<RDFPropertyDescription> scar = model.vocabulary().propertyForName(ScarProperty);
    ASSERT_TRUE(scar);
    // Builds a second description with the same name, label and range but the key "title"; domain
    // and vocabulary are copied over below so that only the key differs among these.
    auto shadowing = qv::make<RDFDatatypeProperty>(ScarProperty, QStringLiteral("title"), scar->label(), scar->rdfsRange());
    shadowing->setRdfsDomain(scar->rdfsDomain());
    shadowing->setDefiningVocabulary(scar->definingVocabulary());
    // Added under the same name, it takes the place of the first description, which the assertion
    // on the key confirms.
    model.vocabulary().addProperty(*shadowing);
    // The value is stored under the property's full name and not its key, so it can still be found
    // after the key changes.
    sheet->item()->addValue(*model.createLiteral(QStringLiteral("across the left hand")), ScarProperty);
    ASSERT_EQ(model.vocabulary().propertyForName(ScarProperty)->key(), QStringLiteral("title"));

    QDialog* panel = fieldPanelFrom(*sheet, ScarProperty, {}, QStringLiteral("Edit Field…"));
    ASSERT_TRUE(panel);
    typeLabel(*panel, QStringLiteral("Old Scar"));
    clickOK(*panel);
    // A failed ASSERT inside typeLabel or clickOK ends only that helper; this stops the test as
    // well.
    ASSERT_FALSE(HasFatalFailure());

    qv::RefPtr<RDFPropertyDescription> edited = model.vocabulary().propertyForName(ScarProperty);
    ASSERT_TRUE(edited);
    EXPECT_EQ(edited->label(), QStringLiteral("Old Scar"));
    // The new key comes from the clashing one, "title" becoming "exTitle", and not from the new
    // label "Old Scar". The property's full name stays as it was.
    EXPECT_EQ(edited->key().toStdString(), "exTitle");
    EXPECT_EQ(sheet->item()->title(), QStringLiteral("Anna")) << "the item's own title is its title again";
    EXPECT_TRUE(window.window()->isWindowModified());

    MainWindowController* reopened = saveCloseAndReopen(window, QStringLiteral("Rekeyed.quorv"));
    ASSERT_TRUE(reopened);
    // The model is taken from the reopened window, so the checks read what was saved and not what
    // was in memory before.
    RDFModel& again = *reopened->quorvelDocument()->model();
    qv::RefPtr<RDFPropertyDescription> kept = again.vocabulary().propertyForName(ScarProperty);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->key().toStdString(), "exTitle");
    EXPECT_EQ(kept->label(), QStringLiteral("Old Scar"));
    const RDFResourceList annas = again.resourcesOfType(QVCharacterClass, QStringLiteral("Anna"));
    // Finding exactly one character by the title Anna shows that her title was saved intact beside
    // the scar.
    ASSERT_EQ(annas.size(), 1);
    EXPECT_EQ(annas.first()->valueForProperty(ScarProperty)->stringValue(), QStringLiteral("across the left hand"));
}

TEST_F(FieldPanelsWindowTest, OKWaitsForALabelThatMakesAFieldName)
{
    MainWindowController& window = newActiveProject();
    CharacterController* sheet = annasSheet(window);
    ASSERT_TRUE(sheet);
    QVPropertyListObjectElement* fields = fieldsOf(*sheet);
    ASSERT_TRUE(fields);
    ASSERT_EQ(fields->addCustomField(QStringLiteral("Scar"), QString(), XSStringType), std::optional<QString>(ScarProperty));
    struct Panel {
        const char* row;
        const char* submenu;
        const char* item;
    };
    // Counted after Scar was added, so the final comparison would catch a field made by either
    // panel.
    const qsizetype fieldsBefore = window.quorvelDocument()->model()->vocabulary().properties().size();
    // The two arrays go together by position: the age row opens Add Field ▸ Custom..., the scar
    // row Edit Field… without a submenu.
    const QString rows[] = { AgeProperty, ScarProperty };
    const Panel panels[] = { { "age", "Add Field", "Custom..." }, { "scar", "", "Edit Field…" } };
    for (size_t at = 0; at < std::size(panels); ++at) {
        const Panel& each = panels[at];
        QDialog* panel = fieldPanelFrom(*sheet, rows[at], QString::fromUtf8(each.submenu), QString::fromUtf8(each.item));
        ASSERT_TRUE(panel) << each.item;
        QPushButton* ok = okOf(*panel);
        ASSERT_TRUE(ok);
        // A label needs at least one letter or digit: "7" and "Ärger" enable OK, "— · —" doesn't.
        // The closing empty label shows that OK is disabled again after having been enabled.
        const struct {
            const char* label;
            bool enabled;
        } labels[] = { { "!!! ???", false }, { "   ", false }, { "— · —", false }, { "Scar 2", true }, { "7", true }, { "Ärger", true }, { "", false } };
        for (const auto& label : labels) {
            typeLabel(*panel, QString::fromUtf8(label.label));
            EXPECT_EQ(ok->isEnabled(), label.enabled) << each.item << " with \"" << label.label << "\"";
        }
        typeLabel(*panel, QStringLiteral("?!"));
        // Return in a dialog's line edit normally presses the default button, so this shows that
        // the keyboard can't get past the disabled OK either.
        QTest::keyClick(panel->findChild<QLineEdit*>(QStringLiteral("fieldLabel")), Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_TRUE(panel->isVisible()) << each.item << ": Return with a label of marks leaves the panel up";
        // The panel is dismissed before the next round, which waits for a panel of the same object
        // name.
        panel->reject();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(window.quorvelDocument()->model()->vocabulary().properties().size(), fieldsBefore) << "no field was made";
    // The edit panel had held "Scar 2" and other usable labels for a while, so typing alone must
    // not change the field.
    EXPECT_EQ(window.quorvelDocument()->model()->vocabulary().propertyForName(ScarProperty)->label(), QStringLiteral("Scar"));
}

} // namespace
