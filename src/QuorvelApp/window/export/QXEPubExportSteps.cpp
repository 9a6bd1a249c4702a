// The step views of ePub and Kindle export: the publication's metadata, the Kindle converter's set-up and
// the Kindle options, and the alert with the converter's warnings after an export. Every control writes
// straight into the controller.

#include "QuorvelApp/window/export/QXEPubExportController.h"
#include "QuorvelApp/model/export/QXKindleGen.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/text/AttributedString.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/panels/Alert.h"
#include "platform/ui/panels/SavePanel.h"
#include "platform/ui/textview/TextChecker.h"
#include "platform/ui/textview/TextView.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Column positions in the metadata table. They must follow the order of the header labels set in
// metadataView: 0 holds a combo box set as a cell widget, 1 holds a plain editable item.
enum MetadataColumn { NameColumn,
    ValueColumn };

// Finds the table by object name, so the string here and the one given in metadataView must stay
// the same. A null view gives null.
QTableWidget* metadataTableOf(QWidget* view)
{
    return view ? view->findChild<QTableWidget*>(QStringLiteral("metadataTable")) : nullptr;
}

} // namespace

// Builds the page on the first call and returns the same widget afterwards. The member is a
// QPointer, so if the widget has been destroyed it reads as null and the next call builds a new
// page from the controller's values. The handlers capture the controller but are tied to the
// view's lifetime, so the view must not outlive the controller.
QWidget* QXEPubExportController::metadataView()
{
    if (m_metadataView)
        return m_metadataView;
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("metadataView"));
    auto* title = new QLineEdit(view);
    title->setObjectName(QStringLiteral("publicationTitleField"));
    auto* author = new QLineEdit(view);
    author->setObjectName(QStringLiteral("publicationAuthorField"));
    auto* description = new QPlainTextEdit(view);
    description->setObjectName(QStringLiteral("publicationDescriptionField"));
    description->setMaximumHeight(72);
    // textEdited fires for typing but not for setText, so refreshMetadataView can fill the title
    // and author fields without these handlers running.
    QObject::connect(title, &QLineEdit::textEdited, view, [this](const QString& text) { m_publicationTitle = text; });
    QObject::connect(author, &QLineEdit::textEdited, view, [this](const QString& text) { m_publicationAuthor = text; });
    // QPlainTextEdit has no signal for user edits alone: textChanged also fires on setPlainText. A
    // refresh therefore comes back through here, which merely stores the text that was just shown.
    QObject::connect(description, &QPlainTextEdit::textChanged, view, [this, description] { m_publicationDescription = description->toPlainText(); });

    auto* table = new QTableWidget(0, 2, view);
    table->setObjectName(QStringLiteral("metadataTable"));
    table->setHorizontalHeaderLabels({ qv::localizedString(QStringLiteral("Field")), qv::localizedString(QStringLiteral("Value")) });
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->hide();
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Takes up edits of the value column; names are changed through the combo boxes instead. The
    // row check covers a table that has more rows than the list has elements.
    QObject::connect(table, &QTableWidget::cellChanged, view, [this, table](int row, int column) {
        if (row >= m_publicationMetadata.size() || column != ValueColumn)
            return;
        // A table row and its list element share one index, because refreshMetadataView lays out
        // the rows in list order. Sorting the table would break this.
        m_publicationMetadata[row].value = table->item(row, column)->text();
    });
    auto* add = new QPushButton(QStringLiteral("+"), view);
    add->setObjectName(QStringLiteral("addMetadataButton"));
    add->setFixedWidth(32);
    add->setToolTip(qv::localizedString(QStringLiteral("Add a metadata field")));
    auto* remove = new QPushButton(QStringLiteral("−"), view);
    remove->setObjectName(QStringLiteral("removeMetadataButton"));
    remove->setFixedWidth(32);
    remove->setToolTip(qv::localizedString(QStringLiteral("Remove the selected field")));
    // The list is changed first and the table is then rebuilt from it, so the table is never the
    // source of a new row.
    QObject::connect(add, &QPushButton::clicked, view, [this] {
        addMetadataElement();
        refreshMetadataView();
    });
    // Acts on the table's current row, which is -1 when there is none. The rebuild afterwards is
    // needed because each combo box remembers its row number: with row 1 of 0 to 2 removed, the
    // old element 2 becomes element 1 and needs a combo box that writes to 1.
    QObject::connect(remove, &QPushButton::clicked, view, [this, table] {
        const int row = table->currentRow();
        if (row < 0 || row >= m_publicationMetadata.size())
            return;
        m_publicationMetadata.removeAt(row);
        refreshMetadataView();
    });

    auto* form = new QFormLayout;
    form->addRow(qv::localizedString(QStringLiteral("Title:")), title);
    form->addRow(qv::localizedString(QStringLiteral("Author:")), author);
    form->addRow(qv::localizedString(QStringLiteral("Description:")), description);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(view);
    layout->addLayout(form);
    layout->addWidget(new QLabel(qv::localizedString(QStringLiteral("More about the publication:")), view));
    layout->addWidget(table, 1);
    layout->addLayout(buttons);
    // Set before the refresh, which returns at once while this pointer is null and would leave the
    // page blank.
    m_metadataView = view;
    refreshMetadataView();
    return view;
}

// Copies the controller's values into the page and rebuilds the table rows. Does nothing until the
// page has been built, so it can be called at any time; metadataView calls it itself for the first
// fill.
void QXEPubExportController::refreshMetadataView()
{
    QWidget* view = m_metadataView;
    if (!view)
        return;
    view->findChild<QLineEdit*>(QStringLiteral("publicationTitleField"))->setText(m_publicationTitle);
    view->findChild<QLineEdit*>(QStringLiteral("publicationAuthorField"))->setText(m_publicationAuthor);
    // Replaced only when it differs, because setPlainText moves the cursor to the start and drops
    // the undo history.
    auto* description = view->findChild<QPlainTextEdit*>(QStringLiteral("publicationDescriptionField"));
    if (description->toPlainText() != m_publicationDescription)
        description->setPlainText(m_publicationDescription);
    QTableWidget* table = metadataTableOf(view);
    // setItem below would emit cellChanged and run the handler that writes into the list being
    // read here. The blocker silences the table alone, until the function ends; the text fields
    // and combo boxes still send their signals.
    const QSignalBlocker blocker(table);
    table->setRowCount(int(m_publicationMetadata.size()));
    for (int row = 0; row < m_publicationMetadata.size(); ++row) {
        auto* names = new QComboBox(table);
        names->addItems(availableMetadataDisplayNames());
        // findText gives -1 for a name that is not among those on offer. The box then shows no
        // choice, and the element keeps its stored name until the user picks another.
        names->setCurrentIndex(names->findText(m_publicationMetadata.at(row).displayName));
        // activated reports a user's choice and not setCurrentIndex, so filling the box changes
        // nothing in the list. The row is captured by value and is right only until elements move,
        // hence the full rebuild after an element is added or removed.
        QObject::connect(names, &QComboBox::activated, names, [this, names, row](int) {
            if (row < m_publicationMetadata.size())
                m_publicationMetadata[row].displayName = names->currentText();
        });
        // The table takes ownership of the combo box and disposes of the one that was in this
        // cell, so repeated refreshes do not pile up widgets.
        table->setCellWidget(row, NameColumn, names);
        table->setItem(row, ValueColumn, new QTableWidgetItem(m_publicationMetadata.at(row).value));
    }
}

// Built once and kept like the metadata page, with the same rule that it must not outlive the
// controller. The path itself is not held in a member here: it is read from QXKindleGen::path()
// and changed through setKindleGenPath.
QWidget* QXEPubExportController::kindleSetupView()
{
    if (m_kindleSetupView)
        return m_kindleSetupView;
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("kindleSetupView"));
    auto* explanation = new QLabel(qv::localizedString(QStringLiteral("Kindle books are made by an ePub-to-Kindle converter (KindleGen) that you install yourself. Choose the converter's program file.")), view);
    explanation->setWordWrap(true);
    auto* path = new QLineEdit(view);
    path->setObjectName(QStringLiteral("kindleGenPathField"));
    // Typing is shut out so that a new path comes in through the file panel and setKindleGenPath,
    // which checks it.
    path->setReadOnly(true);
    auto* choose = new QPushButton(qv::localizedString(QStringLiteral("Choose...")), view);
    choose->setObjectName(QStringLiteral("chooseKindleGenButton"));
    auto* warning = new QLabel(view);
    warning->setObjectName(QStringLiteral("kindleGenWarning"));
    warning->setStyleSheet(QStringLiteral("color: #b00020"));
    // The panel is made on the heap because it must live until its completion handler has run,
    // after this click handler's own variables are gone.
    QObject::connect(choose, &QPushButton::clicked, view, [this, view] {
        auto* panel = new qv::OpenPanel;
        panel->setCanChooseFiles(true);
        panel->setCanChooseDirectories(false);
        panel->setTitle(qv::localizedString(QStringLiteral("Choose")));
        panel->setPrompt(qv::localizedString(QStringLiteral("Choose")));
        // Opens the panel where the present converter lies: for /opt/tools/kindlegen, absolutePath
        // gives /opt/tools. With no path set the panel keeps its own starting folder.
        if (const QString current = QXKindleGen::path(); !current.isEmpty())
            panel->setDirectoryURL(QUrl::fromLocalFile(QFileInfo(current).absolutePath()));
        // A cancelled panel, or a choice that is not a local file, leaves the stored path as it
        // was.
        panel->beginSheetModalForWindow(view->window(), [this, panel](int response) {
            if (response == qv::ModalResponseOK && panel->URL().isLocalFile())
                setKindleGenPath(panel->URL().toLocalFile());
            // Deletion is queued so that the panel is not destroyed while its own handler is still
            // running. The application object is the context, so the deletion does not depend on
            // this page still being there.
            QMetaObject::invokeMethod(
                qApp, [panel] { delete panel; }, Qt::QueuedConnection);
        });
    });
    auto* download = new QPushButton(qv::localizedString(QStringLiteral("Download KindleGen...")), view);
    download->setObjectName(QStringLiteral("downloadKindleGenButton"));
    QObject::connect(download, &QPushButton::clicked, view, [this] { downloadKindleGen(); });
    auto* reveal = new QPushButton(qv::localizedString(QStringLiteral("Show in File Manager")), view);
    reveal->setObjectName(QStringLiteral("showKindleGenButton"));
    QObject::connect(reveal, &QPushButton::clicked, view, [this] { showKindleGenInFinder(); });
    auto* row = new QHBoxLayout;
    row->addWidget(path, 1);
    row->addWidget(choose);
    auto* links = new QHBoxLayout;
    links->addWidget(download);
    links->addWidget(reveal);
    links->addStretch();
    auto* layout = new QVBoxLayout(view);
    layout->addWidget(explanation);
    layout->addLayout(row);
    layout->addWidget(warning);
    layout->addLayout(links);
    layout->addStretch();
    m_kindleSetupView = view;
    refreshKindleSetupView();
    return view;
}

// Shows the stored path and the controller's current warning. It does not check the path itself,
// so the warning is as fresh as the last check that set m_kindleGenWarning.
void QXEPubExportController::refreshKindleSetupView()
{
    if (!m_kindleSetupView)
        return;
    m_kindleSetupView->findChild<QLineEdit*>(QStringLiteral("kindleGenPathField"))->setText(QXKindleGen::path());
    auto* warning = m_kindleSetupView->findChild<QLabel*>(QStringLiteral("kindleGenWarning"));
    warning->setText(m_kindleGenWarning);
    // Hidden when there is nothing to say, so that the layout leaves no gap for an empty line.
    warning->setVisible(!m_kindleGenWarning.isEmpty());
    // Only a converter that is still there can be shown.
    const QString converter = QXKindleGen::path();
    // QFileInfo::exists follows links, so a link whose target has gone disables the button too.
    m_kindleSetupView->findChild<QPushButton*>(QStringLiteral("showKindleGenButton"))->setEnabled(!converter.isEmpty() && QFileInfo::exists(converter));
}

// Built once and kept like the other pages. The boxes take their first state here, so no refresh
// call is needed at the end.
QWidget* QXEPubExportController::kindleOptionsView()
{
    if (m_kindleOptionsView)
        return m_kindleOptionsView;
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("kindleOptionsView"));
    auto* html = new QCheckBox(qv::localizedString(QStringLiteral("Keep the HTML sources")), view);
    html->setObjectName(QStringLiteral("saveHTMLFilesCheckBox"));
    auto* log = new QCheckBox(qv::localizedString(QStringLiteral("Keep the KindleGen log")), view);
    log->setObjectName(QStringLiteral("saveKindleGenLogCheckBox"));
    // Set before the signals are connected, so that building the page does not call the setters.
    html->setChecked(m_saveIntermediateHTMLFiles);
    log->setChecked(m_saveKindleGenLog);
    // toggled also fires when refreshKindleOptionsView changes a box. The setter then gets the
    // value the controller already holds, and setChecked with an unchanged state emits nothing.
    QObject::connect(html, &QCheckBox::toggled, view, [this](bool on) { setSaveIntermediateHTMLFiles(on); });
    QObject::connect(log, &QCheckBox::toggled, view, [this](bool on) { setSaveKindleGenLog(on); });
    auto* note = new QLabel(qv::localizedString(QStringLiteral("With either kept, the book and what is kept go into a folder you choose.")), view);
    note->setWordWrap(true);
    auto* layout = new QVBoxLayout(view);
    layout->addWidget(html);
    layout->addWidget(log);
    layout->addWidget(note);
    layout->addStretch();
    m_kindleOptionsView = view;
    return view;
}

// Brings the two boxes back in line after the options were changed from elsewhere, and does
// nothing before the page exists.
void QXEPubExportController::refreshKindleOptionsView()
{
    if (!m_kindleOptionsView)
        return;
    m_kindleOptionsView->findChild<QCheckBox*>(QStringLiteral("saveHTMLFilesCheckBox"))->setChecked(m_saveIntermediateHTMLFiles);
    m_kindleOptionsView->findChild<QCheckBox*>(QStringLiteral("saveKindleGenLogCheckBox"))->setChecked(m_saveKindleGenLog);
}

// Shows the converter's messages once and then calls `done`. Without messages, or for an ePub, the
// base class handles the call and `done` is handed on to it; otherwise it is called when the sheet
// closes, whichever button was pressed.
void QXEPubExportController::presentExportResultInWindow(QWidget* window, std::function<void()> done)
{
    qv::Ref<qv::AttributedString> log = preflightLogFromKindleGenResults();
    if (!m_isKindleExport || log->length() == 0) {
        QXDigitalEditionExportController::presentExportResultInWindow(window, std::move(done));
        return;
    }
    auto* text = new qv::TextView;
    text->setObjectName(QStringLiteral("kindleGenLogView"));
    // The converter's codes are not words to correct.
    text->textChecker().setContinuousSpellCheckingEnabled(false);
    // Filled before editing is switched off; the user can read the messages but not change them.
    text->textStorage()->setAttributedString(*log);
    text->setEditable(false);
    text->setMinimumSize(420, 160);
    auto* alert = new qv::Alert;
    alert->setAlertStyle(qv::AlertStyle::Informational);
    alert->setMessageText(qv::localizedString(QStringLiteral("The Kindle book was made, but KindleGen reported problems.")));
    alert->setInformativeText(qv::localizedString(QStringLiteral("Check the book before you publish it.")));
    alert->setAccessoryView(text);
    // The handler owns `done` by move and takes the alert's pointer, since both are needed after
    // this function has returned. The alert is deleted through the event queue because its handler
    // is still running at this point, and `done` may be empty.
    alert->beginSheetModalForWindow(window, [alert, done = std::move(done)](int) {
        QMetaObject::invokeMethod(
            qApp, [alert] { delete alert; }, Qt::QueuedConnection);
        if (done)
            done();
    });
}
