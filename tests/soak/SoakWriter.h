#pragma once

// The soak's random writer: actions a writer takes in the project window, each chosen by its weight
// from a table with a seeded generator, so that a seed gives the same run. Every action makes its random
// choices first, notes itself in the journal with them, then works the window (menus by action, rows
// clicked, keys typed) under the watchdog.

#include <QString>
#include <QStringList>

#include <functional>
#include <random>
#include <vector>

class MainWindowController;
class QXTextController;
class RDFResource;

namespace qv {
class TextView;
}

namespace soak {

class SoakJournal;
class SoakWatchdog;

class SoakWriter {
public:
    SoakWriter(quint32 seed, SoakJournal& journal, SoakWatchdog& watchdog);

    // The picture file Insert Image… takes.
    void setPicture(const QString& path) { m_picture = path; }
    // The folder exports and built books are written into (and deleted from again).
    void setOutputFolder(const QString& path) { m_output = path; }
    // The window the writer works in (a new one after each reopening).
    void setWindow(MainWindowController& window) { m_window = &window; }
    // One action, chosen by weight.
    void act();

private:
    struct Action {
        const char* name;
        int weight;
        void (SoakWriter::*perform)();
    };
    static const std::vector<Action>& actions();

    // The actions.
    void openText();
    void typeWords();
    void deleteCharacters();
    void startParagraph();
    void addFontTrait();
    void applyHeadingLevel();
    void addComment();
    void addBookmark();
    void addLink();
    void insertPicture();
    void undoRun();
    void redoRun();
    void fillSheetField();
    void renameItem();
    void trashAndRestore();
    // The project's other parts (SoakWriterProjectActions.cpp).
    void changeSheetPoint();
    void moveItem();
    void moveBoardCard();
    void colourBoardCard();
    void exportItems();
    void buildBook();

    // Notes the action and runs its window work under the watchdog.
    void step(const QString& description, const std::function<void()>& work);
    // The shown text's editor and view, a text opened first when none is shown.
    QXTextController* shownText();
    qv::TextView* shownTextView();
    // The titles of the project's items of that type with a row in the sidebar.
    QStringList titlesOfType(const QString& type) const;
    bool clickSidebarRow(const QString& title);
    // A choice in [0, count).
    qint64 below(qint64 count);
    QString someWords();
    // Chooses the menu-bar item when it is enabled, as a click on it does; whether it was.
    bool chooseMenuItemWithTitle(const QString& action, const QString& title);
    bool chooseMenuItemIfEnabled(const QString& action);
    // The storyboard's folder (it may have been renamed); the board shown, in free style, or null.
    QString boardFolderTitle() const;
    class QXStoryboardController* showBoard();
    // A fresh path in the output folder.
    QString outputPath(const QString& name);

    std::mt19937 m_random;
    SoakJournal& m_journal;
    SoakWatchdog& m_watchdog;
    MainWindowController* m_window { nullptr };
    int m_renames { 0 };
    QString m_picture;
    QString m_output;
    int m_outputs { 0 };
};

} // namespace soak
