#pragma once

// The interface's fixed colours and gradients, independent of the theme and the appearance, and its
// vector icons. Every colour reader returns the same shared object, made once on first use; callers that
// need a variant derive one and never change the shared one.
//
// Icons are code: each drawX paints into a painter, in the painter's coordinates (y down), and each
// imageOfX wraps the drawing in an icon that paints itself afresh at every size and scale factor. Three
// placements: fixed artwork at the painter's origin in its own box; anchored artwork of fixed size at the
// frame's top-left corner; proportional artwork that scales with the frame. Cached images are made once
// and shared. The artwork is designed in points with y up (QXUIThemeIcons.cpp, QXUIThemeSymbols.cpp).

#include "QVAppKit/views/themes/QXThemeGradient.h"

#include <QColor>
#include <QIcon>
#include <QList>
#include <QSizeF>

#include <functional>

class QPainter;
class QRectF;

class QXUITheme {
public:
    QXUITheme() = delete;

    static const QColor& statusBarStart();
    // statusBarStart's hue, saturation and alpha at brightness 0.8.
    static const QColor& statusBarEnd();
    static const QColor& toolbarBorderColor();
    static const QColor& toolbarFillColor();
    static const QColor& statusBarGradientDisabledColor();
    static const QColor& statusBarGradientDisabledColor2();
    static const QColor& navSelectionColor10();
    static const QColor& navButtonColor9();
    static const QColor& statusBarGradient10Color();

    static const QXThemeGradient& statusBarGradient();
    static const QXThemeGradient& statusBarGradient10();
    static const QXThemeGradient& statusBarGradientDisabled();

    // The pop-up arrow pair of placards and themed pop-up buttons (an up and a down triangle), for light
    // drawing or, `white`, for dark mode; drawn as vectors at `placardArrowsSize`, top-left in `rect`.
    static QSizeF placardArrowsSize() { return { 7, 11 }; }
    static void drawPlacardArrows(QPainter& painter, const QRectF& rect, bool white);

    // Embossed toolbar symbols.
    static void drawInspectorWithFrame(QPainter& painter, const QRectF& frame);
    static void drawInspector24(QPainter& painter);
    static void drawViewWithFrame(QPainter& painter, const QRectF& frame);
    static void drawView24(QPainter& painter);
    static void drawAddWithFrame(QPainter& painter, const QRectF& frame);
    static void drawAdd24(QPainter& painter);
    static void drawDeleteWithFrame(QPainter& painter, const QRectF& frame);
    static void drawDelete24WithFrame(QPainter& painter, const QRectF& frame);
    static void drawRevert(QPainter& painter);
    static void drawRevert24(QPainter& painter);
    static void drawGoals24(QPainter& painter);
    // Flat symbols and badges.
    static void drawInspector10(QPainter& painter);
    static void drawView10(QPainter& painter);
    static void drawAdd10(QPainter& painter);
    static void drawDelete10(QPainter& painter);
    static void drawRevert10(QPainter& painter);
    static void drawFollowLink10(QPainter& painter);
    static void drawGoals10(QPainter& painter);
    static void drawSessionsIconWithFrame(QPainter& painter, const QRectF& frame);
    static void drawTimerBadgeWithFrame(QPainter& painter, const QRectF& frame);
    static void drawFileBadgeWithFrame(QPainter& painter, const QRectF& frame);
    static void drawCalendarBadgeWithFrame(QPainter& painter, const QRectF& frame);
    static void drawIBeamCursorWithFrame(QPainter& painter, const QRectF& frame);
    static void drawStatusBadgeWithFrame(QPainter& painter, const QRectF& frame);
    static void drawTargetBadgeWithFrame(QPainter& painter, const QRectF& frame);
    static void drawInfoBadgeWithFrame(QPainter& painter, const QRectF& frame);
    static void drawDisclosureButtonWithFrame(QPainter& painter, const QRectF& frame);
    static void drawPlayBadgeWithFrame(QPainter& painter, const QRectF& frame);
    static void drawPauseBadgeWithFrame(QPainter& painter, const QRectF& frame);
    // The text-file icons a theme chooses from ("Manuscript", "Notebook"), in colour, scaled to the frame.
    static void drawManuscriptWithFrame(QPainter& painter, const QRectF& frame);
    static void drawNotebookWithFrame(QPainter& painter, const QRectF& frame);
    // Navigation chevrons.
    static void drawBackButton(QPainter& painter);
    static void drawForwardButton(QPainter& painter);
    static void drawBackButtonWhite(QPainter& painter);
    static void drawForwardButtonWhite(QPainter& painter);
    // Symbols in a caller's colour.
    static void drawFormattingWithNavIconColor(QPainter& painter, const QColor& iconColor);
    static void drawFileInfoWithNavIconColor(QPainter& painter, const QColor& iconColor);
    static void drawCommentWithNavIconColor(QPainter& painter, const QColor& iconColor);
    static void drawTextModeButton10WithNavIconColor(QPainter& painter, const QColor& iconColor);
    static void drawOutlineModeButton10WithNavIconColor(QPainter& painter, const QColor& iconColor);
    static void drawGridModeButton10WithNavIconColor(QPainter& painter, const QColor& iconColor);
    static void drawTextModeButtonWithNavIconColor(QPainter& painter, const QColor& iconColor, const QColor& shadowFillColor);
    static void drawOutlineModeButtonWithNavIconColor(QPainter& painter, const QColor& iconColor, const QColor& shadowFillColor);
    static void drawGridModeButtonWithNavIconColor(QPainter& painter, const QColor& iconColor, const QColor& shadowFillColor);
    // Template symbols.
    static void drawGraphTemplate(QPainter& painter);
    static void drawCalendarTemplate(QPainter& painter);
    static void drawAddTemplate(QPainter& painter);
    static void drawAddTemplate10(QPainter& painter);
    static void drawActionTemplate(QPainter& painter);
    static void drawActionTemplate10(QPainter& painter);
    static void drawSearch(QPainter& painter);
    static void drawSearch10(QPainter& painter);
    static void drawSessionsTemplate(QPainter& painter);
    static void drawDisclosureRight(QPainter& painter);
    static void drawDisclosureDown(QPainter& painter);
    // Status bezels and the overlay.
    static void drawToolbarStatusViewWithFrame(QPainter& painter, const QRectF& frame, bool disabled);
    static void drawToolbarStatusView10WithFrame(QPainter& painter, const QRectF& frame, bool disabled);
    static void drawToolbarStatusViewDisabled10WithFrame(QPainter& painter, const QRectF& frame);
    static void drawOverlayViewWithFrame(QPainter& painter, const QRectF& frame, const QString& stringValue);

    // Images (icons that draw themselves at any scale).
    static QIcon imageOfInspectorWithFrame(const QRectF& frame);
    static QIcon imageOfAddWithFrame(const QRectF& frame);
    static QIcon imageOfSessionsIconWithFrame(const QRectF& frame);
    static QIcon imageOfFileBadgeWithFrame(const QRectF& frame);
    static QIcon imageOfTimerBadgeWithFrame(const QRectF& frame);
    static QIcon imageOfCalendarBadgeWithFrame(const QRectF& frame);
    static QIcon imageOfFormattingWithNavIconColor(const QColor& iconColor);
    static QIcon imageOfFileInfoWithNavIconColor(const QColor& iconColor);
    static QIcon imageOfCommentWithNavIconColor(const QColor& iconColor);
    static QIcon imageOfTextModeButton10WithNavIconColor(const QColor& iconColor);
    static QIcon imageOfOutlineModeButton10WithNavIconColor(const QColor& iconColor);
    static QIcon imageOfGridModeButton10WithNavIconColor(const QColor& iconColor);
    static QIcon imageOfTextModeButtonWithNavIconColor(const QColor& iconColor, const QColor& shadowFillColor);
    static QIcon imageOfOutlineModeButtonWithNavIconColor(const QColor& iconColor, const QColor& shadowFillColor);
    static QIcon imageOfGridModeButtonWithNavIconColor(const QColor& iconColor, const QColor& shadowFillColor);
    static const QIcon& imageOfAdd24();
    static const QIcon& imageOfGoals24();
    static const QIcon& imageOfBackButton();
    static const QIcon& imageOfForwardButton();
    static const QIcon& imageOfBackButtonWhite();
    static const QIcon& imageOfForwardButtonWhite();
    static const QIcon& imageOfGraphTemplate();
    static const QIcon& imageOfCalendarTemplate();
    static const QIcon& imageOfSessionsTemplate();
    static const QIcon& imageOfAddTemplate();
    static const QIcon& imageOfAddTemplate10();
    static const QIcon& imageOfActionTemplate();
    static const QIcon& imageOfActionTemplate10();
    static const QIcon& imageOfDisclosureRight();
    static const QIcon& imageOfDisclosureDown();
    static const QIcon& imageOfSearch();
    static const QIcon& imageOfSearch10();
    // The text-file icon of a theme's icon name: "Notebook", else the manuscript (the default). Shared.
    static QIcon imageOfTextFileIcon(const QString& name);
    // An icon of the given size in points that paints with `draw` into the rectangle (0, 0, size).
    static QIcon vectorIcon(const QSizeF& size, std::function<void(QPainter&, const QRectF&)> draw);

    // Every drawing with its name and the box it is shown in, in the default colours (for galleries).
    struct CatalogueEntry {
        QString name;
        QSizeF size;
        std::function<void(QPainter&, const QRectF&)> draw;
    };
    static const QList<CatalogueEntry>& iconCatalogue();
};
