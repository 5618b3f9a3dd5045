#pragma once
// Applying the text catalogue to the windows, and the German/English switch.
#include <memory>

class QTranslator;
class TForm1;

class LanguageSwitch {
public:
    explicit LanguageSwitch(TForm1& form);
    ~LanguageSwitch();

    void init_Texte();
    // Applies the current language to the main window; reloadDescriptions 1
    // reloads the description files, any other value relabels the grid.
    void Sprachauswahl(int language, int reloadDescriptions);
    void Sprachauswahl_Form2();
    void Sprachauswahl_unit3();
    void Deutsch1Click();
    void english1Click();
    // The main window's and the application's help file by language.
    void applyHelpFile();

private:
    TForm1& f;
    // Qt's own German texts (standard buttons, file dialog) and the tool's.
    std::unique_ptr<QTranslator> qtGerman_, ownGerman_;
    void switchTo(int language);
    void applyTranslators(int language);
};
