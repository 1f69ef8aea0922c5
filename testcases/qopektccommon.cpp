/*
 * Carries a safety test from the choice of its parameters to its verdict, driven by the type
 * information that a derived class hands to the constructor. Choices are kept as they were asked
 * for and take effect while the selected drive offers them. For a run, getTraceSettings clears the
 * state of the last one, isStopTriggerConditionOk follows the live speed, onTraceDataCollected
 * takes over the recorded values, updateDefaultAlarms builds the alarm lists and checkTestResult
 * joins all this into one message. Derived types step in through hooks such as choicesFor,
 * limitFor and judgeRecording. The two section classes carry choices, limits and result text to
 * and from the session and template XML, and the layouts class lets tests of one type copy
 * sections already built.
 */
#include "qopektccommon.h"

#include "qopekalarmitem.h"
#include "qopeklimititems.h"
#include "qopekmachinemodel.h"
#include "qopekpagecmddata.h"
#include "qopektest.h"
#include "qopektracesettings.h"
#include "qopektracesrvsignalinfos.h"

#include "qopeklogic.h"
#include "qopeklogicbasics.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QLocale>
#include <QXmlStreamReader>

namespace {

// One instance counter per test type, for the test keys of new instances.
QHash<QString, int>& instanceCounters()
{
    // Created on first use, so the order in which static objects are initialised does not matter
    // to a test's constructor. Indexing the hash with a type key not seen before enters it with 0.
    static QHash<QString, int> s_counters;
    return s_counters;
}

// Null for a missing test and for a test whose base object is of another class, so the XML
// sections check the result before they use it.
QoPekTcCommon* testCaseOf(QoPekTest* pTest)
{
    return pTest ? dynamic_cast<QoPekTcCommon*>(pTest->getTestBasePtr()) : nullptr;
}

const QString s_szAxList = QStringLiteral("AxList");

// How the recording begins and ends: the direction of the first speed beyond
// standstill (+1, -1, 0 none) and whether the last recorded speed is a
// standstill: within 1 percent of the highest speed (the evaluation's measure
// of an axis already moving), and never below the standstill speed. A
// recording that its stop trigger ended stops a sample after the speed fell
// below its level, so its last row is seldom exactly 0.
struct RecordedMotion
{
    // Stays false when the file cannot be opened, holds no speed value or is not well-formed.
    // bStandstillAtEnd is then false as well and means nothing, whereas iFirstSign may already
    // have been found before the XML error.
    bool bRead = false;
    int iFirstSign = 0;
    bool bStandstillAtEnd = false;
};

// Reads the speed signal (the capture setup's signal iSignal + 1) of a
// recorded-trace file; rows name only the signals whose value changed.
RecordedMotion readRecordedMotion(const QString& szFile, int iSignal, double dStandstill)
{
    RecordedMotion motion;
    QFile file(szFile);
    if (iSignal < 0 || !file.open(QIODevice::ReadOnly))
        return motion;
    const QString szAttribute = QStringLiteral("f%1").arg(iSignal + 1);
    QXmlStreamReader xml(&file);
    bool bAny = false;
    double dLast = 0.0;
    double dPeak = 0.0;
    while (!xml.atEnd()) {
        // An XML error also makes atEnd() true, so a truncated file ends the loop instead of
        // blocking it; the error is looked at afterwards.
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("rec"))
            continue;
        const QStringRef value = xml.attributes().value(szAttribute);
        bool bOk = false;
        // A row without the attribute leaves bOk false and is skipped. Reading it as 0 would feign
        // a standstill, since a missing speed means an unchanged one.
        const double dValue = value.isNull() ? 0.0 : value.toDouble(&bOk);
        if (!bOk)
            continue;
        bAny = true;
        dLast = dValue;
        dPeak = qMax(dPeak, qAbs(dValue));
        if (motion.iFirstSign == 0 && qAbs(dValue) > dStandstill)
            motion.iFirstSign = dValue > 0.0 ? 1 : -1;
    }
    motion.bRead = bAny && !xml.hasError();
    // With a peak of 1500 and dStandstill 1.0 the tolerance is 15, so a last speed of 12 counts as
    // standstill. With a peak of 50 one percent would be 0.5, and the floor of 1.0 applies
    // instead.
    motion.bStandstillAtEnd = motion.bRead && qAbs(dLast) <= qMax(dStandstill, dPeak / 100.0);
    return motion;
}
// The drive's smoothed actual speed, and the speed below which it stands still.
const QString s_szActualSpeed = QStringLiteral("63");
// Shared by the live stop trigger and the reading of the recording, so both draw the line between
// motion and standstill at the same speed. A speed of exactly 1.0 is not yet motion.
const double s_dStandstillSpeed = 1.0;

} // namespace

// ---------------------------------------------------------------- configuration readings

namespace QoPekTcConfig {

// Null map, missing key and text that is no number all give 0, so a caller cannot tell them from a
// stored 0. Use doubleValue with pbOk where that matters. A number wider than 32 bits keeps its
// low 32 bits.
quint32 unsignedValue(const QoPekVariantBasedMap* pMap, const QString& szKey)
{
    if (!pMap)
        return 0;
    bool bOk = false;
    const qulonglong ullValue = pMap->getData(szKey).toULongLong(&bOk);
    return bOk ? quint32(ullValue) : 0;
}

// pbOk may be null. When given, it is set on each path, also for a null map, and is what separates
// a real 0.0 from a value that could not be read.
double doubleValue(const QoPekVariantBasedMap* pMap, const QString& szKey, bool* pbOk)
{
    bool bOk = false;
    const double dValue = pMap ? pMap->getData(szKey).toDouble(&bOk) : 0.0;
    if (pbOk)
        *pbOk = bOk;
    return bOk ? dValue : 0.0;
}

// iBit must lie between 0 and 31, as a wider shift of a 32-bit value is undefined. For a value of
// 5, bit 2 is set (5 >> 2 is 1) and bit 1 is not (5 >> 1 is 2, whose lowest bit is 0). An
// unreadable value has no bit set.
bool isBitSet(const QoPekVariantBasedMap* pMap, const QString& szKey, int iBit)
{
    return (unsignedValue(pMap, szKey) >> iBit) & 1u;
}

bool hasNcSafety(const QoPekDrive& drive)
{
    // The configuration read marks an axis by the same machine datum.
    return unsignedValue(drive.getAxis(), QStringLiteral("$MA_SAFE_FUNCTION_ENABLE")) != 0;
}

// Either sign is enough: the drive's own mark, or any bit set in 9601.
bool hasDriveSafety(const QoPekDrive& drive)
{
    return drive.isSafetyDrive() || unsignedValue(&drive, QStringLiteral("9601")) != 0;
}

bool hasExtendedFunctions(const QoPekDrive& drive)
{
    return isBitSet(&drive, QStringLiteral("9601"), 2);
}

// indexed("10209", 2) gives "10209[0]" and "10209[1]", the form in which the brake test also asks
// for its torque parameters. Indices start at 0, while the sequences they belong to are counted
// from 1.
QStringList indexed(const QString& szParameter, int iCount)
{
    QStringList names;
    for (int i = 0; i < iCount; ++i)
        names << QStringLiteral("%1[%2]").arg(szParameter).arg(i);
    return names;
}

// limitElement("LIMIT_SBT_TEST_TIME", "TestTime") yields the element names "TestTimeValue" and
// "TestTimeLimit". The result section puts the test's prefix in front of them.
QoPekTcLimitElement limitElement(const char* szTextId, const char* szName, QoPekTcQuantity eQuantity)
{
    const QString name = QLatin1String(szName);
    return {QLatin1String(szTextId), name + QStringLiteral("Value"), name + QStringLiteral("Limit"), eQuantity};
}

// The number behind the prefix: "AB3" with the prefix "AB" gives 3. Another prefix gives 0, and so
// does a rest that is not a plain number, so 0 stands for no level.
int levelOf(const QString& szEntry, const QString& szPrefix)
{
    return szEntry.startsWith(szPrefix) ? szEntry.mid(szPrefix.size()).toInt() : 0;
}

// The letter is computed, which needs PEK_STOP_A to be 1 and the reactions up to PEK_STOP_F to
// follow without gaps: 3 gives 'A' + 2, thus "STOP_C". A value outside that range gives an empty
// string.
QString stopReactionName(QoPekTestBase::PekStopReaction eReaction)
{
    if (eReaction < QoPekTestBase::PEK_STOP_A || eReaction > QoPekTestBase::PEK_STOP_F)
        return QString();
    return QStringLiteral("STOP_") + QChar(QLatin1Char('A').unicode() + (int(eReaction) - 1));
}

// Uses the same numbering as stopReactionName, so a reaction with the value 4 has alarm 27104. The
// 0 for a value out of range is what expectedAlarms takes as "no alarm to add".
long stopReactionAlarm(QoPekTestBase::PekStopReaction eReaction)
{
    if (eReaction < QoPekTestBase::PEK_STOP_A || eReaction > QoPekTestBase::PEK_STOP_F)
        return 0;
    return 27100 + int(eReaction);
}

// The reverse of stopReactionName, found by comparing with each generated name, so the two cannot
// drift apart. The match is exact and case-sensitive; an empty or unknown name gives
// PEK_STOP_NONE.
QoPekTestBase::PekStopReaction stopReactionOf(const QString& szName)
{
    for (int i = QoPekTestBase::PEK_STOP_A; i <= QoPekTestBase::PEK_STOP_F; ++i) {
        if (szName == stopReactionName(QoPekTestBase::PekStopReaction(i)))
            return QoPekTestBase::PekStopReaction(i);
    }
    return QoPekTestBase::PEK_STOP_NONE;
}

// STOP A and STOP B share one parameter. For STOP F and for no stop the result is empty, and
// driveStopDelayLimit then looks up no limit.
QString stopDelayParameter(QoPekTestBase::PekStopReaction eReaction)
{
    switch (eReaction) {
    case QoPekTestBase::PEK_STOP_A:
    case QoPekTestBase::PEK_STOP_B:
        return QStringLiteral("9556");
    case QoPekTestBase::PEK_STOP_C:
        return QStringLiteral("9552");
    case QoPekTestBase::PEK_STOP_D:
        return QStringLiteral("9553");
    case QoPekTestBase::PEK_STOP_E:
        return QStringLiteral("9554");
    default:
        return QString();
    }
}

// An axis assigned to a spindle counts as rotary even without the modulo setting. A null axis
// counts as linear, which decides the units given by unitOf.
bool isRotaryAxis(const QoPekAxis* pAxis)
{
    return unsignedValue(pAxis, QStringLiteral("$MA_ROT_IS_MODULO")) != 0 ||
           unsignedValue(pAxis, QStringLiteral("$MA_SPIND_ASSIGN_TO_MACHAX")) != 0;
}

QoPekTcSelection selection(const char* szStepTyp, const char* szSessionElement, const char* szTemplateElement)
{
    return {QLatin1String(szStepTyp), QLatin1String(szSessionElement), QLatin1String(szTemplateElement)};
}

} // namespace QoPekTcConfig

// ---------------------------------------------------------------- verdict

void QoPekTcVerdict::fail(const QString& szMessage, const QString& szConcerns)
{
    if (!szMessage.isEmpty())
        m_messages << szMessage;
    // Remembered so that checkTestResult does not report the same value a second time with a
    // message of its own.
    if (!szConcerns.isEmpty())
        m_concerned << szConcerns;
}

// ---------------------------------------------------------------- test case

QoPekTcCommon::QoPekTcCommon(QoPekTest* pParent, const QoPekTcTypeInfo& info, QoPekTcSectionLayouts* pLayouts)
    : QoPekTestBase(pParent), m_info(info)
{
    // Without a parent there is neither a prefix for the XML elements nor a key, so the object
    // stays without sections.
    if (!pParent)
        return;
    // The layouts look a section up by the address of the type information. That is why info is
    // passed on here: it has to be the one static object of the type, not a temporary or a copy.
    if (pLayouts) {
        m_pXmlSessionData = pLayouts->newResultSection(pParent, info);
        m_pXmlTemplateData = pLayouts->newTemplateSection(pParent, info);
    } else {
        m_pXmlSessionData = new QoPekTcResultSection(pParent, m_info);
        m_pXmlTemplateData = new QoPekTcTemplateSection(pParent, m_info);
    }
    // Roots keep their key; an instance gets a new one.
    createTestKey(instanceCounters()[m_info.szTypKey]);
}

QoPekTcCommon::~QoPekTcCommon() = default;

// Null means that the step is not one of the type's own selections. The selection methods below
// then leave the request to QoPekTestBase.
const QoPekTcSelection* QoPekTcCommon::findSelection(const QString& szStepTyp) const
{
    for (const QoPekTcSelection& selection : m_info.selections) {
        if (selection.szStepTyp == szStepTyp)
            return &selection;
    }
    return nullptr;
}

// A type that lists selections has to override this, otherwise its choices stay empty and no entry
// ever takes effect.
QStringList QoPekTcCommon::choicesFor(const QString&, const QoPekDrive*) const
{
    return QStringList();
}

QStringList QoPekTcCommon::offeredChoices(const QString& szStepTyp) const
{
    // Worked out afresh on each call for the drive selected now, so a change of drive needs no
    // list to be refreshed.
    return findSelection(szStepTyp) ? choicesFor(szStepTyp, getSelectedDrive()) : QStringList();
}

// A desired "2" gives an empty result while the drive offers "1" alone, and is back in effect once
// a drive that offers "2" is selected. choicesFor may itself ask for the current entry of another
// step, as the brake test's sequence does for its brake; two steps that depended on each other
// this way would recurse without end.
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
    // The list may already hold entries of the caller, and the current index counts from its
    // start: with three entries there and the second choice in effect it is 3 + 1 = 4.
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
    // Asks for the entry in effect, not the desired one, so a step stays hidden when its entry is
    // asked for but not offered by the drive. "X=" with nothing behind it shows the step while X
    // has no entry in effect.
    getSelection(szVisibleIf.left(iEqual).trimmed(), szSelected, false);
    return szSelected == szVisibleIf.mid(iEqual + 1).trimmed();
}

int QoPekTcCommon::getNextActiveStep(int iStep)
{
    if (!m_pParent)
        return iStep;
    const QVector<QoPekPageCmdStepItem>& steps = m_pParent->getPageCmdDataPtr().m_Steps;
    const int iLast = steps.size() - 1;
    // Hidden steps are skipped, but the last step is returned without a look at its condition, so
    // there is always a place to end. Of steps 0 to 4 with step 2 hidden, 1 leads to 3 and 4 stays
    // 4. An empty step list gives -1.
    int i = iStep + 1;
    while (i < iLast && !isStepVisible(steps.at(i).m_szStepVisibleIf))
        ++i;
    return qMin(i, iLast);
}

bool QoPekTcCommon::getSelection(const QString& szStepTyp, QString& szSelectedItem, bool bDesired) const
{
    if (!findSelection(szStepTyp))
        return QoPekTestBase::getSelection(szStepTyp, szSelectedItem, bDesired);
    // For a selection of this type the return value is true even if nothing is selected; callers
    // have to look at szSelectedItem for that.
    szSelectedItem = bDesired ? desiredOf(szStepTyp) : currentOf(szStepTyp);
    return true;
}

void QoPekTcCommon::setSelection(const QString& szStepTyp, int iSelectedIdx)
{
    if (!findSelection(szStepTyp)) {
        QoPekTestBase::setSelection(szStepTyp, iSelectedIdx);
        return;
    }
    // The index counts from 0 within the offered choices. One outside them, such as -1, removes
    // the selection instead of keeping the previous entry.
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
    // Looked for first: removing from a map shared with another test's copies
    // it, also when there is nothing to remove.
    if (m_desired.contains(szStepTyp))
        m_desired.remove(szStepTyp);
}

void QoPekTcCommon::copySelections(QoPekTestBase* pSource)
{
    QoPekTestBase::copySelections(pSource);
    if (const auto* pOther = dynamic_cast<const QoPekTcCommon*>(pSource)) {
        // The desired entries are copied, including one that the source's drive does not offer. A
        // selection the source has not made is removed here, so that no earlier entry of this test
        // survives the copy.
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
    // The entries in effect are given, not the desired ones. A selection without one still has its
    // key in the map, with an empty value.
    for (const QoPekTcSelection& selection : m_info.selections)
        params.insert(selection.szStepTyp, currentOf(selection.szStepTyp));
    return params;
}

long QoPekTcCommon::getTraceSettings(QoPekTraceSettings& rSettings)
{
    const long lResult = QoPekTestBase::getTraceSettings(rSettings);
    // A new recording: nothing of an earlier one is judged again.
    m_bTraceCollected = false;
    m_bAlarmsJudged = false;
    QoPekDrive* pDrive = getSelectedDrive();
    // The flags above are cleared before this exit, so a test without a drive also forgets its
    // earlier recording and alarms.
    if (!pDrive)
        return lResult;
    adjustTraceSettings(rSettings);
    // The stop trigger follows the drive's speed from here.
    m_bMovedSinceStart = false;
    m_bStandstillReached = false;
    m_iMotionSign = 0;
    m_bWatchedPositive = rSettings.m_bDirIsPositive;
    // Read after adjustTraceSettings, in which the type may place the speed on another signal.
    // onTraceDataCollected later reads this signal from the recorded file, so a wrong number here
    // would judge the motion by some other quantity.
    m_iSpeedSignal = rSettings.m_iSpeedSignalId;
    // The speed is the one parameter asked for, and isStopTriggerConditionOk relies on it being
    // the first value. A test that runs for its full recording time gets no trigger from here.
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
    // The counter belongs to the type key, so this restarts the numbering for all tests of the
    // type, not for this instance alone.
    instanceCounters()[m_info.szTypKey] = 0;
}

QVector<long> QoPekTcCommon::expectedAlarms() const
{
    QVector<long> alarms = m_info.mustOccurAlarms;
    if (const long lStop = QoPekTcConfig::stopReactionAlarm(configuredStop()))
        alarms << lStop;
    return alarms;
}

void QoPekTcCommon::updateDefaultAlarms()
{
    // The alarms the test provokes, on the drive it runs on (the alarm
    // collector names an axis with a drive by the drive's id). The alarm of
    // another stop reaction there shows a wrong reaction, except STOP A after
    // a STOP B, into which a STOP B passes after its delay.
    m_aMustOccurAlarms.clear();
    // Both lists are built anew on each call; otherwise alarms of a drive or stop reaction
    // selected earlier would still be demanded or forbidden.
    m_aCannotOccurAlarms.clear();
    const QoPekDrive* pDrive = getSelectedDrive();
    const QString szDevice = pDrive ? pDrive->getIdString() : QString();
    for (long lNumber : expectedAlarms())
        appendMustOccurAlarm(static_cast<unsigned long>(lNumber), szDevice);
    const PekStopReaction eStop = configuredStop();
    if (expectsStop() && eStop != PEK_STOP_NONE && pDrive) {
        // With STOP C configured, the alarms of A, B, D, E and F are forbidden. With STOP B they
        // are those of C, D, E and F, as A is let through.
        for (int i = PEK_STOP_A; i <= PEK_STOP_F; ++i) {
            if (i == eStop || (i == PEK_STOP_A && eStop == PEK_STOP_B))
                continue;
            appendCannotOccurAlarms(static_cast<unsigned long>(QoPekTcConfig::stopReactionAlarm(PekStopReaction(i))),
                                    szDevice);
        }
    }
    QoPekTestBase::updateDefaultAlarms();
    // Called when the collection ends, before the collected alarms are judged.
    m_bAlarmsJudged = true;
}

bool QoPekTcCommon::isTestAvailable(QoPekDrive* pDrive) const
{
    if (!pDrive || !m_pParent)
        return false;
    // The kind of test decides which safety counts: the axis' machine datum for an NC test, the
    // drive's own settings otherwise. acceptsDrive is asked after that, so a type needs to check
    // there just its own conditions.
    const bool bKind =
        m_pParent->getIsNcGlTest() ? QoPekTcConfig::hasNcSafety(*pDrive) : QoPekTcConfig::hasDriveSafety(*pDrive);
    return bKind && acceptsDrive(*pDrive);
}

QVariant QoPekTcCommon::traceValue(const QString& szLimitTextId) const
{
    // An invalid variant means that the last evaluated recording gave no value for this id.
    return m_traceValues.value(szLimitTextId);
}

void QoPekTcCommon::onTraceDataCollected()
{
    // Emptied before the early exits, so that values of an earlier recording cannot pass for those
    // of a run that delivered none.
    m_traceValues.clear();
    m_markerBTime = QVariant();
    if (!m_pParent)
        return;
    // A new verdict follows: its time is set when it is given.
    m_pParent->setTestFinishedTime(QString());
    // The result page shows the machine's values as they were at the run,
    // then what the recording showed.
    m_pParent->updateLimitItemsFromTest();
    // Gives a unit to values taken from the machine that came without one. Empty and dashed-out
    // values are left alone, as a unit behind them would look like a measurement. The recorded
    // results follow later and bring their own units.
    for (const QoPekTcLimitElement& element : m_info.limitElements) {
        if (element.eQuantity == QoPekTcQuantity::None)
            continue;
        QVector<QoPekLimitItem*> items;
        m_pParent->getLimitItems(element.szTextId, items);
        for (QoPekLimitItem* pItem : qAsConst(items)) {
            QString szValue, szUnit;
            pItem->getData(nullptr, &szValue, &szUnit, nullptr);
            if (szUnit.isEmpty() && !szValue.isEmpty() && szValue != QoPekLimitItem::STR_DASHED_OUT)
                pItem->setValue(QVariant(szValue), unitOf(element.eQuantity));
        }
    }
    // m_bTraceCollected then keeps the false set by getTraceSettings, and checkTestResult reports
    // a missing recording for a test that has trace settings.
    if (!m_pTraceData)
        return;
    m_bTraceCollected = true;
    // The recording as the logic stored it: how the axis moved at its start and end.
    m_bMotionRead = false;
    const QString szRecording = recordingFile();
    if (stopsAtStandstill() && !szRecording.isEmpty()) {
        const RecordedMotion motion = readRecordedMotion(szRecording, m_iSpeedSignal, s_dStandstillSpeed);
        m_bMotionRead = motion.bRead;
        // The direction in the file takes precedence over the one the stop trigger saw, which
        // samples the speed more loosely tied to the recording. If the file shows no motion, the
        // direction seen live is kept.
        if (motion.iFirstSign != 0)
            m_iMotionSign = motion.iFirstSign;
        m_bStandstillReached = motion.bStandstillAtEnd;
    }
    QString szUnused;
    const QVariant markerB = m_pTraceData->getTraceData(QoPekTraceData::PEK_MARKER_B_TIME, szUnused);
    bool bB = false;
    const double dB = markerB.toDouble(&bB);
    // A marker time of 0 or below counts as not set, and judgeStop then takes the stop as not
    // provoked.
    if (bB && dB > 0.0)
        m_markerBTime = dB;
    for (const QoPekTcTraceResult& result : m_info.traceResults) {
        QString szUnitParameter;
        const QVariant value = m_pTraceData->getTraceData(result.iResultId, szUnitParameter);
        // The limit item is left untouched and the value is not stored, which checkTestResult
        // later recognises as a value that is missing.
        if (!value.isValid())
            continue;
        m_traceValues.insert(result.szLimitTextId, value);
        QoPekTcQuantity eQuantity = QoPekTcQuantity::None;
        for (const QoPekTcLimitElement& element : m_info.limitElements)
            if (element.szTextId == result.szLimitTextId)
                eQuantity = element.eQuantity;
        const QoPekTcLimit limit = limitFor(result.szLimitTextId);
        bool bNumber = false;
        const double dValue = value.toDouble(&bNumber);
        bool bBroken = false;
        // Without a number or a known limit the value is not marked as broken here.
        // checkTestResult reports those two cases with messages of their own.
        if (bNumber && limit.bKnown) {
            // A value exactly on the limit passes under each rule. AtMost with 0.2 rejects 0.25;
            // Within looks at the size alone, so -3 breaks a limit of 2. AtLeastBelow wants the
            // value at or below the negative limit: for a limit of 5, -6 passes and -4 does not.
            switch (limit.eRule) {
            case QoPekTcLimit::AtMost:
                bBroken = dValue > limit.dLimit;
                break;
            case QoPekTcLimit::Within:
                bBroken = qAbs(dValue) > limit.dLimit;
                break;
            case QoPekTcLimit::AtLeastBelow:
                bBroken = dValue > -limit.dLimit;
                break;
            case QoPekTcLimit::None:
                break;
            }
        }
        QVector<QoPekLimitItem*> items;
        m_pParent->getLimitItems(result.szLimitTextId, items);
        for (QoPekLimitItem* pItem : qAsConst(items)) {
            pItem->setValue(value, bNumber ? unitOf(eQuantity) : QString());
            // Shown with six significant digits, while the comparison above uses the full value.
            if (limit.eRule != QoPekTcLimit::None && limit.bKnown)
                pItem->setLimit(QString::number(limit.dLimit, 'g', 6));
            // Also set when the limit is kept, which clears a flag left by an earlier run.
            pItem->setErrorFlag(bBroken);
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
    // For the speeds 0, 0.5, 20 and 0.8 the answers are false, false, false and true. The
    // recording usually starts with the axis at rest, so without the memory of a motion it would
    // end at the first sample. The first direction is kept even if the axis later reverses.
    if (qAbs(dSpeed) > s_dStandstillSpeed) {
        if (m_iMotionSign == 0)
            m_iMotionSign = dSpeed > 0.0 ? 1 : -1;
        m_bMovedSinceStart = true;
        return false;
    }
    return m_bMovedSinceStart;
}

bool QoPekTcCommon::checkTraceResults(QString&) const
{
    return true;
}

void QoPekTcCommon::judgeRecording(QoPekTcVerdict&) const {}

QoPekTcLimit QoPekTcCommon::limitFor(const QString&) const
{
    return QoPekTcLimit();
}

QString QoPekTcCommon::recordingFile() const
{
    if (!m_pParent)
        return QString();
    // The test's graph file names the image; the recording lies beside it as ".xml".
    QString szRecording = m_pParent->getTraceGraphFile();
    // "run1.png" becomes "run1.xml", whatever the case of the ending. A name with another ending
    // is used as it stands.
    if (szRecording.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
        szRecording = szRecording.chopped(4) + QStringLiteral(".xml");
    // It is named relative to the control's folder of the logic.
    QoPekLogic* pLogic = g_pekLogicBasics.getLogicPtr();
    // Without the logic a relative name cannot be resolved. The result is then empty, and
    // onTraceDataCollected treats the motion as not read.
    if (!szRecording.isEmpty() && QDir::isRelativePath(szRecording))
        szRecording = pLogic ? QDir(pLogic->getPekWritePathWithNcu()).filePath(szRecording) : QString();
    return szRecording;
}

QString QoPekTcCommon::text(const char* szTextId, const QStringList& args) const
{
    // Each arg() fills the lowest numbered marker still in the text, so the arguments must come in
    // the order of %1, %2 and so on. Surplus arguments are dropped.
    QString szText = const_cast<QoPekTcCommon*>(this)->getText(QLatin1String(szTextId));
    // A table without the text gives its id, which has no place markers.
    for (const QString& arg : args)
        if (szText.contains(QLatin1Char('%')))
            szText = szText.arg(arg);
    return szText;
}

QString QoPekTcCommon::unitOf(QoPekTcQuantity eQuantity) const
{
    const QoPekDrive* pDrive = getSelectedDrive();
    // A missing drive or axis counts as linear, so positions are then given in mm and speeds in
    // mm/min.
    const bool bRotary = QoPekTcConfig::isRotaryAxis(pDrive ? pDrive->getAxis() : nullptr);
    switch (eQuantity) {
    case QoPekTcQuantity::Position:
        return bRotary ? QStringLiteral("degrees") : QStringLiteral("mm");
    case QoPekTcQuantity::Speed:
        return bRotary ? QStringLiteral("rpm") : QStringLiteral("mm/min");
    case QoPekTcQuantity::Time:
        return QStringLiteral("s");
    case QoPekTcQuantity::Torque:
        return QStringLiteral("Nm");
    case QoPekTcQuantity::None:
        break;
    }
    return QString();
}

bool QoPekTcCommon::markerBTime(double* pdTime) const
{
    // Without a marker the time written is 0.0, so a caller must go by the return value and not by
    // the number.
    if (pdTime)
        *pdTime = m_markerBTime.toDouble();
    return m_markerBTime.isValid();
}

QoPekTcLimit QoPekTcCommon::driveStopDelayLimit(PekStopReaction eReaction) const
{
    QoPekTcLimit limit;
    // The rule is set even if the delay cannot be read. checkTestResult then reports a missing
    // limit, where a limit without a rule would let the value pass unjudged.
    limit.eRule = QoPekTcLimit::AtMost;
    const QString szParameter = QoPekTcConfig::stopDelayParameter(eReaction);
    if (!szParameter.isEmpty())
        limit.dLimit = QoPekTcConfig::doubleValue(getSelectedDrive(), szParameter, &limit.bKnown);
    return limit;
}

QoPekTcLimit QoPekTcCommon::ncPulseDisableDelayLimit() const
{
    QoPekTcLimit limit;
    limit.eRule = QoPekTcLimit::AtMost;
    const QoPekDrive* pDrive = getSelectedDrive();
    // Read from the axis, not from the drive. With no axis the limit is marked as unknown.
    limit.dLimit = QoPekTcConfig::doubleValue(pDrive ? pDrive->getAxis() : nullptr,
                                              QStringLiteral("$MA_SAFE_PULSE_DISABLE_DELAY"), &limit.bKnown);
    return limit;
}

bool QoPekTcCommon::judgeDirection(QoPekTcVerdict& rVerdict, const QString& szConcerns) const
{
    // The recording marks and measures in one direction only: a motion the
    // other way shows nothing the verdict could rely on.
    if (m_iMotionSign == 0 || (m_iMotionSign > 0) == m_bWatchedPositive)
        return false;
    // Reached, for example, with a motion sign of -1 while the positive direction is watched. The
    // message names the watched direction, not the one the axis took. A sign of 0 does not get
    // here, as an unknown direction is not a wrong one.
    rVerdict.fail(text("PEK_RESULT_WRONG_DIRECTION", {text(m_bWatchedPositive ? "AXDIR_POSITIVE" : "AXDIR_NEGATIVE")}),
                  szConcerns);
    return true;
}

// The checks run from cause to consequence, and each of the first four ends the judgement, so the
// message names the cause alone: wrong direction, no motion, no provocation, no reaction. They are
// attached to szReactionId, which keeps checkTestResult from adding a complaint about the same
// value.
void QoPekTcCommon::judgeStop(QoPekTcVerdict& rVerdict, const QString& szReactionId,
                              const QString& szNoReactionTextId) const
{
    if (judgeDirection(rVerdict, szReactionId))
        return;
    // A stop of an axis that stands proves nothing.
    if (m_bMotionRead && m_iMotionSign == 0) {
        // The sign proves a standstill only because the motion was read; with an unreadable
        // recording, 0 would just mean that nothing is known.
        rVerdict.fail(text("PEK_RESULT_NO_MOTION"), szReactionId);
        return;
    }
    if (!markerBTime()) {
        rVerdict.fail(text("PEK_RESULT_NOT_PROVOKED"), szReactionId);
        return;
    }
    const QVariant reaction = traceValue(szReactionId);
    bool bNumber = false;
    reaction.toDouble(&bNumber);
    if (!bNumber) {
        rVerdict.fail(const_cast<QoPekTcCommon*>(this)->getText(szNoReactionTextId), szReactionId);
        return;
    }
    // An unreadable recording and one that ends in motion get different messages. Neither names
    // the reaction value, so that value is still compared with its limit in checkTestResult.
    if (stopsAtStandstill() && !m_bMotionRead)
        rVerdict.fail(text("PEK_RESULT_END_UNKNOWN"));
    else if (stopsAtStandstill() && !m_bStandstillReached)
        rVerdict.fail(text("PEK_RESULT_NO_STANDSTILL"));
}

bool QoPekTcCommon::checkTestResult(QString& szMessage) const
{
    QoPekTcVerdict verdict;
    // A test whose page data names no trace settings file is not expected to bring a recording,
    // and is judged by its stop configuration and alarms.
    const bool bTraced = m_pParent && !m_pParent->getPageCmdDataPtr().m_szTraceSettingFile.isEmpty();
    // Without the configured stop neither its alarm nor its delay can be judged.
    if (expectsStop() && configuredStop() == PEK_STOP_NONE)
        verdict.fail(text("PEK_RESULT_STOP_UNKNOWN"));
    if (bTraced && !m_bTraceCollected) {
        verdict.fail(text("PEK_RESULT_NO_RECORDING"));
    } else if (bTraced) {
        // Runs before bResponded is taken, so that failures found here count in it. An unknown
        // stop reaction reported above counts as well.
        judgeRecording(verdict);
        // What the verdict needs and the recording does not give cannot be
        // judged; once the type's own rules failed, their consequences are not
        // listed again. A type that judges its values itself (checkTraceResults)
        // has set their error flags for its own message.
        const bool bResponded = verdict.isOk();
        QString szOwn;
        const bool bOwnOk = checkTraceResults(szOwn);
        if (!bOwnOk)
            verdict.fail(szOwn);
        for (const QoPekTcTraceResult& result : m_info.traceResults) {
            if (!bOwnOk || verdict.concerns(result.szLimitTextId))
                continue;
            const QVariant value = traceValue(result.szLimitTextId);
            const QoPekLimitItem* pItem = m_pParent->getLimitItem(result.szLimitTextId, false);
            QString szValue, szUnit, szLimit;
            if (pItem)
                pItem->getData(nullptr, &szValue, &szUnit, &szLimit);
            const QString szLabel = text(qPrintable(result.szLimitTextId));
            const QoPekTcLimit limit = limitFor(result.szLimitTextId);
            bool bNumber = false;
            value.toDouble(&bNumber);
            // "-----" is no value, and text where a limit rule needs a number is none either. Text
            // without a rule, such as the number of a tested brake, is accepted.
            const bool bNoValue = !value.isValid() || value.toString() == QLatin1String("-----") ||
                                  (value.type() == QVariant::String && !bNumber && limit.eRule != QoPekTcLimit::None);
            if (bNoValue && !bResponded)
                continue;
            // A value gets at most one message, from the first case that applies: no value, no
            // known limit, limit exceeded. The last one relies on the error flag that
            // onTraceDataCollected set in the item.
            if (bNoValue)
                verdict.fail(text("PEK_RESULT_NO_VALUE", {szLabel}), result.szLimitTextId);
            else if (limit.eRule != QoPekTcLimit::None && !limit.bKnown)
                verdict.fail(text("PEK_RESULT_NO_LIMIT", {szLabel}), result.szLimitTextId);
            else if (pItem && pItem->getErrorFlag())
                verdict.fail(text("PEK_RESULT_LIMIT_EXCEEDED", {szLabel, szValue, szUnit, szLimit}),
                             result.szLimitTextId);
        }
    }
    // The alarms are judged once the collection has ended (before it, the
    // logic asks whether the recording allows waiting for late alarms).
    QoPekAlarmResultData* pAlarms = m_pParent ? m_pParent->getAlarmResultData() : nullptr;
    if (m_bAlarmsJudged && pAlarms) {
        QVector<QoPekAlarmItem> alarms;
        pAlarms->getAlarmList(alarms);
        for (const QoPekAlarmItem& alarm : qAsConst(alarms)) {
            if (alarm.m_iAlarmType == 3)
                verdict.fail(text("PEK_RESULT_ALARM_MISSING", {QString::number(alarm.m_lAlarmNumber)}));
            else if (alarm.m_iAlarmType == QOPEKALARMTYP_FAILED)
                verdict.fail(text("PEK_RESULT_ALARM_FAILED", {QString::number(alarm.m_lAlarmNumber)}));
        }
    }
    // Written for a passed test too. The finish time below is set while it is still empty, so
    // calling this again keeps the time of the first verdict; onTraceDataCollected empties it for
    // the next run.
    szMessage = verdict.message();
    // In the system's short date and time format, as the overview writes the certificate's date.
    if (m_pParent && m_pParent->getTestFinishedTime().isEmpty())
        m_pParent->setTestFinishedTime(QLocale::system().toString(QDateTime::currentDateTime(), QLocale::ShortFormat));
    return verdict.isOk();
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
    for (const QoPekTcSelection& selection : m_info.selections) {
        // The full names are kept in the order of the type's selections, and the limit names below
        // likewise, because updateDataFromXml pairs them by index.
        m_selectionElements << P + selection.szSessionElement;
        addXmlElement(m_selectionElements.last(), QString(), QString(), -1);
    }
    for (const QoPekTcLimitElement& limit : m_info.limitElements) {
        m_limitValueElements << P + limit.szValueElement;
        m_limitLimitElements << P + limit.szLimitElement;
        addXmlElement(m_limitValueElements.last(), QString(), QStringLiteral("-unit -errorFlag False"), -1);
        addXmlElement(m_limitLimitElements.last(), QString(), QString(), -1);
    }
    if (m_info.bDriveChecksum)
        addXmlElement(P + QStringLiteral("ChecksumDrive"), QString(), QString(), -1);
    // The verdict's message, as the certificate shows it.
    m_szResultTextElement = P + QStringLiteral("ResultText");
    addXmlElement(m_szResultTextElement, QString(), QString(), -1);
}

QoPekTcResultSection::QoPekTcResultSection(const QoPekTcResultSection& layout, QoPekTest* pTest)
    : QoPekTcResultSection(layout)
{
    // The copy still points to the test the layout was built for. Without this line the section
    // would read and write that test's data.
    m_pTest = pTest;
}

QoPekTcResultSection::~QoPekTcResultSection() = default;

long QoPekTcResultSection::updateXmlFromData()
{
    updateXmlFromDataCommon(m_szNotTestedElement);
    const QString P = getTestPrefix(QString());
    // Slots: the result text, each selection, each limit's value and limit element.
    int iSlot = s_iCommonResultSlots;
    // The slot numbers must come out the same on each call. With s common slots, the brake test's
    // two selections and eight limits, the result text has slot s, the selections s + 1 and s + 2,
    // and the limits s + 3 to s + 18.
    setSlotValue(iSlot++, P, QLatin1String("ResultText"), m_pTest->getTestResultText());
    if (m_info.bDriveChecksum)
        updateChecksumDrive(QString());
    QoPekTcCommon* pTestCase = testCaseOf(m_pTest);
    for (const QoPekTcSelection& selection : m_info.selections) {
        // What was asked for: it is what the certificate names, also when this
        // drive does not offer it.
        QString szSelected;
        if (pTestCase)
            pTestCase->getSelection(selection.szStepTyp, szSelected, true);
        if (QoPekXmlTplElement* pElement = slotElement(iSlot, P, selection.szSessionElement))
            pElement->m_szValue = szSelected;
        // Advanced also when no element was found, so that the slots behind it keep their numbers.
        ++iSlot;
    }
    for (const QoPekTcLimitElement& limit : m_info.limitElements) {
        // Two statements, so that the value takes the first slot and the limit the next; within
        // one call the order of the increments would not be fixed.
        QoPekXmlTplElement* pValue = slotElement(iSlot++, P, limit.szValueElement);
        QoPekXmlTplElement* pLimit = slotElement(iSlot++, P, limit.szLimitElement);
        updateXmlFromLimitItem(limit.szTextId, pValue, pLimit);
    }
    return 0;
}

long QoPekTcResultSection::updateDataFromXml()
{
    const long lResult = updateDataFromXmlCommon();
    m_pTest->setTestResultText(getXmlValue(m_szResultTextElement));
    if (QoPekTcCommon* pTestCase = testCaseOf(m_pTest)) {
        for (int i = 0; i < m_info.selections.size(); ++i) {
            const QString& szStepTyp = m_info.selections.at(i).szStepTyp;
            const QString szSelected = getXmlValue(m_selectionElements.at(i));
            // An empty element clears the selection, since a session records what was chosen. The
            // template section leaves it as it is in that case.
            if (szSelected.isEmpty())
                pTestCase->clearSelection(szStepTyp);
            else
                pTestCase->setSelection(szStepTyp, szSelected);
        }
    }
    for (int i = 0; i < m_info.limitElements.size(); ++i) {
        updateLimitItemFromXml(m_info.limitElements.at(i).szTextId, m_limitValueElements.at(i),
                               m_limitLimitElements.at(i));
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
    // These names carry no test prefix, unlike those in the session, so they must differ from the
    // other element names of the section. Reading and writing below use the same bare names.
    for (const QoPekTcSelection& selection : m_info.selections)
        addXmlElement(selection.szTemplateElement, QString(), QString(), -1);
}

QoPekTcTemplateSection::QoPekTcTemplateSection(const QoPekTcTemplateSection& layout, QoPekTest* pTest)
    : QoPekTcTemplateSection(layout)
{
    m_pTest = pTest;
}

QoPekTcTemplateSection::~QoPekTcTemplateSection() = default;

long QoPekTcTemplateSection::updateXmlFromData()
{
    updateXmlFromDataCommon();
    QoPekTcCommon* pTestCase = testCaseOf(m_pTest);
    for (const QoPekTcSelection& selection : m_info.selections) {
        // Fresh for each selection, so that without a test case or a desired entry an empty text
        // is written over whatever the element held.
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

// ---------------------------------------------------------------- section layouts

QoPekTcSectionLayouts::QoPekTcSectionLayouts() = default;

QoPekTcSectionLayouts::~QoPekTcSectionLayouts() = default;

QoPekTcResultSection* QoPekTcSectionLayouts::newResultSection(QoPekTest* pTest, const QoPekTcTypeInfo& info)
{
    // A reference into the map: a key not seen before gets an empty entry, which is filled in
    // place below. The prefix is part of the key because the element names contain it. The layout
    // stays with this object, while the section returned is a separate one made with new.
    std::unique_ptr<QoPekTcResultSection>& rpLayout = m_results[ResultKey(&info, pTest->getXmlSessionPrefix())];
    // Built for the first test of the layout, before anything is set in it.
    if (!rpLayout)
        rpLayout.reset(new QoPekTcResultSection(pTest, info));
    return new QoPekTcResultSection(*rpLayout, pTest);
}

QoPekTcTemplateSection* QoPekTcSectionLayouts::newTemplateSection(QoPekTest* pTest, const QoPekTcTypeInfo& info)
{
    const QoPekPageCmdData& cmd = pTest->getPageCmdDataPtr();
    // Tests share a layout when all four parts of the key agree. A property of the test that
    // changes which elements are built has to be part of the key, or a later test would be given
    // the elements of the first.
    std::unique_ptr<QoPekTcTemplateSection>& rpLayout = m_templates[TemplateKey(
        &info, pTest->getXmlTemplatePrefix(), cmd.m_bHasAxisSelection, cmd.m_szTraceSettingFile.isEmpty())];
    if (!rpLayout)
        rpLayout.reset(new QoPekTcTemplateSection(pTest, info));
    return new QoPekTcTemplateSection(*rpLayout, pTest);
}
