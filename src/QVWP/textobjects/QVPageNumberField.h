#pragma once

// The page number field of headers and footers: a span whose text the page view replaces, page by page,
// with the page's number in the field's format ("1" decimal, "i" lower-case roman, "I" upper-case roman,
// anything else decimal), after adding the page adjustment. A field with no page yet (-1) shows "#".
//
// Numbers below 1 have no roman form: they are shown as signed decimals in every format. Very large
// numbers (from 100000 on) are shown in decimal too, rather than as a string of thousands of "M"s.
//
// Archived: the span's keys, then "_pageNumber", "_pageAdjust", "_numFormat" and "_numLetterSync".

#include "QVWP/textobjects/QVTextSpan.h"

class QVPageNumberField : public QVTextSpan {
public:
    static constexpr qint64 NoPage = -1;

    QVPageNumberField() = default;
    explicit QVPageNumberField(qint64 pageNumber);

    void encodeWithCoder(qv::KeyedArchiver& coder) const override;
    void initWithCoder(qv::KeyedUnarchiver& coder) override;

    QString stringValue() const { return stringValueForPageNumber(m_pageNumber); }
    QString stringValueForPageNumber(qint64 pageNumber) const;
    // Upper-case roman numeral; 0 (or less) gives an empty string, numbers above 99999 decimal digits.
    static QString romanNumeralForPageNumber(qint64 number);

    bool numLetterSync() const { return m_numLetterSync; }
    void setNumLetterSync(bool sync) { m_numLetterSync = sync; }
    qint64 pageNumber() const { return m_pageNumber; }
    void setPageNumber(qint64 pageNumber) { m_pageNumber = pageNumber; }
    qint64 pageAdjust() const { return m_pageAdjust; }
    void setPageAdjust(qint64 adjust) { m_pageAdjust = adjust; }
    const QString& numFormat() const { return m_numFormat; }
    void setNumFormat(const QString& format) { m_numFormat = format; }

    QString className() const override { return QStringLiteral("QVPageNumberField"); }

private:
    bool m_numLetterSync { false };
    qint64 m_pageNumber { NoPage };
    qint64 m_pageAdjust { 1 };
    QString m_numFormat;
};
