#pragma once

// The Format page of the inspector panel while an outline editor is shown: a colour pop-up that shows
// the colour label shared by the outline's action objects (the selected items, or the clicked one) and
// sets a new label on all of them, over the editor's display options (summaries, colours, the optional
// columns, the row background). The pop-up reads "No Selection" without action objects and "Multiple
// Values" when they carry different labels; those two entries live only until the next update.

#include "platform/ui/window/ViewController.h"

#include <QPointer>

class QCheckBox;
class QComboBox;
class QXOutlineController;

class QXOutlineFormatInspector final : public qv::ViewController {
public:
    QXOutlineFormatInspector();
    ~QXOutlineFormatInspector() override;

    // The editor served (not owned; the editor clears it when it goes).
    QXOutlineController* outlineController() const { return m_outlineController; }
    void setOutlineController(QXOutlineController* controller);

    QComboBox* colorPopup();
    // Shows the label of the action objects (or the two placeholders).
    void updateColorMenu();
    // The pop-up's choice: the label of its selected item on every action object, each its own undo.
    void setColor();

    QString className() const override { return QStringLiteral("QXOutlineFormatInspector"); }

protected:
    void loadView() override;

private:
    void updateOptions();
    void removePlaceholders();

    QXOutlineController* m_outlineController { nullptr };
    QPointer<QComboBox> m_colorPopup;
    QList<QPointer<QCheckBox>> m_options;
    bool m_updating { false };
};
