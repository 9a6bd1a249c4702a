/*
 * Puts a document's messages on the screen: warnings and errors as modal boxes, a reached goal as
 * a tray message. Each override first calls the base class, so that part happens even in a process
 * without widgets, and then goes on only if hasWidgets agrees.
 */
#include "QuorvelApp/shell/DesktopDocumentPresenter.h"

#include "QuorvelApp/document/QuorvelDocument.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/URLReferences.h"

#include <QApplication>
#include <QMessageBox>
#include <QSystemTrayIcon>

namespace {

// Widgets need a QApplication; the cast gives null for a plain core or GUI application and when
// there is no instance.
bool hasWidgets()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

void showWarning(const QString& message, const QString& informativeText, const QString& details = {})
{
    QMessageBox box(QMessageBox::Warning, message, message, QMessageBox::Ok);
    box.setInformativeText(informativeText);
    if (!details.isEmpty())
        box.setDetailedText(details);
    box.setWindowModality(Qt::ApplicationModal);
    // Blocks until the user closes the box, so the presenting methods return only after that.
    box.exec();
}

} // namespace

void DesktopDocumentPresenter::presentVersionWarning(const QString& message, const QString& informativeText)
{
    QuorvelDocumentPresenter::presentVersionWarning(message, informativeText);
    if (hasWidgets())
        showWarning(message, informativeText);
}

void DesktopDocumentPresenter::presentGoalReached(const QString& title, const QString& informativeText)
{
    QuorvelDocumentPresenter::presentGoalReached(title, informativeText);
    if (!hasWidgets() || !QSystemTrayIcon::isSystemTrayAvailable())
        return;
    // The icon is created at the first reached goal that gets this far, then reused for later
    // ones; the application object owns it.
    static QSystemTrayIcon* tray = [] {
        auto* icon = new QSystemTrayIcon(QApplication::windowIcon(), qApp);
        icon->show();
        return icon;
    }();
    tray->showMessage(title, informativeText);
}

void DesktopDocumentPresenter::presentMissingNotes(QuorvelDocument& document, const QStringList& uris)
{
    QuorvelDocumentPresenter::presentMissingNotes(document, uris);
    if (!hasWidgets())
        return;
    // Paths inside the project read better than the working copy's URLs.
    const QUrl base = QUrl::fromLocalFile(document.temporaryDirectory() + QLatin1Char('/'));
    QStringList names;
    for (const QString& uri : uris)
        names << qv::stringRelativeToURL(QUrl(uri), base);
    // The names go into the box's details, one per line, so the main text stays short however many
    // files are missing.
    showWarning(qv::localizedString(QStringLiteral("Some text files of the project are missing.")),
        qv::localizedString(QStringLiteral("Their items stay in the project without text. Files you still have can be added to the project again.")),
        names.join(QLatin1Char('\n')));
}

void DesktopDocumentPresenter::presentError(QuorvelDocument& document, const qv::Error& error)
{
    QuorvelDocumentPresenter::presentError(document, error);
    if (hasWidgets())
        showWarning(error.localizedDescription(), error.localizedFailureReason());
}
