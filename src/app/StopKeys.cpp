#include "app/StopKeys.h"

#include "app/ProgramDisplay.h"
#include "app/Unit1.h"
#include "app/Unit2.h"
#include "app/Unit3.h"
#include "manual/ManualOperation.h"
#include "serial/Serial.h"
#include "ui_Unit1.h"
#include "ui_Unit2.h"

#include <QShortcut>

namespace {
void programStop(TForm1& f) {
    // Said, not left without a word, when nothing can go out.
    if (!f.Serial1->Active()) {
        f.reportNotice(manual::notSentReasonText(manual::NotSentReason::PortClosed, f.S.Language));
        return;
    }
    f.Program->Control.stopProgram();
}

void addStopKey(QWidget* window, const std::function<void()>& stop) {
    auto* key = new QShortcut(kStopKey, window);
    key->setObjectName(QStringLiteral("StopKey"));
    key->setContext(Qt::WindowShortcut);
    // Held down, the key repeats; one Stop is enough.
    key->setAutoRepeat(false);
    QObject::connect(key, &QShortcut::activated, window, stop);
}
}

QString withStopKey(const QString& hint, int language) {
    const QString key = kStopKey.toString(QKeySequence::NativeText);
    const QString named = language == 2 ? QStringLiteral("key %1").arg(key) : QStringLiteral("Taste %1").arg(key);
    return hint.isEmpty() ? named : hint + QStringLiteral(" (") + named + QLatin1Char(')');
}

void wireStopKeys(TForm1& form) {
    addStopKey(&form, [&form] { programStop(form); });
    addStopKey(form.OKBottomDlg, [&form] { programStop(form); });
    addStopKey(form.Form2, [&form] { form.Form2->Button12Click(); });
    showStopKeyHints(form);
}

void showStopKeyHints(TForm1& form) {
    const int language = form.S.Language;
    form.ui->Button2->setToolTip(withStopKey(form.S.text(150), language));
    if (form.Form2) form.Form2->ui->Button12->setToolTip(withStopKey(QStringLiteral("Stop"), language));
}
