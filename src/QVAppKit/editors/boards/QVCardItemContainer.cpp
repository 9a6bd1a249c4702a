#include "QVAppKit/editors/boards/QVCardItemContainer.h"

#include "QVAppKit/editors/boards/QVCardPicture.h"
#include "QVAppKit/editors/boards/QVCardView.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"

#include <QResizeEvent>

QVCardItemContainer::QVCardItemContainer(QWidget* parent)
    : QVStackViewItemContainer(parent)
    , m_card(new QVCardView(this))
{
}

void QVCardItemContainer::setObjectValue(qv::Object* object)
{
    QVStackViewItemContainer::setObjectValue(object);
    // A hidden container hears of its size only when shown; the card must fit it before it lays out.
    m_card->setGeometry(rect());
    m_card->setObjectValue(object);
}

std::unique_ptr<QVStackPicturer> QVCardItemContainer::makePicturer() const { return std::make_unique<QVCardPicture>(*m_card); }

void QVCardItemContainer::beginEditing() { m_card->beginEditing(); }

void QVCardItemContainer::resizeEvent(QResizeEvent* event)
{
    QVStackViewItemContainer::resizeEvent(event);
    m_card->setGeometry(rect());
}

std::unique_ptr<QVStackViewItemContainer> QVCardItemContainer::makeCopy() const
{
    auto copy = std::make_unique<QVCardItemContainer>();
    copyStateInto(*copy);
    copy->m_card->setGeometry(copy->rect());
    copy->m_card->setTextContainerInset(m_card->textContainerInset());
    copy->m_card->setTitleLineColor(m_card->titleLineColorOverride());
    copy->m_card->setBodyLineColor(m_card->bodyLineColorOverride());
    // The switches too, so a copy shows a stack as the board's pictures of it do.
    copy->m_card->setDrawLines(m_card->drawLines());
    copy->m_card->setDrawColorCoding(m_card->drawColorCoding());
    copy->m_card->setDrawBorder(m_card->drawBorder());
    qv::KeyedArchiver archiver;
    m_card->encodeWithCoder(archiver);
    qv::KeyedUnarchiver unarchiver;
    // An archive written here a moment ago always reads back; a failure would leave the copy unmeasured.
    if (auto data = archiver.encodedData(); data && unarchiver.setData(*data))
        copy->m_card->initWithCoder(unarchiver);
    return copy;
}
