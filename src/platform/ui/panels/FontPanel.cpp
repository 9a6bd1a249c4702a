/*
 * Keeps one font dialog and one colour dialog for the process and passes the user's changes on.
 * Each dialog is made when first needed, while queries such as isVisible() and color() answer a
 * default instead of making it. A change arrives by the dialog's signal and goes to a responder of
 * the main window or, for a colour, to the active well if there is one. setPanelFont and setColor
 * raise m_updating so that the program's own changes are not sent as the user's.
 */
#include "platform/ui/panels/FontPanel.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/ui/panels/ColorWell.h"
#include "platform/ui/responder/Application.h"
#include "platform/ui/window/Window.h"

#include <QColorDialog>
#include <QFontDialog>

namespace qv {

namespace {

// Actions from a panel go to the chain of the window the user works in, not the panel's own.
void sendToMainWindow(const QString& action, QObject* sender)
{
    // When no responder takes the action, nothing is sent.
    Application& application = Application::shared();
    if (Responder* target = application.targetForAction(action, application.mainWindow()))
        application.sendAction(action, target, sender);
}

} // namespace

FontPanel& FontPanel::shared()
{
    static FontPanel* panel = new FontPanel; // lives as long as the process
    return *panel;
}

QFontDialog* FontPanel::dialog()
{
    if (!m_dialog) {
        m_dialog = new QFontDialog;
        m_dialog->setWindowTitle(localizedString("Fonts"));
        // Without OK and Cancel there is no final step: each change is reported as it is made.
        m_dialog->setOption(QFontDialog::NoButtons);
        m_dialog->setWindowFlag(Qt::Tool);
        QObject::connect(m_dialog, &QFontDialog::currentFontChanged, m_dialog, [this] {
            if (!m_updating)
                sendToMainWindow(QStringLiteral("changeFont"), m_dialog);
        });
    }
    return m_dialog;
}

void FontPanel::orderFront()
{
    dialog()->show();
    dialog()->raise();
}

bool FontPanel::isVisible() const
{
    return m_dialog && m_dialog->isVisible();
}

void FontPanel::setPanelFont(const QFont& font, bool isMultiple)
{
    // The dialog emits its signal during setCurrentFont, so the flag must be up around that call.
    m_updating = true;
    dialog()->setCurrentFont(font);
    dialog()->setWindowTitle(isMultiple ? localizedString("Fonts (multiple)") : localizedString("Fonts"));
    m_updating = false;
}

QFont FontPanel::panelFont() const
{
    return m_dialog ? m_dialog->currentFont() : QFont();
}

QFont FontPanel::convertFont(const QFont& font) const
{
    // Family, style name, weight, italic and size all come from the panel, whichever of them the
    // user changed. Text in 10 points with wide letter spacing, with 14 points bold chosen,
    // becomes 14 points bold and keeps its spacing.
    const QFont chosen = panelFont();
    QFont result = font;
    result.setFamilies(chosen.families().isEmpty() ? QStringList { chosen.family() } : chosen.families());
    result.setStyleName(chosen.styleName());
    result.setWeight(chosen.weight());
    result.setItalic(chosen.italic());
    // A font sized in pixels answers -1 here; the size of `font` then stays.
    if (chosen.pointSizeF() > 0)
        result.setPointSizeF(chosen.pointSizeF());
    return result;
}

ColorPanel& ColorPanel::shared()
{
    static ColorPanel* panel = new ColorPanel; // lives as long as the process
    return *panel;
}

QColorDialog* ColorPanel::dialog()
{
    if (!m_dialog) {
        m_dialog = new QColorDialog;
        m_dialog->setWindowTitle(localizedString("Colors"));
        m_dialog->setOptions(QColorDialog::NoButtons | QColorDialog::DontUseNativeDialog);
        m_dialog->setWindowFlag(Qt::Tool);
        QObject::connect(m_dialog, &QColorDialog::currentColorChanged, m_dialog, [this](const QColor& color) {
            if (!m_updating)
                colorDidChange(color);
        });
    }
    return m_dialog;
}

void ColorPanel::orderFront()
{
    dialog()->show();
    dialog()->raise();
}

bool ColorPanel::isVisible() const
{
    return m_dialog && m_dialog->isVisible();
}

QColor ColorPanel::color() const
{
    // QColorDialog starts with white as well, so the answer stays the same when the dialog is
    // made.
    return m_dialog ? m_dialog->currentColor() : QColor(Qt::white);
}

void ColorPanel::setColor(const QColor& color)
{
    // Without the flag, activating a well would send the well its own colour back, and with it the
    // well's action.
    m_updating = true;
    dialog()->setCurrentColor(color);
    m_updating = false;
}

bool ColorPanel::showsAlpha() const
{
    return m_dialog && m_dialog->testOption(QColorDialog::ShowAlphaChannel);
}

void ColorPanel::setShowsAlpha(bool shows)
{
    // The dialog itself holds this setting, so it is made here if need be.
    dialog()->setOption(QColorDialog::ShowAlphaChannel, shows);
}

ColorWell* ColorPanel::activeWell() const
{
    return m_activeWell;
}

void ColorPanel::setActiveWell(ColorWell* well)
{
    // The old well is repainted because it no longer looks pressed. A well that has been destroyed
    // reads as null here. With a null `well` the panel keeps its colour, and later changes go to
    // the main window's chain.
    ColorWell* previous = m_activeWell;
    m_activeWell = well;
    if (previous && previous != well)
        previous->update();
    if (well)
        setColor(well->color());
}

void ColorPanel::colorDidChange(const QColor& color)
{
    if (m_activeWell)
        m_activeWell->takeColorFrom(color);
    else
        sendToMainWindow(QStringLiteral("changeColor"), m_dialog);
}

} // namespace qv
