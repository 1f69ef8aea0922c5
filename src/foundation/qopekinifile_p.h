#pragma once

#include "qopekinternal_p.h"

#include <QString>

// One entry of the application's ini file read without a single trace line,
// for values that must never reach the trace (a password, a release code).
class QOPEKLOGIC_INTERNAL QoPekIniFileUntraced
{
public:
    // Which areas of the settings store the entry may come from.
    enum Areas {
        AllAreas,        // user first, then the installation's areas
        InstallationOnly // oem, addon and the product tree: what a user writes never counts
    };
    // What a ";" in the value means.
    enum Semicolon {
        SemicolonStartsComment, // after the first character it ends the value, as ReadQopekIni cuts it
        SemicolonInValue        // the value is taken whole: a secret may hold any character
    };

    // Blanks around the value are dropped; empty when the entry is absent or
    // cannot be read.
    static QString read(const QString& section, const QString& entry, Areas areas, Semicolon semicolon);
};
