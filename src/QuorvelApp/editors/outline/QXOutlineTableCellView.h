#pragma once

// The cell of the title-and-summary column of the outline mode: the item's icon, its title with its
// summary below, and a small colour-label circle. The cell shows one item (its object value) and follows
// that item's "color" while it shows it: setting the object value moves the observation, a null value
// ends it.
//
// The subviews are placed by edge rules (`QXLayoutConstraint`: one distance, active or not), as the
// outline controller expects of the cell: the title 3 points below the top; next to the icon, or 3 points
// from the cell's leading edge while the icon is hidden; above the summary, or 3 points above the cell's
// bottom while the summary is hidden. The rules for the hidden states are made on first use and kept, so
// exactly one of each pair is active. Main thread only.

#include "platform/foundation/KeyValueObserving.h"
#include "platform/foundation/Object.h"

#include <QColor>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QWidget>

#include <memory>

// One edge rule of a cell: the distance it keeps, and whether it applies.
struct QXLayoutConstraint {
    double constant { 0 };
    bool active { true };
};

class QXOutlineTableCellView : public QWidget {
public:
    explicit QXOutlineTableCellView(QWidget* parent = nullptr);
    ~QXOutlineTableCellView() override;

    QLabel* textField() const { return m_textField; }
    QLabel* imageView() const { return m_imageView; }
    QLabel* summaryField() const { return m_summaryField; }
    QToolButton* colorButton() const { return m_colorButton; }

    qv::Object* objectValue() const { return m_objectValue.get(); }
    void setObjectValue(qv::Object* object);

    // The rules; the two for hidden states are null until first needed.
    QXLayoutConstraint* titleFieldTopConstraint() const { return m_titleFieldTopConstraint.get(); }
    QXLayoutConstraint* titleFieldLeadingConstraint() const { return m_titleFieldLeadingConstraint.get(); }
    QXLayoutConstraint* titleFieldLeadingConstraintImageViewHidden() const { return m_titleFieldLeadingConstraintImageViewHidden.get(); }
    QXLayoutConstraint* titleFieldBottomConstraint() const { return m_titleFieldBottomConstraint.get(); }
    QXLayoutConstraint* titleFieldBottomConstraintSummaryHidden() const { return m_titleFieldBottomConstraintSummaryHidden.get(); }
    // A cell made without its required rules is a programming error when they are first needed.
    void setTitleFieldLeadingConstraint(std::unique_ptr<QXLayoutConstraint> constraint) { m_titleFieldLeadingConstraint = std::move(constraint); }
    void setTitleFieldBottomConstraint(std::unique_ptr<QXLayoutConstraint> constraint) { m_titleFieldBottomConstraint = std::move(constraint); }

    bool imageViewHidden() const { return m_imageView->isHidden(); }
    void setImageViewHidden(bool hidden);
    void hideImageView();
    void showImageView();
    bool summaryFieldHidden() const { return m_summaryField->isHidden(); }
    void setSummaryFieldHidden(bool hidden);
    void hideSummaryField();
    void showSummaryField();

    // The system colour of a colour-label tag (1 red ... 7 gray), or an invalid colour.
    static QColor systemColorForTag(qint64 tag);
    // Shows the item's label colour as an 11-point circle, or nothing.
    virtual void updateColor();

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutSubviews();

    QPointer<QLabel> m_textField;
    QPointer<QLabel> m_imageView;
    QPointer<QLabel> m_summaryField;
    QPointer<QToolButton> m_colorButton;
    qv::RefPtr<qv::Object> m_objectValue;
    qv::KeyValueObservation m_colorObservation;
    std::unique_ptr<QXLayoutConstraint> m_titleFieldTopConstraint;
    std::unique_ptr<QXLayoutConstraint> m_titleFieldLeadingConstraint;
    std::unique_ptr<QXLayoutConstraint> m_titleFieldLeadingConstraintImageViewHidden;
    std::unique_ptr<QXLayoutConstraint> m_titleFieldBottomConstraint;
    std::unique_ptr<QXLayoutConstraint> m_titleFieldBottomConstraintSummaryHidden;
};
