#pragma once

// A story sheet: an XHTML document whose display element (the body) is flowed into a text storage as
// styled text, kept in step with the text.
//
// Every XHTML element is wrapped in a flow class (the element-class map, 13 entries); elements of other
// namespaces keep the plain element class and add no characters. Flow operations run inside the editing
// bracket (`beginEditing`/`endEditing`); closing the outermost bracket reflows once. User edits arrive from
// the text storage as changed ranges (`edited`), are applied to the node ranges, and a change of characters
// reflows when the storage processes it; attribute-only changes move nothing.
//
// Showing the display element gathers the whole flow into a plain text (QVGatheredText) that enters the
// storage as one edit; flow changes made meanwhile (fields building their rows while they load) go there
// too (`flowText`).
//
// Sheets are read with `documentWithData`/`documentWithContentsOfURL`: bounded in size, entities refused
// (XMLSafety), malformed XHTML a clear error, never an exception.
//
// Programming errors: "reflowing in reflow", "Inconsistent state after reflow %lu-%lu",
// "documentElement is not an QVXMLStorageElement".

#include "QVAppKit/editors/sheets/QVGatheredText.h"
#include "QVAppKit/editors/sheets/QVStyleAttributesCache.h"
#include "QVAppKit/editors/sheets/QVStyleManager.h"

#include "QVCSS/QVCSSStyleSheet.h"
#include "QVWP/storage/QVXMLStorage.h"
#include "QVXML/QVXMLDocument.h"

#include "platform/foundation/Error.h"
#include "platform/text/Font.h"

#include <QHash>

#include <functional>

class QVCSSStyle;
class QVSheetImageSource;
class QVSheetModelEdit;
class QVXMLStorageElement;
namespace qv {
class UndoManager;
}
class QImage;
class RDFItem;
class RDFModel;
class RDFResource;

// The page showing a sheet, as the sheet's fields see it: the model they edit.
class QVSheetModelSource {
public:
    virtual ~QVSheetModelSource() = default;
    virtual RDFModel* model() const = 0;
    // A new project item of an RDF class for a title typed into a sheet; none when items of it cannot be made.
    virtual qv::RefPtr<RDFResource> makeResourceOfType(const QString& type);
    // Completion while a field is typed into: offered once typing pauses at `index`.
    virtual void startCompletionTimerAtIndex(qint64) { }
    virtual void stopCompletionTimer() { }
    // The undo manager model changes made from the sheet are undone with (registering with it marks the
    // project edited); none: they are not undoable.
    virtual qv::UndoManager* modelUndoManager() const { return nullptr; }
    // Runs a sheet command's change of the model as one undo step of `modelUndoManager`, named for the
    // Edit menu; `change` names what it changes and makes (QVSheetModelEdit). Without a model nothing runs.
    void performModelEdit(const QString& actionName, const std::function<void(QVSheetModelEdit&)>& change);
    // Replaces a value of `resource` (none adds `newValue`; a none `newValue` removes `oldValue`) as one
    // undo step.
    virtual void undoableReplaceValue(RDFItem* oldValue, RDFItem* newValue, const QString& property, RDFResource& resource);
    // Stores an image in the project (named after the source file when there is one): its new image
    // item, or none when the project takes no images.
    virtual qv::RefPtr<RDFResource> addImage(const QImage& image, const QUrl& source);
    // Where image wells read the pictures of image items; none: they show only their default pictures.
    virtual const QVSheetImageSource* imageSource() const { return nullptr; }
    // Shows the help page of the anchor (the Help buttons of the sheet's panels); none by default.
    virtual void showHelp(const QString& anchor) { }
};

inline const QString XHTMLNamespace = QStringLiteral("http://www.w3.org/1999/xhtml");

class QVXMLStorageDocument : public QVXMLDocument, public QVXMLStorageDelegate {
public:
    // The largest sheet read: templates are a few kilobytes.
    static constexpr qint64 MaximumSheetSize = qint64(4) << 20;

    // The client kind of a storage document (QVXMLNode::clientKind).
    static constexpr quint8 ClientKind = 2;

    QVXMLStorageDocument();
    ~QVXMLStorageDocument() override;
    QString className() const override { return QStringLiteral("QVXMLStorageDocument"); }

    // A parsed sheet, or the error that says why it cannot be read. `resolver` maps the chrome: URLs of
    // linked style sheets to files.
    static qv::Result<qv::Ref<QVXMLStorageDocument>> documentWithData(const QByteArray& data, const QUrl& baseURL, const QVCSSStyleSheet::URLResolver& resolver = {});
    static qv::Result<qv::Ref<QVXMLStorageDocument>> documentWithContentsOfURL(const QUrl& url, const QVCSSStyleSheet::URLResolver& resolver = {});

    qv::RefPtr<QVXMLElementClassMap> defaultNodeClasses() const override;
    // The local names the map lists (the default entry aside).
    static QStringList elementClassNames();

    void init() override;
    [[nodiscard]] bool initWithData(const QByteArray& data, const QUrl& baseURL, const qv::ValueDictionary& arguments, qv::Error* error) override;
    void setURLResolver(const QVCSSStyleSheet::URLResolver& resolver) { m_urlResolver = resolver; }

    const qv::RefPtr<QVXMLStorage>& textStorage() const { return m_textStorage; }
    void setTextStorage(const qv::RefPtr<QVXMLStorage>& storage);
    const qv::RefPtr<QVStyleManager>& styleManager() const { return m_styleManager; }
    void setStyleManager(const qv::RefPtr<QVStyleManager>& manager) { m_styleManager = manager; }
    const qv::RefPtr<QVXMLStorageElement>& displayElement() const { return m_displayElement; }
    // The text the flow changes: the storage, or the text gathered while the display element is shown;
    // none without a storage.
    qv::MutableAttributedString* flowText() const;
    // The text gathered while the display element is shown; none otherwise.
    QVGatheredText* gatheredText() const { return m_gathered.get(); }
    // Empties the text, loads the document element's subtree and flows the element.
    void setDisplayElement(QVXMLStorageElement& element);
    // The body found by "/xhtml:html/xhtml:body"; none when the sheet has none.
    qv::RefPtr<QVXMLStorageElement> body();

    void doLoad();
    void doUnload();
    void reflow();
    void beginEditing();
    void endEditing();
    // Runs `changes` to the tree (children inserted and removed, templates bound) inside one editing
    // bracket of the document and of its text, and flows the tree once when the outermost bracket closes:
    // children inserted meanwhile are not flowed one by one, so no range is known until then. For many
    // elements made at once (a for-each's copies), each of which would otherwise reflow the whole sheet.
    void changeInOneFlow(const std::function<void()>& changes);
    // Inside `changeInOneFlow`: an inserted child waits for the flow at its end.
    bool defersFlow() const { return m_flowDeferrals > 0; }
    // Runs `edits` with the attribute edits it makes gathered and passed to the display element in one
    // walk when it ends (or before a character edit, the sheet's own changes to its tree or the text's
    // processing, whichever comes first):
    // a pass that marks many runs (the links) would otherwise walk every element once per run.
    void gatherAttributeEdits(const std::function<void()>& edits);
    // How many children its elements' edit walks have passed over (for tests of their cost).
    quint64 childrenWalkedByEdits() const { return m_childrenWalkedByEdits; }
    void countChildrenWalkedByEdits(quint64 walked) { m_childrenWalkedByEdits += walked; }
    // The page showing the sheet (not owned: the page clears it when it lets the sheet go).
    QVSheetModelSource* controller() const { return m_controller; }
    void setController(QVSheetModelSource* controller) { m_controller = controller; }
    void beginTextAreaEditing() { ++m_textAreaEditNesting; }
    void endTextAreaEditing() { --m_textAreaEditNesting; }
    // "id" and 32 hexadecimal digits.
    static QString uniqueID();

    qint64 internalEditing() const { return m_internalEditing; }
    bool inReflow() const { return m_inReflow; }
    qint64 textAreaEditNesting() const { return m_textAreaEditNesting; }
    // The font of a computed style; styles of one family, size, weight and style share it (looking a
    // font up is the dearest part of an element's text attributes).
    qv::Ref<qv::Font> fontForStyle(const QVCSSStyle& style);
    // The text attributes the sheet's elements share (see QVStyleAttributesCache).
    QVStyleAttributesCache& styleAttributesCache() { return m_styleAttributesCache; }
    // The start of a list item's paragraph, "\t<marker>\t", made once per marker format and item number
    // (the lists of a sheet number their items alike).
    const QString& listItemStart(const qv::TextList& list, qint64 itemNumber);

    // The base URI as a URL, parsed once for the links and images that resolve against it.
    const QUrl& baseURL() const;

    // How many reflows have run (for diagnostics).
    quint64 reflowCount() const { return m_reflowCount; }

    // Delegate calls of the text storage.
    void edited(QVXMLStorage& storage, quint64 editedMask, qv::Range range, qint64 changeInLength) override;
    void textStorageWillProcessEditing(qv::TextStorage& storage, quint64 editedMask, qv::Range editedRange, qint64 changeInLength) override;

    // The sheet as XHTML with the text the user typed: every text node in the flow takes its characters
    // from the text storage first.
    QByteArray XHTMLData();

private:
    quint64 m_childrenWalkedByEdits { 0 };
    // After a user edit: reflows the display element's child that holds `edited` (the text after the
    // edit), or the whole display element when that is not enough.
    void reflowAfterEdit(qv::Range edited);
    void deliverGatheredAttributeEdits();

    qv::RefPtr<QVXMLStorage> m_textStorage;
    qv::RefPtr<QVStyleManager> m_styleManager;
    qv::RefPtr<QVXMLStorageElement> m_displayElement;
    qv::RefPtr<QVGatheredText> m_gathered;
    QVCSSStyleSheet::URLResolver m_urlResolver;
    qint64 m_internalEditing { 0 };
    qint64 m_flowDeferrals { 0 };
    qint64 m_attributeEditGathering { 0 };
    std::vector<qv::Range> m_gatheredAttributeEdits;
    bool m_inReflow { false };
    qint64 m_textAreaEditNesting { 0 };
    QVSheetModelSource* m_controller { nullptr };
    quint64 m_reflowCount { 0 };
    // A font's look-up key, compared without formatting any number.
    struct FontKey {
        QString family;
        float size;
        int weight;
        int style;
        bool operator==(const FontKey&) const = default;
        friend size_t qHash(const FontKey& key, size_t seed = 0) { return qHashMulti(seed, key.family, key.size, key.weight, key.style); }
    };
    QHash<FontKey, qv::Ref<qv::Font>> m_fonts;
    QHash<std::pair<QString, qint64>, QString> m_listItemStarts;
    // The base URI `m_baseURL` was parsed from, as the tree holds it.
    mutable QByteArray m_baseURLSource;
    mutable QUrl m_baseURL;
    QVStyleAttributesCache m_styleAttributesCache;
};
