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

protected:
    void showEvent(QShowEvent* event) override;

private:
    TForm1& main_;
};
