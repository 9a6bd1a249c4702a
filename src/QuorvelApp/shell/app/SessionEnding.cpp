#include "QuorvelApp/shell/app/SessionEnding.h"

#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/shell/app/WorkingCopySalvage.h"
#include "QuorvelApp/window/main/MainWindowController.h"
#include "QuorvelApp/window/main/ProjectWindows.h"

#include "QVAppKit/model/documents/QVDocumentController.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/panels/Sheet.h"
#include "platform/ui/window/Window.h"

#include <QApplication>
#include <QDebug>
#include <QDialog>
#include <QPointer>

#include <memory>

namespace {

// Every widget that is a window now, held weakly: a completion run while ending one may close others.
QList<QPointer<QWidget>> windowsNow()
{
    QList<QPointer<QWidget>> windows;
    for (QWidget* widget : QApplication::topLevelWidgets())
        windows << widget;
    return windows;
}

// Ends one round of questions; true when there was any.
bool endQuestionsOnce()
{
    bool ended = false;
    if (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
        ended = true;
    }
    for (const QPointer<QWidget>& window : windowsNow()) {
        if (QWidget* sheet = window ? qv::attachedSheet(window) : nullptr) {
            qv::endSheet(sheet, qv::ModalResponseCancel);
            ended = true;
        }
    }
    for (const QPointer<QWidget>& window : windowsNow()) {
        auto* dialog = qobject_cast<QDialog*>(window.data());
        if (dialog && dialog->isVisible() && dialog->isModal()) {
            dialog->reject();
            ended = true;
        }
    }
    return ended;
}

void endQuestions()
{
    // A completion may begin the next sheet (sheets wait their turn on a window) or show another alert;
    // a dialog that refuses to end is left after a few rounds rather than waited for.
    constexpr int Rounds = 16;
    for (int round = 0; round < Rounds && endQuestionsOnce(); ++round) { }
}

bool saveInPlace(QuorvelDocument& project)
{
    struct Answer {
        bool given { false };
        std::optional<qv::Error> error;
    };
    // The completion runs inside the wait below; shared, so that it could outlive this call harmlessly.
    const auto answer = std::make_shared<Answer>();
    project.saveToURL(project.fileURL(), QVProjectDocumentType, qv::SaveOperationType::Save, [answer](const std::optional<qv::Error>& error) {
        answer->given = true;
        answer->error = error;
    });
    project.waitForPendingSave();
    if (answer->given && !answer->error)
        return true;
    qWarning().noquote() << QStringLiteral("WARNING: “%1” could not be saved in place as the program ended: %2")
                                .arg(project.displayName(), answer->error ? answer->error->message() : QStringLiteral("the save did not finish"));
    return false;
}

void keepInWorkingCopy(QuorvelDocument& project)
{
    qv::Error error;
    if (!project.updateArchiveDirectoryAndReturnError(&error)) {
        // What the working copy already holds is kept all the same.
        qWarning().noquote() << QStringLiteral("WARNING: the working copy of “%1” could not be brought up to date as the program ended: %2").arg(project.displayName(), error.message());
    }
    // The next start then offers the project back rather than only trashing it.
    if (!WorkingCopySalvage::markKeptAtSessionEnd(project.temporaryDirectory(), project.displayName()))
        qWarning().noquote() << QStringLiteral("WARNING: the working copy of “%1” could not be marked as kept; the next start puts it into the Trash without offering it.").arg(project.displayName());
    qInfo().noquote() << QStringLiteral("The changes of “%1” stay in its working copy %2; the next start puts it into the Trash as a project file and offers it back.").arg(project.displayName(), project.temporaryDirectory());
}

void keepChanges(QuorvelDocument& project, SessionEnding::Outcome& outcome)
{
    // A save already running ends first; it may have kept everything.
    project.waitForPendingSave();
    if (!project.isDocumentEdited())
        return;
    if (!project.fileURL().isEmpty() && !project.isReadOnly() && saveInPlace(project)) {
        outcome.savedInPlace << project.displayName();
        return;
    }
    keepInWorkingCopy(project);
    outcome.keptInWorkingCopies << project.displayName();
}

} // namespace

namespace SessionEnding {

Outcome endWithoutAsking()
{
    qv::NotificationCenter::defaultCenter().post(QVCloseTemplatePickersNotification);
    endQuestions();
    Outcome outcome;
    for (const qv::Ref<qv::Document>& document : QList(QVDocumentController::shared().documents())) {
        if (auto* project = dynamic_cast<QuorvelDocument*>(document.ptr()))
            keepChanges(*project, outcome);
    }
    for (MainWindowController* window : ProjectWindows::windows()) {
        const QuorvelDocument* project = window->quorvelDocument();
        if (!project || !project->isDocumentEdited())
            window->window()->close();
    }
    return outcome;
}

void releaseKeptProjects()
{
    QVDocumentController& controller = QVDocumentController::shared();
    while (!controller.documents().isEmpty())
        controller.removeDocument(*controller.documents().last());
}

} // namespace SessionEnding
