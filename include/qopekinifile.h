#pragma once
// Access to the application's ini file "qopek" through the HMI settings service.

#include "qopeklogic_export.h"

#include <QMap>
#include <QString>

class QOPEKLOGIC_EXPORT QoPekIniFile
{
public:
    QoPekIniFile();
    QoPekIniFile(const QoPekIniFile&);
    QoPekIniFile& operator=(const QoPekIniFile&);
    virtual ~QoPekIniFile();

    // One entry, cut at the first ";" that is not its first character; not trimmed.
    static QString ReadQopekIni(const QString& section, const QString& entry);
    // All entries of a section, each cut at the first ";" and trimmed.
    static QMap<QString, QString> ReadQopekIniSection(const QString& section);
    // 0 on success, else the service's negative code.
    static long WriteQopekIni(const QString& section, const QString& entry, const QString& data);
};
