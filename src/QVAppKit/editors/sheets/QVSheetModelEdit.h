#pragma once

// One command of a sheet that changes the project's story model, kept as one undo step. Before it changes
// anything the command names the resources whose values or items it will change (`watch`); it names the
// resources it makes (`noteMade`); it changes the vocabulary only through `changeVocabulary`, which gives
// the model a changed copy, never changing it in place, so that the vocabulary before and the one after
// both stay whole.
//
// `commit` compares: only the properties and item lists that changed are kept, and a command that changed
// nothing registers nothing. Undo puts each changed property and item list back, takes every statement of
// the made resources out (their places in containers included) and gives the model the earlier
// vocabulary; redo does the reverse. A step holds the model and the resources, never the sheet, so it
// stays undoable after the sheet closes; registering it is what marks the project edited.
//
// Main thread only.

#include "QVRDF/RDFItem.h"
#include "QVRDF/RDFResource.h"
#include "QVRDF/RDFStatement.h"

#include "platform/foundation/Object.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class RDFModel;
class RDFVocabulary;
namespace qv {
class UndoManager;
}

// Posted (sender: the model) when a model is given another vocabulary: labels of fields may have changed.
inline const QString QVSheetVocabularyDidChangeNotification = QStringLiteral("QVSheetVocabularyDidChangeNotification");

class QVSheetModelEdit {
public:
    explicit QVSheetModelEdit(RDFModel& model);
    ~QVSheetModelEdit();
    QVSheetModelEdit(const QVSheetModelEdit&) = delete;
    QVSheetModelEdit& operator=(const QVSheetModelEdit&) = delete;

    // Takes the resource's values and items as they are now; none is ignored, a second call too.
    void watch(RDFResource* resource);
    // A resource the command made.
    void noteMade(RDFResource* resource);
    // The command changes a copy of the model's vocabulary, which the model is then given.
    void changeVocabulary(const std::function<void(RDFVocabulary&)>& change);

    // Registers the step, named for the Edit menu, with the undo manager when the model changed.
    void commit(qv::UndoManager* undo, const QString& actionName);

private:
    struct Step;
    struct Taken {
        qv::Ref<RDFResource> resource;
        RDFStatementList statements;
    };
    std::shared_ptr<Step> changes() const;
    // A copy whose classes list the same properties as the original's, in the same order.
    static qv::Ref<RDFVocabulary> copyOf(const RDFVocabulary& vocabulary);
    // Gives the model the vocabulary and tells the sheets.
    static void giveVocabulary(RDFModel& model, RDFVocabulary& vocabulary);
    // Each run registers the other, so that undo and redo alternate for as long as the manager keeps them.
    static void registerRevert(qv::UndoManager& undo, const std::shared_ptr<Step>& step);
    static void registerReapply(qv::UndoManager& undo, const std::shared_ptr<Step>& step);

    qv::Ref<RDFModel> m_model;
    qv::Ref<RDFVocabulary> m_vocabulary;
    QList<Taken> m_taken;
    RDFResourceList m_made;
};
