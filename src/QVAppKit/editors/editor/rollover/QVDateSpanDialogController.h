#pragma once

// The sheet that offers the formats a date or time can be inserted in, each shown on the moment the
// sheet was made. Insert ends it with 1, Cancel with 0; one format is always selected.

#include <QDateTime>
#include <QDialog>
#include <QStringList>

class QListWidget;

class QVDateSpanDialogController : public QDialog {
public:
    explicit QVDateSpanDialogController(QWidget* parent = nullptr);
    ~QVDateSpanDialogController() override;

    // The formats in list order (Unicode date patterns).
    static QStringList defaultFormats();

    const QStringList& formats() const { return m_formats; }
    QListWidget* formatTable() const { return m_formatTable; }

    // `date` in `format`, in the user's locale and time zone.
    static QString dateStringForDate(const QDateTime& date, const QString& format);
    // `date` in the selected format.
    QString dateStringForDate(const QDateTime& date) const;

    void insert();
    void cancel();

private:
    QDateTime m_exampleDate;
    QStringList m_formats;
    QListWidget* m_formatTable { nullptr };
};
