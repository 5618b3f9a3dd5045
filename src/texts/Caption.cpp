/*
 * Builds the caption from catalogue text 62, cutting the stored entry itself, so later calls start
 * from the shortened text.
 */
#include "texts/Caption.h"

QString mainWindowCaption(Shared& s) {
    if (s.Language == 1 || s.Language == 2) {
        QString& entry = s.TextCatalogue[s.Language][62];
        if (entry.contains(QLatin1String(" V"))) entry.truncate(entry.indexOf(QLatin1Char('V')));
    }
    return s.text(62) + QLatin1Char(' ') + QLatin1String(kProgramVersionText);
}
