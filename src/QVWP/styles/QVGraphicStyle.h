#pragma once

// The style of images and frames in text: a style with fixed graphic properties (no shadow, no
// background, top of the line at the baseline). Style sheets keep graphic styles in a list of their own.

#include "QVWP/styles/QVStyle.h"
#include "platform/text/Forward.h"

#include <QSizeF>

class QVGraphicStyle : public QVStyle {
public:
    QSizeF shadowOffset() const { return QSizeF(0, 0); }
    qv::RefPtr<qv::Color> shadowColor() const { return nullptr; }
    qv::RefPtr<qv::Color> backgroundColor() const { return nullptr; }
    QString verticalPos() const { return QStringLiteral("top"); }
    QString verticalRel() const { return QStringLiteral("baseline"); }

    // Every attachment matches, so the first graphic style a caller tries is the one used.
    bool matchesAttachment(const qv::TextAttachment* attachment) const { return true; }
    // An empty, unnamed child of this style; the caller names it.
    qv::Ref<QVGraphicStyle> derivedGraphicStyleWithAttachment(const qv::TextAttachment* attachment) const;

    // Default properties, display name "Default Graphic Style" (localised) and its internal name, marked
    // as the default style.
    static qv::Ref<QVGraphicStyle> defaultGraphicStyle();

    qv::Ref<QVStyle> makeEmpty() const override;
    QString className() const override { return QStringLiteral("QVGraphicStyle"); }
};
