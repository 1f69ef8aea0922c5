#include "qopektccommon.h"

#include "qopeklimititems.h"
#include "qopekmachinemodel.h"
#include "qopekpagecmddata.h"
#include "qopektest.h"
#include "qopektracesettings.h"
#include "qopektracesrvsignalinfos.h"

#include <QHash>

namespace {

// One instance counter per test type, for the test keys of new instances.
QHash<QString, int>& instanceCounters()
{
    static QHash<QString, int> s_counters;
    return s_counters;
}

QoPekTcCommon* testCaseOf(QoPekTest* pTest)
{
    return pTest ? dynamic_cast<QoPekTcCommon*>(pTest->getTestBasePtr()) : nullptr;
}

const QString s_szAxList = QStringLiteral("AxList");
// The drive's smoothed actual speed, and the speed below which it stands still.
const QString s_szActualSpeed = QStringLiteral("63");
const double s_dStandstillSpeed = 1.0;

} // namespace

// ---------------------------------------------------------------- configuration readings

namespace QoPekTcConfig {

quint32 unsignedValue(const QoPekVariantBasedMap* pMap, const QString& szKey)
{
    if (!pMap)
        return 0;
    bool bOk = false;
    const qulonglong ullValue = pMap->getData(szKey).toULongLong(&bOk);
    return bOk ? quint32(ullValue) : 0;
}

double doubleValue(const QoPekVariantBasedMap* pMap, const QString& szKey, bool* pbOk)
{
    bool bOk = false;
    const double dValue = pMap ? pMap->getData(szKey).toDouble(&bOk) : 0.0;
    if (pbOk)
        *pbOk = bOk;
    return bOk ? dValue : 0.0;
}

bool isBitSet(const QoPekVariantBasedMap* pMap, const QString& szKey, int iBit)
{
    return (unsignedValue(pMap, szKey) >> iBit) & 1u;
}

bool hasNcSafety(const QoPekDrive& drive)
{
    // The configuration read marks an axis by the same machine datum.
    return unsignedValue(drive.getAxis(), QStringLiteral("$MA_SAFE_FUNCTION_ENABLE")) != 0;
}

bool hasDriveSafety(const QoPekDrive& drive)
{
    return drive.isSafetyDrive() || unsignedValue(&drive, QStringLiteral("9601")) != 0;
}

bool hasExtendedFunctions(const QoPekDrive& drive)
{
    return isBitSet(&drive, QStringLiteral("9601"), 2);
}

QStringList indexed(const QString& szParameter, int iCount)
{
    QStringList names;
    for (int i = 0; i < iCount; ++i)
        names << QStringLiteral("%1[%2]").arg(szParameter).arg(i);
    return names;
}

QoPekTcLimitElement limitElement(const char* szTextId, const char* szName)
{
    const QString name = QLatin1String(szName);
    return {QLatin1String(szTextId), name + QStringLiteral("Value"), name + QStringLiteral("Limit")};
}

QoPekTcSelection selection(const char* szStepTyp, const char* szSessionElement, const char* szTemplateElement)
{
    return {QLatin1String(szStepTyp), QLatin1String(szSessionElement), QLatin1String(szTemplateElement)};
}

} // namespace QoPekTcConfig

// ---------------------------------------------------------------- test case

QoPekTcCommon::QoPekTcCommon(QoPekTest* pParent, const QoPekTcTypeInfo& info) : QoPekTestBase(pParent), m_info(info)
{
    if (!pParent)
        return;
    m_pXmlSessionData = new QoPekTcResultSection(pParent, m_info);
    m_pXmlTemplateData = new QoPekTcTemplateSection(pParent, m_info);
    // Roots keep their key; an instance gets a new one.
    createTestKey(instanceCounters()[m_info.szTypKey]);
}

QoPekTcCommon::~QoPekTcCommon() = default;

const QoPekTcSelection* QoPekTcCommon::findSelection(const QString& szStepTyp) const
{
    for (const QoPekTcSelection& selection : m_info.selections) {
        if (selection.szStepTyp == szStepTyp)
            return &selection;
    }
    return nullptr;
}

QStringList QoPekTcCommon::choicesFor(const QString&, const QoPekDrive*) const
{
    return QStringList();
}

QStringList QoPekTcCommon::offeredChoices(const QString& szStepTyp) const
{
    return findSelection(szStepTyp) ? choicesFor(szStepTyp, getSelectedDrive()) : QStringList();
}

QString QoPekTcCommon::currentOf(const QString& szStepTyp) const
{
    const QString szDesired = m_desired.value(szStepTyp);
    return !szDesired.isEmpty() && offeredChoices(szStepTyp).contains(szDesired) ? szDesired : QString();
}

long QoPekTcCommon::getSelectList(const QString& szStepTyp, QStringList& list, int* p_iCurIdx)
{
    if (!findSelection(szStepTyp))
        return QoPekTestBase::getSelectList(szStepTyp, list, p_iCurIdx);
    const QStringList choices = offeredChoices(szStepTyp);
    const int iOffset = list.size();
    list.append(choices);
    if (p_iCurIdx) {
        const QString szCurrent = currentOf(szStepTyp);
        *p_iCurIdx = szCurrent.isEmpty() ? -1 : iOffset + choices.indexOf(szCurrent);
    }
    return 0;
}

bool QoPekTcCommon::isStepVisible(const QString& szVisibleIf) const
{
    // "<selection>=<entry>": shown while the selection holds that entry.
    const int iEqual = szVisibleIf.indexOf(QLatin1Char('='));
    if (szVisibleIf.trimmed().isEmpty() || iEqual < 0)
        return true;
    QString szSelected;
    getSelection(szVisibleIf.left(iEqual).trimmed(), szSelected, false);
    return szSelected == szVisibleIf.mid(iEqual + 1).trimmed();
}

int QoPekTcCommon::getNextActiveStep(int iStep)
{
    if (!m_pParent)
        return iStep;
    const QVector<QoPekPageCmdStepItem>& steps = m_pParent->getPageCmdDataPtr().m_Steps;
    const int iLast = steps.size() - 1;
    int i = iStep + 1;
    while (i < iLast && !isStepVisible(steps.at(i).m_szStepVisibleIf))
        ++i;
    return qMin(i, iLast);
}

bool QoPekTcCommon::getSelection(const QString& szStepTyp, QString& szSelectedItem, bool bDesired) const
{
    if (!findSelection(szStepTyp))
        return QoPekTestBase::getSelection(szStepTyp, szSelectedItem, bDesired);
    szSelectedItem = bDesired ? desiredOf(szStepTyp) : currentOf(szStepTyp);
    return true;
}

void QoPekTcCommon::setSelection(const QString& szStepTyp, int iSelectedIdx)
{
    if (!findSelection(szStepTyp)) {
        QoPekTestBase::setSelection(szStepTyp, iSelectedIdx);
        return;
    }
    const QStringList choices = offeredChoices(szStepTyp);
    if (iSelectedIdx >= 0 && iSelectedIdx < choices.size())
        m_desired.insert(szStepTyp, choices.at(iSelectedIdx));
    else
        m_desired.remove(szStepTyp);
}

void QoPekTcCommon::setSelection(const QString& szStepTyp, const QString& szSelectedItem)
{
    if (!findSelection(szStepTyp)) {
        QoPekTestBase::setSelection(szStepTyp, szSelectedItem);
        return;
    }
    // Kept as asked for: a session or template of another machine may name an
    // entry this drive does not offer; it is in effect only while offered.
    if (szSelectedItem.isEmpty())
        m_desired.remove(szStepTyp);
    else
        m_desired.insert(szStepTyp, szSelectedItem);
}

void QoPekTcCommon::clearSelection(const QString& szStepTyp)
{
    if (!findSelection(szStepTyp)) {
        QoPekTestBase::clearSelection(szStepTyp);
        return;
    }
    m_desired.remove(szStepTyp);
}

void QoPekTcCommon::copySelections(QoPekTestBase* pSource)
{
    QoPekTestBase::copySelections(pSource);
    if (const auto* pOther = dynamic_cast<const QoPekTcCommon*>(pSource)) {
        for (const QoPekTcSelection& selection : m_info.selections) {
            const QString szDesired = pOther->desiredOf(selection.szStepTyp);
            if (szDesired.isEmpty())
                m_desired.remove(selection.szStepTyp);
            else
                m_desired.insert(selection.szStepTyp, szDesired);
        }
    }
}

QMap<QString, QString> QoPekTcCommon::getTestParamMap() const
{
    QMap<QString, QString> params{{s_szAxList, m_szCurrentSelId}};
    for (const QoPekTcSelection& selection : m_info.selections)
        params.insert(selection.szStepTyp, currentOf(selection.szStepTyp));
    return params;
}

long QoPekTcCommon::getTraceSettings(QoPekTraceSettings& rSettings)
{
    const long lResult = QoPekTestBase::getTraceSettings(rSettings);
    QoPekDrive* pDrive = getSelectedDrive();
    if (!pDrive)
        return lResult;
    adjustTraceSettings(rSettings);
    // A new recording: the stop trigger follows the drive's speed from here.
    m_bMovedSinceStart = false;
    if (stopsAtStandstill())
        rSettings.m_szStopTriggerItems = pDrive->getLinkItems(QStringList{s_szActualSpeed});
    return lResult;
}

void QoPekTcCommon::adjustTraceSettings(QoPekTraceSettings&) const {}

TestSpecificParameterNames QoPekTcCommon::getTestSpecificParameterNames()
{
    TestSpecificParameterNames names;
    names.m_szFirstList = m_info.driveParameters;
    return names;
}

void QoPekTcCommon::resetInstanceCounter()
{
    instanceCounters()[m_info.szTypKey] = 0;
}

void QoPekTcCommon::updateDefaultAlarms()
{
    // The alarms the test provokes, on the drive it runs on (the alarm
    // collector names an axis with a drive by the drive's id).
    m_aMustOccurAlarms.clear();
    const QoPekDrive* pDrive = getSelectedDrive();
    for (long lNumber : expectedAlarms())
        appendMustOccurAlarm(static_cast<unsigned long>(lNumber), pDrive ? pDrive->getIdString() : QString());
    QoPekTestBase::updateDefaultAlarms();
}

bool QoPekTcCommon::isTestAvailable(QoPekDrive* pDrive) const
{
    if (!pDrive || !m_pParent)
        return false;
    const bool bKind =
        m_pParent->getIsNcGlTest() ? QoPekTcConfig::hasNcSafety(*pDrive) : QoPekTcConfig::hasDriveSafety(*pDrive);
    return bKind && acceptsDrive(*pDrive);
}

QVariant QoPekTcCommon::traceValue(const QString& szLimitTextId) const
{
    return m_traceValues.value(szLimitTextId);
}

void QoPekTcCommon::onTraceDataCollected()
{
    m_traceValues.clear();
    if (!m_pParent)
        return;
    // The result page shows the machine's values as they were at the run,
    // then what the recording showed.
    m_pParent->updateLimitItemsFromTest();
    if (!m_pTraceData)
        return;
    const QoPekDrive* pDrive = getSelectedDrive();
    for (const QoPekTcTraceResult& result : m_info.traceResults) {
        QString szUnitParameter;
        const QVariant value = m_pTraceData->getTraceData(result.iResultId, szUnitParameter);
        if (!value.isValid())
            continue;
        m_traceValues.insert(result.szLimitTextId, value);
        const QString szUnit = pDrive && !szUnitParameter.isEmpty()
                                   ? pDrive->getAttribute(szUnitParameter, QStringLiteral("unit"))
                                   : QString();
        QVector<QoPekLimitItem*> items;
        m_pParent->getLimitItems(result.szLimitTextId, items);
        for (QoPekLimitItem* pItem : qAsConst(items)) {
            pItem->setValue(value, szUnit);
            pItem->setErrorFlag(false);
            pItem->setProcessedByTrace(true);
        }
    }
}

bool QoPekTcCommon::isStopTriggerConditionOk(long lError, const QStringList& rValues)
{
    if (!stopsAtStandstill() || lError != 0 || rValues.isEmpty())
        return false;
    bool bOk = false;
    const double dSpeed = rValues.first().toDouble(&bOk);
    if (!bOk)
        return false;
    if (qAbs(dSpeed) > s_dStandstillSpeed) {
        m_bMovedSinceStart = true;
        return false;
    }
    return m_bMovedSinceStart;
}

bool QoPekTcCommon::checkTraceResults(QString&) const
{
    return true;
}

bool QoPekTcCommon::checkTestResult(QString& szMessage) const
{
    return checkTraceResults(szMessage);
}

double QoPekTcCommon::getStopDelayTime() const
{
    return m_info.dStopDelay;
}

// ---------------------------------------------------------------- session section

QoPekTcResultSection::QoPekTcResultSection(QoPekTest* pTest, const QoPekTcTypeInfo& info)
    : QoPekXmlFileResultBase(pTest), m_info(info)
{
    const QString P = pTest->getXmlSessionPrefix();
    // The success elements read PTestSuccess, as the certificate expects.
    setTestPrefix(P, false, true);
    m_szNotTestedElement = P + QStringLiteral("NotTestedInfo");
    addXmlElement(P + QStringLiteral("Result"), QString(), QString(), -1);
    // Recognised by the session reader through its testtype.
    addXmlElement(QStringLiteral("Procedure") + P, QString(),
                  QStringLiteral("-type TestResultIterated-testtype ") + m_info.szTypKey, -1);
    addCommonXmlResultElements();
    for (const QoPekTcSelection& selection : m_info.selections)
        addXmlElement(P + selection.szSessionElement, QString(), QString(), -1);
    for (const QoPekTcLimitElement& limit : m_info.limitElements) {
        addXmlElement(P + limit.szValueElement, QString(), QStringLiteral("-unit -errorFlag False"), -1);
        addXmlElement(P + limit.szLimitElement, QString(), QString(), -1);
    }
    if (m_info.bDriveChecksum)
        addXmlElement(P + QStringLiteral("ChecksumDrive"), QString(), QString(), -1);
}

QoPekTcResultSection::~QoPekTcResultSection() = default;

long QoPekTcResultSection::updateXmlFromData()
{
    updateXmlFromDataCommon(m_szNotTestedElement);
    if (m_info.bDriveChecksum)
        updateChecksumDrive(QString());
    const QString P = getTestPrefix(QString());
    QoPekTcCommon* pTestCase = testCaseOf(m_pTest);
    for (const QoPekTcSelection& selection : m_info.selections) {
        // What was asked for: it is what the certificate names, also when this
        // drive does not offer it.
        QString szSelected;
        if (pTestCase)
            pTestCase->getSelection(selection.szStepTyp, szSelected, true);
        setXmlValue(P + selection.szSessionElement, szSelected);
    }
    for (const QoPekTcLimitElement& limit : m_info.limitElements) {
        updateXmlFromLimitItemValue(limit.szTextId, P + limit.szValueElement, true, true);
        updateXmlFromLimitItemLimit(limit.szTextId, P + limit.szLimitElement);
    }
    return 0;
}

long QoPekTcResultSection::updateDataFromXml()
{
    const long lResult = updateDataFromXmlCommon();
    const QString P = getTestPrefix(QString());
    if (QoPekTcCommon* pTestCase = testCaseOf(m_pTest)) {
        for (const QoPekTcSelection& selection : m_info.selections) {
            const QString szSelected = getXmlValue(P + selection.szSessionElement);
            if (szSelected.isEmpty())
                pTestCase->clearSelection(selection.szStepTyp);
            else
                pTestCase->setSelection(selection.szStepTyp, szSelected);
        }
    }
    for (const QoPekTcLimitElement& limit : m_info.limitElements) {
        updateLimitItemValueFromXml(limit.szTextId, P + limit.szValueElement, true, false, true);
        updateLimitItemLimitFromXml(limit.szTextId, P + limit.szLimitElement);
    }
    return lResult;
}

// ---------------------------------------------------------------- template section

QoPekTcTemplateSection::QoPekTcTemplateSection(QoPekTest* pTest, const QoPekTcTypeInfo& info)
    : QoPekXmlFileTemplateBase(pTest), m_info(info)
{
    const QString szPrefix = pTest->getXmlTemplatePrefix();
    // The group element of the type, then the element of one test.
    addXmlElement(szPrefix + QStringLiteral("Tests"), QString(), QString(), -1);
    addXmlElement(szPrefix + QStringLiteral("TestInfo"), QString(), QStringLiteral("-testtype ") + m_info.szTypKey, -1);
    addCommonXmlTemplateElements();
    for (const QoPekTcSelection& selection : m_info.selections)
        addXmlElement(selection.szTemplateElement, QString(), QString(), -1);
}

QoPekTcTemplateSection::~QoPekTcTemplateSection() = default;

long QoPekTcTemplateSection::updateXmlFromData()
{
    updateXmlFromDataCommon();
    QoPekTcCommon* pTestCase = testCaseOf(m_pTest);
    for (const QoPekTcSelection& selection : m_info.selections) {
        QString szSelected;
        if (pTestCase)
            pTestCase->getSelection(selection.szStepTyp, szSelected, true);
        setXmlValue(selection.szTemplateElement, szSelected);
    }
    return 0;
}

long QoPekTcTemplateSection::updateDataFromXml()
{
    updateDataFromXmlCommon();
    // An empty element leaves the selection to the user.
    if (QoPekTcCommon* pTestCase = testCaseOf(m_pTest)) {
        for (const QoPekTcSelection& selection : m_info.selections) {
            const QString szSelected = getXmlValue(selection.szTemplateElement);
            if (!szSelected.isEmpty())
                pTestCase->setSelection(selection.szStepTyp, szSelected);
        }
    }
    return 0;
}
