#pragma once

#include "SimCommand.h"

#include <QHash>
#include <QStringList>

// The sequence program memory of one drive: its lines as entered, and the commands
// they hold in execution order, with the labels that jumps and calls go to.
class SimProgram {
public:
    struct Step {
        int line = 0;
        SimCommand command;
    };

    // Why a line cannot be taken into program memory; empty when it can.
    static QString lineError(const QString& line);

    // Takes the lines (each must pass lineError). Returns the first jump or call target
    // without a label, or -1 when every target exists.
    int setLines(const QStringList& lines);

    const QStringList& lines() const { return m_lines; }
    const QList<Step>& steps() const { return m_steps; }
    // Step index at which label n starts (steps().size() for a label at the very end); -1 if absent.
    int labelStep(int label) const { return m_labels.value(label, -1); }

private:
    QStringList m_lines;
    QList<Step> m_steps;
    QHash<int, int> m_labels;
};
