#pragma once

// The Text Editing preferences pane: the writer's snippets (title, trigger, text) in the process-wide
// snippet store, which every editor expands from as soon as a snippet changes, and the application-wide
// spelling and substitution switches, which every open text view follows at once.
//
// Edits count as changes; the store writes its file when an edit ends (the field or text loses the
// focus, or Return) and only when something changed. The trigger is checked keystroke by keystroke
// (QXSnippetFormatter). The action menu imports snippets from a JSON file (each added under a unique title
// and trigger), exports them to one, and resets the list to the factory snippets.

#include "QuorvelApp/shell/preferences/QXPreferencePaneProtocol.h"
#include "QuorvelApp/shell/preferences/QXSnippetFormatter.h"

#include "QVAppKit/editors/editor/snippets/QXSnippet.h"

#include "platform/ui/window/ViewController.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QToolButton>
#include <QUrl>

class QXSnippetController;

class QuorvelTextEditingPreferencePaneExtension : public qv::ViewController, public QXPreferencePaneProtocol {
public:
    explicit QuorvelTextEditingPreferencePaneExtension(QXSnippetController& store);
    ~QuorvelTextEditingPreferencePaneExtension() override;

    // Saves the store when there were changes since the last save.
    void notifySnippetsDidChanage();
    qint64 textChanges() const { return m_textChanges; }

    void addSnippet();
    void removeSnippet();
    void importSnippets();
    void exportSnippets();
    void resetSnippetsToFactorDefaults();
    // Adds every snippet of the file; false (nothing added, the reason shown under the trigger) when the
    // file holds no list of snippets or cannot be read.
    bool importSnippetsFromURL(const QUrl& url);
    // Writes the store's JSON form to the file, atomically.
    bool exportSnippetsToURL(const QUrl& url);

    QListWidget* snippetList() const { return m_list; }
    QLineEdit* titleField() const { return m_titleField; }
    QLineEdit* snippetShortcutField() const { return m_shortcutField; }
    QPlainTextEdit* snippetTextView() const { return m_textView; }
    QLabel* shortcutError() const { return m_shortcutError; }
    QXSnippetFormatter* snippetFormatter() const { return m_formatter; }
    QToolButton* actionButton() const { return m_actionButton; }
    // The snippet the fields edit, or null.
    QXSnippet* selectedSnippet() const;

    QWidget* preferencePaneView() override { return view(); }
    QIcon preferencePaneImage() override;
    QString preferencePaneTooltip() override { return tooltipForTitle(preferencePaneTitle()); }
    QString preferencePaneIdentifier() override { return QStringLiteral("QuorvelTextEditingPreferencePane"); }
    QString preferencePaneTitle() override { return qv::localizedString("Text Editing"); }
    QString preferencePaneLabel() override { return preferencePaneTitle(); }
    void willDisplayPreferencePane() override { }

    QString className() const override { return QStringLiteral("QuorvelTextEditingPreferencePaneExtension"); }

protected:
    void loadView() override;

private:
    QWidget* makeSnippetEditor();
    QWidget* makeCheckingSwitches();
    // Fills the list from the store and selects the row (clamped).
    void reloadSnippets(qsizetype selectRow);
    void showSelectedSnippet();
    void noteChange() { ++m_textChanges; }

    qv::Ref<QXSnippetController> m_store;
    QPointer<QListWidget> m_list;
    QPointer<QLineEdit> m_titleField;
    QPointer<QLineEdit> m_shortcutField;
    QPointer<QPlainTextEdit> m_textView;
    QPointer<QLabel> m_shortcutError;
    QPointer<QToolButton> m_actionButton;
    QPointer<QXSnippetFormatter> m_formatter;
    qint64 m_textChanges { 0 };
    bool m_showing { false };
};
