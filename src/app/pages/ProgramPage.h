#pragma once
// The program page of the main window: the editor, its lamps and labels,
// the program buttons and menu entries, shown for ProgramControl.
#include "program/ProgramControl.h"
#include "program/ProgramDocument.h"

#include <functional>

class DriveSession;
struct Shared;
class PageSwitch;
class QAbstractButton;
class QAction;
class QLabel;
class QPlainTextEdit;
class QWidget;
class WindowNotices;

class ProgramPage : public program::ProgramDocumentView {
public:
    struct Widgets {
        // The window the page lies in: its title heads the page's dialogs.
        QWidget* window;
        QPlainTextEdit* editor;
        QLabel* caretLine;
        QLabel* caretColumn;
        QWidget* storedInFileLamp;
        QWidget* storedInDriveLamp;
        QLabel* title;
        QLabel* readingNotice;
        QLabel* writingNotice;
        // The parameter download's notice, which a program download's end hides too.
        QLabel* parameterWritingNotice;
        // The live position, which teach-in takes.
        QLabel* position;
        QAbstractButton* traceButton;
        QAbstractButton* stepButton;
        QLabel* currentCommand;
        QLabel* traceNote;
        // What the page's menu entries and buttons start.
        QAction* newProgram;
        QAction* openFile;
        QAction* saveFile;
        QAction* readFromDrive;
        QAbstractButton* writeToDrive;
        QAbstractButton* run;
        QAbstractButton* stop;
        QAbstractButton* executeLine;
        QAbstractButton* teachIn;
    };
    // What the page needs of other windows.
    struct Doors {
        // Opens the editor view if it never was: its first opening reads the
        // drive's program.
        std::function<void()> openEditorView;
        // The question whether to overwrite the drive's program; its answers
        // come back as overwriteConfirmed / overwriteCancelled.
        std::function<void()> askOverwrite;
    };
    ProgramPage(DriveSession& session, const Widgets& widgets, PageSwitch& pages, WindowNotices& notices, Doors doors);

    program::ProgramControl Control;

    // Menu doors that need the window first.
    void N1Click();
    void DRIXffnen1Click();
    // Closing the window: asks first while the editor holds unsaved changes.
    bool mayClose();
    // The question dialog's answer.
    void overwriteConfirmed();
    void overwriteCancelled();

    // Lamp colour names as shown ("lime" or "red").
    static QString lampColour(const QWidget* lamp);

    void setEditorReadOnly(bool on) override;
    bool editorEnabled() const override;
    void setEditorEnabled(bool on) override;
    void focusEditor() override;
    void showPosition(int line, int column) override;
    void setStoredInFile(bool on) override;
    void setStoredInController(bool on) override;
    void setTitle(const QString& text) override;
    void setTitleVisible(bool on) override;
    void showEditorView(bool traceButton) override;
    void setTraceButtonVisible(bool on) override;
    void showReading(bool on) override;
    void showWriting(bool on) override;
    void setWindowEnabled(bool on) override;
    bool windowEnabled() const override;
    bool portOpen() const override;
    void openPort() override;
    void showTraceMode(bool on) override;
    void setTraceButtonEnabled(bool on) override;
    void setStepButtonEnabled(bool on) override;
    void showCurrentCommand(const QString& text) override;
    QString positionText() const override;
    void askOverwrite() override;
    void confirmDiscard(const std::function<void()>& proceed) override;
    void chooseProgramFile(bool forSaving, const std::function<void(const QString&)>& chosen) override;
    void reportProgramError(const QString& text) override;

protected:
    QTextCursor caret() const override;
    void setCaret(const QTextCursor& cursor) override;
    void loadText(const QString& text) override;

private:
    void wire();
    DriveSession& session_;
    Shared& S;
    Widgets w_;
    PageSwitch& pages_;
    WindowNotices& notices_;
    Doors doors_;
};
