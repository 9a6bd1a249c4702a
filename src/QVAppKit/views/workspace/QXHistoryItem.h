#pragma once

// One entry of an editor pane's history: the item shown (by URI), the URL the navigation asked for, what
// the content controller saved to come back to it, and the content controller made for it in each of the
// pane's three view modes (0 text, 1 outline, 2 storyboard). The entry owns its controllers, so a
// controller lives as long as some entry of the pane refers to it.

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

#include <QString>
#include <QUrl>

#include <array>

class QXViewController;

class QXHistoryItem final : public qv::Object {
public:
    static constexpr quint64 ModeCount = 3;

    // The localized "History Item" when no title was set.
    QString title() const;
    void setTitle(const QString& title) { m_title = title; }
    const QString& resourceIdentifier() const { return m_resourceIdentifier; }
    void setResourceIdentifier(const QString& identifier) { m_resourceIdentifier = identifier; }
    // The URI the navigation aimed at when it differs from the item shown (a heading inside a text).
    const QString& secondaryResourceIdentifier() const { return m_secondaryResourceIdentifier; }
    void setSecondaryResourceIdentifier(const QString& identifier) { m_secondaryResourceIdentifier = identifier; }
    const QUrl& selectedURL() const { return m_selectedURL; }
    void setSelectedURL(const QUrl& url) { m_selectedURL = url; }
    // What the content controller keeps to come back (scroll position, selection); it fills it itself.
    qv::ValueDictionary& state() { return m_state; }
    const qv::ValueDictionary& state() const { return m_state; }
    void setState(qv::ValueDictionary state) { m_state = std::move(state); }

    // The cached controller of a mode; null for a mode other than 0, 1 and 2.
    QXViewController* controllerForMode(quint64 mode) const;
    // Stores (or clears) the controller of mode 0, 1 or 2; any other mode is ignored.
    void setController(QXViewController* controller, quint64 mode);

    QString className() const override { return QStringLiteral("QXHistoryItem"); }

private:
    QString m_title;
    QString m_resourceIdentifier;
    QString m_secondaryResourceIdentifier;
    QUrl m_selectedURL;
    qv::ValueDictionary m_state;
    std::array<qv::RefPtr<QXViewController>, ModeCount> m_controllers;
};
