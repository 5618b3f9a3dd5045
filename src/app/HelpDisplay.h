#pragma once
// The help window: the shipped HTML help pages in a browser of the tool's
// own, opened from the Info menu and by F1 at the help context of the
// control in use.
#include <QUrl>
#include <QWidget>

class QTableWidget;
class QTextBrowser;
class WindowNotices;
struct Shared;

class HelpWindow : public QWidget {
public:
    HelpWindow();
    QTextBrowser* Browser = nullptr;
    void showPage(const QUrl& url);
    // Contents and index of the page set last shown.
    QUrl contents, index;
};

class HelpDisplay : public QObject {
public:
    // `window`'s help file and context stand where the active window and the
    // control in use have none; a row of `grid` names its parameter's page.
    HelpDisplay(QWidget& window, QTableWidget* grid, const Shared& S, WindowNotices& notices);
    ~HelpDisplay() override;

    HelpWindow* Window = nullptr;

    // The contents page of the current help file: the active window's help
    // file, or the application's when the window has none. Empty when no
    // page of that name or of the language's default is installed.
    QString contentsPage() const;
    // The page for the control in use: a parameter row's entry, else the
    // nearest help context up the control's parents.
    QUrl pageForFocus() const;

    void Hilfedatei1Click();
    void F1();
    // An open help window turns to the same page in the language now chosen.
    void applyLanguage();

private:
    void show(const QUrl& url);
    QWidget& window_;
    QTableWidget* grid_;
    const Shared& S;
    WindowNotices& notices_;
};
