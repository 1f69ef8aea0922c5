#pragma once
// What every test case of this library shares. A test type is described by a
// table (its own selection steps, the limit elements of its session section,
// the trace results that fill its limit items, the drive parameters it needs
// read, the alarms its test must raise); the class of the type adds what
// depends on the machine: the drives it runs on and the choices its steps offer.

#include "qopektestbase.h"
#include "qopekxmlfileresultbase.h"
#include "qopekxmlfiletemplatebase.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

#include <map>
#include <memory>
#include <tuple>

class QoPekAxis;
class QoPekVariantBasedMap;
class QoPekTcResultSection;
class QoPekTcTemplateSection;

// A selection step of the test type other than "AxList".
struct QoPekTcSelection
{
    QString szStepTyp;         // the catalogue's step type; also what status items and limit filters ask for
    QString szSessionElement;  // element after the session prefix
    QString szTemplateElement; // element of the template section
};

// What a value measures; its unit follows from it and from the axis.
enum class QoPekTcQuantity { None, Position, Speed, Time, Torque };

// A limit item of the test type stored in the session file: its value (unit
// and error flag as attributes) and its limit.
struct QoPekTcLimitElement
{
    QString szTextId;
    QString szValueElement; // after the session prefix
    QString szLimitElement; // after the session prefix
    QoPekTcQuantity eQuantity = QoPekTcQuantity::None;
};

// The limit an evaluated value is judged against, from the configuration.
struct QoPekTcLimit
{
    enum Rule {
        None,         // the value is documented, not judged against a limit
        AtMost,       // value <= limit
        Within,       // |value| <= limit
        AtLeastBelow, // value <= -limit: at least the limit below the reference
    };
    Rule eRule = None;
    bool bKnown = false; // the configuration gives the limit
    double dLimit = 0.0;
};

// The verdict of one test run as it is built: each rule that fails adds its
// message; what a message concerns (a limit text id) is not reported twice.
class QoPekTcVerdict
{
public:
    void fail(const QString& szMessage, const QString& szConcerns = QString());
    bool concerns(const QString& szLimitTextId) const { return m_concerned.contains(szLimitTextId); }
    bool isOk() const { return m_messages.isEmpty(); }
    // The messages, each a sentence, in the order the rules failed.
    QString message() const { return m_messages.join(QLatin1Char(' ')); }

private:
    QStringList m_messages;
    QStringList m_concerned;
};

// A result of the trace evaluation that becomes the value of a limit item.
struct QoPekTcTraceResult
{
    int iResultId; // the evaluation's result id
    QString szLimitTextId;
};

struct QoPekTcTypeInfo
{
    QString szTypKey;
    QVector<QoPekTcSelection> selections;
    QVector<QoPekTcLimitElement> limitElements;
    QVector<QoPekTcTraceResult> traceResults;
    QStringList driveParameters;   // read for every drive besides the fixed configuration
    QVector<long> mustOccurAlarms; // as collected: drive messages 200000 above their number
    double dStopDelay;             // seconds to wait for late alarms after the trace
    bool bDriveChecksum;           // the session records the checksums of the tested drive
};

// Readings of the configuration that several test types share.
namespace QoPekTcConfig {
// The stored value as an unsigned number; 0 when absent or not a number.
quint32 unsignedValue(const QoPekVariantBasedMap* pMap, const QString& szKey);
// The stored value as a number; bOk false when absent or not a number.
double doubleValue(const QoPekVariantBasedMap* pMap, const QString& szKey, bool* pbOk = nullptr);
bool isBitSet(const QoPekVariantBasedMap* pMap, const QString& szKey, int iBit);
// The axis of the drive monitors with NC-based safety.
bool hasNcSafety(const QoPekDrive& drive);
// The drive monitors its axis itself.
bool hasDriveSafety(const QoPekDrive& drive);
// The drive's motion monitoring functions (beyond safe torque off) are enabled.
bool hasExtendedFunctions(const QoPekDrive& drive);
// "%1[0]" ... "%1[n-1]".
QStringList indexed(const QString& szParameter, int iCount);
// A limit element "<name>Value" / "<name>Limit" of a type's table.
QoPekTcLimitElement limitElement(const char* szTextId, const char* szName,
                                 QoPekTcQuantity eQuantity = QoPekTcQuantity::None);
QoPekTcSelection selection(const char* szStepTyp, const char* szSessionElement, const char* szTemplateElement);
// "<prefix>1" ... for the levels i (from 0) that pass the test.
template <typename Accept> QStringList numberedWhere(const QString& szPrefix, int iCount, Accept accept)
{
    QStringList list;
    for (int i = 0; i < iCount; ++i) {
        if (accept(i))
            list << szPrefix + QString::number(i + 1);
    }
    return list;
}
// The level number of an entry "<prefix><n>"; 0 for none.
int levelOf(const QString& szEntry, const QString& szPrefix);
// "STOP_A" ... "STOP_F"; empty for none.
QString stopReactionName(QoPekTestBase::PekStopReaction eReaction);
// The alarm a stop reaction raises on its axis: 27101 for STOP A to 27106 for STOP F; 0 for none.
long stopReactionAlarm(QoPekTestBase::PekStopReaction eReaction);
QoPekTestBase::PekStopReaction stopReactionOf(const QString& szName);
// The drive parameter with the delay of a drive's stop reaction (STOP A: the
// delay after which a STOP B passes into it at the latest); empty for none.
QString stopDelayParameter(QoPekTestBase::PekStopReaction eReaction);
// The axis is a rotary one (a spindle or a modulo axis).
bool isRotaryAxis(const QoPekAxis* pAxis);
} // namespace QoPekTcConfig

// The sections of each layout (test type, the test's prefixes, the steps of
// its catalogue entry that add elements), built once: a new test case gets
// copies, since a list of thousands of instances would otherwise build the
// same elements thousands of times over.
class QoPekTcSectionLayouts
{
public:
    QoPekTcSectionLayouts();
    ~QoPekTcSectionLayouts();
    QoPekTcSectionLayouts(const QoPekTcSectionLayouts&) = delete;
    QoPekTcSectionLayouts& operator=(const QoPekTcSectionLayouts&) = delete;

    QoPekTcResultSection* newResultSection(QoPekTest* pTest, const QoPekTcTypeInfo& info);
    QoPekTcTemplateSection* newTemplateSection(QoPekTest* pTest, const QoPekTcTypeInfo& info);

private:
    // What the sections' elements follow from; the info is one static table per type.
    using ResultKey = std::tuple<const QoPekTcTypeInfo*, QString>;
    using TemplateKey = std::tuple<const QoPekTcTypeInfo*, QString, bool, bool>;
    std::map<ResultKey, std::unique_ptr<QoPekTcResultSection>> m_results;
    std::map<TemplateKey, std::unique_ptr<QoPekTcTemplateSection>> m_templates;
};

class QoPekTcCommon : public QoPekTestBase
{
public:
    // Without layouts the sections are built element by element.
    QoPekTcCommon(QoPekTest* pParent, const QoPekTcTypeInfo& info, QoPekTcSectionLayouts* pLayouts = nullptr);
    ~QoPekTcCommon() override;

    QoPekTcCommon(const QoPekTcCommon&) = delete;
    QoPekTcCommon& operator=(const QoPekTcCommon&) = delete;

    long getSelectList(const QString& szStepTyp, QStringList& list, int* p_iCurIdx) override;
    int getNextActiveStep(int iStep) override;
    bool getSelection(const QString& szStepTyp, QString& szSelectedItem, bool bDesired) const override;
    void setSelection(const QString& szStepTyp, int iSelectedIdx) override;
    void setSelection(const QString& szStepTyp, const QString& szSelectedItem) override;
    void clearSelection(const QString& szStepTyp) override;
    void copySelections(QoPekTestBase* pSource) override;
    // The selections in effect, by step type, the axis selection included.
    QMap<QString, QString> getTestParamMap() const override;
    long getTraceSettings(QoPekTraceSettings& rSettings) override;
    TestSpecificParameterNames getTestSpecificParameterNames() override;
    void resetInstanceCounter() override;
    void updateDefaultAlarms() override;
    // The safety kind of the test (NC-based or drive-based), then the type's own rule.
    bool isTestAvailable(QoPekDrive* pDrive) const override;
    // The verdict: the recording (the type's rules), the values against their
    // limits, the alarms once the collection has ended; sets the finished time.
    bool checkTestResult(QString& szMessage) const override;
    // For a test that ends in a stop: true once the axis, having moved, stands still again.
    bool isStopTriggerConditionOk(long lError, const QStringList& rValues) override;
    // Takes the evaluation's results over: values with their units, limits and error flags.
    void onTraceDataCollected() override;
    double getStopDelayTime() const override;

    const QoPekTcTypeInfo& typeInfo() const { return m_info; }
    // What a step of the type offers now, for the current drive and the other selections.
    QStringList offeredChoices(const QString& szStepTyp) const;

protected:
    // Whether the test can run on a drive of the right safety kind.
    virtual bool acceptsDrive(const QoPekDrive& drive) const = 0;
    // The choices of an own step for the current drive (null: none selected).
    virtual QStringList choicesFor(const QString& szStepTyp, const QoPekDrive* pDrive) const;
    // The type's changes to the base's trace settings.
    virtual void adjustTraceSettings(QoPekTraceSettings& rSettings) const;
    // The stop reaction the configuration (or the selection) sets for the tested
    // function; PEK_STOP_NONE when it sets none or the type has no stop.
    virtual PekStopReaction configuredStop() const { return PEK_STOP_NONE; }
    // Whether the test provokes a stop reaction whose alarm must occur.
    virtual bool expectsStop() const { return false; }
    // The alarms the test must raise on its drive: the type's table and the configured stop's alarm.
    QVector<long> expectedAlarms() const;
    // Whether the test ends with the axis brought to a standstill (the recording may stop there).
    virtual bool stopsAtStandstill() const { return true; }
    // The type's verdict on the trace results that onTraceDataCollected took over.
    virtual bool checkTraceResults(QString& szMessage) const;
    // The type's rules on its recording: whether the function responded.
    virtual void judgeRecording(QoPekTcVerdict& rVerdict) const;
    // The limit of an evaluated value (a limit text id of the type's trace results).
    virtual QoPekTcLimit limitFor(const QString& szLimitTextId) const;
    // The unit of a quantity on the tested axis.
    QString unitOf(QoPekTcQuantity eQuantity) const;

    // Rules shared by the tests that provoke a stop: the limit was passed
    // (marker B), braking followed (the reaction time szReactionId has a value,
    // else szNoReactionTextId), and the axis stood still before the recording ended.
    void judgeStop(QoPekTcVerdict& rVerdict, const QString& szReactionId, const QString& szNoReactionTextId) const;
    // Fails the verdict (true) when the axis moved against the direction the recording watches.
    bool judgeDirection(QoPekTcVerdict& rVerdict, const QString& szConcerns) const;
    // The direction of motion the recording watches, as its settings say.
    bool watchesPositiveDirection() const { return m_bWatchedPositive; }
    // The time of marker B of the last evaluation; false when it has none.
    bool markerBTime(double* pdTime = nullptr) const;
    // The limit a stop delay of the drive gives: its parameter for the reaction.
    QoPekTcLimit driveStopDelayLimit(PekStopReaction eReaction) const;
    // The pulse-disable delay of the NC-monitored axis.
    QoPekTcLimit ncPulseDisableDelayLimit() const;
    // The recorded-trace file the logic wrote for the last run; empty without one.
    QString recordingFile() const;
    // A text of the text table, its place markers filled.
    QString text(const char* szTextId, const QStringList& args = QStringList()) const;

    // The current entry of an own step: the desired one while the step offers it.
    QString currentOf(const QString& szStepTyp) const;
    QString desiredOf(const QString& szStepTyp) const { return m_desired.value(szStepTyp); }
    // The result the last run's trace evaluation gave a limit item; invalid when none.
    QVariant traceValue(const QString& szLimitTextId) const;

private:
    const QoPekTcSelection* findSelection(const QString& szStepTyp) const;
    bool isStepVisible(const QString& szVisibleIf) const;

    QoPekTcTypeInfo m_info;
    QMap<QString, QString> m_desired;      // own step type to the entry asked for
    QMap<QString, QVariant> m_traceValues; // limit text id to the last run's trace result
    bool m_bMovedSinceStart = false;       // the axis moved during the recording
    bool m_bStandstillReached = false;     // the recording ends with the axis at a standstill
    bool m_bMotionRead = false;            // the recording's speed could be read
    int m_iSpeedSignal = -1;               // the recording's speed signal
    int m_iMotionSign = 0;                 // the direction it first moved in (+1, -1), 0 none
    bool m_bWatchedPositive = true;        // the direction of the recording's settings
    bool m_bTraceCollected = false;        // the evaluation of this run's recording was taken over
    bool m_bAlarmsJudged = false;          // the collection has ended and judged its alarms
    QVariant m_markerBTime;                // of the last evaluation
};

class QoPekTcResultSection : public QoPekXmlFileResultBase
{
public:
    QoPekTcResultSection(QoPekTest* pTest, const QoPekTcTypeInfo& info);
    // A copy of a section of the same layout, for another test.
    QoPekTcResultSection(const QoPekTcResultSection& layout, QoPekTest* pTest);
    ~QoPekTcResultSection() override;

    long updateDataFromXml() override;
    long updateXmlFromData() override;

private:
    QoPekTcTypeInfo m_info;
    QString m_szNotTestedElement;
    // The names of the elements the type's table gives, with the prefix; copies share them.
    QString m_szResultTextElement;
    QStringList m_selectionElements;  // per selection of the table
    QStringList m_limitValueElements; // per limit element of the table
    QStringList m_limitLimitElements;
};

class QoPekTcTemplateSection : public QoPekXmlFileTemplateBase
{
public:
    QoPekTcTemplateSection(QoPekTest* pTest, const QoPekTcTypeInfo& info);
    // A copy of a section of the same layout, for another test.
    QoPekTcTemplateSection(const QoPekTcTemplateSection& layout, QoPekTest* pTest);
    ~QoPekTcTemplateSection() override;

    long updateDataFromXml() override;
    long updateXmlFromData() override;

private:
    QoPekTcTypeInfo m_info;
};
