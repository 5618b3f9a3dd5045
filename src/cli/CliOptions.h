#pragma once
// The command line of drix-cli: its verbs, the options each takes, the help
// of the whole tool and of each verb, and the parse into Options.
#include "cli/CliVerbs.h"

#include <QStringList>
#include <optional>

// The global help, listing every verb.
QString globalHelp();
// The help of one verb with its options and an example; empty for no verb of ours.
QString verbHelp(const QString& verb);
// Parses argv (with the program name first) into `o`. An exit code when
// the run ends here: help or version printed (0), or a usage problem said (2).
std::optional<int> parseCommandLine(const QStringList& argv, Options& o);
// What --port takes, for a message.
inline constexpr const char* kPortForms =
    "COM1 to COM99, a device path such as /dev/ttyUSB0 or a device server such as rfc2217://host:4001";
// A port as --port takes it into o.port, or o.portPath for a device path;
// false when it is none.
bool parsePort(const QString& text, Options& o, QString* error = nullptr);
// The command line for the log, the access value in it starred.
QString maskedCommandLine(const QStringList& argv);
