/*
 * Lifts the link attribute from a run while its text is edited and restores it from m_link, not
 * from the attribute removed, so a link set during editing takes effect at the end.
 */
#include "QVWP/textobjects/QVLinkSpan.h"

#include "platform/foundation/ClassRegistry.h"
#include "platform/foundation/Exception.h"
#include "platform/text/AttributeNames.h"

static const qv::ClassRegistration<QVLinkSpan> QVLinkSpanRegistration(QStringLiteral("QVLinkSpan"));

QVLinkSpan::QVLinkSpan(const qv::Value& link)
    : m_link(link) { setEditable(true); }

void QVLinkSpan::beginEditingAtLocation(qint64 location, qv::Range range, QVTextViewInterface& textView)
{
    QV_ASSERT(range.location != qv::NotFound, QStringLiteral("Error starting editing"));
    if (qv::TextStorage* storage = textView.textStorage())
        storage->removeAttribute(qv::LinkAttributeName, range);
    QVTextSpan::beginEditingAtLocation(location, range, textView);
}

void QVLinkSpan::endEditingInRange(qv::Range range, QVTextViewInterface& textView)
{
    QV_ASSERT(range.location != qv::NotFound, QStringLiteral("Error ending editing"));
    qv::TextStorage* storage = textView.textStorage();
    // Covers the whole final range, including characters typed meanwhile. A null link leaves the
    // run without the attribute.
    if (storage && !m_link.isNull())
        storage->addAttribute(qv::LinkAttributeName, m_link, range);
    QVTextSpan::endEditingInRange(range, textView);
}
