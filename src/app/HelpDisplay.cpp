/*
 * Finds the help page that fits the place the user is at and shows it in one reusable browser
 * window. A request becomes a URL from the current contents page, the language and the parameter
 * or help context in focus; show() then hands it to the window together with fresh contents and
 * index addresses for its buttons. The help file's name travels in the "helpFile" property of
 * windows and application, so a language switch must set that before applyLanguage() is called.
 */
#include "app/HelpDisplay.h"

#include "app/ScreenPlacement.h"
#include "parameters/ParamGrid.h"
#include "parameters/editor/ParameterEditor.h"
#include "service/HelpIndex.h"
#include "texts/DataFiles.h"
#include "texts/OwnTexts.h"
#include "core/Shared.h"
#include "app/WindowNotices.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

HelpWindow::HelpWindow() : QWidget(nullptr, Qt::Window) {
    setObjectName(QStringLiteral("HelpWindow"));
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    auto* back = new QPushButton(QStringLiteral("<"));
    back->setObjectName(QStringLiteral("HelpBack"));
    auto* toContents = new QPushButton(QStringLiteral("Inhalt / Contents"));
    toContents->setObjectName(QStringLiteral("HelpContents"));
    auto* toIndex = new QPushButton(QStringLiteral("Index"));
    toIndex->setObjectName(QStringLiteral("HelpIndex"));
    bar->addWidget(back);
    bar->addWidget(toContents);
    bar->addWidget(toIndex);
    bar->addStretch();
    layout->addLayout(bar);
    Browser = new QTextBrowser;
    Browser->setObjectName(QStringLiteral("HelpBrowser"));
    Browser->setOpenExternalLinks(true);
    layout->addWidget(Browser);
    connect(back, &QPushButton::clicked, Browser, &QTextBrowser::backward);
    connect(toContents, &QPushButton::clicked, this, [this] {
        if (contents.isValid()) showPage(contents);
    });
    connect(toIndex, &QPushButton::clicked, this, [this] {
        if (index.isValid()) showPage(index);
    });
    connect(Browser, &QTextBrowser::sourceChanged, this, [this] { setWindowTitle(Browser->documentTitle()); });
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    resize(720, 600);
}

void HelpWindow::showPage(const QUrl& url) {
    Browser->setSource(url);
    if (!url.fragment().isEmpty()) Browser->scrollToAnchor(url.fragment());
    // Placed only while hidden, so a help window already open stays where the user put it.
    if (!isVisible()) keepInsideScreen(this, pos());
    show();
    raise();
    activateWindow();
}

HelpDisplay::HelpDisplay(QWidget& window, QTableWidget* grid, const Shared& S, WindowNotices& notices)
    : QObject(&window), window_(window), grid_(grid), S(S), notices_(notices) {}

HelpDisplay::~HelpDisplay() {
    // The window has no Qt parent that would delete it, so it is deleted here.
    delete Window;
}

QString HelpDisplay::contentsPage() const {
    QString name;
    // The first name found wins: active window, main window, application. The help window sets no
    // name itself, so while it is active the main window's counts.
    if (QWidget* active = QApplication::activeWindow()) name = active->property("helpFile").toString();
    if (name.isEmpty()) name = window_.property("helpFile").toString();
    if (name.isEmpty()) name = qApp->property("helpFile").toString();
    return helpFile(S.Language, name, dataDirectories());
}

QUrl HelpDisplay::pageForFocus() const {
    const QString contents = contentsPage();
    QWidget* w = QApplication::focusWidget();
    // True only when the grid itself has the focus. Without a current row, or with a name that
    // gives no parameter number, the search by help context below takes over.
    if (w == grid_) {
        const int row = grid_->currentRow();
        const QTableWidgetItem* item = row >= 0 ? grid_->item(row, ParamGrid::colName) : nullptr;
        if (item)
            if (const auto n = editor::ParameterEditor::parameterOfName(item->text()))
                return parameterUrl(contents, S.Language, *n);
    }
    for (; w; w = w->parentWidget()) {
        // A missing property reads as 0, so such a control is passed over and its parent asked.
        const int context = w->property("helpContext").toInt();
        if (context > 0) return contextUrl(contents, S.Language, context);
    }
    return contextUrl(contents, S.Language, window_.property("helpContext").toInt());
}

void HelpDisplay::show(const QUrl& url) {
    if (!url.isValid() || url.isEmpty()) {
        notices_.showError(OwnText{"Die Hilfe ist nicht installiert.", "The help is not installed."}.in(S.Language));
        return;
    }
    // Made at the first request and kept; closing only hides it.
    if (!Window) Window = new HelpWindow;
    const QString contents = contentsPage();
    Window->contents = QUrl::fromLocalFile(contents);
    Window->index = QUrl::fromLocalFile(topicPage(contents, S.Language, HelpTopic::Index));
    Window->showPage(url);
}

void HelpDisplay::applyLanguage() {
    // A closed window needs nothing: show() sets its addresses anew the next time.
    if (!Window || !Window->isVisible()) return;
    const QString contents = contentsPage();
    if (contents.isEmpty()) return;
    const QUrl page = samePageInLanguage(Window->Browser->source(), contents, S.Language);
    Window->contents = QUrl::fromLocalFile(contents);
    Window->index = QUrl::fromLocalFile(topicPage(contents, S.Language, HelpTopic::Index));
    Window->Browser->setSource(page);
    if (!page.fragment().isEmpty()) Window->Browser->scrollToAnchor(page.fragment());
}

void HelpDisplay::Hilfedatei1Click() {
    const QString contents = contentsPage();
    show(contents.isEmpty() ? QUrl() : QUrl::fromLocalFile(contents));
}

void HelpDisplay::F1() {
    show(pageForFocus());
}
