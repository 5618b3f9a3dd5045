#include "session/DriveSession.h"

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
