#pragma once

// The Format page of the inspector panel while a storyboard is shown: the colour label of the selected
// cards, the kind they are shown as (card, note, photo, image or icon) and the board's column layout.
// The label and kind pop-ups read "No Selection" without selected cards and "Multiple Values" when the
// cards differ; those entries live only until the next update. A column count not among the fixed items
// gets an "%d Across" item of its own before "Other…". A resource storyboard has no layout pop-up.

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/window/ViewController.h"

#include "QVRDF/RDFResource.h"

#include <QPointer>

class QComboBox;
class QLabel;
class QXStoryboardController;

class QXStoryboardFormatInspector final : public qv::ViewController {
public:
    // The tag of the layout item that asks for another column count.
    static constexpr qint64 OtherColumnsTag = 1000;
    // Display tags: card, note, photo, image, icon.
    static constexpr qint64 DisplayTagCount = 5;

    QXStoryboardFormatInspector();
    ~QXStoryboardFormatInspector() override;

    QString className() const override { return QStringLiteral("QXStoryboardFormatInspector"); }

    // The storyboard served (not owned; the storyboard clears it when it goes).
    QXStoryboardController* storyboardController() const { return m_storyboard; }
    void setStoryboardController(QXStoryboardController* storyboard);
    bool shouldHideLayout() const { return m_shouldHideLayout; }
    void setShouldHideLayout(bool hide);

    QComboBox* colorPopup();
    QComboBox* displayAsPopup();
    QComboBox* layoutPopup();

    void updateColorMenu();
    void updateDisplayAsMenu();
    void updateLayoutMenu();
    // The display tag of an item: its stored representation, else the kind its type shows as.
    qint64 viewStateTagForResource(const RDFResource& resource) const;

    // The pop-ups' choices.
    void setColor();
    void changeRepresentationOfSelection();
    void specifyNumberOfColumnsInLayout();

protected:
    void loadView() override;

private:
    RDFResourceList selectedResources() const;
    // Shows the one tag of the set, or a placeholder entry for none or several.
    static void showTags(QComboBox& popup, const QSet<qint64>& tags);

    QXStoryboardController* m_storyboard { nullptr };
    bool m_shouldHideLayout { false };
    bool m_updating { false };
    QPointer<QComboBox> m_colorPopup;
    QPointer<QComboBox> m_displayAsPopup;
    QPointer<QComboBox> m_layoutPopup;
    QPointer<QLabel> m_layoutLabel;
    qv::NotificationCenter::Token m_selectionObserver {};
};
