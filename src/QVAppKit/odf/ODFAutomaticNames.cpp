/*
 * Makes names unique within a list from a prefix and a rising number, skipping those already
 * noted.
 */
#include "QVAppKit/odf/ODFAutomaticNames.h"

void ODFAutomaticNames::noteName(List list, const QString& name)
{
    m_used[list].insert(name);
}

QString ODFAutomaticNames::nextName(List list, const QString& prefix)
{
    qint64& number = m_nextNumber[list][prefix];
    if (number < 1)
        number = 1;
    QString name = prefix + QString::number(number);
    // With P1 noted, the first call for P returns P2 and stores 3.
    while (m_used[list].contains(name))
        name = prefix + QString::number(++number);
    m_used[list].insert(name);
    ++number;
    return name;
}
