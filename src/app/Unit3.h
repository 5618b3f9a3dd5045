#pragma once
// The small dialog that asks before a program is overwritten and shows the
// controllers' own messages.
#include <QDialog>

namespace Ui {
class TOKBottomDlg;
}
class TForm1;

class TOKBottomDlg : public QDialog {
    Q_OBJECT
public:
    explicit TOKBottomDlg(TForm1& main);
    ~TOKBottomDlg() override;
    Ui::TOKBottomDlg* ui;

    // Message mode: shows a controller message; the queue waits until it is confirmed.
    void showMessage(const QString& message, const QString& title);
    // Question mode: asks before the program in the controller is overwritten.
    void showQuestion();
    void OKBtnClick();
    void CancelBtnClick();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void reject() override;

private:
    // Closing with the close box or Escape: OK for a message, cancel for the question.
    void closeBox();
    void placeControls(int width, int minHeight);
    TForm1& main_;
    class QScrollArea* scroll_ = nullptr;
};
