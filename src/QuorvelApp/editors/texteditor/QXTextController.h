#pragma once

// The editor of one text file of a project: the styled page controller bound to the file's text object
// (QXStyledTextObject) of the project document. Besides the styled editor it keeps what belongs to a
// project text: outline entries mirrored as project items (through the text object), the file's own Tab
// and Return settings, links between project items, and the reactions to items deleted for good.
//
// Made by the editor factory for a text shown in an editor pane's text mode (QXTextEditorMakers.h), in
// this order: document, model, base URL, text object, undo manager (the document's), represented object
// (the file's resource), delegate (the pane), print information.
//
// The operations live in several files:
//   QXTextController.cpp            creation, binding, document attributes, outline hooks, links, notes
//   QXTextControllerNavigation.cpp  position URLs, pending display values, the flash, workspace keys
//   QXTextControllerSelection.cpp   the text views' delegate: typing attributes next to markers, selection
//   QXTextControllerInspectors.cpp  the inspectors and the status bar's placards of a text
//   QXTextControllerImages.cpp      images inserted from files, resized undoably, the image-size sheet
//   QXTextControllerMenus.cpp       the menu commands of a text, their validation and the context menu
//
// Behaviours that stand apart are editor features the controller adds: the edit guard
// (QXEditGuardFeature), comments and bookmarks (QXCommentsFeature), title completion in token spans
// (QXTokenCompletionFeature), clicks that open links and pictures in the pane (QXOpenInPaneFeature), copy
// and paste of markers and images (QXTextPasteboardFeature) and the context menu's section and image
// items (QXTextContextMenuFeature). Each derives from the capabilities it takes part in and is given the
// controller as its editor context (QXTextEditorContext.h), the edit guard the controller itself.
//
// Main thread only.

#include "QuorvelApp/editors/texteditor/QXCommentsFeature.h"
#include "QuorvelApp/editors/texteditor/QXEditGuardFeature.h"
#include "QuorvelApp/editors/texteditor/QXTextEditorContext.h"
#include "QuorvelApp/editors/texteditor/QXTokenCompletionFeature.h"

#include "QVAppKit/editors/editor/styled/QVStyledPageController.h"
#include "QVAppKit/window/inspectors/QXCommentInspector.h"
#include "QVAppKit/window/inspectors/QXInspectorProvider.h"
#include "QVAppKit/editors/editor/links/QVLinkManager.h"
#include "QVAppKit/editors/editor/styled/QVStyledEditorPlacards.h"
#include "QVAppKit/views/statusbar/QXPlacardView.h"
#include "QVAppKit/views/statusbar/QXToolbarStatusViewProvider.h"
#include "QVAppKit/views/themes/views/QXSmallThemedViews.h"

#include "QVRDF/RDFModel.h"
#include "QVWP/stylesheets/QVStylesheet.h"

#include "platform/foundation/Error.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Object.h"
#include "platform/text/FileWrapper.h"

#include <QList>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QuorvelDocument;
class QVMasterPage;
class QVStyle;
class QVStylesheet;
class QXChangeStylesheetController;
class QVOutline;
class QXHistoryViewController;
class QXStyledTextObject;
class RDFResource;

class QXTextController : public QVStyledPageController,
                         public virtual QXTextEditorContext,
                         public QVLinkManagerDelegate,
                         public QXInspectorProvider,
                         public QXToolbarStatusViewProvider {
public:
    QXTextController();
    ~QXTextController() override;

    // Partners ------------------------------------------------------------------------------------------
    QuorvelDocument* document() const override;
    void setDocument(QuorvelDocument* document);
    // What the editor could not read (a file dropped, inserted or taken a style sheet from) goes to the
    // project's presenter, naming the file and the reason; without a project it is logged.
    void presentError(const qv::Error& error) const override;
    // The editor pane that shows the controller (held weakly).
    QXHistoryViewController* delegate() const override;
    void setDelegate(QXHistoryViewController* pane);
    RDFModel* model() const override { return m_model.get(); }
    void setModel(qv::RefPtr<RDFModel> model) { m_model = std::move(model); }
    QXStyledTextObject* styledTextObject() const override { return m_styledTextObject.get(); }
    const QUrl& baseURL() const override { return QVStyledPageController::baseURL(); }
    QVCompletionFeature& completion() const override { return QVStyledPageController::completion(); }
    // Binds the text object (its document attributes, master page and text) or, with null, unbinds.
    void setStyledTextObject(qv::RefPtr<QXStyledTextObject> textObject);
    // Edits are refused in a project that cannot be written (QXEditGuardFeature).
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }

    // Queries -------------------------------------------------------------------------------------------
    // The represented object: the text file's resource.
    RDFResource* resource() const;
    RDFResource* observedObject() const { return resource(); }
    QString title() const;
    bool isScreenplay() const override;
    qv::RefPtr<RDFResource> outlineResource() const override;
    void setOutlineResource(const qv::RefPtr<RDFResource>& container);
    bool shouldShowOutlineInNavBar() const override;
    // The text file's own Tab and Return settings unless it follows the application's.
    bool stylePickerEnabled() const override;
    bool tabStyleShortcutEnabled() const override;
    void conditionallyReleaseTextCommand() override;
    void resetTypingAttributes(const qv::ValueDictionary& attributes);
    // The completion lists of the editor into the text's settings (done before the text is written).
    void writeCompletionsToText();

    // Binding -------------------------------------------------------------------------------------------
    // The settings dictionaries and the "Standard" master page are kept among the attributes.
    void setDocumentAttributes(const qv::ValueDictionary& attributes) override;
    void setMasterPage(qv::Ref<QVMasterPage> masterPage) override;
    // Brings the outline entries of the new text up to date before it is installed.
    void replaceTextStorage(qv::RefPtr<qv::TextStorage> storage) override;

    // Outline entries -----------------------------------------------------------------------------------
    qv::Ref<QVOutline> entryWithRange(qv::Range range, qint64 level) override;
    void updateEntryToHaveWordCount(QVOutline& entry, qint64 count) override;
    // Not supported in a project text: a programming error.
    void removeEntry(QVOutline& entry) override;
    bool entryHasSectionSeparator(const QVOutline* entry, const QString& separator) const;

    // Links ---------------------------------------------------------------------------------------------
    void processLinks();
    qint64 titleUpdate() const { return m_titleUpdate; }
    void setTitleUpdate(qint64 count) { m_titleUpdate = count; }
    bool linkManagerShouldReplaceCharactersInRange(QVLinkManager& manager, qv::Range range, const QString& title) override;
    qv::RefPtr<RDFResource> makeResourceOfType(const QString& type) override;
    void linkManagerOpenResource(QVLinkManager& manager, RDFResource& resource) override;
    // The insert-link sheet offers each item with the sidebar's icon for it.
    std::optional<QIcon> linkManagerImageForResource(QVLinkManager& manager, RDFResource& resource) override;

    // Deleting items ------------------------------------------------------------------------------------
    // Whether the item carries something of the user's own that deleting its text would lose.
    bool resourceHasNotes(const RDFResource* resource) const;
    // Items about to be deleted for good (a text's outline items, or the emptied trash of the document):
    // a typing-attribute entry among them is replaced.
    void willDeleteProjectResource(const qv::ValueArray& resources);

    // Navigation and display state (QXTextControllerNavigation.cpp) ---------------------------------------
    static qv::Range rangeForURL(const QUrl& url);
    qv::Range lineRangeForRange(qv::Range range) const;
    void updatePendingDisplayValues() override;
    void didNavigateToURL(const QUrl& url);
    void historyViewControllerWillNavigateToItem(QXHistoryViewController& pane, QXHistoryItem& item) override;
    void historyViewControllerDidNavigateToItem(QXHistoryViewController& pane, QXHistoryItem& item) override;
    void historyViewControllerUpdateStateForItem(QXHistoryViewController& pane, QXHistoryItem& item) override;
    QUrl currentURL() const;
    void encodeWorkspace(qv::ValueDictionary& workspace) override;
    void decodeWorkspace(const qv::ValueDictionary& workspace) override;
    // The project item the selection stands in (an outline entry's resource), or null.
    qv::RefPtr<RDFResource> selectedResource() const;
    qv::Value selectedObject() const override;
    qv::RefPtr<RDFResource> sectionSheetForOutlineItem(const QVOutline& entry) const override;
    // Commands of the context menu: the sender's represented object is an outline entry.
    void openSectionSheet(const qv::Value& representedObject);
    void selectSection(const qv::Value& representedObject);
    void revealInProjectPane(const qv::Value& representedObject);

    bool shouldHideComments() const { return m_shouldHideComments; }
    void setShouldHideComments(bool hide) override { m_shouldHideComments = hide; }
    bool shouldHideBookmarks() const { return m_shouldHideBookmarks; }
    void setShouldHideBookmarks(bool hide) override { m_shouldHideBookmarks = hide; }
    void setPendingURL(const QUrl& url)
    {
        m_pendingURL = url;
        m_pendingURLIsShownText = false;
    }
    qv::Range flashRange() const { return m_flashRange; }
    void setFlashRange(qv::Range range) { m_flashRange = range; }
    bool flashLine() const { return m_flashLine; }
    bool didFinishLayout() const { return m_didFinishLayout; }
    // What the last flash highlighted (for tests and the status line); (NotFound, 0) before any.
    qv::Range lastFlashedRange() const { return m_lastFlashedRange; }

    // Typing attributes and selection (QXTextControllerSelection.cpp) -------------------------------------
    // The view shows this editor's own text (not a header or footer).
    bool isMainTextView(const qv::TextView& view) const override;
    // Text typed next to a marker carries neither the marker nor its highlight.
    qv::ValueDictionary textViewShouldChangeTypingAttributes(qv::TextView& view, const qv::ValueDictionary& attributes);
    // The editor's first feature, before the style list follows a new selection: typing next to a marker
    // neither extends it nor takes its highlight.
    void dropMarkerFromTypingAttributes(qv::TextView& view);
    // The editor's own feature, after the others: image resizing, and the pane hears of a change of the
    // selected item.
    void mainSelectionDidChange(qv::TextView& view);

    // Editor features the controller adds (one file each) ---------------------------------------------------
    // Which edits are allowed, and the warning before text carrying the user's data goes.
    QXEditGuardFeature& editGuard() const { return *m_editGuard; }
    // Comments and bookmarks: adding, showing and hiding them, the comment popover.
    QXCommentsFeature& comments() const { return *m_comments; }
    // Title completion in token spans.
    QXTokenCompletionFeature& tokenCompletion() const { return *m_tokenCompletion; }

    // Inspectors and status bar (QXTextControllerInspectors.cpp) -------------------------------------------
    // File, Format and Comment; the format inspector is the panel's, pointed at `textViewForInspector`.
    qv::ViewController* fileInspectorForController(QXInspectorController& panel) override;
    qv::ViewController* formatInspectorForController(QXInspectorController& panel) override;
    void willShowInspector(qv::ViewController& inspector) override;
    void willHideInspector(qv::ViewController* inspector) override;
    quint64 supportedInspectorTypes() const override;
    qv::ViewController* inspectorForType(QXInspectorController& panel, quint64 type) override;
    qv::ViewController* currentInspector() const override { return m_currentInspector.get(); }
    // The view the format inspector edits: the focused view of this editor, else the first text view.
    qv::TextView* textViewForInspector() const { return focusedTextView(); }
    // The text view of this editor that has the focus (the header and footer editor among them), else the
    // first text view. Unlike `activeTextView` it names a header being edited.
    qv::TextView* focusedTextView() const override;
    // Re-points a current format or comment inspector at the new first text view.
    void setHasMultiplePages(bool multiple) override;
    // The placards of the user's file options (word count, Tab/Return, style by default), and the page
    // count in the page modes.
    std::optional<QList<QXPlacardView*>> statusBarItemsForView(QXToolbarStatusView& view) override;
    QXPlacardView* placardForOption(const QString& option);
    QVStyledEditorPlacards& placards();
    // The text's goal progress (96 × 26), shown after the word count while the text's item has a word-count
    // goal ("wordCountGoal"): the text's words over the goal, 0 to 1, full for a goal of 0. Made on first
    // use; a count taken while text is selected leaves it as it is.
    QXProgressPlacardView& progressPlacard();
    void updateWordCountProgressPlacard(quint64 count);
    // The style picker (QuorvelApp/inspectors/QXTextStyleToolbar): the typing attributes' style by
    // display name, with "*" when they add to it, else "No Selection"; the styles offered; the choice of
    // one by its display name (a name without a style does nothing).
    QString touchBarStyleTitle() const;
    QStringList touchBarStyleTitles() const;
    void touchBarStyleAction(const QString& title);

    // Images (QXTextControllerImages.cpp) -----------------------------------------------------------------
    // The "Insert Image" command of the view's menu, which the editor's own feature answers.
    bool canInsertImage(QXRolloverTextView& view);
    void insertImage(QXRolloverTextView& view);
    // Each file that holds an image becomes a project image item and an image at the insertion point.
    void insertImages(const QList<QUrl>& urls);
    // The image character of a picture shown in the text: fitted by the caller, named by its project item.
    static qv::Ref<qv::MutableAttributedString> imageAttachmentWithResource(const RDFResource* resource, const QImage& image, const QString& filename, const QByteArray& data, const qv::ValueDictionary& attributes);
    // The largest size an inserted image is shown at: three quarters of the text container.
    QSizeF imageFittingLimit() const;
    // The image scaled down, keeping its proportions, to fit that limit (never enlarged).
    QImage fittedImage(QImage image) const override;
    // The image at the index drawn at a new size, as one undo step "Set Image Size".
    void undoableResizeImageAtLocation(qint64 index, QSizeF size);
    // Opens the image-size sheet for the image at the insertion point.
    void setImageSize();
    // How the image files to insert are chosen (a sheet by default); tests answer in place of a person.
    using ImageFileChooser = std::function<void(std::function<void(const QList<QUrl>&)> done)>;
    void setImageFileChooser(ImageFileChooser chooser) { m_imageFileChooser = std::move(chooser); }

    // Style sheets, header and footer editing (QXTextControllerStylesheets.cpp) ----------------------------
    // The header and footer texts of the "Standard" master page, numbered as the undo records number them.
    enum class HeaderFooterPart { Header = 0,
        Footer = 1,
        FirstHeader = 2,
        FirstFooter = 3,
        LeftHeader = 4,
        LeftFooter = 5 };
    // By the menu item's tag: 0 the default, 1 the novel, 2 the screenplay style sheet, at once; 3 that of
    // a text file of the project, 4 that of a text-file template, chosen first; any other tag nothing.
    void changeStylesheet(qint64 tag);
    // Runs the style-map sheet (every style in use in the body, headers and footers mapped to one of the
    // new sheet's), then restyles everything as one undo step "Change Stylesheet".
    void changeToStylesheet(const qv::Ref<QVStylesheet>& replacement);
    // The style sheet of a template's text (a flat ODF file read as a bounded regular file, never a pipe
    // or a device); null when the text has none, an error when it cannot be read.
    static qv::Result<qv::RefPtr<QVStylesheet>> stylesheetOfTemplate(const QString& path);
    // Changes to that style sheet (the style-map sheet follows once the chooser has closed); a template
    // that cannot be read is reported.
    void changeToStylesheetOfTemplate(const QString& path);
    // The style-map sheet while it runs.
    QXChangeStylesheetController* changeStylesheetSheet() const { return m_changeStylesheetSheet.get(); }
    QVStyleList stylesInUseWithHeadersAndFooters() const;
    void undoableChangeStylesheet(const qv::Ref<QVStylesheet>& replacement);
    void undoableSetAttributedStringForPart(const qv::RefPtr<qv::AttributedString>& text, HeaderFooterPart part, QVMasterPage& page);

    // File split, TextBundle export and diagnostics (QXTextControllerFileCommands.cpp) ---------------------
    // Only while the view editing this text is the active one and has a selection.
    bool canSplitFileAtSelection() const;
    // The text from the insertion point on becomes a new text file after this one, shown and revealed.
    void splitFileAtSelection();
    // The text as a TextBundle folder (text, info.json, assets); null when it cannot be made.
    qv::RefPtr<qv::FileWrapper> textBundle(qv::Error* error) const;
    // The resource's title, or "TextBundle", with the extension "textbundle".
    QString suggestedTextBundleName() const;
    void exportTextBundle();
    // The text printed into a PDF file at `url` as its pages show it, without a print panel.
    [[nodiscard]] bool exportPDFToURL(const QUrl& url, qv::Error* error);
    // A diagnostic command: exportPDFToURL to "Quorvel Diagnostic Export.pdf" in the user's documents
    // folder; a failure is shown in an alert.
    void exportPDF();
    static QString diagnosticPDFPath();
    // Where the export goes (a save sheet by default); tests answer in place of a person. An empty path
    // cancels.
    using ExportLocationChooser = std::function<void(const QString& suggestedName, std::function<void(const QString& path)> done)>;
    void setExportLocationChooser(ExportLocationChooser chooser) { m_exportLocationChooser = std::move(chooser); }
    // "Quorvel/major.minor.patch" as 0xMmp (major in bits 8-15, minor 4-11, patch 0-7); none gives 256,
    // anything else -1.
    static qint64 parseVersionString(const std::optional<QString>& string);
    // The diagnostic commands: each line is written to the log and answered.
    QStringList logBookmarks() const;
    QStringList logComments() const;
    QStringList logMarkers() const;
    QStringList logAttachments() const;
    QStringList printOutline() const;
    // Style sheet (QXTextControllerStyles.cpp) ---------------------------------------------------------------
    // The import sheet: a file's paragraph styles chosen and imported into the text's style sheet.
    void importStyles();
    // Imports the styles; replacing the sheet's styles of their names also restyles the text's paragraphs
    // of those styles (one undo step).
    void importStyles(const QVStyleList& styles, bool replaceDuplicates);
    // The outline elements sheet over the text's outline template; the text keeps what it closes with.
    void editOutlineElements();
    // The paragraphs of the selection made headings of the level (0: body text), as one undo step.
    void applyHeadingLevel(qint64 level);

    // Menus (QXTextControllerMenus.cpp) ---------------------------------------------------------------------
    bool validateMenuItem(qv::MenuItem& item) override;

    QString className() const override { return QStringLiteral("QXTextController"); }

protected:
    void didFinishPageLayout() override;
    void didLayOutRemainingPages() override;

private:
    // The editor's own behaviour as features: the typing attributes first, the selection and images after
    // the others (QXTextControllerSelection.cpp).
    class TypingFeature;
    class OwnFeature;
    void addOwnFeatures();
    QVPageFeature* m_typingFeature { nullptr };
    QVPageFeature* m_ownFeature { nullptr };
    void bindTextObject();
    void addMarkerAndImageActions();
    void addStylesheetActions();
    void addFileActions();
    void changeToStylesheetLater(const qv::Ref<QVStylesheet>& replacement);
    void chooseStylesheetFromTextFile();
    void chooseStylesheetFromTemplate();
    void applyStylesheetChange(QXChangeStylesheetController& sheet);
    void headerFooterEditingChanged(bool began);
    void storeStylesheetInTextObject(const qv::Ref<QVStylesheet>& stylesheet);
    void addStyleActions();
    std::optional<bool> validateStyleItem(qv::MenuItem& item);
    QWidget* sheetWindow() const;
    bool editsOwnText(const qv::TextView* view) const;
    void ensureImageResizing();
    qv::RefPtr<RDFResource> convertToProjectObject(RDFResource& plain);
    qv::RefPtr<QVOutline> entryAtSelection(const qv::TextView& view) const;

    qv::WeakPtr<QuorvelDocument> m_document;
    qv::WeakPtr<QXHistoryViewController> m_delegate;
    qv::RefPtr<RDFModel> m_model;
    qv::RefPtr<QXStyledTextObject> m_styledTextObject;
    bool m_readOnly { false };
    bool m_shouldHideComments { true };
    bool m_shouldHideBookmarks { true };
    qv::Range m_flashRange { 0, 0 };
    bool m_flashLine { false };
    qv::Range m_lastFlashedRange { qv::NotFound, 0 };
    bool m_didFinishLayout { false };
    QUrl m_pendingURL;
    // The pending URL came while this text was already shown in the pane.
    bool m_pendingURLIsShownText { false };
    qint64 m_titleUpdate { 0 };
    qv::NotificationCenter::Token m_markersObservation {};
    // The selected project item last told to the pane.
    qv::WeakPtr<RDFResource> m_toldSelection;
    bool m_hasToldSelection { false };
    // Inspectors and placards.
    qv::WeakPtr<qv::ViewController> m_currentInspector;
    qv::RefPtr<QXCommentInspector> m_commentInspector;
    qv::NotificationCenter::Token m_commentMarkersObservation {};
    qv::RefPtr<QVStyledEditorPlacards> m_placards;
    std::unique_ptr<QXPlacardView> m_kindPlacard;
    std::unique_ptr<QXProgressPlacardView> m_progressPlacard;
    // Features the controller adds (owned by the styled editor).
    QXEditGuardFeature* m_editGuard { nullptr };
    QXCommentsFeature* m_comments { nullptr };
    QXTokenCompletionFeature* m_tokenCompletion { nullptr };
    // Images.
    ImageFileChooser m_imageFileChooser;
    // Style sheets and export.
    // Shared, so that the header need not know the sheet's class (its deleter comes with it).
    std::shared_ptr<QXChangeStylesheetController> m_changeStylesheetSheet;
    ExportLocationChooser m_exportLocationChooser;
};
