/*
 * Reads command text from left to right with a single cursor and turns it into a list of
 * SimCommand entries. The helpers take a start index and return the first index they do not
 * accept, so the main loop can chain them. Each round reads a name, and the character after it
 * decides between assignment, query, condition, jump and plain word. Parsing ends at the first
 * token that cannot be read, with commands found earlier still in the list. Callers therefore have
 * to look at the error before they use the commands.
 */
#include "SimCommand.h"

namespace {

bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('.') || c == QLatin1Char('_');
}

// Letters are left out on purpose: they end a value, so the next name may follow it directly. This
// tests characters and not numbers, so "1-2" gets through here and is refused when the drive
// converts the value.
bool isValueChar(QChar c) {
    return c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char('+');
}

int skipBlanks(const QString& s, int i) {
    while (i < s.size() && (s[i] == QLatin1Char(' ') || s[i] == QLatin1Char('\t'))) ++i;
    return i;
}

int readWhile(const QString& s, int i, bool (*pred)(QChar)) {
    while (i < s.size() && pred(s[i])) ++i;
    return i;
}

// "GT5", "GT 5", "GOTO 5": the label number after the keyword; -1 when none follows.
int readTarget(const QString& s, int& i) {
    // The caller's index moves past the digits only on success; on -1 it still stands right behind
    // the keyword, which is where the caller's error text ends.
    int j = skipBlanks(s, i);
    const int start = j;
    while (j < s.size() && s[j].isDigit()) ++j;
    if (j == start) return -1;
    i = j;
    return s.mid(start, j - start).toInt();
}

}  // namespace

SimParsedText parseSimText(const QString& text, bool programLine) {
    SimParsedText out;
    int i = skipBlanks(text, 0);

    if (programLine && i < text.size() && text[i].toUpper() == QLatin1Char('L')) {
        int j = i + 1;
        while (j < text.size() && text[j].isDigit()) ++j;
        // Digits must follow the L, and then a blank or the end. "L10 GT 5" gives label 10 and
        // goes on at "GT", while "LS" has no digits and stays a command.
        if (j > i + 1 && (j == text.size() || text[j] == QLatin1Char(' '))) {
            out.label = text.mid(i + 1, j - i - 1).toInt();
            i = skipBlanks(text, j);
        }
    }

    while (i < text.size()) {
        const int start = i;
        const int nameEnd = readWhile(text, i, isNameChar);
        // No name starts here, so looping on would not advance. The text up to the next blank
        // becomes the error: "=5 ON" reports "=5".
        if (nameEnd == i) {
            out.error = text.mid(i).section(QLatin1Char(' '), 0, 0);
            return out;
        }
        SimCommand c;
        c.column = start;
        QString name = text.mid(i, nameEnd - i).toUpper();
        i = nameEnd;

        if (i < text.size() && text[i] == QLatin1Char('=')) {
            const int valueStart = i + 1;
            const int valueEnd = readWhile(text, valueStart, isValueChar);
            c.kind = SimCommand::Assign;
            c.name = name;
            c.value = text.mid(valueStart, valueEnd - valueStart);
            i = valueEnd;
            // The extra character shows what stood in place of the value: "V=x" is reported whole
            // and not as "V=".
            if (c.value.isEmpty()) {
                out.error = text.mid(start, i - start + 1);
                return out;
            }
        } else if (i < text.size() && text[i] == QLatin1Char('?')) {
            c.kind = SimCommand::Query;
            c.name = name;
            ++i;
        } else if (name == QLatin1String("IF")) {
            c.kind = SimCommand::If;
            int j = skipBlanks(text, i);
            const int operandEnd = readWhile(text, j, [](QChar ch) { return ch.isLetterOrNumber(); });
            c.name = text.mid(j, operandEnd - j).toUpper();
            j = operandEnd;
            if (c.name.isEmpty()) {
                out.error = text.mid(start);
                return out;
            }
            if (c.name != QLatin1String("RUN")) {
                // This has to be tested before the single characters; otherwise "<" would match
                // first and ">" would be taken for a missing value.
                if (text.mid(j, 2) == QLatin1String("<>")) {
                    c.op = QLatin1Char('#');
                    j += 2;
                } else if (j < text.size() && (text[j] == QLatin1Char('=') || text[j] == QLatin1Char('<') ||
                                               text[j] == QLatin1Char('>'))) {
                    c.op = text[j];
                    ++j;
                } else {
                    out.error = text.mid(start);
                    return out;
                }
                const int valueEnd = readWhile(text, j, isValueChar);
                c.value = text.mid(j, valueEnd - j);
                j = valueEnd;
                if (c.value.isEmpty()) {
                    out.error = text.mid(start);
                    return out;
                }
            }
            i = j;
        } else {
            c.kind = SimCommand::Word;
            c.name = name;
            static const char* const jumps[] = {"GOSUB", "GOTO", "GS", "GT"};
            for (const char* kw : jumps) {
                const QLatin1String key(kw);
                // The name scan also takes digits, so "GT5" arrives as one name and its target is
                // the rest, 5. For "GT 5" the rest is empty and the number is read from the text.
                // A rest that is not all digits, as in "GTX", leaves the command a plain word.
                if (!name.startsWith(key)) continue;
                const QString rest = name.mid(key.size());
                bool digits = !rest.isEmpty();
                for (QChar ch : rest) digits = digits && ch.isDigit();
                if (!rest.isEmpty() && !digits) continue;
                c.kind = key.size() == 2 ? (key == QLatin1String("GS") ? SimCommand::Call : SimCommand::Jump)
                                         : (key == QLatin1String("GOSUB") ? SimCommand::Call : SimCommand::Jump);
                c.name = key;
                if (digits) {
                    c.target = rest.toInt();
                } else {
                    c.target = readTarget(text, i);
                    if (c.target < 0) {
                        out.error = text.mid(start, i - start);
                        return out;
                    }
                }
                break;
            }
            if (c.kind == SimCommand::Word && name == QLatin1String("RT")) c.kind = SimCommand::Return;
        }
        c.text = text.mid(start, i - start);
        out.commands.append(c);
        // The command is already in the list when this error is raised.
        if (i < text.size() && text[i] != QLatin1Char(' ') && text[i] != QLatin1Char('\t') &&
            c.kind != SimCommand::Assign) {
            // "ON?x", "E;": something sticks to a command that is not an assignment
            out.error = text.mid(start).section(QLatin1Char(' '), 0, 0);
            return out;
        }
        i = skipBlanks(text, i);
    }
    return out;
}
