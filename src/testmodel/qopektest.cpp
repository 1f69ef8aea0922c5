/*
 * Models one test: its state, the page shown, its command steps, texts, limits and alarms. The
 * public class forwards to a private part, which owns the attached test case object and holds the
 * data of each page. The state drives the rest: setTestState stores it, starts or stops the test
 * case's hotlink, selects the page and, when the test becomes incomplete, walks to the first step
 * that needs the user. The test case is attached after construction, so methods that need it have
 * a fallback for null. The logic object comes from a shared global and may be null too.
 */
#include "qopektest.h"

#include "../foundation/qopektrace_p.h"
#include "qopekalarm.h"
#include "qopekalarmitem.h"
#include "qopekconfdata.h"
#include "qopekinifile.h"
#include "qopeklogic.h"
#include "qopeklogicbasics.h"
#include "qopekmachinemodel.h"
#include "qopekpagecmddata.h"
#include "qopekpageresultdata.h"
#include "qopekpagestartdata.h"
#include "qopektestbase.h"
#include "qopektracesettings.h"
#include "qopekxmlfiletemplatebase.h"

#include <qofilesvc.h>

namespace {

const QString s_szAxList = QStringLiteral("AxList");
const QString s_szTraceList = QStringLiteral("TraceList");
// When the desired trace selection equals this, isStepEnabled turns the AxList step off.
const QString s_szNoTrace = QStringLiteral("STEP_TRACEAUSWAHL_NO_TRACE");
const QString s_szNoWarning = QStringLiteral("---");

// Guards the index into s_pageOfState and s_stateTexts, so it must be called before either is read
// with a state from outside.
bool isValidState(int iState)
{
    return iState >= QOPEKTEST_RESULT_OK && iState <= QOPEKTEST_AUTO_COMPLETE;
}

// The page shown in each state 0..9.
const QoPekPageEnum s_pageOfState[] = {
    QOPEKPAGE_RESULT, QOPEKPAGE_RESULT, QOPEKPAGE_START,    QOPEKPAGE_CMD,    QOPEKPAGE_FINISHED,
    QOPEKPAGE_START,  QOPEKPAGE_START,  QOPEKPAGE_OVERVIEW, QOPEKPAGE_RESULT, QOPEKPAGE_RESULT,
};

// Indexed by state value like s_pageOfState. A new state needs an entry at the same position in
// both tables and a matching range in isValidState.
const char* const s_stateTexts[] = {
    "result OK",    "result not OK", "test not run",  "incomplete", "finished page",
    "root element", "not necessary", "overview page", "complete",   "auto complete",
};

// Indexed by page value, so the order must follow the enum from QOPEKPAGE_UNKNOWN to
// QOPEKPAGE_FINISHED.
const char* const s_pageTexts[] = {
    "unknown page", "overview page", "start page", "command page", "result page", "finished page",
};

} // namespace

// The 0.0 is not used while the default flag is set; setTimeLimit replaces it and clears the flag
// together.
QoPekTestTimeLimit::QoPekTestTimeLimit() : m_bUseDefault(true), m_dTimeLimit(0.0) {}

// ---------------------------------------------------------------- private part

class QoPekTestPriv
{
public:
    QoPekTestPriv(const QString& szName, bool bIsRootItem, QoPekTestStatusEnum eState);
    virtual ~QoPekTestPriv();

    // Every field of another test's part, except its test case.
    explicit QoPekTestPriv(const QoPekTestPriv& other);
    // Back to "test not run" on the start page; a root keeps everything.
    void clearResults(bool bTemplateActive);
    // Applies the template values the test case's template section holds.
    void loadTemplateData();
    void createResultAlarmList(bool bUseTemplate);
    // An entry whose axis is already in the collector's device form.
    bool matchItem(const QoPekAlarmInfoItem& entry, const QoPekAlarmItem& record) const;
    void removeResultsFiles();

    QString m_szTypKey;
    QString m_szTypKeyNum;
    QString m_szKey;
    bool m_bIsRootItem;
    bool m_bHidden;
    int m_iCurIndex;
    int m_iParentIndex;
    int m_iInstanceIndex;
    // Follows the state through s_pageOfState; clearResults sets both by hand.
    QoPekPageEnum m_iActivePage;
    QoPekTestStatusEnum m_iTestState;
    bool m_bCreatedByTemplate;
    // With a test case attached, a change of state empties this for an incomplete test and sets it
    // to "---" otherwise, so a warning set from outside lasts only until the next change.
    QString m_szCmdPageWarning;
    QString m_szTestFinishedTime;
    QoPekPageStartData m_PageStartData;
    QoPekPageCmdData m_PageCmdData;
    QoPekPageResultData m_PageResultData;
    QoPekTestBase* m_pTestBase; // owned
    // A choice made on the page, so it is dropped when the results are cleared.
    bool m_bProblemAlarmSelectedOnPage;
    bool m_bIsNcGlTest;
    QString m_szXmlTemplatePrefix;
    QString m_szXmlSessionPrefix;
    QoPekTestTimeLimit m_TimeLimit;
};

// The three indexes stay at -1 until their setters are called, and the page stays unknown until
// the public constructor runs setTestState.
QoPekTestPriv::QoPekTestPriv(const QString& szName, bool bIsRootItem, QoPekTestStatusEnum eState)
    : m_bIsRootItem(bIsRootItem)
    , m_bHidden(false)
    , m_iCurIndex(-1)
    , m_iParentIndex(-1)
    , m_iInstanceIndex(-1)
    , m_iActivePage(QOPEKPAGE_UNKNOWN)
    , m_iTestState(eState)
    , m_bCreatedByTemplate(false)
    , m_pTestBase(nullptr)
    , m_bProblemAlarmSelectedOnPage(false)
    , m_bIsNcGlTest(false)
{
    m_PageResultData.m_szTestNameText = szName;
}

// The page data are destroyed only after this body, so the test case can still reach them while it
// is being deleted.
QoPekTestPriv::~QoPekTestPriv()
{
    // The test case stops the command page's hotlink on its way out, so it goes first.
    delete m_pTestBase;
    m_pTestBase = nullptr;
}

// Each field made as a copy, not made empty and assigned over: every
// instance of a test type is such a copy.
QoPekTestPriv::QoPekTestPriv(const QoPekTestPriv& other)
    : m_szTypKey(other.m_szTypKey)
    , m_szTypKeyNum(other.m_szTypKeyNum)
    , m_szKey(other.m_szKey)
    , m_bIsRootItem(other.m_bIsRootItem)
    , m_bHidden(other.m_bHidden)
    , m_iCurIndex(other.m_iCurIndex)
    , m_iParentIndex(other.m_iParentIndex)
    , m_iInstanceIndex(other.m_iInstanceIndex)
    , m_iActivePage(other.m_iActivePage)
    , m_iTestState(other.m_iTestState)
    , m_bCreatedByTemplate(other.m_bCreatedByTemplate)
    , m_szCmdPageWarning(other.m_szCmdPageWarning)
    , m_szTestFinishedTime(other.m_szTestFinishedTime)
    , m_PageStartData(other.m_PageStartData)
    , m_PageCmdData(other.m_PageCmdData)
    , m_PageResultData(other.m_PageResultData)
    , m_pTestBase(nullptr)
    , m_bProblemAlarmSelectedOnPage(other.m_bProblemAlarmSelectedOnPage)
    , m_bIsNcGlTest(other.m_bIsNcGlTest)
    , m_szXmlTemplatePrefix(other.m_szXmlTemplatePrefix)
    , m_szXmlSessionPrefix(other.m_szXmlSessionPrefix)
    , m_TimeLimit(other.m_TimeLimit)
{
}

void QoPekTestPriv::clearResults(bool bTemplateActive)
{
    PEK_TRC1("->QoPekTestPriv::clearResults, bTemplateActive=%d", bTemplateActive);
    // The root has no results of its own, so its state and page stay as they are.
    if (m_bIsRootItem) {
        PEK_TRC1("<-QoPekTestPriv::clearResults, root");
        return;
    }
    // Directly: the test case's hotlink is not touched.
    m_iTestState = QOPEKTEST_NOT_RUN;
    // Written by hand to agree with s_pageOfState for "test not run", because setTestState, which
    // otherwise derives the page, is not called here.
    m_iActivePage = QOPEKPAGE_START;
    // The alarm record itself stays and is only emptied, so a later run can collect into it.
    if (m_PageResultData.m_pAlarmResultData)
        m_PageResultData.m_pAlarmResultData->clearAlarmList();
    // While the graph file is still named.
    removeResultsFiles();
    // Once the name is empty, removeResultsFiles returns early, so a second clearing finds nothing
    // to remove.
    m_PageResultData.m_szTraceGraphFile = QLatin1String("");
    m_PageResultData.m_bResultTextSet = false;
    m_PageResultData.m_szTestResultText.clear();
    m_PageResultData.m_szTriggerConditionText.clear();
    m_szTestFinishedTime.clear();
    for (QoPekLimitItem* pItem : qAsConst(m_PageResultData.m_LimitItems)) {
        if (pItem)
            pItem->clearResults();
    }
    m_bProblemAlarmSelectedOnPage = false;
    // Comes after the resets, so that they cannot wipe what the template section sets.
    if (bTemplateActive)
        loadTemplateData();
    PEK_TRC1("<-QoPekTestPriv::clearResults");
}

// Does nothing without a test case or without a template section in it. This is the case while an
// instance is being copied, since its test case is attached later.
void QoPekTestPriv::loadTemplateData()
{
    if (!m_pTestBase)
        return;
    // The section still holds what the template file gave; the file is not read again.
    if (QoPekXmlFileTemplateBase* pTemplate = m_pTestBase->getXmlTemplateDataPtr())
        pTemplate->updateDataFromXml();
}

namespace {

// The entry with its axis in the form the collector gave the alarms' devices.
QoPekAlarmInfoItem normalisedEntry(const QoPekAlarmInfoItem& entry, const QoPekAlarm* pAlarm)
{
    // Works on a copy: the template's own entry keeps the axis as it was written there.
    QoPekAlarmInfoItem normalised = entry;
    // An empty axis is left empty, because matchItem takes it to mean any device.
    if (pAlarm && !normalised.m_szAxis.isEmpty())
        normalised.m_szAxis = pAlarm->convertDeviceName(normalised.m_szAxis);
    return normalised;
}

// Attribute 5 of the alarm, which the test case may judge by.
long alarmValue(const QoPekAlarmItem& record)
{
    // Index 5 needs at least six parameters; a shorter list counts as value 0.
    if (record.m_szParams.size() < 6)
        return 0;
    bool bOk = false;
    const long lValue = record.m_szParams.at(5).toLong(&bOk, 10);
    // Text that is not a decimal number also gives 0, so the test case cannot tell it from a real
    // 0.
    return bOk ? lValue : 0;
}

} // namespace

// Compares the axis literally, so callers pass the entry through normalisedEntry first. An entry
// "1234" without an axis matches alarm 1234 on any device; with an axis it matches only on that
// one.
bool QoPekTestPriv::matchItem(const QoPekAlarmInfoItem& entry, const QoPekAlarmItem& record) const
{
    bool bOk = false;
    const int iNumber = entry.m_szNumber.toInt(&bOk, 10);
    // An entry whose number cannot be parsed matches nothing; the failed conversion yields 0 and
    // could otherwise match an alarm numbered 0.
    if (!bOk || iNumber != record.m_lAlarmNumber)
        return false;
    return entry.m_szAxis.isEmpty() || entry.m_szAxis == record.m_szDevice;
}

// Turns the collected alarms into the judged list. Each alarm is first filtered out, then marked
// as failed if it must not occur, then ticked off the must-occur list, and finally judged by the
// test case if its type is still "occurred". Must-occur entries that no alarm matched are appended
// as missing records.
void QoPekTestPriv::createResultAlarmList(bool bUseTemplate)
{
    PEK_TRC1("->QoPekTestPriv::createResultAlarmList, bUseTemplate=%d", bUseTemplate);
    QoPekAlarmResultData* pResultData = m_PageResultData.m_pAlarmResultData;
    if (!pResultData) {
        PEK_TRC1("<-QoPekTestPriv::createResultAlarmList, no alarm result data");
        return;
    }
    // A null here means that no template lists apply, either because the caller does not want them
    // or because there is no template record.
    const QoPekAlarmTemplateData* pTemplate = bUseTemplate ? m_PageResultData.m_pAlarmTemplateData : nullptr;
    QVector<QoPekAlarmInfoItem> missing;
    // A working copy that shrinks as alarms are matched, so the template's own list stays complete
    // for the next run.
    if (pTemplate)
        missing = pTemplate->m_mustOccurAlarms;
    QVector<QoPekAlarmItem> alarms;
    pResultData->getAlarmList(alarms);

    QoPekLogic* pLogic = g_pekLogicBasics.getLogicPtr();
    const QoPekAlarm* pAlarm = pLogic ? pLogic->getAlarmIfc() : nullptr;
    // Without a test case or the alarm interface, no alarm is filtered or judged. The must-occur
    // entries then all stay in missing and are reported below.
    if (m_pTestBase && pAlarm) {
        // Called ahead of the loop, so that the isAlarmEnabled calls in it come after the update.
        m_pTestBase->updateDefaultAlarms();
        int i = 0;
        while (i < alarms.size()) {
            QoPekAlarmItem& record = alarms[i];
            if (pTemplate) {
                bool bFiltered = false;
                for (const QoPekAlarmInfoItem& entry : pTemplate->m_filteredAlarms) {
                    if (matchItem(normalisedEntry(entry, pAlarm), record)) {
                        bFiltered = true;
                        break;
                    }
                }
                if (bFiltered) {
                    // The next alarm moves into position i, so the loop continues without
                    // incrementing; otherwise it would skip one. A filtered alarm also never
                    // reaches the must-occur check and so cannot satisfy an entry there.
                    alarms.remove(i);
                    PEK_TRC1("Alarm ausgefiltert");
                    continue;
                }
                for (const QoPekAlarmInfoItem& entry : pTemplate->m_cannotOccurAlarms) {
                    if (matchItem(normalisedEntry(entry, pAlarm), record)) {
                        // No break is needed, as a second match sets the same type again. The new
                        // type also keeps the test case from judging this alarm further down.
                        record.m_iAlarmType = QOPEKALARMTYP_FAILED;
                        PEK_TRC1("Alarmtyp auf QOPEKALARMTYP_FAILED gesetzt");
                    }
                }
                // Goes on after a match, so one alarm ticks off several entries, for example
                // "1234" with an axis and "1234" without one. The index advances only when nothing
                // was removed.
                for (int j = 0; j < missing.size();) {
                    if (matchItem(normalisedEntry(missing.at(j), pAlarm), record)) {
                        missing.remove(j);
                        PEK_TRC1("Alarm aus MustOccurlist entfernt");
                    } else {
                        ++j;
                    }
                }
            }
            // Types set before this point are kept, so a failed mark from the template wins over
            // the test case's own judgement.
            if (record.m_iAlarmType == QOPEKALARMTYP_OCCURRED)
                record.m_iAlarmType =
                    m_pTestBase->isAlarmEnabled(record.m_lAlarmNumber, record.m_szDevice, alarmValue(record));
            ++i;
        }
        // Has to stay ahead of the loop below, which makes a record of each entry then in missing.
        m_pTestBase->appendNotFoundAlarms(missing);
    }
    for (const QoPekAlarmInfoItem& entry : qAsConst(missing)) {
        QoPekAlarmItem record;
        bool bOk = false;
        const int iNumber = entry.m_szNumber.toInt(&bOk, 10);
        // An entry without a valid number is still reported, under number 0, instead of being
        // dropped.
        record.m_lAlarmNumber = bOk ? iNumber : 0;
        record.m_iAlarmType = QOPEKALARMTYP_MISSING;
        record.m_szAlarmText = entry.m_szAxis;
        record.m_szDevice = entry.m_szAxis;
        alarms.append(record);
    }
    // Replaces the stored list as a whole; until here only the local copy was changed.
    pResultData->setAlarmList(alarms);
    PEK_TRC1("<-QoPekTestPriv::createResultAlarmList, alarms=%d", alarms.size());
}

namespace {

// Only a bare name may reach a delete: the name can come from a session of another machine.
bool isBareFileName(const QString& szName)
{
    // Rejects both kinds of slash on every platform, and ".." anywhere in the name, so "a..b.xml"
    // is refused as well.
    return !szName.isEmpty() && !szName.contains(QLatin1Char('/')) && !szName.contains(QLatin1Char('\\')) &&
           !szName.contains(QLatin1String(".."));
}

// The recorded trace and its image share the base name; either may be the one named.
QStringList resultFileNames(const QString& szGraphFile)
{
    const QString szXml = QStringLiteral(".xml");
    const QString szPng = QStringLiteral(".png");
    // Strips the four characters of ".xml" or ".png". For a shorter name the result is
    // meaningless, but it is used only once one of the two endings has matched.
    const QString szBase = szGraphFile.left(szGraphFile.size() - 4);
    // "run1.xml" and "run1.png" both give the pair "run1.xml", "run1.png". The ending is matched
    // without regard to case, and the name passed in keeps its own spelling.
    if (szGraphFile.endsWith(szXml, Qt::CaseInsensitive))
        return QStringList{szGraphFile, szBase + szPng};
    if (szGraphFile.endsWith(szPng, Qt::CaseInsensitive))
        return QStringList{szBase + szXml, szGraphFile};
    // With any other ending only the named file itself is considered.
    return QStringList{szGraphFile};
}

} // namespace

// Deletes the graph file and its partner from the write folder but leaves the stored name alone;
// clearResults empties that afterwards. Failures are only traced, so the caller never learns of
// them.
void QoPekTestPriv::removeResultsFiles()
{
    const QString szGraphFile = m_PageResultData.m_szTraceGraphFile;
    QoPekLogic* pLogic = g_pekLogicBasics.getLogicPtr();
    // Roots have no files, and without the logic object the folder is unknown.
    if (m_bIsRootItem || szGraphFile.isEmpty() || !pLogic)
        return;
    if (!isBareFileName(szGraphFile)) {
        PEK_TRC0("E--QoPekTestPriv::removeResultsFiles: not a file name, nothing removed: %s", PEK_CZ(szGraphFile));
        return;
    }
    const QString szFolder = pLogic->getPekWritePathWithNcu();
    // With an empty folder the path below would become "/name" and point at the root directory.
    if (szFolder.isEmpty()) {
        PEK_TRC0("E--QoPekTestPriv::removeResultsFiles: no write folder, nothing removed");
        return;
    }
    for (const QString& szName : resultFileNames(szGraphFile)) {
        const QString szPath = QStringLiteral("%1/%2").arg(szFolder, szName);
        bool bExists = false;
        long lError = QoFileSvc::exist(szPath, bExists);
        // A missing file is normal, for instance a trace that has no image, so the loop goes on to
        // the other name.
        if (lError != 0 || !bExists) {
            PEK_TRC2("QoPekTestPriv::removeResultsFiles: not there: %s, lError=%ld", PEK_CZ(szPath), lError);
            continue;
        }
        lError = QoFileSvc::remove(szPath);
        if (lError != 0)
            PEK_TRC0("QoPekTestPriv::removeResultsFiles:  remove: %s, lError=%ld", PEK_CZ(szPath), lError);
    }
}

// ---------------------------------------------------------------- construction

QoPekTest::QoPekTest(const QString& szTestName, bool bIsRootItem, QoPekTestStatusEnum eState)
    : m_pPriv(new QoPekTestPriv(szTestName, bIsRootItem, eState))
{
    PEK_TRC0("->QoPekTest::QoPekTest, name=%s, bIsRootItem=%d, state=%d", PEK_CZ(szTestName), bIsRootItem, int(eState));
    // No test case is attached yet, so this only selects the page and, for an incomplete test, the
    // active step.
    setTestState(eState);
    PEK_TRC0("<-QoPekTest::QoPekTest");
}

// Makes a new, not yet run instance from an existing test. A null source is traced and gives an
// unnamed, empty test, so m_pPriv is valid in either case.
QoPekTest::QoPekTest(const QoPekTest* rhs)
    : m_pPriv(rhs ? new QoPekTestPriv(*rhs->m_pPriv) : new QoPekTestPriv(QString(), false, QOPEKTEST_NOT_RUN))
{
    PEK_TRC0("->QoPekTest::QoPekTest(copy), rhs=%p", static_cast<const void*>(rhs));
    QoPekTestPriv* d = m_pPriv;
    if (!rhs)
        PEK_TRC0("E--QoPekTest::QoPekTest(copy): no source test");
    // The instance collects alarms of its own; the copies of the source's go.
    delete d->m_PageResultData.m_pAlarmTemplateData;
    // The private part's copy constructor cloned these records, so deleting them does not affect
    // the source.
    delete d->m_PageResultData.m_pAlarmResultData;
    d->m_PageResultData.m_pAlarmTemplateData = new QoPekAlarmTemplateData;
    d->m_PageResultData.m_pAlarmResultData = new QoPekAlarmResultData;
    // Must precede clearResults, which leaves a root untouched: a copy made from a root would
    // otherwise keep the state and results of its source.
    d->m_bIsRootItem = false;
    d->m_pTestBase = nullptr;
    // The graph file named is the source's; clearing must not remove it.
    d->m_PageResultData.m_szTraceGraphFile = QLatin1String("");
    // Brings the copied state, page, result text, limits and finish time back to those of a test
    // that was not run.
    d->clearResults(isTemplateActive());
    PEK_TRC0("<-QoPekTest::QoPekTest(copy)");
}

QoPekTest::~QoPekTest()
{
    PEK_TRC0("->QoPekTest::~QoPekTest");
    delete m_pPriv;
    m_pPriv = nullptr;
    PEK_TRC0("<-QoPekTest::~QoPekTest");
}

// ---------------------------------------------------------------- state and pages

void QoPekTest::setTestState(QoPekTestStatusEnum eState)
{
    PEK_TRC1("->QoPekTest::setTestState, state=%d (%s)", int(eState), PEK_CZ(getTestStateText(eState)));
    QoPekTestPriv* d = m_pPriv;
    // Stored first: the test case starts its status items only in state 3.
    d->m_iTestState = eState;
    // Only an incomplete test keeps the hotlink running; a change to any other state stops it,
    // also when the test was not running before.
    if (d->m_pTestBase) {
        if (eState == QOPEKTEST_INCOMPLETE) {
            d->m_pTestBase->startHotlinkForSelectedDrive();
            d->m_szCmdPageWarning.clear();
        } else {
            d->m_pTestBase->stopHotlinkForSelectedDrive();
            d->m_szCmdPageWarning = s_szNoWarning;
        }
    }
    // An invalid value stays stored as the state, but the page is left alone, as the table has no
    // entry for it.
    if (isValidState(eState)) {
        d->m_iActivePage = s_pageOfState[eState];
        // Starts from step 0, so steps whose selection is already right are passed over as soon as
        // the command page opens.
        if (eState == QOPEKTEST_INCOMPLETE)
            d->m_PageCmdData.m_iActiveStep = setNextActiveStep(0);
    } else {
        PEK_TRC0("QoPekTest::setTestState ERROR: invalid state value %d", int(eState));
    }
    PEK_TRC1("<-QoPekTest::setTestState, page=%d", int(d->m_iActivePage));
}

QoPekTestStatusEnum QoPekTest::getTestState() const
{
    return m_pPriv->m_iTestState;
}

QoPekPageEnum QoPekTest::getActivePage() const
{
    return m_pPriv->m_iActivePage;
}

QString QoPekTest::getTestStateText(QoPekTestStatusEnum eState)
{
    if (isValidState(eState))
        return QLatin1String(s_stateTexts[eState]);
    return QStringLiteral("invalid state %1").arg(int(eState));
}

QString QoPekTest::getActivePageText(QoPekPageEnum ePage)
{
    if (ePage >= QOPEKPAGE_UNKNOWN && ePage <= QOPEKPAGE_FINISHED)
        return QLatin1String(s_pageTexts[ePage]);
    return QStringLiteral("invalid page");
}

// A test that is "complete" does not count yet; it must be judged OK or not OK, or completed
// automatically.
bool QoPekTest::isTestExecutionCompleted() const
{
    const QoPekTestStatusEnum eState = m_pPriv->m_iTestState;
    return eState == QOPEKTEST_RESULT_OK || eState == QOPEKTEST_RESULT_NOT_OK || eState == QOPEKTEST_AUTO_COMPLETE;
}

// A running test and one still waiting for its judgement hold the user back. States not listed,
// including those without a result, let the user go.
bool QoPekTest::getTestCanLeave() const
{
    switch (m_pPriv->m_iTestState) {
    case QOPEKTEST_INCOMPLETE:
    case QOPEKTEST_COMPLETE:
        return false;
    case QOPEKTEST_RESULT_OK:
    case QOPEKTEST_RESULT_NOT_OK: {
        QoPekLogic* pLogic = getLogicPtr();
        // In these situations the judgement on the page does not hold the user back. The flag
        // below decides only in a normal, writable session.
        if (!pLogic || pLogic->isReadOnlyModeActive() || isTemplateActive())
            return true;
        return m_pPriv->m_PageResultData.m_bResultSelectionEnabled;
    }
    default:
        return true;
    }
}

// A test without status items has no modes to wait for and so counts as active.
bool QoPekTest::isTestModesActive() const
{
    const QoPekPageCmdData& cmd = m_pPriv->m_PageCmdData;
    return cmd.m_bHasStatusItems ? cmd.m_StatusItems.isAllItemsEnabled() : true;
}

// ---------------------------------------------------------------- identity

QString QoPekTest::getTypKey() const
{
    return m_pPriv->m_szTypKey;
}

void QoPekTest::setTypKey(const QString& szTypKey)
{
    m_pPriv->m_szTypKey = szTypKey;
}

QString QoPekTest::getTypKeyNum() const
{
    return m_pPriv->m_szTypKeyNum;
}

void QoPekTest::setTypKeyNum(const QString& szTypKeyNum)
{
    m_pPriv->m_szTypKeyNum = szTypKeyNum;
}

QString QoPekTest::getKey() const
{
    return m_pPriv->m_szKey;
}

void QoPekTest::setKey(const QString& szKey)
{
    m_pPriv->m_szKey = szKey;
}

bool QoPekTest::getIsRootItem() const
{
    return m_pPriv->m_bIsRootItem;
}

bool QoPekTest::getIsHidden() const
{
    return m_pPriv->m_bHidden;
}

void QoPekTest::setHidden(bool bHidden)
{
    m_pPriv->m_bHidden = bHidden;
}

int QoPekTest::getCurIndex() const
{
    return m_pPriv->m_iCurIndex;
}

void QoPekTest::setCurIndex(int iIndex)
{
    m_pPriv->m_iCurIndex = iIndex;
}

int QoPekTest::getParentIndex() const
{
    return m_pPriv->m_iParentIndex;
}

void QoPekTest::setParentIndex(int iIndex)
{
    m_pPriv->m_iParentIndex = iIndex;
}

int QoPekTest::getInstanceIndex() const
{
    return m_pPriv->m_iInstanceIndex;
}

void QoPekTest::setInstanceIndex(int iIndex)
{
    m_pPriv->m_iInstanceIndex = iIndex;
}

bool QoPekTest::getCreatedByTemplate() const
{
    return m_pPriv->m_bCreatedByTemplate;
}

void QoPekTest::setCreatedByTemplate(bool bCreatedByTemplate)
{
    m_pPriv->m_bCreatedByTemplate = bCreatedByTemplate;
}

QString QoPekTest::getTestFinishedTime() const
{
    return m_pPriv->m_szTestFinishedTime;
}

void QoPekTest::setTestFinishedTime(QString szTime)
{
    m_pPriv->m_szTestFinishedTime = szTime;
}

// ---------------------------------------------------------------- page data and attached objects

QoPekPageStartData& QoPekTest::getPageStartDataPtr() const
{
    return m_pPriv->m_PageStartData;
}

QoPekPageCmdData& QoPekTest::getPageCmdDataPtr() const
{
    return m_pPriv->m_PageCmdData;
}

// Hands out the live data, although the method is const: changes made through the reference change
// this test, and the reference ends with it.
QoPekPageResultData& QoPekTest::getPageResultDataPtr() const
{
    return m_pPriv->m_PageResultData;
}

QoPekTestBase* QoPekTest::getTestBasePtr() const
{
    return m_pPriv->m_pTestBase;
}

// Takes ownership: the object is deleted when another one replaces it or when the test is
// destroyed. Passing null just deletes the current one.
void QoPekTest::setTestBasePtr(QoPekTestBase* pTestBase)
{
    // Setting the same pointer again must not delete it, or the test would keep a dangling
    // pointer.
    if (m_pPriv->m_pTestBase != pTestBase)
        delete m_pPriv->m_pTestBase;
    m_pPriv->m_pTestBase = pTestBase;
}

QoPekLogic* QoPekTest::getLogicPtr() const
{
    return g_pekLogicBasics.getLogicPtr();
}

QoPekAlarmResultData* QoPekTest::getAlarmResultData() const
{
    return m_pPriv->m_PageResultData.m_pAlarmResultData;
}

QoPekAlarmTemplateData* QoPekTest::getAlarmTemplateData() const
{
    return m_pPriv->m_PageResultData.m_pAlarmTemplateData;
}

QString QoPekTest::getTraceGraphFile() const
{
    return m_pPriv->m_PageResultData.m_szTraceGraphFile;
}

// Expects a bare file name without a folder; removeResultsFiles refuses anything else and would
// leave the files behind.
void QoPekTest::setTraceGraphFile(const QString& szFile)
{
    m_pPriv->m_PageResultData.m_szTraceGraphFile = szFile;
}

QString QoPekTest::getTriggerConditionText() const
{
    return m_pPriv->m_PageResultData.m_szTriggerConditionText;
}

void QoPekTest::setTriggerConditionText(const QString& szText)
{
    m_pPriv->m_PageResultData.m_szTriggerConditionText = szText;
}

QString QoPekTest::getTestResultText() const
{
    return m_pPriv->m_PageResultData.m_szTestResultText;
}

void QoPekTest::setTestResultText(const QString& szText)
{
    m_pPriv->m_PageResultData.m_szTestResultText = szText;
}

bool QoPekTest::getHasTrace() const
{
    return m_pPriv->m_PageResultData.m_bHasTrace;
}

bool QoPekTest::getMsgBoxCloseAuto() const
{
    return m_pPriv->m_PageCmdData.m_bMsgBoxCloseAuto;
}

int QoPekTest::getPekTestModeNeeded() const
{
    return m_pPriv->m_PageCmdData.m_iPekTestModeNeeded;
}

// ---------------------------------------------------------------- command steps

int QoPekTest::setNextActiveStep(int iFromStep)
{
    // Walks forward from the given step and stops at the first one that needs the user. Hidden
    // steps, the finished starting step and steps whose selection already matches the desired one
    // are passed over. The result is stored as the active step and returned.
    PEK_TRC1("->QoPekTest::setNextActiveStep, iFromStep=%d", iFromStep);
    QoPekPageCmdData& cmd = m_pPriv->m_PageCmdData;
    const int iLast = cmd.m_Steps.size() - 1;
    // A start outside the list means "go on from the active step". With no steps iLast is -1, so
    // the loop is not entered.
    if (iFromStep < 0 || iFromStep > iLast)
        iFromStep = cmd.m_iActiveStep;
    int i = iFromStep;
    // The last step is never examined: the walk ends on it whatever it is.
    while (i < iLast) {
        if (isStepHidden(i)) {
            ++i;
            continue;
        }
        const QoPekPageCmdStepItem& step = cmd.m_Steps.at(i);
        if (step.m_szStepTyp.isEmpty()) {
            // The starting step counts as done, except step 0 when it is the collection step.
            if (i != iFromStep || (i == 0 && cmd.m_iStepForCollection == 0))
                break;
            // Example with four untyped steps, started at 0: if collection happens in step 2, step
            // 0 counts as done and the walk stops at 1. If step 0 is itself the collection step,
            // it stays at 0.
            ++i;
            continue;
        }
        QoPekTestBase* pTestBase = m_pPriv->m_pTestBase;
        if (!pTestBase) {
            PEK_TRC0("QoPekTest::setNextActiveStep ERROR: no instance pointer");
            break;
        }
        QString szCurrent;
        QString szDesired;
        // The last argument selects which value is fetched: false for the current selection, true
        // for the desired one.
        pTestBase->getSelection(step.m_szStepTyp, szCurrent, false);
        pTestBase->getSelection(step.m_szStepTyp, szDesired, true);
        if (szCurrent.isEmpty() || szCurrent != szDesired)
            break; // the user has to choose
        if (step.m_bNoSelectionPossible) {
            // For a step that offers no choice the test case names the step to go to, and the walk
            // ends there without examining it.
            i = pTestBase->getNextActiveStep(i);
            break;
        }
        ++i;
    }
    // An index past the end leaves the active step as it was.
    if (i <= iLast)
        cmd.m_iActiveStep = i;
    PEK_TRC1("<-QoPekTest::setNextActiveStep, m_iActiveStep=%d", cmd.m_iActiveStep);
    return cmd.m_iActiveStep;
}

// Moves the active step when data collection starts and again when it ends. With five steps and
// collection in step 2, the start makes step 3 active and the end makes step 4 active.
int QoPekTest::setDataCollectionStep(bool bRunning)
{
    QoPekPageCmdData& cmd = m_pPriv->m_PageCmdData;
    // Wide: the collection step comes from the catalogue unchecked.
    const qint64 iAfterCollection = qint64(cmd.m_iStepForCollection) + 1;
    if (bRunning) {
        // If no step follows the collection step, the active step does not change.
        if (iAfterCollection >= 0 && iAfterCollection < cmd.m_Steps.size())
            cmd.m_iActiveStep = int(iAfterCollection);
    } else if (cmd.m_iActiveStep == iAfterCollection) {
        cmd.m_iActiveStep = cmd.m_Steps.size() - 1;
        setNextActiveStep(cmd.m_iActiveStep);
    }
    PEK_TRC1("<-QoPekTest::setDataCollectionStep, bRunning=%d, m_iActiveStep=%d", bRunning, cmd.m_iActiveStep);
    return cmd.m_iActiveStep;
}

bool QoPekTest::isStepHidden(int iStepIdx) const
{
    const QoPekPageCmdData& cmd = m_pPriv->m_PageCmdData;
    // An index outside the list counts as hidden here, while isStepEnabled reports it as not
    // enabled, so callers of either can treat it as not usable.
    if (iStepIdx < 0 || iStepIdx >= cmd.m_Steps.size()) {
        PEK_TRC2("QoPekTest::isStepHidden step index out of range");
        return true;
    }
    // Only a template hides steps.
    if (!isTemplateActive())
        return false;
    const QoPekPageCmdStepItem& step = cmd.m_Steps.at(iStepIdx);
    // The axis step is judged by the desired selection and not by its text: it disappears when the
    // template asks for no axis. Without a test case this cannot be asked, so the step stays
    // visible.
    if (step.m_szStepTyp == s_szAxList) {
        if (!m_pPriv->m_pTestBase)
            return false;
        QString szDesired;
        m_pPriv->m_pTestBase->getSelection(s_szAxList, szDesired, true);
        return szDesired == szPEK_NO_AXIS;
    }
    // For the other steps the template hides one by giving it this special text.
    return step.m_szStepText == szPEK_STEP_NONE;
}

bool QoPekTest::isStepEnabled(int iStepIdx) const
{
    const QoPekPageCmdData& cmd = m_pPriv->m_PageCmdData;
    if (iStepIdx < 0 || iStepIdx >= cmd.m_Steps.size()) {
        PEK_TRC2("QoPekTest::isStepEnabled step index out of range");
        return false;
    }
    // An axis has to be chosen only if a trace is wanted, so the axis step depends on the desired
    // choice of the trace step. All other steps in range are enabled.
    if (cmd.m_Steps.at(iStepIdx).m_szStepTyp == s_szAxList && m_pPriv->m_pTestBase) {
        QString szTrace;
        m_pPriv->m_pTestBase->getSelection(s_szTraceList, szTrace, true);
        return szTrace != s_szNoTrace;
    }
    return true;
}

bool QoPekTest::isLastStepReached() const
{
    const QoPekPageCmdData& cmd = m_pPriv->m_PageCmdData;
    return cmd.m_iActiveStep == cmd.m_Steps.size() - 1;
}

// Collection is possible from its own step onwards: with collection in step 2 it is off at step 1
// and on at steps 2 and 3.
bool QoPekTest::isDataCollectionEnabled() const
{
    const QoPekPageCmdData& cmd = m_pPriv->m_PageCmdData;
    return !m_pPriv->m_bIsRootItem && m_pPriv->m_iTestState == QOPEKTEST_INCOMPLETE &&
           cmd.m_iActiveStep >= cmd.m_iStepForCollection;
}

QString QoPekTest::getStepText(int iStep, bool bTemplateTextOnly) const
{
    const QoPekPageCmdData& cmd = m_pPriv->m_PageCmdData;
    if (iStep < 0 || iStep >= cmd.m_Steps.size())
        return QString();
    const QoPekPageCmdStepItem& step = cmd.m_Steps.at(iStep);
    // Lets a caller ask for template text alone; a text from elsewhere then comes back as a null
    // string, just like a bad index.
    if (bTemplateTextOnly && !step.m_bStepTextFromTemplate)
        return QString();
    return step.m_szStepText;
}

void QoPekTest::setStepText(int iStep, const QString& szText, bool bTemplate)
{
    QoPekPageCmdData& cmd = m_pPriv->m_PageCmdData;
    // An empty text never overwrites an existing one, and the mark for its origin then stays
    // unchanged too.
    if (szText.isEmpty() || iStep < 0 || iStep >= cmd.m_Steps.size())
        return;
    QoPekPageCmdStepItem& step = cmd.m_Steps[iStep];
    step.m_szStepText = szText;
    step.m_bStepTextFromTemplate = bTemplate;
}

// One visible status item is enough; null entries are skipped.
bool QoPekTest::isStatusDetailsEnabled() const
{
    const QoPekStatusItemVector& items = m_pPriv->m_PageCmdData.m_StatusItems;
    for (int i = 0; i < items.count(); ++i) {
        const QoPekStatusItemBase* pItem = items.getItem(i);
        if (pItem && pItem->isVisible())
            return true;
    }
    return false;
}

bool QoPekTest::isSettingsAvailable() const
{
    return m_pPriv->m_PageCmdData.m_bSettingsAvailable;
}

bool QoPekTest::isFunctionSkEnabled(const QString& szFunction)
{
    // Without a test case each function is reported as disabled.
    return m_pPriv->m_pTestBase ? m_pPriv->m_pTestBase->isFunctionSkEnabled(szFunction) : false;
}

bool QoPekTest::isProblemAlarmSelectedOnPage() const
{
    return m_pPriv->m_bProblemAlarmSelectedOnPage;
}

void QoPekTest::setProblemAlarmSelectedOnPage(bool bSelected)
{
    m_pPriv->m_bProblemAlarmSelectedOnPage = bSelected;
}

// ---------------------------------------------------------------- texts

QString QoPekTest::getTestNameText() const
{
    return m_pPriv->m_PageResultData.m_szTestNameText;
}

void QoPekTest::setTestNameText(const QString& szName)
{
    m_pPriv->m_PageResultData.m_szTestNameText = szName;
}

QString QoPekTest::getTestNameTextId() const
{
    return m_pPriv->m_PageResultData.m_szTestNameTextId;
}

void QoPekTest::setTestNameTextId(const QString& szTextId)
{
    m_pPriv->m_PageResultData.m_szTestNameTextId = szTextId;
}

bool QoPekTest::getTestNameTextLangform() const
{
    return m_pPriv->m_PageResultData.m_bTestNameTextLangform;
}

// The test case may substitute parts of the name; without one the name comes back unchanged.
QString QoPekTest::getReplacedTestNameText(const QString& szTestName) const
{
    return m_pPriv->m_pTestBase ? m_pPriv->m_pTestBase->getReplacedTestNameText(szTestName) : szTestName;
}

QString QoPekTest::getCmdPageWarning() const
{
    return m_pPriv->m_szCmdPageWarning;
}

void QoPekTest::setCmdPageWarning(QString szWarning)
{
    m_pPriv->m_szCmdPageWarning = szWarning;
}

QString QoPekTest::getTextProcedure(bool bTemplateTextOnly) const
{
    const QoPekPageStartData& start = m_pPriv->m_PageStartData;
    // The condition is the whole expression before the question mark: the text is returned if any
    // origin will do or if it came from the template.
    return !bTemplateTextOnly || start.m_bTextProcedureFromTemplate ? start.m_szTextProcedure : QString();
}

void QoPekTest::setTextProcedure(const QString& szText, bool bTemplate)
{
    // Empty input is ignored whatever its origin, unlike in the pass and fail prompts, which can
    // be emptied when bTemplate is false.
    if (szText.isEmpty())
        return;
    m_pPriv->m_PageStartData.m_szTextProcedure = szText;
    m_pPriv->m_PageStartData.m_bTextProcedureFromTemplate = bTemplate;
}

QString QoPekTest::getPromptCollectingData(bool bTemplateTextOnly) const
{
    const QoPekPageCmdData& cmd = m_pPriv->m_PageCmdData;
    return !bTemplateTextOnly || cmd.m_bPromptCollectingDataFromTemplate ? cmd.m_szPromptCollectingData : QString();
}

void QoPekTest::setPromptCollectingData(const QString& szText, bool bTemplate)
{
    if (szText.isEmpty())
        return;
    m_pPriv->m_PageCmdData.m_szPromptCollectingData = szText;
    m_pPriv->m_PageCmdData.m_bPromptCollectingDataFromTemplate = bTemplate;
}

QString QoPekTest::getPromptPassText(bool bTemplateTextOnly) const
{
    const QoPekPageResultData& result = m_pPriv->m_PageResultData;
    return !bTemplateTextOnly || result.m_bPromptPassTextFromTemplate ? result.m_szPromptPassText : QString();
}

void QoPekTest::setPromptPassText(const QString& szText, bool bTemplate)
{
    // A template never empties a prompt; the catalogue may.
    const QString szTrimmed = szText.trimmed();
    // Trimmed first, so a template text made only of blanks counts as empty and leaves prompt and
    // origin mark alone.
    if (bTemplate && szTrimmed.isEmpty())
        return;
    m_pPriv->m_PageResultData.m_szPromptPassText = szTrimmed;
    m_pPriv->m_PageResultData.m_bPromptPassTextFromTemplate = bTemplate;
}

QString QoPekTest::getPromptFailText(bool bTemplateTextOnly) const
{
    const QoPekPageResultData& result = m_pPriv->m_PageResultData;
    return !bTemplateTextOnly || result.m_bPromptFailTextFromTemplate ? result.m_szPromptFailText : QString();
}

void QoPekTest::setPromptFailText(const QString& szText, bool bTemplate)
{
    const QString szTrimmed = szText.trimmed();
    if (bTemplate && szTrimmed.isEmpty())
        return;
    m_pPriv->m_PageResultData.m_szPromptFailText = szTrimmed;
    m_pPriv->m_PageResultData.m_bPromptFailTextFromTemplate = bTemplate;
}

// Takes over the texts of another test while state, results and active step stay. The procedure
// and collecting texts are kept if the other's are empty, whereas the pass and fail prompts are
// then emptied.
void QoPekTest::replaceText(const QoPekTest* pOther)
{
    PEK_TRC1("->QoPekTest::replaceText, pOther=%p", static_cast<const void*>(pOther));
    if (!pOther)
        return;
    setTextProcedure(pOther->getTextProcedure(false), false);
    // Replaces the steps as a whole, so step types and each step's template mark come from the
    // other test too, not just the texts.
    m_pPriv->m_PageCmdData.m_Steps = pOther->m_pPriv->m_PageCmdData.m_Steps;
    setPromptCollectingData(pOther->getPromptCollectingData(false), false);
    setPromptPassText(pOther->getPromptPassText(false), false);
    setPromptFailText(pOther->getPromptFailText(false), false);
    PEK_TRC1("<-QoPekTest::replaceText");
}

QString QoPekTest::getXmlSessionPrefix() const
{
    return m_pPriv->m_szXmlSessionPrefix;
}

void QoPekTest::setXmlSessionPrefix(const QString& szPrefix)
{
    m_pPriv->m_szXmlSessionPrefix = szPrefix;
}

QString QoPekTest::getXmlTemplatePrefix() const
{
    return m_pPriv->m_szXmlTemplatePrefix;
}

void QoPekTest::setXmlTemplatePrefix(const QString& szPrefix)
{
    m_pPriv->m_szXmlTemplatePrefix = szPrefix;
}

void QoPekTest::getAxisGroup(QString& szLabel, QString& szList) const
{
    szLabel = m_pPriv->m_PageResultData.m_szAxisGroupLabel;
    szList = m_pPriv->m_PageResultData.m_szAxisGroupList;
}

void QoPekTest::setAxisGroup(const QString& szLabel, const QString& szList)
{
    m_pPriv->m_PageResultData.m_szAxisGroupLabel = szLabel;
    m_pPriv->m_PageResultData.m_szAxisGroupList = szList;
}

// ---------------------------------------------------------------- time limits and availability

double QoPekTest::getDefaultTimeLimit() const
{
    QoPekTraceSettings settings;
    // Stays the result if there is no logic object; the test case is not asked either in that
    // case.
    settings.m_dTimeLimit = 0.0;
    // Neither result matters: each step only replaces the limit it finds.
    if (QoPekLogic* pLogic = getLogicPtr()) {
        pLogic->getDefaultTraceSettings(this, settings);
        // Asked second, so a limit set by the test case wins over the general one.
        if (m_pPriv->m_pTestBase)
            m_pPriv->m_pTestBase->getTraceSettings(settings);
    }
    PEK_TRC2("QoPekTest::getDefaultTimeLimit, dTimeLimit=%f", settings.m_dTimeLimit);
    return settings.m_dTimeLimit;
}

double QoPekTest::getMaximumTimeLimit() const
{
    QoPekTestBase* pTestBase = m_pPriv->m_pTestBase;
    // The drive is consulted only for tests that need a test mode. In all other cases 0.0 is
    // returned, as it is when no drive is selected.
    if (m_pPriv->m_PageCmdData.m_iPekTestModeNeeded <= 0 || !pTestBase)
        return 0.0;
    QoPekDrive* pDrive = pTestBase->getCurrentDrive();
    if (!pDrive)
        return 0.0;
    // A stored value of 5000 gives a limit of 5.0.
    return pDrive->getData(QStringLiteral("9558")).toDouble() / 1000.0;
}

double QoPekTest::getTimeLimit() const
{
    // The default is worked out anew on each call and never stored, so it follows changes in the
    // settings.
    return m_pPriv->m_TimeLimit.m_bUseDefault ? getDefaultTimeLimit() : m_pPriv->m_TimeLimit.m_dTimeLimit;
}

void QoPekTest::setTimeLimit(double dTimeLimit)
{
    m_pPriv->m_TimeLimit.m_dTimeLimit = dTimeLimit;
    m_pPriv->m_TimeLimit.m_bUseDefault = false;
}

bool QoPekTest::isDefaultTimeLimit() const
{
    return m_pPriv->m_TimeLimit.m_bUseDefault;
}

// The user's own limit stays stored but has no effect while the flag is set.
void QoPekTest::useDefaultTimeLimit()
{
    m_pPriv->m_TimeLimit.m_bUseDefault = true;
}

// Tells whether this kind of test is to be offered at all. The order of the checks matters: debug
// mode overrides all the others, then a configuration is required, then the NCGL conditions, and
// last it is enough that one drive supports the test.
bool QoPekTest::isTestTypAvailable() const
{
    PEK_TRC2("->QoPekTest::isTestTypAvailable, typ=%s", PEK_CZ(m_pPriv->m_szTypKey));
    if (g_pekLogicBasics.isUseDebugEnabled()) {
        PEK_TRC2("anzeigen weil debugmodus");
        return true;
    }
    QoPekConfigData* pConfigData = g_pekLogicBasics.getConfigurationPtr();
    if (!pConfigData)
        return false;
    if (m_pPriv->m_bIsNcGlTest) {
        bool bOk = false;
        const int iEnable =
            QoPekIniFile::ReadQopekIni(QStringLiteral("debug"), QStringLiteral("enableNcGlTests")).toInt(&bOk, 10);
        // A missing or non-numeric setting counts like 0, so these tests stay hidden unless a
        // number other than 0 is configured.
        if (!bOk || iEnable == 0) {
            PEK_TRC2("ncGl Test müsste angezeigt werden wird aber wegen enableNcGlTests gesperrt");
            return false;
        }
        if (pConfigData->getElectronicNCAxesNcGL().isEmpty()) {
            PEK_TRC2("ncGl Test ohne ncGl Achsen");
            return false;
        }
    }
    QoPekTestBase* pTestBase = m_pPriv->m_pTestBase;
    // With no test case there is nobody to ask about drives, so the type counts as available.
    if (!pTestBase)
        return true;
    const QVector<QoPekDrive*> drives = pConfigData->getDrives();
    for (QoPekDrive* pDrive : drives) {
        if (pDrive && pTestBase->isTestAvailable(pDrive))
            return true;
    }
    return false;
}

// Answers for one drive. With a null drive or for a root item the question falls back to the whole
// test type.
bool QoPekTest::isTestAvailable(QoPekDrive* pDrive) const
{
    QoPekTestBase* pTestBase = m_pPriv->m_pTestBase;
    // Checked first, so a test without a test case is never available here, even where
    // isTestTypAvailable alone would say yes.
    if (!pTestBase)
        return false;
    if (!pDrive || m_pPriv->m_bIsRootItem)
        return isTestTypAvailable();
    return pTestBase->isTestAvailable(pDrive);
}

bool QoPekTest::getIsNcGlTest() const
{
    return m_pPriv->m_bIsNcGlTest;
}

void QoPekTest::setIsNcGlTest(bool bIsNcGl)
{
    m_pPriv->m_bIsNcGlTest = bIsNcGl;
}

long QoPekTest::getDriveHandle() const
{
    // The handle 0 stands for "no test case" here.
    if (!m_pPriv->m_pTestBase) {
        PEK_TRC2("QoPekTest: pInstance=0 !");
        return 0;
    }
    return m_pPriv->m_pTestBase->getDriveHandle();
}

bool QoPekTest::isTemplateActive() const
{
    QoPekLogic* pLogic = getLogicPtr();
    // Without a logic object no template counts as active, so no step is hidden and clearResults
    // loads no template data.
    return pLogic ? pLogic->isTemplateActive() : false;
}

// ---------------------------------------------------------------- results

void QoPekTest::clearResults()
{
    m_pPriv->clearResults(isTemplateActive());
}

void QoPekTest::createResultAlarmList(bool bUseTemplate)
{
    m_pPriv->createResultAlarmList(bUseTemplate);
}

void QoPekTest::removeResultsFiles()
{
    m_pPriv->removeResultsFiles();
}

// Returns the first match in list order, or null. Hidden items are skipped only if bOnlyVisible is
// set, so a later visible item with the same text id can then be found.
QoPekLimitItem* QoPekTest::getLimitItem(const QString& szTextId, bool bOnlyVisible)
{
    for (QoPekLimitItem* pItem : qAsConst(m_pPriv->m_PageResultData.m_LimitItems)) {
        if (pItem && pItem->hasTextId(szTextId) && (!bOnlyVisible || pItem->isItemVisible()))
            return pItem;
    }
    return nullptr;
}

void QoPekTest::getLimitItems(const QString& szTextId, QVector<QoPekLimitItem*>& rItems)
{
    // Drops what the caller's vector held, so no match leaves it empty. Visibility is not
    // considered here.
    rItems.clear();
    for (QoPekLimitItem* pItem : qAsConst(m_pPriv->m_PageResultData.m_LimitItems)) {
        if (pItem && pItem->hasTextId(szTextId))
            rItems.append(pItem);
    }
}

void QoPekTest::updateLimitItemsFromTest()
{
    for (QoPekLimitItem* pItem : qAsConst(m_pPriv->m_PageResultData.m_LimitItems)) {
        if (pItem)
            pItem->updateValuesFromTest(this);
    }
}

// The counterpart of updateLimitItemsFromTest for a session that was just loaded; each item gets
// this test to read from.
void QoPekTest::updateLimitItemsForSessionLoad()
{
    for (QoPekLimitItem* pItem : qAsConst(m_pPriv->m_PageResultData.m_LimitItems)) {
        if (pItem)
            pItem->updateAfterSessionLoad(this);
    }
}

bool QoPekTest::appendNewLimitItem(QoPekLimitItem* pItem)
{
    // A null item is refused, and the return value tells the caller that the list was not changed.
    if (!pItem)
        return false;
    m_pPriv->m_PageResultData.m_LimitItems.append(pItem);
    return true;
}

bool QoPekTest::appendNewStatusItem(QoPekStatusItemBase* pItem)
{
    if (!pItem)
        return false;
    // Once in this list, a visible item is enough for isStatusDetailsEnabled. For
    // isTestModesActive the list counts only while m_bHasStatusItems is set, and that flag is not
    // changed here.
    m_pPriv->m_PageCmdData.m_StatusItems.append(pItem);
    return true;
}
