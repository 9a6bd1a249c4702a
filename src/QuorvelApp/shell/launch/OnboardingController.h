#pragma once

// The onboarding: a short run of pages shown at the first launch, one of which asks whether crash and
// usage reports may be sent. Back is hidden on the first page; Next reads "Close" on the last, where it
// stores the answer (a boolean under "QXSendCrashReports", off unless the user ticked it) and sends
// "closeOnboardingWindow" along the responder chain to the application's delegate.

#include "platform/ui/document/Document.h"
#include "platform/ui/window/WindowController.h"

#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>

class OnboardingController : public qv::WindowController {
public:
    OnboardingController();

    qsizetype numberOfPages() const;
    qsizetype selectedIndex() const;
    void updateButtons();
    void nextButtonAction();
    void backButtonAction();
    void showReleaseNotes();
    void privacyInfoButtonAction();

    QPushButton* nextButton() const { return m_next; }
    QPushButton* backButton() const { return m_back; }
    QCheckBox* sendReportsCheckBox() const { return m_sendReports; }

    QString className() const override { return QStringLiteral("OnboardingController"); }

protected:
    qv::Window* loadWindow() override;

private:
    QWidget* makeWelcomePage();
    QWidget* makeDiagnosticsPage();
    QWidget* makeWritingPage();

    QPointer<QStackedWidget> m_pages;
    QPointer<QPushButton> m_next;
    QPointer<QPushButton> m_back;
    QPointer<QCheckBox> m_sendReports;
};
