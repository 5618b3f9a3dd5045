// drix-cli store: the drive keeps its current parameters in its EEPROM.
#include "cli/CliVerbs.h"
#include "parameters/files/ParameterAssignment.h"

int storeVerb(Options& o) {
    if (!o.args.isEmpty()) return cliUsage("store takes no arguments");
    CliLine line;
    if (const int rc = openDrive(o, line); rc != ExitDone) return rc;
    const Command c = params::framedCommand(o.address, QStringLiteral("psave"));
    line.link.send(c.text, c.kind);
    // Writing the EEPROM takes the drive a moment longer than a plain write.
    if (!line.waitIdle(lineTime(60, o.baud) + 3000))
        return CliLine::waitFailed(QStringLiteral("The drive did not acknowledge the store."));
    return jsonResult(o, {{"address", o.address.toInt()}}, line, reportControllerMessages(line));
}
