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
    void FormActivate() { Operation.windowActivated(); }
    void FormDeactivate() { Operation.windowDeactivated(); }
    void FormClick() { Operation.windowClicked(); }
    void ComboBox1Click(int index) { Operation.chooseAddress(index); }
    void TrackBar1Change(int position) { Operation.overrideMoved(position); }
    void Timer1Timer() { Operation.sliderGuardElapsed(); }
    void Edit1KeyPress() { Operation.fieldEntered(); }
    void EditExit(int field) { Operation.fieldLeft(field); }
    void Button1Click() { Operation.stopAndZeroPosition(); }
    void Button2Click() { Operation.pressButton(2); }
    void Button4Click() { Operation.pressButton(4); }
    void Button5Click() { Operation.pressButton(5); }
    void Button6Click() { Operation.pressButton(6); }
    void Button7Click() { Operation.pressButton(7); }
    void Button8Click() { Operation.pressButton(8); }
    void Button9Click() { Operation.pressButton(9); }
    void Button10Click() { Operation.pressButton(10); }
    void Button11Click() { Operation.pressButton(11); }
    void Button12Click() { Operation.pressButton(12); }
    void Button13Click() { Operation.pressButton(13); }
    void Button14Click() { Operation.pressButton(14); }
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
