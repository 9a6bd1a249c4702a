#pragma once

// The bar floating over the bottom of a storyboard (the board's scroll view places it and hides it while
// the writer scrolls or resizes): an Add button with the add menu (Alt-click adds an item like the
// selected one without it), eight colour buttons (the first takes the label away, the others set the
// theme's colour of their tag on the selected cards, undoably) and a zoom slider that follows the board's
// scale factor both ways.

#include "QVAppKit/views/statusbar/QXCommandBar.h"

#include "platform/foundation/Object.h"

class QSlider;
class QToolButton;
class QXStoryboardController;

class QXStoryboardCommandBar : public QXCommandBar {
public:
    explicit QXStoryboardCommandBar(QXStoryboardController& storyboard, QWidget* parent = nullptr);

    // The slider's steps: hundredths of the scale factor, from the board's smallest zoom to 1.
    static constexpr int MinimumZoomStep = 10;
    static constexpr int MaximumZoomStep = 100;

    QToolButton* addButton() const { return m_addButton; }
    QSlider* zoomSlider() const { return m_zoomSlider; }
    QToolButton* colorButton(qint64 tag) const;

    // Sets the selected cards to the theme colour of the tag (none for 0), as one undo step.
    void colorAction(qint64 tag);
    // Moves the slider to the storyboard's scale factor.
    void scaleFactorDidChange();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showAddMenu();
    void zoomChanged(int step);

    qv::WeakPtr<QXStoryboardController> m_storyboard;
    QToolButton* m_addButton;
    QSlider* m_zoomSlider;
    QList<QToolButton*> m_colorButtons;
    bool m_followingScale { false };
};
