#pragma once

// Open and save panels over Qt's own file dialog (not the desktop's, so that an accessory view can sit
// in it), run modally or as a sheet.
//
// Allowed types are type identifiers of the type registry (TypeRegistry.h): the dialog offers one
// filter per type ("Rich Text (*.rtf *.rtfd)") and, when other types are allowed or no type is given,
// "All Files (*)". A save panel adds the chosen filter's preferred extension to a name typed without
// one. A save panel reads its name field whole: a name with double quotes is one name (Qt's dialog alone
// would take it for a list of names), and a name whose folder does not exist is refused with a warning
// while the panel stays open. An open panel lists only files of the allowed types; a folder is chosen only when
// `canChooseDirectories` is on, except a package (a folder whose extension names a type conforming to
// "com.apple.package", such as "Book.scriv") of an allowed type: opening it in the panel chooses it, as a
// file is chosen.
//
// Where a panel starts, unless its owner sets a folder (`setDirectoryURL`): the folder of what was last
// chosen in any panel (kept in the user defaults under `LastPanelFolderKey`, so it outlives the run),
// while it still exists; else the user's documents folder (XDG_DOCUMENTS_DIR), else the home folder;
// never the folder the program was started from.

#include "platform/ui/panels/Sheet.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QUrl>

class QFileDialog;
class QWidget;

namespace qv {

inline const QString LastPanelFolderKey = QStringLiteral("NSNavLastRootDirectory");

class SavePanel {
public:
    SavePanel();
    virtual ~SavePanel();

    QStringList allowedFileTypes() const { return m_allowedFileTypes; }
    void setAllowedFileTypes(const QStringList& identifiers);
    bool allowsOtherFileTypes() const { return m_allowsOtherFileTypes; }
    void setAllowsOtherFileTypes(bool allows);

    void setTitle(const QString& title);
    void setMessage(const QString& message);
    void setPrompt(const QString& prompt);
    void setNameFieldLabel(const QString& label);
    void setNameFieldStringValue(const QString& name);
    QString nameFieldStringValue() const;
    void setDirectoryURL(const QUrl& url);
    void setCanCreateDirectories(bool can);
    // Sits below the file list; the panel takes it.
    void setAccessoryView(QWidget* view);

    // The chosen file (after OK).
    QUrl URL() const;

    // ModalResponseOK or ModalResponseCancel.
    int runModal();
    void beginSheetModalForWindow(QWidget* window, SheetCompletion completion);

    QFileDialog* dialog() const;

    // The folder a panel starts in when its owner sets none (see above).
    static QString startingFolder();
    // Keeps the folder of a file or folder the writer chose, for the next panel of any kind (also for
    // dialogs that are no panel of ours).
    static void rememberFolderOf(const QUrl& chosen);

protected:
    explicit SavePanel(bool opening);
    virtual void prepare();
    QStringList nameFilters() const;
    // The first of the chosen files or folders.
    virtual QUrl firstChosenURL() const { return URL(); }
    void rememberChosenFolder() const;

    QPointer<QFileDialog> m_dialog;
    QStringList m_allowedFileTypes;
    bool m_allowsOtherFileTypes { false };
};

class OpenPanel : public SavePanel {
public:
    OpenPanel();

    void setCanChooseFiles(bool can) { m_canChooseFiles = can; }
    void setCanChooseDirectories(bool can) { m_canChooseDirectories = can; }
    void setAllowsMultipleSelection(bool allows) { m_allowsMultipleSelection = allows; }
    // With a title and several allowed types, the first filter (the one shown) lists the files of every
    // allowed type together under that title; the one filter per type follows.
    void setAllAllowedTypesTitle(const QString& title) { m_allAllowedTypesTitle = title; }
    QList<QUrl> URLs() const;
    // Whether opening this folder in the panel chooses it (a package of an allowed type).
    bool choosesPackage(const QString& folder) const;

protected:
    void prepare() override;
    QUrl firstChosenURL() const override { return URLs().value(0); }

private:
    QUrl m_chosenPackage;
    bool m_watchesPackages { false };
    bool m_canChooseFiles { true };
    bool m_canChooseDirectories { false };
    bool m_allowsMultipleSelection { false };
    QString m_allAllowedTypesTitle;
};

} // namespace qv
