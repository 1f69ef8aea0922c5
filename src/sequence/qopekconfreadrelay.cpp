/*
 * Passes the configuration job's progress, start and finish signals on through a child object of
 * the configuration data. Since of() looks for that child before making one, repeated calls share
 * one relay and no report is passed on twice.
 */
#include "qopekconfreadrelay_p.h"

#include "qopekconfdata.h"

QoPekConfReadRelay::QoPekConfReadRelay(QoPekConfigData* pConfigData) : QObject(pConfigData)
{
    // Queued from the worker thread to this object; delivered as long as the singleton lives.
    connect(pConfigData, SIGNAL(readProgressChanged(const QString&, int)), this,
            SIGNAL(readProgressChanged(const QString&, int)));
    connect(pConfigData, SIGNAL(jobStarted()), this, SIGNAL(jobStarted()));
    connect(pConfigData, SIGNAL(jobFinished(long)), this, SIGNAL(jobFinished(long)));
}

QoPekConfReadRelay* QoPekConfReadRelay::of(QoPekConfigData* pConfigData)
{
    if (!pConfigData)
        return nullptr;
    QoPekConfReadRelay* pRelay = pConfigData->findChild<QoPekConfReadRelay*>(QString(), Qt::FindDirectChildrenOnly);
    // The constructor makes the new relay a child of pConfigData, which is how the next call finds
    // it.
    return pRelay ? pRelay : new QoPekConfReadRelay(pConfigData);
}
