#pragma once
// The compare view: the connected drive's parameters beside a parameter file
// or beside another drive of the bus, the differing rows marked, the chosen
// rows written to the drive and read back, the differences saved as CSV.
// The rules live in params::compareSets; this is only the window.
#include "parameters/files/ParameterCompare.h"
#include "texts/OwnTexts.h"

#include <QDialog>
#include <QHash>
#include <QSet>
#include <array>
#include <optional>

class DeviceSearch;
class ParameterPage;
class ParameterSets;
struct Shared;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QAction;

class CompareWindow : public QDialog {
public:
    // Reads the drive's lists through `list` (the search's load watchdog
    // guards them) and writes chosen rows through `parameterSets`.
    CompareWindow(QWidget& parent, Shared& S, ParameterPage& list, DeviceSearch& search, ParameterSets& parameterSets);
    ~CompareWindow() override;

    // What is compared now, and what the drive was last told.
    QList<params::CompareRow> Rows;
    QSet<QString> Chosen;   // keys of the rows ticked
    QSet<QString> Written;  // keys sent by the last write
    // After the read-back: per key written, whether the drive now holds the value.
    QHash<QString, bool> WriteResult;

    // Reads the drive's list anew and compares it with the file. False (and
    // the reason shown) when the file cannot be read or no drive answers.
    bool compareWithFile(const QString& path);
    // Reads the list of drive `address` of the bus, then the connected
    // drive's list again, and compares them.
    bool compareWithDrive(int address);
    // Writes the chosen rows; the list is read back when they are answered.
    bool writeChosen();
    // The differing rows as CSV; false (and why, in Messages) when there is
    // nothing to save or the file cannot be written. An old file stays as it
    // was unless the new one is whole.
    bool exportTo(const QString& path);
    // Whether a load or a write is under way.
    bool busy() const { return state_ != State::Idle; }

    // Texts shown to the user, newest last.
    QStringList Messages;
    void applyLanguage();
    QAction* MenuEntry = nullptr;

    QTableWidget* table() const { return table_; }
    // The table row of a parameter (key as sent: "P1010"), -1 when none.
    int rowOfKey(const QString& key) const;

private:
    enum class State { Idle, ReadingOther, ReadingDrive };
    void listingEnded(bool taken);
    void readDriveList();
    void restoreAddress();
    void rebuild();
    void recompare();
    void refill();
    // The column titles and the line that says what is compared.
    void showTitles();
    void applyFilter();
    void chooseFile();
    void chooseExport();
    void updateButtons();
    void offerDrives();
    void showEvent(QShowEvent* event) override;
    // The status line; an own text follows a language switch.
    void tell(const QString& text, bool error);
    void tell(const OwnText& text, const QStringList& args, bool error);
    struct Said {
        OwnText text;
        QStringList args;
        bool error;
    };
    std::optional<Said> said_;
    // The other side as a column title, or as words inside a sentence.
    QString otherTitle(bool inSentence = false) const;

    Shared& S;
    ParameterPage& list_;
    DeviceSearch& search_;
    ParameterSets& parameterSets_;
    State state_ = State::Idle;
    // Both sides in each language's descriptions ([1] German, [2] English),
    // kept from the lists as they came, so that a list shown later (a file
    // opened in the main window) does not become the drive's side.
    using Sides = std::array<QList<params::SetEntry>, 3>;
    Sides drive_;
    Sides other_;
    Sides listInBothLanguages() const;
    QString otherName_;       // the file's name, or empty for a drive
    int otherAddress_ = 0;    // the other drive, 0 for a file
    QByteArray homeAddress_;  // the connected drive while another one is read
    bool readBack_ = false;   // the next list is the read-back of a write
    bool filling_ = false;

    QLabel* source_ = nullptr;
    QPushButton* fileButton_ = nullptr;
    QLabel* driveLabel_ = nullptr;
    QComboBox* drives_ = nullptr;
    QPushButton* driveButton_ = nullptr;
    QCheckBox* onlyDifferences_ = nullptr;
    QTableWidget* table_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* write_ = nullptr;
    QPushButton* export_ = nullptr;
    QPushButton* close_ = nullptr;
};
