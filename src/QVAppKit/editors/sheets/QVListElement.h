#pragma once

// "ol" and "ul" of a story sheet: a platform text list ("{decimal}" or "{disc}") applied to the paragraphs
// of its items, which get their indents from the list's nesting level (marker at level × 36 + 11 points,
// text at (level + 1) × 36). A list always starts a paragraph: after inline text it inserts a newline of
// its own. Programming error: "Span has no paragraph style".

#include "QVAppKit/editors/sheets/QVXMLStorageElement.h"

#include "platform/text/TextList.h"

class QVListElement final : public QVXMLStorageElement {
public:
    explicit QVListElement(xmlNodePtr node);
    QString className() const override { return QStringLiteral("QVListElement"); }

    const qv::Ref<qv::TextList>& textList();
    // The number of list elements among the ancestors.
    qint64 listLevel() const;
    bool hasBeforeContent() const { return m_hasBeforeContent; }

    QString beforeContent() override;
    qint64 insertBeforeContentIntoFlow(qv::MutableAttributedString& storage, qint64 location) override;
    qint64 insertAfterContentIntoFlow(qv::MutableAttributedString& storage, qint64 location) override;
    qint64 reflowEnd(qv::MutableAttributedString& storage, qint64 location) override;
    qv::RefPtr<qv::AttributedString> innerAttributedString() override;

    void applyListToFlow(qv::MutableAttributedString& text, qv::Range range);

private:
    std::optional<qv::Ref<qv::TextList>> m_textList;
    bool m_hasBeforeContent { false };
};
