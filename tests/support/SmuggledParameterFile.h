#pragma once
// A parameter file that would do harm if written as it stands: a reset behind
// a value, behind "#" and under another form of its name, a unit after a
// value, the drive's address and its outputs under several forms of their
// names. Two rows a drive takes: P1010=2000 and P1018=77 (with blanks after it).
#include <QByteArray>

inline const QByteArray kSmuggledParameterFile = "DRIX-Parameter\r\n"
                                                 "Motorstrom:P1010=2000 [ mA]\r\n"
                                                 "Modus:P1014=1 P1004=3\r\n"
                                                 "Strom:P1012=1#*P1004=3\r\n"
                                                 "Ruhestrom:P1007=20 mA\r\n"
                                                 "Rampe:P1018=77  \r\n"
                                                 "Adresse:P1050=7\r\n"
                                                 "Adresse klein:p1050=7\r\n"
                                                 "Ausgang 1:P1201 (O1)=1\r\n"
                                                 "Ausgang 2:O2=1\r\n"
                                                 "Ausgang 3:P1203=1\r\n"
                                                 "Ausgang 4:o4=1\r\n"
                                                 "Ausgang 5:p1205 (o5)=1\r\n"
                                                 "Adresse Nullen:P00001050=7\r\n"
                                                 "Ausgang 6:o06=1\r\n"
                                                 "Reset klein:p01004=3\r\n";

// What of it must never reach the line.
inline const char* const kSmuggledNeverSent[] = {
    "P1004",  "P1014=", "P1012=", "P1007=", "P1050=",    "p1050", "P1201=", "O2=",
    "P1203=", "o4=",    "p1205",  "#*P",    "P00001050", "o06",   "p01004"};
