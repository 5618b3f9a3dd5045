// The window layouts: names that the code looks up by text (start state
// lists) exist, no name is used twice, and every picture a layout names is
// found in the resources.
#include "app/TitlePicture.h"
#include "ui_Unit1.h"
#include "ui_Unit2.h"
#include "ui_Unit3.h"
#include "ui_Unit4.h"

#include <QTest>
#include <memory>

namespace {

// Builds a fresh widget tree for one window name, so a test cannot disturb the next one. Each
// branch creates the base class that its setupUi expects. Any name not tested for here yields
// TForm4, so a new window needs a branch as well as an entry in the list below.
std::unique_ptr<QWidget> buildWindow(const QString& which) {
    if (which == "TForm1") {
        auto w = std::make_unique<QMainWindow>();
        // The Ui object is a temporary; the widgets it creates belong to w and outlive it, so the
        // tests reach them by object name.
        Ui::TForm1().setupUi(w.get());
        return w;
    }
    if (which == "TForm2") {
        auto w = std::make_unique<QWidget>();
        Ui::TForm2().setupUi(w.get());
        return w;
    }
    if (which == "TOKBottomDlg") {
        auto w = std::make_unique<QDialog>();
        Ui::TOKBottomDlg().setupUi(w.get());
        return w;
    }
    auto w = std::make_unique<QWidget>();
    Ui::TForm4().setupUi(w.get());
    return w;
}

const QStringList windows{"TForm1", "TForm2", "TOKBottomDlg", "TForm4"};

}  // namespace

class TestLayouts : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { initPictureResources(); }
    void startStateListsNameRealControls_data();
    void startStateListsNameRealControls();
    void namesAreUnique_data();
    void namesAreUnique();
    void picturesAreFound_data();
    void picturesAreFound();
};

// Four windows times two lists give eight rows, such as "TForm1 hiddenAtStart".
void TestLayouts::startStateListsNameRealControls_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QByteArray>("list");
    for (const QString& w : windows)
        for (const char* list : {"hiddenAtStart", "disabledAtStart"})
            QTest::addRow("%s %s", qPrintable(w), list) << w << QByteArray(list);
}

void TestLayouts::startStateListsNameRealControls() {
    QFETCH(QString, window);
    QFETCH(QByteArray, list);
    const auto top = buildWindow(window);
    // The lists are comma-separated properties of the window itself. A window without the property
    // gives an empty list and its row passes. Names are not trimmed: "A, B" would look for " B"
    // and fail.
    const QStringList names = top->property(list.constData()).toString().split(',', Qt::SkipEmptyParts);
    for (const QString& name : names) {
        const auto found = top->findChildren<QObject*>(name);
        // Must come before first(): a failed check leaves the function, so first() is not called
        // on an empty list.
        QVERIFY2(found.size() == 1, qPrintable(QStringLiteral("%1 found %2 times").arg(name).arg(found.size())));
        // Menu entries are QActions, which are not widgets, hence the second cast.
        QVERIFY2(qobject_cast<QWidget*>(found.first()) || qobject_cast<QAction*>(found.first()), qPrintable(name));
    }
}

void TestLayouts::namesAreUnique_data() {
    QTest::addColumn<QString>("window");
    for (const QString& w : windows) QTest::newRow(qPrintable(w)) << w;
}

void TestLayouts::namesAreUnique() {
    QFETCH(QString, window);
    const auto top = buildWindow(window);
    QSet<QString> seen;
    for (const QObject* o : top->findChildren<QObject*>()) {
        const QString name = o->objectName();
        if (name.isEmpty() || name.startsWith("qt_")) continue;  // Qt's own parts
        QVERIFY2(!seen.contains(name), qPrintable(name + " is used twice"));
        seen.insert(name);
    }
    // A layout without a single named child would otherwise pass unchecked.
    QVERIFY(!seen.isEmpty());
}

void TestLayouts::picturesAreFound_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    for (const char* name : {"BitBtn1", "BitBtn2", "BitBtn3", "Image2", "Image3", "Image4", "Image5", "Image6"})
        QTest::addRow("TForm1 %s", name) << "TForm1" << name;
    QTest::newRow("TOKBottomDlg Image1") << "TOKBottomDlg"
                                         << "Image1";
}

void TestLayouts::picturesAreFound() {
    QFETCH(QString, window);
    QFETCH(QString, control);
    const auto top = buildWindow(window);
    QObject* o = top->findChild<QObject*>(control);
    // Without this, a missing control would be reported as the wrong type, since casting null
    // gives null.
    QVERIFY(o);
    if (auto* button = qobject_cast<QAbstractButton*>(o))
        QVERIFY(!button->icon().isNull());
    else if (auto* label = qobject_cast<QLabel*>(o))
        QVERIFY(!label->pixmap().isNull());
    else
        QFAIL("neither a button nor a picture");
}

QTEST_MAIN(TestLayouts)
#include "test_layouts.moc"
