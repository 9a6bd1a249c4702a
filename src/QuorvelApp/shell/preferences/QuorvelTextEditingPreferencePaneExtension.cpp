/*
 * Edits the store's snippets in place, through a list and a form, and adds a grid of check boxes
 * bound to the text checking defaults. Each keystroke goes straight into the selected snippet and
 * is noted; notifySnippetsDidChanage tells the store later, when a field, the text or the row is
 * left. List rows and the store's list share the same indexes, so whatever changes the store's
 * list has to call reloadSnippets afterwards. m_showing marks the times when the code, not the
 * user, fills the controls.
 */
#include "QuorvelApp/shell/preferences/QuorvelTextEditingPreferencePaneExtension.h"

#include "QuorvelApp/shell/preferences/PreferenceBinding.h"
#include "QuorvelApp/shell/preferences/QXSnippetFormatter.h"

#include "QVAppKit/editors/editor/snippets/QXSnippetController.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/ui/panels/Alert.h"
#include "platform/ui/panels/SavePanel.h"
#include "platform/ui/textview/TextChecker.h"
#include "platform/ui/views/StandardIcons.h"

#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Stands in for the editingFinished signal, which a plain text edit does not have. The callback is
// called unchecked, so it must be set. The filter returns false so that the watched widget still
// handles the event itself.
class FocusOutWatcher : public QObject {
public:
    FocusOutWatcher(QObject* parent, std::function<void()> didLoseFocus)
        : QObject(parent), m_didLoseFocus(std::move(didLoseFocus))
    {
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut)
            m_didLoseFocus();
        return false;
    }

private:
    std::function<void()> m_didLoseFocus;
};

} // namespace

QuorvelTextEditingPreferencePaneExtension::QuorvelTextEditingPreferencePaneExtension(QXSnippetController& store)
    : m_store(store)
{
}

QuorvelTextEditingPreferencePaneExtension::~QuorvelTextEditingPreferencePaneExtension() = default;

QIcon QuorvelTextEditingPreferencePaneExtension::preferencePaneImage()
{
    return QIcon::fromTheme(QStringLiteral("accessories-text-editor"), qv::standardIcon(QStyle::SP_FileIcon));
}

void QuorvelTextEditingPreferencePaneExtension::loadView()
{
    auto* pane = new QWidget;
    auto* layout = new QVBoxLayout(pane);
    auto* snippets = new QGroupBox(qv::localizedString("Snippets"));
    auto* snippetsLayout = new QHBoxLayout(snippets);

    auto* listColumn = new QVBoxLayout;
    m_list = new QListWidget;
    m_list->setObjectName(QStringLiteral("snippetList"));
    listColumn->addWidget(m_list);
    auto* bottomBar = new QHBoxLayout;
    auto* add = new QToolButton;
    add->setObjectName(QStringLiteral("addSnippet"));
    add->setText(QStringLiteral("+"));
    add->setToolTip(qv::localizedString("New Snippet"));
    auto* remove = new QToolButton;
    remove->setObjectName(QStringLiteral("removeSnippet"));
    remove->setText(QStringLiteral("−"));
    remove->setToolTip(qv::localizedString("Delete Snippet"));
    m_actionButton = new QToolButton;
    m_actionButton->setObjectName(QStringLiteral("snippetActions"));
    m_actionButton->setText(QStringLiteral("⚙"));
    // A click opens the menu at once; the button has no action of its own.
    m_actionButton->setPopupMode(QToolButton::InstantPopup);
    auto* actions = new QMenu(m_actionButton);
    actions->addAction(qv::localizedString("Import Snippets…"), [this] { importSnippets(); });
    actions->addAction(qv::localizedString("Export Snippets…"), [this] { exportSnippets(); });
    actions->addSeparator();
    actions->addAction(qv::localizedString("Reset to Factory Snippets"), [this] { resetSnippetsToFactorDefaults(); });
    m_actionButton->setMenu(actions);
    for (QToolButton* button : { add, remove })
        bottomBar->addWidget(button);
    bottomBar->addStretch();
    bottomBar->addWidget(m_actionButton);
    listColumn->addLayout(bottomBar);
    snippetsLayout->addLayout(listColumn, 2);
    snippetsLayout->addWidget(makeSnippetEditor(), 3);
    layout->addWidget(snippets, 1);
    layout->addWidget(makeCheckingSwitches());

    QObject::connect(add, &QToolButton::clicked, add, [this] { addSnippet(); });
    QObject::connect(remove, &QToolButton::clicked, remove, [this] { removeSnippet(); });
    // The current row has already moved when this runs. Nothing is lost by that, because the edits
    // are in the old snippet already and only the notice to the store is outstanding; it goes out
    // before the form is filled from the new row.
    QObject::connect(m_list, &QListWidget::currentRowChanged, m_list, [this] {
        // Leaving a snippet ends its edit.
        notifySnippetsDidChanage();
        showSelectedSnippet();
    });
    pane->setMinimumSize(620, 480);
    setView(pane);
    // Comes last, as it fills the list and the form fields, which have to exist by then.
    reloadSnippets(0);
}

QWidget* QuorvelTextEditingPreferencePaneExtension::makeSnippetEditor()
{
    auto* editor = new QWidget;
    auto* form = new QFormLayout(editor);
    m_titleField = new QLineEdit;
    m_titleField->setObjectName(QStringLiteral("snippetTitle"));
    m_shortcutField = new QLineEdit;
    m_shortcutField->setObjectName(QStringLiteral("snippetShortcut"));
    // The field is the formatter's parent and so deletes it. The store has to be set for triggers
    // in use by other snippets to be refused.
    m_formatter = new QXSnippetFormatter(m_shortcutField);
    m_formatter->setSnippetController(m_store.ptr());
    m_shortcutField->setValidator(m_formatter);
    m_shortcutError = new QLabel;
    m_shortcutError->setObjectName(QStringLiteral("snippetShortcutError"));
    QPalette warning = m_shortcutError->palette();
    warning.setColor(QPalette::WindowText, Qt::red);
    m_shortcutError->setPalette(warning);
    m_textView = new QPlainTextEdit;
    m_textView->setObjectName(QStringLiteral("snippetText"));
    // Leaving the text ends its edit.
    m_textView->installEventFilter(new FocusOutWatcher(m_textView, [this] { notifySnippetsDidChanage(); }));
    form->addRow(qv::localizedString("Title:"), m_titleField);
    form->addRow(qv::localizedString("Trigger:"), m_shortcutField);
    form->addRow(QString(), m_shortcutError);
    form->addRow(qv::localizedString("Snippet:"), m_textView);
    form->addRow(QString(), new QLabel(qv::localizedString("Write <#name#> for a placeholder.")));

    // textEdited fires for the user's typing but not for setText, so filling the form does not
    // count as an edit and no m_showing test is needed.
    QObject::connect(m_titleField, &QLineEdit::textEdited, m_titleField, [this](const QString& text) {
        if (QXSnippet* snippet = selectedSnippet()) {
            snippet->setTitle(text);
            // The current item exists here, because selectedSnippet returns a snippet only for a
            // valid row.
            m_list->currentItem()->setText(text);
            noteChange();
        }
    });
    QObject::connect(m_shortcutField, &QLineEdit::textEdited, m_shortcutField, [this](const QString& text) {
        // Text that gets here was accepted, so the message of an earlier refusal no longer
        // applies.
        m_shortcutError->clear();
        if (QXSnippet* snippet = selectedSnippet()) {
            snippet->setShortcut(text);
            noteChange();
        }
    });
    // The validator has just run when this signal arrives, so lastError belongs to the refused
    // input.
    QObject::connect(m_shortcutField, &QLineEdit::inputRejected, m_shortcutField, [this] { m_shortcutError->setText(m_formatter->lastError()); });
    QObject::connect(m_textView, &QPlainTextEdit::textChanged, m_textView, [this] {
        // textChanged also fires for setPlainText. Without this test, showing a snippet would
        // write its text back and count as an edit.
        if (m_showing)
            return;
        if (QXSnippet* snippet = selectedSnippet()) {
            snippet->setSnippet(m_textView->toPlainText());
            noteChange();
        }
    });
    // editingFinished comes on Return and on loss of focus, so both end the edit.
    for (QLineEdit* field : { m_titleField.data(), m_shortcutField.data() })
        QObject::connect(field, &QLineEdit::editingFinished, field, [this] { notifySnippetsDidChanage(); });
    return editor;
}

QWidget* QuorvelTextEditingPreferencePaneExtension::makeCheckingSwitches()
{
    auto* box = new QGroupBox(qv::localizedString("Spelling and Substitutions"));
    auto* grid = new QGridLayout(box);
    // The title is looked up for the user's language; the key serves both as the check box's
    // object name and as the default it is bound to.
    const std::pair<const char*, QString> switches[] = {
        { "Check spelling while typing", qv::ContinuousSpellCheckingEnabledKey },
        { "Correct spelling automatically", qv::AutomaticSpellingCorrectionEnabledKey },
        { "Check grammar with spelling", qv::GrammarCheckingEnabledKey },
        { "Smart quotes", qv::SmartQuoteSubstitutionEnabledKey },
        { "Smart dashes", qv::AutomaticDashSubstitutionEnabledKey },
        { "Text replacement", qv::AutomaticTextReplacementEnabledKey },
        { "Smart links", qv::AutomaticLinkDetectionEnabledKey },
        { "Smart copy and paste", qv::SmartInsertDeleteEnabledKey },
    };
    int index = 0;
    for (const auto& [title, key] : switches) {
        auto* check = new QCheckBox(qv::localizedString(title));
        check->setObjectName(key);
        PreferenceBinding::bindCheckBox(check, key);
        // Two columns, filled row by row: index 5, "Text replacement", lands in row 2, column 1,
        // counted from zero.
        grid->addWidget(check, index / 2, index % 2);
        ++index;
    }
    return box;
}

QXSnippet* QuorvelTextEditingPreferencePaneExtension::selectedSnippet() const
{
    // There is no list until the view has been loaded.
    if (!m_list)
        return nullptr;
    const int row = m_list->currentRow();
    QList<qv::Ref<QXSnippet>>& snippets = m_store->snippets();
    // The row is -1 when nothing is selected. It is also checked against the store, whose list can
    // differ in length from the rows until the next reload. The pointer is borrowed from the
    // store's list, so it should not be kept across a change of that list.
    return row >= 0 && row < snippets.size() ? snippets[row].ptr() : nullptr;
}

void QuorvelTextEditingPreferencePaneExtension::reloadSnippets(qsizetype selectRow)
{
    m_showing = true;
    m_list->clear();
    for (const qv::Ref<QXSnippet>& snippet : m_store->snippets())
        m_list->addItem(snippet->title());
    m_showing = false;
    const qsizetype count = m_list->count();
    // An empty list is handled apart, since std::clamp must not get an upper bound below the lower
    // one. Otherwise the row is brought into range: after the last of five snippets is removed,
    // row 4 becomes 3.
    m_list->setCurrentRow(count == 0 ? -1 : int(std::clamp<qsizetype>(selectRow, 0, count - 1)));
    // Called directly because setCurrentRow sends no signal when the row stays the same, as with
    // an empty list, and the form still has to be emptied and disabled.
    showSelectedSnippet();
}

void QuorvelTextEditingPreferencePaneExtension::showSelectedSnippet()
{
    QXSnippet* snippet = selectedSnippet();
    m_showing = true;
    // Must come before the trigger is set below, because setText runs the validator: with the
    // former snippet still current, this one's own trigger would count as taken.
    m_formatter->setCurrentSnippet(snippet);
    m_titleField->setText(snippet ? snippet->title() : QString());
    m_shortcutField->setText(snippet ? snippet->shortcut() : QString());
    m_textView->setPlainText(snippet ? snippet->snippet() : QString());
    m_shortcutError->clear();
    // With no snippet selected the fields are empty and disabled, so nothing can be typed that has
    // nowhere to go.
    for (QWidget* field : { static_cast<QWidget*>(m_titleField), static_cast<QWidget*>(m_shortcutField), static_cast<QWidget*>(m_textView) })
        field->setEnabled(snippet != nullptr);
    m_showing = false;
}

void QuorvelTextEditingPreferencePaneExtension::notifySnippetsDidChanage()
{
    // Several events can end the same edit, for example a field losing focus and then the row
    // changing. The count lets only the first of them reach the store.
    if (m_textChanges != 0) {
        // A failed write is logged by the store; the list in memory stays as edited.
        static_cast<void>(m_store->snippetsDidChanage());
    }
    // Cleared whether or not the store could write, so the next attempt comes with the next edit.
    m_textChanges = 0;
}

void QuorvelTextEditingPreferencePaneExtension::addSnippet()
{
    notifySnippetsDidChanage();
    // The store keeps only snippets with a title, a trigger and a text: a new one has all three.
    m_store->addSnippet(QXSnippet::create(qv::localizedString("New Snippet"), QStringLiteral("snippet"), QStringLiteral("<#text#>")));
    // Called directly, as adding a snippet is not a typed edit and m_textChanges is zero at this
    // point.
    static_cast<void>(m_store->snippetsDidChanage());
    reloadSnippets(m_store->snippets().size() - 1);
    m_titleField->setFocus();
    // With the whole title selected, the first key typed replaces "New Snippet".
    m_titleField->selectAll();
}

void QuorvelTextEditingPreferencePaneExtension::removeSnippet()
{
    const int row = m_list->currentRow();
    QList<qv::Ref<QXSnippet>>& snippets = m_store->snippets();
    if (row < 0 || row >= snippets.size())
        return;
    // The list is a reference to the store's own, so this removes the snippet from the store.
    snippets.removeAt(row);
    // Cleared before the reload, whose row change calls notifySnippetsDidChanage: the direct call
    // below already covers earlier edits, and the store should not be told twice.
    m_textChanges = 0;
    static_cast<void>(m_store->snippetsDidChanage());
    // The same row now holds the snippet that followed the removed one; if the last was removed,
    // reloadSnippets moves up to the new last row.
    reloadSnippets(row);
}

bool QuorvelTextEditingPreferencePaneExtension::importSnippetsFromURL(const QUrl& url)
{
    qv::Error error;
    const qv::RefPtr<QXSnippetController> imported = QXSnippetController::initWithContentsOfURL(url, &error);
    // A file that holds no list of snippets imports nothing (rather than the factory snippets again); the
    // pane says why (a file that is no regular file, or too large, is refused without being read).
    if (!imported || !imported->hasSnippets()) {
        // The trigger's error label doubles as the place for import messages. The general text is
        // for a file that was read without an error but has no snippets.
        m_shortcutError->setText(error.isSet() ? error.localizedDescription() + u' ' + error.localizedFailureReason()
                                               : qv::localizedString("The file holds no snippets."));
        return false;
    }
    // The store gets new snippet objects with the same title, trigger and text, so it shares none
    // with the temporary controller, which goes away on return.
    QList<qv::Ref<QXSnippet>> copies;
    copies.reserve(imported->snippets().size());
    for (const qv::Ref<QXSnippet>& snippet : imported->snippets())
        copies.append(QXSnippet::create(snippet->title(), snippet->shortcut(), snippet->snippet()));
    m_store->addSnippets(copies);
    static_cast<void>(m_store->snippetsDidChanage());
    // The row is read before the reload clears the list, so the selection stays on the same row.
    // If nothing was selected, -1 is raised to 0 and the first snippet is chosen.
    reloadSnippets(m_list->currentRow());
    return true;
}

bool QuorvelTextEditingPreferencePaneExtension::exportSnippetsToURL(const QUrl& url)
{
    // The data is made before the file is touched, so a failure here leaves an existing file as it
    // was.
    const qv::Result<QByteArray> data = m_store->jsonRepresentationWithError();
    if (!data) {
        std::unique_ptr<qv::Alert> alert = qv::Alert::alertWithError(data.error());
        // The handler's capture takes over the alert, which would otherwise be destroyed on return
        // while its sheet is still showing.
        alert->beginSheetModalForWindow(view()->window(), [shown = std::shared_ptr<qv::Alert>(std::move(alert))](int) {});
        return false;
    }
    return bool(qv::AtomicFile::write(url.toLocalFile(), *data));
}

void QuorvelTextEditingPreferencePaneExtension::importSnippets()
{
    auto panel = std::make_shared<qv::OpenPanel>();
    panel->setCanChooseFiles(true);
    // The handler holds the panel too, so it outlives this function. The answer arrives later, so
    // the pane itself must still exist then; any answer other than OK changes nothing.
    panel->beginSheetModalForWindow(view()->window(), [this, panel](int code) {
        if (code == qv::ModalResponseOK)
            static_cast<void>(importSnippetsFromURL(panel->URL()));
    });
}

void QuorvelTextEditingPreferencePaneExtension::exportSnippets()
{
    auto panel = std::make_shared<qv::SavePanel>();
    panel->setAllowedFileTypes({ QStringLiteral("public.json") });
    panel->setNameFieldStringValue(QStringLiteral("Snippets.json"));
    panel->beginSheetModalForWindow(view()->window(), [this, panel](int code) {
        if (code == qv::ModalResponseOK)
            static_cast<void>(exportSnippetsToURL(panel->URL()));
    });
}

void QuorvelTextEditingPreferencePaneExtension::resetSnippetsToFactorDefaults()
{
    m_store->resetToFactorDefaults();
    // Edits still counted belong to the snippets before the reset. Clearing the count first keeps
    // the row change in reloadSnippets from reporting them.
    m_textChanges = 0;
    reloadSnippets(0);
}
