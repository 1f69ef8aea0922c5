#pragma once

#include "qopeklogic_export.h"

#include <QString>

// Which areas of the settings store an entry may come from.
enum class QoPekIniAreas {
    All,             // user first, then the installation's areas
    InstallationOnly // oem, addon and the product tree: what a user writes never counts
};

// What a ";" in the value means.
enum class QoPekIniSemicolon {
    StartsComment, // a ";" after the first character ends the value, as ReadQopekIni cuts it
    PartOfValue    // the value is taken whole: a secret may hold any character
};

// One entry of the application's ini file read without a single trace line,
// for values that must never reach the trace (a password, a release code).
// Blanks around the value are dropped; empty when the entry is absent or
// cannot be read.
QOPEKLOGIC_EXPORT QString qopekReadIniUntraced(const QString& section, const QString& entry, QoPekIniAreas areas,
                                               QoPekIniSemicolon semicolon);
