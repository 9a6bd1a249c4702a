// A project text's style sheet replaced by another (a built-in one, or that of another text of the project
// or of a text-file template): the writer maps every style in use, in the body and in the six header and
// footer texts, to a style of the new sheet, and the text is restyled as one undoable change. Also the
// format inspector following the header and footer editor while a header or footer is edited in place.

#include "QuorvelApp/editors/texteditor/QXTextController.h"

#include "QuorvelApp/model/document/ProjectTextObjects.h"
#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/editors/itemchooser/QXProjectItemChooser.h"
#include "QuorvelApp/model/items/ProjectItemEdits.h"
#include "QuorvelApp/editors/templates/QXTemplateController.h"
#include "QuorvelApp/model/textfile/QXStyledTextObject.h"

#include "QVAppKit/editors/editor/rollover/QXRolloverTextView.h"
#include "QVAppKit/model/nativeformat/ODFDocumentAttributes.h"
#include "QVAppKit/model/nativeformat/QVTextStorageODFAdditions.h"
#include "QVAppKit/editors/pages/QVPage.h"
#include "QVAppKit/editors/pages/textpages/QVPageView.h"
#include "QVAppKit/model/styles/sheetchange/QXChangeStylesheetController.h"
#include "QVAppKit/window/inspectors/QXTextFormatInspector.h"

#include "QVRDF/RDFConstants.h"
#include "QVWP/additions/QVWPTextAdditions.h"
#include "QVWP/layout/QVMasterPage.h"
#include "QVWP/storage/QVStyledTextStorage.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "QVWP/text/QVAttributeNames.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/RegularFile.h"
#include "platform/foundation/UndoManager.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/itemviews/TreeController.h"
#include "platform/ui/menu/MenuItem.h"
#include "platform/ui/panels/Sheet.h"
#include "platform/ui/textview/TextView.h"
#include "platform/ui/window/Window.h"

#include <QFileInfo>
#include <QTimer>

namespace {

using Part = QXTextController::HeaderFooterPart;

// Reads one header or footer text of the master page. The result is null when the page has no text
// for that part, so callers test it before use.
QVMasterPage::Text partText(const QVMasterPage& page, Part part)
{
    switch (part) {
    case Part::Header:
        return page.header();
    case Part::Footer:
        return page.footer();
    case Part::FirstHeader:
        return page.firstHeader();
    case Part::FirstFooter:
        return page.firstFooter();
    case Part::LeftHeader:
        return page.leftHeader();
    case Part::LeftFooter:
        return page.leftFooter();
    }
    // Reached only if the value is none of the six parts. It then counts as a part without text,
    // which callers already skip.
    return nullptr;
}

// The counterpart of partText: the two switches must pair each part with the same getter and
// setter, or an undo would put a text back in the wrong place.
void setPartText(QVMasterPage& page, Part part, QVMasterPage::Text text)
{
    switch (part) {
    case Part::Header:
        return page.setHeader(std::move(text));
    case Part::Footer:
        return page.setFooter(std::move(text));
    case Part::FirstHeader:
        return page.setFirstHeader(std::move(text));
    case Part::FirstFooter:
        return page.setFirstFooter(std::move(text));
    case Part::LeftHeader:
        return page.setLeftHeader(std::move(text));
    case Part::LeftFooter:
        return page.setLeftFooter(std::move(text));
    }
}

// Both the collecting of styles and the restyling loop over this list. A part left out here would
// keep its old styles after a change of sheet, even if both switches above handle it.
constexpr Part AllParts[] = { Part::Header, Part::Footer, Part::FirstHeader, Part::FirstFooter, Part::LeftHeader, Part::LeftFooter };

// A template's text larger than this is not read.
constexpr qint64 MaximumTemplateFileSize = qint64(256) << 20;

} // namespace

// One action serves the whole stylesheet menu, and the sender's tag tells the entries apart. A
// sender that is no menu item gives -1, which changeStylesheet ignores.
void QXTextController::addStylesheetActions()
{
    addActionHandler(QStringLiteral("changeStylesheet"), [this](QObject* sender) {
        auto* item = dynamic_cast<qv::MenuItem*>(sender);
        changeStylesheet(item ? item->tag() : -1);
    });
    headerFooterEditingToggled().connect(this, [this](bool began) { headerFooterEditingChanged(began); });
}

// The tags must match those of the menu items: 0 to 2 take a built-in sheet at once, while 3 and 4
// first ask for a text or a template. With tag 4, for example, the sheet is applied only after a
// template has been chosen, read and mapped. Other tags do nothing.
void QXTextController::changeStylesheet(qint64 tag)
{
    switch (tag) {
    case 0:
        return changeToStylesheet(QVStylesheet::defaultStylesheet());
    case 1:
        return changeToStylesheet(QVStylesheet::defaultNovelStylesheet());
    case 2:
        return changeToStylesheet(QVStylesheet::defaultScreenplayStylesheet());
    case 3:
        return chooseStylesheetFromTextFile();
    case 4:
        return chooseStylesheetFromTemplate();
    default:
        return;
    }
}

void QXTextController::changeToStylesheetLater(const qv::Ref<QVStylesheet>& replacement)
{
    // The chooser's sheet is still closing: the next sheet follows once it has.
    qv::WeakPtr<QXTextController> self(this);
    // The closure holds its own count on the replacement, which may have no other owner by then,
    // but only a weak pointer to the controller, so an editor closed in the meantime is skipped.
    QTimer::singleShot(0, [self, replacement] {
        if (QXTextController* controller = self.get())
            controller->changeToStylesheet(replacement);
    });
}

void QXTextController::chooseStylesheetFromTextFile()
{
    qv::TextView* view = firstTextView();
    QuorvelDocument* project = document();
    // Without a project there is no root either, so the single test below covers both cases.
    qv::RefPtr<RDFResource> root = project ? ProjectItemEdits::of(*project).projectRoot() : nullptr;
    if (!view || !root)
        return;
    // The project's text files in their folders; typing part of a title picks one.
    auto* chooser = new QXProjectItemChooser;
    chooser->setDocument(project);
    chooser->buildTreeWithRootResource(*root, { QVNoteClass });
    qv::WeakPtr<QXTextController> self(this);
    chooser->beginSheetForWindow(view->window(), [self, chooser](int code) {
        // Deletion waits for the event loop, so the chooser can still be asked for its selection
        // below. Asking for it here, ahead of the returns, frees the chooser on cancel as well.
        chooser->deleteLater();
        QXTextController* controller = self.get();
        RDFResource* text = chooser->selectedResource();
        QuorvelDocument* project = controller ? controller->document() : nullptr;
        if (code != qv::ModalResponseOK || !text || !project)
            return;
        // The text is read as the project reads it, saved or not; its sheet is copied, not shared.
        const qv::RefPtr<QXStyledTextObject> lender = project->textObjects().makeStyledTextObjectForURL(text->URL());
        // A text that could not be made, or that has no sheet, ends the command without a change.
        if (QVStylesheet* sheet = lender ? lender->stylesheet() : nullptr)
            controller->changeToStylesheetLater(sheet->copy());
    });
}

void QXTextController::chooseStylesheetFromTemplate()
{
    qv::TextView* view = firstTextView();
    if (!view)
        return;
    auto* chooser = new QXTemplateController(view->window());
    chooser->setMode(1);
    chooser->setPrompt(qv::localizedString(QStringLiteral("Choose the template containing the stylesheet you want to use:")));
    qv::WeakPtr<QXTextController> self(this);
    qv::beginSheet(view->window(), chooser, [self, chooser](int code) {
        QXTextController* controller = self.get();
        // The path is read while the chooser still exists. OK with an empty path counts as no
        // choice.
        if (controller && code == qv::ModalResponseOK && !chooser->templateURLPath().isEmpty())
            controller->changeToStylesheetOfTemplate(chooser->templateURLPath());
        chooser->deleteLater();
    });
}

// There are three outcomes: an error when the file cannot be read or is not a readable text,
// success holding null when the text carries no stylesheet, and success holding the sheet. Callers
// must test both the result and the pointer in it.
qv::Result<qv::RefPtr<QVStylesheet>> QXTextController::stylesheetOfTemplate(const QString& path)
{
    // A template the user put in place may be a pipe or a device: refused at once, never waited on.
    const qv::Result<QByteArray> data = qv::RegularFile::read(path, MaximumTemplateFileSize);
    if (!data)
        return qv::failure(data.error());
    // The storage is only a scratch target for the reader. What is wanted is the sheet that the
    // reading leaves among the document attributes.
    auto storage = QVStyledTextStorage::create();
    qv::ValueDictionary attributes;
    qv::Error error;
    if (!OpenDocAdditions::initWithODF(*storage, *data, { { NSBaseURLDocumentOption, QUrl::fromLocalFile(path) } }, &attributes, &error)) {
        qv::Error unreadable(qv::ErrorDomain::Cocoa, qv::CocoaError::FileReadCorruptFile,
            qv::localizedString(QStringLiteral("The file \u201C%1\u201D couldn\u2019t be opened.")).arg(QFileInfo(path).fileName()),
            qv::localizedString(QStringLiteral("It is not a text the program reads.")));
        // The reader's own error is kept beneath the message shown to the user, so the cause is
        // not lost.
        if (error.isSet())
            unreadable.setUnderlyingError(error);
        return qv::failure(unreadable);
    }
    auto* sheet = attributes.value(QVStylesheetDocumentAttribute).object<QVStylesheet>();
    // The returned pointer takes its own count on the sheet before the local attributes, which
    // also hold it, go away.
    return sheet ? qv::RefPtr<QVStylesheet>(sheet) : nullptr;
}

// A failed reading is shown to the user, while a template without a stylesheet is passed over
// silently.
void QXTextController::changeToStylesheetOfTemplate(const QString& path)
{
    const qv::Result<qv::RefPtr<QVStylesheet>> sheet = stylesheetOfTemplate(path);
    if (!sheet)
        presentError(sheet.error());
    else if (*sheet)
        changeToStylesheetLater(qv::Ref<QVStylesheet>(**sheet));
}

// Gathers the styles the user has to map: those of the body first, then those that only headers
// and footers use. Leaving the latter out would give them no row in the map, although
// applyStylesheetChange restyles those texts too.
QVStyleList QXTextController::stylesInUseWithHeadersAndFooters() const
{
    QVStyleList styles = QVWPAdditions::stylesInUse(textStorage());
    for (Part part : AllParts) {
        if (QVMasterPage::Text text = partText(masterPage(), part)) {
            for (const qv::Ref<QVStyle>& style : QVWPAdditions::stylesInUse(*text)) {
                // Styles are compared by identity, not by content. A style used in the body and in
                // the footer is listed once, but two separate style objects that look alike are
                // both listed, since each needs its own mapping.
                if (!std::ranges::any_of(styles, [&](const qv::Ref<QVStyle>& known) { return known.ptr() == style.ptr(); }))
                    styles.append(style);
            }
        }
    }
    QList<qv::SortDescriptor> descriptors;
    for (const QString& key : QVStylesheet::defaultSortDescriptors())
        descriptors.append({ key, true });
    // The sort is stable, so styles that compare equal stay in the order found: body, then the
    // parts as AllParts lists them.
    std::ranges::stable_sort(styles, [&](const qv::Ref<QVStyle>& a, const qv::Ref<QVStyle>& b) { return qv::compareBySortDescriptors(*a, *b, descriptors) < 0; });
    return styles;
}

// Sets up the mapping sheet and shows it; nothing in the text changes until the sheet ends with
// OK. The member holding the sheet also marks it as open, so a second request made meanwhile is
// ignored.
void QXTextController::changeToStylesheet(const qv::Ref<QVStylesheet>& replacement)
{
    qv::TextView* view = firstTextView();
    if (!view || m_changeStylesheetSheet)
        return;
    // A counted object held by a shared pointer whose deleter gives up that count.
    m_changeStylesheetSheet = std::shared_ptr<QXChangeStylesheetController>(
        qv::make<QXChangeStylesheetController>().leakRef(), [](QXChangeStylesheetController* sheet) { sheet->deref(); });
    QXChangeStylesheetController& sheet = *m_changeStylesheetSheet;
    sheet.setStylesInUse(stylesInUseWithHeadersAndFooters());
    sheet.setCurrentStylesheet(qv::RefPtr<QVStylesheet>(stylesheet()));
    sheet.setReplacementStylesheet(replacement);
    // The default map comes last, once the styles in use and both stylesheets it relates are set.
    sheet.setStyleMap(sheet.defaultStyleMap());
    qv::WeakPtr<QXTextController> self(this);
    qv::beginSheet(view->window(), sheet.window(), [self](int code) {
        QXTextController* controller = self.get();
        if (!controller)
            return;
        // Moving the pointer out empties the member, so another change can be started, while this
        // local pointer keeps the sheet alive for applying the map and for the timer below.
        std::shared_ptr<QXChangeStylesheetController> done = std::move(controller->m_changeStylesheetSheet);
        if (code == qv::ModalResponseOK)
            controller->applyStylesheetChange(*done);
        // The sheet goes once it has finished closing.
        QTimer::singleShot(0, [done] {});
    });
}

// Carries out the confirmed map in one undo group: the body, then each header and footer text,
// then the stylesheet itself. Between the begin and the end of the group there must be no early
// return, or the group would stay open.
void QXTextController::applyStylesheetChange(QXChangeStylesheetController& sheet)
{
    qv::TextView* view = firstTextView();
    if (!view || !sheet.replacementStylesheet())
        return;
    // Taken before the text is restyled and set again at the end, after the new sheet is in place.
    qv::ValueDictionary typing = view->typingAttributes();
    // A map that does not validate stops here, before the undo group opens, so neither the text
    // nor the undo stack is touched.
    if (!sheet.validateStyleMap())
        return;
    undoManager().beginUndoGrouping();
    sheet.replaceStylesInTextStorage(textStorage(), typing, *view);
    QVMasterPage& page = masterPage();
    for (Part part : AllParts) {
        if (QVMasterPage::Text text = partText(page, part)) {
            // The restyling works on a copy, because undo keeps the page's present text by
            // pointer. Changing that text in place would change what undo brings back.
            auto copy = QVStyledTextStorage::create();
            copy->setAttributedString(*text);
            sheet.replaceStylesInTextStorage(*copy);
            undoableSetAttributedStringForPart(copy->copy(), part, page);
        }
    }
    undoableChangeStylesheet(qv::Ref<QVStylesheet>(*sheet.replacementStylesheet()));
    setTypingAttributes(typing, *view);
    undoManager().setActionName(qv::localizedString(QStringLiteral("Change Stylesheet")));
    undoManager().endUndoGrouping();
}

// Registers its own inverse and then installs the sheet. Undo runs this same method with the old
// sheet, which in turn registers the step back, so redo needs no code of its own.
void QXTextController::undoableChangeStylesheet(const qv::Ref<QVStylesheet>& replacement)
{
    qv::RefPtr<QVStylesheet> old(stylesheet());
    qv::WeakPtr<QXTextController> self(this);
    // When the text had no sheet before, there is nothing to go back to and no undo step is
    // registered.
    if (old) {
        undoManager().registerUndo(this, [self, old] {
            if (QXTextController* controller = self.get())
                controller->undoableChangeStylesheet(qv::Ref<QVStylesheet>(*old));
        });
    }
    // Only the stylesheet entry is replaced; the other document attributes are stored again as
    // they were.
    qv::ValueDictionary attributes = documentAttributes();
    attributes.insert(QVStylesheetDocumentAttribute, qv::Value(replacement));
    storeDocumentAttributes(attributes);
    // The document attributes, the text object and the controller each hold the sheet, so all
    // three are updated together and must not come to differ.
    storeStylesheetInTextObject(replacement);
    setStylesheet(replacement);
    // The inspector is handed its view again only now, when the new sheet is set, rather than
    // while the old one is still current.
    if (auto* format = dynamic_cast<QXTextFormatInspector*>(m_currentInspector.get()))
        format->setTextView(textViewForInspector());
}

// Swaps in one header or footer text and registers the swap back, which works for redo in the same
// way as undoableChangeStylesheet.
void QXTextController::undoableSetAttributedStringForPart(const qv::RefPtr<qv::AttributedString>& text, Part part, QVMasterPage& page)
{
    QVMasterPage::Text old = partText(page, part);
    qv::WeakPtr<QXTextController> self(this);
    // The undo step holds a count on the page itself, so it acts on the page that was changed even
    // if the editor has another master page by then.
    qv::Ref<QVMasterPage> kept(page);
    undoManager().registerUndo(this, [self, old, part, kept] {
        if (QXTextController* controller = self.get())
            controller->undoableSetAttributedStringForPart(old, part, *kept);
    });
    setPartText(page, part, text);
}

void QXTextController::headerFooterEditingChanged(bool began)
{
    // Only a format inspector follows the editor, and only for this editor's pages.
    auto* format = dynamic_cast<QXTextFormatInspector*>(m_currentInspector.get());
    QVPageView* pages = pageView();
    if (!format || !pages)
        return;
    QXRolloverTextView& editor = pages->sharedHeaderFooterEditor();
    // This editor's pages share one header and footer editor, shown over the page that edits.
    if (began && editor.isVisible() && editor.textStorage())
        format->setTextView(&editor);
    else if (!began)
        format->setTextView(firstTextView());
}
