/*
 * Asks once, in a modal alert, whether the projects salvaged from the last session should be
 * opened, and opens them if so. offer builds the wording and reads the answer; openAll then goes
 * through the list and reports each failure in an alert of its own. The result counts the projects
 * that really opened, so it can be smaller than the list.
 */
#include "QuorvelApp/shell/app/KeptProjectsOffer.h"

#include "QVAppKit/model/documents/QVDocumentController.h"

#include "platform/foundation/Error.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/ui/document/Document.h"
#include "platform/ui/panels/Alert.h"

#include <QDebug>
#include <QStringList>
#include <QUrl>

namespace {

// Two projects A and B give “A”, “B”, in the order of the list.
QString quotedNames(const QList<WorkingCopySalvage::KeptProject>& kept)
{
    QStringList names;
    for (const WorkingCopySalvage::KeptProject& project : kept)
        names << QStringLiteral("“%1”").arg(project.name);
    return names.join(QStringLiteral(", "));
}

int openAll(const QList<WorkingCopySalvage::KeptProject>& kept)
{
    int opened = 0;
    for (const WorkingCopySalvage::KeptProject& project : kept) {
        // A fresh error for each project, so a failure never shows the text of an earlier one.
        qv::Error error;
        // Untitled: saving never writes into the Trash, and the Trash keeps its copy.
        if (QVDocumentController::shared().openDocumentFromTemplate(QUrl::fromLocalFile(project.projectFile), true, &error)) {
            ++opened;
            continue;
        }
        // A failure does not end the loop: with three projects of which the second fails, the
        // third is still tried and the result is 2.
        std::unique_ptr<qv::Alert> alert = qv::Alert::alertWithError(error);
        alert->setInformativeText(qv::localizedString("“%1” stays in the Trash as %2.").arg(project.name, project.projectFile));
        static_cast<void>(alert->runModal()); // only OK
    }
    return opened;
}

} // namespace

namespace KeptProjectsOffer {

int offer(const QList<WorkingCopySalvage::KeptProject>& kept)
{
    if (kept.isEmpty())
        return 0;
    // Logged before the alert, so the names are on record whatever the answer is.
    qInfo().noquote() << QStringLiteral("The unsaved projects of the last session are offered back: %1").arg(quotedNames(kept));
    qv::Alert alert;
    alert.setMessageText(kept.size() == 1 ? qv::localizedString("The unsaved project of the last session was kept")
                                          : qv::localizedString("The unsaved projects of the last session were kept"));
    // The sentence is chosen first and the names are filled in afterwards, so both wordings must
    // keep their %1.
    alert.setInformativeText((kept.size() == 1 ? qv::localizedString("The session ended before %1 could be saved. Open it now to save it, or find it later in the Trash.")
                                               : qv::localizedString("The session ended before %1 could be saved. Open them now to save them, or find them later in the Trash."))
                                 .arg(quotedNames(kept)));
    // The order matters: Open must be added first, because the test below takes the first button
    // as consent.
    alert.addButtonWithTitle(qv::localizedString("Open"));
    alert.addButtonWithTitle(qv::localizedString("Leave in Trash"));
    if (alert.runModal() != qv::AlertFirstButtonReturn)
        return 0;
    return openAll(kept);
}

} // namespace KeptProjectsOffer
