#pragma once
// The implementation interface of one test: the test-case library derives one
// class per test type from it. The order of the virtual operations and of the
// fields is relied upon by the test-case library.

#include "qopekalarmitem.h"
#include "qopeklogic_export.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

class QoPekAxis;
class QoPekDrive;
class QoPekTest;
class QoPekTraceData;
class QoPekTraceSettings;
class QoPekXmlFileResultBase;
class QoPekXmlFileTemplateBase;

// Names a test type wants read from the control besides the fixed configuration.
struct QOPEKLOGIC_EXPORT TestSpecificParameterNames
{
    QStringList m_szFirstList;
    QStringList m_szSecondList;
    QStringList m_szThirdList;
};

// An alarm the test expects to occur, or must not see.
struct QOPEKLOGIC_EXPORT QoPekAlarmExpectation
{
    long lNumber = 0;
    QString szDevice; // device or axis text
    bool bFound = false;
};

// The selection the session file holds for the test.
struct QOPEKLOGIC_EXPORT QoPekLoadedSelection
{
    QString szId;
    QString szAxis;
    QString szDrive;
};

// One entry of the drive select list; no drive for the "no axis" entry.
struct QOPEKLOGIC_EXPORT QoPekSelectListEntry
{
    QoPekDrive* pDrive = nullptr;
    QString szId;
    QString szStopGroupLabel;
    QString szLabel;
};

class QOPEKLOGIC_EXPORT QoPekTestBase
{
public:
    // The stop reaction that a drive's stop value selects.
    enum PekStopReaction : int {
        PEK_STOP_NONE = 0, // not a stop value
        PEK_STOP_A = 1,
        PEK_STOP_B = 2,
        PEK_STOP_C = 3,
        PEK_STOP_D = 4,
        PEK_STOP_E = 5,
        PEK_STOP_F = 6,
    };

    explicit QoPekTestBase(QoPekTest* pParent);
    // A copy shares the parent, drive, axis and trace data, but not the
    // section objects: each is owned by the test base that created it, so a
    // copy starts without (a test case's copy makes its own). Assignment would
    // take another test's parent and drive while keeping sections made for
    // this one, so there is none.
    QoPekTestBase(const QoPekTestBase& other);
    QoPekTestBase& operator=(const QoPekTestBase& other) = delete;
    // Stops the selected drive's hotlink and deletes the section objects.
    virtual ~QoPekTestBase();

    // Appends the entries of a selection to the list; *p_iCurIdx gets the current one.
    virtual long getSelectList(const QString& szStepTyp, QStringList& list, int* p_iCurIdx);
    // The step that follows a made selection of a step that offers no choice.
    virtual int getNextActiveStep(int iStep);
    // The current or the desired entry of a selection step; the base knows "AxList" only.
    virtual bool getSelection(const QString& szStepTyp, QString& szSelectedItem, bool bDesired) const;
    virtual void setSelection(const QString& szStepTyp, int iSelectedIdx);
    virtual void setSelection(const QString& szStepTyp, const QString& szSelectedItem);
    virtual void clearSelection(const QString& szStepTyp);
    // Takes over the current "AxList" selection of another test case.
    virtual void copySelections(QoPekTestBase* pSource);
    virtual QMap<QString, QString> getTestParamMap() const;
    // Fills the record for the test's trace; 0 on success, -1..-7 for a missing or unusable value, or the
    // error code of the live read.
    virtual long getTraceSettings(QoPekTraceSettings& rSettings);
    virtual TestSpecificParameterNames getTestSpecificParameterNames();
    virtual QStringList getTestSpecificHotlinkParams();
    virtual void resetInstanceCounter();
    // How a collected alarm counts for the test.
    virtual QoPekAlarmTypEnum isAlarmEnabled(long lAlarmNumber, const QString& szAxis, long lValue);
    // Forgets which expected alarms were found.
    virtual void updateDefaultAlarms();
    virtual bool isModuloCheckNecessary() const;
    // Whether the test can run on the drive.
    virtual bool isTestAvailable(QoPekDrive* pDrive) const;
    virtual bool getDataCollectionPrompt(QStringList& prompts) const;
    // False: szMessage is shown as an error and the data collection stops at once.
    virtual bool checkTestResult(QString& szMessage) const;
    virtual void onTraceDataCollected();
    virtual bool isStopTriggerConditionOk(long lError, const QStringList& rValues);
    virtual bool getMessageAfterTestStateChange(QString& szMessage);
    // "%1": the current selection; "%4": the second "_" part of the test key.
    virtual QString getReplacedTestNameText(const QString& szTestName) const;
    virtual QString getStepText(int iStep) const;
    // Seconds to wait after the trace data were judged.
    virtual double getStopDelayTime() const;
    virtual bool isFunctionSkEnabled(const QString& szFunction);

    QoPekTest* getParent() const;
    QString getText(const QString& szTextId);
    bool isOnline() const;
    QoPekDrive* getSelectedDrive() const;
    QoPekDrive* getCurrentDrive();
    // Axis number of the current axis, 0 without axis.
    int getAxisNumber() const;
    // Machine-data handle of the current drive, 0 without drive.
    long getDriveHandle() const;
    QoPekXmlFileResultBase* getXmlSessionDataPtr();
    QoPekXmlFileTemplateBase* getXmlTemplateDataPtr();
    // Also hands the interface the parent's test-type key.
    void setTraceDataPtr(QoPekTraceData* pTraceData);
    // 1 on the first call, then 2, 3 ...
    int getNextTraceFileNumber();
    // Starts the live status items of the parent's command page while the
    // parent is on its command page and a drive is selected.
    void startHotlinkForSelectedDrive();
    void stopHotlinkForSelectedDrive();

    // --- the selection in session and template files ---
    // The current drive's id, axis text and identifier; "", "---", "---" without drive. Always 0.
    long getSessionSelection(QString& szDriveId, QString& szAxisName, QString& szDriveName);
    // Keeps what the session holds; with bChangeSel also selects the drive when it is offered.
    void setSessionSelection(const QString& szDriveId, QString szAxisName, QString szDriveName, bool bChangeSel);
    // An axis text "AX<n>:<name>", a drive id (optionally followed by text), "none" or any label text.
    void setTemplateSelection(QString szAxOrDrive);
    QString getCurrentSelectionLabel(bool bWithStopGroup);
    // "AX<n>:<name>" of the current drive's axis; empty without one.
    QString getCurrentAxisSelectionLabel();
    QString getLoadedSessionLabel();

    // --- alarms ---
    // Whether the current drive's buffers hold no present safety message; the
    // requested buffers are scanned in order until one holds some.
    bool checkSafetyAlarmNumbers(bool bFaults, bool bAlarms, bool bMessages, QVector<long>& rFoundNumbers);
    // Adds the expected alarms that were not found, unless listed already.
    void appendNotFoundAlarms(QVector<QoPekAlarmInfoItem>& rList);

    // --- drive services ---
    // The drive's three checksums "%1, %2, %3" in upper-case hexadecimal; empty without drive.
    QString getChecksumDrive();
    // Fixed notation with iPrecision decimals for a number; else the value's own text.
    QString convertValueToString(QVariant value, int iPrecision);
    // The drive's acceptance-test status, read live; 0 on success.
    long readDbGlTestMode(int& iMode) const;

protected:
    // Restarts the live status items for the new drive; always true.
    bool changeCurrentSelectedDrive(QoPekDrive* pDrive);
    // Gives the parent instance a new key "T<num>_<counter>_<type>_<date>_<time>".
    void createTestKey(int& iInstanceCounter);
    // The external-stop axis groups of all instances of the type, sorted.
    QStringList getAllAlreadyTestedAxisList(const QString& szTypKey);
    // Whether an instance of the type runs on the drive.
    bool getIsTestedIn(const QString& szTypKey, QoPekDrive* pDrive);

    void appendMustOccurAlarm(unsigned long lNumber, const QString& szDevice);
    void appendCannotOccurAlarms(unsigned long lNumber, const QString& szDevice);

    PekStopReaction getStopReaction(int iStopValue) const;
    QString getUnitPosition();
    QString getUnitSpeed();

    QoPekTest* m_pParent;
    QoPekXmlFileResultBase* m_pXmlSessionData;    // owned; set by the test case
    QoPekXmlFileTemplateBase* m_pXmlTemplateData; // owned; set by the test case
    QoPekTraceData* m_pTraceData;                 // evaluation of the last recorded trace; not owned
    bool m_bUseDebug;
    bool m_bShowStopGroupLabel;
    QoPekLoadedSelection m_loadedSel;
    QString m_szCurrentSelId;    // id of the entry in effect, empty when nothing is selected
    QString m_szDesiredSelId;    // id asked for; the select list need not offer it
    // The drive pointers belong to the configuration; after it was cleaned up
    // they are looked up again by the drive's id (resolveDrives).
    mutable QoPekDrive* m_pCurrentDrive; // the drive the test runs on
    mutable QoPekAxis* m_pCurrentAxis;   // the axis of m_pCurrentDrive, or null
    mutable QVector<QoPekSelectListEntry> m_aSelectList;
    bool m_bNoAxisEntry;
    QList<QoPekAlarmExpectation> m_aMustOccurAlarms;
    QList<QoPekAlarmExpectation> m_aCannotOccurAlarms;
    int m_iTraceFileNumber;

private:
    // Looks the drives up again by id when the configuration was cleaned up
    // since they were taken; a drive no longer there becomes no drive.
    void resolveDrives() const;

    QString m_szCurrentDriveId;              // id of m_pCurrentDrive
    mutable unsigned long m_ulDriveGeneration; // configuration count the pointers were taken under

private:
    bool readEncoderData(QoPekTraceSettings& rSettings);
    bool readModuloData(QoPekTraceSettings& rSettings);
    bool containsAlarm(const QVector<QoPekAlarmInfoItem>& rList, const QoPekAlarmInfoItem& rItem);
    bool isSafetyAlarmNumber(long lNumber);
    // Makes the entry current when the select list offers its id; false otherwise.
    bool selectOfferedId(const QString& szId);
    void rebuildAxList();
};
