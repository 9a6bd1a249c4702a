#pragma once

// The links of one text storage to project items and web pages. A link is a run that carries a link span
// (QVTextSpanAttributeName) and the span's link URL (LinkAttributeName). The manager
// - turns "[[title]]" and "[[target|shown text]]" into a link the moment the second "]" is typed (the
//   text is only looked up: it never runs or opens anything);
// - finds the text file a typed title names, and asks its delegate for a new one when none has it;
// - keeps a map from each linked item's URI to its spans and observes those items' titles, so the text
//   of an automatically updating link follows its item's title;
// - runs the insert-link sheet for a selection and inserts the chosen link;
// - opens a clicked link: a project item through its delegate, a web or mail address through the
//   desktop, nothing else.
//
// Its owner (a page controller) makes it, sets model, storage and delegate, calls `rebuildLinkMap`, passes
// its text view's edits through `textViewShouldChangeTextInRange` and, when it goes away, clears the link
// map and the delegate.

#include "QVRDF/RDFStatement.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/UndoManager.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Forward.h"

#include <QIcon>
#include <QMap>
#include <QPointer>

#include <optional>

class QVLinkManager;
class QVLinkSpan;
class QVLinkSpanDialogController;
class RDFModel;
class RDFResource;

inline const QString QVLinkTitleKey = QStringLiteral("title");
inline const QString QVLinkURIKey = QStringLiteral("uri");
inline const QString QVLinkControllerLastLinkType = QStringLiteral("QVLinkControllerLastLinkType");

// A link being typed: kind 0 nothing, 1 "[" after "[", 2 "]" after "]" closing a link.
struct QVLinkInfo {
    quint64 kind { 0 };
    qv::Range linkRange; // "[[" up to the "]" before the typed one: what the link replaces
    qv::Range innerRange; // between "[[" and that "]"
    qv::Range targetRange; // before the first "|"; (NotFound, 0) without one
    qv::Range displayRange; // after that "|"; the inner range without one
};

// What a link shows and where it points (null URI: no target found or made).
struct QVLinkDescription {
    QString title;
    QString uri;
};

class QVLinkManagerDelegate {
public:
    virtual ~QVLinkManagerDelegate() = default;
    // A new project item of the class (only text files are asked for); null when none could be made.
    virtual qv::RefPtr<RDFResource> makeResourceOfType(const QString& type) = 0;
    // May keep the old text of an automatically updating link whose item got a new title.
    virtual bool linkManagerShouldReplaceCharactersInRange(QVLinkManager& manager, qv::Range range, const QString& title)
    {
        return true;
    }
    // The icon an item is offered with in the insert-link sheet; none leaves the item out.
    virtual std::optional<QIcon> linkManagerImageForResource(QVLinkManager& manager, RDFResource& resource);
    // A click on a link to a project item: show it.
    virtual void linkManagerOpenResource(QVLinkManager& manager, RDFResource& resource) { }
};

class QVLinkManager : public qv::Object, public RDFStatementObserver {
public:
    using LinkMap = QMap<QString, QList<qv::Ref<QVLinkSpan>>>;

    QVLinkManager();
    ~QVLinkManager() override;

    RDFModel* model() const { return m_model.get(); }
    void setModel(const qv::RefPtr<RDFModel>& model);
    QVLinkManagerDelegate* delegate() const { return m_delegate; }
    void setDelegate(QVLinkManagerDelegate* delegate) { m_delegate = delegate; }
    qv::TextStorage* textStorage() const { return m_textStorage.get(); }
    void setTextStorage(const qv::RefPtr<qv::TextStorage>& storage);
    qv::UndoManager* undoManager() const { return m_undoManager.get(); }
    void setUndoManager(qv::UndoManager* undoManager) { m_undoManager = undoManager; }
    QVLinkSpanDialogController* linkSpanDialogController() const;

    const LinkMap& linkMap() const { return m_linkMap; }
    // Moves the title observation from the old map's items to the new map's; nothing ends it all.
    void setLinkMap(std::optional<LinkMap> map);

    void addLink(QVLinkSpan& span, const QString& uri);
    void removeLink(QVLinkSpan& span, const QString& uri);
    void undoableAddLink(QVLinkSpan& span, const QString& uri);
    void undoableRemoveLink(QVLinkSpan& span, const QString& uri);

    // The run of that very span object; (NotFound, 0) when it is not in the text.
    qv::Range rangeOfLinkSpan(const QVLinkSpan& span) const;
    // Gives every link run without a span a span (filed when it points to an item).
    void rebuildLinkMap();

    QString resourceURIForTitle(const QString& title);
    QVLinkDescription linkForTitle(const QString& title, const QString& target);
    bool isLinkForTypedCharacter(const QString& typed, qint64 index, const QString& text, QVLinkInfo* info) const;
    std::optional<QVLinkDescription> linkForTypedCharacter(const QString& typed, qint64 index, const QString& text, QVLinkInfo* info = nullptr);

    // The edit hook: true lets the view make the change; false means the manager made its own.
    bool textViewShouldChangeTextInRange(qv::TextView& view, qv::Range range, const QString& replacement);

    // RDFStatementObserver: an item's title changed.
    void observeStatement(const RDFStatement* oldStatement, const RDFStatement* newStatement) override;
    void willDeleteResource(RDFResource&) override { }
    void willMoveResourceWithURI(const QString& oldURI, const QString& newURI);

    // Runs the insert-link sheet on the view's window for its selection.
    void insertLinkInTextView(qv::TextView& view);
    // The sheet's answer: inserts the link the dialog describes (code 1) and drops the dialog.
    void finishLinkDialog(qv::TextView& view, int returnCode);

    // A click on a link value: a project item goes to the delegate, a web or mail address to the desktop;
    // anything else is refused. Answers whether something was opened.
    bool openLink(const qv::Value& link);

    QString className() const override { return QStringLiteral("QVLinkManager"); }

private:
    RDFResource* findResource(const QString& uri) const;
    // Puts `text` back over the span's run when undone (and the inverse when redone).
    void registerSpanTextUndo(qv::UndoManager& undo, QVLinkSpan& span, const qv::Ref<qv::AttributedString>& text);
    void observeTitle(const QString& uri, bool observe);

    qv::RefPtr<RDFModel> m_model;
    QVLinkManagerDelegate* m_delegate { nullptr };
    qv::RefPtr<qv::TextStorage> m_textStorage;
    qv::WeakPtr<qv::UndoManager> m_undoManager;
    LinkMap m_linkMap;
    QPointer<QVLinkSpanDialogController> m_dialog;
};

// The link value as a string (a URL's full form, else the value's text).
QString QVLinkString(const qv::Value& link);
