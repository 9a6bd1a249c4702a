#pragma once

// The storyboard of one item without children of its own (a character, a setting, a sheet, a comment,
// an image, a heading without sub-headings): a free-form board on the collage background showing the item
// itself as the first card and its related items ("relatedResources") after it. Dragging project items
// in relates them, dropped image files and pictures become images of the project related to the item,
// Ctrl+Return adds a comment note; Delete removes relations, never items, and never the item itself.
// Relating (notes and images made here too), removing and binding sheets are undoable through the
// document.

#include "QuorvelApp/editors/factory/PaneItemLeafWatcher.h"
#include "QuorvelApp/editors/storyboard/QXStoryboardController.h"

#include "platform/foundation/KeyValueObserving.h"

#include <QMimeData>
#include <QUrl>

#include <optional>

class QXResourceStoryboardController : public QXStoryboardController {
public:
    QXResourceStoryboardController();
    ~QXResourceStoryboardController() override;

    QString className() const override { return QStringLiteral("QXResourceStoryboardController"); }

    // The shown item, and the items related to it in the relation's order.
    RDFResource* representedResource() const;
    RDFResourceList relatedResources() const;

    // A new comment note related to the item, opened for its title (Ctrl+Return and the add menu).
    void addNote();
    // The selected cards take their first size again: an image its file's, others the board's own.
    void makeOriginalSize();
    // Offered when section or scene sheets were dropped on a heading's board: "Attach" copies the
    // sheets' title and summary to the heading and binds each sheet to it, as one undo step.
    void promptForSheetDrop(const RDFResourceList& sheets);

    // The item has nothing inside: the statistics count the items related to it.
    qint64 countOfItemsInside() override { return relatedResources().size(); }

    void addOutlineItem() override { addNote(); }
    void addOutlineGroup() override { }
    void fillAddMenu(qv::Menu& menu, bool prefixWithAdd) override;
    // The Add button always shows its menu.
    bool addsOnAltClick() const override { return false; }
    bool validateMenuItem(qv::MenuItem& item) override;

    // Board data source: card 0 is the item, the related items follow.
    qint64 numberOfStacksInStackView(QVStackView& stackView) override;
    qv::Ref<qv::Object> stackAtIndex(QVStackView& stackView, qint64 index) override;
    std::vector<qv::Ref<qv::Object>> stacksInStackView(QVStackView& stackView) override;
    void setTargetFrameForStack(QVStackView& stackView, const QRectF& frame, qv::Object& object) override;
    void doubleClickedOnStack(QVStackView& stackView, qv::Object& object) override;
    bool stackViewDoDelete(QVStackView& stackView) override;
    unsigned validateDrop(QVStackView& stackView, const QVStackDraggingInfo& info, qint64 index, QVStackDropOperation operation) override;
    bool acceptDrop(QVStackView& stackView, const QVStackDraggingInfo& info, qint64 index, QVStackDropOperation operation) override;

    void historyViewControllerWillNavigateToItem(QXHistoryViewController& pane, QXHistoryItem& item) override;
    // An item that gains children (a text whose outline is turned on) gets the storyboard of its children.
    void historyViewControllerDidNavigateToItem(QXHistoryViewController& pane, QXHistoryItem& item) override;
    // The storyboard's format inspector without the column layout: the board is free-form.
    qv::ViewController* formatInspectorForController(QXInspectorController& panel) override;

    // The size a new image card takes for an image of `size`: at most 216 points high, proportions kept.
    static QSizeF initialImageSizeForSize(QSizeF size);
    // The upright size of an image item's file; empty when it has none or it cannot be read.
    static QSizeF imageSizeOfItem(const qv::Object& item);

protected:
    void viewDidLoad() override;
    QVStackView* makeStackView() override;
    bool offersLayoutModes() const override { return false; }
    void startObservingObject(qv::Object& object) override;
    void stopObservingObject(qv::Object& object) override;
    void themeDidChange(const qv::Notification& notification) override;

private:
    // The collage background of the theme on the board.
    void takeCollageBackground();
    void followRelatedResources();
    bool acceptResources(const RDFResourceList& resources, QPointF location);
    bool acceptImageFiles(const QList<QUrl>& files, QPointF location);
    bool acceptImageData(const QMimeData& data, QPointF location);
    // Appends a note or image made here to the relation, undoably.
    void relate(RDFResource& item);
    bool isImageCard(RDFResource& resource) const;

    // The related items whose shown keys are observed.
    qv::ValueArray m_observedRelated;
    qv::KeyValueObservation m_relatedObservation;
    PaneItemLeafWatcher m_leafWatcher;
};
