// drix-cli store: the drive keeps its current parameters in its EEPROM.
#include "cli/CliVerbs.h"
#include "cli/DriveSteps.h"
#include "parameters/files/ParameterAssignment.h"

int storeParameters(CliLine& line, const QByteArray& address, int baud) {
    const Command c = params::framedCommand(address, QStringLiteral("psave"));
    line.link.send(c.text, c.kind);
    // Writing the EEPROM takes the drive a moment longer than a plain write.
    if (!line.waitIdle(lineTime(60, baud) + 3000))
        return CliLine::waitFailed(QStringLiteral("The drive did not acknowledge the store."));
    return reportControllerMessages(line);
}

int storeVerb(Options& o) {
    if (!o.args.isEmpty()) return cliUsage("store takes no arguments");
    CliLine line;
    if (const int rc = openDrive(o, line); rc != ExitDone) return rc;
    const int rc = storeParameters(line, o.address, o.baud);
    if (rc != ExitDone && rc != ExitRefused) return rc;
    return jsonResult(o, {{"address", o.address.toInt()}}, line, rc);
}
