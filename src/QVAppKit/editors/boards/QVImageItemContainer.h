#pragma once

// An image item as a stack item view: the item's image file, scaled to fill the container on a clear
// background ("icon", or its own file when the icon's is gone, else "interfaceIcon").

#include "QVAppKit/editors/boards/QVStackViewItemContainer.h"

class QVImageFileView;

class QVImageItemContainer : public QVStackViewItemContainer {
public:
    explicit QVImageItemContainer(QWidget* parent = nullptr);

    QVImageFileView& imageView() const { return *m_imageView; }

    void setObjectValue(qv::Object* object) override;
    std::unique_ptr<QVStackViewItemContainer> makeCopy() const override;

private:
    QVImageFileView* m_imageView;
};
