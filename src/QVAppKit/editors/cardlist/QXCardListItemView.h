#pragma once

// One item of a card list: an image above a label, the item's title. It draws its own selection and
// shadow and follows the item's "title" (the label changes at once) and "children" (an insertion, removal
// or replacement reloads the card list it is in). The card list takes every click inside it. Main thread
// only.

#include "platform/foundation/KeyValueObserving.h"
#include "platform/foundation/Object.h"

#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>

#include <vector>

class QXCardListItemView : public QWidget {
public:
    // The card list's reuse pool keeps item views under this identifier.
    static inline const QString Identifier = QStringLiteral("StackItemView");
    // The bottom strip that holds the label, and the inset of the image area.
    static constexpr double LabelHeight = 32;
    static constexpr double ImageInset = 2;

    explicit QXCardListItemView(QWidget* parent = nullptr);
    ~QXCardListItemView() override;

    QString identifier() const { return Identifier; }

    // The item shown; its "title" and "children" are observed while it is set.
    qv::Object* resource() const { return m_resource.get(); }
    void setResource(qv::Object* resource);

    QString label() const { return m_label; }
    QImage image() const { return m_image; }
    // Drawn in the image rectangle, scaled down to fit (never up).
    void setImage(const QImage& image);

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    bool shouldShowLabel() const { return m_showLabel; }
    void setShouldShowLabel(bool show);
    bool shouldShowShadow() const { return m_showShadow; }
    void setShouldShowShadow(bool show) { m_showShadow = show; }
    // The whole view is drawn at this opacity (dragged items show at half).
    double alphaValue() const { return m_alpha; }
    void setAlphaValue(double alpha);
    bool isEditable() const { return m_editable; }
    void setEditable(bool editable) { m_editable = editable; }

    // The bottom strip; the label's lines are laid out in it, 28 points high and centred.
    QRectF labelRect() const;
    QRectF labelTextRect() const;
    // The bounds above the label strip (all of them without a label), inset by 2 points.
    QRectF imageRect() const;
    // The label's lines as drawn.
    QStringList labelLines() const;
    QFont labelFont() const;

    // Editing the label in place, only while the item is selected and the view editable. Return and
    // Escape end it, telling the card list the text typed.
    bool isEditing() const { return m_editor != nullptr; }
    void setEditing(bool editing);
    QLineEdit* fieldEditor() const { return m_editor; }

    // The view as a drag shows it: without its selection.
    QImage draggingImage();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The image area (or the folder) under the label; the base draws the card edge and the image.
    virtual void drawItem(QPainter& painter);
    void drawLabel(QPainter& painter);
    // Whether the card list has the focus in the active window: the selection is drawn strong then, else grey.
    bool isHighlightActive() const;
    QColor selectionColor() const;

private:
    void readTitle();
    void childrenChanged(const qv::KeyValueChange& change);

    qv::RefPtr<qv::Object> m_resource;
    std::vector<qv::KeyValueObservation> m_observations;
    QString m_label;
    QImage m_image;
    bool m_selected { false };
    bool m_showLabel { true };
    bool m_showShadow { true };
    bool m_editable { false };
    double m_alpha { 1.0 };
    QPointer<QLineEdit> m_editor;
};
