#pragma once

// The colour well of the format inspector, the style editor and the theme preferences. A click does not
// open the colour panel: it opens the themed colour picker (QXThemedColorPicker) in a popover below the
// well. A colour picked there is shown by the well and handed to the delegate, which applies it. Colours
// chosen later in the colour panel (reached through the picker) arrive as in any colour well; the
// delegate hears only of colours picked in the popover.

#include "platform/ui/panels/ColorWell.h"

#include "platform/text/Color.h"
#include "platform/ui/Forward.h"

#include <memory>

class QXThemedColorPicker;

// What the owner of a well provides: its current colour and the place a picked colour goes.
class QXColorWellDelegate {
public:
    virtual ~QXColorWellDelegate() = default;
    virtual qv::RefPtr<qv::Color> color() const = 0;
    virtual void setColor(const qv::Ref<qv::Color>& color) = 0;
};

class QXColorWell : public qv::ColorWell {
public:
    explicit QXColorWell(QWidget* parent = nullptr);
    ~QXColorWell() override;

    // Unowned; the delegate clears itself before it goes (`setDelegate(nullptr)`).
    QXColorWellDelegate* delegate() const { return m_delegate; }
    void setDelegate(QXColorWellDelegate* delegate) { m_delegate = delegate; }

    // Sent by the picker: shows the colour and hands it to the delegate. Colours travel as model colours
    // so that the desktop's text colour stays that (and follows the theme) rather than its present value.
    void paletteDidSetColor(const qv::Ref<qv::Color>& color);

    // Deactivates the well (disconnecting the colour panel) and opens a new picker below it.
    void openPicker();
    // The popover of the last picker opened, or null.
    qv::Popover* popover() const { return m_popover.get(); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QXColorWellDelegate* m_delegate { nullptr };
    std::unique_ptr<qv::Popover> m_popover;
};
