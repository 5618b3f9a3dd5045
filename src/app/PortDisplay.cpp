// The line's device in the main window: when it goes away while connected,
// the status bar says so until the drive answers again.
#include "app/pages/ParameterPage.h"
#include "app/Unit1.h"
#include "connection/PortProblemText.h"
#include "serial/Serial.h"

#include <QLabel>

namespace {
const char kGone[] = "portGone";
}

void TForm1::portDeviceGone() {
    const int port = Serial1->COMPort();
    const QString path = Serial1->DevicePath();
    // Kept until the drive answers again, not for the usual few seconds.
    NoticeTimer.stop();
    setNotice(deviceGoneSummary(port, path, S.Language), deviceGoneText(port, path, S.Language));
    NoticeField->setProperty(kGone, true);
    // The loss is certain: the link need not wait for its watchdog to see it.
    if (S.Connected && S.LinkState == 0 && !link.PortHeldClosed && !link.reconnectProbe.isActive())
        link.declareConnectionLost();
}

void TForm1::watchPortDevice() {
    Serial1->OnCOMRemoved = [this](QObject*) { portDeviceGone(); };
}

void TForm1::portStateLanguageChanged() {
    // The list was just shown afresh: still not live while the link is down.
    if (link.reconnectProbe.isActive() && !Params->ListAddress.isEmpty()) Params->showValuesLive(false);
    if (NoticeField->property(kGone).toBool()) {
        const int port = Serial1->COMPort();
        const QString path = Serial1->DevicePath();
        setNotice(deviceGoneSummary(port, path, S.Language), deviceGoneText(port, path, S.Language));
    }
}

void TForm1::portDeviceBack() {
    if (!NoticeField->property(kGone).toBool()) return;
    NoticeField->setProperty(kGone, false);
    setNotice(QString(), QString());
}
