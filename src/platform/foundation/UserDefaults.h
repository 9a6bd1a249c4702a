#pragma once

// The user's preferences: values by key in a file of their own (QSettings in a binary format that keeps
// every value's type), over a layer of registered defaults that is never stored.
//
// `objectForKey` answers the stored value, else the registered default, else null. Setting null removes
// the stored value. Objects (colours, fonts, ...) cannot be stored and are refused with a warning;
// ranges are stored in their string form "{location, length}".
//
// Observing: a key's observers (key-value observing on the defaults, `valueForKey` = `objectForKey`)
// hear each change of its answer, from setting, removing or registering; each change also posts
// "NSUserDefaultsDidChangeNotification" with the defaults as sender.
//
// The shared store, `standardUserDefaults()`, lives in the user's configuration folder
// (QStandardPaths::GenericConfigLocation, "Quorvel/Quorvel.defaults"), so a process in Qt's test mode
// never touches the real one; `setStandardUserDefaults` replaces it. A store whose file cannot be read is
// copied aside to "<file>.corrupt" before anything overwrites it.

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

#include <QSettings>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace qv {

inline const QString UserDefaultsDidChangeNotification = QStringLiteral("NSUserDefaultsDidChangeNotification");

class UserDefaults : public Object {
public:
    static UserDefaults& standardUserDefaults();
    static void setStandardUserDefaults(RefPtr<UserDefaults> defaults);
    static QString standardFilePath();

    explicit UserDefaults(const QString& filePath);
    ~UserDefaults() override;

    const QString& filePath() const { return m_filePath; }

    void registerDefaults(const ValueDictionary& defaults);
    const ValueDictionary& registeredDefaults() const { return m_registered; }

    Value objectForKey(const QString& key) const;
    void setObject(const Value& value, const QString& key);
    void removeObject(const QString& key) { setObject(Value(), key); }
    bool hasStoredValue(const QString& key) const;
    // The stored values only, without registered defaults.
    ValueDictionary persistentDomain() const;

    // Typed readers: numbers convert among themselves; strings "YES"/"true"/"1" read as true and
    // numeric strings as numbers, as hand-edited or older stores hold them.
    QString stringForKey(const QString& key) const;
    bool boolForKey(const QString& key) const;
    qint64 integerForKey(const QString& key) const;
    double doubleForKey(const QString& key) const;
    ValueArray arrayForKey(const QString& key) const;
    QStringList stringArrayForKey(const QString& key) const;
    ValueDictionary dictionaryForKey(const QString& key) const;
    QByteArray dataForKey(const QString& key) const;
    QUrl urlForKey(const QString& key) const;

    void setBool(bool value, const QString& key) { setObject(value, key); }
    void setInteger(qint64 value, const QString& key) { setObject(value, key); }
    void setDouble(double value, const QString& key) { setObject(value, key); }
    void setURL(const QUrl& url, const QString& key) { setObject(url, key); }

    // Writes pending changes; false when the file could not be written.
    bool synchronize();

    // Called before (`isPrior`) and after each change of a key's answer; for the defaults controller.
    using ChangeListener = std::function<void(const QString& key, bool isPrior)>;
    quint64 addChangeListener(ChangeListener listener);
    void removeChangeListener(quint64 token);

    Value valueForKey(const QString& key) const override { return objectForKey(key); }
    void setValueForKey(const Value& value, const QString& key) override { setObject(value, key); }
    QString className() const override { return QStringLiteral("UserDefaults"); }
    // Every preference name is a key.
    const KeyTable& keyTable() const override;

private:
    void announce(const QString& key, bool isPrior);

    QString m_filePath;
    std::unique_ptr<QSettings> m_settings;
    ValueDictionary m_registered;
    std::vector<std::pair<quint64, std::shared_ptr<ChangeListener>>> m_listeners;
    quint64 m_nextListener { 1 };
};

} // namespace qv
