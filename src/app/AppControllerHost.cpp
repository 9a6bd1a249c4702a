#include "AppControllerHost.h"

#include <QApplication>
#include <QDebug>

void AppControllerHost::showOnboardingWindow() { qInfo("Launch window: onboarding"); }

void AppControllerHost::showWhatsNewWindow() { qInfo("Launch window: what's new"); }

void AppControllerHost::showWelcomeWindow() { qInfo("Launch window: welcome"); }

void AppControllerHost::showCrashReporter(const QString& crashLogPath)
{
    qInfo().noquote() << QStringLiteral("Crash reporter: offering %1").arg(crashLogPath);
}

void AppControllerHost::updateAppAppearance() { qInfo("Appearance: the desktop's palette changed"); }

void AppControllerHost::terminate() { QApplication::quit(); }
