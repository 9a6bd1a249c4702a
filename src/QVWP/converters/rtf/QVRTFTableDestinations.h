#pragma once

// The destinations of the RTF font table and style sheet. They fill a `QVFontTable` and a `QVStylesheet`
// of the word-processing model directly: every group opened at their own level starts a new entry, and
// properties and text go to the last entry. Neither records properties of its own. Entries past
// QVRTFDocument::maxTableEntries are ignored whole, with one warning.

#include "QVWP/converters/rtf/QVRTFDestination.h"

class QVFontTable;
class QVStylesheet;

class QVRTFFontTableDestination : public QVRTFDestination {
public:
    explicit QVRTFFontTableDestination(QVRTFDocument* document);

    const qv::Ref<QVFontTable>& fontTable() const { return m_fontTable; }

    void startDestination(QVRTFDestination&) override { }
    void endDestination(QVRTFDestination&) override { }
    void startGroup() override;
    void endGroup() override;
    void setProperty(const QVRTFControlWord& word, qint64 value) override;
    void setText(const QString& text) override;
    bool keepsProperties() const override { return false; }
    qv::MutableAttributedString* textStorage() override { return nullptr; }

    QString className() const override { return QStringLiteral("QVRTFFontTableDestination"); }

private:
    void addFont();
    qv::Ref<QVFontTable> m_fontTable;
    bool m_ignoringEntry { false }; // the entry being read came past the table's limit
    bool m_reportedLimit { false };
};

class QVRTFStylesheetDestination : public QVRTFDestination {
public:
    QVRTFStylesheetDestination(QVRTFDocument* document, qv::RefPtr<QVFontTable> fontTable);

    const qv::Ref<QVStylesheet>& stylesheet() const { return m_stylesheet; }

    void startDestination(QVRTFDestination&) override { }
    void endDestination(QVRTFDestination&) override { }
    void startGroup() override;
    void endGroup() override;
    void setProperty(const QVRTFControlWord& word, qint64 value) override;
    void setText(const QString& text) override;
    // Always 1: "uc" words inside the style sheet go to the styles, which ignore them.
    qint64 uc() const override { return 1; }
    bool keepsProperties() const override { return false; }
    qv::MutableAttributedString* textStorage() override { return nullptr; }

    QString className() const override { return QStringLiteral("QVRTFStylesheetDestination"); }

private:
    qv::Ref<QVStylesheet> m_stylesheet;
    bool m_ignoringEntry { false }; // the entry being read came past the sheet's limit
    bool m_reportedLimit { false };
};
