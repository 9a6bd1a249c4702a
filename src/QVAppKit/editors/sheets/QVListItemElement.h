#pragma once

// "li" of a story sheet: its line starts with a tab, the list's marker for its number among the "li"
// siblings and a tab, and ends with a newline of its own.

#include "QVAppKit/editors/sheets/QVXMLStorageElement.h"

class QVListElement;

class QVListItemElement final : public QVXMLStorageElement {
public:
    explicit QVListItemElement(xmlNodePtr node);
    QString className() const override { return QStringLiteral("QVListItemElement"); }

    qv::RefPtr<QVListElement> enclosingListElement() const;
    // 1 + the number of "li" siblings before it.
    qint64 listIndex() const;

    // "\t<marker>\t": the start of the line of item `itemNumber` of `list`.
    static QString itemStart(const qv::TextList& list, qint64 itemNumber);

    QString beforeContent() override;
    QString afterContent() override { return QStringLiteral("\n"); }
    qv::RefPtr<qv::AttributedString> innerAttributedString() override;
};
