#pragma once

// One card of the folder view: an item's title, its synopsis (the "summary" value) and its colour label,
// with the item's icon, drawn as an index card at the card list's zoom. A container item draws a folder
// tab instead of an icon. The card follows its item's title, summary and colour while it shows it.
// Placeholder cards (no item) show only the title they were given. Main thread only.

#include "QVRDF/RDFResource.h"

#include "platform/foundation/KeyValueObserving.h"

#include <QColor>
#include <QIcon>
#include <QWidget>

#include <vector>

class QXStackItemView : public QWidget {
public:
    explicit QXStackItemView(QWidget* parent = nullptr);
    ~QXStackItemView() override;

    // The item shown; observed while it is set.
    RDFResource* resource() const { return m_resource.get(); }
    void setResource(RDFResource* resource);

    // The label: the item's title, or the text given to a placeholder.
    QString label() const { return m_label; }
    void setLabel(const QString& label);
    QString synopsis() const { return m_synopsis; }
    // The label colour as the theme shows it; invalid without one.
    QColor labelColor() const { return m_labelColor; }

    QIcon icon() const { return m_icon; }
    void setIcon(const QIcon& icon);
    // Folders draw a tab and no icon.
    bool isFolder() const { return m_isFolder; }
    void setFolder(bool folder);
    bool isEditable() const { return m_editable; }
    void setEditable(bool editable) { m_editable = editable; }

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    // Whether the card list (whose window is key) has the focus: selected cards are drawn stronger.
    void setKeyState(bool key);
    void setScale(double scale);

    // Where the title stands, in the card's coordinates (the in-place editor covers it).
    QRect titleRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void readResource();

    qv::RefPtr<RDFResource> m_resource;
    std::vector<qv::KeyValueObservation> m_observations;
    QString m_label;
    QString m_synopsis;
    QColor m_labelColor;
    QIcon m_icon;
    bool m_isFolder { false };
    bool m_editable { false };
    bool m_selected { false };
    bool m_key { true };
    double m_scale { 1.0 };
};
