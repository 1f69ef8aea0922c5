// The data collection of one test, the acceptance-test mode switching and the
// trace settings files.
//
// The data collection and the mode switching are not built yet: those
// operations answer their neutral value and do nothing.

#include "qopeklogic.h"

#include "../foundation/qopektrace_p.h"
#include "qopekinifile.h"
#include "qopeklogicpriv_p.h"
#include "qopekpagecmddata.h"
#include "qopektest.h"
#include "qopektestbase.h"

#include <QFile>

// ---------------------------------------------------------------- trace settings files

QString QoPekLogicPriv::getTraceSettingsFilename(const QoPekTest* pTest) const
{
    if (!pTest)
        return QString();
    const QString szDebugFile =
        QoPekIniFile::ReadQopekIni(QStringLiteral("debug"), QStringLiteral("useTraceSettingFile"));
    if (!szDebugFile.isEmpty())
        return szDebugFile;
    const QString szFile = pTest->getPageCmdDataPtr().m_szTraceSettingFile;
    if (!szFile.isEmpty())
        return szFile;
    // The functional-relationship test lets the user choose the recording.
    if (!pTest->getIsRootItem() && pTest->getTypKey() == QLatin1String("FR") && pTest->getTestBasePtr()) {
        QString szSelected;
        pTest->getTestBasePtr()->getSelection(QStringLiteral("TraceList"), szSelected, false);
        if (szSelected != QLatin1String("STEP_TRACEAUSWAHL_NO_TRACE"))
            return szSelected;
    }
    return QString();
}

QString QoPekLogicPriv::getUserTraceSettingsDir() const
{
    const QString szDir =
        QoPekIniFile::ReadQopekIni(QStringLiteral("debug"), QStringLiteral("usePathforTraceSettings"));
    if (!szDir.isEmpty())
        return szDir;
    return getPekWritePath() + QStringLiteral("/trace");
}

QString QoPekLogicPriv::getTraceSettingsFilePath(const QoPekTest* pTest) const
{
    const QString szFile = getTraceSettingsFilename(pTest);
    if (szFile.isEmpty())
        return QString();
    const QString szApplDir = getApplPath();
    if (szApplDir.isEmpty())
        return QString();
    if (QFile::exists(QStringLiteral("%1/%2").arg(szApplDir, szFile)))
        return szApplDir;
    const QString szUserDir = getUserTraceSettingsDir();
    if (QFile::exists(QStringLiteral("%1/%2").arg(szUserDir, szFile)))
        return szUserDir;
    PEK_TRC2("D--Trace file %s not found!!", PEK_CZ(szFile));
    return QString();
}

bool QoPekLogic::getDefaultTraceSettings(const QoPekTest* pTest, QoPekTraceSettings& rSettings)
{
    if (!m_pPriv)
        return true;
    const QString szDir = m_pPriv->getTraceSettingsFilePath(pTest);
    // Without a folder the file was not found: a bare "/name" would be looked up at the file system's root.
    if (szDir.isEmpty()) {
        PEK_TRC1("<-QoPekLogic::getDefaultTraceSettings, no trace settings file");
        return true;
    }
    const QString szPath = QStringLiteral("%1/%2").arg(szDir, m_pPriv->getTraceSettingsFilename(pTest));
    const long lError = m_pPriv->m_TraceSrv.parseSettings(szPath, rSettings);
    PEK_TRC1("<-QoPekLogic::getDefaultTraceSettings, path=%s, lError=0x%lX", PEK_CZ(szPath), lError);
    return lError != 0;
}

bool QoPekLogic::isTraceSettingsFileExists(QoPekTest* pTest)
{
    Q_UNUSED(pTest)
    return false;
}

// ---------------------------------------------------------------- data collection

bool QoPekLogic::stopHotlinkForCurrentTest()
{
    PEK_TRC1("->QoPekLogic::stopHotlinkForCurrentTest");
    QoPekTest* pTest = getCurrentTest();
    if (pTest && pTest->getTestBasePtr())
        pTest->getTestBasePtr()->stopHotlinkForSelectedDrive();
    return true;
}

long QoPekLogic::startDataCollection()
{
    return 0;
}

long QoPekLogic::stopDataCollection()
{
    return 0;
}

void QoPekLogic::onAbortPressed() {}

QString QoPekLogic::getTraceErrorDetails()
{
    return QString();
}

long QoPekLogic::setPekTestMode(int iMode, int& riMonitoringResult, bool bActivate)
{
    Q_UNUSED(iMode)
    Q_UNUSED(bActivate)
    riMonitoringResult = -1;
    return 0;
}

void QoPekLogic::onTraceDataCollected(int PEKError)
{
    Q_UNUSED(PEKError)
}

void QoPekLogic::onStopDataCollection() {}

void QoPekLogic::onTraceStateChange(int TraceSessStateEnum)
{
    Q_UNUSED(TraceSessStateEnum)
}

void QoPekLogic::onStartDataCollectionTrace() {}

void QoPekLogic::onPekStopTriggerChanged(long lError, QStringList rValues)
{
    Q_UNUSED(lError)
    Q_UNUSED(rValues)
}

void QoPekLogic::onPekTestModeStatusChanged(long lError, QStringList rValues)
{
    Q_UNUSED(lError)
    Q_UNUSED(rValues)
}
