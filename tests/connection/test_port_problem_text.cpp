// The words for a port that did not open: each fault its own message in
// both languages, and permission advice that never hands out root's group.
#include "connection/PortProblemText.h"

#include <QTest>

namespace {
// Port and path are fixed, so every table row can expect the same label, COM3 (/dev/ttyUSB0). Only
// the permission rows pass a group and its two flags; the other faults leave the group empty.
PortProblem problem(PortFault fault, const QString& group = {}, bool groupIsRoot = false, bool groupMayUse = false) {
    PortProblem p;
    p.Fault = fault;
    p.Port = 3;
    p.Path = QStringLiteral("/dev/ttyUSB0");
    p.Group = group;
    p.GroupIsRoot = groupIsRoot;
    p.GroupMayUse = groupMayUse;
    // Detail means different things by fault. For Setting it is the name of the refused setting,
    // which the text has to quote; for the rest it is a system error text, which only the "other"
    // row looks for.
    p.Detail = fault == PortFault::Setting ? QStringLiteral("Baudrate 460800") : QStringLiteral("Input/output error");
    return p;
}
}  // namespace

// QtTest runs each private slot as a test of its own. A slot whose name ends in _data fills the
// table for the slot of the same name, which then runs once per row, fetching the columns by name.
class TestPortProblemText : public QObject {
    Q_OBJECT
private slots:
    void eachFaultInBothLanguages_data() {
        QTest::addColumn<PortProblem>("p");
        QTest::addColumn<QStringList>("german");  // all of these in the German text
        QTest::addColumn<QStringList>("english");
        QTest::addColumn<QStringList>("never");  // in neither
        // These are matched as plain substrings, so "-aG root" catches a usermod line for that
        // group whatever stands around it. The other entries catch advice to run the program
        // itself as root, in either language.
        const QStringList noRoot{"-aG root", "als root", "as root", "sudo drix"};
        QTest::newRow("busy") << problem(PortFault::Busy)
                              << QStringList{"COM3 (/dev/ttyUSB0)", "belegt", "anderes Programm"}
                              << QStringList{"COM3 (/dev/ttyUSB0)", "busy", "another program"} << noRoot;
        QTest::newRow("missing") << problem(PortFault::Missing)
                                 << QStringList{"nicht vorhanden", "eingesteckt", "ports.ini"}
                                 << QStringList{"is not there", "plugged in", "ports.ini"} << noRoot;
        // The text has to show the assignment ready to copy, built from this problem's own port
        // number and path: 3 and /dev/ttyUSB0 become COM3=/dev/ttyUSB0.
        QTest::newRow("not assigned") << problem(PortFault::NotAssigned)
                                      << QStringList{"COM3 ist keinem Gerät", "COM3=/dev/ttyUSB0"}
                                      << QStringList{"COM3 is not assigned", "COM3=/dev/ttyUSB0"} << noRoot;
        QTest::newRow("not serial") << problem(PortFault::NotSerial) << QStringList{"keine serielle Schnittstelle"}
                                    << QStringList{"not a serial port"} << noRoot;
        // The group is not root and may use the port, so joining it is enough. A udev rule would
        // be needless work here, which is why "udev" is added to the forbidden words for this row
        // alone.
        QTest::newRow("group dialout") << problem(PortFault::NoPermission, "dialout", false, true)
                                       << QStringList{"Keine Berechtigung", "„dialout“",
                                                      "sudo usermod -aG dialout $USER", "anmelden"}
                                       << QStringList{"No permission", "\"dialout\"", "sudo usermod -aG dialout $USER",
                                                      "log out and in"}
                                       << (noRoot + QStringList{"udev"});
        // A second group name shows that the usermod line takes the group from the problem. A text
        // with dialout written into it would pass the row above and fail here.
        QTest::newRow("group of its own") << problem(PortFault::NoPermission, "uucp", false, true)
                                          << QStringList{"„uucp“", "sudo usermod -aG uucp $USER"}
                                          << QStringList{"\"uucp\"", "sudo usermod -aG uucp $USER"} << noRoot;
        // GroupMayUse is true here as well, yet GroupIsRoot has to win. The text may name root as
        // the group, but must lead to a udev rule and to dialout, and "-aG root" is among the
        // forbidden words.
        QTest::newRow("group root") << problem(PortFault::NoPermission, "root", true, true)
                                    << QStringList{"„root“", "udev-Regel", "sudo usermod -aG dialout $USER"}
                                    << QStringList{"\"root\"", "udev rule", "sudo usermod -aG dialout $USER"} << noRoot;
        // Membership in tty would not help, because that group has no read and write access to the
        // port. The advice is therefore the same as for root, a udev rule and dialout, and "-aG
        // tty" is forbidden on top of the usual list.
        QTest::newRow("group without read and write")
            << problem(PortFault::NoPermission, "tty", false, false)
            << QStringList{"„tty“", "udev-Regel", "-aG dialout"} << QStringList{"\"tty\"", "udev rule", "-aG dialout"}
            << (noRoot + QStringList{"-aG tty"});
        QTest::newRow("setting refused") << problem(PortFault::Setting) << QStringList{"„Baudrate 460800“ nicht an"}
                                         << QStringList{"\"Baudrate 460800\""} << noRoot;
        QTest::newRow("other") << problem(PortFault::Other) << QStringList{"nicht öffnen", "Input/output error"}
                               << QStringList{"could not be opened", "Input/output error"} << noRoot;
    }
    void eachFaultInBothLanguages() {
        QFETCH(PortProblem, p);
        QFETCH(QStringList, german);
        QFETCH(QStringList, english);
        QFETCH(QStringList, never);
        // Language 1 is German and 2 is English. The two must differ, so a fault whose text was
        // left untranslated fails even if its phrases happen to fit.
        const QString de = portProblemText(p, 1), en = portProblemText(p, 2);
        QVERIFY(de != en);
        for (const QString& w : german) QVERIFY2(de.contains(w), qPrintable(w + " | " + de));
        for (const QString& w : english) QVERIFY2(en.contains(w), qPrintable(w + " | " + en));
        for (const QString& w : never) QVERIFY2(!de.contains(w) && !en.contains(w), qPrintable(w + " | " + en));
        // The short form names the port too, and is short.
        for (int language : {1, 2}) {
            const QString s = portProblemSummary(p, language);
            // The label up to the blank after the colon takes 21 characters, which leaves at most
            // 48 for the reason.
            QVERIFY2(s.startsWith("COM3 (/dev/ttyUSB0): ") && s.size() < 70, qPrintable(s));
        }
    }

    // A device server that cannot be reached or drops the connection is
    // named by its address, with the reason and what happens next.
    void networkPortWords() {
        // Filled in by hand because problem() always sets port 3 and a device path, while this
        // fault needs a network address.
        PortProblem p;
        p.Fault = PortFault::Unreachable;
        p.Port = 5;
        p.Path = QStringLiteral("rfc2217://10.0.0.5:4001");
        p.Detail = QStringLiteral("connection refused");
        // Compared whole, since the detail sits in the middle of the sentence and is followed by a
        // question; a substring check would miss a wrong join.
        QCOMPARE(portProblemText(p, 2), QStringLiteral("Cannot reach COM5 (rfc2217://10.0.0.5:4001): connection "
                                                       "refused. Is the server running, and are the address and "
                                                       "port number right?"));
        // The detail goes into the German sentence as it came, so the English word "connection"
        // follows the colon here too.
        QVERIFY(portProblemText(p, 1).startsWith("COM5 (rfc2217://10.0.0.5:4001) ist nicht erreichbar: connection"));
        QCOMPARE(portProblemSummary(p, 2),
                 QStringLiteral("COM5 (rfc2217://10.0.0.5:4001): cannot reach it (connection refused)"));
        // A long address is cut to host and port, not to its last slash.
        const QString longPath = QStringLiteral("rfc2217+tls://gateway-hall-3.plant.example:3001");
        // The scheme takes 14 of the 47 characters and is dropped. The port number stays, as two
        // servers on one host differ only there.
        QCOMPARE(deviceGoneSummary(5, longPath, 2),
                 QStringLiteral("COM5 (gateway-hall-3.plant.example:3001): connection lost, waiting for the server"));
        // These functions get no fault, only port, path and language, so the path alone decides
        // between server wording and adapter wording.
        QVERIFY(deviceGoneText(5, p.Path, 2).contains("taken up again as soon as the server can be reached"));
        QVERIFY(deviceGoneText(5, p.Path, 1).contains("Server erreichbar"));
        // A device keeps its adapter wording.
        QVERIFY(deviceGoneSummary(5, "/dev/ttyUSB0", 2).endsWith("waiting for the adapter"));
    }

    // All seven problems share port and path, so any difference between their texts must come from
    // the fault itself.
    void eachFaultItsOwnMessage() {
        const QList<PortProblem> all{problem(PortFault::Busy),
                                     problem(PortFault::Missing),
                                     problem(PortFault::NoPermission, "dialout", false, true),
                                     problem(PortFault::NotSerial),
                                     problem(PortFault::NotAssigned),
                                     problem(PortFault::Setting),
                                     problem(PortFault::Other)};
        for (int language : {1, 2}) {
            QSet<QString> texts, summaries;
            for (const PortProblem& p : all) {
                texts.insert(portProblemText(p, language));
                summaries.insert(portProblemSummary(p, language));
            }
            // A set drops duplicates: if two faults shared a text, it would hold 6 entries against
            // the list's 7. The summaries are counted apart, since two long texts can differ while
            // their short forms agree.
            QCOMPARE(texts.size(), all.size());
            QCOMPARE(summaries.size(), all.size());
            // A port that opened but stays silent is another case than a port that did not open,
            // and the user must be able to tell the two apart.
            QVERIFY(!texts.contains(noAnswerText(3, "/dev/ttyUSB0", 19200, language)));
        }
        // A default PortProblem stands for no fault and gives an empty text. The joined text
        // further down has to skip such an entry.
        QVERIFY(portProblemText(PortProblem{}, 1).isEmpty());
        PortProblem byId = problem(PortFault::Missing);
        byId.Path = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A9X1-if00-port0";
        // The summary keeps only the last part of a long device path, behind an ellipsis, so that
        // it stays short. The full text must still carry the whole path, as the next check asks.
        QCOMPARE(portProblemSummary(byId, 1),
                 QString("COM3 (…/usb-FTDI_FT232R_USB_UART_A9X1-if00-port0): nicht vorhanden"));
        QVERIFY(portProblemText(byId, 1).contains(byId.Path));
        QCOMPARE(noAnswerText(3, "/dev/ttyUSB0", 19200, 2),
                 QString("COM3 (/dev/ttyUSB0) is open, but no DRIX answers at 19200 baud."));
        // The empty problem sits in the middle on purpose: it must add neither text nor separator,
        // so exactly one blank line stands between the two messages.
        const QString both =
            portProblemsText({problem(PortFault::Busy), PortProblem{}, problem(PortFault::Missing)}, 1);
        QCOMPARE(both, portProblemText(problem(PortFault::Busy), 1) + "\n\n" +
                           portProblemText(problem(PortFault::Missing), 1));
    }
};

// The guiless main sets up a QCoreApplication, so the test runs without a display. The moc file
// has to be included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestPortProblemText)
#include "test_port_problem_text.moc"
