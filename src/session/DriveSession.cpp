/*
 * Ties one connection together: bytes arriving on the serial line go into the link, and the link
 * writes through the port object set here. On destruction the queue is emptied before both halves
 * of the line are switched off.
 */
#include "session/DriveSession.h"
#include "manual/ManualOperation.h"
#include "parameters/ParameterStore.h"
#include "program/ProgramControl.h"

DriveSession::DriveSession() {
    Serial1.setObjectName("Serial1");
    SerPort1.setObjectName("SerPort1");
    setUpLinePort(Serial1, SerPort1);
    receiveInto(Serial1, link);
    link.setPort(&port_);
}

DriveSession::~DriveSession() {
    // Nothing queued may reach the line while it closes.
    link.discardQueue();
    Serial1.setActive(false);
    SerPort1.setActive(false);
}

void DriveSession::resetForSearch() {
    link.resetForSearch();
    program::resetProgramState(S);
    params::resetParameterState(S);
    manual::resetManualState(S);
}
