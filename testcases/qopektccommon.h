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

class QoPekAxis;
class QoPekVariantBasedMap;

// A selection step of the test type other than "AxList".
struct QoPekTcSelection
{
    QString szStepTyp;         // the catalogue's step type; also what status items and limit filters ask for
    QString szSessionElement;  // element after the session prefix
    QString szTemplateElement; // element of the template section
};

// A limit item of the test type stored in the session file: its value (unit
// and error flag as attributes) and its limit.
struct QoPekTcLimitElement
{
    QString szTextId;
    QString szValueElement; // after the session prefix
    QString szLimitElement; // after the session prefix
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
QoPekTcLimitElement limitElement(const char* szTextId, const char* szName);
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
} // namespace QoPekTcConfig

class QoPekTcCommon : public QoPekTestBase
{
public:
    QoPekTcCommon(QoPekTest* pParent, const QoPekTcTypeInfo& info);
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
    bool checkTestResult(QString& szMessage) const override;
    // For a test that ends in a stop: true once the axis, having moved, stands still again.
    bool isStopTriggerConditionOk(long lError, const QStringList& rValues) override;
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
    // The alarms the test must raise on its drive; the type's table unless the selection decides.
    virtual QVector<long> expectedAlarms() const { return m_info.mustOccurAlarms; }
    // Whether the test ends with the axis brought to a standstill (the recording may stop there).
    virtual bool stopsAtStandstill() const { return true; }
    // The type's verdict on the trace results that onTraceDataCollected took over.
    virtual bool checkTraceResults(QString& szMessage) const;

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
};

class QoPekTcResultSection : public QoPekXmlFileResultBase
{
public:
    QoPekTcResultSection(QoPekTest* pTest, const QoPekTcTypeInfo& info);
    ~QoPekTcResultSection() override;

    long updateDataFromXml() override;
    long updateXmlFromData() override;

private:
    QoPekTcTypeInfo m_info;
    QString m_szNotTestedElement;
};

class QoPekTcTemplateSection : public QoPekXmlFileTemplateBase
{
public:
    QoPekTcTemplateSection(QoPekTest* pTest, const QoPekTcTypeInfo& info);
    ~QoPekTcTemplateSection() override;

    long updateDataFromXml() override;
    long updateXmlFromData() override;

private:
    QoPekTcTypeInfo m_info;
};
