#pragma once

// A list that paragraphs belong to: a paragraph style carries the lists it is nested in, outermost first,
// and the items of one list are the paragraphs whose styles carry that very list object. Lists therefore
// compare by identity: two lists with the same format are still two lists (each numbers from its start).
//
// The marker format is text around at most one keyword in braces: "{decimal}.", "Part {upper-roman}.",
// "({lower-alpha})", "{disc}". Keywords: decimal, lower-roman, upper-roman, lower-alpha / lower-latin,
// upper-alpha / upper-latin (a, b, ... z, aa, ab, ...), octal, lower-hexadecimal, upper-hexadecimal, and
// the bullets box, check, circle, diamond, disc, hyphen, square. A number that a keyword cannot write
// (roman numerals outside 1 to 3999, letters for 0 or below) is written in decimal; an unknown keyword is
// written as decimal too. A format without braces is its own marker.

#include "platform/foundation/Object.h"

#include <QList>
#include <QString>

namespace qv {

class TextList : public Object {
public:
    enum Option : quint64 { PrependEnclosingMarker = 1 };

    explicit TextList(QString markerFormat, quint64 options = 0);
    static Ref<TextList> create(QString markerFormat, quint64 options = 0) { return make<TextList>(std::move(markerFormat), options); }

    const QString& markerFormat() const { return m_markerFormat; }
    quint64 listOptions() const { return m_options; }
    qint64 startingItemNumber() const { return m_startingItemNumber; }
    void setStartingItemNumber(qint64 number) { m_startingItemNumber = number; }

    // The marker text of an item: the format with its keyword replaced by the item number's form.
    QString markerForItemNumber(qint64 itemNumber) const;

    // The keyword between the first "{" and the "}" after it, trimmed; empty when there is none.
    QString keyword() const;

    QString className() const override { return QStringLiteral("TextList"); }
    QString description() const override;

private:
    QString m_markerFormat;
    quint64 m_options;
    qint64 m_startingItemNumber { 1 };
};

using TextListList = QList<Ref<TextList>>;

// An identity object that groups paragraphs into a block (a table cell, a boxed block). Paragraph styles
// carry the blocks they are in; only identity matters here, layout of blocks is not modelled.
class TextBlock : public Object {
public:
    QString className() const override { return QStringLiteral("TextBlock"); }
};

using TextBlockList = QList<Ref<TextBlock>>;

} // namespace qv
