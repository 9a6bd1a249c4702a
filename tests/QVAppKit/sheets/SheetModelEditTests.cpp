// A sheet command's change of the model as one undo step: whatever kind of change the command makes
// (a value replaced, values reordered, items inserted, a new resource linked into a container, a field
// added to the vocabulary), undo gives back the model as it was and redo the model as the command left it,
// as often as they alternate. A command that changes nothing leaves no step, and undo takes back only
// what the command changed.

#include "QVAppKit/editors/sheets/QVSheetModelEdit.h"

#include "QVRDF/RDFClassDescription.h"
#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFModel.h"
#include "QVRDF/RDFVocabulary.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UndoManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// Made-up URIs: Points and Section link the fixture's resources to one another, and Scar names the
// field that the vocabulary commands add.
const QString Points = QStringLiteral("urn:test#points");
const QString Section = QStringLiteral("urn:test#section");
const QString Scar = QStringLiteral("urn:test#scar");

// A cast container with two characters, Mara with two points, and a section.
class EditedModel {
public:
    // The model and the undo manager already exist here, made by their member initialisers. The
    // cast has to come before the characters, because character() puts what it makes into it.
    EditedModel()
    {
        // Undo groups are opened and closed in perform(), so where a step begins and ends does not
        // depend on an event loop running.
        undo->setGroupsByEvent(false);
        cast = model->createResource(QStringLiteral("urn:cast"), RDFSeqClass);
        mara = character(QStringLiteral("urn:mara"), QStringLiteral("Mara"));
        tobin = character(QStringLiteral("urn:tobin"), QStringLiteral("Tobin"));
        first = model->createResource(QStringLiteral("urn:first"), QVCharacterPointClass);
        second = model->createResource(QStringLiteral("urn:second"), QVCharacterPointClass);
        mara->addValue(*first, Points);
        mara->addValue(*second, Points);
        harbour = model->createResource(QStringLiteral("urn:harbour"), QVSectionSheetClass);
        harbour->setTitle(QStringLiteral("Harbour"));
    }
    // Makes a character and adds it to the cast. Call order is item order: Mara, then Tobin, which
    // the "items reordered" command turns round.
    qv::Ref<RDFResource> character(const QString& uri, const QString& title)
    {
        qv::Ref<RDFResource> made = model->createResource(uri, QVCharacterClass);
        made->setTitle(title);
        (void)cast->addItem(made);
        return made;
    }

    // Every statement, subjects by URI, each property's values in the model's order, then the items;
    // and the character class's fields by label.
    QString state() const
    {
        // Subjects and predicates are sorted so that two equal models give equal text however the
        // model happens to list them. Values and items stay unsorted, because their order is part
        // of what undo must restore: reordering Mara's points turns "urn:first, urn:second" into
        // "urn:second, urn:first".
        RDFResourceList subjects = model->subjects();
        std::sort(subjects.begin(), subjects.end(), [](const auto& a, const auto& b) { return a->stringValue() < b->stringValue(); });
        QStringList lines;
        for (const qv::Ref<RDFResource>& subject : subjects) {
            QStringList predicates = subject->allPropertyURIs();
            predicates.sort();
            for (const QString& predicate : predicates) {
                QStringList values;
                for (const qv::Ref<RDFItem>& value : subject->valuesForProperty(predicate))
                    values << value->stringValue();
                lines << subject->stringValue() + " " + predicate + " " + values.join(", ");
            }
            QStringList items;
            for (const qv::Ref<RDFResource>& item : subject->items())
                items << item->stringValue();
            if (!items.isEmpty())
                lines << subject->stringValue() + " items " + items.join(", ");
        }
        QStringList fields;
        // The vocabulary is asked of the model anew on each call, since a vocabulary change gives
        // the model a different vocabulary object and undo puts the old one back.
        for (const qv::Ref<RDFPropertyDescription>& field : model->vocabulary().classForName(QVCharacterClass)->properties())
            fields << field->label();
        // This has to stay the last line of the text: the vocabulary test cuts it off and puts its
        // own expected fields line in its place.
        lines << "fields " + fields.join(", ");
        return lines.join('\n');
    }
    // The command as one step.
    void perform(const std::function<void(QVSheetModelEdit&)>& command)
    {
        // The edit is made before the command runs and committed after it, inside the open group,
        // so whatever it registers for undo belongs to this one group. The group is opened and
        // closed even when the command changes nothing.
        undo->beginUndoGrouping();
        QVSheetModelEdit edit(*model);
        command(edit);
        edit.commit(undo.ptr(), QStringLiteral("Command"));
        undo->endUndoGrouping();
    }

    qv::Ref<RDFModel> model { qv::make<RDFModel>() };
    qv::Ref<qv::UndoManager> undo { qv::make<qv::UndoManager>() };
    // These are RefPtr because they are null until the constructor body fills them in.
    qv::RefPtr<RDFResource> cast;
    qv::RefPtr<RDFResource> mara;
    qv::RefPtr<RDFResource> tobin;
    qv::RefPtr<RDFResource> first;
    qv::RefPtr<RDFResource> second;
    qv::RefPtr<RDFResource> harbour;
};

// One row of the table below. The change gets the fixture as an argument rather than capturing it,
// because each command runs on a model of its own.
struct Command {
    const char* name;
    std::function<void(EditedModel&, QVSheetModelEdit&)> change;
};

TEST(SheetModelEdit, UndoAndRedoAlternateBetweenTheModelBeforeAndAfterEachKindOfChange)
{
    const Command commands[] = {
        { "a value replaced", [](EditedModel& m, QVSheetModelEdit& edit) {
             // The resource is named to the edit before it is written to, while it still has its
             // old values.
             edit.watch(m.first.get());
             // No old value is given, as the point has no section yet, so this adds one.
             m.first->replaceValue(nullptr, Section, m.harbour.get());
         } },
        { "values reordered", [](EditedModel& m, QVSheetModelEdit& edit) {
             edit.watch(m.mara.get());
             // An added value goes to the end, so taking out the first point and adding it again
             // leaves second, first.
             m.mara->removeValue(*m.first, Points);
             m.mara->addValue(*m.first, Points);
         } },
        { "a value moved between two resources", [](EditedModel& m, QVSheetModelEdit& edit) {
             // Both ends of the move are watched, and a single undo has to restore both.
             edit.watch(m.mara.get());
             edit.watch(m.tobin.get());
             m.mara->removeValue(*m.second, Points);
             m.tobin->addValue(*m.second, Points);
         } },
        { "items reordered", [](EditedModel& m, QVSheetModelEdit& edit) {
             edit.watch(m.cast.get());
             (void)m.cast->setItems({ *m.tobin, *m.mara });
         } },
        { "a resource made, linked and put into a container", [](EditedModel& m, QVSheetModelEdit& edit) {
             edit.watch(m.mara.get());
             qv::Ref<RDFResource> made = m.model->createResource(QString(), QVCharacterClass);
             // A new resource has no earlier state to watch, so it is noted as made instead.
             // state() lists every subject, so anything left of it after undo would show. The cast
             // is not watched here although it gains an item, and undo is still expected to take
             // that item out.
             edit.noteMade(made.ptr());
             made->setTitle(QStringLiteral("Wren"));
             made->addValue(*m.harbour, Section);
             (void)m.cast->insertItem(made, 1);
             m.mara->addValue(made, Points);
         } },
        { "a field added to the vocabulary", [](EditedModel&, QVSheetModelEdit& edit) {
             edit.changeVocabulary([](RDFVocabulary& vocabulary) {
                 auto scar = qv::make<RDFDatatypeProperty>(Scar, QStringLiteral("scar"), QStringLiteral("Scar"), XSStringType);
                 // The domain is what ties the field to the character class, and so what brings it
                 // into the fields line of state().
                 scar->setRdfsDomain(QVCharacterClass);
                 vocabulary.addProperty(*scar);
             });
         } },
    };
    for (const Command& command : commands) {
        SCOPED_TRACE(command.name);
        EditedModel m;
        const QString before = m.state();
        m.perform([&](QVSheetModelEdit& edit) { command.change(m, edit); });
        const QString after = m.state();
        // Without this a command that did nothing would pass, since undo and redo would have
        // nothing to get wrong.
        ASSERT_NE(after, before);
        ASSERT_TRUE(m.undo->canUndo());
        // The second round undoes what redo wrote rather than what the command wrote, so redo must
        // leave a step that can be undone as well.
        for (int round = 0; round < 2; ++round) {
            m.undo->undo();
            EXPECT_EQ(m.state(), before);
            ASSERT_TRUE(m.undo->canRedo());
            m.undo->redo();
            EXPECT_EQ(m.state(), after);
        }
    }
}

TEST(SheetModelEdit, ACommandThatChangesNothingLeavesNoStep)
{
    EditedModel m;
    m.perform([&](QVSheetModelEdit& edit) {
        edit.watch(m.mara.get());
        // Taken out and put back where it was.
        m.mara->removeValue(*m.second, Points);
        // The second point is the last of the two, so adding it at the end restores the old order.
        // The same with the first point would be a real change.
        m.mara->addValue(*m.second, Points);
    });
    // perform() still opened and closed a group, so this also shows that an empty group does not
    // count as a step.
    EXPECT_FALSE(m.undo->canUndo());
}

TEST(SheetModelEdit, UndoTakesBackOnlyWhatTheCommandChanged)
{
    EditedModel m;
    m.perform([&](QVSheetModelEdit& edit) {
        edit.watch(m.mara.get());
        m.mara->removeValue(*m.second, Points);
    });
    // Written afterwards without a step of its own (as a sheet writes its word count).
    m.mara->setValueForKey(QStringLiteral("120"), QStringLiteral("wordCount"));
    m.undo->undo();
    // Mara was watched as a whole, yet undo may put back only the removed point. Restoring all her
    // values as they were before the command would lose the word count written since.
    EXPECT_EQ(m.mara->valuesForProperty(Points).size(), 2);
    ASSERT_TRUE(m.mara->valueForProperty(QVWordCountProperty));
    EXPECT_EQ(m.mara->valueForProperty(QVWordCountProperty)->stringValue(), QStringLiteral("120"));
}

TEST(SheetModelEdit, TheVocabularyBeforeAChangeStaysWholeAndSheetsHearOfEachChange)
{
    EditedModel m;
    // A vocabulary whose character class lists fewer fields than have it as their domain.
    RDFVocabulary& original = m.model->vocabulary();
    // The list is copied before the class is replaced, so it still holds the full set of fields
    // from which the narrow class takes its first.
    const QList<qv::Ref<RDFPropertyDescription>> listed = original.classForName(QVCharacterClass)->properties();
    auto narrow = qv::make<RDFClassDescription>(QVCharacterClass, QStringLiteral("character"), QVQuorvelObjectClass);
    narrow->addProperty(*listed.first());
    original.addClass(narrow);
    const QString before = m.state();
    int heard = 0;
    // The address of the counter serves as the observer's identity, and the model as sender keeps
    // other models' notifications out of the count.
    qv::NotificationCenter::defaultCenter().addObserver(&heard, QVSheetVocabularyDidChangeNotification, m.model.ptr(), [&](const qv::Notification&) { ++heard; });

    m.perform([&](QVSheetModelEdit& edit) {
        edit.changeVocabulary([](RDFVocabulary& vocabulary) {
            auto scar = qv::make<RDFDatatypeProperty>(Scar, QStringLiteral("scar"), QStringLiteral("Scar"), XSStringType);
            scar->setRdfsDomain(QVCharacterClass);
            vocabulary.addProperty(*scar);
        });
    });
    // section() with 0 and -2 drops the last line, the old fields line, and keeps the statements.
    // A copy that gathered its fields by domain would list more labels than these two.
    EXPECT_EQ(m.state(), before.section('\n', 0, -2) + "\nfields " + listed.first()->label() + ", Scar") << "the copy lists what the original listed, and the new field";
    EXPECT_FALSE(original.propertyForName(Scar)) << "the original is never changed";
    EXPECT_EQ(heard, 1);
    m.undo->undo();
    // Addresses are compared, so undo has to put back the very same vocabulary object, not an
    // equal copy. That counts as a second change to hear of.
    EXPECT_EQ(&m.model->vocabulary(), &original);
    EXPECT_EQ(heard, 2);
    // The default centre outlives this test and the observer refers to a local counter, so it must
    // be removed before the counter goes.
    qv::NotificationCenter::defaultCenter().removeObserver(&heard);
}

} // namespace
