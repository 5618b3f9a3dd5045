/*
 * Reads two comma-separated lists of object names from the widget's properties and hides or
 * disables the children so named; blanks around a name are ignored, and unknown names are skipped.
 */
#include "app/InitialVisibility.h"

#include <QAction>
#include <QStringList>
#include <QVariant>
#include <QWidget>

void applyInitialVisibility(QWidget* top) {
    const auto names = [top](const char* property) {
        return top->property(property).toString().split(',', Qt::SkipEmptyParts);
    };
    for (const QString& name : names("hiddenAtStart"))
        if (auto* w = top->findChild<QWidget*>(name.trimmed())) w->hide();
    for (const QString& name : names("disabledAtStart")) {
        // An action is looked for only when no widget has the name.
        if (auto* w = top->findChild<QWidget*>(name.trimmed()))
            w->setEnabled(false);
        else if (auto* a = top->findChild<QAction*>(name.trimmed()))
            a->setEnabled(false);
    }
}
