#include "QVAppKit/model/nativeformat/ODFAutomaticNames.h"

void ODFAutomaticNames::noteName(List list, const QString& name)
{
    m_used[list].insert(name);
}

QString ODFAutomaticNames::nextName(List list, const QString& prefix)
{
    qint64& number = m_nextNumber[list][prefix];
    if (number < 1)
        number = 1;
    QSet<QString>& used = m_used[list];
    for (;; ++number) {
        QString name = prefix + QString::number(number);
        // One hash operation per name: the set grows exactly when the name was free.
        const qsizetype before = used.size();
        used.insert(name);
        if (used.size() != before) {
            ++number;
            return name;
        }
    }
}
