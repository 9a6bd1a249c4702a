#pragma once

// The colour-label picker: a row of seven round buttons (red, orange, yellow, green, blue, purple, grey:
// tags 1 to 7) shown in a popover beside an item's colour mark. It shows the item's label with a white dot,
// grows the button under the pointer (a dot on it, or a cross on the chosen one: a click would clear it),
// and on a click tells its delegate the current theme's colour for the label, or no colour when the chosen
// label was clicked again. It changes nothing itself.
//
// The buttons draw the desktop's label colours; the colour handed on is the theme's (`themeColorForTag`).

#include "platform/ui/window/ViewController.h"

#include <QColor>
#include <QImage>
#include <QList>

class QAbstractButton;

class QXPaletteColorPickerDelegate {
public:
    virtual ~QXPaletteColorPickerDelegate() = default;
    // An invalid colour: no label.
    virtual void makeObjectSetColor(qv::Object* object, const QColor& color) = 0;
};

class QXPaletteColorPicker : public qv::ViewController {
public:
    enum Badge { NoBadge = 0,
        DotBadge = 1,
        PlusBadge = 2,
        CrossBadge = 3 };
    static constexpr double Diameter = 16;
    static constexpr double HoverDiameter = 20;

    static qv::Ref<QXPaletteColorPicker> create() { return qv::make<QXPaletteColorPicker>(); }

    // The edited object; it answers "color" with a colour or nothing.
    qv::Object* object() const { return m_object.get(); }
    void setObject(qv::RefPtr<qv::Object> object) { m_object = std::move(object); }
    QXPaletteColorPickerDelegate* delegate() const { return m_delegate; }
    void setDelegate(QXPaletteColorPickerDelegate* delegate) { m_delegate = delegate; } // unowned
    int selectedTag() const { return m_selectedTag; }
    void setSelectedTag(int tag) { m_selectedTag = tag; }

    // The button of a tag (1 to 7), else none.
    QAbstractButton* buttonForTag(int tag);
    // The diameter and badge a button is drawn with now.
    double diameterForTag(int tag);
    int badgeForTag(int tag);

    void changeColorAction(int tag);
    void updateButtonForTag(int tag, double diameter, int badge);
    void pointerEntered(int tag);
    void pointerExited(int tag);
    // A d x d image (points; `scale` pixels a point): the circle in the colour at 78 % with its outline,
    // and the badge. A diameter of 2 or less, or of 10 or less with a plus or cross, is a programming error.
    static QImage circleImageWithColor(const QColor& color, double diameter, int badge, double scale = 1.0);

    void viewWillAppear() override;
    QString className() const override { return QStringLiteral("QXPaletteColorPicker"); }

protected:
    void loadView() override;

private:
    qv::RefPtr<qv::Object> m_object;
    QXPaletteColorPickerDelegate* m_delegate { nullptr };
    int m_selectedTag { 0 };
    QList<QAbstractButton*> m_buttons;
};
