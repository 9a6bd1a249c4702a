#pragma once

// An XHTML element of a story sheet, laid out as one contiguous character range of its document's text
// storage: its before content, its children's ranges in document order, its after content.
//
// Flow: a reflow inserts whatever is not yet in the text and recomputes every location from the lengths
// the nodes already hold; it never re-reads a node's string once the node is in the flow. User edits
// reach the element only as changed ranges (`updateRange`). DOM insertions and removals on a loaded element
// change the text inside the document's editing bracket. Subclasses (paragraphs and the other flow
// classes) override the hooks.
//
// Text attributes come from the element's computed CSS style over its parent's attributes, resolved once
// and kept. The editing hooks answer the page controller for the element under the selection.
//
// Programming errors (qv::Exception, NSInternalInconsistencyException): "setInnerXML string is nil",
// "Unexpected node type %d", "editableRange should be overridden.".

#include "QVAppKit/editors/sheets/QVSheetFieldKind.h"
#include "QVAppKit/editors/sheets/QVWebScriptObject.h"

#include "QVCSS/QVCSSStyle.h"
#include "QVXML/QVXMLElement.h"

#include "platform/foundation/Range.h"
#include "platform/foundation/Value.h"
#include "platform/text/Forward.h"

#include <QUrl>

#include <optional>
#include <span>

class QVSheetCommandTarget;
namespace qv {
class Menu;
}
class QVXMLStorage;
class QVXMLStorageDocument;

class QVXMLStorageElement : public QVXMLElement, public QVWebScriptObject {
public:
    // Marks what a sheet shows in place of an empty value (a field's or a list's prompt, an empty image
    // well's picture): never a value, never exported.
    static inline const QString DefaultTextAttributeName = QStringLiteral("quorvel-default-text");
    static inline const QString DefaultTextClass = QStringLiteral("quorvel-default-text");
    // The commands of Tab navigation.
    static inline const QString InsertTabCommand = QStringLiteral("insertTab:");
    static inline const QString InsertBacktabCommand = QStringLiteral("insertBacktab:");

    // The client kind of every storage element (QVXMLNode::clientKind).
    static constexpr quint8 ClientKind = 1;

    explicit QVXMLStorageElement(xmlNodePtr node);
    QVXMLStorageElement(const QString& qualifiedName, const QString& uri);
    ~QVXMLStorageElement() override;
    QString className() const override { return QStringLiteral("QVXMLStorageElement"); }

    QVXMLStorageDocument* storageDocument() const;
    QVXMLStorage* textStorage() const;
    // What the flow changes now: the storage, or the text the document gathers while it shows its
    // display element (QVXMLStorageDocument::flowText).
    qv::MutableAttributedString* flowText() const;

    // Flow protocol; each insert and reflow returns the location after the element's characters.
    virtual qint64 insertIntoFlow(qv::MutableAttributedString& storage, qint64 location);
    virtual void removeFromFlow(qv::MutableAttributedString& storage, qint64 location);
    virtual qint64 reflow(qv::MutableAttributedString& storage, qint64 location);
    virtual void willRemoveFromFlow(qv::MutableAttributedString& storage);
    virtual void didRemoveFromFlow(qv::MutableAttributedString& storage);
    virtual void updateRange(qv::Range replaced, qint64 change);
    // Attribute edits (no character moves), sorted by location, in one walk over the children: each
    // element hears every edit that touches it as `updateRange(edit, 0)`, while the children the edits
    // miss are passed over once, not once per edit. Elements that act on such edits hear them one by one.
    virtual void updateAttributeRanges(std::span<const qv::Range> sorted);
    // An insertion at the end of the element's range joins its last text (see `updateRange`).
    void joinInsertionAtEnd(qint64 change);
    qv::RefPtr<QVXMLNode> nodeContainingLocation(quint32 location);
    qv::RefPtr<QVXMLNode> nodeContainingRange(qv::Range range);

    // The element's location while it reflows its children (what their kept ranges are relative to),
    // qv::NotFound at any other time.
    qint64 childrenOrigin() const { return m_childrenOrigin; }

    bool isBlock() const { return m_isBlock; }
    bool hasAfterContent() const { return m_hasAfterContent; }
    bool isInserted() const { return m_isInserted; }
    bool isLoaded() const { return m_isLoaded; }
    virtual bool isEditable() const { return m_isEditable; }
    void setEditable(bool editable) { m_isEditable = editable; }

    // Before and after content, in the element's text attributes.
    virtual QString beforeContent();
    virtual qint64 beforeContentLength() { return beforeContent().size(); }
    virtual QString afterContent();
    virtual qint64 afterContentLength() { return afterContent().size(); }

    // DOM operations made flow-aware.
    qv::Ref<QVXMLNode> insertChild(QVXMLNode& child, QVXMLNode* before) override;
    qv::Ref<QVXMLNode> removeChild(QVXMLNode& child) override;
    void removeChildren() override;
    void setInnerXML(const QString& xml) override;
    // The XML text or none (a nil text): none is a programming error.
    void setInnerXML(const std::optional<QString>& xml);
    // A copy with a fresh "id" when the original has one, so that copies never share an identifier.
    qv::Ref<QVXMLNode> copy() const override;

    // Loading: whitespace-only text children dropped, object placeholders offered to their editors.
    virtual void doLoad();
    virtual void doUnload();
    virtual qv::RefPtr<QVXMLStorageElement> objectForPlaceholderObject(QVXMLElement& placeholder);

    // Style and text attributes, resolved on first use and kept.
    qv::RefPtr<QVCSSStyle> style();
    virtual qv::ValueDictionary styleAttributes();
    void setStyleAttributes(const qv::ValueDictionary& attributes)
    {
        m_styleAttributes = attributes;
        m_attributesToken = 0;
    }
    bool marksDefaultText() const;
    // The subtree as one attributed string; none for an element without children.
    virtual qv::RefPtr<qv::AttributedString> innerAttributedString();

    // `reference` resolved against the sheet's base URI.
    QUrl resolvedURL(const QString& reference) const;

    QString nodeID() const;
    void setNodeID(const std::optional<QString>& identifier);

    // Editing hooks.
    qv::RefPtr<QVXMLStorageElement> editableElement();
    virtual qv::Range editableRange();
    // None: keep the previous selection.
    virtual std::optional<std::vector<qv::Range>> filteredRangesForSelection(qv::Range proposed);
    virtual std::vector<qv::Range> filteredRangesForUserTextChange(qv::Range proposed);
    // `target` beeps for a refused replacement.
    virtual bool shouldChangeTextInRange(qv::Range range, const QString& replacement, QVSheetCommandTarget& target);
    // Tab and Shift-Tab move to the next or previous editable element; true when the command was handled.
    virtual bool doCommand(const QString& command, QVSheetCommandTarget& target);
    // A click (or, with a count of 2, a double click) at the character index; true when the element
    // handled it (its scripts do not run then).
    virtual bool clickedAtIndex(qint64, int /*clickCount*/, QVSheetCommandTarget&) { return false; }
    // The menu of a right click at the character index; none: no menu of the element's own.
    virtual qv::Menu* contextMenuForIndex(qint64) { return nullptr; }
    virtual bool canEditAttributes() const { return false; }
    virtual bool wantsRolloverEvents() const { return false; }
    // The field the placards name when the selection is in this element.
    virtual QVSheetFieldKind sheetFieldKind() const { return QVSheetFieldKind::Other; }
    // The selection left `old` for `now` (a field validates what was typed into it then, undoably in the
    // target's undo manager).
    virtual void didChangeSelection(qv::Range old, qv::Range now, QVSheetCommandTarget& target) { }
    // Completion of the partial word in `range`: the words to offer, or none when the element has no say
    // (the view's own words are offered then); and whether a chosen word may go in (none: yes).
    virtual std::optional<QStringList> completionsForPartialWordRange(qv::Range) { return std::nullopt; }
    virtual std::optional<bool> shouldInsertCompletion(const QString&, qv::Range, bool /*isFinal*/) { return std::nullopt; }
    // Whether project items dragged over the element can be dropped on it (an image well that can show them).
    virtual bool acceptsDroppedResources() const { return false; }

    qv::Value userDataForKey(const QString& key) const;
    void setUserData(const qv::Value& value, const QString& key);

    QString printDescription() const override;

    // Sheet scripts: "getAttribute" with exactly one argument answers that attribute; anything else null.
    qv::Value invokeUndefinedMethodFromWebScript(const QString& name, const qv::ValueArray& arguments) override;

    // Hooks of the flow, in the order a reflow uses them.
    virtual qint64 reflowStart(qv::MutableAttributedString& storage, qint64 location);
    virtual qint64 reflowChildren(qv::MutableAttributedString& storage, qint64 location);
    virtual qint64 reflowEnd(qv::MutableAttributedString& storage, qint64 location);
    virtual qint64 insertBeforeContentIntoFlow(qv::MutableAttributedString& storage, qint64 location);
    virtual qint64 insertContentIntoFlow(qv::MutableAttributedString& storage, qint64 location);
    virtual qint64 insertAfterContentIntoFlow(qv::MutableAttributedString& storage, qint64 location);
    virtual void removeBeforeContentFromFlow(qv::MutableAttributedString& storage, qint64 location);
    virtual void removeContentFromFlow(qv::MutableAttributedString& storage, qint64 location);
    virtual void removeAfterContentFromFlow(qv::MutableAttributedString& storage, qint64 location);

protected:
    // For elements whose `updateRange` acts on attribute edits: each edit of the walk, one by one.
    void updateEachAttributeRange(std::span<const qv::Range> sorted);
    void setIsBlock(bool block) { m_isBlock = block; }
    void setHasAfterContent(bool flag) { m_hasAfterContent = flag; }
    void setInserted(bool inserted) { m_isInserted = inserted; }
    void setLoaded(bool loaded) { m_isLoaded = loaded; }
    // Whether a child's text belongs to `innerAttributedString` (an object's parameters do not).
    virtual bool contributesToInnerText(const QVXMLNode&) const { return true; }
    // Inserts `text` in the element's attributes; returns the location after it.
    qint64 insertOwnText(qv::MutableAttributedString& storage, qint64 location, const QString& text);
    // Takes an inserted element's characters out inside the editing bracket; closing the bracket reflows,
    // which puts the element back with the content it now holds. Nothing happens before it is inserted.
    void reinsertIntoFlow();

private:
    // Adds to the sheet's count of children the edit walks passed over.
    void countChildrenWalkedByEdits(quint64 walked) const;
    qv::ValueDictionary computeStyleAttributes();
    QVXMLNode* childJoinedByInsertionAt(qint64 location);

    bool m_isBlock { false };
    bool m_hasAfterContent { false };
    bool m_isInserted { false };
    bool m_isLoaded { false };
    bool m_isEditable { false };
    bool m_styleResolved { false };
    qint64 m_childrenOrigin { qv::NotFound };
    // The document's kept attributes these are (QVStyleAttributesCache); 0 when computed or set otherwise.
    quint64 m_attributesToken { 0 };
    qv::RefPtr<QVCSSStyle> m_style;
    std::optional<qv::ValueDictionary> m_styleAttributes;
    qv::ValueDictionary m_userData;
};
