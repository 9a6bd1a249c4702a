#pragma once

// What a storyboard prints: one copy of the board's item view per item (card, note, photo or image, as
// the item's view state or its type says; icons print as cards), laid out in a grid over the pages
// (QXStoryboardPrintingLayout), with the options of the print panel's storyboard tab.

#include "QuorvelApp/storyboard/QXStoryboardPrintingLayout.h"
#include "QuorvelApp/storyboard/QXStoryboardPrintingOptions.h"

#include "QVRDF/RDFResource.h"

#include <memory>
#include <vector>

class QPainter;
class QPrinter;
class QVStackViewItemContainer;
class QXViewState;

class QXStoryboardPrintView {
public:
    // The items to print are the container's, or the selected ones when the options say so.
    QXStoryboardPrintView(RDFResource* container, RDFResourceList selectedItems, QXViewState* viewState);
    ~QXStoryboardPrintView();
    QXStoryboardPrintView(const QXStoryboardPrintView&) = delete;
    QXStoryboardPrintView& operator=(const QXStoryboardPrintView&) = delete;

    // The representation an item prints in: the one stored in the view state, else the kind its type
    // shows as on the board; an icon prints as a card.
    QString representationForResource(const RDFResource& resource) const;

    // Makes the item views and places them on pages of the paper (margins follow the headers option
    // and the printer's unprintable edges).
    void layoutCards(const QXStoryboardPrintOptionValues& options, QSizeF paper, QSizeF unprintable = {});

    const QXStoryboardPrintLayout& layout() const { return m_layout; }
    const QXStoryboardPrintPage& page() const { return m_page; }
    const QXStoryboardPrintOptionValues& options() const { return m_options; }
    qint64 numberOfPages() const { return m_layout.numberOfPages; }
    QList<QVStackViewItemContainer*> cardViews() const;
    // The page (from 1) as a rectangle of the stacked pages.
    QRectF rectForPage(qint64 page) const;

    // Lays the cards out for the printer's paper and prints every page, headed by the job title and
    // footed by the page number when headers and footers are on. False when the printer cannot start.
    bool print(QPrinter& printer, const QXStoryboardPrintOptionValues& options, const QString& jobTitle);

private:
    std::unique_ptr<QVStackViewItemContainer> viewForResource(RDFResource& resource) const;
    // One item view at the painter's origin, its words drawn as text.
    static void drawCardView(QPainter& painter, QVStackViewItemContainer& view);

    qv::RefPtr<RDFResource> m_container;
    RDFResourceList m_selectedItems;
    qv::RefPtr<QXViewState> m_viewState;
    QXStoryboardPrintOptionValues m_options;
    QXStoryboardPrintPage m_page;
    QXStoryboardPrintLayout m_layout;
    std::vector<std::unique_ptr<QVStackViewItemContainer>> m_cards;
};
