#pragma once
// The manual operation window.
#include <QWidget>

namespace Ui { class TForm2; }
class TForm1;

class TForm2 : public QWidget {
    Q_OBJECT
public:
    explicit TForm2(TForm1& main);
    ~TForm2() override;
    Ui::TForm2* ui;

    // The drive address box of this window (shown with more than one drive).
    void showAddress(const QString& address);
    void showAddressBox(bool on);
    void selectAddressIndex(int index);
    int selectedAddressIndex() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    TForm1& main_;
};
