#pragma once

// What the inspector tests share: standard user defaults in a temporary file.

#include "platform/foundation/UserDefaults.h"

#include <QTemporaryDir>

namespace inspectortest {

class DefaultsInTemporaryFile {
public:
    DefaultsInTemporaryFile()
        : m_previous(&qv::UserDefaults::standardUserDefaults())
    {
        qv::UserDefaults::setStandardUserDefaults(qv::make<qv::UserDefaults>(m_folder.filePath(QStringLiteral("defaults.plist"))));
    }
    ~DefaultsInTemporaryFile() { qv::UserDefaults::setStandardUserDefaults(m_previous); }

private:
    QTemporaryDir m_folder;
    qv::RefPtr<qv::UserDefaults> m_previous;
};

} // namespace inspectortest
