/*
 * Publishes a backup's date and comment under string keys, so that a list can read them without
 * knowing the class. The table extends the one of qv::Object, and each key added here computes its
 * value from the info when it is read.
 */
#include "QVAppKit/window/backups/QXBackupInfo.h"

#include "platform/foundation/KeyValueCoding.h"

#include <QLocale>

const qv::KeyTable& QXBackupInfo::keyTable() const
{
    // Built once on the first call and shared by all instances, which works because the lambdas
    // capture nothing and get the info as an argument.
    static const qv::KeyTable table = qv::KeyTableBuilder<QXBackupInfo>(qv::Object::keyTable())
                                          .readOnly(QStringLiteral("date"), [](const QXBackupInfo& info) { return qv::Value(info.date()); })
                                          .readOnly(QStringLiteral("dateString"), [](const QXBackupInfo& info) {
                                              // Backups minutes apart must look different: the long date with the time to the second.
                                              const QDateTime date = info.date();
                                              // The locale shapes only the date; the time is in
                                              // 24-hour form, as in 14:07:09.
                                              return qv::Value(QLocale().toString(date.date(), QLocale::LongFormat) + QStringLiteral(", ")
                                                  + date.time().toString(QStringLiteral("HH:mm:ss")));
                                          })
                                          .readOnly(QStringLiteral("comment"), [](const QXBackupInfo& info) {
                                              return info.comment() ? qv::Value(*info.comment()) : qv::Value();
                                          })
                                          .readOnly(QStringLiteral("commentString"), [](const QXBackupInfo& info) { return qv::Value(info.comment().value_or(QString())); })
                                          .build();
    return table;
}
