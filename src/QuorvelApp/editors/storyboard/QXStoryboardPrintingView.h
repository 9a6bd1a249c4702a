#pragma once

// What a storyboard prints: one copy of the board's item view per item (the storyboard's own choice of
// card, note, photo or image, so a photo prints the picture it shows on the board), laid out in a grid
// over the pages (QXStoryboardPrintingLayout), with the options of the print panel's storyboard tab.

#include "QuorvelApp/editors/storyboard/QXStoryboardPrintingLayout.h"
#include "QuorvelApp/editors/storyboard/QXStoryboardPrintingOptions.h"

#include "QVRDF/RDFResource.h"

#include <functional>
#include <memory>
#include <vector>

class QPainter;
class QPrinter;
class QVStackViewItemContainer;

class QXStoryboardPrintView {
public:
    // The item view the board shows an item with (never null); the printed card is a copy of it.
    using PrototypeChooser = std::function<QVStackViewItemContainer*(RDFResource&)>;

    // The items to print are the board's, or the selected ones when the options say so.
    QXStoryboardPrintView(RDFResourceList items, RDFResourceList selectedItems, PrototypeChooser prototypeFor);
    ~QXStoryboardPrintView();
    QXStoryboardPrintView(const QXStoryboardPrintView&) = delete;
    QXStoryboardPrintView& operator=(const QXStoryboardPrintView&) = delete;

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

    RDFResourceList m_items;
    RDFResourceList m_selectedItems;
    PrototypeChooser m_prototypeFor;
    QXStoryboardPrintOptionValues m_options;
    QXStoryboardPrintPage m_page;
    QXStoryboardPrintLayout m_layout;
    std::vector<std::unique_ptr<QVStackViewItemContainer>> m_cards;
};
