/*
 * Checks single program lines and flattens accepted ones into one list of steps for the drive to
 * run. lineError judges a line on its own, while setLines sees the whole program and so is the
 * place where jump targets are checked. Both parse the text afresh, in program mode.
 */
#include "SimProgram.h"

#include "ParameterTable.h"

namespace {

bool isProgramWord(const QString& w) {
    static const QStringList words = {
        QStringLiteral("ON"), QStringLiteral("OFF"), QStringLiteral("E"),  QStringLiteral("H"),  QStringLiteral("S"),
        QStringLiteral("LS"), QStringLiteral("RS"),  QStringLiteral("LF"), QStringLiteral("RF"), QStringLiteral("END")};
    return words.contains(w);
}

bool isInputName(const QString& n) {
    return n.size() == 2 && n[0] == QLatin1Char('I') && n[1] >= QLatin1Char('1') && n[1] <= QLatin1Char('8');
}

}  // namespace

// Stops at the first command that fails. Jump and call targets pass unchecked, since their label
// may stand in a line not yet entered.
QString SimProgram::lineError(const QString& line) {
    const SimParsedText parsed = parseSimText(line, true);
    if (!parsed.error.isEmpty()) return QStringLiteral("syntax error: ") + parsed.error;
    for (const SimCommand& c : parsed.commands) {
        switch (c.kind) {
        case SimCommand::Word:
            if (!isProgramWord(c.name)) return QStringLiteral("unknown command: ") + c.text;
            break;
        case SimCommand::Assign:
            if (simParameterIndex(c.name) < 0) return QStringLiteral("unknown parameter: ") + c.name;
            break;
        case SimCommand::Query: return QStringLiteral("not allowed in a program: ") + c.text;
        case SimCommand::If:
            if (c.name != QLatin1String("RUN") && !isInputName(c.name) && simParameterIndex(c.name) < 0)
                return QStringLiteral("unknown condition: ") + c.text;
            break;
        case SimCommand::Jump:
        case SimCommand::Call:
        case SimCommand::Return: break;
        }
    }
    return {};
}

int SimProgram::setLines(const QStringList& lines) {
    m_lines = lines;
    m_steps.clear();
    m_labels.clear();
    for (int i = 0; i < lines.size(); ++i) {
        const SimParsedText parsed = parseSimText(lines[i], true);
        // A label maps to the index the next appended step will get: after one step it maps to 1.
        // With a repeated label the first one wins.
        if (parsed.label >= 0 && !m_labels.contains(parsed.label)) m_labels.insert(parsed.label, int(m_steps.size()));
        for (const SimCommand& c : parsed.commands) m_steps.append(Step{i, c});
    }
    // Needs its own pass, because a jump may go forward to a label defined further down.
    for (const Step& s : m_steps) {
        if ((s.command.kind == SimCommand::Jump || s.command.kind == SimCommand::Call) &&
            !m_labels.contains(s.command.target))
            return s.command.target;
    }
    return -1;
}
