#pragma once
// Why a port could not be opened, as facts. The serial layer speaks no
// user language: the words are chosen above it (connection/PortProblemText).
#include <QString>

enum class PortFault {
    None,
    NotAssigned,   // the port number names no device
    Missing,       // the device node is not there (unplugged, wrong path)
    NotSerial,     // the path leads to something that is not a serial port
    Busy,          // another program, or another port of this tool, holds it
    NoPermission,  // the user may not read and write the device
    Setting,       // the device refused a line setting (Detail names it)
    Unreachable,   // a network port's server could not be reached (Detail says why)
    Other,         // anything else (Detail holds the system's reason)
};

struct PortProblem {
    PortFault Fault = PortFault::None;
    int Port = 0;              // COM number, once known
    QString Path;              // the device path as the port table names it
    QString Group;             // NoPermission: the group that owns the device
    bool GroupIsRoot = false;  // NoPermission: owned by root's group
    bool GroupMayUse = false;  // NoPermission: that group may read and write it
    QString Detail;            // Setting / Unreachable / Other: what failed, untranslated

    bool isError() const { return Fault != PortFault::None; }
};
