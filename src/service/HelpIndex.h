#pragma once
// The help: HTML pages in the folder "help" of the data directories, one set
// per language. The settings file names a help file per language
// (HelpFileGerman, HelpFileEnglish, such as "DRIX_HILFE_2008.hlp"); the stem
// of that name selects the contents page of the same stem ("DRIX_HILFE_2008.html").
// Beside it stand the topic pages, named by language and topic ("de-terminal.html",
// "en-terminal.html"). Every help context has its anchor "ctx-N" on one page;
// every parameter its entry "par-N" on the parameter reference page.
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

inline constexpr char kDefaultHelpFileGerman[] = "DRIX_HILFE_2008.hlp";
inline constexpr char kDefaultHelpFileEnglish[] = "DRIX_HELP_2008.hlp";
inline constexpr char kHelpFolder[] = "help";

enum class HelpTopic {
    Contents,  // the page named by the settings file; also the main window's topic
    Index,
    Connection,
    Interface,
    ParameterList,
    ParameterEditor,
    ParameterReference,
    ParameterFiles,
    Eeprom,
    Encoder,
    ProgramEditor,
    ProgramTransfer,
    RunControl,
    ManualOperation,
    Status,
    Terminal,
    MasterMode,
    FirmwareVersion,
};

// All topics, in the order of the contents page.
QList<HelpTopic> helpTopics();

// The contents page for Language 1 (German) or 2 (English): the page
// "<stem>.html" in the folder "help" of the first data directory that holds
// it, where <stem> is the settings name without directory and extension (a
// directory part in the name is ignored, so a name can never lead outside the
// data directories; the case of the name is not significant). An empty name,
// or one whose page exists nowhere, gives the default page of the language.
// Empty when that is missing too.
QString helpFile(int language, const QString& settingsName, const QStringList& dataDirs);

// The page of a topic beside the contents page; the contents page itself for
// Contents. Empty when contentsPage is empty.
QString topicPage(const QString& contentsPage, int language, HelpTopic topic);

// The page `shown` in the help of `language`, whose contents page is
// `contentsPage`: the same topic page and anchor in that language when it
// exists, else that contents page. A page of neither help is left to the
// contents page too.
QUrl samePageInLanguage(const QUrl& shown, const QString& contentsPage, int language);

// The place of a help context: its page with the anchor "ctx-N". A context
// without an anchor (0 among them, which means none) and a topic page that
// does not exist lead to the contents page. Empty when contentsPage is empty.
QUrl contextUrl(const QString& contentsPage, int language, int context);

// The entry of parameter `number` on the parameter reference page (anchor
// "par-N"); the contents page when the reference page does not exist.
QUrl parameterUrl(const QString& contentsPage, int language, int number);

// Every help context that has an anchor, ascending.
QList<int> helpContexts();
