#pragma once

#include "SimOptions.h"
#include "SimProgram.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVector>

// One simulated controller: parameters, program memory, motion and program run.
// It answers the body of a command (the text after "#" and the address, without CR);
// the line it sits on (SimBus) adds the echo and decides when the bytes leave.
class SimDrive {
public:
    struct Reply {
        QByteArray head;  // what follows the echo's line feed: value lines, listings, "pgm", "**" messages
        QByteArray ack;   // "ok0\n\r" ... "ok4\n\r", "ok\n\r", or empty when the command was rejected
    };

    SimDrive(int address, const SimBusOptions& options);

    int address() const;
    // Six date digits of this drive's "Version" line (a bus may mix firmware).
    void setFirmware(const QString& digits) { m_options.firmware = digits; }
    Reply execute(const QString& body);
    void advance(qint64 us);

    // State, for tests and the executable.
    QString valueText(const QString& name) const;  // the value a query reports, without its unit
    QStringList programLines() const { return m_program.lines(); }
    bool isOn() const { return m_on; }
    bool isMoving() const { return m_motion != Idle; }
    bool inPosition() const { return m_motion == Idle && m_settleUs <= 0; }
    bool programRunning() const { return m_running; }
    bool traceMode() const { return m_trace; }
    bool programEntry() const { return m_entry; }
    void setInputs(int bits) { m_inputs = bits & 0xff; }
    void setAnalogue(int value) { m_analogue = value; }
    void setErrorWord(int bits) { m_values[m_iP11] = QString::number(bits); }
    void setWarningWord(int bits) { m_values[m_iP12] = QString::number(bits); }
    QString eepromPath() const { return m_eepromPath; }

private:
    enum Motion { Idle, Positioning, Jogging, Homing };

    static QByteArray line(const QString& text);      // ended by LF CR
    QByteArray endedLine(const QString& text) const;  // value, "Version" and "pgm" lines: options.lineEnd
    QString valueAt(int index) const;
    QString listingLine(int index) const;
    QString queryLine(int index, const QString& askedName) const;
    QString setValue(int index, const QString& text);  // returns an error text, empty on success
    QString executeCommand(const SimCommand& c, QByteArray* head, char* okDigit, bool* startsEntry);
    QString startMotion(Motion kind, int direction, bool fast);
    void stopMotion();
    void setPositionCounter(double counter);
    double counterPerUnit() const;
    void factoryReset();
    bool storeEeprom(QString* error);
    void loadEeprom();
    void startProgram();
    void stopProgram();
    QString executeStep(bool traced);
    void runProgram();
    bool condition(const SimCommand& c) const;
    double number(int index) const;
    double speedOf(int index) const;

    SimBusOptions m_options;
    QString m_eepromPath;
    QVector<QString> m_defaults;
    QVector<QString> m_values;
    QVector<QString> m_saved;
    SimProgram m_program;

    bool m_entry = false;
    QStringList m_entryLines;

    bool m_on = false;
    Motion m_motion = Idle;
    double m_position = 0;  // position units
    double m_target = 0;
    double m_speed = 0;  // units per second
    int m_direction = 1;
    qint64 m_settleUs = 0;
    bool m_referenced = false;
    QString m_limitWord = QStringLiteral("RF");
    double m_latched = 0;

    bool m_running = false;
    bool m_trace = false;
    int m_pc = 0;
    QList<int> m_returns;
    qint64 m_waitUs = 0;
    bool m_waitMotion = false;

    int m_inputs = 0;
    int m_analogue = 512;

    // Table indices with a role of their own.
    int m_iP51, m_iPos, m_iP134, m_iP1031, m_iP1043, m_iP0, m_iP1300, m_iAdc, m_iW, m_iV, m_iP1050, m_iP1017, m_iP108,
        m_iP41, m_iP1019, m_iP1020, m_iP121, m_iP122, m_iP1037, m_iP1039, m_iP1029, m_iP1054, m_iP11, m_iP12, m_iP1004,
        m_iP1716, m_iD, m_iWA, m_iWR, m_iWP, m_iP103, m_iZ;
};
