#pragma once

// The form a crash report is sent as: fields in a fixed order, the summary line made from the crash log
// ("CRASH: os:<os> app:<version> <library>:<symbol>", "???" for what the log does not say), and the body
// encoded as a form (every value percent-encoded as UTF-8, only RFC 3986's unreserved characters left
// as they are). Before anything is shown or sent the user's home folder in the log is written "~", so no
// personal path leaves the machine.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace CrashReport {

using Fields = QList<QPair<QString, QString>>;

inline const QString Placeholder = QStringLiteral("???");

struct Summary {
    QString appVersion { Placeholder };
    QString osVersion { Placeholder };
    QString library { Placeholder };
    QString symbol { Placeholder };
};

Summary summarize(const QString& crashLog);
// The fields of a report of the log ("Extra" holds the log).
Fields parseCrashLog(const QString& crashLog);
// Every line ends with CR LF, the last one included; an empty text stays empty.
QString substituteCRLF(const QString& text);
QByteArray percentEncode(const QString& value);
// The fields with "Extra" set to the description, two line feeds and the log, as a form body.
QByteArray formBody(Fields fields, const QString& userDescription, const QString& crashLog);
// The log with the home folder written "~".
QString withoutHomeFolder(const QString& crashLog, const QString& home);
QString valueOf(const Fields& fields, const QString& name);

} // namespace CrashReport
