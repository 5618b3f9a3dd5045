#pragma once
// The small dialog that asks before a program is overwritten and shows the
// controllers' own messages.
#include <QDialog>

namespace Ui { class TOKBottomDlg; }
class TForm1;

class TOKBottomDlg : public QDialog {
    Q_OBJECT
public:
    explicit TOKBottomDlg(TForm1& main);
    ~TOKBottomDlg() override;
    Ui::TOKBottomDlg* ui;

    // Message mode: shows a controller message; the queue waits until it is confirmed.
    void showMessage(const QString& message, const QString& title);
    void OKBtnClick();
    void CancelBtnClick();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void confirm();
    TForm1& main_;
};
