/*
 * Compares the connected drive's parameters with those of a parameter file or of another drive on
 * the bus, and writes the values of ticked rows to the connected drive. Both sources take the same
 * path: other_ is filled, the connected drive's list is read, and listingEnded() has Rows and the
 * table built from the two. The lists arrive later and through the one shared list in S, so state_
 * records whose list is awaited, and S.DriveAddress is swapped while the other drive is read.
 * Ticks and write results are held by parameter key, so they do not depend on row numbers.
 */
#include "app/CompareWindow.h"

#include "app/pages/ParameterFilesDisplay.h"
#include "app/pages/ParameterPage.h"
#include "app/SavePath.h"
#include "core/Shared.h"
#include "connection/DeviceSearch.h"
#include "parameters/files/ParameterFile.h"
#include "texts/OwnTexts.h"
#include "parameters/files/ParameterSets.h"
#include "util/AtomicWrite.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// kColumns is the number of columns, so a new one goes before it. refill() relies on colParameter
// being first, as its text loop starts at colDescription.
enum Column { colParameter, colDescription, colDrive, colOther, colNote, kColumns };

const QColor kDiffers(255, 228, 170);
const QColor kTook(200, 240, 200);
const QColor kNotTaken(255, 176, 176);

}

CompareWindow::CompareWindow(QWidget& parent, Shared& S, ParameterPage& list, DeviceSearch& search,
                             ParameterSets& parameterSets)
    : QDialog(&parent, Qt::Window), S(S), list_(list), search_(search), parameterSets_(parameterSets) {
    setObjectName(QStringLiteral("CompareWindow"));
    auto* column = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    fileButton_ = new QPushButton(this);
    fileButton_->setObjectName(QStringLiteral("CompareFile"));
    driveLabel_ = new QLabel(this);
    drives_ = new QComboBox(this);
    drives_->setObjectName(QStringLiteral("OtherDrive"));
    drives_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    driveButton_ = new QPushButton(this);
    driveButton_->setObjectName(QStringLiteral("CompareDrive"));
    onlyDifferences_ = new QCheckBox(this);
    onlyDifferences_->setObjectName(QStringLiteral("OnlyDifferences"));
    for (QWidget* w : std::initializer_list<QWidget*>{fileButton_, driveLabel_, drives_, driveButton_})
        bar->addWidget(w);
    bar->addStretch(1);
    bar->addWidget(onlyDifferences_);
    source_ = new QLabel(this);
    source_->setObjectName(QStringLiteral("CompareSource"));

    table_ = new QTableWidget(0, kColumns, this);
    table_->setObjectName(QStringLiteral("CompareTable"));
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setWordWrap(false);

    auto* foot = new QHBoxLayout;
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("CompareStatus"));
    status_->setWordWrap(true);
    write_ = new QPushButton(this);
    write_->setObjectName(QStringLiteral("WriteChosen"));
    export_ = new QPushButton(this);
    export_->setObjectName(QStringLiteral("ExportCsv"));
    close_ = new QPushButton(this);
    foot->addWidget(status_, 1);
    for (QPushButton* b : {write_, export_, close_}) foot->addWidget(b);

    column->addLayout(bar);
    column->addWidget(source_);
    column->addWidget(table_, 1);
    column->addLayout(foot);
    resize(900, 560);

    connect(fileButton_, &QPushButton::clicked, this, [this] { chooseFile(); });
    connect(driveButton_, &QPushButton::clicked, this, [this] {
        if (drives_->currentIndex() >= 0) compareWithDrive(drives_->currentData().toInt());
    });
    connect(onlyDifferences_, &QCheckBox::toggled, this, [this] { applyFilter(); });
    connect(write_, &QPushButton::clicked, this, [this] { writeChosen(); });
    connect(export_, &QPushButton::clicked, this, [this] { chooseExport(); });
    connect(close_, &QPushButton::clicked, this, &QDialog::close);
    connect(table_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        // refill() sets check marks too, which raises the same signal; without filling_ they would
        // be taken for the user's clicks.
        if (filling_ || item->column() != colParameter) return;
        const QString key = item->data(Qt::UserRole).toString();
        if (item->checkState() == Qt::Checked)
            Chosen.insert(key);
        else
            Chosen.remove(key);
        updateButtons();
    });
    // The callback is held by the list page, which may outlive this window; the QPointer is null
    // by then and the call does nothing. It is a single slot, so a later assignment elsewhere
    // would cut this window off from the listings.
    list_.listingEnded = [self = QPointer<CompareWindow>(this)](bool taken) {
        if (self) self->listingEnded(taken);
    };
    // A list that never came: the search's watchdog gives the load up, and the
    // connected drive's address must not stay the other one's.
    connect(&search_.listLoadWatchdog, &QTimer::timeout, this, [this] {
        // In Idle this window is waiting for no list and has no address swapped, so the time-out
        // is not its concern.
        if (state_ == State::Idle) return;
        restoreAddress();
        state_ = State::Idle;
        tell({"Die Parameterliste kam nicht vollständig an.", "The parameter list did not arrive complete."}, {}, true);
        updateButtons();
    });
    applyLanguage();
}

CompareWindow::~CompareWindow() = default;

int CompareWindow::rowOfKey(const QString& key) const {
    for (int r = 0; r < table_->rowCount(); ++r)
        if (table_->item(r, colParameter) && table_->item(r, colParameter)->data(Qt::UserRole).toString() == key)
            return r;
    return -1;
}

// True means only that the reading of the drive has begun; the table follows in listingEnded(). A
// file that cannot be used leaves an earlier comparison as it was, because other_ is replaced only
// after the load has passed both checks.
bool CompareWindow::compareWithFile(const QString& path) {
    if (busy()) return false;
    if (!S.Connected) {
        tell({"Keine DRIX verbunden.", "No DRIX connected."}, {}, true);
        return false;
    }
    // The file is read beside the window's list, which it must not replace.
    auto scratch = std::make_unique<Shared>(S);
    ParamGrid grid;
    const params::ParameterFileLoad load = params::loadParameterFile(path, grid, *scratch);
    if (load.status == params::ParameterFileLoad::Unreadable) {
        tell(load.error, true);
        return false;
    }
    if (load.status == params::ParameterFileLoad::NotParameterFile) {
        tell(S.text(77), true);
        return false;
    }
    const QList<params::SetEntry> file = params::setOfGrid(grid, scratch->ParamRowCount);
    // Index 0 stays empty so that 1 and 2 match the language planes; the file gives one set, which
    // serves for both.
    other_ = {QList<params::SetEntry>(), file, file};
    otherName_ = QFileInfo(path).fileName();
    otherAddress_ = 0;
    Written.clear();
    WriteResult.clear();
    readDriveList();
    return true;
}

// Starts two listings in turn, the other drive's and then the connected one's. With the connected
// drive at 3 and address 7 given, S.DriveAddress is "7" and homeAddress_ "3" until the first
// listing ends; then S.DriveAddress is "3" again for the second.
bool CompareWindow::compareWithDrive(int address) {
    if (busy()) return false;
    if (!S.Connected) {
        tell({"Keine DRIX verbunden.", "No DRIX connected."}, {}, true);
        return false;
    }
    if (QByteArray::number(address) == S.DriveAddress) {
        tell({"Das ist die verbundene DRIX.", "That is the connected DRIX."}, {}, true);
        return false;
    }
    // The other drive's list comes the way the drive's own does: the list
    // reader, asked at the other address; the connected drive's address
    // comes back as soon as it is in.
    homeAddress_ = S.DriveAddress;
    S.DriveAddress = QByteArray::number(address);
    otherAddress_ = address;
    otherName_.clear();
    other_ = {};
    Written.clear();
    WriteResult.clear();
    // state_ is set before the listing is asked for, since listingEnded() decides by it whose list
    // has come.
    state_ = State::ReadingOther;
    tell({"Die Parameter der DRIX %1 werden gelesen...", "Reading the parameters of DRIX %1..."},
         {QString::number(address)}, false);
    updateButtons();
    list_.DRIX_Parameter_Neu_Lesen();
    return true;
}

// Reads the connected drive anew even if its list was shown before: after a comparison with
// another drive, S holds that drive's rows.
void CompareWindow::readDriveList() {
    state_ = State::ReadingDrive;
    tell({"Die Parameter der verbundenen DRIX werden gelesen...", "Reading the connected DRIX's parameters..."}, {},
         false);
    updateButtons();
    list_.DRIX_Parameter_Neu_Lesen();
}

// An empty homeAddress_ means no swap is in force, so a second call, or one after a file
// comparison, changes nothing.
void CompareWindow::restoreAddress() {
    if (homeAddress_.isEmpty()) return;
    S.DriveAddress = homeAddress_;
    homeAddress_.clear();
}

// A comparison with a drive passes through ReadingOther, ReadingDrive and Idle; one with a file
// enters at ReadingDrive. Only a list of the connected drive gets as far as rebuild().
void CompareWindow::listingEnded(bool taken) {
    switch (state_) {
    case State::ReadingOther:
        // The other drive's list has to be copied out here, before the next reading replaces it in
        // S.
        if (taken)
            other_ = listInBothLanguages();
        else
            otherAddress_ = 0;
        restoreAddress();
        // The window's list is the connected drive's again, whatever came.
        readDriveList();
        // Said after readDriveList(), which puts its own text in the status line.
        if (!taken)
            tell({"Die andere DRIX lieferte keine Parameterliste.", "The other DRIX sent no parameter list."}, {},
                 true);
        return;
    case State::ReadingDrive:
        state_ = State::Idle;
        if (!taken) {
            tell({"Die Parameterliste der DRIX kam nicht an.", "The DRIX's parameter list did not arrive."}, {}, true);
            updateButtons();
            return;
        }
        break;
    // writeChosen() leaves state_ at Idle, so its read-back arrives here. Without a comparison
    // other_[1] is empty, and the list is ignored unless a read-back is due.
    case State::Idle:
        // Any other load (the read-back of a write among them) refreshes the
        // drive's side of a comparison that is open.
        if (!taken || (other_[1].isEmpty() && !readBack_)) return;
        break;
    }
    drive_ = listInBothLanguages();
    rebuild();
}

// Both languages are kept so that a language switch can compare again without reading the drive.
// The position equals the language number, with 0 unused.
CompareWindow::Sides CompareWindow::listInBothLanguages() const {
    return {QList<params::SetEntry>(), params::setOfList(S, S.ParamRowCount, 1),
            params::setOfList(S, S.ParamRowCount, 2)};
}

// Redoes the rows without touching the status line or using up a pending read-back, which is why a
// language switch calls this and not rebuild().
void CompareWindow::recompare() {
    const int plane = S.Language == 2 ? 2 : 1;
    Rows = params::compareSets(drive_[plane], other_[plane]);
    // A tick survives only if its row is still there and still writable, so a key that has lost
    // its check box is not written later.
    QSet<QString> stillChosen;
    for (const params::CompareRow& r : Rows)
        if (r.writable() && Chosen.contains(r.key)) stillChosen.insert(r.key);
    Chosen = stillChosen;
    refill();
}

void CompareWindow::rebuild() {
    recompare();
    int differing = 0;
    for (const params::CompareRow& r : Rows)
        if (r.differs) ++differing;
    // After a write, a row counts as taken when it no longer differs from the other side. With 5
    // rows written and 2 of them still differing, the status says that the DRIX did not take 2 of
    // 5 rows.
    if (readBack_) {
        readBack_ = false;
        WriteResult.clear();
        int notTaken = 0;
        for (const params::CompareRow& r : Rows)
            if (Written.contains(r.key)) {
                WriteResult.insert(r.key, !r.differs);
                if (r.differs) ++notTaken;
            }
        // The ticks are dropped only now that the outcome is known; a write that could not start
        // keeps them for another try.
        Chosen.clear();
        if (notTaken == 0)
            tell({"%1 Zeilen geschrieben und zurückgelesen.", "%1 rows written and read back."},
                 {QString::number(Written.size())}, false);
        else
            tell({"%1 von %2 Zeilen hat die DRIX nicht übernommen.", "The DRIX did not take %1 of %2 rows."},
                 {QString::number(notTaken), QString::number(Written.size())}, true);
    } else {
        if (differing == 0)
            tell({"Keine Unterschiede.", "No differences."}, {}, false);
        else
            tell({"%1 Zeilen unterscheiden sich.", "%1 rows differ."}, {QString::number(differing)}, false);
    }
    // recompare() has already filled the table, but before WriteResult and Chosen were brought up
    // to date.
    refill();
}

// Table row i is Rows[i], which applyFilter() depends on, so the table must not be sorted on its
// own.
void CompareWindow::refill() {
    const int language = S.Language;
    showTitles();
    filling_ = true;
    table_->setRowCount(int(Rows.size()));
    for (int i = 0; i < Rows.size(); ++i) {
        const params::CompareRow& r = Rows[i];
        auto* name = new QTableWidgetItem(r.shown);
        name->setData(Qt::UserRole, r.key);
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable |
                       (r.writable() ? Qt::ItemIsUserCheckable : Qt::NoItemFlags));
        if (r.writable()) name->setCheckState(Chosen.contains(r.key) ? Qt::Checked : Qt::Unchecked);
        QString note;
        QColor colour;
        // A write result sets the colour first, and a difference adds its own only if none is set.
        // A row that was written but not taken therefore stays in kNotTaken, with the reason for a
        // refusal, if there is one, after a dash.
        if (const auto it = WriteResult.constFind(r.key); it != WriteResult.constEnd()) {
            note = *it ? OwnText{"geschrieben", "written"}.in(language)
                       : OwnText{"nicht übernommen", "not taken by the DRIX"}.in(language);
            colour = *it ? kTook : kNotTaken;
        }
        if (r.differs) {
            if (!colour.isValid()) colour = kDiffers;
            if (const QString why = params::refusalText(r, language); !why.isEmpty())
                note = note.isEmpty() ? why : note + QStringLiteral(" - ") + why;
        } else if (r.refusal == params::WriteRefusal::NotInOther) {
            note = params::refusalText(r, language);
        }
        const QString cells[kColumns] = {QString(), r.description.trimmed(), r.drive ? *r.drive + r.unit : QString(),
                                         r.other ? *r.other : QString(), note};
        table_->setItem(i, colParameter, name);
        for (int c = colDescription; c < kColumns; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            table_->setItem(i, c, item);
        }
        for (int c = 0; c < kColumns; ++c) {
            if (colour.isValid()) table_->item(i, c)->setBackground(colour);
            table_->item(i, c)->setToolTip(note);
        }
    }
    filling_ = false;
    table_->resizeColumnsToContents();
    // A long description would push the value columns out of view, so its column ends at 320
    // pixels.
    table_->setColumnWidth(colDescription, std::min(table_->columnWidth(colDescription), 320));
    applyFilter();
    updateButtons();
}

// Rows with a write result stay visible under the filter even if they now match, so that the
// result can be read. Hiding a row does not clear its tick.
void CompareWindow::applyFilter() {
    const bool only = onlyDifferences_->isChecked();
    for (int i = 0; i < table_->rowCount() && i < Rows.size(); ++i)
        table_->setRowHidden(i, only && !Rows[i].differs && !WriteResult.contains(Rows[i].key));
}

// True means that the rows were handed over, not that the drive took them; rebuild() decides that
// when the list is read back.
bool CompareWindow::writeChosen() {
    if (busy()) return false;
    const QList<Command> commands = params::compareWriteCommands(Rows, Chosen, S.DriveAddress);
    if (commands.isEmpty()) {
        tell({"Keine Zeile zum Schreiben gewählt.", "No row chosen to write."}, {}, true);
        return false;
    }
    Written.clear();
    for (const params::CompareRow& r : Rows)
        if (Chosen.contains(r.key) && r.writable()) Written.insert(r.key);
    WriteResult.clear();
    // Set before the rows go out and taken back if they do not; left set, the next unrelated list
    // would be judged as the result of this write.
    readBack_ = true;
    if (!parameterSets_.writeRows(commands)) {
        readBack_ = false;
        tell({"Die Zeilen konnten nicht geschrieben werden: die Schnittstelle ist geschlossen oder eine "
              "Übertragung läuft.",
              "The rows could not be written: the port is closed or a transfer is running."},
             {}, true);
        return false;
    }
    tell({"%1 Zeilen werden geschrieben...", "Writing %1 rows..."}, {QString::number(commands.size())}, false);
    return true;
}

bool CompareWindow::exportTo(const QString& path) {
    const int language = S.Language;
    bool any = false;
    for (const params::CompareRow& r : Rows) any = any || r.differs;
    if (!any) {
        // An empty export would replace a good file with nothing.
        tell({"Keine Unterschiede: es wurde nichts gespeichert.", "No differences: nothing was saved."}, {}, true);
        return false;
    }
    // The titles come from the table, so they carry the language and addresses shown there. The
    // unit has no column of its own in the table and gets its title here.
    const QStringList header{table_->horizontalHeaderItem(colParameter)->text(),
                             table_->horizontalHeaderItem(colDescription)->text(),
                             OwnText{"Einheit", "Unit"}.in(language), table_->horizontalHeaderItem(colDrive)->text(),
                             table_->horizontalHeaderItem(colOther)->text()};
    const QString error = writeFileAtomically(path, params::differencesCsv(Rows, header).toUtf8());
    if (!error.isEmpty()) {
        tell(error, true);
        return false;
    }
    tell({"Unterschiede gespeichert: %1", "Differences saved: %1"}, {path}, false);
    return true;
}

void CompareWindow::chooseFile() {
    const QString path =
        QFileDialog::getOpenFileName(this, fileButton_->text(), QString(), params::parameterFileFilter(S.text(75)));
    if (!path.isEmpty()) compareWithFile(path);
}

void CompareWindow::chooseExport() {
    const bool english = S.Language == 2;
    const QString path = chooseSavePath(
        this, export_->text(), english ? QStringLiteral("CSV files (*.csv)") : QStringLiteral("CSV-Dateien (*.csv)"),
        QStringLiteral("csv"));
    if (!path.isEmpty()) exportTo(path);
}

// The addresses are read from index 1 up to DriveCount, leaving out the connected drive and
// entries that are not positive. With 3, 5 and 0 at indexes 1 to 3 and the connected drive at 3,
// only 5 is offered. The earlier selection is restored if it is still in the list.
void CompareWindow::offerDrives() {
    const int current = drives_->currentData().toInt();
    drives_->clear();
    for (int i = 1; i <= S.DriveCount && i < int(S.DriveAddresses.size()); ++i) {
        const int a = S.DriveAddresses[i];
        if (a <= 0 || QByteArray::number(a) == S.DriveAddress) continue;
        drives_->addItem(QString::number(a), a);
    }
    if (const int at = drives_->findData(current); at >= 0) drives_->setCurrentIndex(at);
    updateButtons();
}

// The drives and the language may have changed while the window was hidden, so both are brought up
// to date before it appears.
void CompareWindow::showEvent(QShowEvent* event) {
    offerDrives();
    applyLanguage();
    QDialog::showEvent(event);
}

void CompareWindow::updateButtons() {
    const bool idle = !busy();
    fileButton_->setEnabled(idle);
    driveButton_->setEnabled(idle && drives_->count() > 0);
    drives_->setEnabled(idle && drives_->count() > 0);
    write_->setEnabled(idle && !Chosen.isEmpty());
    bool any = false;
    for (const params::CompareRow& r : Rows) any = any || r.differs;
    export_->setEnabled(idle && any);
}

// For text that comes in one language only, such as an error of the file loader. Clearing said_
// keeps applyLanguage() from putting an older message in its place.
void CompareWindow::tell(const QString& text, bool error) {
    said_.reset();
    Messages << text;
    status_->setText(text);
    status_->setStyleSheet(error ? QStringLiteral("color: #B00000;") : QString());
}

// said_ is set after the other tell(), which clears it. Each arg() fills the lowest marker left,
// so "2" and "5" turn "%1 of %2" into "2 of 5".
void CompareWindow::tell(const OwnText& text, const QStringList& args, bool error) {
    QString shown = text.in(S.Language);
    for (const QString& a : args) shown = shown.arg(a);
    tell(shown, error);
    said_ = Said{text, args, error};
}

// An address takes precedence over a file name, so compareWithFile() has to set otherAddress_ to
// 0. inSentence changes only the wording for a file, which needs its article inside a sentence.
QString CompareWindow::otherTitle(bool inSentence) const {
    const int language = S.Language;
    if (otherAddress_ > 0) return OwnText{"DRIX Adresse %1", "DRIX address %1"}.in(language).arg(otherAddress_);
    if (!otherName_.isEmpty())
        return (inSentence ? OwnText{"die Datei %1", "the file %1"} : OwnText{"Datei %1", "File %1"})
            .in(language)
            .arg(otherName_);
    return OwnText{"Vergleich", "Compared with"}.in(language);
}

void CompareWindow::showTitles() {
    const int language = S.Language;
    const auto in = [language](const OwnText& t) { return t.in(language); };
    // While the other drive is read, S.DriveAddress holds that drive's address, so the connected
    // drive's own is taken from homeAddress_.
    const QByteArray home = homeAddress_.isEmpty() ? S.DriveAddress : homeAddress_;
    table_->setHorizontalHeaderLabels({in({"Parameter", "Parameter"}), in({"Beschreibung", "Description"}),
                                       in({"DRIX Adresse %1", "DRIX address %1"}).arg(QString::fromLatin1(home)),
                                       otherTitle(), in({"Hinweis", "Note"})});
    // Both values go into one arg() call, so a "%1" inside a file name is not mistaken for a
    // marker.
    source_->setText(other_[1].isEmpty() && otherName_.isEmpty() && otherAddress_ == 0
                         ? in({"Wählen Sie eine Parameterdatei oder eine andere DRIX am Bus zum Vergleich.",
                               "Choose a parameter file or another DRIX on the bus to compare with."})
                         : in({"Verbundene DRIX (Adresse %1) gegen %2. Unterschiedliche Zeilen sind markiert; "
                               "wählen Sie die Zeilen, deren Wert in die DRIX geschrieben wird.",
                               "Connected DRIX (address %1) against %2. Differing rows are marked; tick the rows "
                               "whose value is written to the DRIX."})
                               .arg(QString::fromLatin1(home), otherTitle(true)));
}

void CompareWindow::applyLanguage() {
    const int language = S.Language;
    const auto in = [language](const OwnText& t) { return t.in(language); };
    setWindowTitle(in({"Parameter vergleichen", "Compare parameters"}));
    // The constructor calls this as well, so the menu entry need not be set yet.
    if (MenuEntry) MenuEntry->setText(in({"Parameter &vergleichen...", "&Compare parameters..."}));
    fileButton_->setText(in({"Mit Datei vergleichen...", "Compare with file..."}));
    driveLabel_->setText(in({"Andere DRIX am Bus:", "Other DRIX on the bus:"}));
    driveButton_->setText(in({"Vergleichen", "Compare"}));
    onlyDifferences_->setText(in({"Nur Unterschiede", "Only differences"}));
    write_->setText(in({"Gewählte schreiben", "Write chosen"}));
    export_->setText(in({"Unterschiede als CSV...", "Differences as CSV..."}));
    close_->setText(in({"Schließen", "Close"}));
    showTitles();
    // The drive's rows in the new language's descriptions.
    if (!Rows.isEmpty() && !busy()) recompare();
    if (said_) {
        const Said again = *said_;  // tell() replaces said_
        tell(again.text, again.args, again.error);
    }
    updateButtons();
}
