/*
 * Simulates one drive that takes command bodies as text, builds the replies and moves its axis in
 * simulated time. execute() either collects program lines or parses the body and passes each
 * command to executeCommand(). A stored program runs through runProgram() and executeStep(),
 * started by a command and carried on by advance(), which also moves the position. Parameters live
 * in m_values, while m_saved holds what goes to the EEPROM file; several values are worked out
 * from the motion state when read. Errors are passed up as text, and an empty string means
 * success.
 */
#include "SimDrive.h"

#include "ParameterTable.h"
#include "SimEeprom.h"

#include <QDir>
#include <QFileInfo>
#include <QtDebug>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMaxProgramLines = 999;
constexpr int kReturnLevels = 8;
// Caps the steps of one runProgram() call, so that a program jumping in a circle without any wait
// still hands control back.
constexpr int kStepsPerSlice = 1000;
constexpr qint64 kCounterWrap = 2147483648LL;  // counters stay within their parameter's range

int indexOf(const char* name) {
    return simParameterIndex(QString::fromLatin1(name));
}

// Saving and loading share this test, so a file that names any other parameter is refused as a
// whole.
bool storable(const SimParameter& p) {
    return p.kind == SimParameter::Value && p.listed && p.number != 1716;
}

// Parses a value for parameter p; returns an error text or empty.
QString checkValue(const SimParameter& p, const QString& text, QString* normalised) {
    QString t = text.trimmed();
    if (t.startsWith(QLatin1Char('+'))) t.remove(0, 1);
    bool ok = false;
    if (p.decimal) {
        const double v = t.toDouble(&ok);
        if (!ok || !std::isfinite(v)) return QStringLiteral("invalid value: %1=%2").arg(p.name, text);
        if (v < double(p.min) || v > double(p.max))
            return QStringLiteral("value out of range: %1=%2 (%3..%4)").arg(p.name, text).arg(p.min).arg(p.max);
        *normalised = t;
        return {};
    }
    const qint64 v = t.toLongLong(&ok);
    if (!ok) return QStringLiteral("invalid value: %1=%2").arg(p.name, text);
    if (v < p.min || v > p.max)
        return QStringLiteral("value out of range: %1=%2 (%3..%4)").arg(p.name, text).arg(p.min).arg(p.max);
    *normalised = QString::number(v);
    return {};
}

}  // namespace

SimDrive::SimDrive(int address, const SimBusOptions& options) : m_options(options) {
    m_iP51 = indexOf("P51");
    m_iPos = indexOf("P336");
    m_iP134 = indexOf("P134");
    m_iP1031 = indexOf("P1031");
    m_iP1043 = indexOf("P1043");
    m_iP0 = indexOf("P0");
    m_iP1300 = indexOf("P1300");
    m_iAdc = indexOf("ADC");
    m_iW = indexOf("W");
    m_iV = indexOf("V");
    m_iP1050 = indexOf("P1050");
    m_iP1017 = indexOf("P1017");
    m_iP108 = indexOf("P108");
    m_iP41 = indexOf("P41");
    m_iP1019 = indexOf("P1019");
    m_iP1020 = indexOf("P1020");
    m_iP121 = indexOf("P121");
    m_iP122 = indexOf("P122");
    m_iP1037 = indexOf("P1037");
    m_iP1039 = indexOf("P1039");
    m_iP1029 = indexOf("P1029");
    m_iP1054 = indexOf("P1054");
    m_iP11 = indexOf("P11");
    m_iP12 = indexOf("P12");
    m_iP1004 = indexOf("P1004");
    m_iP1716 = indexOf("P1716");
    m_iD = indexOf("D");
    m_iWA = indexOf("WA");
    m_iWR = indexOf("WR");
    m_iWP = indexOf("WP");
    m_iP103 = indexOf("P103");
    m_iZ = indexOf("Z");

    const QList<SimParameter>& table = simParameterTableRef();
    m_defaults.resize(table.size());
    for (int i = 0; i < table.size(); ++i) m_defaults[i] = table[i].defaultValue;
    // Address and interface go into the defaults before these are copied, so the current and the
    // saved values start out with them, and loadEeprom() can take the address from here.
    m_defaults[m_iP1050] = QString::number(address);
    m_defaults[m_iP1017] = options.rs485 ? QStringLiteral("2") : QStringLiteral("0");
    m_values = m_defaults;
    m_saved = m_defaults;
    m_inputs = options.inputs & 0xff;
    m_analogue = options.analogue;
    m_values[m_iP11] = QString::number(options.errorWord);
    m_values[m_iP12] = QString::number(options.warningWord);
    m_program.setLines({});

    if (!options.eepromDir.isEmpty()) {
        m_eepromPath = QDir(options.eepromDir).filePath(QStringLiteral("drive%1.eeprom").arg(address));
        if (QFileInfo::exists(m_eepromPath)) loadEeprom();
    }
}

int SimDrive::address() const {
    return m_values[m_iP1050].toInt();
}

QByteArray SimDrive::line(const QString& text) {
    return text.toLatin1() + "\n\r";
}

// Used for query answers, the "pgm" prompt and the version; listings and error lines go through
// line() and keep LF CR whatever the option says.
QByteArray SimDrive::endedLine(const QString& text) const {
    switch (m_options.lineEnd) {
    case SimLineEnd::Cr: return text.toLatin1() + '\r';
    case SimLineEnd::CrLf: return text.toLatin1() + "\r\n";
    case SimLineEnd::LfCr: break;
    }
    return line(text);
}

double SimDrive::number(int index) const {
    return valueAt(index).toDouble();
}

// Counter steps per position unit. With 4096 encoder counts and P1054 at 2 it is 8192, so position
// 10 reads as 81920 in P51; with P1029 at 0 the counter equals the position.
double SimDrive::counterPerUnit() const {
    if (number(m_iP1029) == 0) return 1.0;
    return m_options.encoderCounts * number(m_iP1054);
}

// Indices tested here are computed from live state, so code that needs them must come through this
// method and not read m_values, whose entry for them may be out of date.
QString SimDrive::valueAt(int index) const {
    if (index == m_iP51) return QString::number(std::llround(m_position * counterPerUnit()));
    if (index == m_iPos) return inPosition() ? QStringLiteral("1") : QStringLiteral("0");
    if (index == m_iP134) return m_on ? QStringLiteral("ON") : QStringLiteral("OFF");
    if (index == m_iP1031) return m_limitWord;
    if (index == m_iP1043) return m_referenced ? QStringLiteral("POSR") : QStringLiteral("POS0");
    if (index == m_iP0) return m_running ? QStringLiteral("1") : QStringLiteral("0");
    if (index == m_iP1300) return QString::number(m_inputs);
    if (index == m_iAdc) return QString::number(m_analogue);
    if (index == m_iWA) return QString::number(std::llround(m_target));
    // Signed distance still to go; it is 0 as soon as the motion has ended.
    if (index == m_iWR) return QString::number(m_motion == Idle ? 0 : std::llround(m_target - m_position));
    if (index == m_iWP) return QString::number(std::llround(m_latched));
    return m_values[index];
}

QString SimDrive::valueText(const QString& name) const {
    const int i = simParameterIndex(name);
    return i < 0 ? QString() : valueAt(i);
}

QString SimDrive::listingLine(int index) const {
    const SimParameter& p = simParameterTableRef()[index];
    if (p.kind == SimParameter::StatusWord) return valueAt(index);
    return p.name + QLatin1Char('=') + valueAt(index) + p.unit;
}

// Unlike listingLine(), this answers with the name the tool asked for, and a running program shows
// as a bare "RUN" in place of a name and value.
QString SimDrive::queryLine(int index, const QString& askedName) const {
    const SimParameter& p = simParameterTableRef()[index];
    if (p.kind == SimParameter::StatusWord) return valueAt(index);
    if (index == m_iP0 && m_running) return QStringLiteral("RUN");
    return askedName + QLatin1Char('=') + valueAt(index) + p.unit;
}

QString SimDrive::setValue(int index, const QString& text) {
    const SimParameter& p = simParameterTableRef()[index];
    if (p.kind != SimParameter::Value) return QStringLiteral("parameter is read only: ") + p.name;
    QString value;
    const QString error = checkValue(p, text, &value);
    if (!error.isEmpty()) return error;

    // P51 and P1004 act instead of being stored: the first moves the position counter, the second
    // resets the drive on 3 and accepts other values in range without effect.
    if (index == m_iP51) {
        setPositionCounter(value.toDouble());
        return {};
    }
    if (index == m_iP1004) {
        if (value == QLatin1String("3")) factoryReset();
        return {};
    }
    m_values[index] = value;
    return {};
}

void SimDrive::setPositionCounter(double counter) {
    const double perUnit = counterPerUnit();
    // Reverses the conversion in valueAt(): 81920 at 8192 per unit gives position 10. A factor of
    // 0 would divide by zero, so the counter is then taken as the position itself.
    m_position = perUnit == 0 ? counter : counter / perUnit;
    // At rest the target follows, so that no motion seems outstanding. During a motion it stays,
    // and the distance left changes instead.
    if (m_motion == Idle) m_target = m_position;
}

double SimDrive::speedOf(int index) const {
    // The override is a percentage held within 1 to 200, and the base speed is at least 1. A speed
    // of 100 with P108 at 50 and a speed factor of 1 gives 50 units per second.
    const double override = std::clamp(number(m_iP108), 1.0, 200.0) / 100.0;
    return std::max(number(index), 1.0) * override * m_options.speedFactor;
}

QString SimDrive::startMotion(Motion kind, int direction, bool fast) {
    if (!m_on) return QStringLiteral("power stage is off");
    const double low = number(m_iP121);
    const double high = number(m_iP122);
    switch (kind) {
    case Positioning:
        m_target = std::clamp(number(m_iW), low, high);
        m_speed = speedOf(m_iV);
        break;
    case Jogging:
        // Jogging has no target of its own, so it heads for the limit on its side until something
        // stops it.
        m_target = direction > 0 ? high : low;
        m_speed = speedOf(fast ? m_iP1020 : m_iP1019);
        break;
    case Homing:
        m_target = std::clamp(0.0, low, high);
        m_speed = speedOf(m_iP41);
        m_referenced = false;
        break;
    case Idle: return {};
    }
    m_direction = m_target >= m_position ? 1 : -1;
    // A left jog that starts on the low limit has its target equal to its position, which the line
    // above counts as rightward. The requested direction is needed for advance() to report the
    // proper limit.
    if (kind == Jogging) m_direction = direction;
    m_limitWord = m_direction > 0 ? QStringLiteral("RF") : QStringLiteral("LF");
    m_motion = kind;
    m_settleUs = 0;
    return {};
}

void SimDrive::stopMotion() {
    // When idle this does nothing, so a repeated stop does not restart the settling time. P1037 is
    // in milliseconds: 200 becomes 200000 µs.
    if (m_motion != Idle) {
        m_motion = Idle;
        m_target = m_position;
        m_latched = m_position;
        m_settleUs = qint64(number(m_iP1037)) * 1000;
    }
}

void SimDrive::factoryReset() {
    // Address and interface survive the reset so that the drive can still be reached on its line.
    // The program is kept too, since the store below writes the present program lines. A failed
    // write is only logged, and the values in memory stay reset.
    const QString address = m_values[m_iP1050];
    const QString interface = m_values[m_iP1017];
    m_values = m_defaults;
    m_values[m_iP1050] = address;
    m_values[m_iP1017] = interface;
    m_saved = m_values;
    QString error;
    if (!m_eepromPath.isEmpty() && !storeEeprom(&error))
        qWarning("drix-sim: cannot write %s: %s", qPrintable(m_eepromPath), qPrintable(error));
}

bool SimDrive::storeEeprom(QString* error) {
    // Without a file there is nothing to write, which counts as success.
    if (m_eepromPath.isEmpty()) return true;
    const QList<SimParameter>& table = simParameterTableRef();
    SimEepromImage image;
    for (int i = 0; i < table.size(); ++i) {
        // Takes m_saved and not m_values, so that storing a newly entered program does not also
        // make unsaved parameter changes permanent.
        if (storable(table[i])) image.parameters.append({table[i].name, m_saved[i]});
    }
    image.program = m_program.lines();
    return writeSimEeprom(m_eepromPath, image, error);
}

void SimDrive::loadEeprom() {
    SimEepromImage image;
    QString error;
    bool ok = readSimEeprom(m_eepromPath, &image, &error);
    // Everything is checked on local copies first; one bad entry leaves the drive's values and
    // program untouched.
    QVector<QString> values = m_defaults;
    const QList<SimParameter>& table = simParameterTableRef();
    for (int k = 0; ok && k < image.parameters.size(); ++k) {
        const auto& [name, text] = image.parameters[k];
        const int i = simParameterIndex(name);
        // The lookup alone is not enough: the file must use the table's own spelling of the name.
        if (i < 0 || table[i].name != name || !storable(table[i])) {
            error = QStringLiteral("unknown parameter ") + name;
            ok = false;
            break;
        }
        QString normalised;
        error = checkValue(table[i], text, &normalised);
        ok = error.isEmpty();
        values[i] = normalised;
    }
    for (int k = 0; ok && k < image.program.size(); ++k) {
        error = SimProgram::lineError(image.program[k]);
        if (!error.isEmpty() || image.program.size() > kMaxProgramLines) {
            error = QStringLiteral("program line %1: %2").arg(k + 1).arg(error);
            ok = false;
        }
    }
    if (!ok) {
        qWarning("drix-sim: ignoring corrupt EEPROM file %s: %s", qPrintable(m_eepromPath), qPrintable(error));
        return;
    }
    // The address comes from the command line, whatever the file says.
    values[m_iP1050] = m_defaults[m_iP1050];
    m_values = values;
    m_saved = values;
    m_program.setLines(image.program);
}

void SimDrive::startProgram() {
    m_running = true;
    m_pc = 0;
    m_returns.clear();
    m_waitUs = 0;
    m_waitMotion = false;
    // Z counts program starts and goes from 2147483647 back to 0.
    m_values[m_iZ] = QString::number((m_values[m_iZ].toLongLong() + 1) % kCounterWrap);
}

void SimDrive::stopProgram() {
    // A motion under way goes on; callers that want the axis to stop call stopMotion() as well.
    m_running = false;
    m_waitUs = 0;
    m_waitMotion = false;
}

bool SimDrive::condition(const SimCommand& c) const {
    if (c.name == QLatin1String("RUN")) return m_running;
    double actual = 0;
    // I1 is bit 0 of the input word: with inputs 5 (binary 101), I1 and I3 read 1 and I2 reads 0.
    // Other operands compare as numbers, so a text value such as the "ON" of P134 counts as 0.
    if (c.name.size() == 2 && c.name[0] == QLatin1Char('I') && c.name[1].isDigit())
        actual = (m_inputs >> (c.name[1].digitValue() - 1)) & 1;
    else
        actual = valueText(c.name).toDouble();
    const double wanted = c.value.toDouble();
    switch (c.op.toLatin1()) {
    case '=': return actual == wanted;
    case '<': return actual < wanted;
    case '>': return actual > wanted;
    case '#': return actual != wanted;
    default: return false;
    }
}

// Runs the command at the program counter. In trace mode the tool waits for motion and
// delays itself, so the step does not hold the program.
QString SimDrive::executeStep(bool traced) {
    const QList<SimProgram::Step>& steps = m_program.steps();
    // Also catches an empty program, which ends here on its first step.
    if (m_pc < 0 || m_pc >= steps.size()) {
        stopProgram();
        return {};
    }
    const SimCommand& c = steps[m_pc].command;
    int next = m_pc + 1;
    QString error;
    switch (c.kind) {
    case SimCommand::Assign: {
        const int i = simParameterIndex(c.name);
        error = i < 0 ? QStringLiteral("unknown parameter: ") + c.name : setValue(i, c.value);
        // D is in tenths of a second: 15 gives 1500000 µs. The parameter is stored in either mode,
        // but the delay is set up only outside trace mode.
        if (error.isEmpty() && i == m_iD && !traced) m_waitUs = std::llround(c.value.toDouble() * 100000.0);
        break;
    }
    case SimCommand::Word:
        if (c.name == QLatin1String("ON")) {
            m_on = true;
        } else if (c.name == QLatin1String("OFF")) {
            m_on = false;
            stopMotion();
        } else if (c.name == QLatin1String("E") || c.name == QLatin1String("H")) {
            error = startMotion(c.name == QLatin1String("E") ? Positioning : Homing, 1, false);
            // Set only if the motion really began; runProgram() then holds the program until
            // inPosition() is true.
            m_waitMotion = error.isEmpty() && !traced;
        } else if (c.name == QLatin1String("S")) {
            stopMotion();
        } else if (c.name == QLatin1String("END")) {
            next = int(steps.size());
        } else {
            // Whatever word is left is run as a jog: a leading L means left and a trailing F means
            // fast. No wait is set, so the next steps run while the axis moves.
            const bool left = c.name.startsWith(QLatin1Char('L'));
            error = startMotion(Jogging, left ? -1 : 1, c.name.endsWith(QLatin1Char('F')));
        }
        break;
    case SimCommand::Jump: next = m_program.labelStep(c.target); break;
    case SimCommand::Call:
        // Eight return addresses fit; a ninth nested call is an error that stops the program.
        if (m_returns.size() >= kReturnLevels) {
            error = QStringLiteral("too many nested calls");
        } else {
            m_returns.append(next);
            next = m_program.labelStep(c.target);
        }
        break;
    case SimCommand::Return:
        if (m_returns.isEmpty())
            error = QStringLiteral("return without call");
        else
            next = m_returns.takeLast();
        break;
    case SimCommand::If:
        // A false condition skips exactly one command: an IF at step 4 goes on at step 6. If that
        // lies past the end, the program simply stops.
        if (!condition(c)) next = m_pc + 2;
        break;
    case SimCommand::Query: break;
    }
    // Counts each step, including one that fails.
    m_values[m_iP103] = QString::number((m_values[m_iP103].toLongLong() + 1) % kCounterWrap);
    if (!error.isEmpty() || next < 0) {
        // A program that cannot go on stops and raises the program error bit.
        m_values[m_iP11] = QString::number(m_values[m_iP11].toLongLong() | 0x0002);
        stopProgram();
        return error;
    }
    m_pc = next;
    // Running off the end stops the program at once and not on the next call, so P0 is correct
    // straight away.
    if (m_pc >= steps.size()) stopProgram();
    return {};
}

void SimDrive::runProgram() {
    // Goes on until a delay, an unfinished motion, trace mode, the end of the program or the step
    // budget holds it. A program held by the budget goes on with the next call.
    for (int budget = kStepsPerSlice; budget > 0 && m_running && !m_trace; --budget) {
        if (m_waitUs > 0) return;
        if (m_waitMotion) {
            if (!inPosition()) return;
            m_waitMotion = false;
        }
        executeStep(false);
    }
}

void SimDrive::advance(qint64 us) {
    // Lets steps that wait for nothing run before any time passes, even when us is 0.
    runProgram();
    while (us > 0) {
        // Time is cut into slices that end at the next event, so a program step starts when its
        // wait is over and not at the end of the call. With 10 units left at 50 per second,
        // advance(500000) first takes 200000 µs and then handles settling with the rest.
        qint64 dt = us;
        // Rounding up makes the slice long enough to reach the target, and the minimum of 1 keeps
        // the loop moving when the axis is already there.
        if (m_motion != Idle && m_speed > 0)
            dt = std::min(dt, std::max<qint64>(1, qint64(std::ceil(std::abs(m_target - m_position) / m_speed * 1e6))));
        if (m_settleUs > 0) dt = std::min(dt, m_settleUs);
        if (m_waitUs > 0) dt = std::min(dt, m_waitUs);
        dt = std::max<qint64>(dt, 1);

        if (m_motion != Idle) {
            const double step = m_speed * double(dt) / 1e6;
            const double remaining = m_target - m_position;
            // Landing exactly on the target avoids overshoot, and the limit comparisons below can
            // rely on the exact value.
            if (std::abs(remaining) <= step) {
                m_position = m_target;
                // Remembered because stopMotion() resets m_motion to Idle.
                const Motion finished = m_motion;
                stopMotion();
                if (finished == Homing) {
                    // The point reached is renumbered to P1039. The target must follow, or the
                    // drive would seem to be off its target while at rest.
                    m_position = number(m_iP1039);
                    m_target = m_position;
                    m_referenced = true;
                } else if (m_position >= number(m_iP122) && m_direction > 0) {
                    m_limitWord = QStringLiteral("RS");
                } else if (m_position <= number(m_iP121) && m_direction < 0) {
                    m_limitWord = QStringLiteral("LS");
                }
            } else {
                m_position += remaining > 0 ? step : -step;
            }
        } else if (m_settleUs > 0) {
            m_settleUs = std::max<qint64>(0, m_settleUs - dt);
        }
        // The delay runs down alongside motion and settling, within the same slice.
        if (m_waitUs > 0) m_waitUs = std::max<qint64>(0, m_waitUs - dt);
        us -= dt;
        runProgram();
    }
}

// Appends output to head and returns an error text or an empty string. Each successful command
// sets okDigit anew, so the acknowledgement reflects the last one: "ON E" ends in ok1.
QString SimDrive::executeCommand(const SimCommand& c, QByteArray* head, char* okDigit, bool* startsEntry) {
    switch (c.kind) {
    case SimCommand::Query: {
        const int i = simParameterIndex(c.name);
        // Parameters missing from listings are reported as unknown, with two exceptions: P1300 can
        // be read, and P1716 gets its own message.
        if (i < 0 || (!simParameterTableRef()[i].listed && i != m_iP1300 && i != m_iP1716))
            return QStringLiteral("unknown parameter: ") + c.name;
        if (i == m_iP1716) return QStringLiteral("parameter is write only: ") + c.name;
        *head += endedLine(queryLine(i, c.name));
        *okDigit = '0';
        return {};
    }
    case SimCommand::Assign: {
        const int i = simParameterIndex(c.name);
        if (i < 0) return QStringLiteral("unknown parameter: ") + c.name;
        const QString error = setValue(i, c.value);
        *okDigit = (i == m_iP1004 && c.value.trimmed() == QLatin1String("3")) ? '3' : '0';
        return error;
    }
    case SimCommand::Jump:
    case SimCommand::Call:
    case SimCommand::Return:
    case SimCommand::If: return QStringLiteral("only allowed in a program: ") + c.text;
    case SimCommand::Word: break;
    }

    const QString& w = c.name;
    *okDigit = '0';
    if (w == QLatin1String("ON")) {
        m_on = true;
    } else if (w == QLatin1String("OFF")) {
        m_on = false;
        stopMotion();
    } else if (w == QLatin1String("E") || w == QLatin1String("H")) {
        *okDigit = '1';
        // The reply does not wait for the motion: ok1 is given once it has started, and advance()
        // does the moving.
        return startMotion(w == QLatin1String("E") ? Positioning : Homing, 1, false);
    } else if (w == QLatin1String("LS") || w == QLatin1String("RS") || w == QLatin1String("LF") ||
               w == QLatin1String("RF")) {
        *okDigit = '1';
        return startMotion(Jogging, w.startsWith(QLatin1Char('L')) ? -1 : 1, w.endsWith(QLatin1Char('F')));
    } else if (w == QLatin1String("S")) {
        // Stops axis and program alike, whereas OFF leaves a program running, whose next motion
        // then fails because the power stage is off.
        stopMotion();
        stopProgram();
    } else if (w == QLatin1String("RUN")) {
        *okDigit = '2';
        startProgram();
        // Steps that need no waiting take effect before the reply is built; in trace mode nothing
        // runs until TR.
        runProgram();
    } else if (w == QLatin1String("END")) {
        stopProgram();
    } else if (w == QLatin1String("TRON")) {
        m_trace = true;
    } else if (w == QLatin1String("TROFF")) {
        m_trace = false;
        runProgram();
    } else if (w == QLatin1String("TR")) {
        // Runs one step and passes its error to the tool. Without a running program in trace mode
        // it has no effect and is still acknowledged.
        if (m_running && m_trace) return executeStep(true);
    } else if (w == QLatin1String("LIST.")) {
        *head += line(QString());
        // Shows the step that would run next, since m_pc has already moved on from the last one.
        if (m_running && m_pc < m_program.steps().size()) *head += line(m_program.steps()[m_pc].command.text);
    } else if (w == QLatin1String("LIST")) {
        *head += line(QString());
        for (const QString& l : m_program.lines()) *head += line(l);
    } else if (w.startsWith(QLatin1String("LISTP"))) {
        // "LISTP21.20" starts at entry 21 and lists 20 entries, 21 to 40. Without a range
        // everything is listed; a range without a dot leaves okCount false and is refused.
        const QString range = w.mid(5);
        int first = 1;
        int count = 100000;
        if (!range.isEmpty()) {
            const int dot = range.indexOf(QLatin1Char('.'));
            bool okFirst = false;
            bool okCount = false;
            first = range.left(dot).toInt(&okFirst);
            count = dot < 0 ? 0 : range.mid(dot + 1).toInt(&okCount);
            if (!okFirst || !okCount || first < 1 || count < 0) return QStringLiteral("unknown command: ") + c.text;
        }
        if (!m_options.rs485) *head += line(QString());
        const QList<SimParameter>& table = simParameterTableRef();
        int n = 0;
        for (int i = 0; i < table.size(); ++i) {
            if (!table[i].listed) continue;
            // Positions count listed parameters only, so they differ from table indices once an
            // unlisted one has been passed.
            ++n;
            if (n >= first && n < first + count) *head += line(listingLine(i));
        }
    } else if (w == QLatin1String("NEW")) {
        // The old program stops but remains in place until "quit", because new lines are gathered
        // in m_entryLines.
        stopProgram();
        m_entry = true;
        m_entryLines.clear();
        *head += endedLine(QStringLiteral("pgm"));
        *startsEntry = true;
    } else if (w == QLatin1String("QUIT")) {
        // Nothing to end outside program entry.
    } else if (w == QLatin1String("PSAVE")) {
        *okDigit = '3';
        // storeEeprom() writes m_saved, so it has to be updated first; on failure the old copy
        // returns, so that a later program store does not write values whose save was reported as
        // failed.
        const QVector<QString> before = m_saved;
        m_saved = m_values;
        QString error;
        if (!storeEeprom(&error)) {
            m_saved = before;
            return QStringLiteral("EEPROM write failed");
        }
    } else if (w == QLatin1String("VER")) {
        *head += endedLine(QStringLiteral("Version ") + m_options.firmware);
    } else {
        return QStringLiteral("unknown command: ") + c.text;
    }
    return {};
}

SimDrive::Reply SimDrive::execute(const QString& body) {
    Reply reply;
    if (m_entry) {
        if (body.trimmed().compare(QLatin1String("quit"), Qt::CaseInsensitive) == 0) {
            m_entry = false;
            // The new program replaces the old one and is stored even when a jump lacks its label;
            // the missing label then takes the place of the acknowledgement.
            const int missing = m_program.setLines(m_entryLines);
            QString error;
            if (!storeEeprom(&error))
                qWarning("drix-sim: cannot write %s: %s", qPrintable(m_eepromPath), qPrintable(error));
            if (missing >= 0) {
                reply.head = line(QStringLiteral("** jump to missing label L%1").arg(missing));
                return reply;
            }
            reply.ack = "ok0\n\r";
            return reply;
        }
        // A refused line is not kept, but entry mode stays on, so the tool can send the next line
        // or "quit".
        QString error = SimProgram::lineError(body);
        if (error.isEmpty() && m_entryLines.size() >= kMaxProgramLines) error = QStringLiteral("program memory full");
        if (!error.isEmpty()) {
            reply.head = line(QStringLiteral("** ") + error);
            return reply;
        }
        m_entryLines.append(body);
        reply.head = endedLine(QStringLiteral("pgm"));
        return reply;
    }

    const QString text = body.trimmed();
    // An empty body is acknowledged without a digit.
    if (text.isEmpty()) {
        reply.ack = "ok\n\r";
        return reply;
    }
    // The whole body is parsed before anything runs, so a syntax error anywhere means that no
    // command of it takes effect.
    const SimParsedText parsed = parseSimText(text, false);
    if (!parsed.error.isEmpty()) {
        reply.head = line(QStringLiteral("** syntax error: ") + parsed.error);
        return reply;
    }
    char okDigit = '0';
    for (const SimCommand& c : parsed.commands) {
        bool startsEntry = false;
        // Commands run in order and are not undone. For "ON FOO E" the power stage goes on, FOO
        // fails and E does not start; output gathered so far stays ahead of the error line, and no
        // acknowledgement follows.
        const QString error = executeCommand(c, &reply.head, &okDigit, &startsEntry);
        if (!error.isEmpty()) {
            reply.head += line(QStringLiteral("** ") + error);
            return reply;
        }
        // After NEW the "pgm" prompt is the whole answer, and anything behind it in the body is
        // ignored.
        if (startsEntry) return reply;
    }
    reply.ack = QByteArray("ok") + okDigit + "\n\r";
    return reply;
}
