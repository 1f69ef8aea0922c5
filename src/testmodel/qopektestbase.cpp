/*
 * Implements the common ground of a test case: choosing a drive, preparing a trace for it, judging
 * alarms and naming the test. A selection runs from getSelectList, which fills m_aSelectList, to
 * changeCurrentSelectedDrive, which swaps the drive and restarts its hotlink around the swap.
 * Drive pointers belong to a configuration model that can be rebuilt, so methods call
 * resolveDrives before they use a stored pointer, and ids are kept beside the pointers for that
 * purpose. Many virtual operations here are neutral defaults; with the default isTestAvailable no
 * drive is offered at all. Alarm expectations are registered first, marked by isAlarmEnabled as
 * alarms arrive, and the unmarked ones are then listed by appendNotFoundAlarms.
 */
#include "qopektestbase.h"

#include "../foundation/qopektrace_p.h"
#include "qopekcallbackifc.h"
#include "qopekconfdata.h"
#include "qopeklogic.h"
#include "qopeklogicbasics.h"
#include "qopekmachinemodel.h"
#include "qopekpagecmddata.h"
#include "qopekpageresultdata.h"
#include "qopektest.h"
#include "qopektracesettings.h"
#include "qopektracesrvsignalinfos.h"
#include "qopekxmlfileresultbase.h"
#include "qopekxmlfiletemplatebase.h"

#include <qomd.h>

#include <cmath>

#include <QDateTime>

#include <cstdint>
#include <initializer_list>
#include <limits>

namespace {

const QString s_szAxList = QStringLiteral("AxList");
const QString s_szNoSelectionText = QStringLiteral("---");
const double s_dDriveBaseCycle = 0.000125; // seconds per step of the sample-rate factor
const int s_iHlaDriveTypeId = 70;
const long s_lDriveAlarmOffset = 200000; // a drive message n is collected as alarm 200000 + n
// Differs from the codes -1 to -6 that getTraceSettings returns for missing objects or cycle
// times, so a caller can tell the cases apart.
const long s_lLiveValueNoNumber = -7;    // a live position value of the trace that is no number

// A code as the 32-bit value it is, for trace lines.
unsigned long traceCode(long lCode)
{
    // Where long has 64 bits, a negative code would otherwise print with leading F digits: -1
    // becomes FFFFFFFF here instead of sixteen F.
    return static_cast<uint32_t>(lCode);
}

// From the drive's cycle parameter; 10 when it gives nothing usable.
long sampleRateFactorOfDrive(double dP9500)
{
    // Written as a negated comparison so that a NaN also ends up at the default; a plain "<= 0.0"
    // would let it through.
    if (!(dP9500 > 0.0))
        return 10;
    // A parameter value of 3.0 gives 8, and 3.75 gives 10, the same as the default. Fractions are
    // cut, not rounded.
    const double dFactor = dP9500 / 3.0 * 8.0;
    // A value out of range must not overflow the cut.
    return dFactor < double(std::numeric_limits<int>::max()) ? long(int(dFactor)) : std::numeric_limits<int>::max();
}

// The number must be equal, while an empty device name on either side acts as a wildcard. An alarm
// reported without an axis therefore matches an expectation for a particular device. Names are
// compared without regard to case.
bool expectationMatches(const QoPekAlarmExpectation& expectation, long lAlarmNumber, const QString& szAxis)
{
    if (expectation.lNumber != lAlarmNumber)
        return false;
    return expectation.szDevice.isEmpty() || szAxis.isEmpty() || szAxis.toUpper() == expectation.szDevice.toUpper();
}

// A stored value as a number; no integer reads as 0.
long storedNumber(const QVariant& value)
{
    return static_cast<long>(value.toLongLong());
}

// A range of drive message numbers with both ends included, less the listed exceptions. The
// initializer_list only refers to its elements, so entries belong in a static table as below,
// where the elements live as long as the table.
struct SafetyNumberRange
{
    long lFirst;
    long lLast;
    std::initializer_list<long> exceptions;
};

// Message numbers as the drive reports them, without the alarm offset of 200000. The ranges must
// not overlap, because isSafetyAlarmNumber decides on the first range that contains a number.
const SafetyNumberRange s_safetyNumberRanges[] = {
    {1600, 1798, {1697, 1699, 1797}},
    {30600, 30798, {30797}},
    {35000, 35199, {35014}},
};

// Names of two parallel parameter arrays. The slot index replaces %1 in both, so number and
// companion of one message share the same index, for example 945[3] and 2109[3].
struct MessageBuffer
{
    const char* szNumbers;
    const char* szCompanions;
};

// Faults, alarms, safety messages: in the order they are scanned.
const MessageBuffer s_messageBuffers[] = {
    {"945[%1]", "2109[%1]"},
    {"2122[%1]", "2125[%1]"},
    {"9747[%1]", "9755[%1]"},
};
// Slots read per buffer, index 0 to 7, the same for the three buffers.
const int s_iMessageBufferSize = 8;

// The section classes are complete only here; callers of the destructor need not know them.
template <typename Section> void deleteSection(Section*& pSection)
{
    delete pSection;
    pSection = nullptr;
}

} // namespace

// The generation starts at the current one because there are no drive pointers yet that could be
// outdated; resolveDrives has work to do only after the model changes.
QoPekTestBase::QoPekTestBase(QoPekTest* pParent)
    : m_pParent(pParent)
    , m_pXmlSessionData(nullptr)
    , m_pXmlTemplateData(nullptr)
    , m_pTraceData(nullptr)
    , m_bUseDebug(g_pekLogicBasics.isUseDebugEnabled())
    , m_bShowStopGroupLabel(false)
    , m_pCurrentDrive(nullptr)
    , m_pCurrentAxis(nullptr)
    , m_bNoAxisEntry(false)
    , m_iTraceFileNumber(0)
    , m_ulDriveGeneration(QoPekConfigData::modelGeneration())
{
    PEK_TRC0("->QoPekTestBase::QoPekTestBase, pParent=%p", static_cast<void*>(pParent));
    PEK_TRC0("<-QoPekTestBase::QoPekTestBase");
}

// The session and template sections start as null because the destructor deletes them; copying the
// pointers would delete them twice. The trace data is not deleted by this class and may be shared.
// Drive pointers are copied together with their generation, so the copy notices by itself when
// they are outdated.
QoPekTestBase::QoPekTestBase(const QoPekTestBase& other)
    : m_pParent(other.m_pParent)
    , m_pXmlSessionData(nullptr)
    , m_pXmlTemplateData(nullptr)
    , m_pTraceData(other.m_pTraceData)
    , m_bUseDebug(other.m_bUseDebug)
    , m_bShowStopGroupLabel(other.m_bShowStopGroupLabel)
    , m_loadedSel(other.m_loadedSel)
    , m_szCurrentSelId(other.m_szCurrentSelId)
    , m_szDesiredSelId(other.m_szDesiredSelId)
    , m_pCurrentDrive(other.m_pCurrentDrive)
    , m_pCurrentAxis(other.m_pCurrentAxis)
    , m_aSelectList(other.m_aSelectList)
    , m_bNoAxisEntry(other.m_bNoAxisEntry)
    , m_aMustOccurAlarms(other.m_aMustOccurAlarms)
    , m_aCannotOccurAlarms(other.m_aCannotOccurAlarms)
    , m_iTraceFileNumber(other.m_iTraceFileNumber)
    , m_szCurrentDriveId(other.m_szCurrentDriveId)
    , m_ulDriveGeneration(other.m_ulDriveGeneration)
{
}

QoPekTestBase::~QoPekTestBase()
{
    PEK_TRC0("->QoPekTestBase::~QoPekTestBase");
    // Must come first: the hotlink was started with this object as its owner and must not keep
    // referring to it. A hotlink that belongs to another copy of the test case keeps running.
    stopHotlinkForSelectedDrive();
    deleteSection(m_pXmlSessionData);
    deleteSection(m_pXmlTemplateData);
    PEK_TRC0("<-QoPekTestBase::~QoPekTestBase");
}

// ---------------------------------------------------------------- virtual operations

long QoPekTestBase::getSelectList(const QString& szStepTyp, QStringList& list, int* p_iCurIdx)
{
    PEK_TRC1("->QoPekTestBase::getSelectList, szStepTyp=%s", PEK_CZ(szStepTyp));
    if (szStepTyp != s_szAxList) {
        list.append(QStringLiteral("unknown StepTyp"));
        PEK_TRC1("QoPekTestBase::getSelectList: Error: unknown StepTyp");
        return 0;
    }
    m_aSelectList.clear();
    // This entry has a null drive and has to stay in first place: setSessionSelection and
    // setTemplateSelection look at the first row to find out whether "no axis" is offered.
    if (m_bNoAxisEntry) {
        list.append(szPEK_NO_AXIS);
        QoPekSelectListEntry entry;
        entry.szId = szPEK_NO_AXIS;
        m_aSelectList.append(entry);
        if (p_iCurIdx && m_szCurrentSelId == szPEK_NO_AXIS)
            *p_iCurIdx = 0;
    }
    QoPekConfigData* pConfigData = QoPekConfigData::getInstance(nullptr);
    if (!pConfigData) {
        PEK_TRC1("QoPekTestBase::getSelectList aConfData=0!!");
        return 0;
    }
    QVector<QoPekDrive*> drives;
    // An NC safety test is limited to the drives meant for it, but debug mode lifts that limit and
    // offers the full drive list to the filter below.
    if (!m_bUseDebug && m_pParent && m_pParent->getIsNcGlTest())
        drives = pConfigData->getNcGlSafetyDrives();
    else
        drives = pConfigData->getDrives();
    for (QoPekDrive* pDrive : qAsConst(drives)) {
        if (!pDrive || !isTestAvailable(pDrive))
            continue;
        QoPekSelectListEntry entry;
        entry.pDrive = pDrive;
        entry.szId = pDrive->getIdString();
        entry.szStopGroupLabel = pDrive->getStopGroupLabel();
        // A drive without a stop group label falls back to its normal label, so switching on stop
        // group labels does not produce empty rows.
        entry.szLabel =
            m_bShowStopGroupLabel && !entry.szStopGroupLabel.isEmpty() ? entry.szStopGroupLabel : pDrive->getLabel();
        list.append(entry.szLabel);
        m_aSelectList.append(entry);
        // The index is taken after the append and counts the "no axis" row: with that row present,
        // the first drive has index 1.
        if (p_iCurIdx && m_szCurrentSelId == entry.szId)
            *p_iCurIdx = m_aSelectList.size() - 1;
    }
    PEK_TRC1("<-QoPekTestBase::getSelectList, entries=%d", m_aSelectList.size());
    return 0;
}

int QoPekTestBase::getNextActiveStep(int iStep)
{
    return iStep;
}

bool QoPekTestBase::getSelection(const QString& szStepTyp, QString& szSelectedItem, bool bDesired) const
{
    if (szStepTyp == s_szAxList) {
        szSelectedItem = bDesired ? m_szDesiredSelId : m_szCurrentSelId;
        return true;
    }
    szSelectedItem.clear();
    PEK_TRC1("QoPekTestBase::getSelection: Error: unknown StepTyp");
    return false;
}

void QoPekTestBase::setSelection(const QString& szStepTyp, int iSelectedIdx)
{
    // The rows may hold pointers from a previous model. They are renewed before one is picked,
    // since changeCurrentSelectedDrive takes the pointer as current.
    resolveDrives();
    PEK_TRC1("->QoPekTestBase::setSelection, szStepTyp=%s, iSelectedIdx=%d", PEK_CZ(szStepTyp), iSelectedIdx);
    if (szStepTyp != s_szAxList) {
        PEK_TRC1("QoPekTestBase::setSelection: Error: unknown StepTyp");
        return;
    }
    // The index refers to the list the user was shown: it is not rebuilt.
    if (iSelectedIdx >= 0 && iSelectedIdx < m_aSelectList.size()) {
        // A copy, because the drive change below starts a hotlink and may cause m_aSelectList to
        // be rebuilt while the entry is still needed.
        const QoPekSelectListEntry entry = m_aSelectList.at(iSelectedIdx);
        changeCurrentSelectedDrive(entry.pDrive);
        m_szCurrentSelId = entry.szId;
        m_szDesiredSelId = entry.szId;
    } else {
        // Reached for an index outside the list, including the -1 that clearSelection passes:
        // drive, current id and desired id are all dropped.
        changeCurrentSelectedDrive(nullptr);
        m_szCurrentSelId.clear();
        m_szDesiredSelId.clear();
    }
    PEK_TRC1("<-QoPekTestBase::setSelection, m_szCurrentSelId=%s", PEK_CZ(m_szCurrentSelId));
}

// Selects by id and, unlike the index variant, rebuilds the list first. The wish is remembered in
// m_szDesiredSelId even if the id is not offered; m_szCurrentSelId is then empty, and the
// difference between the two shows that the wish could not be met.
void QoPekTestBase::setSelection(const QString& szStepTyp, const QString& szSelectedItem)
{
    PEK_TRC1("->QoPekTestBase::setSelection, szStepTyp=%s, szSelectedItem=%s", PEK_CZ(szStepTyp),
             PEK_CZ(szSelectedItem));
    if (szStepTyp != s_szAxList) {
        PEK_TRC1("QoPekTestBase::setSelection: Error: unknown StepTyp");
        return;
    }
    // The old drive is released before the search, so its hotlink does not go on running when the
    // new id is not found.
    changeCurrentSelectedDrive(nullptr);
    m_szDesiredSelId = szSelectedItem;
    m_szCurrentSelId.clear();
    rebuildAxList();
    selectOfferedId(szSelectedItem);
    PEK_TRC1("<-QoPekTestBase::setSelection, m_szCurrentSelId=%s", PEK_CZ(m_szCurrentSelId));
}

void QoPekTestBase::clearSelection(const QString& szStepTyp)
{
    setSelection(szStepTyp, -1);
}

// Passes on the source's current id, not its desired one. The id goes through this object's own
// list, so a drive that this test case does not offer becomes a desired selection without a
// current drive.
void QoPekTestBase::copySelections(QoPekTestBase* pSource)
{
    if (!pSource)
        return;
    QString szSelected;
    pSource->getSelection(s_szAxList, szSelected, false);
    setSelection(s_szAxList, szSelected);
}

QMap<QString, QString> QoPekTestBase::getTestParamMap() const
{
    return QMap<QString, QString>();
}

// Returns 0 on success, -1 to -6 when a drive, handle, configuration or cycle time is missing, and
// otherwise the error of the position read. An early return leaves the settings partly filled:
// beyond the fields reset at the top and those already read, the caller's values remain.
long QoPekTestBase::getTraceSettings(QoPekTraceSettings& rSettings)
{
    resolveDrives();
    PEK_TRC1("->QoPekTestBase::getTraceSettings");
    rSettings.m_dDriveSampleRate = 0.0;
    rSettings.m_dServoSampleRate = 0.0;
    rSettings.m_dIpoSampleRate = 0.0;
    rSettings.m_lDriveHdl = 0;
    rSettings.m_bIsLinearAxis = false;
    if (!m_pCurrentDrive) {
        PEK_TRC1("<-QoPekTestBase::getTraceSettings, pCurrentDrive=0!!");
        return -1;
    }
    QoPekAxis* pAxis = m_pCurrentDrive->getAxis();
    rSettings.m_lDriveHdl = static_cast<long>(m_pCurrentDrive->getHandle());
    if (rSettings.m_lDriveHdl == 0) {
        PEK_TRC1("<-QoPekTestBase::getTraceSettings, m_lDriveHdl=0!!");
        return -2;
    }
    QoPekConfigData* pConfigData = QoPekConfigData::getInstance(nullptr);
    if (!pConfigData) {
        PEK_TRC1("<-QoPekTestBase::getTraceSettings, pInstance=0!!");
        return -3;
    }
    const QoPekGeneralMachineData* pGenMd = pConfigData->getGeneralMD();
    if (!pGenMd) {
        PEK_TRC1("<-QoPekTestBase::getTraceSettings, pGenMd=0!!");
        return -4;
    }
    bool bOk = false;
    const double dIpoCycle = pGenMd->getData(QStringLiteral("$MN_IPO_CYCLE_TIME")).toDouble(&bOk);
    if (!bOk) {
        PEK_TRC1("<-QoPekTestBase::getTraceSettings, MN_IPO_CYCLE_TIME=false");
        return -5;
    }
    rSettings.m_dIpoSampleRate = dIpoCycle;
    const double dServoCycle = pGenMd->getData(QStringLiteral("$MN_POSCTRL_CYCLE_TIME")).toDouble(&bOk);
    if (!bOk) {
        PEK_TRC1("<-QoPekTestBase::getTraceSettings, MN_POSCTRL_CYCLE_TIME=false");
        return -6;
    }
    rSettings.m_dServoSampleRate = dServoCycle;

    const QoPekPageCmdData* pCmd = m_pParent ? &m_pParent->getPageCmdDataPtr() : nullptr;
    // A factor from the page data takes precedence; 0 stands for "not given" and leads to the
    // value derived from the drive parameter.
    long lFactor = pCmd ? pCmd->m_lTraceSampleRateFactor : 0;
    if (lFactor == 0)
        lFactor = sampleRateFactorOfDrive(m_pCurrentDrive->getData(QStringLiteral("9500")).toDouble());
    // Converts the factor to seconds: 8 gives 0.001 s, the default 10 gives 0.00125 s.
    rSettings.m_dDriveSampleRate = double(lFactor) * s_dDriveBaseCycle;
    // The page data holds milliseconds, the settings hold seconds: 2500 becomes 2.5. A limit of 0
    // leaves m_dTimeLimit as the caller passed it in.
    if (pCmd && pCmd->m_lTraceSampleTimeLimitMs != 0)
        rSettings.m_dTimeLimit = double(pCmd->m_lTraceSampleTimeLimitMs) / 1000.0;

    const QoPekCU* pCU = m_pCurrentDrive->getCU();
    rSettings.m_iMemoryLimit = pCU ? pCU->getData(QStringLiteral("4799")).toInt() : -1;

    const bool bNcGl = m_pParent && m_pParent->getIsNcGlTest();
    // The source of the axis type depends on the kind of test: bit 0x1000 of drive parameter 108,
    // or the axis type of the machine model. A missing axis counts as not linear in the second
    // case.
    if (!bNcGl)
        rSettings.m_bIsLinearAxis = (m_pCurrentDrive->getData(QStringLiteral("108")).toUInt() & 0x1000u) != 0;
    else
        rSettings.m_bIsLinearAxis = pAxis && pAxis->getAxisType() == 0;
    rSettings.m_bIsHLADrive = m_pCurrentDrive->getTypeId() == s_iHlaDriveTypeId;

    // The catalogue's delay is taken over as it stands, unlike the time limit.
    rSettings.m_dStartTriggerDelay = pCmd ? double(pCmd->m_lTraceStartTriggerDelayMs) : 0.0;
    rSettings.m_dTriggerLevel = pCmd ? pCmd->m_dTraceStartTriggerLevel : 0.0;
    rSettings.m_bShowMarker = pCmd && pCmd->m_bTraceShowMarker;
    rSettings.m_bScaleTogether = pCmd && pCmd->m_bTraceScaleTogether;
    rSettings.m_szMarker_color = QStringLiteral("000000ff");
    rSettings.m_szMarker_legendTexts.clear();
    // The legend texts form a list addressed by position, so the order of the ids matters. Without
    // a text source, getText returns the ids themselves.
    for (const char* szMarker :
         {"PEK_TRACE_MARKER_START", "PEK_TRACE_MARKER_ERROR", "PEK_TRACE_MARKER_SYS_REACTION", "PEK_TRACE_MARKER_END"})
        rSettings.m_szMarker_legendTexts.append(getText(QLatin1String(szMarker)));

    long lError = 0;
    if (!bNcGl) {
        rSettings.m_bIsNcGl = false;
        QVector<QVariant> values;
        // Both values come from one request. Access through value() copes with a result that is
        // too short: the missing entry fails its conversion and is treated like an unreadable
        // value.
        lError = m_pCurrentDrive->readDrvData(QStringList{QStringLiteral("9713[0]"), QStringLiteral("9574")}, values);
        bool bPosition = false;
        bool bScaling = false;
        const int iPosition = values.value(0).toInt(&bPosition);
        const int iScaling = values.value(1).toInt(&bScaling);
        if (lError == 0 && !(bPosition && bScaling)) {
            // A request can succeed with a value the control could not read ("#"): taking it as 0 would
            // start the trace at a wrong position, so the read counts as failed.
            PEK_TRC1("QoPekTestBase::getTraceSettings: 9713[0]/9574 no number, szPosition=%s, szScaling=%s",
                     PEK_CZ(values.value(0).toString()), PEK_CZ(values.value(1).toString()));
            lError = s_lLiveValueNoNumber;
        }
        if (lError == 0) {
            const double dPosition = double(iPosition);
            double dScaling = double(iScaling);
            // A scaling of 0 is replaced by 1 to keep the division below defined. With position
            // 12345 and scaling 1000 the start position is 12.345.
            if (dScaling == 0.0)
                dScaling = 1.0;
            rSettings.m_dPositionScalingFactor = dScaling;
            rSettings.m_dStartPosition = dPosition / dScaling;
        }
    } else {
        rSettings.m_bIsNcGl = true;
        rSettings.m_dPositionScalingFactor = 1.0;
        // Without an axis the start position, encoder choice and modulo fields keep their previous
        // content. The reads in this block do not affect lError, so the branch returns 0 even if
        // one of them fails.
        if (pAxis) {
            readEncoderData(rSettings);
            if (isModuloCheckNecessary())
                readModuloData(rSettings);
            QStringList values;
            const long lMdError = pConfigData->readMd(QOMD_ACC_AXIS, static_cast<long>(pAxis->getAxisNumber()),
                                                      QStringList{QStringLiteral("$MA_STANDSTILL_VELO_TOL")}, values);
            // A value that is no number ("#" for one the control could not read) is a failed read.
            bool bNumber = false;
            const double dTolerance = values.isEmpty() ? 0.0 : values.first().toDouble(&bNumber);
            // The finite check is needed because the text conversion also accepts "inf" and "nan"
            // as numbers. On failure the trigger level from the page data, set further up, stays
            // in force.
            if (lMdError == 0 && bNumber && std::isfinite(dTolerance))
                rSettings.m_dTriggerLevel = dTolerance;
            else
                PEK_TRC1("QoPekTestBase::getTraceSettings: MA_STANDSTILL_VELO_TOL not read, lError=0x%lX",
                         traceCode(lMdError));
        }
    }
    rSettings.m_iSpeedSignalId = -1;
    rSettings.m_iPositionSignalId = -1;
    rSettings.m_dSpeedScalingFactor = 1.0;
    PEK_TRC1("<-QoPekTestBase::getTraceSettings, lError=0x%lX", traceCode(lError));
    return lError;
}

TestSpecificParameterNames QoPekTestBase::getTestSpecificParameterNames()
{
    return TestSpecificParameterNames();
}

QStringList QoPekTestBase::getTestSpecificHotlinkParams()
{
    return QStringList();
}

void QoPekTestBase::resetInstanceCounter() {}

// Forbidden alarms are checked first, so a number that stands in both lists yields the failed
// result and its must-occur entry is not marked. An alarm that is in neither list still counts as
// occurred. The value parameter is only traced.
QoPekAlarmTypEnum QoPekTestBase::isAlarmEnabled(long lAlarmNumber, const QString& szAxis, long lValue)
{
    PEK_TRC2("->QoPekTestBase::isAlarmEnabled, lAlarmNumber=%ld, szAxis=%s, lValue=%ld", lAlarmNumber, PEK_CZ(szAxis),
             lValue);
    for (const QoPekAlarmExpectation& expectation : qAsConst(m_aCannotOccurAlarms)) {
        if (expectationMatches(expectation, lAlarmNumber, szAxis)) {
            PEK_TRC1("isAlarmEnabled: found in CannotOccurAlarms list");
            return QOPEKALARMTYP_FAILED;
        }
    }
    for (QoPekAlarmExpectation& expectation : m_aMustOccurAlarms) {
        if (expectationMatches(expectation, lAlarmNumber, szAxis)) {
            // One alarm fulfils at most one expectation. With the same number expected for devices
            // A and B, an alarm without an axis marks only the first open or already found entry
            // in list order.
            expectation.bFound = true;
            PEK_TRC1("isAlarmEnabled: found in MustOccurAlarms list");
            break;
        }
    }
    // Serves the trace only and has no influence on the result. Alarm 201700 is checked as message
    // 1700, which is a safety number; 201697 becomes 1697, which is an exception.
    if (lAlarmNumber > s_lDriveAlarmOffset && isSafetyAlarmNumber(lAlarmNumber - s_lDriveAlarmOffset))
        PEK_TRC1("QoPekTestBase::isAlarmEnabled found safety alarm number: %ld", lAlarmNumber - s_lDriveAlarmOffset);
    return QOPEKALARMTYP_OCCURRED;
}

// Has to run before alarms are collected anew. Marks left from a previous run would keep
// appendNotFoundAlarms from reporting alarms that are missing this time.
void QoPekTestBase::updateDefaultAlarms()
{
    for (QoPekAlarmExpectation& expectation : m_aMustOccurAlarms)
        expectation.bFound = false;
}

// While this returns false, getTraceSettings does not call readModuloData, and the modulo fields
// of the settings are not written.
bool QoPekTestBase::isModuloCheckNecessary() const
{
    return false;
}

// Acts as the filter of getSelectList. A test case has to override it to offer drives; with this
// default the list holds at most the "no axis" row.
bool QoPekTestBase::isTestAvailable(QoPekDrive*) const
{
    return false;
}

bool QoPekTestBase::getDataCollectionPrompt(QStringList&) const
{
    return false;
}

bool QoPekTestBase::checkTestResult(QString&) const
{
    return true;
}

void QoPekTestBase::onTraceDataCollected() {}

bool QoPekTestBase::isStopTriggerConditionOk(long, const QStringList&)
{
    return true;
}

bool QoPekTestBase::getMessageAfterTestStateChange(QString&)
{
    return false;
}

// Replaces %1 with the id of the current selection and %4 with the instance counter from the
// parent's key. A key that begins with "T12_3_" gives 3. The placeholders are replaced by name, so
// others such as %2 stay in the text for a later step.
QString QoPekTestBase::getReplacedTestNameText(const QString& szTestName) const
{
    QString szName = szTestName;
    szName.replace(QLatin1String("%1"), m_szCurrentSelId);
    const QStringList parts = (m_pParent ? m_pParent->getKey() : QString()).split(QLatin1Char('_'));
    // A type root's key has no second part: its instance number is unknown.
    szName.replace(QLatin1String("%4"), parts.size() > 1 ? parts.at(1) : QString());
    return szName;
}

QString QoPekTestBase::getStepText(int) const
{
    return QString();
}

double QoPekTestBase::getStopDelayTime() const
{
    return 0.0;
}

bool QoPekTestBase::isFunctionSkEnabled(const QString& szFunction)
{
    // In debug mode the command page offers a jump to the results.
    if (szFunction == QLatin1String("cmdpage_goto_results"))
        return m_bUseDebug;
    return false;
}

// ---------------------------------------------------------------- services

QoPekTest* QoPekTestBase::getParent() const
{
    return m_pParent;
}

// Falls back to the id itself when there is no logic or no callback, so a missing text source
// shows up as an id and not as an empty string.
QString QoPekTestBase::getText(const QString& szTextId)
{
    QString szText = szTextId;
    if (QoPekLogic* pLogic = g_pekLogicBasics.getLogicPtr()) {
        if (QoPekCallbackIfc* pCallback = pLogic->getCallBackPtr())
            szText = pCallback->getTextForId(szTextId, 1, 0, QString());
    }
    return szText;
}

bool QoPekTestBase::isOnline() const
{
    QoPekLogic* pLogic = g_pekLogicBasics.getLogicPtr();
    if (!pLogic) {
        PEK_TRC1("->QoPekTestBase::isOnline(), Logic pointer is NULL!!!");
        return false;
    }
    return pLogic->isOnline();
}

// The returned pointer is good for the current model generation only. Callers should ask again
// after a model change and not store it.
QoPekDrive* QoPekTestBase::getSelectedDrive() const
{
    resolveDrives();
    return m_pCurrentDrive;
}

QoPekDrive* QoPekTestBase::getCurrentDrive()
{
    resolveDrives();
    PEK_TRC2("QoPekTestBase::getCurrentDrive, m_pCurrentDrive=%p", static_cast<void*>(m_pCurrentDrive));
    return m_pCurrentDrive;
}

// Returns 0 for "no axis"; setTemplateSelection likewise refuses 0 as an axis number.
int QoPekTestBase::getAxisNumber() const
{
    resolveDrives();
    if (!m_pCurrentAxis) {
        PEK_TRC2("QoPekTestBase: m_pCurrentAxis=0 !");
        return 0;
    }
    return static_cast<int>(m_pCurrentAxis->getAxisNumber());
}

long QoPekTestBase::getDriveHandle() const
{
    resolveDrives();
    if (!m_pCurrentDrive) {
        PEK_TRC2("QoPekTestBase: pCurrentDrive=0 !");
        return 0;
    }
    return static_cast<long>(m_pCurrentDrive->getHandle());
}

QoPekXmlFileResultBase* QoPekTestBase::getXmlSessionDataPtr()
{
    return m_pXmlSessionData;
}

QoPekXmlFileTemplateBase* QoPekTestBase::getXmlTemplateDataPtr()
{
    return m_pXmlTemplateData;
}

// Stores the pointer without taking ownership: the destructor does not delete it. Null detaches
// the trace data.
void QoPekTestBase::setTraceDataPtr(QoPekTraceData* pTraceData)
{
    m_pTraceData = pTraceData;
    if (m_pTraceData)
        m_pTraceData->setTypKey(m_pParent ? m_pParent->getTypKey() : QString());
}

// Counts up before returning, so the first number is 1. A copied test case continues from the
// count of its source, and the two then count independently.
int QoPekTestBase::getNextTraceFileNumber()
{
    return ++m_iTraceFileNumber;
}

// Starts only for a test that is still incomplete, and passes this object as the owner.
// stopHotlinkForSelectedDrive relies on that owner to leave foreign hotlinks alone.
void QoPekTestBase::startHotlinkForSelectedDrive()
{
    resolveDrives();
    if (!m_pCurrentDrive || !m_pParent || m_pParent->getTestState() != QOPEKTEST_INCOMPLETE)
        return;
    PEK_TRC1("QoPekTestBase::startHotlinkForSelectedDrive, m_pCurrentDrive=%p", static_cast<void*>(m_pCurrentDrive));
    m_pParent->getPageCmdDataPtr().m_StatusItems.startHotlink(this);
}

void QoPekTestBase::stopHotlinkForSelectedDrive()
{
    // Copies of a test case share its parent's status items: only the test
    // case the hotlink runs for stops it.
    if (!m_pParent)
        return;
    QoPekStatusItemVector& items = m_pParent->getPageCmdDataPtr().m_StatusItems;
    QoPekTestBase* pOwner = items.getHotlinkOwner();
    // With no owner registered the stop call still goes through.
    if (pOwner && pOwner != this)
        return;
    items.stoppHotlink();
}

// Renews the stored drive pointers after the model was rebuilt by looking them up again by id. It
// is cheap when the generation is unchanged, so it can stand at the start of every method that
// uses a drive. It is const because getters need it too; the members it updates are a cache of
// what the ids say.
void QoPekTestBase::resolveDrives() const
{
    const unsigned long ulGeneration = QoPekConfigData::modelGeneration();
    if (ulGeneration == m_ulDriveGeneration)
        return;
    m_ulDriveGeneration = ulGeneration;
    const QVector<QoPekDrive*> drives = QoPekConfigData::getExistingInstance()
                                            ? QoPekConfigData::getExistingInstance()->getDrives()
                                            : QVector<QoPekDrive*>();
    const auto find = [&drives](const QString& szId) -> QoPekDrive* {
        for (QoPekDrive* pDrive : drives) {
            if (pDrive && !szId.isEmpty() && pDrive->getIdString() == szId)
                return pDrive;
        }
        return nullptr;
    };
    for (QoPekSelectListEntry& entry : m_aSelectList) {
        // A drive that no longer exists leaves its row in place with a null pointer. Removing the
        // row would shift the indexes of the list the user is looking at. Rows that had no drive
        // to begin with are skipped.
        if (entry.pDrive)
            entry.pDrive = find(entry.szId);
    }
    // The lookup uses m_szCurrentDriveId, which belongs to the pointer, and not the selection id.
    // If the drive is gone, drive and axis both become null and stay so until a new selection,
    // even if a later model contains the id again.
    if (m_pCurrentDrive) {
        m_pCurrentDrive = find(m_szCurrentDriveId);
        m_pCurrentAxis = m_pCurrentDrive ? m_pCurrentDrive->getAxis() : nullptr;
        PEK_TRC1("QoPekTestBase::resolveDrives, szDriveId=%s, pDrive=%p", PEK_CZ(m_szCurrentDriveId),
                 static_cast<void*>(m_pCurrentDrive));
    }
}

// The order matters: the hotlink is stopped while the old drive is still set and started when
// drive, axis and id are consistent again. The pointer must come from the current model, because
// storing the current generation tells resolveDrives that nothing needs renewing. Null deselects,
// and then no new hotlink is started.
bool QoPekTestBase::changeCurrentSelectedDrive(QoPekDrive* pDrive)
{
    PEK_TRC1("->QoPekTestBase::changeCurrentSelectedDrive, pDrive=%p", static_cast<void*>(pDrive));
    stopHotlinkForSelectedDrive();
    m_pCurrentDrive = pDrive;
    m_pCurrentAxis = pDrive ? pDrive->getAxis() : nullptr;
    m_szCurrentDriveId = pDrive ? pDrive->getIdString() : QString();
    m_ulDriveGeneration = QoPekConfigData::modelGeneration();
    startHotlinkForSelectedDrive();
    PEK_TRC1("<-QoPekTestBase::changeCurrentSelectedDrive");
    return true;
}

// ---------------------------------------------------------------- selections

void QoPekTestBase::rebuildAxList()
{
    // The labels are discarded; what counts is that getSelectList refills m_aSelectList.
    QStringList labels;
    getSelectList(s_szAxList, labels, nullptr);
}

// Searches the existing list without rebuilding it, so callers that need fresh rows call
// rebuildAxList or getSelectList first. If the id is not offered, the result is false and the
// current selection is unchanged.
bool QoPekTestBase::selectOfferedId(const QString& szId)
{
    resolveDrives();
    for (const QoPekSelectListEntry& entry : qAsConst(m_aSelectList)) {
        if (entry.szId == szId) {
            // Copied: starting the drive's hotlink runs test-case code, which may rebuild the list.
            const QoPekSelectListEntry chosen = entry;
            // Set before the drive change, so that code run by the hotlink start already sees the
            // new id.
            m_szCurrentSelId = chosen.szId;
            changeCurrentSelectedDrive(chosen.pDrive);
            return true;
        }
    }
    return false;
}

// Without a drive both names hold the placeholder "---" while the id is empty. setSessionSelection
// turns the placeholder back into empty text, so writing and reading a session agree. The return
// value is 0 in both cases.
long QoPekTestBase::getSessionSelection(QString& szDriveId, QString& szAxisName, QString& szDriveName)
{
    resolveDrives();
    szAxisName = s_szNoSelectionText;
    szDriveName = s_szNoSelectionText;
    szDriveId.clear();
    if (!m_pCurrentDrive) {
        PEK_TRC1("getSessionSelection ERROR: no current drive pointer");
        return 0;
    }
    szDriveName = m_pCurrentDrive->getIdentifier();
    szDriveId = m_pCurrentDrive->getIdString();
    if (QoPekAxis* pAxis = m_pCurrentDrive->getAxis())
        szAxisName = pAxis->getNameWithNumber();
    return 0;
}

void QoPekTestBase::setSessionSelection(const QString& szDriveId, QString szAxisName, QString szDriveName,
                                        bool bChangeSel)
{
    resolveDrives();
    PEK_TRC1("->QoPekTestBase::setSessionSelection, szDriveId=%s, szAxisName=%s, szDriveName=%s, bChangeSel=%d",
             PEK_CZ(szDriveId), PEK_CZ(szAxisName), PEK_CZ(szDriveName), bChangeSel);
    // The placeholder written for "no drive" reads back as nothing.
    if (szDriveName.startsWith(QLatin1String("--")))
        szDriveName.clear();
    if (szAxisName.startsWith(QLatin1String("--")))
        szAxisName.clear();
    // The loaded texts are kept whether or not the selection changes, because
    // getLoadedSessionLabel shows them even when the drive is unknown to the current machine.
    m_loadedSel.szId = szDriveId;
    m_loadedSel.szAxis = szAxisName;
    m_loadedSel.szDrive = szDriveName;
    // With bChangeSel false, or without an id, a session can be displayed without disturbing the
    // drive selection.
    if (!bChangeSel || szDriveId.isEmpty())
        return;
    rebuildAxList();
    m_szDesiredSelId = szDriveId;
    if (szDriveId == szPEK_NO_AXIS) {
        if (!m_aSelectList.isEmpty() && m_aSelectList.first().szId == szPEK_NO_AXIS)
            m_szCurrentSelId = szPEK_NO_AXIS;
        return;
    }
    selectOfferedId(szDriveId);
    PEK_TRC1("<-QoPekTestBase::setSessionSelection, m_szCurrentSelId=%s", PEK_CZ(m_szCurrentSelId));
}

// Accepts three kinds of text: the "no axis" words, an axis beginning with "AX" and a number, or a
// drive id that may be followed by a name. What cannot be matched is kept as the desired
// selection.
void QoPekTestBase::setTemplateSelection(QString szAxOrDrive)
{
    resolveDrives();
    PEK_TRC1("->QoPekTestBase::setTemplateSelection, szAxOrDrive=%s", PEK_CZ(szAxOrDrive));
    QStringList labels;
    getSelectList(s_szAxList, labels, nullptr);
    bool bInSomeLabel = false;
    for (const QString& szLabel : qAsConst(labels)) {
        // The whole text has to occur within a label, with the same case. This only tells whether
        // the text is worth analysing; the row itself is determined below by axis number or id.
        if (szLabel.contains(szAxOrDrive, Qt::CaseSensitive)) {
            bInSomeLabel = true;
            break;
        }
    }

    // Tested before the label result is used, so "no axis" becomes the desired selection even
    // where the list does not offer it.
    if (szAxOrDrive == szPEK_STEP_NONE || szAxOrDrive == szPEK_NO_AXIS) {
        m_szDesiredSelId = szPEK_NO_AXIS;
        if (!m_aSelectList.isEmpty() && m_aSelectList.first().szId == szPEK_NO_AXIS)
            m_szCurrentSelId = szPEK_NO_AXIS;
        return;
    }
    if (!bInSomeLabel) {
        m_szDesiredSelId = szAxOrDrive;
        m_szCurrentSelId.clear();
        return;
    }
    if (szAxOrDrive.startsWith(QLatin1String("AX"))) {
        // Starts behind the two letters and runs over the digits. "AX12:Y" ends at 4, which gives
        // the desired id "AX12" and the number 12.
        int iEnd = 2;
        while (iEnd < szAxOrDrive.size() && szAxOrDrive.at(iEnd).isDigit())
            ++iEnd;
        m_szDesiredSelId = szAxOrDrive.left(iEnd);
        bool bOk = false;
        const unsigned long ulAxisNumber = szAxOrDrive.mid(2, iEnd - 2).toULong(&bOk, 10);
        // A bare "AX" has no digits and fails the conversion, as does a number too large for the
        // type. The shortened text then remains as the desired selection.
        if (!bOk || ulAxisNumber == 0)
            return;
        for (const QoPekSelectListEntry& entry : qAsConst(m_aSelectList)) {
            // Comparing numbers rather than text keeps AX1 from matching AX12.
            if (entry.pDrive && entry.pDrive->getAxisNumber() == ulAxisNumber) {
                const QoPekSelectListEntry chosen = entry;
                // The axis name is replaced by the id of the drive found, since the other methods
                // compare ids.
                m_szDesiredSelId = chosen.szId;
                m_szCurrentSelId = chosen.szId;
                changeCurrentSelectedDrive(chosen.pDrive);
                return;
            }
        }
        return;
    }
    // A drive id, possibly followed by the drive's name.
    int iEnd = 0;
    // Takes the leading run of digits, dots and colons as the id: "3.3:2 Name" stops at the blank
    // and gives "3.3:2". A text that starts with another character is used whole.
    while (iEnd < szAxOrDrive.size() && (szAxOrDrive.at(iEnd).isDigit() || szAxOrDrive.at(iEnd) == QLatin1Char('.') ||
                                         szAxOrDrive.at(iEnd) == QLatin1Char(':')))
        ++iEnd;
    m_szDesiredSelId = iEnd > 0 ? szAxOrDrive.left(iEnd) : szAxOrDrive;
    selectOfferedId(m_szDesiredSelId);
    PEK_TRC1("<-QoPekTestBase::setTemplateSelection, m_szDesiredSelId=%s", PEK_CZ(m_szDesiredSelId));
}

// The "no axis" selection has no drive and is therefore answered from the id before the drive is
// checked. With no selection the label is empty.
QString QoPekTestBase::getCurrentSelectionLabel(bool bWithStopGroup)
{
    resolveDrives();
    if (m_szCurrentSelId == szPEK_NO_AXIS)
        return szPEK_NO_AXIS;
    if (!m_pCurrentDrive)
        return QString();
    if (bWithStopGroup && m_pParent && m_pParent->getPageResultDataPtr().m_bUseStopGroupLabel)
        return m_pCurrentDrive->getStopGroupLabel();
    return m_pCurrentDrive->getLabel();
}

QString QoPekTestBase::getCurrentAxisSelectionLabel()
{
    resolveDrives();
    if (!m_pCurrentDrive || !m_pCurrentDrive->getAxis())
        return QString();
    return m_pCurrentDrive->getAxis()->getNameWithNumber();
}

QString QoPekTestBase::getLoadedSessionLabel()
{
    // Both texts are inserted in one arg call, so a "%2" inside an axis name is not taken for a
    // placeholder. Axis "X1" and drive "D2" give "X1/D2"; without an axis the drive name stands
    // alone.
    if (!m_loadedSel.szAxis.isEmpty() && m_loadedSel.szDrive != szPEK_NO_AXIS)
        return QStringLiteral("%1/%2").arg(m_loadedSel.szAxis, m_loadedSel.szDrive);
    return m_loadedSel.szDrive;
}

QStringList QoPekTestBase::getAllAlreadyTestedAxisList(const QString& szTypKey)
{
    QoPekLogic* pLogic = g_pekLogicBasics.getLogicPtr();
    if (!pLogic) {
        PEK_TRC1("QoPekTestBase::getAllAlreadyTestedAxisList pLogic=0!");
        return QStringList();
    }
    QVector<QoPekTest*> tests;
    pLogic->getTests(tests);
    QString szJoined;
    for (const QoPekTest* pTest : qAsConst(tests)) {
        if (!pTest || pTest->getIsRootItem() || pTest->getTypKey() != szTypKey)
            continue;
        QString szLabel;
        QString szList;
        pTest->getAxisGroup(szLabel, szList);
        // A list without its closing "|" must not run into the next one.
        szJoined += szList + QLatin1Char('|');
    }
    // The lists "A|B" and "C" arrive here as "A|B|C|"; skipping empty parts removes what doubled
    // or trailing separators leave. An axis named by several tests stays in the result several
    // times.
    QStringList axes = szJoined.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    axes.sort(Qt::CaseSensitive);
    return axes;
}

bool QoPekTestBase::getIsTestedIn(const QString& szTypKey, QoPekDrive* pDrive)
{
    if (!pDrive) {
        PEK_TRC1("QoPekTestBase::getIsTestedIn pDrive=0!");
        return false;
    }
    QoPekLogic* pLogic = g_pekLogicBasics.getLogicPtr();
    if (!pLogic) {
        PEK_TRC1("QoPekTestBase::getIsTestedIn pLogic=0!");
        return false;
    }
    QVector<QoPekTest*> tests;
    pLogic->getTests(tests);
    const long lHandle = static_cast<long>(pDrive->getHandle());
    for (const QoPekTest* pTest : qAsConst(tests)) {
        // Compares handles and not pointers, and leaves out root items, which stand for a test
        // type and not for a test.
        if (pTest && !pTest->getIsRootItem() && pTest->getTypKey() == szTypKey && pTest->getDriveHandle() == lHandle)
            return true;
    }
    return false;
}

namespace {

// "yyyy.MM.dd_HH:mm:ss:" of a second in local time, made again only when the
// second changes: a session load creates thousands of keys within one.
QString localSecondText(qint64 llSecsSinceEpoch)
{
    // Kept per thread, so no lock is needed. The start value is one that no real time reaches,
    // which forces the text to be made on the first call.
    thread_local qint64 t_llSecond = std::numeric_limits<qint64>::min();
    thread_local QString t_szText;
    if (llSecsSinceEpoch != t_llSecond) {
        t_szText = QDateTime::fromSecsSinceEpoch(llSecsSinceEpoch).toString(QStringLiteral("yyyy.MM.dd_HH:mm:ss:"));
        t_llSecond = llSecsSinceEpoch;
    }
    return t_szText;
}

} // namespace

// The caller owns the counter; it is not advanced when there is no parent or the parent is a root
// item. The counter is the second part of the key, where getReplacedTestNameText looks for it, so
// the type number in front of it must not contain an underscore.
void QoPekTestBase::createTestKey(int& iInstanceCounter)
{
    if (!m_pParent || m_pParent->getIsRootItem())
        return;
    ++iInstanceCounter;
    // "T<num>_<counter>_<type>_yyyy.MM.dd_HH:mm:ss:zzz" in local time.
    const qint64 llNow = QDateTime::currentMSecsSinceEpoch();
    // Rounds down also for times before the epoch, which keeps the millisecond part between 0 and
    // 999: -1 ms becomes second -1 and millisecond 999.
    const qint64 llSecond = llNow / 1000 - (llNow % 1000 < 0 ? 1 : 0);
    const int iMillisecond = int(llNow - llSecond * 1000);
    const QString szTypKeyNum = m_pParent->getTypKeyNum();
    const QString szTypKey = m_pParent->getTypKey();
    const QString szCounter = QString::number(iInstanceCounter);
    const QString szSecond = localSecondText(llSecond);
    QString szKey;
    // The 7 stands for the letter T, three underscores and three millisecond digits.
    szKey.reserve(szTypKeyNum.size() + szCounter.size() + szTypKey.size() + szSecond.size() + 7);
    szKey.append(QLatin1Char('T')).append(szTypKeyNum).append(QLatin1Char('_')).append(szCounter);
    szKey.append(QLatin1Char('_')).append(szTypKey).append(QLatin1Char('_')).append(szSecond);
    // Written digit by digit to keep leading zeros: 7 ms appears as 007, so the key's time part
    // has a fixed width.
    szKey.append(QLatin1Char('0' + iMillisecond / 100))
        .append(QLatin1Char('0' + iMillisecond / 10 % 10))
        .append(QLatin1Char('0' + iMillisecond % 10));
    m_pParent->setKey(szKey);
    PEK_TRC1("QoPekTestBase::createTestKey, key=%s", PEK_CZ(szKey));
}

// ---------------------------------------------------------------- trace settings and drive services

bool QoPekTestBase::readEncoderData(QoPekTraceSettings& rSettings)
{
    resolveDrives();
    int iEncChoice = 0;
    double dStartPosition = 0.0;
    bool bRead = false;
    QoPekAxis* pAxis = m_pCurrentDrive ? m_pCurrentDrive->getAxis() : nullptr;
    QoPekConfigData* pConfigData = QoPekConfigData::getInstance(nullptr);
    if (pAxis && pConfigData) {
        const QString szAxis = QString::number(pAxis->getAxisNumber());
        // The positions in this list are used as indexes below: 0 is the encoder choice, 1 and 2
        // are the two measured positions, 3 is only traced.
        const QStringList paths{QStringLiteral("/Nck/MachineAxis/encChoice[u1,%1]").arg(szAxis),
                                QStringLiteral("/nck/machineaxis/measPos1[u1,%1]").arg(szAxis),
                                QStringLiteral("/nck/machineaxis/measPos2[u1,%1]").arg(szAxis),
                                QStringLiteral("/nck/machineaxis/contrMode[u1,%1]").arg(szAxis)};
        QStringList values;
        const long lError = pConfigData->readVar(paths, values);
        // The size check protects the indexed accesses. If the read fails, position and encoder
        // choice are written as 0 and the method returns false.
        if (lError == 0 && values.size() == paths.size()) {
            bRead = true;
            iEncChoice = values.at(0).toInt();
            // Choice 2 takes the second measured position, any other value the first. With choice
            // 2 and positions 10.5 and 11.25 the trace starts at 11.25.
            dStartPosition = values.at(iEncChoice == 2 ? 2 : 1).toDouble();
            PEK_TRC1("QoPekTestBase::readEncoderData, encChoice=%d, startPos=%f, contrMode=%s", iEncChoice,
                     dStartPosition, PEK_CZ(values.at(3)));
        } else {
            PEK_TRC1("QoPekTestBase::readEncoderData ERROR: lError=0x%lX", traceCode(lError));
        }
    }
    rSettings.m_dStartPosition = dStartPosition;
    rSettings.m_iEncChoice = iEncChoice;
    return bRead;
}

// The result tells whether the correction applies, not whether a read worked: false also stands
// for an axis without modulo. The three fields are written in both cases, so no values of a
// previous axis remain.
bool QoPekTestBase::readModuloData(QoPekTraceSettings& rSettings)
{
    resolveDrives();
    QoPekAxis* pAxis = m_pCurrentDrive ? m_pCurrentDrive->getAxis() : nullptr;
    if (pAxis && pAxis->getData(QStringLiteral("$MA_ROT_IS_MODULO")).toBool()) {
        rSettings.m_dModuloRange = pAxis->getData(QStringLiteral("$MA_MODULO_RANGE")).toDouble();
        rSettings.m_dModuloStartRange = pAxis->getData(QStringLiteral("$MA_MODULO_RANGE_START")).toDouble();
        rSettings.m_bDoModuloCorrection = true;
        return true;
    }
    rSettings.m_dModuloRange = 0.0;
    rSettings.m_dModuloStartRange = 0.0;
    rSettings.m_bDoModuloCorrection = false;
    return false;
}

QoPekTestBase::PekStopReaction QoPekTestBase::getStopReaction(int iStopValue) const
{
    // The stop values 0 to 5 and their variants 10 to 15 select the same reaction.
    const int iValue = iStopValue >= 10 ? iStopValue - 10 : iStopValue;
    if (iValue < 0 || iValue > 5)
        return PEK_STOP_NONE;
    // Relies on the enumeration holding the six reactions as 1 to 6 in the order of the stop
    // values. 12 is reduced to 2 and gives 3, while 7 and 16 lie outside and give PEK_STOP_NONE.
    return static_cast<PekStopReaction>(iValue + 1);
}

// Falls back to "mm" when there is no axis or the tolerance has no unit, so the result is never
// empty.
QString QoPekTestBase::getUnitPosition()
{
    resolveDrives();
    const QString szUnit =
        m_pCurrentAxis ? m_pCurrentAxis->getAttribute(QStringLiteral("$MA_SAFE_STANDSTILL_TOL"), QStringLiteral("unit"))
                       : QString();
    return szUnit.isEmpty() ? QStringLiteral("mm") : szUnit;
}

QString QoPekTestBase::getUnitSpeed()
{
    resolveDrives();
    const QString szUnit =
        m_pCurrentAxis ? m_pCurrentAxis->getAttribute(QStringLiteral("$MA_SAFE_VELO_LIMIT[0]"), QStringLiteral("unit"))
                       : QString();
    return szUnit.isEmpty() ? QStringLiteral("mm/min") : szUnit;
}

// The caller's iMode is untouched when there is no drive or the read fails. A value that is no
// number sets it to 0 and returns -1, so the mode is valid only together with a result of 0.
long QoPekTestBase::readDbGlTestMode(int& iMode) const
{
    resolveDrives();
    if (!m_pCurrentDrive) {
        PEK_TRC1("QoPekTestBase::readDbGlTestMode ERROR: pCurrentDrive=0");
        return -1;
    }
    QVector<QVariant> values;
    const long lError = m_pCurrentDrive->readDrvData(QStringList{QStringLiteral("9571")}, values);
    if (lError != 0) {
        PEK_TRC1("QoPekTestBase::readDbGlTestMode ERROR: lError=0x%lX", traceCode(lError));
        return lError;
    }
    bool bOk = false;
    iMode = values.value(0).toInt(&bOk);
    if (!bOk) {
        iMode = 0;
        return -1;
    }
    return 0;
}

QString QoPekTestBase::getChecksumDrive()
{
    resolveDrives();
    if (!m_pCurrentDrive)
        return QString();
    QStringList checksums;
    // Hexadecimal without padding: 255, 16 and 0 give "FF, 10, 0". The 64-bit conversion keeps
    // unsigned values above the 32-bit signed range intact.
    for (const char* szName : {"9728[0]", "9728[1]", "9728[2]"})
        checksums.append(QString::number(m_pCurrentDrive->getData(QLatin1String(szName)).toLongLong(), 16));
    return checksums.join(QStringLiteral(", ")).toUpper();
}

QString QoPekTestBase::convertValueToString(QVariant value, int iPrecision)
{
    bool bOk = false;
    const double dValue = value.toDouble(&bOk);
    // A negative precision asks for the plain text. Otherwise 2.5 with precision 2 becomes "2.50";
    // numeric text is formatted too, and other text passes unchanged.
    if (iPrecision >= 0 && bOk)
        return QString::number(dValue, 'f', iPrecision);
    return value.toString();
}

// ---------------------------------------------------------------- alarm expectations

void QoPekTestBase::appendMustOccurAlarm(unsigned long lNumber, const QString& szDevice)
{
    QoPekAlarmExpectation expectation;
    expectation.lNumber = static_cast<long>(lNumber);
    expectation.szDevice = szDevice;
    expectation.bFound = false;
    m_aMustOccurAlarms.append(expectation);
}

void QoPekTestBase::appendCannotOccurAlarms(unsigned long lNumber, const QString& szDevice)
{
    QoPekAlarmExpectation expectation;
    expectation.lNumber = static_cast<long>(lNumber);
    expectation.szDevice = szDevice;
    expectation.bFound = true;
    m_aCannotOccurAlarms.append(expectation);
}

void QoPekTestBase::appendNotFoundAlarms(QVector<QoPekAlarmInfoItem>& rList)
{
    for (const QoPekAlarmExpectation& expectation : qAsConst(m_aMustOccurAlarms)) {
        if (expectation.bFound)
            continue;
        QoPekAlarmInfoItem item;
        // Undoes the conversion to signed made when the expectation was added, so the number
        // appears as it was given.
        item.m_szNumber = QString::number(static_cast<unsigned long>(expectation.lNumber));
        item.m_szAxis = expectation.szDevice;
        // Calling this again for the same list adds no second entry. The comparison is exact,
        // including the case of the device name, which is stricter than the matching in
        // isAlarmEnabled.
        if (!containsAlarm(rList, item))
            rList.append(item);
    }
}

bool QoPekTestBase::containsAlarm(const QVector<QoPekAlarmInfoItem>& rList, const QoPekAlarmInfoItem& rItem)
{
    for (const QoPekAlarmInfoItem& item : rList) {
        if (item.m_szNumber == rItem.m_szNumber && item.m_szAxis == rItem.m_szAxis)
            return true;
    }
    return false;
}

// Expects the drive's own message number; callers holding an alarm number subtract the offset of
// 200000 first. For example 1698 is accepted, while 1697 is an exception and 1799 lies outside the
// range.
bool QoPekTestBase::isSafetyAlarmNumber(long lNumber)
{
    for (const SafetyNumberRange& range : s_safetyNumberRanges) {
        if (lNumber < range.lFirst || lNumber > range.lLast)
            continue;
        for (long lException : range.exceptions) {
            if (lNumber == lException)
                return false;
        }
        PEK_TRC2("QoPekTestBase::isSafetyAlarmNumber found safety alarm number: %ld", lNumber);
        return true;
    }
    return false;
}

// True means that nothing was found. False means either a hit or no selected drive; in the latter
// case rFoundNumbers is left as it was, so it should be passed in empty.
bool QoPekTestBase::checkSafetyAlarmNumbers(bool bFaults, bool bAlarms, bool bMessages, QVector<long>& rFoundNumbers)
{
    resolveDrives();
    if (!m_pCurrentDrive) {
        PEK_TRC1("QoPekTestBase::checkSafetyAlarmNumbers ERROR: invalid drive pointer");
        return false;
    }
    rFoundNumbers.clear();
    bool bNoneFound = true;
    // Must have the same order and length as s_messageBuffers, since one index serves both.
    const bool scan[] = {bFaults, bAlarms, bMessages};
    // Stops after the first buffer with a hit, so a safety fault keeps alarms and messages from
    // being scanned. Within that buffer the remaining slots are still read and further hits are
    // added.
    for (int iBuffer = 0; iBuffer < 3 && bNoneFound; ++iBuffer) {
        if (!scan[iBuffer])
            continue;
        const MessageBuffer& buffer = s_messageBuffers[iBuffer];
        for (int i = 0; i < s_iMessageBufferSize; ++i) {
            const QVariant number = m_pCurrentDrive->getData(QString::fromLatin1(buffer.szNumbers).arg(i));
            // A slot without a value is skipped on its own; the scan does not end there, and later
            // slots are still examined.
            if (!number.isValid())
                continue;
            const long lNumber = storedNumber(number);
            if (!isSafetyAlarmNumber(lNumber))
                continue;
            // A message counts while its companion value is 0.
            if (storedNumber(m_pCurrentDrive->getData(QString::fromLatin1(buffer.szCompanions).arg(i))) == 0) {
                rFoundNumbers.append(lNumber);
                bNoneFound = false;
                PEK_TRC1("found safety alarm number: %ld", lNumber);
            }
        }
    }
    return bNoneFound;
}
