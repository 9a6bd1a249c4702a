/*
 * Connects menu commands to document actions. A text tool command makes a new action, copies over
 * the options of its last use and passes it to the edit-tool host with the view. File conversion
 * asks for files, shows the exporter's options in a sheet and, after OK, imports and rewrites the
 * files one by one. A responder placed behind the application answers the conversion and
 * preferences commands once install has run.
 */
#include "QVAppKit/editors/actions/QVActionMenuCommands.h"

#include "QVAppKit/editors/actions/QVActionController.h"
#include "QVAppKit/editors/actions/QVActionPreferencesController.h"
#include "QVAppKit/editors/actions/QVEditToolHost.h"
#include "QVWP/actions/QVActionInput.h"
#include "QVWP/actions/QVActionRegistry.h"

#include "platform/ui/panels/Alert.h"
#include "platform/ui/panels/SavePanel.h"
#include "platform/ui/panels/Sheet.h"
#include "platform/ui/responder/Application.h"
#include "platform/ui/textview/TextView.h"
#include "platform/ui/textview/TextViewCommandRegistry.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace QVActionMenuCommands {

namespace {

const QString ConvertFilesAction = QStringLiteral("convertFilesWithAction");
const QString ShowPreferencesAction = QStringLiteral("showPreferences");
const QString FileExporterIdentifier = QStringLiteral("com.quorvel.Automator.CocoaExportAction");

const QSet<QString>& textBoundParameters()
{
    // The style rows and the styles offered come from the text's own sheet.
    static const QSet<QString> keys { QStringLiteral("styleMap"), QStringLiteral("availableStyles") };
    return keys;
}

// A new action for every use, so that what it learnt from one text (its styles) is not offered in
// another; the options the writer chose last time are carried over.
qv::RefPtr<QVAction> freshEditToolAction(const QString& identifier, const QVAction* previous)
{
    qv::RefPtr<QVAction> action = QVActionRegistry::sharedInstance().actionWithIdentifier(identifier);
    if (!action || !previous)
        return action;
    for (auto it = previous->parameters().begin(); it != previous->parameters().end(); ++it) {
        if (!textBoundParameters().contains(it.key()))
            action->setOption(it.key(), it.value());
    }
    return action;
}

// Each index makes its own function with its own remembered action, so the options of one tool
// never reach another. It also gives the command table a plain function per tool.
template<size_t Index>
void runEditTool(qv::TextView& view)
{
    static qv::RefPtr<QVAction> last;
    qv::RefPtr<QVAction> action = freshEditToolAction(QString::fromLatin1(editTools()[Index].identifier), last.get());
    if (!action) {
        QApplication::beep();
        return;
    }
    // Remembered before the host runs. This is the same object the host works on, so options set
    // on it during this use are there to be copied at the next one.
    last = action;
    QVEditToolHost::editToolAction(view, action);
}

// The number in each row is a position in editTools(), and the two lists must keep the same order:
// row 3, "convertToSmartQuotes:", runs the identifier at position 3 there. Moving a row in just
// one of them would make a command run another tool.
const qv::TextViewCommandRegistration editToolCommands {
    { "replaceStyles:", &runEditTool<0> },
    { "applyStylesByMatchingText:", &runEditTool<1> },
    { "changeTypography:", &runEditTool<2> },
    { "convertToSmartQuotes:", &runEditTool<3> },
    { "convertToStraightQuotes:", &runEditTool<4> },
    { "convertUnderliningToItalics:", &runEditTool<5> },
    { "convertItalicsToUnderline:", &runEditTool<6> },
    { "addLeadingTabs:", &runEditTool<7> },
    { "removeLeadingTabs:", &runEditTool<8> },
};

void runConvertFiles(QWidget* window)
{
    QVActionRegistry& registry = QVActionRegistry::sharedInstance();
    // Looked up before the file panel opens, so that the user is not asked to pick files when
    // there is nothing to write them with.
    qv::RefPtr<QVAction> exporter = registry.actionWithIdentifier(FileExporterIdentifier);
    if (!exporter) {
        QApplication::beep();
        return;
    }
    auto panel = std::make_shared<qv::OpenPanel>();
    panel->setAllowsMultipleSelection(true);
    // Only types some importer can read are offered, since every picked file has to pass through
    // one.
    panel->setAllowedFileTypes(registry.importableUTIs());
    panel->setTitle(QStringLiteral("Convert Files"));
    if (panel->runModal() != qv::ModalResponseOK)
        return;
    QStringList paths;
    for (const QUrl& url : panel->URLs())
        paths.append(url.toLocalFile());
    auto controller = qv::make<QVActionController>();
    controller->setAction(exporter);
    controller->replaceActionView(exporter->view());
    // The callback holds the controller and the exporter, which keeps the sheet and its options
    // alive until the user has answered. The exporter's options are read only then, so they are
    // the ones chosen in the sheet.
    qv::beginSheet(window, controller->window(), [controller, exporter, paths, window](int response) {
        if (response != qv::ModalResponseOK)
            return;
        QStringList failures;
        const QStringList written = convertFiles(paths, *exporter, QVActionRegistry::sharedInstance(), failures);
        if (failures.isEmpty())
            return;
        auto alert = std::make_shared<qv::Alert>();
        // With 2 failures among 5 picked files this reads "2 of 5 files could not be converted.";
        // the lines below it name each file and its error.
        alert->setMessageText(QStringLiteral("%1 of %2 files could not be converted.").arg(failures.size()).arg(paths.size()));
        alert->setInformativeText(failures.join(QLatin1Char('\n')));
        // The alert's own callback holds the shared pointer, so the alert outlives this function
        // while it is on screen.
        alert->beginSheetModalForWindow(window, [alert](int) {});
        static_cast<void>(written);
    });
}

// Answers "Convert Files…" for the application, and "Preferences…" with the converter pane.
class ConvertFilesResponder final : public qv::Responder {
public:
    qv::ActionHandler handlerForAction(const QString& action) const override
    {
        if (action == ConvertFilesAction)
            return [](QObject* sender) { runConvertFiles(qv::Application::windowOfSender(sender)); };
        // The converter pane stands for the preferences window while the program's delegate has none.
        if (action == ShowPreferencesAction && !delegateAnswers(action))
            return [](QObject*) { QVActionPreferencesController::sharedInstance().showPreferences(); };
        return qv::Responder::handlerForAction(action);
    }

private:
    static bool delegateAnswers(const QString& action)
    {
        qv::Responder* responder = qv::Application::shared().delegate();
        // Follows the chain from the delegate on, since a responder behind it may answer as well.
        // The limit of 64 links ends the walk if the chain loops. It is asked at each lookup, so
        // the converter pane gives way as soon as something there answers.
        for (int links = 0; responder && links < 64; ++links, responder = responder->nextResponder()) {
            if (responder->respondsToAction(action))
                return true;
        }
        return false;
    }
};

} // namespace

const QList<EditTool>& editTools()
{
    // Built at the first call and shared after that. runEditTool reads it by position, so a new
    // tool goes at the end and takes the next number in editToolCommands.
    static const QList<EditTool> tools {
        { "replaceStyles:", "com.quorvel.Automator.ReplaceStyles" },
        { "applyStylesByMatchingText:", "com.quorvel.Automator.ReplaceStylesByMatchingText" },
        { "changeTypography:", "com.quorvel.Automator.ChangeTypography" },
        { "convertToSmartQuotes:", "com.quorvel.Automator.ConvertToSmartQuotes" },
        { "convertToStraightQuotes:", "com.quorvel.Automator.ConvertToStraightQuotes" },
        { "convertUnderliningToItalics:", "com.quorvel.Automator.ConvertUnderliningToItalics" },
        { "convertItalicsToUnderline:", "com.quorvel.Automator.ConvertItalicsToUnderline" },
        { "addLeadingTabs:", "com.quorvel.Automator.AddLeadingTabs" },
        { "removeLeadingTabs:", "com.quorvel.Automator.RemoveLeadingTabs" },
    };
    return tools;
}

void install()
{
    static bool installed = false;
    // A second run would find the responder already next to the application and link it to itself,
    // making an endless chain.
    if (installed)
        return;
    installed = true;
    // Right after the application, before its delegate, which ends every chain.
    static ConvertFilesResponder responder;
    qv::Application& application = qv::Application::shared();
    // The responder first takes over the application's old successor and only then becomes its
    // successor, so everything that followed stays reachable. It is static because the chain keeps
    // a plain pointer to it.
    responder.setNextResponder(application.nextResponder());
    application.setNextResponder(&responder);
}

// Treats each file on its own: a failed import or export adds a line to the failures and the loop
// goes on, so one bad file does not stop the rest.
QStringList convertFiles(const QStringList& paths, QVAction& exporter, QVActionRegistry& registry, QStringList& failures)
{
    QStringList written;
    const QString type = exporter.parameters().value(QStringLiteral("outputUTI")).toString();
    const QString extension = QVActionRegistry::extensionForUTI(type);
    for (const QString& path : paths) {
        const QFileInfo input(path);
        qv::Error error;
        // The importer is chosen by the last suffix alone, without looking into the file. Finding
        // the importer and running it report into the same error, so the failure line can tell of
        // either.
        qv::RefPtr<QVAction> importer = registry.importActionForType(QVActionRegistry::UTIForExtension(input.suffix()), &error);
        std::optional<qv::Value> texts = importer ? importer->runWithInput(qv::ValueArray { path }, &error) : std::nullopt;
        if (!texts || texts->toArray().isEmpty()) {
            failures.append(QStringLiteral("%1: %2").arg(input.fileName(), error.message()));
            continue;
        }
        // A fresh exporter with the chosen options writes each file, under a name no file has yet.
        qv::RefPtr<QVAction> writer = registry.actionWithBundle(exporter.bundle(), nullptr);
        if (!writer)
            continue;
        // All chosen options are copied first; the folder and file name set further down then
        // replace whatever the exporter held for them.
        for (auto it = exporter.parameters().begin(); it != exporter.parameters().end(); ++it)
            writer->setOption(it.key(), it.value());
        // Only the last suffix is exchanged: with the extension "txt", "Draft.v2.rtf" becomes
        // "Draft.v2.txt" in the same folder.
        QString target = input.dir().filePath(input.completeBaseName() + QLatin1Char('.') + extension);
        // Numbering starts at 2 and each try begins from the unnumbered path, so numbers do not
        // pile up in the name. An input already in the target format counts as an existing file
        // too, which keeps it from being overwritten.
        for (qsizetype number = 2; QFileInfo::exists(target); ++number)
            target = QVActionInput::numberedPath(input.dir().filePath(input.completeBaseName() + QLatin1Char('.') + extension), number);
        writer->setOption(QStringLiteral("newFileFolderPath"), input.absolutePath());
        writer->setOption(QStringLiteral("newFileName"), QFileInfo(target).fileName());
        qv::Error failure;
        // Just the first imported text is written, so each input gives at most one path in the
        // answer.
        std::optional<qv::Value> paths = writer->runWithInput(texts->toArray().mid(0, 1), &failure);
        if (!paths || paths->toArray().isEmpty()) {
            failures.append(QStringLiteral("%1: %2").arg(input.fileName(), failure.message()));
            continue;
        }
        written.append(paths->toArray().first().toString());
    }
    return written;
}

} // namespace QVActionMenuCommands
