#!/usr/bin/env python3
"""Writes data/Par-dt.ini and data/Par-engl.ini from the simulator's parameter table.

The parameter order is the controller's listing order (sim/ParameterTable.cpp,
read by compiling a tiny dump program against it), so that the status words of
a listing, which take the row after the last matched one, find their own row.
Each data line is "Description:KEY,THIRD": KEY is the parameter as "P<n>" (or
the bare name when it has no number); THIRD is the short name for parameters
the controller lists under one (the record step matches it as a second key),
otherwise the unit. Row 200 stays empty: names found nowhere get its empty
description.

Usage: scripts/make_descriptions.py [repository root]
"""
import os
import subprocess
import sys
import tempfile

MAX_FIELD = 50
MAX_ROWS = 199  # row 200 is the "not found" row

# name -> (German, English)
TEXTS = {
    "P134": ("Endstufe EIN/AUS", "Power stage ON/OFF"),
    "W": ("Weg/Position der Positionierfahrt", "Travel distance/position of a move"),
    "WA": ("Absolutes Ziel der laufenden Fahrt (intern)", "Absolute target of the running move (internal)"),
    "WR": ("Restweg der laufenden Fahrt (intern)", "Remaining distance of the move (internal)"),
    "WP": ("Position beim letzten Stopp (intern)", "Position latched at the last stop (internal)"),
    "V": ("Geschwindigkeit der Positionierfahrt", "Travel speed of a positioning move"),
    "A": ("Beschleunigung der Positionierfahrt", "Acceleration of a positioning move"),
    "C1": ("Zähler C1 des Ablaufprogramms", "Counter C1 of the sequence program"),
    "C2": ("Zähler C2 des Ablaufprogramms", "Counter C2 of the sequence program"),
    "C3": ("Zähler C3 des Ablaufprogramms", "Counter C3 of the sequence program"),
    "P103": ("Zykluszähler des Ablaufprogramms", "Cycle counter of the sequence program"),
    "P0": ("Programmstatus (1 = Programm läuft)", "Program state (1 = program running)"),
    "P2": ("Zustandswort (intern)", "State word (internal)"),
    "P3": ("Zustandswort 3 (intern)", "State word 3 (internal)"),
    "P11": ("Fehlerwort (Bits) - 0 setzt Fehler zurück", "Error word (bits) - 0 resets the errors"),
    "P12": ("Warnungswort (Bits) - 0 setzt Warnungen zurück", "Warning word (bits) - 0 resets the warnings"),
    "P41": ("Referenzfahrt schnelle Geschwindigkeit", "Reference run fast speed"),
    "P42": ("Referenzfahrt Beschleunigung", "Reference run acceleration"),
    "P44": ("Encodereingang A Signalart", "Encoder input A signal mode"),
    "P51": ("Istposition (Schritte oder Encoderimpulse)", "Actual position (steps or encoder counts)"),
    "P76": ("Encodereingang B Signalart", "Encoder input B signal mode"),
    "P108": ("Geschwindigkeits-Override", "Speed override"),
    "P121": ("Software-Endlage negative Richtung", "Software limit negative direction"),
    "P122": ("Software-Endlage positive Richtung", "Software limit positive direction"),
    "P123": ("In-Position-Fenster", "In-position window"),
    "P147": ("Richtungs- und Referenzoptionen (Bits)", "Direction and reference options (bits)"),
    "P160": ("Encoder-Nullimpuls Signalart", "Encoder zero pulse signal mode"),
    "P265": ("Sprache (0 Deutsch / 1 Englisch)", "Language (0 German / 1 English)"),
    "POS": ("In Position (1 = Ziel erreicht)", "In position (1 = at rest on target)"),
    "P403": ("Schrittzähler der Endstufe", "Step counter of the power stage"),
    "IN": ("Eingangspegel roh (intern)", "Raw input levels (internal)"),
    "P1001": ("Eingangsfilter", "Input filter"),
    "P1002": ("Entprellzeit der Eingänge", "Input debounce time"),
    "P1003": ("Referenzfahrt langsame Geschwindigkeit", "Reference run slow speed"),
    "P1004": ("Reset (3 = Werkseinstellung laden)", "Reset (3 = restore factory settings)"),
    "P1005": ("Start-/Stoppgeschwindigkeit", "Start/stop speed"),
    "P1006": ("Verzögerung bis zur Stromabsenkung", "Delay before current reduction at rest"),
    "P1007": ("Stillstandsstrom", "Current at rest"),
    "P1008": ("Referenzoffset", "Reference offset"),
    "P1009": ("Stromkurvenform", "Current wave form"),
    "P1010": ("Motorstrom", "Motor current"),
    "P1011": ("Motoroptionen (Bits)", "Motor options (bits)"),
    "P1012": ("Mikroschritte pro Vollschritt", "Microsteps per full step"),
    "P1013": ("Betriebsstunden", "Operating hours"),
    "P1014": ("Betriebsart", "Operating mode"),
    "P1017": ("Schnittstelle 0 RS232 / 1 RS232 3-Draht / 2 RS485", "Interface (0 RS232 / 1 RS232 3-wire / 2 RS485)"),
    "P1018": ("Handfahren Beschleunigung", "Jog acceleration"),
    "P1019": ("Handfahren langsame Geschwindigkeit", "Jog slow speed"),
    "P1020": ("Handfahren schnelle Geschwindigkeit", "Jog fast speed"),
    "P1021": ("Eingangsfunktionen (Bits)", "Input functions (bits)"),
    "P1022": ("Programmauswahl über Eingänge (Bits)", "Program selection by inputs (bits)"),
    "P1023": ("Verhalten nach dem Einschalten", "Behaviour after power on"),
    "P1024": ("Verzögerung Bremse lösen", "Brake release delay"),
    "P1025": ("Ausgang für Meldung 1", "Output for message 1"),
    "P1026": ("Dauer eines Meldeimpulses", "Length of a message pulse"),
    "P1027": ("Ausgang für Meldung 2", "Output for message 2"),
    "P1028": ("Antwortformat der Schnittstelle", "Reply format of the host interface"),
    "P1029": ("Encoderfunktion", "Encoder function"),
    "P1030": ("Bremsrampe der Positionierfahrt", "Deceleration of a positioning move"),
    "P1031": ("Endschalter (RS/LS betätigt - RF/LF frei)", "Limit switches (RS/LS made - RF/LF free)"),
    "P1032": ("Art der Stromregelung", "Current control mode"),
    "P1033": ("Stoppverhalten am Endschalter", "Stop behaviour at a limit switch"),
    "P1034": ("Gerätetyp (Nennstrom)", "Controller model (current rating)"),
    "P1035": ("Automatische Statusmeldungen", "Automatic status messages"),
    "P1036": ("Ausgang für In Position", "Output for in position"),
    "P1037": ("Beruhigungszeit vor In Position", "Settling time before in position"),
    "P1038": ("Referenzfahrt Modus (Bits)", "Reference run mode (bits)"),
    "P1039": ("Position nach der Referenzfahrt", "Position after the reference run"),
    "P1040": ("Referenzfahrt Freifahrgeschwindigkeit", "Reference run speed off the switch"),
    "P1041": ("Referenzfahrt Pause am Schalter", "Reference run pause on the switch"),
    "LP": ("Schleifenzähler des Ablaufprogramms", "Loop counter of the sequence program"),
    "P1043": ("Referenzstatus (POSR referenziert / POS0 nicht)", "Reference state (POSR referenced / POS0 not)"),
    "P1044": ("Positionsvorgabe (Preset)", "Position preset"),
    "P1045": ("Eingang des Referenzschalters", "Input of the reference switch"),
    "ADC": ("Analogeingang", "Analogue input"),
    "X": ("Hilfsregister X", "Auxiliary register X"),
    "P1050": ("Antriebsadresse", "Drive address"),
    "P1053": ("Encoderüberwachung Modus", "Encoder monitoring mode"),
    "P1054": ("Encoderfaktor", "Encoder factor"),
    "P1055": ("Schleppfehlergrenze", "Following error limit"),
    "P1058": ("Encoder-Zählrichtung", "Encoder direction"),
    "P1059": ("Schleppfehler Filterzeit", "Following error filter time"),
    "P1092": ("Register bei Netz-Aus behalten", "Keep registers at power off"),
    "P1093": ("Flanke des Starteingangs", "Start input edge"),
    "P1094": ("Flanke des Stoppeingangs", "Stop input edge"),
    "P1095": ("Polarität der Endschalter", "Limit switch polarity"),
    "B": ("Hilfsregister B", "Auxiliary register B"),
    "P1097": ("Parameter-Prüfsumme (intern)", "Parameter checksum (internal)"),
    "P1098": ("Programmstart über Eingänge (Bits)", "Program start by inputs (bits)"),
    "P1099": ("Servicewort (intern)", "Service word (internal)"),
    "D": ("Wartezeit des Ablaufprogramms (x 100 ms)", "Wait time of the sequence program (x 100 ms)"),
    "M1": ("Merker M1 des Ablaufprogramms", "Flag M1 of the sequence program"),
    "M2": ("Merker M2 des Ablaufprogramms", "Flag M2 of the sequence program"),
    "M3": ("Merker M3 des Ablaufprogramms", "Flag M3 of the sequence program"),
    "P1117": ("Reaktion auf Schleppfehler", "Reaction to a following error"),
    "P1119": ("Seriennummer", "Serial number"),
    "P1120": ("Hardware-Revision", "Hardware revision"),
    "P1121": ("Reaktion auf Schrittverlust", "Reaction to a lost step"),
    "P1125": ("Ausgang für Bereit", "Output for ready"),
    "P1126": ("Ausgang für Fehler", "Output for error"),
    "P1127": ("Erweitertes Antwortformat", "Extended reply format"),
    "P1128": ("Einschaltzähler (intern)", "Boot counter (internal)"),
    "P1129": ("Positionszählung bei Netz-Aus", "Position counting at power off"),
    "P1130": ("Eingang für die Freigabe", "Input for the enable signal"),
    "P1131": ("Ausgang für Warnung", "Output for warning"),
    "P1132": ("Ausgang für Referenz erfolgt", "Output for reference done"),
    "P1134": ("Handfahreingänge", "Jog inputs"),
    "P1135": ("Verzögerung der Handfahreingänge", "Jog input delay"),
    "P1136": ("Funktion des Analogeingangs", "Analogue input function"),
    "P1138": ("Analogeingang Offset", "Analogue input offset"),
    "P1139": ("Analogeingang Verstärkung", "Analogue input gain"),
    "P1140": ("Analogeingang Optionen (Bits)", "Analogue input options (bits)"),
    "P1141": ("Richtung der Analoggeschwindigkeit", "Analogue speed direction"),
    "P1142": ("Analogeingang Filter", "Analogue input filter"),
    "P1143": ("Zweitencoder Modus", "Second encoder mode"),
    "P1144": ("Zweitencoder Fenster", "Second encoder window"),
    "P1145": ("Zweitencoder Filterzeit", "Second encoder filter time"),
    "P1148": ("Bus-Zeitüberwachung", "Bus time-out"),
    "P1149": ("Reaktion auf Bus-Zeitüberschreitung", "Reaction to a bus time-out"),
    "P1150": ("Stromregelung im geschlossenen Regelkreis", "Closed loop current control"),
    "P1152": ("Regelkreis Modus", "Closed loop mode"),
    "P1153": ("Regelkreis P-Verstärkung", "Closed loop gain P"),
    "P1154": ("Zustand des Regelkreises (intern)", "Closed loop state (internal)"),
    "P1155": ("Regelkreis I-Verstärkung", "Closed loop gain I"),
    "P1156": ("Regelkreis D-Verstärkung", "Closed loop gain D"),
    "P1158": ("Regelkreis Stromgrenze", "Closed loop current limit"),
    "P1159": ("Regelkreis Filterzeit", "Closed loop filter time"),
    "P1160": ("Ausgang für Regelkreis-Zustand", "Output for closed loop state"),
    "P1161": ("Regelkreis Fehlerfenster", "Closed loop error window"),
    "P1162": ("Regelkreis Reaktion auf Fehler", "Closed loop reaction to an error"),
    "P1163": ("Regelkreis Fehlerzeit", "Closed loop error time"),
    "D2": ("Zweite Wartezeit des Programms (x 100 ms)", "Second wait time of the program (x 100 ms)"),
    "DB": ("Wartezeit der Bremse", "Brake wait time"),
    "P1166": ("Schwelle für Meldung 3", "Threshold of message 3"),
    "P1167": ("Ausgang für Meldung 3", "Output for message 3"),
    "P1168": ("Schwelle für Meldung 4", "Threshold of message 4"),
    "P1169": ("Ausgang für Meldung 4", "Output for message 4"),
    "P1171": ("Haltezeit der Meldungen", "Message hold time"),
    "Z": ("Zykluszähler (intern)", "Cycle counter (internal)"),
    "J6": ("Sprungtabelle Eintrag 6 (intern)", "Jump table entry 6 (internal)"),
    "P1300": ("Eingänge I1 bis I8 (Bits)", "Inputs I1 to I8 (bits)"),
    "P1716": ("Zugangswert für Servicefunktionen", "Access value for service functions"),
}
for i in range(9):
    TEXTS["P%d" % (1060 + i)] = ("Parametermaske %d (Bits)" % (i + 1), "Parameter mask %d (bits)" % (i + 1))
for i in range(4):
    lo, hi = 16 * i + 1, 16 * i + 16
    TEXTS["P%d" % (1070 + i)] = ("Programmsperre L%d bis L%d (Bits)" % (lo, hi), "Program lock L%d to L%d (bits)" % (lo, hi))
for r in range(12):
    TEXTS["R%d" % r] = ("Register R%d des Ablaufprogramms" % r, "Register R%d of the sequence program" % r)
for o in range(1, 17):
    TEXTS["O%d" % o] = ("Ausgang O%d (1 ein / 0 aus)" % o, "Output O%d (1 on / 0 off)" % o)

# Named as parameters elsewhere but not in the simulator's listing.
EXTRA = [("P3", 3, "")]

DUMP = r'''
#include "ParameterTable.h"
#include <cstdio>
int main() {
    for (const SimParameter& p : simParameterTable())
        std::printf("%s\t%d\t%s\n", p.name.toUtf8().constData(), p.number, p.unit.toUtf8().constData());
}
'''


def sim_table(root):
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "dump.cpp")
        exe = os.path.join(tmp, "dump")
        with open(src, "w") as f:
            f.write(DUMP)
        qt = subprocess.run(["pkg-config", "--cflags", "--libs", "Qt6Core"], check=True,
                            capture_output=True, text=True).stdout.split()
        subprocess.run(["g++", "-std=c++20", "-fPIC", "-I", os.path.join(root, "sim"), src,
                        os.path.join(root, "sim", "ParameterTable.cpp"), "-o", exe] + qt, check=True)
        out = subprocess.run([exe], check=True, capture_output=True, text=True).stdout
    rows = []
    for line in out.splitlines():
        name, number, unit = line.split("\t")
        rows.append((name, int(number), unit))
    return rows


def line_for(name, number, unit, text):
    if number >= 0 and name != "P%d" % number:
        key, third = "P%d" % number, name   # listed under a short name
    else:
        key, third = name, unit.strip()
    for field in (text, key, third):
        if ":" in field or "," in field or len(field) > MAX_FIELD:
            sys.exit("field not usable in a description line: %r (%s)" % (field, name))
    return "%s:%s,%s" % (text, key, third)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    params = sim_table(root) + EXTRA
    missing = [name for name, _, _ in params if name not in TEXTS]
    if missing:
        sys.exit("no description for: " + " ".join(missing))
    if len(params) > MAX_ROWS:
        sys.exit("%d parameters do not fit into %d rows" % (len(params), MAX_ROWS))
    files = (("Par-dt.ini", "DRIX Parameterbeschreibungen", 0),
             ("Par-engl.ini", "DRIX parameter descriptions", 1))
    for file_name, heading, lang in files:
        lines = [heading] + [line_for(n, num, u, TEXTS[n][lang]) for n, num, u in params]
        with open(os.path.join(root, "data", file_name), "wb") as f:
            f.write(("\r\n".join(lines) + "\r\n").encode("cp1252"))
    print("wrote %d parameters" % len(params))


if __name__ == "__main__":
    main()
