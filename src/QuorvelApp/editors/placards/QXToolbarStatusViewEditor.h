#pragma once

// The placard editor: four sample status bars, one per kind of content (texts, sheets, folders, images),
// whose placards name what each of the three slots shows and pop up the options allowed for that kind.
// Picking an option stores the kind's three choices in the user defaults (an option stands in at most one
// slot: another slot that showed it becomes empty) and tells every status bar to rebuild; Reset returns
// all four kinds to their defaults. The editor is the provider of its own sample bars.

#include "QVAppKit/views/statusbar/QXPlacardView.h"
#include "QVAppKit/views/statusbar/QXToolbarStatusView.h"
#include "QVAppKit/views/statusbar/QXToolbarStatusViewProvider.h"

#include "platform/ui/window/ViewController.h"

#include <QHash>
#include <QMenu>
#include <QPointer>

class QXToolbarStatusViewEditor : public qv::ViewController, public QXToolbarStatusViewProvider {
public:
    enum Kind { File = 0,
        Sheet,
        Folder,
        Image,
        KindCount };

    QXToolbarStatusViewEditor();
    ~QXToolbarStatusViewEditor() override;

    static QStringList commonOptions();
    static QStringList allowedOptions(Kind kind);
    static QString labelForOption(Kind kind, const QString& option);
    static QString defaultsKey(Kind kind);

    // The kind's three choices (read from the user defaults on first use).
    QStringList& currentOptions(Kind kind);
    QXToolbarStatusView* statusView(Kind kind) const { return m_bars[kind]; }
    QList<QXPlacardView*> currentPlacards(Kind kind) const;

    // The item's option goes into the slot of the placard whose menu holds the item.
    void chooseOption(Kind kind, QAction* item);
    // The menu item shows a check when its option is the one its placard shows.
    bool validateMenuItem(Kind kind, QAction* item) const;
    void resetToDefaults();

    std::optional<QList<QXPlacardView*>> statusBarItemsForView(QXToolbarStatusView& view) override;

    QString className() const override { return QStringLiteral("QXToolbarStatusViewEditor"); }

protected:
    void loadView() override;

private:
    QXPlacardView* placardForOption(Kind kind, const QString& option);
    QMenu* optionsMenu(Kind kind, QWidget* owner);
    QList<QXPlacardView*> placards(Kind kind);

    QPointer<QXToolbarStatusView> m_bars[KindCount];
    QList<QPointer<QXPlacardView>> m_placards[KindCount];
    std::optional<QStringList> m_options[KindCount];
};
