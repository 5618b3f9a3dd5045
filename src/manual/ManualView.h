#pragma once
// What the manual operation window's logic needs of the window (TForm2) and,
// through it, of the main window.
#include "parameters/editor/ValueInput.h"

#include <QString>
#include <QStringList>

namespace manual {

class ManualView {
public:
    virtual ~ManualView() = default;

    // The main window's port Serial1.
    virtual bool portOpen() const = 0;
    virtual void openPort() = 0;

    // The nine parameter fields Edit1..Edit9 (field 1..9) and their unit labels.
    virtual QString fieldText(int field) const = 0;
    virtual void setFieldText(int field, const QString& text) = 0;
    virtual void setUnit(int field, const QString& unit) = 0;
    // The field whose parameter has no row in the list: empty, disabled, `hint` as its hint.
    virtual void setFieldUnknown(int field, bool unknown, const QString& hint) = 0;
    // 1..9 for the field that has the window's focus, 0 for any other control.
    virtual int focusedField() const = 0;
    // A typed value that may not be sent: shown at the field, nothing sent.
    virtual void refuseEntry(int field, const valueinput::Check& check, const QString& reason) = 0;
    // A button, field or the slider sent nothing, for `reason` (the link is
    // down, the port closed): said in the window, not left without a word.
    virtual void tellNotSent(const QString& /*reason*/) {}

    // The speed override slider TrackBar1 (setting it runs its change
    // handling when the position changes) and its label Label26.
    virtual void setOverride(int position) = 0;
    virtual void showOverride(const QString& text) = 0;

    // The analogue input, Label29 and Label30.
    virtual void setAnalogueVisible(bool on) = 0;

    // The window's address box ComboBox1 and its caption Label31.
    virtual void fillAddresses(const QStringList& entries) = 0;
    virtual void showAddressBox(bool on) = 0;
    virtual void selectAddress(int index) = 0;
    // The position selected in the main window's address list ListBox1, -1 for none.
    virtual int mainAddressIndex() const = 0;
    // The main window's address box (ComboBox1), and its address entry (Enter).
    virtual void setMainAddress(const QString& address) = 0;
    virtual void runMainAddressEntry() = 0;
    // The focus goes to Button2 ("ON").
    virtual void focusOnButton() = 0;

    // The parameter grid StringGrid2 changed.
    virtual void gridChanged() = 0;
    // Sprachauswahl_Form2.
    virtual void applyLanguage() = 0;
};

}
