#pragma once

// A link in running text (to a project item or a web address). Outside editing its run carries the
// platform link attribute; while the user edits the link text in place the attribute is taken off, so
// that clicks and typing edit the text, and it is put back when editing ends. The link itself is not
// archived: a span read back from an archive has none, and its run keeps no link after editing.

#include "QVWP/textobjects/QVTextSpan.h"

class QVLinkSpan : public QVTextSpan {
public:
    QVLinkSpan() = default;
    // An editable span with that link (a URL or a string).
    explicit QVLinkSpan(const qv::Value& link);

    bool automaticallyUpdates() const { return automaticallyUpdatesFlag(); }
    void setAutomaticallyUpdates(bool flag) { setAutomaticallyUpdatesFlag(flag); }

    // Both change the text storage directly, without asking the view.
    void beginEditingAtLocation(qint64 location, qv::Range range, QVTextViewInterface& textView) override;
    void endEditingInRange(qv::Range range, QVTextViewInterface& textView) override;

    const qv::Value& link() const { return m_link; }
    void setLink(const qv::Value& link) { m_link = link; }

    QString className() const override { return QStringLiteral("QVLinkSpan"); }

private:
    qv::Value m_link;
};
