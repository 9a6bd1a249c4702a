#pragma once

// The controller of one index-card board: it shows the children of its represented object as the
// board's stacks (a leaf shows as its only stack), is the board's data source, follows the model by
// key-value observing, and offers rename, delete, colour labels, zoom and columns.
//
// The model is any objects answering the keys "items" (ordered children, an observable to-many key),
// "itemCount" and "isLeaf" (a null leaf flag counts as a container), and "title", "summary", "icon" and
// "color", which the cards show. The controller never changes the model itself: subclasses perform the
// three model edits (insert, remove, set a colour), undoably; the board hears of them through observing.
// Edits inside a batch (beginEditing ... endEditing) reload the board once, when the outermost batch
// closes.
//
// The represented object may be set only after the view has loaded; it does not reload the board (the
// creator asks for that).

#include "QVAppKit/editors/boards/QVStackView.h"
#include "QVAppKit/editors/boards/QVStackViewDataSource.h"
#include "QVAppKit/editors/boards/QVStackViewItemContainer.h"
#include "QVAppKit/views/workspace/QXHistoryViewControllerClient.h"
#include "QVAppKit/views/workspace/QXViewController.h"

#include "platform/ui/menu/Menu.h"

#include <QPointer>
#include <QScrollArea>
#include <QSet>

#include <memory>

namespace qv {
class UndoManager;
struct Notification;
}

// The only item presentation a board controller accepts: index cards.
inline constexpr quint64 QVStackCardView = 1;

class QVStackViewController : public QXViewController, public QVStackViewDataSource, public QXHistoryViewControllerClient {
public:
    QVStackViewController();
    ~QVStackViewController() override;

    QString className() const override { return QStringLiteral("QVStackViewController"); }

    // Tag of the context menu item that holds the colour-label submenu.
    static constexpr qint64 ColorMenuTag = 1000;
    // The observed keys of every shown object.
    static const QStringList& observedKeys();

    QVStackView* stackView() const { return m_stackView; }
    QScrollArea* scrollView() const { return m_scrollView; }
    QVStackViewItemContainer* cardView() const { return m_cardView; }
    qv::Menu* menu() const { return m_menu; }

    quint64 stackViewType() const { return m_stackViewType; }
    // Only QVStackCardView: the board then pictures every stack with a copy of the card prototype.
    void setStackViewType(quint64 theType);

    double scaleFactor() const { return m_scaleFactor; }

    const QString& childrenKeyPath() const { return m_childrenKeyPath; }
    const QString& countKeyPath() const { return m_countKeyPath; }
    const QString& leafKeyPath() const { return m_leafKeyPath; }

    qv::UndoManager* undoManager() const { return m_undoManager; }
    void setUndoManager(qv::UndoManager* undoManager) { m_undoManager = undoManager; }

    void setRepresentedObject(const qv::Value& object) override;
    // The represented object's title, "Untitled" without one.
    QString displayTitle() const;

    // Model access.
    bool objectIsContainer(qv::Object& object) const;
    qv::ValueArray childrenOfObject(qv::Object& object) const;
    quint64 countOfChildrenOfObject(qv::Object& object) const;
    qv::Object* representedContainer() const;

    // Edit batches.
    qint64 editCount() const { return m_editCount; }
    void beginEditing();
    void endEditing();
    void processEditing();

    // The model edits a subclass performs (the base fails them: it has no model to change).
    virtual void makeParentInsertChild(qv::Object& parent, qv::Object& child, quint64 index);
    virtual void makeParentRemoveChildAtIndex(qv::Object& parent, quint64 index);
    virtual void makeObjectSetColor(qv::Object& object, const QColor& color);
    // Moves the stacks at the indexes to the gap before `destination` (counted before the move), as one
    // undo step.
    virtual bool moveStacksAtIndexes(const qv::IndexSet& indexes, quint64 destination);

    // Selection from outside.
    qv::Object* selectedObjectPointer() const;
    void selectItems(const qv::ValueArray& items, bool byExtendingSelection) override;
    // Selects the object's stack alone (as the board shows it now) and opens it for editing.
    void selectAndEditObject(qv::Object& object);
    bool isChangingSelection() const { return m_selectionChanging; }

    // Commands.
    bool canRemove() const;
    void rename();
    // The theme's colour of a label tag (1 red ... 7 gray; none for any other tag).
    static QColor colorForTag(qint64 tag);
    void setColorForTag(qint64 tag);
    void specifyNumberOfColumns(quint64 columns);
    bool validateMenuItem(qv::MenuItem& item) override;
    void updateColorMenu();

    // Board data source.
    QVStackViewDataSourceMethods implementedMethods() const override;
    // A stack's object is followed from the first time the board pictures it.
    void stackViewWillPictureStack(QVStackView& stackView, qv::Object& object) override;
    qint64 numberOfStacksInStackView(QVStackView& stackView) override;
    qv::Ref<qv::Object> stackAtIndex(QVStackView& stackView, qint64 index) override;
    std::vector<qv::Ref<qv::Object>> stacksInStackView(QVStackView& stackView) override;
    void setScaleFactor(QVStackView& stackView, double scale) override { setScaleFactor(scale); }
    void setScaleFactor(double scale);
    bool writeStacksToPasteboard(QVStackView& stackView, const qv::IndexSet& indexes, QMimeData& data) override;
    unsigned validateDrop(QVStackView& stackView, const QVStackDraggingInfo& info, qint64 index, QVStackDropOperation operation) override;
    bool acceptDrop(QVStackView& stackView, const QVStackDraggingInfo& info, qint64 index, QVStackDropOperation operation) override;
    // Deleting stacks is a subclass's business.
    bool stackViewDoDelete(QVStackView&) override { return false; }

    // History pane client.
    QWidget* historyContentView() override { return view(); }
    QWidget* initialFirstResponder() override;
    qv::Value selectedObject() const override;
    void historyViewControllerWillNavigateToItem(QXHistoryViewController& pane, QXHistoryItem& item) override;
    void historyViewControllerUpdateStateForItem(QXHistoryViewController& pane, QXHistoryItem& item) override;
    void updateStateForHistoryViewController(QXHistoryViewController& pane) override;

    void observeValueForKeyPath(const QString& keyPath, qv::Object* object, const qv::KeyValueChange& change, const void* context) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    // The board the view holds: a grid board unless a subclass shows another kind.
    virtual QVStackView* makeStackView();
    // What the controller follows of its represented object: the shown keys of the object and of its
    // children, and the children themselves. A subclass that shows other stacks follows them instead.
    virtual void startObservingObject(qv::Object& object);
    virtual void stopObservingObject(qv::Object& object);
    // The shown keys of stacks: a change redraws the stack. Each object is followed once, however often
    // it is asked for; stopping passes over objects not followed.
    void startObservingChildObjects(const qv::ValueArray& children);
    void stopObservingChildObjects(const qv::ValueArray& children);
    // The theme's storyboard background and card looks; a subclass on another background answers
    // the keys of its own first.
    virtual void themeDidChange(const qv::Notification& notification);

private:
    void buildMenu();
    void addActions();
    void observeShownKeyChange(qv::Object& object, const QString& key);
    void observeChildrenChange(qv::Object& object, const qv::KeyValueChange& change);
    void discardEditingOfAny(const qv::ValueArray& objects);
    void takeThemeBackground();

    QPointer<QScrollArea> m_scrollView;
    QPointer<QVStackView> m_stackView;
    QPointer<QVStackViewItemContainer> m_cardView;
    QPointer<qv::Menu> m_menu;
    qv::UndoManager* m_undoManager { nullptr };
    quint64 m_stackViewType { 0 };
    double m_scaleFactor { 1.0 };
    QString m_childrenKeyPath;
    QString m_countKeyPath;
    QString m_leafKeyPath;
    qint64 m_editCount { 0 };
    // The stacks' objects whose shown keys are followed.
    QSet<const qv::Object*> m_observedChildren;
    bool m_selectionChanging { false };
};
