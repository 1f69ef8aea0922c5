#pragma once
// The trace service's working part behind the facade.

#include <QString>

class QoPekTraceSettings;

class QoPekTraceSrvPriv
{
public:
    QoPekTraceSrvPriv();
    virtual ~QoPekTraceSrvPriv();

    long parseSettings(const QString& path, QoPekTraceSettings& settings);
};
