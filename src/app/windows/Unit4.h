#pragma once
// The encoder result pop-up: shown for five seconds, then it hides itself.
#include <QTimer>
#include <QWidget>
#include <functional>

namespace Ui {
class TForm4;
}

class TForm4 : public QWidget {
    Q_OBJECT
public:
    TForm4();
    ~TForm4() override;
    Ui::TForm4* ui;

    QTimer Timer1;  // 5000 ms: closes the pop-up
    void Timer1Timer();
    // Called when Timer1 has hidden the pop-up.
    std::function<void()> onHidden;
};
