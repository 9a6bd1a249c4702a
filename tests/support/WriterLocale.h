#pragma once

// A writer of another locale while a WriterLocale lives (QLocale::setDefault, as LANG=en_GB.UTF-8 would
// make it): the shared spelling checker is made anew for that locale, and for the process's own locale
// again when the scope ends.

#include "platform/ui/textview/SpellChecker.h"

#include <QLocale>
#include <QString>

class WriterLocale {
public:
    explicit WriterLocale(const QString& name)
    {
        QLocale::setDefault(QLocale(name));
        qv::SpellChecker::resetShared();
    }
    ~WriterLocale()
    {
        QLocale::setDefault(m_saved);
        qv::SpellChecker::resetShared();
    }
    WriterLocale(const WriterLocale&) = delete;
    WriterLocale& operator=(const WriterLocale&) = delete;

private:
    const QLocale m_saved;
};
