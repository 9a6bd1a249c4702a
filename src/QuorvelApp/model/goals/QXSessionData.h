#pragma once

// The recorded writing sessions as a spreadsheet sees them, and starting the record afresh.
//
// The CSV text: the header line "Date,Daily Word Count,Total Word Count,Word Count Goal", then one line
// per daily session, oldest first, each ending in a line feed: the session's day in the locale's short
// date format, its word count, the running total of the word counts (signed, it falls where words were
// deleted) and its goal, numbers without grouping. A field holding a comma, a quote or a line break (a
// locale's date format may) is quoted, its quotes doubled, so that every line keeps four columns.
//
// The reset keeps both goals: a new daily session (now, counts 0, the old daily goal) becomes the only
// one, the project's start and end counts go to 0 and the project is counted again from its counted
// items. Nothing is undoable; the change reaches the project file with its next save.

#include "QuorvelApp/model/goals/QXGoalStatistics.h"

#include <QByteArray>
#include <QLocale>
#include <QString>

class QuorvelDocument;

namespace QXSessionData {

QString csvHeader();
// One field as written: quoted only when it must be.
QString csvField(const QString& text);
QByteArray csvDataForSessions(const QXSessionList& sessions, const QLocale& locale = QLocale());
void resetSessions(QuorvelDocument& document);

} // namespace QXSessionData
