#pragma once
// The encoder result pop-up.
#include <QWidget>

namespace Ui { class TForm4; }

class TForm4 : public QWidget {
    Q_OBJECT
public:
    TForm4();
    ~TForm4() override;
    Ui::TForm4* ui;
};
