#pragma once

// The sheet that asks how a page number is written before a page-number field goes into a header or
// footer: "1" (decimal), "i" (lower-case roman) or "I" (upper-case roman). The pop-up's items carry tags:
// 1 lower-case roman, 2 upper-case roman, 0 decimal. Insert ends the sheet with 1, Cancel (or Escape) with
// 0. `numberFormat` stays null until the user picks an item (the field then counts in decimal).

#include <QDialog>

class QComboBox;
class QPushButton;

class QXPageNumberFormatChooser : public QDialog {
public:
    // The tags of the pop-up's items.
    static constexpr int DecimalTag = 0;
    static constexpr int LowerRomanTag = 1;
    static constexpr int UpperRomanTag = 2;

    explicit QXPageNumberFormatChooser(QWidget* parent = nullptr);

    QString numberFormat() const { return m_numberFormat; }
    void setNumberFormat(const QString& format) { m_numberFormat = format; }

    // The pop-up chose an item: its tag sets the format. Anything but the pop-up is a programming error.
    void formatPopupAction(QObject* sender);
    void insertAction();
    void cancelAction();
    // Escape cancels.
    void reject() override;

    QComboBox* formatPopUp() const { return m_formats; }
    QPushButton* insertButton() const { return m_insert; }
    QPushButton* cancelButton() const { return m_cancel; }

private:
    QComboBox* m_formats { nullptr };
    QPushButton* m_insert { nullptr };
    QPushButton* m_cancel { nullptr };
    QString m_numberFormat;
};
