#pragma once

// A photo as a stack item view: a container holding one QVPhotoView (piled when it shows a group).

#include "QVAppKit/editors/boards/QVStackViewItemContainer.h"

class QVPhotoView;

class QVPhotoItemContainer : public QVStackViewItemContainer {
public:
    explicit QVPhotoItemContainer(QWidget* parent = nullptr);

    QVPhotoView& photo() const { return *m_photo; }

    void setObjectValue(qv::Object* object) override;
    void beginEditing() override;
    void commitEditing() override;
    bool editsSingleLine() const override { return true; }
    std::unique_ptr<QVStackViewItemContainer> makeCopy() const override;

private:
    QVPhotoView* m_photo;
};
