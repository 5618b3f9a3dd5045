#include "app/HelpDisplay.h"

#include "app/ScreenPlacement.h"
#include "app/Unit1.h"
#include "parameters/ParamGrid.h"
#include "parameters/editor/ParameterEditor.h"
#include "service/HelpIndex.h"
#include "texts/DataFiles.h"
#include "texts/OwnTexts.h"
#include "ui_Unit1.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShortcut>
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
    if (!isVisible()) keepInsideScreen(this, pos());
    show();
    raise();
    activateWindow();
}

HelpDisplay::HelpDisplay(TForm1& form) : QObject(&form), f(form) {}

HelpDisplay::~HelpDisplay() {
    delete Window;
}

QString HelpDisplay::contentsPage() const {
    QString name;
    if (QWidget* active = QApplication::activeWindow()) name = active->property("helpFile").toString();
    if (name.isEmpty()) name = f.property("helpFile").toString();
    if (name.isEmpty()) name = qApp->property("helpFile").toString();
    return helpFile(f.S.Language, name, dataDirectories());
}

QUrl HelpDisplay::pageForFocus() const {
    const QString contents = contentsPage();
    QWidget* w = QApplication::focusWidget();
    if (w == f.ui->StringGrid2) {
        const int row = f.ui->StringGrid2->currentRow();
        const QTableWidgetItem* item = row >= 0 ? f.ui->StringGrid2->item(row, ParamGrid::colName) : nullptr;
        if (item)
            if (const auto n = editor::ParameterEditor::parameterOfName(item->text()))
                return parameterUrl(contents, f.S.Language, *n);
    }
    for (; w; w = w->parentWidget()) {
        const int context = w->property("helpContext").toInt();
        if (context > 0) return contextUrl(contents, f.S.Language, context);
    }
    return contextUrl(contents, f.S.Language, f.property("helpContext").toInt());
}

void HelpDisplay::show(const QUrl& url) {
    if (!url.isValid() || url.isEmpty()) {
        f.showError(OwnText{"Die Hilfe ist nicht installiert.", "The help is not installed."}.in(f.S.Language));
        return;
    }
    if (!Window) Window = new HelpWindow;
    const QString contents = contentsPage();
    Window->contents = QUrl::fromLocalFile(contents);
    Window->index = QUrl::fromLocalFile(topicPage(contents, f.S.Language, HelpTopic::Index));
    Window->showPage(url);
}

void HelpDisplay::applyLanguage() {
    if (!Window || !Window->isVisible()) return;
    const QString contents = contentsPage();
    if (contents.isEmpty()) return;
    const QUrl page = samePageInLanguage(Window->Browser->source(), contents, f.S.Language);
    Window->contents = QUrl::fromLocalFile(contents);
    Window->index = QUrl::fromLocalFile(topicPage(contents, f.S.Language, HelpTopic::Index));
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

void TForm1::Hilfedatei1Click() {
    Help->Hilfedatei1Click();
}

void TForm1::wireHelp() {
    auto* d = new HelpDisplay(*this);
    Help = d;
    QObject::connect(ui->Hilfedatei1, &QAction::triggered, d, [this] { Hilfedatei1Click(); });
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    f1->setContext(Qt::WindowShortcut);
    QObject::connect(f1, &QShortcut::activated, d, [d] { d->F1(); });
}
