#pragma once
// SIGINT and SIGTERM for drix-cli: the handler only writes the signal's
// number into a pipe; the Qt event loop reads it, so every wait of a verb
// notices the signal and the verb ends its work cleanly.
namespace clisignals {

// Once, after the QCoreApplication exists. A third signal ends the run at
// once, for a wait that does not listen any more.
void install();
// The first signal received, 0 while none came.
int received();
// Exit code of a run a signal ended.
inline constexpr int kInterruptedExit = 130;

}
