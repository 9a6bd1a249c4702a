#pragma once

// Fonts installed or removed while the program runs. The watcher follows the folders fontconfig reads
// fonts from; a change (settled for a moment, since installers copy several files) reads the catalog
// again, hands the new font files to Qt so they draw, and posts `FontSetDidChangeNotification` so that
// lists of families are built again on their next use.

#include <QObject>
#include <QString>
#include <QTimer>

class QFileSystemWatcher;

namespace qv {

class FontSetWatcher final : public QObject {
public:
    explicit FontSetWatcher(QObject* parent = nullptr);

    // Reads the installed fonts again now and posts the notification when the families changed.
    static void refresh();

private:
    void watchFontFolders();

    QFileSystemWatcher* m_watcher;
    QTimer m_settle;
};

} // namespace qv
