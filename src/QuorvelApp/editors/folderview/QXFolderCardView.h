#pragma once

// One item of the folder view that is no folder and no image: an index card above the item's title. The
// card shows the item's colour label as a stripe along its top, the item's icon and its synopsis (the
// "summary" value), and follows the item's summary and colour as the card list's view follows its title.
// Main thread only.

#include "QVAppKit/editors/cardlist/QXCardListItemView.h"

#include <QColor>
#include <QIcon>

class QXFolderCardView : public QXCardListItemView {
public:
    explicit QXFolderCardView(QWidget* parent = nullptr);
    ~QXFolderCardView() override;

    // The item shown: its summary and colour are followed as well as its title.
    void setItem(qv::Object* item);

    QString synopsis() const { return m_synopsis; }
    // The label colour as the theme shows it; invalid without one.
    QColor labelColor() const { return m_labelColor; }
    QIcon icon() const { return m_icon; }
    void setIcon(const QIcon& icon);

    // The card's face as drawn in the image rectangle, at the view's pixel ratio.
    QImage cardFace() const;

private:
    void readItem();
    void renderFace();

    std::vector<qv::KeyValueObservation> m_cardObservations;
    QString m_synopsis;
    QColor m_labelColor;
    QIcon m_icon;
};
