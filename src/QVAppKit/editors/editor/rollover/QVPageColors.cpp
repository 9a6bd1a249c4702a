/*
 * Turns the theme settings into brushes and palettes and pushes them to the text view, page view,
 * scroll view and rulers. Control comes in through setIsInFullScreenMode, themeDidChange or
 * setRulers, and the update methods then pick the normal or full-screen variant. The mode flag
 * decides the targets: with multiple pages the paper goes to a handler and the background to the
 * scroll view, otherwise the paper goes to the text view. The mode, views and theme must be set
 * before an update, as their setters colour nothing; the rulers are the exception.
 */
#include "QVAppKit/editors/editor/rollover/QVPageColors.h"

#include "QVAppKit/editors/editor/rollover/QXRolloverTextView.h"
#include "QVAppKit/editors/pages/QVRulerView.h"
#include "QVWP/layout/QVLayoutManager.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/Color.h"

#include <QApplication>
#include <QFileInfo>
#include <QImageReader>
#include <QPalette>
#include <QPixmap>
#include <QStyle>

namespace {

// Normal and full-screen keys share a list, since a change to either leads to the same update,
// which applies the variant in force.
const QStringList PageBackgroundKeys {
    QStringLiteral("pageBackgroundColor"),
    QStringLiteral("pageBackgroundImagePath"),
    QStringLiteral("pageBackgroundShouldUseImage"),
    QStringLiteral("fullScreenPageBackgroundColor"),
    QStringLiteral("fullScreenPageBackgroundImagePath"),
    QStringLiteral("fullScreenPageBackgroundShouldUseImage"),
};
const QStringList PaperKeys {
    QStringLiteral("paperColor"),
    QStringLiteral("paperImagePath"),
    QStringLiteral("paperShouldUseImage"),
    QStringLiteral("fullScreenPaperColor"),
    QStringLiteral("fullScreenPaperImagePath"),
    QStringLiteral("fullScreenPaperShouldUseImage"),
};

// Only 2 gets the dark colours, laid over the style's standard palette, so roles not set here keep
// their standard colour. Any other value gives the standard palette unchanged.
QPalette paletteForAppearance(int appearance)
{
    QPalette palette = QApplication::style()->standardPalette();
    if (appearance != 2)
        return palette;
    const QColor window(0x2b, 0x2b, 0x2b), base(0x1e, 0x1e, 0x1e), text(0xe6, 0xe6, 0xe6);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::Button, window);
    return palette;
}

} // namespace

// Falls back to the colour at each step that fails: no such file, unknown or too large dimensions,
// or an image that cannot be decoded. Nothing is cached, so with an image setting each call reads
// the file again.
QBrush QVPageColors::brush(bool useImage, const QString& imagePath, const QColor& color)
{
    if (useImage && QFileInfo(imagePath).isFile()) {
        // The reader can usually tell the dimensions without decoding the pixels, so the limit is
        // checked before the costly read. An image of 4096 by 4096 passes, one of 4097 by 10 does
        // not.
        QImageReader reader(imagePath);
        // Theme images are textures; a huge one is not read.
        if (reader.size().isValid() && reader.size().width() <= 4096 && reader.size().height() <= 4096) {
            const QImage image = reader.read();
            if (!image.isNull())
                return QBrush(QPixmap::fromImage(image));
        }
    }
    return QBrush(color);
}

QBrush QVPageColors::paperBrush(bool fullScreen) const
{
    return fullScreen ? brush(m_theme.fullScreenPaperShouldUseImage, m_theme.fullScreenPaperImagePath, m_theme.fullScreenPaperColor)
                      : brush(m_theme.paperShouldUseImage, m_theme.paperImagePath, m_theme.paperColor);
}

QBrush QVPageColors::pageBackgroundBrush(bool fullScreen) const
{
    return fullScreen ? brush(m_theme.fullScreenPageBackgroundShouldUseImage, m_theme.fullScreenPageBackgroundImagePath,
               m_theme.fullScreenPageBackgroundColor)
                      : brush(m_theme.pageBackgroundShouldUseImage, m_theme.pageBackgroundImagePath, m_theme.pageBackgroundColor);
}

void QVPageColors::setIsInFullScreenMode(bool fullScreen)
{
    if (fullScreen == m_fullScreen)
        return;
    // Set before the update, because updateFullScreenTextColor reads this member and not its
    // argument.
    m_fullScreen = fullScreen;
    updateFullScreenProperties();
}

void QVPageColors::updateAppearance()
{
    const int appearance = m_theme.textEditorAppearance;
    const bool chosen = appearance == 1 || appearance == 2;
    // In the page modes the pages take the look and the scroll view follows the window; in one scrolling
    // view the whole scroll view takes it.
    QWidget* target = m_hasMultiplePages ? m_pageView.data() : static_cast<QWidget*>(m_textView.data());
    QWidget* other = m_hasMultiplePages ? m_scrollView.data() : nullptr;
    // A default QPalette sets no role, so the widget goes back to the colours it inherits.
    if (target)
        target->setPalette(chosen ? paletteForAppearance(appearance) : QPalette());
    // This also wipes the background brush that updatePageBackground put in the scroll view's
    // palette, so that method has to run after this one.
    if (other)
        other->setPalette(QPalette());
}

void QVPageColors::setRulers(QVRulerView* horizontal, QVRulerView* vertical)
{
    m_rulers = { horizontal, vertical };
    updateRulerColors(m_fullScreen);
}

void QVPageColors::updateRulerColors(bool fullScreen)
{
    for (const QPointer<QVRulerView>& ruler : m_rulers) {
        // The rulers are held by QPointer, so one that was never given or has been deleted reads
        // as null.
        if (!ruler)
            continue;
        ruler->setPageColor(paperBrush(fullScreen).color());
        ruler->setBackgroundColor(pageBackgroundBrush(fullScreen).color());
        ruler->setSeparatorColor(m_theme.headerBarBorderColor);
    }
}

void QVPageColors::updatePaperColor(bool fullScreen)
{
    const QBrush paper = paperBrush(fullScreen);
    updateRulerColors(fullScreen);
    if (m_hasMultiplePages) {
        // The handler is optional, and calling an empty std::function would throw.
        if (m_pagePaper)
            m_pagePaper(paper);
        if (m_pageView)
            m_pageView->update();
    } else if (m_textView) {
        m_textView->setPaperBrush(paper);
    }
}

void QVPageColors::updatePageBackground(bool fullScreen)
{
    updateRulerColors(fullScreen);
    // With one scrolling view there is no gap between pages to colour, so the rulers are all that
    // changes.
    if (!m_hasMultiplePages)
        return;
    if (m_pageView)
        m_pageView->update();
    if (m_scrollView) {
        // Starts from the current palette so that only the window brush changes and the other
        // roles stay.
        QPalette palette = m_scrollView->palette();
        palette.setBrush(QPalette::Window, pageBackgroundBrush(fullScreen));
        m_scrollView->setPalette(palette);
        // A plain widget does not paint its window brush unless it is told to fill its background.
        m_scrollView->setAutoFillBackground(true);
        m_scrollView->update();
    }
}

void QVPageColors::updateFullScreenTextColor(bool)
{
    // Leaving full screen and a theme without a full-screen text colour both end in the removal,
    // so an earlier colour does not linger.
    if (m_fullScreen && m_theme.fullScreenTextColor)
        applyAlternateTextAttributes(*m_theme.fullScreenTextColor);
    else
        removeAlternateTextAttributes();
}

void QVPageColors::updateFullScreenProperties()
{
    updatePaperColor(m_fullScreen);
    updatePageBackground(m_fullScreen);
    updateFullScreenTextColor(m_fullScreen);
}

// The new settings must already be stored through setTheme, since the key tells only what to apply
// again. Keys not listed here change nothing.
void QVPageColors::themeDidChange(const QString& key)
{
    if (PageBackgroundKeys.contains(key)) {
        updatePageBackground(m_fullScreen);
    } else if (PaperKeys.contains(key)) {
        updatePaperColor(m_fullScreen);
    } else if (key == QLatin1String("fullScreenTextColor")) {
        updateFullScreenTextColor(m_fullScreen);
    } else if (key == AllKeysChangedKey || key == QLatin1String("darkMode") || key == QLatin1String("textEditorAppearance")) {
        // The appearance comes first because it replaces whole palettes; the paper and background
        // are then laid on top.
        updateAppearance();
        updatePaperColor(m_fullScreen);
        updatePageBackground(m_fullScreen);
        updateFullScreenTextColor(m_fullScreen);
    }
}

void QVPageColors::applyAlternateTextAttributes(const QColor& color)
{
    if (!m_textView)
        return;
    // With another kind of layout manager the text keeps its colours, while the selection and
    // insertion point still change.
    if (auto* manager = dynamic_cast<QVLayoutManager*>(m_textView->layoutManager()))
        manager->applyAlternateTextAttributes(qv::ValueDictionary { { qv::ForegroundColorAttributeName, qv::Value(qv::Color::colorWithQColor(color)) } });
    QColor selection = color;
    // The text has this same colour, so an opaque selection would hide it; at half strength it
    // stays readable.
    selection.setAlphaF(0.5);
    m_textView->setSelectedTextBackgroundColor(selection);
    m_textView->setInsertionPointColor(color);
    m_textView->viewport()->update();
}

void QVPageColors::removeAlternateTextAttributes()
{
    if (!m_textView)
        return;
    // Asks first whether alternate attributes are set, because this also runs on theme changes
    // outside full screen, when there may be none to remove.
    if (auto* manager = dynamic_cast<QVLayoutManager*>(m_textView->layoutManager()); manager && manager->alternateTextAttributes())
        manager->removeAlternateTextAttributes();
    // An invalid colour stands for no colour of its own, which brings back the system's selection
    // colour.
    m_textView->setSelectedTextBackgroundColor(QColor());
    m_textView->setInsertionPointColor(Qt::black);
    m_textView->viewport()->update();
}
