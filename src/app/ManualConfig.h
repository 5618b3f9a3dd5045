#pragma once
// Setting the interface by hand and choosing the drive address.
class TForm1;

class ManualConfig {
public:
    explicit ManualConfig(TForm1& form) : f(form) {}

    void ManuellKonfigurieren1Click();
    void ComboBox2Exit();
    void Combobox2_Exit_Handler();
    void Achse1Click();
    void Timer14Timer();
    void ListBox1DblClick();
    void ComboBox1KeyPress(int key);
    void DRIX_ini_file_schreiben();

private:
    TForm1& f;
};
