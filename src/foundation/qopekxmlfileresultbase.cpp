/*
 * Moves the result of one test between its QoPekTest object and the named XML elements of its
 * session section. addCommonXmlResultElements() lays out the elements, updateXmlFromDataCommon()
 * fills them from the test on a save, and updateDataFromXmlCommon() takes them back on a load. The
 * test state is spread over four True/False elements, so stateFlags() and stateFromFlags() have to
 * change together. Many element names carry a prefix; the load takes those from a cache that is
 * rebuilt when a prefix changes. Without a test, save and load touch nothing and return 0.
 */
#include "qopekxmlfileresultbase.h"

#include "qopekalarmitem.h"
#include "qopektest.h"
#include "qopektestbase.h"
#include "qopektrace_p.h"

#include <cmath>

namespace {

const QString s_szTrue = QStringLiteral("True");
const QString s_szFalse = QStringLiteral("False");

QString yesNo(bool b)
{
    return b ? s_szTrue : s_szFalse;
}

// What the session file says about a test state.
struct StateFlags
{
    bool bNotTested;
    bool bDisabled;
    bool bAutomated;
    bool bSuccess;
    // A text id, not the text to show: the SuccessText element is added with "-textid True".
    const char* szSuccessText;
};

// Has to stay reversible by stateFromFlags(). QOPEKTEST_NOT_NECESSARY, for example, is saved as
// NotTested True, Disabled True, Success False, and the load recognises it by Disabled.
StateFlags stateFlags(QoPekTestStatusEnum eState)
{
    switch (eState) {
    case QOPEKTEST_RESULT_OK:
        return {false, false, false, true, "SESS_ELEM_TYPE_YES"};
    case QOPEKTEST_RESULT_NOT_OK:
        return {false, false, false, false, "SESS_ELEM_TYPE_NO"};
    case QOPEKTEST_NOT_NECESSARY:
        return {true, true, false, false, "SESS_ELEM_TYPE_DEACT"};
    case QOPEKTEST_AUTO_COMPLETE:
        return {false, false, true, false, ""};
    default:
        // Takes in each state without a case of its own. Such a state comes back from the file as
        // QOPEKTEST_NOT_RUN.
        return {true, false, false, false, "SESS_ELEM_TYPE_NOTRUN"};
    }
}

// Exact comparisons: "true" in lower case is not a success.
QoPekTestStatusEnum stateFromFlags(const QString& szSuccess, const QString& szDisabled, const QString& szNotTested,
                                   const QString& szAutomated)
{
    // Has to be asked first: an automatic test is saved with Success False and NotTested False,
    // which the last test below would take for a failed one.
    if (szAutomated == s_szTrue)
        return QOPEKTEST_AUTO_COMPLETE;
    if (szSuccess == s_szTrue)
        return QOPEKTEST_RESULT_OK;
    if (szDisabled == s_szTrue)
        return QOPEKTEST_NOT_NECESSARY;
    // A failure needs both values spelled out as "False". If one is empty or spelled differently,
    // the test counts as not run instead of failed.
    if (szSuccess == s_szFalse && szNotTested == s_szFalse)
        return QOPEKTEST_RESULT_NOT_OK;
    return QOPEKTEST_NOT_RUN;
}

// The slots of the common elements a save sets.
enum CommonSlot : int {
    // These numbers follow the order of the save, not that of the element list. FromLibrary and
    // SkipLibraryElements have no slot because the save does not set them.
    SlotCreatedByTemplate,
    SlotNotTested,
    SlotDisabled,
    SlotAutomatedTestet,
    SlotSuccess,
    SlotSuccessText,
    SlotTraceRecordingTime,
    SlotKey,
    SlotTestDescription,
    SlotTestDateTime,
    SlotCondition,
    SlotAlarms,
    SlotFailAlarms,
    SlotMissingAlarms,
    SlotGraph,
    SlotDriveId,
    SlotAxisName,
    SlotDriveIdentifier,
    // Has to stay last, so that its value is the number of slots, now 18. The static_assert in
    // updateXmlFromDataCommon() stops the build when s_iCommonResultSlots does not follow.
    CommonSlotCount
};

} // namespace

QoPekXmlFileResultBase::QoPekXmlFileResultBase(QoPekTest* pTest) : QoPekXmlFileBase(pTest) {}

QoPekXmlFileResultBase::QoPekXmlFileResultBase(const QoPekXmlFileResultBase& other) = default;

QoPekXmlFileResultBase& QoPekXmlFileResultBase::operator=(const QoPekXmlFileResultBase& other) = default;

QoPekXmlFileResultBase::~QoPekXmlFileResultBase() = default;

// Keep the order of these calls in step with the reads in updateDataFromXmlCommon(), which rely on
// it to find each element quickly.
void QoPekXmlFileResultBase::addCommonXmlResultElements()
{
    const QString P = getTestPrefix(QString());
    // Success, SuccessText and Condition have prefixes of their own, which may differ from the
    // test prefix P.
    const QString& Ps = m_szSuccessPrefix;
    const QString& Pc = m_szConditionPrefix;
    const QString none;
    addXmlElement(QStringLiteral("CreatedByTemplate"), none, none, -1);
    addXmlElement(QStringLiteral("Disabled"), none, none, -1);
    addXmlElement(QStringLiteral("NotTested"), none, none, -1);
    addXmlElement(QStringLiteral("AutomatedTestet"), none, none, -1);
    addXmlElement(QStringLiteral("Key"), none, none, -1);
    addXmlElement(QStringLiteral("TraceRecordingTime"), none, none, -1);
    addXmlElement(QStringLiteral("DriveId"), none, none, -1);
    addXmlElement(P + QStringLiteral("AxisName"), none, none, -1);
    addXmlElement(P + QStringLiteral("DriveIdentifier"), none, none, -1);
    addXmlElement(P + QStringLiteral("TestDescription"), none, none, -1);
    addXmlElement(P + QStringLiteral("TestDateTime"), none, none, -1);
    addXmlElement(Ps + QStringLiteral("Success"), none, none, -1);
    addXmlElement(Ps + QStringLiteral("SuccessText"), none, QStringLiteral("-textid True"), -1);
    addXmlElement(P + QStringLiteral("FromLibrary"), s_szFalse, none, -1);
    addXmlElement(P + QStringLiteral("SkipLibraryElements"), none, QStringLiteral("-type SkipElement"), -1);
    addXmlElement(Pc + QStringLiteral("Condition"), none, none, -1);
    addXmlElement(P + QStringLiteral("Alarms"), none, none, -1);
    addXmlElement(P + QStringLiteral("FailAlarms"), none, none, -1);
    addXmlElement(P + QStringLiteral("MissingAlarms"), none, none, -1);
    addXmlElement(P + QStringLiteral("Graph"), none, QStringLiteral("-type PNG"), -1);
    // Called only to build the name cache for the prefixes now in force; the returned pointer is
    // not needed here.
    commonNames();
}

// In the order updateDataFromXmlCommon() reads them.
const QString* QoPekXmlFileResultBase::commonNames()
{
    // The cached names hold as long as all three prefixes equal those they were built from. A null
    // first name means that nothing was built yet; once built it ends in "AxisName" and cannot be
    // null.
    const bool bNamed = !m_aszCommonNames[0].isNull() && m_szNamedTestPrefix == m_szTestPrefix &&
                        m_szNamedSuccessPrefix == m_szSuccessPrefix &&
                        m_szNamedConditionPrefix == m_szConditionPrefix;
    if (!bNamed) {
        const QString P = getTestPrefix(QString());
        // Stored together with the names, as the next call compares against these copies. A new
        // prefixed name would need its prefix remembered here too.
        m_szNamedTestPrefix = m_szTestPrefix;
        m_szNamedSuccessPrefix = m_szSuccessPrefix;
        m_szNamedConditionPrefix = m_szConditionPrefix;
        m_aszCommonNames[0] = P + QLatin1String("AxisName");
        m_aszCommonNames[1] = P + QLatin1String("DriveIdentifier");
        m_aszCommonNames[2] = P + QLatin1String("TestDescription");
        m_aszCommonNames[3] = P + QLatin1String("TestDateTime");
        m_aszCommonNames[4] = m_szSuccessPrefix + QLatin1String("Success");
        m_aszCommonNames[5] = m_szConditionPrefix + QLatin1String("Condition");
        m_aszCommonNames[6] = P + QLatin1String("Graph");
    }
    // Points into this object's own array, indexes 0 to 6. A call after a prefix change overwrites
    // the names in place, so the pointer should not be kept for later use.
    return m_aszCommonNames;
}

long QoPekXmlFileResultBase::updateXmlFromDataCommon(const QString& szNotTestedElemName)
{
    PEK_TRC1("->QoPekXmlFileResultBase::updateXmlFromDataCommon, notTested=%s", PEK_CZ(szNotTestedElemName));
    if (!m_pTest) {
        PEK_TRC1("<-QoPekXmlFileResultBase::updateXmlFromDataCommon, no test");
        return 0;
    }
    const QString P = getTestPrefix(QString());
    const QString none;
    // Prefix and tail are passed separately, so no joined name is built here. Slot, prefix and
    // tail of one call have to mean the same element.
    auto set = [this](CommonSlot eSlot, const QString& szPrefix, const char* szTail, const QString& value) {
        setSlotValue(eSlot, szPrefix, QLatin1String(szTail), value);
    };
    set(SlotCreatedByTemplate, none, "CreatedByTemplate", yesNo(m_pTest->getCreatedByTemplate()));

    // The state is read once and feeds all five elements below, so they cannot contradict each
    // other.
    const StateFlags flags = stateFlags(m_pTest->getTestState());
    set(SlotNotTested, none, "NotTested", yesNo(flags.bNotTested));
    set(SlotDisabled, none, "Disabled", yesNo(flags.bDisabled));
    set(SlotAutomatedTestet, none, "AutomatedTestet", yesNo(flags.bAutomated));
    set(SlotSuccess, m_szSuccessPrefix, "Success", yesNo(flags.bSuccess));
    set(SlotSuccessText, m_szSuccessPrefix, "SuccessText", QLatin1String(flags.szSuccessText));

    // A default limit is not written, and the element is left as it is. Six significant digits are
    // kept: 12.3456789 is stored as 12.3457.
    if (!m_pTest->isDefaultTimeLimit())
        set(SlotTraceRecordingTime, none, "TraceRecordingTime", QString::number(m_pTest->getTimeLimit(), 'g', 6));

    // Here the presence of the element is the message, not its value. It is there for tests not
    // run and for those not necessary.
    if (flags.bNotTested) {
        // Without this check a second save of an untested section would add the element again.
        if (!isExistingElement(szNotTestedElemName))
            addXmlElement(szNotTestedElemName, QString(), QString(), -1);
    } else {
        // Takes away the marker of an earlier save once the test has a result.
        removeXmlElement(szNotTestedElemName);
    }

    set(SlotKey, none, "Key", m_pTest->getKey());
    set(SlotTestDescription, P, "TestDescription", m_pTest->getTestNameText());
    set(SlotTestDateTime, P, "TestDateTime", m_pTest->getTestFinishedTime());
    set(SlotCondition, m_szConditionPrefix, "Condition", m_pTest->getTriggerConditionText());

    const QoPekAlarmResultData* pAlarms = m_pTest->getAlarmResultData();
    // Alarm texts are written only for a section with a test prefix and a test that has alarm
    // data. updateDataFromXmlCommon() does not read them back.
    if (!P.isEmpty() && pAlarms) {
        set(SlotAlarms, P, "Alarms", pAlarms->m_szAlarms);
        set(SlotFailAlarms, P, "FailAlarms", pAlarms->m_szFailAlarms);
        set(SlotMissingAlarms, P, "MissingAlarms", pAlarms->m_szMissingAlarms);
    }
    set(SlotGraph, P, "Graph", m_pTest->getTraceGraphFile());

    // Offline the values read from the last session stay.
    QoPekTestBase* pTestBase = m_pTest->getTestBasePtr();
    if (pTestBase && pTestBase->isOnline()) {
        QString szDriveId;
        QString szAxisName;
        QString szDriveName;
        pTestBase->getSessionSelection(szDriveId, szAxisName, szDriveName);
        set(SlotDriveId, none, "DriveId", szDriveId);
        set(SlotAxisName, P, "AxisName", szAxisName);
        set(SlotDriveIdentifier, P, "DriveIdentifier", szDriveName);
        // The last argument is false for values taken from the running session; the load passes
        // true for those from the file.
        pTestBase->setSessionSelection(szDriveId, szAxisName, szDriveName, false);
    }
    static_assert(CommonSlotCount == s_iCommonResultSlots, "the sections' own slots begin after the common ones");
    PEK_TRC1("<-QoPekXmlFileResultBase::updateXmlFromDataCommon, lError=0x%lX", 0L);
    return 0;
}

// Returns -1 when the section does not match the active template, otherwise 0. The values are
// taken over in both cases, so a caller that wants to refuse a mismatch has to look at the result.
long QoPekXmlFileResultBase::updateDataFromXmlCommon()
{
    PEK_TRC1("->QoPekXmlFileResultBase::updateDataFromXmlCommon");
    if (!m_pTest) {
        PEK_TRC1("<-QoPekXmlFileResultBase::updateDataFromXmlCommon, no test");
        return 0;
    }
    // The prefixed names as the section's layout made them: a load reads these for every instance.
    const QString* pNames = commonNames();
    long lResult = 0;
    const bool bTemplateActive = m_pTest->isTemplateActive();
    QoPekTestBase* pTestBase = m_pTest->getTestBasePtr();

    // Read in the order of the section's list, where each element is found
    // next to the one before; taken over in the order the test needs them.
    const QString szCreatedByTemplate = getXmlValue(QStringLiteral("CreatedByTemplate"));
    const QString szDisabled = getXmlValue(QStringLiteral("Disabled"));
    const QString szNotTested = getXmlValue(QStringLiteral("NotTested"));
    const QString szAutomated = getXmlValue(QStringLiteral("AutomatedTestet"));
    const QString szKey = getXmlValue(QStringLiteral("Key"));
    const QString szTimeLimit = getXmlValue(QStringLiteral("TraceRecordingTime"));
    const QString szDriveId = getXmlValue(QStringLiteral("DriveId"));
    const QString szAxisName = getXmlValue(pNames[0]);
    const QString szDriveIdentifier = getXmlValue(pNames[1]);
    const QString szName = getXmlValue(pNames[2]);
    const QString szFinishedTime = getXmlValue(pNames[3]);
    const QString szSuccess = getXmlValue(pNames[4]);
    const QString szCondition = getXmlValue(pNames[5]);
    const QString szGraph = getXmlValue(pNames[6]);

    // Upper and lower case do not matter here, so "true" counts, while the state flags on the next
    // line need exactly "True".
    m_pTest->setCreatedByTemplate(szCreatedByTemplate.compare(s_szTrue, Qt::CaseInsensitive) == 0);
    m_pTest->setTestState(stateFromFlags(szSuccess, szDisabled, szNotTested, szAutomated));

    bool ok = false;
    // An empty text does not convert, so ok is false and the test keeps its limit. That fits the
    // save, which leaves out a default limit.
    const double dTimeLimit = szTimeLimit.toDouble(&ok);
    // "inf" converts too; a recording that never ends is no time limit.
    if (ok && std::isfinite(dTimeLimit) && dTimeLimit > 0.0)
        m_pTest->setTimeLimit(dTimeLimit);

    // Has to come before setKey() and setTestNameText() below: they overwrite the values compared
    // here, and a mismatch could no longer be seen.
    if (bTemplateActive) {
        // The session block was laid onto a test of the template that it does not belong to.
        if (szKey != m_pTest->getKey()) {
            PEK_TRC1("E--QoPekXmlFileResultBase::updateDataFromXmlCommon: key %s differs from %s", PEK_CZ(szKey),
                     PEK_CZ(m_pTest->getKey()));
            // No early return: the name is still checked, so the trace shows both differences, and
            // the result is still loaded.
            lResult = -1;
        }
        if (szName != m_pTest->getTestNameText()) {
            PEK_TRC1("E--QoPekXmlFileResultBase::updateDataFromXmlCommon: name %s differs from %s", PEK_CZ(szName),
                     PEK_CZ(m_pTest->getTestNameText()));
            lResult = -1;
        }
    }
    m_pTest->setKey(szKey);
    m_pTest->setTestNameText(szName);
    m_pTest->setTestFinishedTime(szFinishedTime);
    m_pTest->setTriggerConditionText(szCondition);

    if (pTestBase)
        pTestBase->setSessionSelection(szDriveId, szAxisName, szDriveIdentifier, true);
    m_pTest->setTraceGraphFile(szGraph);
    PEK_TRC1("<-QoPekXmlFileResultBase::updateDataFromXmlCommon, lError=0x%lX", lResult);
    return lResult;
}

// Returns true only if the checksum was written. Without a test, without a test base or offline it
// returns false and leaves the element alone.
bool QoPekXmlFileResultBase::updateChecksumDrive(const QString& szChecksumElemName)
{
    QoPekTestBase* pTestBase = m_pTest ? m_pTest->getTestBasePtr() : nullptr;
    if (!pTestBase || !pTestBase->isOnline())
        return false;
    // Only a null name selects the default, the test prefix followed by "ChecksumDrive". An empty
    // string that is not null is used as given.
    const QString szName =
        szChecksumElemName.isNull() ? getTestPrefix(QString()) + QStringLiteral("ChecksumDrive") : szChecksumElemName;
    return setXmlValue(szName, pTestBase->getChecksumDrive()) == 0;
}
