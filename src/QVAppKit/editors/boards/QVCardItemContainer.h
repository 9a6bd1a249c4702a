#pragma once

// The index card as a board pictures and edits it: a stack item view holding one QVCardView that fills
// it. Copies go through the card's archive, so they keep its measured line metrics and group flag.

#include "QVAppKit/editors/boards/QVStackViewItemContainer.h"

class QVCardView;

class QVCardItemContainer : public QVStackViewItemContainer {
public:
    explicit QVCardItemContainer(QWidget* parent = nullptr);

    QVCardView& card() const { return *m_card; }

    void setObjectValue(qv::Object* object) override;
    // The card writes every edit through at once, so committing has nothing left to do.
    void beginEditing() override;
    std::unique_ptr<QVStackViewItemContainer> makeCopy() const override;
    // Drawn straight from the card's fonts, colours and metrics (QVCardPicture), no copy needed.
    std::unique_ptr<QVStackPicturer> makePicturer() const override;
    // The card takes its title, summary and group flag from every object it is given.
    bool copiesCanBeReused() const override { return true; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QVCardView* m_card;
};
