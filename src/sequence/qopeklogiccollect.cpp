// The data collection of one test, the acceptance-test mode switching and the
// trace settings files.
//
// A run goes: alarm collection (when the test collects alarms) -> trace start
// on the first alarm list -> trace data -> the test case's verdict -> the stop
// delay -> up to two waits for the drive's safety messages -> stop. All of it
// runs on the logic's thread; the pending stop is one timer of the private part.

#include "qopeklogic.h"

#include "../foundation/qopektrace_p.h"
#include "qopekalarmitem.h"
#include "qopekcallbackifc.h"
#include "qopekconfdata.h"
#include "qopekinifile.h"
#include "qopeklogicbasics.h"
#include "qopeklogicpriv_p.h"
#include "qopekmachinemodel.h"
#include "qopekpagecmddata.h"
#include "qopektest.h"
#include "qopektestbase.h"
#include "qopektracesettings.h"

#include <QFile>

#include <algorithm>

namespace {

QString readDebugIni(const char* pszKey)
{
    // The key is converted as Latin-1, so it must not hold other characters.
    return QoPekIniFile::ReadQopekIni(QStringLiteral("debug"), QString::fromLatin1(pszKey));
}

const char* traceStateName(int iState)
{
    static const char* const s_names[] = {"Undefined", "Reserved", "Ready",        "Armed", "Recording",
                                          "Stopped",   "Unloaded", "UnloadedData", "Fault"};
    // Indexes 0 to 8 have a name: 4 gives "Recording" and 8 gives "Fault", while -1 or 9 gives
    // "Unknown" instead of reading outside the table.
    if (iState < 0 || iState >= int(sizeof(s_names) / sizeof(s_names[0])))
        return "Unknown";
    return s_names[iState];
}

long firstValueAsLong(const QStringList& rValues)
{
    // An empty list and a text that is no number both give 0, so callers cannot tell them from a
    // real 0.
    return rValues.isEmpty() ? 0 : rValues.first().toLong();
}

// The one pending stop of a run; a new start replaces it, stopping cancels it.
void armStopDataTimer(QoPekLogicPriv& priv, QoPekLogic* pLogic, int iMs)
{
    priv.m_StopDataTimer.setSingleShot(true);
    // A run can arm the timer three times: once after the verdict and twice while waiting for
    // alarms. Without the unique connection, one timeout would call the slot once for every arming
    // so far.
    QObject::connect(&priv.m_StopDataTimer, SIGNAL(timeout()), pLogic, SLOT(onStopDataCollection()),
                     Qt::UniqueConnection);
    // Starting a timer that is already running restarts it with the new interval, so two stops are
    // never pending.
    priv.m_StopDataTimer.start(iMs);
}

} // namespace

// ---------------------------------------------------------------- trace settings files

QString QoPekLogicPriv::getTraceSettingsFilename(const QoPekTest* pTest) const
{
    // The first source that names a file wins: the debug setting, which applies to whichever test
    // is asked about, then the test's command data, then the user's choice in the trace list. An
    // empty result means that there is no settings file to use.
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
    // The debug entry replaces the default folder completely; the two are not searched one after
    // the other.
    const QString szDir =
        QoPekIniFile::ReadQopekIni(QStringLiteral("debug"), QStringLiteral("usePathforTraceSettings"));
    if (!szDir.isEmpty())
        return szDir;
    return getPekWritePath() + QStringLiteral("/trace");
}

QString QoPekLogicPriv::getTraceSettingsFilePath(const QoPekTest* pTest) const
{
    // The result is the folder without the file name, or empty when the file is in neither place.
    // If both folders hold the file, the application's copy wins over the user's.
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
    // The return value reports failure: true for no private part, no file found or a parser error,
    // false only when parseSettings() returned 0.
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

bool QoPekLogicPriv::isTraceSettingsFileExists(const QoPekTest* pTest) const
{
    // True also covers the cases with nothing to look up, namely no file name or no application
    // path. A caller that needs the folder therefore has to test the result of
    // getTraceSettingsFilePath() as well.
    const QString szFile = getTraceSettingsFilename(pTest);
    if (szFile.isEmpty())
        return true;
    const QString szApplDir = getApplPath();
    if (szApplDir.isEmpty())
        return true;
    return QFile::exists(QStringLiteral("%1/%2").arg(szApplDir, szFile))
           || QFile::exists(QStringLiteral("%1/%2").arg(getUserTraceSettingsDir(), szFile));
}

bool QoPekLogic::isTraceSettingsFileExists(QoPekTest* pTest)
{
    return m_pPriv && m_pPriv->isTraceSettingsFileExists(pTest);
}

void QoPekLogicPriv::checkAllTraceSettingsFiles()
{
    if (!m_configdata_initialized) {
        PEK_TRC1("D--QoPekLogicPriv::checkAllTraceSettingsFiles, configuration not read");
        return;
    }
    QStringList lines;
    // Only visible tests of type FR are looked at, and root items are passed over.
    for (const QoPekTest* pTest : qAsConst(m_Tests)) {
        if (!pTest || pTest->getIsRootItem() || pTest->getIsHidden() || pTest->getTypKey() != QLatin1String("FR"))
            continue;
        // Each missing file adds one line with the test's name and the file name, so the user gets
        // a single note for all of them.
        if (!isTraceSettingsFileExists(pTest))
            lines << getText(QStringLiteral("PEK_TRACESETTINGS_FILE_NOT_EXIST"))
                             .arg(pTest->getTestNameText(), getTraceSettingsFilename(pTest))
                         + QLatin1Char('\n');
    }
    // When no file is missing, nothing is shown at all.
    if (lines.isEmpty() || !m_pCallback)
        return;
    const QString szMessage = getText(QStringLiteral("PEK_START_NOTE")) + QStringLiteral(":\n")
                              + getText(QStringLiteral("PEK_TRACESETTINGS_FILE_NOT_EXIST_NOTE")).arg(getUserTraceSettingsDir());
    m_pCallback->showNote(getText(QStringLiteral("PEK_ERROR")), QString(), lines, QString(), szMessage);
}

void QoPekLogicPriv::buildTraceOutputNames(QoPekTest* pTest, QString& rszOutputFile, QString& rszGraphFile)
{
    // The caller has to pass a valid test. Without a test case the number is 1.
    const int iNumber = pTest->getTestBasePtr() ? pTest->getTestBasePtr()->getNextTraceFileNumber() : 1;
    // A clock function set in m_pfnTraceNameClock replaces the system time, which makes the
    // generated names predictable.
    const QDateTime now = m_pfnTraceNameClock ? m_pfnTraceNameClock() : QDateTime::currentDateTime();
    // The name joins type, running number, local time down to milliseconds and seconds since the
    // epoch. Type FR with number 3 starts with "pek_FR_3_"; the time parts keep names apart when a
    // number is used again.
    const QString szBase = QStringLiteral("pek_%1_%2_%3_%4")
                               .arg(pTest->getTypKey())
                               .arg(iNumber)
                               .arg(now.toString(QStringLiteral("yyyyMMddHHmmsszzz")))
                               .arg(now.toSecsSinceEpoch());
    // Both names share one base so that recording and image can be matched, but only the
    // recording's name includes a folder.
    rszOutputFile = QStringLiteral("%1/%2.xml").arg(getPekWritePathWithNcu(), szBase);
    rszGraphFile = QStringLiteral("%1.png").arg(szBase);
}

// ---------------------------------------------------------------- data collection

bool QoPekLogic::stopHotlinkForCurrentTest()
{
    PEK_TRC1("->QoPekLogic::stopHotlinkForCurrentTest");
    QoPekTest* pTest = getCurrentTest();
    // A missing test or test case is no error: there is no hotlink to stop, and the result is true
    // as in every other case.
    if (pTest && pTest->getTestBasePtr())
        pTest->getTestBasePtr()->stopHotlinkForSelectedDrive();
    return true;
}

long QoPekLogic::startDataCollection()
{
    // Each path returns 0, even the one without a test, so the return value says nothing about
    // success. The outcome of the trace start is reported by dataCollectionStartet.
    QoPekTest* pTest = getCurrentTest();
    if (!pTest || !pTest->getTestBasePtr()) {
        PEK_TRC1("<-QoPekLogic::startDataCollection, no current test or test case");
        return 0;
    }
    if (!pTest->getPageCmdDataPtr().m_bCollectAlarms) {
        // The collector still holds the alarms of the last test that collected
        // them; ending this run stores its list as this test's result.
        m_pPriv->m_Alarm.clearAlarmList();
        onStartDataCollectionTrace();
        return 0;
    }
    // Connected before startCollection(), so that a list reported during that call is not missed.
    // The slot removes this connection on entry, so later lists do not start a second trace.
    connect(&m_pPriv->m_Alarm, SIGNAL(AlarmListChanged()), this, SLOT(onStartDataCollectionTrace()));
    emit progressChanged(QStringLiteral("PEK_PROGRESS_TRACE_WAIT"), 1);
    m_pPriv->m_Alarm.startCollection();
    return 0;
}

void QoPekLogic::onStartDataCollectionTrace()
{
    // Does nothing when the method was called directly, for a test that collects no alarms.
    disconnect(&m_pPriv->m_Alarm, SIGNAL(AlarmListChanged()), this, SLOT(onStartDataCollectionTrace()));
    QString szError;
    long lResult = 0;
    const QString szDebugFile = readDebugIni("useTraceSettingFile");
    QoPekTest* pTest = getCurrentTest();
    if (!pTest) {
        PEK_TRC1("<-QoPekLogic::onStartDataCollectionTrace, no current test");
        return;
    }
    QoPekTestBase* pTestBase = pTest->getTestBasePtr();
    const QoPekPageCmdData& cmd = pTest->getPageCmdDataPtr();
    // A test without a test case or without a settings file in its command data skips the
    // recording. lResult then stays 0, and the step is reported as started.
    if (pTestBase && !cmd.m_szTraceSettingFile.isEmpty()) {
        QoPekTraceSettings settings;
        lResult = pTestBase->getTraceSettings(settings);
        // A time limit changed from the default takes precedence over the one in the settings.
        if (!pTest->isDefaultTimeLimit())
            settings.m_dTimeLimit = pTest->getTimeLimit();
        if (lResult != 0)
            szError = m_pPriv->getText(QStringLiteral("PEK_TRACESETTINGS_ERROR"))
                      + QStringLiteral(":\n\nDriveSampleRate=%1\nm_dServoSampleRate=%2\nlDriveHdl=0x%3")
                            .arg(settings.m_dDriveSampleRate)
                            .arg(settings.m_dServoSampleRate)
                            .arg(QString::number(static_cast<qulonglong>(settings.m_lDriveHdl), 16));
        // Both conditions are needed: with debug mode off, naming this file in the debug section
        // leaves the signal assignment untouched.
        if (g_pekLogicBasics.isUseDebugEnabled() && szDebugFile == QLatin1String("pektestrpa.xml")) {
            // The fixed recording of the debug settings file, in debug mode only.
            settings.m_iSpeedSignalId = 0;
            settings.m_iPositionSignalId = 1;
            settings.m_iMarker_Y_SignalId = 0;
            settings.m_iMarker_C_SignalId = 2;
            settings.m_iMarker_C2_SignalId = -1;
            settings.m_iTorqueSignalId = 0;
            settings.m_iBreakSignalId = 3;
            settings.m_iSequenceSignalId = 5;
            settings.m_TorqueSignSignalId = 4;
            settings.m_SSM_StatusSignalId = 2;
            settings.m_dMarker_Y_Value = settings.m_bDirIsPositive ? 12.0 : -12.0;
            settings.m_dStartPosition = 0.0;
            settings.m_dPositionScalingFactor = 0.5;
            settings.m_dTriggerLevel = 3.0;
        }
        if (lResult == 0) {
            // Handed over before the start, so the test case already has access to the data when
            // the recording arrives.
            pTestBase->setTraceDataPtr(m_pPriv->m_TraceSrv.getTraceDataIfcPtr());
            emit progressChanged(QStringLiteral("PEK_PROGRESS_TRACE_WAIT"), 2);
            QString szOutputFile;
            QString szGraphFile;
            m_pPriv->buildTraceOutputNames(pTest, szOutputFile, szGraphFile);
            const QString szFile = m_pPriv->getTraceSettingsFilename(pTest);
            if (!m_pPriv->isTraceSettingsFileExists(pTest)) {
                // The message names the user folder, where a file can be added, although the
                // application folder was searched too.
                szError = QStringLiteral("Trace file not found:\n%1/%2").arg(m_pPriv->getUserTraceSettingsDir(), szFile);
                lResult = -1;
            } else {
                const QString szSettingsPath =
                    QStringLiteral("%1/%2").arg(m_pPriv->getTraceSettingsFilePath(pTest), szFile);
                QoPekTraceSrv* pTrace = &m_pPriv->m_TraceSrv;
                // Dropping old connections before making new ones guarantees exactly one of each.
                // A connection left from an earlier start would deliver every report twice.
                disconnect(pTrace, SIGNAL(TraceDataCollected(int)), this, SLOT(onTraceDataCollected(int)));
                disconnect(pTrace, SIGNAL(TraceStateChange(int)), this, SLOT(onTraceStateChange(int)));
                connect(pTrace, SIGNAL(TraceDataCollected(int)), this, SLOT(onTraceDataCollected(int)));
                connect(pTrace, SIGNAL(TraceStateChange(int)), this, SLOT(onTraceStateChange(int)));
                if (QoPekConfigData* pConfig = QoPekConfigData::getExistingInstance()) {
                    // Clears a trigger left by an earlier run; onPekStopTriggerChanged() sets it
                    // to 2 once the test case accepts the condition.
                    pConfig->setStopTrigger(0);
                    if (!settings.m_szStopTriggerItems.isEmpty()) {
                        connect(&m_pPriv->m_PEKStopTriggerMonitor, SIGNAL(ValueChangedSignal(long, QStringList)), this,
                                SLOT(onPekStopTriggerChanged(long, QStringList)), Qt::UniqueConnection);
                        // The items have to be set before the hotlink starts, and the slot is
                        // connected before both so that the first value is received.
                        m_pPriv->m_PEKStopTriggerMonitor.setLinkItems(settings.m_szStopTriggerItems);
                        m_pPriv->m_PEKStopTriggerMonitor.startHotlink();
                    }
                }
                // By now the stop trigger is being watched, so a condition that is met right after
                // the start is noticed.
                lResult = pTrace->startCollection(szSettingsPath, szOutputFile, settings);
                // A failed start takes back both connections, so a late signal of the service is
                // not treated as this test's recording.
                if (lResult != 0) {
                    disconnect(pTrace, SIGNAL(TraceDataCollected(int)), this, SLOT(onTraceDataCollected(int)));
                    disconnect(pTrace, SIGNAL(TraceStateChange(int)), this, SLOT(onTraceStateChange(int)));
                    PEK_TRC1("E--error in startCollection: 0x%lx: %s", lResult,
                             PEK_CZ(m_pPriv->m_TraceSrv.getTraceErrorDetails()));
                }
                // Only a recording that was asked of the service has an image to name.
                pTest->setTraceGraphFile(szGraphFile);
            }
        }
    }
    // The error box is tied to the code -1, which a missing settings file sets. Other codes are
    // left to the receivers of dataCollectionStartet.
    if (lResult == -1)
        m_pPriv->showError(m_pPriv->getText(QStringLiteral("PEK_ERROR")), szError);
    // Also reached when no recording was needed, since the result is 0 in that case too.
    if (lResult == 0)
        pTest->setDataCollectionStep(true);
    // Emitted after a failure as well, so receivers have to look at the code before they treat the
    // run as started.
    emit dataCollectionStartet(lResult);
    if (pTest->getPekTestModeNeeded() > 0) {
        // In debug mode the test mode is monitored only if CheckTestMode is a number other than 0;
        // a missing entry converts to 0 and ends the method here.
        if (g_pekLogicBasics.isUseDebugEnabled() && readDebugIni("CheckTestMode").toInt() == 0)
            return;
        connect(&m_pPriv->m_PEKModeMonitor, SIGNAL(ValueChangedSignal(long, QStringList)), this,
                SLOT(onPekTestModeStatusChanged(long, QStringList)), Qt::UniqueConnection);
        // The item's name comes from the call of the drive's setPekTestMode(), so the mode has to
        // be switched before this point for the monitor to have something to watch.
        m_pPriv->m_PEKModeMonitor.setLinkItems(QStringList{m_pPriv->m_szTestModeMonitoringItem});
        m_pPriv->m_PEKModeMonitor.startHotlink();
    }
}

void QoPekLogic::onTraceDataCollected(int PEKError)
{
    QoPekTraceSrv* pTrace = &m_pPriv->m_TraceSrv;
    // Disconnected first, so one recording is handled once and later state changes of the service
    // no longer reach the dialog.
    disconnect(pTrace, SIGNAL(TraceDataCollected(int)), this, SLOT(onTraceDataCollected(int)));
    disconnect(pTrace, SIGNAL(TraceStateChange(int)), this, SLOT(onTraceStateChange(int)));
    QoPekTest* pTest = getCurrentTest();
    QoPekTestBase* pTestBase = pTest ? pTest->getTestBasePtr() : nullptr;
    QString szResult;
    if (PEKError == 0) {
        // The recording is written before the test case hears of it. A failed write turns the
        // error into 10, and the test case is then not told that data has arrived.
        if (pTrace->WriteTraceDataToFile() != 0)
            PEKError = 10;
        else if (pTestBase)
            pTestBase->onTraceDataCollected();
    }
    emit dlgLineMessageChanged(QStringLiteral("TraceDataCollected, Error=%1").arg(PEKError));
    // The test case is asked for its verdict after an error too. A positive verdict leads to the
    // delayed stop; a negative one, or a missing test case, stops the run at once.
    if (pTestBase && pTestBase->checkTestResult(szResult)) {
        const double dDelay = pTestBase->getStopDelayTime();
        int iWaitMs = 1000;
        if (dDelay > 0.0) {
            emit progressChanged(m_pPriv->getText(QStringLiteral("PEK_PROGRESS_STOPDATA_DELAY")).arg(dDelay), 2);
            // The delay is given in seconds and lasts at least one: 2.5 becomes 2500 ms, while 0.4
            // would be 400 ms and is raised to 1000. Without a delay the wait is also 1000 ms, but
            // no progress text is shown.
            iWaitMs = qMax(1000, static_cast<int>(dDelay * 1000.0));
        }
        // 1 lets onStopDataCollection() wait for outstanding drive messages; 0, as in debug mode,
        // makes it stop on its first call.
        m_pPriv->m_iStopDelayed = g_pekLogicBasics.isUseDebugEnabled() ? 0 : 1;
        armStopDataTimer(*m_pPriv, this, iWaitMs);
        return;
    }
    if (m_pPriv->m_pCallback)
        m_pPriv->m_pCallback->showShortMessage(QStringLiteral("PEK_ERROR"), szResult);
    // After a negative verdict nothing is gained by waiting for alarms, so the counter is cleared
    // before the direct call.
    m_pPriv->m_iStopDelayed = 0;
    onStopDataCollection();
}

void QoPekLogic::onStopDataCollection()
{
    // The counter leads through the waits. With messages still missing, the call at 1 sets 2 and
    // waits a second, the call at 2 sets 3 and waits again, and the call at 3 stops with a
    // message. If the alarms are complete earlier, that call stops the run without a message.
    const int iWait = m_pPriv->m_iStopDelayed;
    QString szMessage;
    QoPekTest* pTest = getCurrentTest();
    // The order of the conditions matters: the last one updates the drive's messages, which is
    // done only for a test that collects alarms and may still wait.
    if (pTest && pTest->getPageCmdDataPtr().m_bCollectAlarms && iWait > 0 && !m_pPriv->checkIfDriveAlarmsValid()) {
        if (iWait <= 2) {
            emit progressChanged(m_pPriv->getText(QStringLiteral("PEK_PROGRESS_WAIT_FOR_ALARM")), iWait);
            ++m_pPriv->m_iStopDelayed;
            armStopDataTimer(*m_pPriv, this, 1000);
            return;
        }
        szMessage = m_pPriv->getText(QStringLiteral("PEK_MESSAGE_WAIT_FOR_DRIVE_ALARM"));
    }
    emit progressChanged(QString(), 100);
    stopDataCollection();
    // 9 lies beyond the states 0 to 8 that traceStateName() knows and tells receivers that the run
    // was stopped here.
    emit traceStateChanged(9);
    emit dlgLineMessageChanged(QString());
    // Shown last, when collection and trace are already stopped, so the run does not stay active
    // behind an open message.
    if (!szMessage.isEmpty() && m_pPriv->m_pCallback)
        m_pPriv->m_pCallback->showMessage(QStringLiteral("PEK_ERROR"), szMessage, QString());
}

bool QoPekLogicPriv::checkIfDriveAlarmsValid()
{
    QoPekTest* pTest = m_pLogic->getCurrentTest();
    QoPekTestBase* pTestBase = pTest ? pTest->getTestBasePtr() : nullptr;
    QoPekDrive* pDrive = pTestBase ? pTestBase->getCurrentDrive() : nullptr;
    // With no drive or alarm interface there is nothing to wait for, which counts as valid.
    if (!pDrive || !m_pLogic->getAlarmIfc())
        return true;
    // Updated before the numbers are requested, so that the comparison uses the drive's current
    // messages.
    pDrive->updateGlMessages();
    QVector<QoPekAlarmItem> alarms;
    m_Alarm.getAlarmList(alarms);
    QVector<long> numbers;
    pTestBase->checkSafetyAlarmNumbers(false, false, true, numbers);
    for (long lNumber : qAsConst(numbers)) {
        const bool bFound = std::any_of(alarms.cbegin(), alarms.cend(), [lNumber](const QoPekAlarmItem& item) {
            // The alarm list carries drive messages with an offset of 200000: message 1700 is
            // found as alarm 201700.
            return item.m_lAlarmNumber == lNumber + 200000;
        });
        // One message without its alarm is enough to keep waiting. With no numbers to check, the
        // loop does not run and the result is true.
        if (!bFound) {
            PEK_TRC1("D--QoPekLogicPriv::checkIfDriveAlarmsValid, drive message %ld not yet an alarm", lNumber);
            return false;
        }
    }
    return true;
}

long QoPekLogic::stopDataCollection()
{
    PEK_TRC1("->QoPekLogic::stopDataCollection");
    // A pending stop belongs to this run: it must not end the next one.
    m_pPriv->m_StopDataTimer.stop();
    // Likewise an alarm list still on its way must not start the trace of a stopped run,
    // and its recording, which the service still delivers, is neither written nor judged.
    disconnect(&m_pPriv->m_Alarm, SIGNAL(AlarmListChanged()), this, SLOT(onStartDataCollectionTrace()));
    disconnect(&m_pPriv->m_TraceSrv, SIGNAL(TraceDataCollected(int)), this, SLOT(onTraceDataCollected(int)));
    disconnect(&m_pPriv->m_TraceSrv, SIGNAL(TraceStateChange(int)), this, SLOT(onTraceStateChange(int)));
    disconnect(&m_pPriv->m_PEKModeMonitor, SIGNAL(ValueChangedSignal(long, QStringList)), this,
               SLOT(onPekTestModeStatusChanged(long, QStringList)));
    m_pPriv->m_PEKModeMonitor.stoppHotlink();
    QoPekTest* pTest = getCurrentTest();
    if (!pTest)
        return 0;
    if (pTest->getPekTestModeNeeded() > 0) {
        // Both modes are switched off, whichever was on. A failure is traced but does not end the
        // loop, so the second mode and the rest of the teardown still get their turn.
        for (int iMode = 1; iMode <= 2; ++iMode) {
            int iValue = 0;
            const long lError = setPekTestMode(iMode, iValue, false);
            if (lError != 0)
                PEK_TRC1("E--QoPekLogic::stopDataCollection, mode %d not switched off: 0x%lx", iMode, lError);
        }
    }
    // Collection ends before the list is read below, so the list stored with the test is the final
    // one of this run.
    m_pPriv->m_Alarm.stopCollection();
    pTest->setDataCollectionStep(false);
    QVector<QoPekAlarmItem> alarms;
    m_pPriv->m_Alarm.getAlarmList(alarms);
    if (QoPekAlarmResultData* pResult = pTest->getAlarmResultData()) {
        pResult->setAlarmList(alarms);
        pTest->createResultAlarmList(isTemplateActive());
    }
    // Only the trace service's result is returned; errors from switching off the modes were just
    // traced.
    const long lResult = m_pPriv->m_TraceSrv.stopCollection();
    disconnect(&m_pPriv->m_PEKStopTriggerMonitor, SIGNAL(ValueChangedSignal(long, QStringList)), this,
               SLOT(onPekStopTriggerChanged(long, QStringList)));
    m_pPriv->m_PEKStopTriggerMonitor.stoppHotlink();
    // Leaves no trigger behind for the next run, which may have no stop trigger items of its own.
    if (QoPekConfigData* pConfig = QoPekConfigData::getExistingInstance())
        pConfig->setStopTrigger(0);
    PEK_TRC1("<-QoPekLogic::stopDataCollection, lResult=0x%lx", lResult);
    return lResult;
}

void QoPekLogic::onPekStopTriggerChanged(long lError, QStringList rValues)
{
    PEK_TRC2("D--QoPekLogic::onPekStopTriggerChanged, value=%ld", firstValueAsLong(rValues));
    QoPekTest* pTest = getCurrentTest();
    QoPekTestBase* pTestBase = pTest ? pTest->getTestBasePtr() : nullptr;
    // The error code goes to the test case along with the values, so it decides what a failed read
    // means. Until it accepts the condition, the hotlink keeps running.
    if (!pTestBase || !pTestBase->isStopTriggerConditionOk(lError, rValues))
        return;
    if (QoPekConfigData* pConfig = QoPekConfigData::getExistingInstance()) {
        // The trigger is set once: the hotlink is stopped right after it, so further value changes
        // are no longer evaluated.
        pConfig->setStopTrigger(2);
        m_pPriv->m_PEKStopTriggerMonitor.stoppHotlink();
    }
}

void QoPekLogic::onPekTestModeStatusChanged(long lError, QStringList rValues)
{
    // The error code is not passed on. If a failed read delivers no values, receivers see 0.
    Q_UNUSED(lError)
    emit pekTestModeStatusChanged(firstValueAsLong(rValues));
}

void QoPekLogic::onTraceStateChange(int TraceSessStateEnum)
{
    emit dlgLineMessageChanged(QStringLiteral("TraceStateChange, State=%1 (%2)")
                                   .arg(TraceSessStateEnum)
                                   .arg(QLatin1String(traceStateName(TraceSessStateEnum))));
    emit traceStateChanged(TraceSessStateEnum);
}

QString QoPekLogic::getTraceErrorDetails()
{
    return m_pPriv->m_TraceSrv.getTraceErrorDetails();
}

void QoPekLogic::onAbortPressed()
{
    // The flag makes a second press do nothing. The abort concerns m_AtcGen only; a running data
    // collection is ended by stopDataCollection().
    if (!isWorkInProgress())
        return;
    m_pPriv->m_AtcGen.abortProcess();
    setWorkInProgress(false);
}

// ---------------------------------------------------------------- acceptance-test mode

long QoPekLogic::setPekTestMode(int iMode, int& riMonitoringResult, bool bActivate)
{
    QoPekTest* pTest = getCurrentTest();
    QoPekTestBase* pTestBase = pTest ? pTest->getTestBasePtr() : nullptr;
    QoPekDrive* pDrive = pTestBase ? pTestBase->getCurrentDrive() : nullptr;
    QoPekConfigData* pConfig = pDrive ? QoPekConfigData::getExistingInstance() : nullptr;
    // Each pointer above is fetched only if the one before it exists, so this single test also
    // proves that test, test case and drive are there.
    if (!pConfig) {
        PEK_TRC1("<-QoPekLogic::setPekTestMode, no current test, test case, drive or configuration");
        return -1;
    }
    const unsigned long ulAxis = pDrive->getAxisNumber();
    // An axis number of 0 skips the search for coupled axes, and only the drive itself is
    // switched.
    if (ulAxis > 0) {
        // The drives of the axes that the control couples to this one switch with it.
        const QVector<QoPekDrive*> drives = pConfig->getDrives();
        QStringList values;
        QVector<QoPekDrive*> coupled;
        // If the coupling cannot be read, the list stays empty and the selected drive is still
        // switched. For axis 3 the item ends in "[u1, 3]".
        if (pConfig->readVar({QStringLiteral("/Nck/MachineAxis/aaDepAxO[u1, %1]").arg(ulAxis)}, values) == 0
            && !values.isEmpty()) {
            // Bit k stands for axis k + 1. For axis 1 a value of 13 has bits 0, 2 and 3 set;
            // removing its own bit leaves 12, that is axes 3 and 4.
            quint64 mask = values.first().toULongLong();
            // The drive's own bit is removed because it is switched separately at the end. The
            // limit is needed since shifting a 64-bit value by 64 or more is undefined.
            if (ulAxis <= 64)
                mask &= ~(quint64(1) << (ulAxis - 1));
            for (unsigned long k = 0; mask != 0 && k < 64; ++k) {
                if (!(mask & (quint64(1) << k)))
                    continue;
                // Clearing each handled bit lets the loop end as soon as no axis is left.
                mask &= ~(quint64(1) << k);
                auto it = std::find_if(drives.cbegin(), drives.cend(),
                                       [k](const QoPekDrive* p) { return p && p->getAxisNumber() == k + 1; });
                // A coupled axis that has no drive in the configuration is passed over.
                if (it != drives.cend())
                    coupled.append(*it);
            }
        }
        for (QoPekDrive* pCoupled : qAsConst(coupled)) {
            QString szItem;
            // Return codes of the coupled drives are not evaluated, and their monitoring item goes
            // to a local string, so it does not replace the item of the selected drive.
            pCoupled->setPekTestMode(iMode, riMonitoringResult, szItem, bActivate);
        }
    }
    // The selected drive comes last: its code is the one returned, and its item is the one that
    // onStartDataCollectionTrace() monitors.
    const long lResult =
        pDrive->setPekTestMode(iMode, riMonitoringResult, m_pPriv->m_szTestModeMonitoringItem, bActivate);
    PEK_TRC1("<-QoPekLogic::setPekTestMode, mode=%d, on=%d, lResult=0x%lx", iMode, bActivate ? 1 : 0, lResult);
    return lResult;
}
