/*
 * Binds the stop key in three windows and names it in the hints of two stop buttons. The main
 * window and OKBottomDlg go through programStop, which gives a notice instead when the line port
 * is closed; Form2 runs its own button's handler. The windows must exist before wireStopKeys, as
 * each shortcut is a child of its window.
 */
#include "app/StopKeys.h"

#include "app/pages/ProgramPage.h"
#include "app/Unit1.h"
#include "app/windows/Unit2.h"
#include "app/windows/Unit3.h"
#include "manual/ManualOperation.h"
#include "serial/Serial.h"
#include "ui_Unit1.h"
#include "ui_Unit2.h"

#include <QShortcut>

namespace {

void addStopKey(QWidget* window, const std::function<void()>& stop) {
    auto* key = new QShortcut(kStopKey, window);
    key->setObjectName(QStringLiteral("StopKey"));
    // Works only while its own window is active, which is why each window gets a key.
    key->setContext(Qt::WindowShortcut);
    // Held down, the key repeats; one Stop is enough.
    key->setAutoRepeat(false);
    QObject::connect(key, &QShortcut::activated, window, stop);
}
}

// "Stop" in language 2 becomes "Stop (key X)" for a key X; other languages say "Taste X".
QString withStopKey(const QString& hint, int language) {
    const QString key = kStopKey.toString(QKeySequence::NativeText);
    const QString named = language == 2 ? QStringLiteral("key %1").arg(key) : QStringLiteral("Taste %1").arg(key);
    return hint.isEmpty() ? named : hint + QStringLiteral(" (") + named + QLatin1Char(')');
}

void TForm1::programStop() {
    // Said, not left without a word, when nothing can go out.
    if (!Serial1->Active()) {
        reportNotice(manual::notSentReasonText(manual::NotSentReason::PortClosed, S.Language));
        return;
    }
    Program->Control.stopProgram();
}

void TForm1::wireStopKeys() {
    addStopKey(this, [this] { programStop(); });
    addStopKey(OKBottomDlg, [this] { programStop(); });
    addStopKey(Form2, [this] { Form2->Button12Click(); });
    showStopKeyHints();
}

void TForm1::showStopKeyHints() {
    const int language = S.Language;
    ui->Button2->setToolTip(withStopKey(S.text(150), language));
    if (Form2) Form2->ui->Button12->setToolTip(withStopKey(QStringLiteral("Stop"), language));
}
