#pragma once

// A private world for one start-up test: data and state homes in a scratch folder, a user-defaults store
// of its own with the program's initial values, and a host that records what the delegate asks for.

#include "QuorvelApp/shell/app/QuorvelController.h"
#include "QuorvelApp/shell/app/QuorvelControllerHost.h"
#include "QuorvelApp/shell/app/QuorvelDefaults.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/UserDefaultsController.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

class RecordingHost : public QuorvelControllerHost {
public:
    void showOnboardingWindow() override { calls << QStringLiteral("onboarding"); }
    void showWhatsNewWindow() override { calls << QStringLiteral("whatsNew"); }
    void showWelcomeWindow() override { calls << QStringLiteral("welcome"); }
    void showAboutPanel() override { calls << QStringLiteral("about"); }
    void showCreditsPanel() override { calls << QStringLiteral("credits"); }
    void closeOnboardingWindow() override { calls << QStringLiteral("closeOnboarding"); }
    void showCrashReporter(const QString& path) override { calls << QStringLiteral("crashReporter ") + path; }
    qsizetype numberOfDocuments() const override { return documents; }
    qsizetype numberOfDocumentsToRestore() const override { return documentsToRestore; }
    // An opened project counts as an open document.
    void openURL(const QUrl& url) override
    {
        calls << QStringLiteral("open ") + url.fileName();
        ++documents;
    }
    void setShouldAvoidOpenDocument(bool avoid) override { calls << QStringLiteral("avoidOpenPanel %1").arg(avoid); }
    void updateAppAppearance() override { calls << QStringLiteral("appearance"); }
    void terminate() override { calls << QStringLiteral("terminate"); }

    QStringList calls;
    qsizetype documents { 0 };
    qsizetype documentsToRestore { 0 };
};

class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const QString& value)
        : m_name(name), m_previous(qgetenv(name)), m_wasSet(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value.toUtf8());
    }
    ~ScopedEnvironment()
    {
        if (m_wasSet)
            qputenv(m_name, m_previous);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    QByteArray m_previous;
    bool m_wasSet;
};

// Qt's test mode is not used: it would move the data home (and so the Trash) away from the scratch folder.
class ShellTest : public ::testing::Test {
protected:
    ShellTest()
        : m_dataHome("XDG_DATA_HOME", scratch.filePath(QStringLiteral("data")))
        , m_stateHome("XDG_STATE_HOME", scratch.filePath(QStringLiteral("state")))
    {
        qv::UserDefaults::setStandardUserDefaults(qv::make<qv::UserDefaults>(scratch.filePath(QStringLiteral("test.defaults"))));
        QuorvelController::initialize();
    }
    ~ShellTest() override { qv::UserDefaults::setStandardUserDefaults(nullptr); }

    static qv::UserDefaults& defaults() { return qv::UserDefaults::standardUserDefaults(); }
    static qv::Value preference(const QString& key)
    {
        return qv::UserDefaultsController::sharedUserDefaultsController().valueForValuesKey(key);
    }
    qv::Ref<QuorvelController> makeController() { return qv::make<QuorvelController>(host, scratch.filePath(QStringLiteral("resources"))); }

    QTemporaryDir scratch;
    RecordingHost host;

private:
    ScopedEnvironment m_dataHome;
    ScopedEnvironment m_stateHome;
};
