#pragma once
// The small dialog that asks before a program is overwritten and shows the
// controllers' own messages.
#include <QDialog>
#include <functional>

namespace Ui {
class TOKBottomDlg;
}
class PageSwitch;
struct Shared;

class TOKBottomDlg : public QDialog {
    Q_OBJECT
public:
    // What it asks of the main window.
    struct WindowSteps {
        PageSwitch& pages;
        // The "program is being written" notice stands: the dialog leaves it room.
        std::function<bool()> writingNoticeShown;
        // The manual operation window is out of use while a message stands.
        std::function<void()> disableManualWindow;
        // The question's texts in the language chosen.
        std::function<void()> applyQuestionTexts;
        // A controller message confirmed: the queue goes on.
        std::function<void()> messageConfirmed;
        // The question's answers.
        std::function<void()> overwriteConfirmed, overwriteCancelled;
    };
    // `main` is its parent.
    TOKBottomDlg(QWidget& main, const Shared& shared, WindowSteps steps);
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
    const Shared& S;
    WindowSteps steps_;
    class QScrollArea* scroll_ = nullptr;
};
