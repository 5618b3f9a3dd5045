#include "service/HelpIndex.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

struct TopicPage {
    HelpTopic topic;
    const char* name;  // file name after the language prefix; none for Contents
};

constexpr TopicPage kTopicPages[] = {
    {HelpTopic::Contents, nullptr},
    {HelpTopic::Index, "index"},
    {HelpTopic::Connection, "connection"},
    {HelpTopic::Interface, "interface"},
    {HelpTopic::ParameterList, "parameter-list"},
    {HelpTopic::ParameterEditor, "parameter-editor"},
    {HelpTopic::ParameterReference, "parameter-reference"},
    {HelpTopic::ParameterFiles, "parameter-files"},
    {HelpTopic::Eeprom, "eeprom"},
    {HelpTopic::Encoder, "encoder"},
    {HelpTopic::ProgramEditor, "program-editor"},
    {HelpTopic::ProgramTransfer, "program-transfer"},
    {HelpTopic::RunControl, "run-control"},
    {HelpTopic::ManualOperation, "manual-operation"},
    {HelpTopic::Status, "status"},
    {HelpTopic::Terminal, "terminal"},
    {HelpTopic::MasterMode, "master-mode"},
    {HelpTopic::FirmwareVersion, "firmware-version"},
};

// Help contexts and the page of their anchor "ctx-N". The main window has
// context 1. The parameter editor makes the number of the parameter clicked
// the help context, so every parameter number of the description files is a
// context with its anchor at the parameter's entry; a few editors use the
// number of the first of a group instead (1025 for the message outputs, 1080
// for the registers, 1100 for the wait times, 1101 for the flags, 1201 for the
// outputs, 11 for the error and warning words) and parameter 0 uses 1000.
// Context 0 means none.
struct ContextRange {
    int first;
    int last;
    HelpTopic topic;
};

constexpr ContextRange kHelpContexts[] = {
    {1, 1, HelpTopic::Contents},
    {2, 3, HelpTopic::ParameterReference},
    {11, 12, HelpTopic::ParameterReference},
    {41, 42, HelpTopic::ParameterReference},
    {44, 44, HelpTopic::ParameterReference},
    {47, 47, HelpTopic::ParameterReference},
    {51, 51, HelpTopic::ParameterReference},
    {76, 76, HelpTopic::ParameterReference},
    {91, 91, HelpTopic::ParameterReference},
    {100, 103, HelpTopic::ParameterReference},
    {108, 108, HelpTopic::ParameterReference},
    {121, 123, HelpTopic::ParameterReference},
    {134, 134, HelpTopic::ParameterReference},
    {138, 138, HelpTopic::ParameterReference},
    {147, 147, HelpTopic::ParameterReference},
    {160, 160, HelpTopic::ParameterReference},
    {265, 265, HelpTopic::ParameterReference},
    {336, 336, HelpTopic::ParameterReference},
    {403, 403, HelpTopic::ParameterReference},
    {1000, 1000, HelpTopic::ParameterReference},
    {1001, 1014, HelpTopic::ParameterReference},
    {1017, 1047, HelpTopic::ParameterReference},
    {1050, 1050, HelpTopic::ParameterReference},
    {1053, 1055, HelpTopic::ParameterReference},
    {1058, 1068, HelpTopic::ParameterReference},
    {1070, 1073, HelpTopic::ParameterReference},
    {1080, 1103, HelpTopic::ParameterReference},
    {1117, 1117, HelpTopic::ParameterReference},
    {1119, 1121, HelpTopic::ParameterReference},
    {1125, 1132, HelpTopic::ParameterReference},
    {1134, 1136, HelpTopic::ParameterReference},
    {1138, 1145, HelpTopic::ParameterReference},
    {1148, 1150, HelpTopic::ParameterReference},
    {1152, 1156, HelpTopic::ParameterReference},
    {1158, 1169, HelpTopic::ParameterReference},
    {1171, 1171, HelpTopic::ParameterReference},
    {1201, 1216, HelpTopic::ParameterReference},
    {1300, 1300, HelpTopic::ParameterReference},
    {1716, 1716, HelpTopic::ParameterReference},
};

const ContextRange* contextRange(int context) {
    for (const ContextRange& r : kHelpContexts)
        if (context >= r.first && context <= r.last) return &r;
    return nullptr;
}

QString languagePrefix(int language) {
    return language == 1 ? QStringLiteral("de-") : QStringLiteral("en-");
}

QString defaultHelpFileName(int language) {
    return QLatin1String(language == 1 ? kDefaultHelpFileGerman : kDefaultHelpFileEnglish);
}

// The settings name without directory and extension; a Windows path is cut
// at its backslashes as well as at slashes.
QString helpStem(const QString& settingsName) {
    const qsizetype slash =
        std::max(settingsName.lastIndexOf(QLatin1Char('/')), settingsName.lastIndexOf(QLatin1Char('\\')));
    const QString base = settingsName.mid(slash + 1);
    const qsizetype dot = base.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? base.left(dot) : base;
}

// "<stem>.html" in the help folder of the first data directory that holds
// it; a name that differs only in case counts.
QString findPage(const QString& stem, const QStringList& dataDirs) {
    if (stem.isEmpty() || stem.startsWith(QLatin1Char('.'))) return {};
    const QString fileName = stem + QStringLiteral(".html");
    for (const QString& dataDir : dataDirs) {
        const QDir dir(QDir(dataDir).filePath(QLatin1String(kHelpFolder)));
        const QFileInfo exact(dir.filePath(fileName));
        if (exact.isFile()) return exact.absoluteFilePath();
        const QStringList pages = dir.entryList({QStringLiteral("*.html")}, QDir::Files);
        for (const QString& page : pages)
            if (page.compare(fileName, Qt::CaseInsensitive) == 0) return dir.absoluteFilePath(page);
    }
    return {};
}

QUrl pageUrl(const QString& page, const QString& anchor) {
    QUrl url = QUrl::fromLocalFile(page);
    if (!anchor.isEmpty()) url.setFragment(anchor);
    return url;
}

// The topic's page when it exists, else the contents page without an anchor.
QUrl topicUrl(const QString& contentsPage, int language, HelpTopic topic, const QString& anchor) {
    if (contentsPage.isEmpty()) return {};
    const QString page = topicPage(contentsPage, language, topic);
    if (!QFileInfo(page).isFile()) return pageUrl(contentsPage, {});
    return pageUrl(page, anchor);
}

}  // namespace

QList<HelpTopic> helpTopics() {
    QList<HelpTopic> topics;
    for (const TopicPage& p : kTopicPages) topics.append(p.topic);
    return topics;
}

QString helpFile(int language, const QString& settingsName, const QStringList& dataDirs) {
    const QString page = findPage(helpStem(settingsName), dataDirs);
    if (!page.isEmpty()) return page;
    return findPage(helpStem(defaultHelpFileName(language)), dataDirs);
}

QString topicPage(const QString& contentsPage, int language, HelpTopic topic) {
    if (contentsPage.isEmpty()) return {};
    for (const TopicPage& p : kTopicPages) {
        if (p.topic != topic) continue;
        if (!p.name) return contentsPage;
        return QFileInfo(contentsPage)
            .dir()
            .filePath(languagePrefix(language) + QLatin1String(p.name) + QStringLiteral(".html"));
    }
    return {};
}

QUrl samePageInLanguage(const QUrl& shown, const QString& contentsPage, int language) {
    if (contentsPage.isEmpty()) return {};
    const QString name = QFileInfo(shown.toLocalFile()).fileName();
    for (const int from : {1, 2}) {
        const QString prefix = languagePrefix(from);
        if (!name.startsWith(prefix)) continue;
        const QString page = QFileInfo(contentsPage).dir().filePath(languagePrefix(language) + name.mid(prefix.size()));
        if (QFileInfo(page).isFile()) return pageUrl(page, shown.fragment());
    }
    return pageUrl(contentsPage, {});
}

QUrl contextUrl(const QString& contentsPage, int language, int context) {
    const ContextRange* range = contextRange(context);
    if (!range) return contentsPage.isEmpty() ? QUrl() : pageUrl(contentsPage, {});
    return topicUrl(contentsPage, language, range->topic, QStringLiteral("ctx-%1").arg(context));
}

QUrl parameterUrl(const QString& contentsPage, int language, int number) {
    return topicUrl(contentsPage, language, HelpTopic::ParameterReference, QStringLiteral("par-%1").arg(number));
}

QList<int> helpContexts() {
    QList<int> contexts;
    for (const ContextRange& r : kHelpContexts)
        for (int c = r.first; c <= r.last; ++c) contexts.append(c);
    return contexts;
}
