#!/usr/bin/env python3
"""Writes data/DRIX-Texte.ini, the user-interface text catalogue.

The texts are kept here in UTF-8 so that they are easy to edit; the shipped
file is Windows-1252 with CR LF line ends, as the tool and older installations
read it.  Run from anywhere:  python3 scripts/make_catalogue.py
    --list   prints number, place of use and both texts instead of writing.

File rules the writer keeps to:
- line 1 is a heading and is skipped by the reader;
- one line per entry:  [language,number] "text"  (1 German, 2 English);
- a line break inside a text is written as  "first part" +  and the rest on
  the next line; two line breaks as  "first part" ++ .  The blank before the
  plus matters: the reader drops the one character after a closing quote;
- the reader stops at the first empty line, so there is none before "end";
- a text can hold no double quote.
"""

import argparse
import pathlib
import sys

CR = "\r"

# number: (where it is shown, German, English)
ENTRIES = {}


def add(n, where, de, en):
    assert n not in ENTRIES, n
    ENTRIES[n] = (where, de, en)


# --- main window: menus ----------------------------------------------------
add(1, "menu Sprache1", "Sprache", "Language")
add(2, "menu Datei1", "&Programm", "&Program")
add(3, "menu Parameter1", "&Parameter", "&Parameters")
add(4, "menu Manuell1", "&Manuell", "&Manual")
add(5, "menu Achse1", "&Antriebsadr.", "Drive &address")
add(6, "menu Terminal1", "&Terminal", "&Terminal")
add(7, "menu Beenden2", "B&eenden", "E&xit")
add(8, "menu Info1", "Info", "Info")
add(9, "menu Deutsch1", "Deutsch", "German")
add(10, "menu english1", "english", "English")
add(11, "menu Fileffnen1 (new program)", "&Neu", "&New")
add(12, "menu N1 (open program file)", "&File öffnen", "&Open file")
add(13, "menu FileSpeichern1 (save program file)", "File Speichern", "&Save file")
add(14, "menu DRIXffnen1 (read program from drive)", "&DRIX öffnen", "Read from &DRIX")
add(15, "menu Schnittstelle1", "&Schnittstelle", "&Interface")
add(16, "menu Automatisch1", "DRIX &Automatisch suchen", "&Search DRIX automatically")
add(17, "menu DRIX1", "DR&IX Parameter", "DR&IX parameters")
add(18, "menu ParameterSpeichern1", "Parameter in File Spei&chern", "Save parameters to &file")
add(71, "menu Parameterffnen1", "Parameter-&File öffnen", "Open parameter f&ile")
add(158, "menu neulesen1", "neu aus DRIX Lesen", "Reload from DRIX")
add(160, "menu nachFunktionSortieren1", "Grundparameter anzeigen", "Show basic parameters")
add(163, "menu ffnen1", "Alle Parameter Anzeigen", "Show all parameters")
add(177, "menu ManuellKonfigurieren1", "Manuell Konfigurieren", "Configure manually")

# --- main window: labels, buttons, hints -----------------------------------
add(19, "main Label3 (parameter load notice)",
    "Bitte warten - Parameter werden geladen",
    "Please wait - loading parameters")
add(20, "main Label4 (program write notice)",
    "Bitte warten - Programm wird in DRIX geschrieben",
    "Please wait - writing program to DRIX")
add(21, "main Button5 caption (close view)", "Schließen", "Close")
add(22, "main Liste_Speichern caption", "Programm in DRIX Speichern", "Save program in DRIX")
add(23, "main Button4 caption", "Zeile ausführen", "Execute line")
add(24, "main Button1 caption", "Programm starten", "Start program")
add(25, "main Label13 (trace: current command caption)",
    "Aktuelles Kommando :", "Current command :")
add(27, "main Button13 caption (terminal)", "Terminal schließen", "Close terminal")
add(28, "main Button3 caption", "Parameter in DRIX speichern", "Save parameters in DRIX")
add(62, "main window caption (version cut off, V2.13 appended)",
    "BRENKA - DRIX/KDRIX Ansteuerung V2.13",
    "BRENKA - DRIX/KDRIX drive control V2.13")
add(64, "StringGrid2 heading column 0", "Beschreibung", "Description")
add(65, "StringGrid2 heading column 1", "Parameter", "Parameter")
add(66, "StringGrid2 heading column 2", "Einheit", "Unit")
add(67, "StringGrid2 heading column 3", "Wert", "Value")
add(70, "main Button8 caption", "Parameter in DRIX übertragen", "Transfer parameters to DRIX")
add(72, "main Label8 (parameter transfer notice)",
    "Bitte warten - Parameter werden in DRIX geschrieben",
    "Please wait - writing parameters to DRIX")
add(74, "main Label2 when the link is lost",
    "Verbindung unterbrochen", "Connection lost")
add(76, "main Button5 hint", "Hilfe", "Help")
add(147, "main Liste_Speichern hint",
    "Programm vom Editor in DRIX-EEProm schreiben",
    "Write the program from the editor into the DRIX EEPROM")
add(148, "main Button4 hint", "Aktuelle Zeile wird ausgeführt",
    "Executes the current line")
add(149, "main Button1 hint", "Programm in der DRIX starten",
    "Starts the program in the DRIX")
add(150, "main Button2 hint (STOP)", "Programm wird gestoppt", "Stops the program")
add(153, "main Button12 hint, trace mode off",
    "Der Einzelschritt (Trace) Modus wird aktiviert",
    "Switches single-step (trace) mode on")
add(154, "main Button14 hint", "Einzelschritt", "Single step")
add(155, "main Button12 caption, trace mode off", "Trace Modus OFF", "Trace mode OFF")
add(156, "main Button12 caption, trace mode on", "Trace Modus ON", "Trace mode ON")
add(157, "main Button12 hint, trace mode on",
    "Der Einzelschritt (Trace) Modus wird beendet",
    "Switches single-step (trace) mode off")
add(172, "main Label15 (address prompt)",
    "Bitte Antriebsadresse eingeben", "Please enter the drive address")
add(178, "main Label16 (while the port settings dialog is open)",
    "Bitte Baudrate und Handshake einstellen",
    "Please set baud rate and handshake")
add(244, "main BitBtn3 hint", "Neu aus DRIX laden", "Reload from DRIX")
add(245, "main Shape2 hint (file lamp)",
    "Grün: Programm ist in einer Datei gespeichert - Rot: seitdem geändert",
    "Green: program is saved in a file - red: changed since")
add(246, "main Shape1 hint (controller lamp)",
    "Grün: Programm stimmt mit der DRIX überein - Rot: geändert, nicht in DRIX gespeichert",
    "Green: program matches the DRIX - red: changed, not saved in the DRIX")
add(247, "main BitBtn1 hint", "Programmeditor aktivieren", "Open the program editor")
add(248, "main BitBtn2 hint", "Parametereditor aktivieren", "Open the parameter editor")

# --- messages ----------------------------------------------------------------
add(73, "controller message box: before the rejected line number",
    "Fehler in Programmzeile ", "Error in program line ")
add(75, "file dialog filter, all files", "Alle Dateien", "All files")
add(77, "error box: parameter file refused",
    "Die gewählte Datei ist keine DRIX-Parameterdatei." + CR
    + "Es wurde nichts geändert.",
    "The selected file is not a DRIX parameter file." + CR
    + "Nothing has been changed.")
add(102, "reset question (P1004 / Reset Parameter)",
    "Sollen alle Parameter der DRIX auf die Werkseinstellungen zurückgesetzt werden?",
    "Reset all DRIX parameters to their factory settings?")
add(103, "reset warning (P1004 / Reset Parameter)",
    "Achtung: Alle eingestellten Parameter der DRIX gehen verloren!" + CR
    + "OK führt den Reset aus, Abbrechen bricht ab.",
    "Warning: all parameter settings of the DRIX will be lost!" + CR
    + "OK performs the reset, Cancel aborts.")
add(146, "error box: parameter list not loaded in time",
    "Die Parameter konnten nicht aus der DRIX gelesen werden." + CR
    + "Bitte Kabel und Spannungsversorgung prüfen und mit „DRIX suchen“ erneut versuchen.",
    "The parameters could not be read from the DRIX." + CR
    + "Please check cable and power supply and try again with “DRIX suchen”.")
add(176, "error box: search found no controller",
    "Keine DRIX gefunden." + CR
    + "Bitte Kabel, Spannungsversorgung und Schnittstelle prüfen oder die Schnittstelle "
    "manuell konfigurieren (Menü „Parameter - Schnittstelle - Manuell Konfigurieren“).",
    "No DRIX found." + CR
    + "Please check cable, power supply and serial port, or configure the interface "
    "manually (menu “Parameters - Interface - Configure manually”).")
add(191, "controller message dialog caption", "Meldung der DRIX", "DRIX message")

# --- overwrite question dialog --------------------------------------------------
add(68, "dialog Label1 (question mode)",
    "Überschreiben vorhandenes Programm ?", "Overwrite existing program ?")
add(69, "dialog caption (question mode)",
    "Speichern Programm in DRIX", "Save program in DRIX")

# --- manual operation window ----------------------------------------------------
add(29, "manual Button4", "Links-langsam", "Left slow")
add(30, "manual Button6", "Rechts-langsam", "Right slow")
add(31, "manual Button7", "Links-schnell", "Left fast")
add(32, "manual Button8", "Rechts-schnell", "Right fast")
add(33, "manual Button9", "Referenzfahren", "Homing")
add(34, "manual Button11", "Start Weg", "Start move")
add(35, "manual Button13", "Reset Fehler", "Reset error")
add(36, "manual Button14", "Reset Warnung", "Reset warning")
add(37, "manual Label7 (jogging group)", "Handfahren", "Jogging")
add(38, "manual label Referenzfahren (homing group)", "Referenzfahren", "Homing")
add(39, "manual Label10 (positioning group)", "Positionieren", "Positioning")
add(40, "manual Label4, Label11", "Geschw. langsam", "Speed slow")
add(41, "manual Label14", "Geschwindigkeit v", "Velocity v")
add(42, "manual Label8, Label12", "Geschw. schnell", "Speed fast")
add(43, "manual Label15", "Beschleunigung a", "Acceleration a")
add(44, "manual Label9, Label13", "Beschleunigung", "Acceleration")
add(45, "manual Label6", "Weg/Position w", "Distance/position w")
add(46, "manual Label16 (inputs)", "Eingänge", "Inputs")
add(63, "manual window caption", "DRIX Manuell Verfahren", "DRIX manual operation")
add(225, "manual Edit1..Edit9 hint",
    "Wert eingeben und mit Enter an die DRIX senden",
    "Type a value and press Enter to send it to the DRIX")

# --- error word P11 and warning word P12 (manual Label2, Label3) ----------------
ERROR_BITS = {   # bit: text number
    1: 53, 4: 59, 5: 59, 7: 54, 9: 55, 11: 56, 12: 57, 13: 58,
}
WARNING_BITS = {
    0: 47, 1: 48, 2: 49, 3: 50, 4: 52, 5: 51, 6: 161, 7: 162, 8: 239, 9: 240, 10: 241,
}
add(61, "manual Label2, error word 0", "kein Fehler", "no error")
add(53, "manual Label2, error bit 0x0002", "Übertemperatur Endstufe", "Power stage overtemperature")
add(54, "manual Label2, error bit 0x0080", "Überstrom / Kurzschluss", "Overcurrent / short circuit")
add(55, "manual Label2, error bit 0x0200", "Unterspannung", "Undervoltage")
add(56, "manual Label2, error bit 0x0800", "Schleppfehler zu groß", "Following error too large")
add(57, "manual Label2, error bit 0x1000", "Kommunikationsfehler", "Communication error")
add(58, "manual Label2, error bit 0x2000", "Verfahrbereich überschritten", "Travel range exceeded")
add(59, "manual Label2, error bits 0x0010 and 0x0020", "Encoderfehler", "Encoder error")
add(60, "manual Label3, warning word 0", "keine Warnung", "no warning")
add(47, "manual Label3, warning bit 0x0001", "Überlast", "Overload")
add(48, "manual Label3, warning bit 0x0002", "Temperatur Endstufe hoch", "Power stage temperature high")
add(49, "manual Label3, warning bit 0x0004", "Temperatur Motor hoch", "Motor temperature high")
add(50, "manual Label3, warning bit 0x0008", "Versorgungsspannung niedrig", "Supply voltage low")
add(52, "manual Label3, warning bit 0x0010", "Kein Referenzpunkt", "Not homed")
add(51, "manual Label3, warning bit 0x0020", "Positionsabweichung (Encoder)", "Position deviation (encoder)")
add(161, "manual Label3, warning bit 0x0040", "Endschalter rechts aktiv", "Right limit switch active")
add(162, "manual Label3, warning bit 0x0080", "Endschalter links aktiv", "Left limit switch active")
add(239, "manual Label3, warning bit 0x0100", "Software-Endlage erreicht", "Software limit reached")
add(240, "manual Label3, warning bit 0x0200", "Befehl nicht ausführbar", "Command not executable")
add(241, "manual Label3, warning bit 0x0400", "Fehler im Ablaufprogramm", "Error in sequence program")

# Label56..Label87 of the manual window: a legend of the sixteen error bits
# (text 290..305) and the sixteen warning bits (306..321).
for bit in range(16):
    n = ERROR_BITS.get(bit)
    de = ENTRIES[n][1] if n else "-"
    en = ENTRIES[n][2] if n else "-"
    add(290 + bit, f"manual Label{56 + bit} (error word bit {bit})",
        f"P11 Bit {bit}: {de}", f"P11 bit {bit}: {en}")
for bit in range(16):
    n = WARNING_BITS.get(bit)
    de = ENTRIES[n][1] if n else "-"
    en = ENTRIES[n][2] if n else "-"
    add(306 + bit, f"manual Label{72 + bit} (warning word bit {bit})",
        f"P12 Bit {bit}: {de}", f"P12 bit {bit}: {en}")

# --- basic parameter view headings ----------------------------------------------
add(193, "basic view heading: P1010 P1011 P1014 P147", "Motor und Betriebsart", "Motor and operating mode")
add(194, "basic view heading: P76 P44 P160", "Encoder-Signale", "Encoder signals")
add(222, "basic view heading: P121 P122 P123 P1037", "Verfahrbereich und In-Position",
    "Travel limits and in position")
add(195, "basic view heading: V P41 P1003 P1019 P1020", "Geschwindigkeiten", "Speeds")
add(196, "basic view heading: A P1030 P42 P1018", "Beschleunigung und Verzögerung",
    "Acceleration and deceleration")
add(223, "basic view heading: P1021 P1022 P1098", "Eingänge und Programmauswahl",
    "Inputs and program selection")
add(323, "basic view heading: P1029 ... P1140", "Encoder und Analogeingang",
    "Encoder and analogue input")
add(338, "basic view heading: P1152 ... P1163 (extended firmware)", "Lageregelung (Closed Loop)",
    "Closed loop control")
add(324, "basic view heading: P1023 P1130 P1036 P1125 P1126 P1131 P1132",
    "Einschaltverhalten und Ausgänge", "Power-up behaviour and outputs")

# --- parameter editors: encoder signal modes P44, P76, P160 -----------------------
# positions 0..5 stand for the values 0, 64, 2, 66, 1, 17
SIGNAL_MODES = [
    ("5 V (TTL)", "5 V (TTL)"),
    ("5 V (TTL), invertiert", "5 V (TTL), inverted"),
    ("5 V differenziell (RS422)", "5 V differential (RS422)"),
    ("5 V differenziell (RS422), invertiert", "5 V differential (RS422), inverted"),
    ("24 V (HTL)", "24 V (HTL)"),
    ("24 V (HTL), gefiltert", "24 V (HTL), filtered"),
]
add(78, "editor hint P44, P76, P160", "Bitte wählen Sie die Signalart des Eingangs aus",
    "Please choose the signal type of the input")
add(79, "editor caption P44", "P44: Encoder-Eingang A, Signalart", "P44: encoder input A, signal type")
add(86, "editor caption P76", "P76: Encoder-Eingang B, Signalart", "P76: encoder input B, signal type")
add(93, "editor caption P160", "P160: Encoder-Nullimpuls, Signalart",
    "P160: encoder zero pulse, signal type")
for first, param in ((80, "P44"), (87, "P76"), (94, "P160")):
    for i, (de, en) in enumerate(SIGNAL_MODES):
        add(first + i, f"editor option {param} position {i}", de, en)

# --- parameter editors: option lists ---------------------------------------------
add(131, "editor option: none (value 0; also first option of the output choices)",
    "keine", "none")
add(132, "editor option: on (O1..O16, M1..M3, output choices)", "Ein", "On")
add(133, "editor option: off (O1..O16, M1..M3, output choices)", "Aus", "Off")
add(134, "output choices: flag name before 1..3", "Merker M", "Flag M")

add(216, "editor caption P1001", "P1001: Eingangsfilter", "P1001: input filter")
add(217, "editor option P1001 position 1", "schwach", "weak")
add(218, "editor option P1001 position 2", "mittel", "medium")
add(219, "editor option P1001 position 3", "stark", "strong")

add(104, "editor hint P1009",
    "Form des Phasenstroms im Mikroschrittbetrieb; für ruhigen Lauf passend zum Motor wählen",
    "Shape of the phase current in microstep mode; choose what runs the motor smoothly")
add(105, "editor caption P1009", "P1009: Stromkurvenform", "P1009: current waveform")
add(242, "editor option P1009 position 4", "Trapez", "Trapezoid")
add(243, "editor option P1009 position 5", "Rechteck (Vollschritt)", "Square (full step)")

add(110, "editor caption P1014", "P1014: Betriebsart", "P1014: operating mode")
add(111, "editor option P1014 position 0", "Positionieren (Befehle und Programm)",
    "Positioning (commands and program)")
add(112, "editor option P1014 position 1", "Takt/Richtung-Eingang", "Step/direction input")
add(113, "editor option P1014 position 2", "Drehzahl über Analogeingang (ADC)",
    "Speed from analogue input (ADC)")
add(197, "editor option P1014 position 3", "Folgebetrieb (Encoder/Handrad)",
    "Follower mode (encoder/handwheel)")
add(124, "editor hint P1014", "Legt fest, wie die DRIX ihre Fahrbefehle erhält",
    "Sets how the DRIX receives its motion commands")

add(114, "editor caption P1017", "P1017: Schnittstelle (Anschlussbelegung)",
    "P1017: serial interface (pin assignment)")

add(125, "editor hint P1023", "Legt fest, was die DRIX nach dem Einschalten tut",
    "Sets what the DRIX does after power-up")
add(126, "editor caption P1023", "P1023: Verhalten nach dem Einschalten", "P1023: behaviour after power-up")
add(127, "editor option P1023 position 0", "auf Befehle warten", "wait for commands")
add(128, "editor option P1023 position 1", "Programm automatisch starten", "start the program automatically")

add(173, "editor caption P1029", "P1029: Encoder-Funktion", "P1029: encoder function")
add(174, "editor option P1029 position 1", "nur Positionsanzeige", "position display only")
add(175, "editor option P1029 position 2", "Überwachung (Modus in P1053)", "monitoring (mode in P1053)")
add(192, "editor option P1029 position 3", "Lageregelung", "position control")

add(135, "editor hint P1032", "Art der Stromregelung in den Motorphasen",
    "How the current in the motor phases is controlled")
add(136, "editor caption P1032", "P1032: Stromregelung", "P1032: current control")
add(137, "editor option P1032 position 0", "Rechteck (Chopper)", "Square (chopper)")

add(138, "editor caption P1033", "P1033: Stopp am Endschalter", "P1033: stop at a limit switch")
add(139, "editor option P1033 position 0", "Sofortstopp", "Immediate stop")
add(140, "editor option P1033 position 1", "Stopp mit Bremsrampe", "Stop with braking ramp")
add(190, "editor option P1033 position 2", "Bremsrampe, dann Motor stromlos",
    "Braking ramp, then motor current off")

add(224, "editor caption P1034", "P1034: Gerätetyp (Nennstrom)", "P1034: device type (rated current)")

add(143, "editor caption P1045", "P1045: Eingang für Referenzschalter", "P1045: home switch input")
add(255, "editor option P1045 last / P1130 first", "kein Eingang", "no input")
add(256, "editor caption P1130", "P1130: Eingang für Freigabe", "P1130: enable input")

add(179, "editor caption P1053", "P1053: Encoder-Überwachung", "P1053: encoder monitoring")
for i, (de, en) in enumerate([
        ("nur zählen (Anzeige)", "count only (display)"),
        ("Warnung bei Abweichung", "warning on deviation"),
        ("Fehler bei Abweichung", "error on deviation"),
        ("Stopp bei Abweichung", "stop on deviation"),
        ("Nachpositionieren", "correct the position"),
        ("Nachpositionieren mit Warnung", "correct the position, with warning"),
        ("Nachpositionieren mit Fehler", "correct the position, with error"),
        ("Schrittverlusterkennung", "step loss detection")]):
    add(180 + i, f"editor option P1053 position {i + 1}", de, en)
add(228, "editor option P1053 position 9 / P1143 position 5", "Warnung und Stopp bei Abweichung",
    "warning and stop on deviation")
add(278, "editor caption P1143", "P1143: Modus zweiter Encoder", "P1143: second encoder mode")

add(189, "editor caption P1058", "P1058: Umkehr der Encoder-Zählrichtung",
    "P1058: encoder counting direction reversal")
add(188, "editor option P1058 position 1", "Zählrichtung umgekehrt", "counting direction reversed")

add(205, "editor caption P1092", "P1092: Register-Sicherung beim Ausschalten",
    "P1092: keep registers at power-off")
add(206, "editor option: enabled (P1092, P1150, P1152, P1162)", "aktiviert", "enabled")
add(283, "editor option: disabled (P147 bit 7, P1150, P1152, P1162)", "deaktiviert", "disabled")

add(207, "editor caption P1093", "P1093: Flanke des Start-Eingangs", "P1093: start input edge")
add(208, "editor option P1093 position 0", "steigende Flanke", "rising edge")
add(209, "editor option P1093 position 1", "fallende Flanke", "falling edge")
add(210, "editor caption P1094", "P1094: Flanke des Stopp-Eingangs", "P1094: stop input edge")
add(211, "editor option P1094 position 0", "steigende Flanke", "rising edge")
add(212, "editor option P1094 position 1", "fallende Flanke", "falling edge")
add(213, "editor caption P1095", "P1095: Polarität der Endschalter", "P1095: limit switch polarity")
add(214, "editor option P1095 position 0", "Öffner (NC)", "Normally closed (NC)")
add(215, "editor option P1095 position 1", "Schließer (NO)", "Normally open (NO)")

add(199, "editor caption P1117", "P1117: Reaktion auf Schleppfehler", "P1117: reaction to a following error")
add(200, "editor option P1117 position 0", "Warnung", "Warning")
add(201, "editor option P1117 position 1", "Fehler, Motor stoppen", "Error, stop the motor")

add(202, "editor caption P1121", "P1121: Reaktion auf Schrittverlust", "P1121: reaction to a lost step")
add(203, "editor option: off (P1121, P1129)", "aus", "off")
add(204, "editor option P1121 position 1", "Fehler, Motor stoppen", "Error, stop the motor")
add(253, "editor caption P1129", "P1129: Position beim Ausschalten", "P1129: position at power-off")
add(254, "editor option P1129 position 1", "speichern und weiterzählen", "keep and continue counting")

add(249, "editor hint P1127",
    "Die Suche schaltet dies ein, wenn DRIX mit älterer Firmware an derselben Leitung sind",
    "The search switches this on when drives with older firmware share the same line")
add(250, "editor caption P1127", "P1127: Antwortformat", "P1127: reply format")
add(251, "editor option P1127 position 0", "Standard", "Standard")
add(252, "editor option P1127 position 1", "erweitert (gemischte Firmware am Bus)",
    "extended (mixed firmware on the bus)")

add(259, "editor caption P1134", "P1134: Handfahr-Eingänge", "P1134: jog inputs")
add(260, "editor option P1134 position 0", "gesperrt", "locked")
add(261, "editor option P1134 position 1", "freigegeben", "enabled")
add(262, "editor caption P1136", "P1136: Funktion des Analogeingangs", "P1136: analogue input function")
add(263, "editor option P1136 position 0", "Messwert (ADC)", "Measured value (ADC)")
add(264, "editor option P1136 position 1", "Drehzahlvorgabe", "Speed setpoint")
add(268, "editor caption P1141", "P1141: Drehrichtung bei Analogvorgabe",
    "P1141: direction with analogue setpoint")
add(269, "editor option P1141 position 0", "normal", "normal")
add(270, "editor option P1141 position 1", "umgekehrt", "reversed")
add(271, "editor caption P1142", "P1142: Filter des Analogeingangs", "P1142: analogue input filter")
add(272, "editor option P1142 position 0", "aus", "off")
add(273, "editor option P1142 position 1", "ein", "on")
add(287, "editor caption P1149", "P1149: Reaktion auf Bus-Timeout", "P1149: reaction to a bus time-out")
add(288, "editor option P1149 position 0", "Warnung", "Warning")
add(289, "editor option P1149 position 1", "Motor stoppen", "Stop the motor")
add(322, "editor caption P1150", "P1150: Stromregelung im Closed Loop", "P1150: closed loop current control")
add(325, "editor caption P1152", "P1152: Closed-Loop-Betrieb", "P1152: closed loop mode")
add(326, "editor option P1152 position 2", "aktiviert, mit Nachregelung", "enabled, with position correction")
add(327, "editor caption P1162", "P1162: Stopp bei Regelfehler", "P1162: stop on a control error")

add(220, "editor caption P1201..P1216 (outputs)", "Ausgang schalten", "Switch output")
add(221, "editor caption P1101..P1103 (flags)", "Merker setzen", "Set flag")

# --- parameter editors: output choices ---------------------------------------------
add(129, "editor hint P1025, P1027, P1167, P1169",
    "Ausgang oder Merker für diese Meldung: Ein = wird gesetzt, Aus = wird gelöscht",
    "Output or flag for this message: On = is set, Off = is cleared")
add(130, "editor caption P1025, P1027, P1167, P1169 (followed by 1..4)", "Ausgang für Meldung",
    "Output for message")
add(141, "editor hint P1036",
    "Ausgang, der gesetzt (Ein) oder gelöscht (Aus) wird, wenn der Antrieb in Position ist",
    "Output that is set (On) or cleared (Off) when the drive is in position")
add(142, "editor caption P1036", "P1036: Ausgang In Position", "P1036: in-position output")
add(226, "editor caption P1125", "P1125: Ausgang Bereit", "P1125: ready output")
add(227, "editor caption P1126", "P1126: Ausgang Fehler", "P1126: error output")
add(257, "editor caption P1131", "P1131: Ausgang Warnung", "P1131: warning output")
add(258, "editor caption P1132", "P1132: Ausgang Referenzfahrt erfolgt", "P1132: homing done output")
add(328, "editor caption P1160", "P1160: Ausgang Zustand Lageregelung", "P1160: closed loop state output")
add(329, "editor option P1160 after O1..O4 (values 1..4)", "Ein bei aktiver Regelung",
    "On while control is active")
add(330, "editor option P1160 after O1..O4 (values -1..-4)", "Aus bei aktiver Regelung",
    "Off while control is active")
add(331, "editor option P1160 after O1..O4 (values 5..8)", "Ein bei Regelfehler", "On at a control error")
add(332, "editor option P1160 after O1..O4 (values -5..-8)", "Aus bei Regelfehler", "Off at a control error")

# --- parameter editors: bit boxes --------------------------------------------------
add(106, "editor caption P1011", "P1011: Motor-Optionen", "P1011: motor options")
add(107, "editor box P1011 bit 0", "Drehrichtung umkehren", "Reverse direction")
add(108, "editor box P1011 bit 1", "Stromabsenkung im Stillstand", "Reduce current at standstill")
add(109, "editor box P1011 bit 2", "Endstufe nach dem Einschalten aktiv", "Power stage on after power-up")
add(235, "editor box P1011 bit 3", "Resonanzdämpfung", "Resonance damping")
add(336, "editor box P1011 bit 4", "Temperaturüberwachung Motor", "Motor temperature monitoring")
add(337, "editor box P1011 bit 5", "Stromerhöhung beim Beschleunigen", "Current boost when accelerating")

add(115, "editor caption P1021", "P1021: Funktionen der Eingänge", "P1021: input functions")
for i, (de, en) in enumerate([
        ("Handfahren links langsam", "jog left slow"),
        ("Handfahren rechts langsam", "jog right slow"),
        ("Handfahren links schnell", "jog left fast"),
        ("Handfahren rechts schnell", "jog right fast"),
        ("Referenzfahrt starten", "start homing"),
        ("Fehler quittieren", "reset error")]):
    add(116 + i, f"editor box P1021 bit {i}", f"I{i + 1} : {de}", f"I{i + 1} : {en}")

add(122, "editor caption P1022", "P1022: Programmauswahl über Eingänge",
    "P1022: program selection via inputs")
add(123, "editor boxes P1022 (between Progr. / and L2..L128)", "Labels L1 bis", "labels L1 to")
add(198, "editor caption P1098", "P1098: Programmstart über Eingänge",
    "P1098: program start via inputs")
add(144, "editor caption P1060..P1066 (boxes: parameter names)", "Parametermaske (Haken = ausgewählt)",
    "Parameter mask (tick = selected)")
add(145, "editor caption P1070..P1073 (boxes: L1..L64)", "Programmsperre (Haken = gesperrt)",
    "Program lock (tick = locked)")

add(274, "editor caption P1038", "P1038: Referenzfahrt-Art", "P1038: homing method")
add(275, "editor box P1038 CheckBox1 (value 0)", "auf Referenzschalter", "to home switch")
add(276, "editor box P1038 CheckBox2 (value 1)", "auf Endschalter", "to limit switch")
add(277, "editor box P1038 CheckBox3 (value 2)", "aktuelle Position als Referenz", "current position as reference")
add(339, "editor box P1038 CheckBox4 (value 4)", "mit Nullimpuls des Encoders", "with encoder zero pulse")
add(340, "editor box P1038 CheckBox5 (value 8)", "danach auf Position P1039 setzen", "then set position to P1039")

# --- parameter editors: stacked groups P147 and P1140 ---------------------------------
add(101, "editor P147 bit 0 caption (options Positiv/Negativ)", "Richtung der Referenzfahrt",
    "Homing direction")
add(164, "editor P147 bit 1 caption", "Signal des Referenzschalters", "Home switch signal")
add(166, "editor P147 bit 1 option 0", "nicht invertiert", "not inverted")
add(167, "editor P147 bit 1 option 1", "invertiert", "inverted")
add(165, "editor P147 bit 2 caption", "Referenz auf", "Reference on")
add(168, "editor P147 bit 2 option 0", "Referenzschalter", "home switch")
add(169, "editor P147 bit 2 option 1", "Endschalter", "limit switch")
add(100, "editor P147 bit 2 hint", "Legt fest, welcher Schalter die Referenzposition bestimmt",
    "Sets which switch defines the home position")
add(236, "editor P147 bit 3 caption", "Istwert für die Referenz", "Position source for homing")
add(237, "editor P147 bit 3 option 0", "Motorschritte", "motor steps")
add(238, "editor P147 bit 3 option 1", "Encoder", "encoder")
add(229, "editor P147 bit 4 caption", "Referenzschalter auswerten", "Evaluate home switch")
add(230, "editor P147 bit 4 option 0", "ja", "yes")
add(231, "editor P147 bit 4 option 1", "nein", "no")
add(232, "editor P147 bit 5 caption", "Nullimpuls des Encoders auswerten", "Evaluate encoder zero pulse")
add(233, "editor P147 bit 5 option 0", "nein", "no")
add(234, "editor P147 bit 5 option 1", "ja", "yes")
add(279, "editor P147 bit 6 caption", "Halt nach der Referenzfahrt", "Stop after homing")
add(280, "editor P147 bit 6 option 0", "auf dem Referenzpunkt", "at the home position")
add(281, "editor P147 bit 6 option 1", "am Schaltpunkt", "at the switching point")
add(282, "editor P147 bit 7 caption", "Referenzfahrt nach dem Einschalten", "Homing after power-up")
add(284, "editor P147 bit 7 option 1", "automatisch", "automatic")
add(333, "editor P147 bit 8 caption", "Vom Endschalter freifahren", "Move off limit switch")
add(334, "editor P147 bit 8 option 0", "nein", "no")
add(335, "editor P147 bit 8 option 1", "ja, automatisch", "yes, automatically")

add(265, "editor P1140 caption of both groups", "P1140: Optionen Analogeingang",
    "P1140: analogue input options")
add(266, "editor P1140 bit 0 option 0", "Bereich 0 ... 10 V", "range 0 ... 10 V")
add(267, "editor P1140 bit 0 option 1", "Bereich -10 ... 10 V", "range -10 ... 10 V")
add(285, "editor P1140 bit 1 option 0", "Wert nicht invertiert", "value not inverted")
add(286, "editor P1140 bit 1 option 1", "Wert invertiert", "value inverted")

# ---------------------------------------------------------------------------------

HEADING = "DRIX Texte / DRIX texts - [Sprache,Nummer] Text - 1 deutsch, 2 english"


def check(n, text):
    if not text:
        raise ValueError(f"entry {n}: empty text")
    if '"' in text:
        raise ValueError(f"entry {n}: a text cannot hold a double quote")
    if "+" in text:
        raise ValueError(f"entry {n}: keep plus signs out of texts")
    if CR * 3 in text or text.startswith(CR) or text.endswith(CR):
        raise ValueError(f"entry {n}: line breaks only between parts, at most two")
    text.encode("cp1252")   # raises on a character Windows-1252 lacks


def entry_lines(lang, n, text):
    check(n, text)
    parts, breaks, rest = [], [], text
    while CR in rest:
        head, rest = rest.split(CR, 1)
        k = 1
        if rest.startswith(CR):
            rest, k = rest[1:], 2
        parts.append(head)
        breaks.append(k)
    parts.append(rest)
    lines = []
    for i, part in enumerate(parts):
        prefix = f"[{lang},{n}] " if i == 0 else "      "
        suffix = (" " + "+" * breaks[i]) if i < len(breaks) else ""
        lines.append(f'{prefix}"{part}"{suffix}')
    return lines


def render():
    lines = [HEADING]
    for n in sorted(ENTRIES):
        if not 1 <= n <= 350:
            raise ValueError(f"entry {n}: numbers run from 1 to 350")
        _, de, en = ENTRIES[n]
        lines += entry_lines(1, n, de)
        lines += entry_lines(2, n, en)
    lines.append("end")
    for line in lines:
        if not line.strip():
            raise ValueError("an empty line would end the catalogue")
    return ("\r\n".join(lines) + "\r\n").encode("cp1252")


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--list", action="store_true", help="print the entries instead of writing")
    ap.add_argument("--out", default=str(pathlib.Path(__file__).resolve().parent.parent
                                         / "data" / "DRIX-Texte.ini"))
    args = ap.parse_args()
    if args.list:
        for n in sorted(ENTRIES):
            where, de, en = ENTRIES[n]
            print(f"{n}\t{where}\t{de!r}\t{en!r}")
        return 0
    data = render()
    pathlib.Path(args.out).write_bytes(data)
    print(f"{args.out}: {len(ENTRIES)} entries in 2 languages, {len(data)} bytes")
    return 0


if __name__ == "__main__":
    sys.exit(main())
