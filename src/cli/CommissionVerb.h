#pragma once
// drix-cli commission PLAN.json: a whole machine from one plan. Each line of
// the plan runs in a drix-cli process of its own (the core keeps a port
// table, the signal state and the link's watchdogs per process, and a line
// that hangs or fails cannot hold up another); the drives of a line go in
// turn. This process reads the plan, starts one per line, collects what
// each reports per drive and writes the report.
#include "cli/CliVerbs.h"

int commissionVerb(Options& o);
