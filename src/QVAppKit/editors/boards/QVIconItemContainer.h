#pragma once

// An icon as a stack item view: the item's interface icon above its title, on a clear background, in an
// inner container that holds both. The icon is the picture file the item's "interfaceIcon" names, else
// the container's default picture (a storyboard gives each kind of item its own); a small picture is
// never scaled up. Editing in place edits the title, which is written back only when it changed.

#include "QVAppKit/editors/boards/QVStackViewItemContainer.h"

class QLineEdit;
class QVImageFileView;

class QVIconItemContainer : public QVStackViewItemContainer {
public:
    explicit QVIconItemContainer(QWidget* parent = nullptr);

    QWidget& container() const { return *m_container; }
    QVImageFileView& imageView() const { return *m_imageView; }
    QLineEdit& textField() const { return *m_textField; }

    // The picture shown when the item names no interface icon that can be read.
    const QImage& defaultImage() const { return m_defaultImage; }
    void setDefaultImage(const QImage& image);

    // The square the icon is fitted into, at the top of the inner container.
    static constexpr int IconSide = 64;

    void setObjectValue(qv::Object* object) override;
    void beginEditing() override;
    void commitEditing() override;
    bool editsSingleLine() const override { return true; }
    std::unique_ptr<QVStackViewItemContainer> makeCopy() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutParts();

    QWidget* m_container;
    QVImageFileView* m_imageView;
    QLineEdit* m_textField;
    QImage m_defaultImage;
};
