/*
 * Registers the graphic style class under its name and makes its new instances: an empty one, a
 * child whose parent is the style it is asked of, and the default style.
 */
#include "QVWP/styles/QVGraphicStyle.h"

#include "QVWP/styles/QVStyleName.h"
#include "QVWP/styles/QVStyleStrings.h"

#include "platform/foundation/ClassRegistry.h"

namespace {
const qv::ClassRegistration<QVGraphicStyle> QVGraphicStyleRegistration(QStringLiteral("QVGraphicStyle"));
}

qv::Ref<QVStyle> QVGraphicStyle::makeEmpty() const
{
    return qv::make<QVGraphicStyle>();
}

qv::Ref<QVGraphicStyle> QVGraphicStyle::derivedGraphicStyleWithAttachment(const qv::TextAttachment*) const
{
    auto style = qv::make<QVGraphicStyle>();
    style->setParentStyle(const_cast<QVGraphicStyle&>(*this));
    return style;
}

qv::Ref<QVGraphicStyle> QVGraphicStyle::defaultGraphicStyle()
{
    auto style = qv::make<QVGraphicStyle>();
    style->resetToDefaultProperties();
    const QString displayName = QVStyleStrings::localized("Default Graphic Style");
    style->setDisplayName(displayName);
    // The internal name is computed from the localised display name, not from the English key.
    style->setStyleName(QVStyleName::styleNameForDisplayName(displayName));
    style->setIsDefaultStyle(true);
    return style;
}
