/*
 * Answers topology questions from the simulated drives, guarded by an open flag in each adapter
 * object. getObject creates an object with the flag off, initDvxTopo sets it, exitDvxTopo clears
 * it, and getInfoOfObjHdlAndCompId gives no text without it. Every call but releaseObject passes
 * through enter first, so an error from there comes before the call's own checks.
 */
#include "qodvxtopoadapter.h"

#include <qosimcontrol.h>
#include <qosimdrives.h>

namespace {

long enter(const char* call, const QString& detail)
{
    // The topology answers from its own data; a lost communication is its caller's matter.
    return QoSim::control().enterCall(call, detail, false);
}

} // namespace

long QoDvxTopoAdapter::getObject(QoDvxTopoAdapter*& pAdapter, int, char**)
{
    pAdapter = nullptr;
    const long lError = enter("QoDvxTopoAdapter::getObject", QString());
    if (lError)
        return lError;
    pAdapter = new QoDvxTopoAdapter;
    return 0;
}

void QoDvxTopoAdapter::releaseObject(QoDvxTopoAdapter*& pAdapter)
{
    if (pAdapter)
        QoSim::control().logCall(QStringLiteral("QoDvxTopoAdapter::releaseObject"));
    delete pAdapter;
    pAdapter = nullptr;
}

long QoDvxTopoAdapter::initDvxTopo(long lMode)
{
    long lError = enter("QoDvxTopoAdapter::initDvxTopo", QString::number(lMode));
    if (!lError && !QoSim::control().isCommunicationOk())
        lError = QoSim::SIM_ERR_COMM_LOST;
    // A failed repeat also closes a topology that an earlier init had opened.
    m_bOpen = lError == 0;
    return lError;
}

long QoDvxTopoAdapter::exitDvxTopo()
{
    const long lError = enter("QoDvxTopoAdapter::exitDvxTopo", QString());
    // Cleared even when the call itself reports an error.
    m_bOpen = false;
    return lError;
}

long QoDvxTopoAdapter::getInfoOfObjHdlAndCompId(QString& rszText, unsigned long ulHandle, long lComponent,
                                                QString szLanguage, long lFlags)
{
    const long lError = enter("QoDvxTopoAdapter::getInfoOfObjHdlAndCompId",
                              QStringLiteral("%1 %2 %3 %4").arg(ulHandle).arg(lComponent).arg(szLanguage).arg(lFlags));
    if (lError)
        return lError;
    if (!m_bOpen)
        return ERR_NOT_INITIALISED;
    if (!QoSim::control().isCommunicationOk())
        return QoSim::SIM_ERR_COMM_LOST;
    // The comparison is case-sensitive: "DEU" ends in ERR_LANGUAGE.
    if (szLanguage != QLatin1String("deu") && szLanguage != QLatin1String("eng"))
        return ERR_LANGUAGE;
    // Filled through a local, so that rszText keeps the caller's text on every error path.
    QString szText;
    if (!QoSim::drives().topologyText(ulHandle, lComponent, &szText))
        return QoSim::SIM_ERR_NOT_FOUND;
    rszText = szText;
    return 0;
}
