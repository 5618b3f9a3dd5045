#pragma once
// The manual operation window. Its handlers keep the names of the window's
// events; each forwards to the window's logic (manual::ManualOperation),
// which this window shows through ManualView.
#include "manual/ManualOperation.h"

#include <QWidget>
#include <functional>

namespace Ui {
class TForm2;
}
class DriveSession;
class ParamGrid;

class TForm2 : public QWidget, public manual::ManualView {
    Q_OBJECT
public:
    // What the window asks of the main window's address choice, its
    // parameter grid and its texts.
    struct MainWindow {
        // The row chosen in the main window's address list.
        std::function<int()> addressIndex;
        std::function<void(const QString&)> setAddress;
        // The address in the main window's box taken, as Enter there would.
        std::function<void()> confirmAddress;
        std::function<void()> gridChanged;
        // This window's texts in the language chosen.
        std::function<void()> applyLanguage;
    };
    TForm2(DriveSession& session, ParamGrid& grid, MainWindow main);
    ~TForm2() override;
    Ui::TForm2* ui;
    manual::ManualOperation Operation;

    // The drive address box of this window (shown with more than one drive).
    void showAddress(const QString& address);
    void showAddressBox(bool on) override;
    void selectAddressIndex(int index);
    int selectedAddressIndex() const;

    // Window events and handlers.
    void FormActivate() { Operation.FormActivate(); }
    void FormDeactivate() { Operation.FormDeactivate(); }
    void FormClick() { Operation.FormClick(); }
    void ComboBox1Click(int index) { Operation.ComboBox1Click(index); }
    void TrackBar1Change(int position) { Operation.TrackBar1Change(position); }
    void Timer1Timer() { Operation.Timer1Timer(); }
    void Edit1KeyPress() { Operation.Edit1KeyPress(); }
    void EditExit(int field) { Operation.EditExit(field); }
    void Button1Click() { Operation.Button1Click(); }
    void Button2Click() { Operation.ButtonClick(2); }
    void Button4Click() { Operation.ButtonClick(4); }
    void Button5Click() { Operation.ButtonClick(5); }
    void Button6Click() { Operation.ButtonClick(6); }
    void Button7Click() { Operation.ButtonClick(7); }
    void Button8Click() { Operation.ButtonClick(8); }
    void Button9Click() { Operation.ButtonClick(9); }
    void Button10Click() { Operation.ButtonClick(10); }
    void Button11Click() { Operation.ButtonClick(11); }
    void Button12Click() { Operation.ButtonClick(12); }
    void Button13Click() { Operation.ButtonClick(13); }
    void Button14Click() { Operation.ButtonClick(14); }
    void Out1Click() { Operation.toggleOutput("O1"); }
    void Out2Click() { Operation.toggleOutput("O2"); }
    void Out3Click() { Operation.toggleOutput("O3"); }
    void Out4Click() { Operation.toggleOutput("O4"); }

    // ManualView.
    bool portOpen() const override;
    void openPort() override;
    QString fieldText(int field) const override;
    void setFieldText(int field, const QString& text) override;
    void setUnit(int field, const QString& unit) override;
    void setFieldUnknown(int field, bool unknown, const QString& hint) override;
    int focusedField() const override;
    void refuseEntry(int field, const valueinput::Check& check, const QString& reason) override;
    void setOverride(int position) override;
    void showOverride(const QString& text) override;
    void setAnalogueVisible(bool on) override;
    void fillAddresses(const QStringList& entries) override;
    void selectAddress(int index) override { selectAddressIndex(index); }
    int mainAddressIndex() const override;
    void setMainAddress(const QString& address) override;
    void runMainAddressEntry() override;
    void focusOnButton() override;
    void gridChanged() override;
    void applyLanguage() override;
    void tellNotSent(const QString& reason) override;

    // The values the status poll fills: greyed, with the parameter grid's
    // note, while the link is lost.
    void showValuesLive(bool live);
    bool valuesLive() const { return live_; }
    // The line at the window's foot that says why values are not live or
    // why a button sent nothing.
    class QLabel* stateNote() const {
        return stateNote_;
    }

    class QLineEdit* field(int n) const;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    DriveSession& session_;
    MainWindow main_;
    class QLabel* stateNote_ = nullptr;
    class QTimer* notSentShown_ = nullptr;
    QString notSent_;
    bool live_ = true;
    void updateStateNote();
    void wireControls();
    void clearRefusal(int field);
};
