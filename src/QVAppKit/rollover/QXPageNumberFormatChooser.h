#pragma once

// The sheet that asks how a page number is written: "1" (decimal), "i" (lower-case roman) or "I"
// (upper-case roman). Insert ends it with 1, Cancel with 0. `numberFormat` is empty while the user
// left the choice alone (decimal).

#include <QDialog>

class QComboBox;

class QXPageNumberFormatChooser : public QDialog {
public:
    explicit QXPageNumberFormatChooser(QWidget* parent = nullptr);

    QString numberFormat() const { return m_numberFormat; }
    QComboBox* formatPopUp() const { return m_formats; }

private:
    QComboBox* m_formats { nullptr };
    QString m_numberFormat;
};
