// Customizing templates, the custom template of the control, the certificate
// generator and the results archive.
//
// Not built yet: the operations answer their neutral value and write nothing.

#include "qopeklogic.h"

#include "../foundation/qopektrace_p.h"
#include "qopeklogicpriv_p.h"

// ---------------------------------------------------------------- private part

long QoPekLogicPriv::loadCustomTemplate()
{
    return 0;
}

void QoPekLogicPriv::unloadTemplate(bool bClearOverviewData)
{
    Q_UNUSED(bClearOverviewData)
}

int QoPekLogicPriv::loadTemplateAlarms(const QVector<QoPekXmlTplElement*>& elements, int& riIdx,
                                       QoPekAlarmTemplateData* pData)
{
    Q_UNUSED(elements)
    Q_UNUSED(riIdx)
    Q_UNUSED(pData)
    return 0;
}

// ---------------------------------------------------------------- entry object

long QoPekLogic::loadTemplate(const QString& szFileName)
{
    PEK_TRC1("QoPekLogic::loadTemplate, %s: not available yet", PEK_CZ(szFileName));
    return 0;
}

long QoPekLogic::saveTemplate(const QString& szFileName, bool bCreateFromRootTags)
{
    PEK_TRC1("QoPekLogic::saveTemplate, %s, %d: not available yet", PEK_CZ(szFileName), bCreateFromRootTags);
    return 0;
}

long QoPekLogic::checkNumberOfAxesInTemplate(const QString& szFileName, bool& rbEqual)
{
    Q_UNUSED(szFileName)
    rbEqual = true;
    return 0;
}

void QoPekLogic::continueLoading()
{
    m_pPriv->m_bForeignSessionLoaded = false;
}

void QoPekLogic::unloadTemplate(bool bClearOverviewData)
{
    Q_UNUSED(bClearOverviewData)
}

long QoPekLogic::generateCertificate(const QString& szTemplate, const QString& szOutputFile, const QString& szLanguage)
{
    Q_UNUSED(szTemplate)
    Q_UNUSED(szOutputFile)
    Q_UNUSED(szLanguage)
    return 0;
}

long QoPekLogic::generateCertificateReady(long lError, const QString& szErrorArg)
{
    Q_UNUSED(lError)
    Q_UNUSED(szErrorArg)
    return 0;
}

long QoPekLogic::saveResults(const QString& szFileName)
{
    Q_UNUSED(szFileName)
    return 0;
}

long QoPekLogic::loadResults(const QString& szFileName)
{
    Q_UNUSED(szFileName)
    return 0;
}

long QoPekLogic::saveResultsReady(long lError, const QString& szErrorArg)
{
    Q_UNUSED(lError)
    Q_UNUSED(szErrorArg)
    return 0;
}

long QoPekLogic::loadResultsReady(long lError, const QString& szErrorArg)
{
    Q_UNUSED(lError)
    Q_UNUSED(szErrorArg)
    return 0;
}

void QoPekLogic::onAtcProcessReady(int iProcessType, long lError)
{
    PEK_TRC1("QoPekLogic::onAtcProcessReady, iProcessType=%d, lError=0x%lX", iProcessType,
             static_cast<unsigned long>(lError));
}
