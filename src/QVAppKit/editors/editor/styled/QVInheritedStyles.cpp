#include "QVAppKit/editors/editor/styled/QVInheritedStyles.h"

#include "QVWP/styles/QVStyle.h"
#include "QVWP/stylesheets/QVStylesheet.h"

#include "platform/ui/responder/Application.h"

bool QVInheritedStyles::isInherited(const QVStylesheet& sheet, const QVStyle& style)
{
    const quint64 pass = qv::Application::shared().validationPass();
    if (pass == 0 || pass != m_pass || &sheet != m_sheet) {
        walk(sheet);
        m_sheet = &sheet;
        m_pass = pass;
    }
    return m_inherited.contains(&style);
}

void QVInheritedStyles::walk(const QVStylesheet& sheet)
{
    ++m_walks;
    m_inherited.clear();
    // Every parent met on a climb is inherited from. A climb stops at a style an earlier climb passed
    // (everything above it is marked already), so each style is climbed past once; that also ends a
    // parent cycle.
    QSet<const QVStyle*> climbed;
    for (const qv::Ref<QVStyle>& each : sheet.styles()) {
        for (const QVStyle* current = each.ptr(); current && !climbed.contains(current); current = current->parentStyle().get()) {
            climbed.insert(current);
            if (const QVStyle* parent = current->parentStyle().get())
                m_inherited.insert(parent);
        }
    }
}
