#include "app/PortDisplay.h"

#include "app/ParameterListForm.h"
#include "app/Unit1.h"
#include "connection/PortProblemText.h"
#include "serial/Serial.h"

#include <QLabel>

namespace {
const char kGone[] = "portGone";

void portDeviceGone(TForm1& f) {
    const int port = f.Serial1->COMPort();
    const QString path = f.Serial1->DevicePath();
    // Kept until the drive answers again, not for the usual few seconds.
    f.NoticeTimer.stop();
    f.setNotice(deviceGoneSummary(port, path, f.S.Language), deviceGoneText(port, path, f.S.Language));
    f.NoticeField->setProperty(kGone, true);
    // The loss is certain: the link need not wait for its watchdog to see it.
    if (f.S.Connected && f.S.LinkState == 0 && !f.link.PortHeldClosed && !f.link.reconnectProbe.isActive())
        f.link.declareConnectionLost();
}
}  // namespace

void watchPortDevice(TForm1& f) {
    f.Serial1->OnCOMRemoved = [&f](QObject*) { portDeviceGone(f); };
}

void portStateLanguageChanged(TForm1& f) {
    // The list was just shown afresh: still not live while the link is down.
    if (f.link.reconnectProbe.isActive() && !f.Params->ListAddress.isEmpty()) f.Params->showValuesLive(false);
    if (f.NoticeField->property(kGone).toBool()) {
        const int port = f.Serial1->COMPort();
        const QString path = f.Serial1->DevicePath();
        f.setNotice(deviceGoneSummary(port, path, f.S.Language), deviceGoneText(port, path, f.S.Language));
    }
}

void portDeviceBack(TForm1& f) {
    if (!f.NoticeField->property(kGone).toBool()) return;
    f.NoticeField->setProperty(kGone, false);
    f.setNotice(QString(), QString());
}
