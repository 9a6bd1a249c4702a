/*
 * Shows a text file's icon, title and word count, and edits its icon, editing mode, shortcut
 * settings, completions and outline elements. It works on two objects, the project item (icon,
 * title, count) and the styled text (everything else), and either may be missing. Small settings
 * go through the helpers setInterfaceIcon and setTextSetting, which write the value, register the
 * way back and call refresh; the two larger editors open as sheets and commit when they close.
 * Undo steps and sheet callbacks can outlive the inspector, so they reach it through weak
 * pointers.
 */
#include "QuorvelApp/editors/fileinspectors/QXTextFileInspector.h"

#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/editors/fileinspectors/QXFileInspectorSupport.h"
#include "QuorvelApp/model/resources/QuorvelWebPages.h"

#include "QVAppKit/editors/editor/completions/QVCompletionSheet.h"
#include "QVAppKit/views/themes/QXThemeKeys.h"
#include "QVAppKit/window/inspectors/QXInspectorView.h"
#include "QVWP/controllers/QVCompletionController.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UndoManager.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString InterfaceIconKey = QStringLiteral("interfaceIcon");

// Sets the item's interface icon (null clears it), registers the way back and tells every view that
// draws text-file icons; undo and redo come through here too, so they are announced as well.
void setInterfaceIcon(qv::UndoManager* undoManager, const qv::Ref<RDFResource>& resource, const qv::Value& icon, const std::function<void()>& didChange)
{
    // Read before the new icon is written, since this is the value that undo puts back.
    const qv::Value previous = resource->valueForKey(InterfaceIconKey);
    if (undoManager) {
        qv::RefPtr<qv::UndoManager> manager(undoManager);
        // Undo runs this same function with the old icon, which registers the icon it replaces and
        // so provides redo. Going from none to "Manuscript", undo writes null and registers
        // "Manuscript", and redo writes that again.
        undoManager->registerUndo(resource.ptr(), [manager, resource, previous, didChange] { setInterfaceIcon(manager.get(), resource, previous, didChange); });
        undoManager->setActionName(qv::localizedString(QStringLiteral("Change Icon")));
    }
    resource->setValueForKey(icon, InterfaceIconKey);
    // The caller's own refresh comes before the notification, so the inspector already shows the
    // new icon when other views are told.
    if (didChange)
        didChange();
    qv::NotificationCenter::defaultCenter().post(QXThemeDidChangeNotification, nullptr, { { QXThemeChangedKeyKey, QXThemeTextFileImageNameKey } });
}

using BoolGetter = bool (QXStyledTextObject::*)() const;
using BoolSetter = void (QXStyledTextObject::*)(bool);

// One function serves the four yes/no settings of a text, each given as a getter and setter pair.
// Like setInterfaceIcon, it undoes by calling itself with the previous value, so redo and the
// refresh through didChange work the same way in both directions.
void setTextSetting(qv::UndoManager* undoManager, const qv::Ref<QXStyledTextObject>& text, BoolGetter getter, BoolSetter setter, bool value, const QString& actionName, const std::function<void()>& didChange)
{
    // This has to come before the setter runs, or undo would restore the new value.
    const bool previous = (text.ptr()->*getter)();
    if (undoManager) {
        qv::RefPtr<qv::UndoManager> manager(undoManager);
        undoManager->registerUndo(text.ptr(), [=] { setTextSetting(manager.get(), text, getter, setter, previous, actionName, didChange); });
        undoManager->setActionName(actionName);
    }
    (text.ptr()->*setter)(value);
    if (didChange)
        didChange();
}

QLabel* boldLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

} // namespace

QXTextFileInspector::QXTextFileInspector() = default;

QXTextFileInspector::~QXTextFileInspector()
{
    // An outline sheet still open is deleted along with the inspector, once control is back in the
    // event loop. Its callback checks for a missing editor and then commits nothing.
    if (m_outlineEditor)
        m_outlineEditor->deleteLater();
}

// Maps a menu tag to the stored icon name, and to an empty string for no icon. Any tag other than
// NoIconTag and NotebookIconTag gives the manuscript icon. Both changeInterfaceIcon and the check
// marks in refresh use this mapping, so the menu and the stored value agree.
QString QXTextFileInspector::interfaceIconForTag(int tag)
{
    if (tag == NoIconTag)
        return {};
    return tag == NotebookIconTag ? QXNotebookInterfaceIcon : QXManuscriptInterfaceIcon;
}

void QXTextFileInspector::setResource(RDFResource* resource)
{
    m_resource = qv::RefPtr<RDFResource>(resource);
    // The previous item's observation ends before the new one starts, so a rename of the old item
    // no longer reaches this inspector.
    m_titleObservation = {};
    if (m_resource)
        m_titleObservation = m_resource->observe(QStringLiteral("title"), {}, [this](qv::Object&, const qv::KeyValueChange&) { refresh(); });
    refresh();
}

void QXTextFileInspector::setStyledTextObject(QXStyledTextObject* text)
{
    m_styledTextObject = qv::RefPtr<QXStyledTextObject>(text);
    // The editing mode and the shortcut controls depend on the text, and are disabled when there
    // is none.
    refresh();
}

QuorvelDocument* QXTextFileInspector::document() const
{
    return m_document.get();
}

void QXTextFileInspector::setDocument(QuorvelDocument* document)
{
    m_document = qv::WeakPtr<QuorvelDocument>(document);
    refresh();
}

QIcon QXTextFileInspector::resourceImage() const
{
    return m_resource ? QXFileInspectorSupport::resourceImage(m_document.get(), *m_resource) : QIcon();
}

void QXTextFileInspector::changeInterfaceIcon(int tag)
{
    if (!m_resource)
        return;
    const QString icon = interfaceIconForTag(tag);
    // The callback is kept in the undo step, which may run after the inspector has gone. The icon
    // is then still restored and only the refresh is skipped.
    qv::WeakPtr<QXTextFileInspector> weakSelf(this);
    // "None" is stored as a null value, not as an empty string.
    setInterfaceIcon(m_undoManager.get(), qv::Ref<RDFResource>(*m_resource), icon.isEmpty() ? qv::Value() : qv::Value(icon), [weakSelf] {
        if (QXTextFileInspector* self = weakSelf.get())
            self->refresh();
    });
}

// The result doubles as the index in the editing mode box: 1 for a screenplay, 0 for plain text
// and also when there is no text.
qint64 QXTextFileInspector::editingMode() const
{
    return m_styledTextObject && m_styledTextObject->isScreenplay() ? 1 : 0;
}

void QXTextFileInspector::setEditingMode(qint64 mode)
{
    changeTextSetting(qv::localizedString(QStringLiteral("Change Editing Mode")), &QXStyledTextObject::isScreenplay, &QXStyledTextObject::setIsScreenplay, mode != 0);
}

// The sense is turned round here: the text's flag says "use the application's settings", while
// index 1 means the text's own. A text with the flag off gives 1; a text with it on, or no text,
// gives 0.
qint64 QXTextFileInspector::shortcutIndex() const
{
    return m_styledTextObject && !m_styledTextObject->useApplicationTabAndReturnCommandSettings() ? 1 : 0;
}

void QXTextFileInspector::setShortcutIndex(qint64 index)
{
    // The reverse of shortcutIndex: choosing index 1 passes false to the text's flag.
    changeTextSetting(qv::localizedString(QStringLiteral("Change Shortcuts")), &QXStyledTextObject::useApplicationTabAndReturnCommandSettings, &QXStyledTextObject::setUseApplicationTabAndReturnCommandSettings, index == 0);
}

void QXTextFileInspector::setTabCommandsEnabled(bool enabled)
{
    // The tab and return switches share their action name with the choice above them, so the user
    // sees "Change Shortcuts" for all three.
    changeTextSetting(qv::localizedString(QStringLiteral("Change Shortcuts")), &QXStyledTextObject::tabCommandsEnabled, &QXStyledTextObject::setTabCommandsEnabled, enabled);
}

void QXTextFileInspector::setReturnCommandsEnabled(bool enabled)
{
    changeTextSetting(qv::localizedString(QStringLiteral("Change Shortcuts")), &QXStyledTextObject::returnCommandsEnabled, &QXStyledTextObject::setReturnCommandsEnabled, enabled);
}

void QXTextFileInspector::changeTextSetting(const QString& actionName, BoolGetter getter, BoolSetter setter, bool value)
{
    // An unchanged value stops here, so clicking the radio button that is already chosen adds no
    // undo step.
    if (!m_styledTextObject || (m_styledTextObject.get()->*getter)() == value)
        return;
    qv::WeakPtr<QXTextFileInspector> weakSelf(this);
    // The undo step holds the text itself, not the inspector's current one, so it changes the
    // right text even after the inspector has moved to another.
    setTextSetting(m_undoManager.get(), qv::Ref<QXStyledTextObject>(*m_styledTextObject), getter, setter, value, actionName, [weakSelf] {
        if (QXTextFileInspector* self = weakSelf.get())
            self->refresh();
    });
}

void QXTextFileInspector::editCompletions()
{
    // The controller exists only while the sheet is open, so it also serves as the mark that stops
    // a second sheet.
    if (!m_styledTextObject || m_completionController)
        return;
    QXStyledTextObject& text = *m_styledTextObject;
    m_completionController = qv::make<QVCompletionController>();
    // The text's lists: its own attribute, else its settings, else the factory lists, stored at once.
    qv::ValueDictionary lists = text.documentAttributes().value(QStringLiteral("QVTextCompletions")).toDictionary();
    if (lists.isEmpty())
        lists = text.completions();
    // Reached when neither the text's attribute nor its settings hold a list. Storing the factory
    // lists here happens outside the undo step registered on closing.
    if (lists.isEmpty()) {
        lists = QVCompletionController::defaultCompletions();
        text.setCompletions(lists);
    }
    // Read after the factory lists may have been stored, so for a text that had no lists, undoing
    // the edit returns to the factory lists and not to nothing.
    const qv::ValueDictionary before = text.completions();
    m_completionController->setCompletions(lists);
    auto* sheet = new QVCompletionSheet(*m_completionController);
    qv::WeakPtr<QXTextFileInspector> weakSelf(this);
    qv::Ref<QXStyledTextObject> textRef(text);
    qv::RefPtr<qv::UndoManager> undoManager = m_undoManager;
    // The result code is ignored, so the edited lists are kept however the sheet was ended. The
    // callback holds the text, so the lists go to the text the sheet was opened for even if
    // another has been set meanwhile. If the inspector has gone, nothing is committed and only the
    // sheet is deleted.
    sheet->beginSheetForWindow(view()->window(), [weakSelf, sheet, textRef, before, undoManager](int) {
        QXTextFileInspector* self = weakSelf.get();
        if (self && self->m_completionController) {
            // The sheet edits the controller's lists; they go back into the text's settings as one step.
            const qv::ValueDictionary edited = self->m_completionController->completions();
            // Closing the sheet with lists equal to the stored ones writes nothing and leaves no
            // undo step.
            if (edited != before) {
                if (undoManager) {
                    undoManager->registerUndo(textRef.ptr(), [textRef, before] { textRef->setCompletions(before); });
                    undoManager->setActionName(qv::localizedString(QStringLiteral("Edit Completions")));
                }
                textRef->setCompletions(edited);
            }
            // Clearing the controller lets editCompletions open a sheet again.
            self->m_completionController = nullptr;
        }
        sheet->deleteLater();
    });
}

void QXTextFileInspector::editOutlineElements()
{
    // As with the completions, a set m_outlineEditor means that the sheet is already open.
    if (!m_styledTextObject || m_outlineEditor)
        return;
    m_outlineEditor = new QVOutlineEditor;
    m_outlineEditor->setStylesheet(qv::RefPtr<QVStylesheet>(m_styledTextObject->stylesheet()));
    m_outlineEditor->setOutlineTemplate(m_styledTextObject->outlineTemplate());
    qv::WeakPtr<QXTextFileInspector> weakSelf(this);
    qv::Ref<QXStyledTextObject> text(*m_styledTextObject);
    qv::RefPtr<qv::UndoManager> undoManager = m_undoManager;
    QPointer<QVOutlineEditor> editor = m_outlineEditor;
    m_outlineEditor->beginSheetForWindow(view()->window(), [weakSelf, text, undoManager, editor](int) {
        // The editor is gone when the inspector was destroyed with the sheet open, and then there
        // is no template left to read.
        if (!editor)
            return;
        // Closing always commits the edited template, whatever ended the sheet.
        const qv::ValueArray before = text->outlineTemplate();
        // Both templates are read at closing time, so undo returns to what the text held just
        // before the commit, even if it changed while the sheet was open.
        const qv::ValueArray edited = editor->outlineTemplate();
        // An unchanged template registers no undo step, although it is still written back below.
        if (edited != before && undoManager) {
            undoManager->registerUndo(text.ptr(), [text, before] { text->setOutlineTemplate(before); });
            undoManager->setActionName(qv::localizedString(QStringLiteral("Change Outline Elements")));
        }
        text->setOutlineTemplate(edited);
        editor->deleteLater();
        if (QXTextFileInspector* self = weakSelf.get())
            self->m_outlineEditor = nullptr;
    });
}

void QXTextFileInspector::showHelp()
{
    static_cast<void>(QuorvelWebPages::open(QuorvelWebPages::helpPage(QStringLiteral("defining-outline-elements")))); // a browser that does not start has told the user itself
}

void QXTextFileInspector::loadView()
{
    // The default open list has to be stored before the inspector view gets the same key as its
    // autosave name.
    QXFileInspectorSupport::seedExpandedPanes(QXTextFileInspectorExpandedPanesKey, defaultExpandedPanes());
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("QXTextFileInspector"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    m_inspectorView = new QXInspectorView;
    m_inspectorView->setAutosaveName(QXTextFileInspectorExpandedPanesKey);
    // The general pane has no title or identifier, unlike the two below, and so no entry in the
    // stored list of open panes.
    m_inspectorView->addPlainView(makeGeneralPane());
    m_inspectorView->addInspectorPane(makeOutliningPane(), qv::localizedString(QStringLiteral("Outlining")), QXTextFileInspectorOutliningPaneIdentifier);
    m_inspectorView->addInspectorPane(makeShortcutsPane(), qv::localizedString(QStringLiteral("Shortcuts")), QXTextFileInspectorShortcutsPaneIdentifier);
    m_inspectorView->layoutInspectorPanes();
    scroll->setWidget(m_inspectorView);
    setView(scroll);
    // Runs only after all three panes are made: refresh tests just the icon button, which is
    // created first, but goes on to use the controls of the shortcuts pane. A call to refresh from
    // within the pane builders would meet null pointers.
    refresh();
}

QWidget* QXTextFileInspector::makeGeneralPane()
{
    auto* pane = new QWidget;
    pane->setObjectName(QStringLiteral("generalPane"));
    auto* column = new QVBoxLayout(pane);
    column->setContentsMargins(10, 10, 10, 10);

    auto* header = new QHBoxLayout;
    m_iconButton = new QToolButton(pane);
    m_iconButton->setObjectName(QStringLiteral("textFileIconButton"));
    m_iconButton->setIconSize(QSize(QXFileInspectorSupport::ResourceImageSize, QXFileInspectorSupport::ResourceImageSize));
    // A click opens the menu at once; the button has no action of its own.
    m_iconButton->setPopupMode(QToolButton::InstantPopup);
    m_iconButton->setToolTip(qv::localizedString(QStringLiteral("Choose the text file's icon")));
    m_iconMenu = new QMenu(m_iconButton);
    m_iconMenu->setObjectName(QStringLiteral("iconMenu"));
    const struct {
        int tag;
        const char* title;
    } choices[] = { { NoIconTag, "None" }, { ManuscriptIconTag, "Manuscript" }, { NotebookIconTag, "Notebook" } };
    for (const auto& choice : choices) {
        QAction* item = m_iconMenu->addAction(qv::localizedString(QString::fromUtf8(choice.title)));
        // The tag is kept on the menu item so that refresh can work out which item to check.
        item->setData(choice.tag);
        const int tag = choice.tag;
        QObject::connect(item, &QAction::triggered, m_iconMenu, [this, tag] { changeInterfaceIcon(tag); });
    }
    m_iconButton->setMenu(m_iconMenu);
    header->addWidget(m_iconButton, 0, Qt::AlignTop);
    auto* names = new QVBoxLayout;
    m_title = boldLabel(pane);
    m_title->setObjectName(QStringLiteral("textFileTitle"));
    m_wordCount = new QLabel(pane);
    m_wordCount->setObjectName(QStringLiteral("textFileWordCount"));
    names->addWidget(m_title);
    names->addWidget(m_wordCount);
    header->addLayout(names, 1);
    column->addLayout(header);

    auto* form = new QFormLayout;
    m_editingMode = new QComboBox(pane);
    m_editingMode->setObjectName(QStringLiteral("editingMode"));
    m_editingMode->addItem(qv::localizedString(QStringLiteral("Text")), 0);
    m_editingMode->addItem(qv::localizedString(QStringLiteral("Screenplay")), 1);
    // activated comes only from the user's choice, not from setCurrentIndex in refresh. The index
    // can be passed on as the mode because the items were added in the order 0, 1.
    QObject::connect(m_editingMode, &QComboBox::activated, m_editingMode, [this](int index) { setEditingMode(index); });
    form->addRow(qv::localizedString(QStringLiteral("Editing Mode:")), m_editingMode);
    column->addLayout(form);
    auto* completions = new QPushButton(qv::localizedString(QStringLiteral("Edit Completions…")), pane);
    completions->setObjectName(QStringLiteral("editCompletionsButton"));
    QObject::connect(completions, &QPushButton::clicked, completions, [this] { editCompletions(); });
    column->addWidget(completions, 0, Qt::AlignLeft);
    pane->resize(260, pane->sizeHint().height());
    return pane;
}

QWidget* QXTextFileInspector::makeOutliningPane()
{
    auto* pane = new QWidget;
    pane->setObjectName(QStringLiteral("outliningPane"));
    auto* column = new QVBoxLayout(pane);
    column->setContentsMargins(10, 8, 10, 8);
    auto* text = new QLabel(qv::localizedString(QStringLiteral("Choose which styles make the headings of each outline level.")), pane);
    text->setWordWrap(true);
    column->addWidget(text);
    auto* row = new QHBoxLayout;
    auto* elements = new QPushButton(qv::localizedString(QStringLiteral("Outline Elements…")), pane);
    elements->setObjectName(QStringLiteral("outlineElementsButton"));
    QObject::connect(elements, &QPushButton::clicked, elements, [this] { editOutlineElements(); });
    auto* help = new QPushButton(QStringLiteral("?"), pane);
    help->setObjectName(QStringLiteral("helpButton"));
    help->setFixedWidth(28);
    help->setToolTip(qv::localizedString(QStringLiteral("Help")));
    QObject::connect(help, &QPushButton::clicked, help, [this] { showHelp(); });
    row->addWidget(elements);
    row->addStretch(1);
    row->addWidget(help);
    column->addLayout(row);
    pane->resize(260, pane->sizeHint().height());
    return pane;
}

QWidget* QXTextFileInspector::makeShortcutsPane()
{
    auto* pane = new QWidget;
    pane->setObjectName(QStringLiteral("shortcutsPane"));
    auto* column = new QVBoxLayout(pane);
    column->setContentsMargins(10, 8, 10, 8);
    m_shortcutChoice = new QButtonGroup(pane);
    auto* application = new QRadioButton(qv::localizedString(QStringLiteral("Use the application's settings")), pane);
    application->setObjectName(QStringLiteral("applicationShortcuts"));
    auto* own = new QRadioButton(qv::localizedString(QStringLiteral("Use this text's settings:")), pane);
    own->setObjectName(QStringLiteral("textShortcuts"));
    // The ids are the values of shortcutIndex, so refresh can find the button to check by that
    // number and a click can pass its id straight to setShortcutIndex.
    m_shortcutChoice->addButton(application, 0);
    m_shortcutChoice->addButton(own, 1);
    QObject::connect(m_shortcutChoice, &QButtonGroup::idClicked, pane, [this](int index) { setShortcutIndex(index); });
    column->addWidget(application);
    column->addWidget(own);
    m_tabShortcuts = new QCheckBox(qv::localizedString(QStringLiteral("Tab style shortcuts")), pane);
    m_tabShortcuts->setObjectName(QStringLiteral("tabShortcuts"));
    m_returnShortcuts = new QCheckBox(qv::localizedString(QStringLiteral("Return style shortcuts")), pane);
    m_returnShortcuts->setObjectName(QStringLiteral("returnShortcuts"));
    // clicked is used and not toggled, because setChecked in refresh would send toggled and write
    // the shown value back as if the user had changed it.
    QObject::connect(m_tabShortcuts, &QCheckBox::clicked, m_tabShortcuts, [this](bool on) { setTabCommandsEnabled(on); });
    QObject::connect(m_returnShortcuts, &QCheckBox::clicked, m_returnShortcuts, [this](bool on) { setReturnCommandsEnabled(on); });
    auto* boxes = new QVBoxLayout;
    // The indent sets the two boxes under the "Use this text's settings:" button, the choice that
    // enables them.
    boxes->setContentsMargins(20, 0, 0, 0);
    boxes->addWidget(m_tabShortcuts);
    boxes->addWidget(m_returnShortcuts);
    column->addLayout(boxes);
    pane->resize(260, pane->sizeHint().height());
    return pane;
}

void QXTextFileInspector::refresh()
{
    // Does nothing before the view is loaded, so the setters may be called early. The flag stops a
    // nested call if changing a control leads back here.
    if (!m_iconButton || m_refreshing)
        return;
    m_refreshing = true;
    m_iconButton->setIcon(resourceImage());
    const QString icon = m_resource ? m_resource->valueForKey(InterfaceIconKey).toString() : QString();
    for (QAction* item : m_iconMenu->actions()) {
        item->setCheckable(true);
        // "None" is checked when the stored icon reads as an empty string. A stored name that
        // matches no choice leaves all the items unchecked.
        item->setChecked(interfaceIconForTag(item->data().toInt()) == icon);
    }
    m_title->setText(m_resource ? m_resource->title() : QString());
    // Counts are kept as decimal strings in the story model.
    const qv::Value stored = m_resource ? m_resource->valueForKey(QStringLiteral("wordCount")) : qv::Value();
    // A string such as "1234" is parsed to 1234, and one that is no number gives 0; a value of any
    // other kind is read as an integer.
    const qint64 words = stored.kind() == qv::Value::Kind::String ? stored.toString().toLongLong() : stored.toInteger();
    m_wordCount->setText((words == 1 ? qv::localizedString(QStringLiteral("%1 word")) : qv::localizedString(QStringLiteral("%1 words"))).arg(QLocale().toString(words)));
    const bool hasText = bool(m_styledTextObject);
    m_editingMode->setEnabled(hasText);
    m_editingMode->setCurrentIndex(int(editingMode()));
    if (QAbstractButton* chosen = m_shortcutChoice->button(int(shortcutIndex())))
        chosen->setChecked(true);
    // The boxes can be used only when the text has its own settings. With the application's
    // settings chosen they are greyed, but their check marks still show what the text holds.
    const bool own = hasText && shortcutIndex() == 1;
    m_tabShortcuts->setEnabled(own);
    m_returnShortcuts->setEnabled(own);
    m_tabShortcuts->setChecked(hasText && m_styledTextObject->tabCommandsEnabled());
    m_returnShortcuts->setChecked(hasText && m_styledTextObject->returnCommandsEnabled());
    // Must be reached on every path after the flag is set; an early return added above would block
    // all later refreshes.
    m_refreshing = false;
}
