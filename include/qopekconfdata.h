#pragma once
// The library's picture of the machine's safety configuration: one singleton,
// which is also the job that reads the configuration on the worker thread.
//
// Pointers handed out into the model stay valid until the next read starts
// (cleanUpConfigData) or the singleton is destroyed.

#include "qopekconfsections.h"
#include "qopekdataio.h"
#include "qopeklogic_export.h"
#include "qopekmachinemodel.h"
#include "qopekparameterlistfilereader.h"
#include "qopekreaderrecords.h"
#include "qopekvaluemaps.h"

#include <qojobobjectbase.h>
#include <qomd.h>

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

class GlobalChecksums;
class QoDgGlMasterChecksumReader;
struct TestSpecificParameterNames;
class QoPekLogic;
class QoPekConfigDataPriv;

class QOPEKLOGIC_EXPORT QoPekConfigData : public QoJobObjectBase
{
    Q_OBJECT
public:
    // With null: the existing object, or a new one without names. With names:
    // replaces an existing object by a new one with the names, keeping the language.
    static QoPekConfigData* getInstance(TestSpecificParameterNames* pNames);
    static QoPekConfigData* getInstance();
    // The existing object or null; never creates one (safe for queries without side effects).
    static QoPekConfigData* getExistingInstance();
    static void destroyInstance();

    // "0-BICO", "1-BICO" or "BICO <bits 10-15>:<bits 16-31>.<bits 0-9>".
    static QString getBicoText(unsigned long ulValue);

    // Control access outside the configuration read. Each call has its own
    // machine-data object; 0, the adapter's code, or -1 without an object. A
    // value that cannot be read is "#" in the text lists.
    long readMd(QomdAccEnum accessType, long lUnit, const QStringList& names, QStringList& values);
    long readVar(const QStringList& names, QStringList& values) const;
    // Writes the values in order; `values` stays as it is.
    long writeVar(const QStringList& names, QStringList& values);

    // Writes the acceptance-test marker (on) or "0" (off) into the test-phase
    // variable of axes 1 to 31; switching on clears the phase first. The code
    // of the last write.
    long setPekTestPhase(bool bActivate);
    void setPekTestPhaseSetByMe(bool bSetByMe);
    bool isPekTestPhaseSetByMe() const;
    // Some axis shows the acceptance-test marker in its check phase.
    bool isPekTestPhaseActive() const;
    // The SPL tests may run: no NC-safety axes, or both synchronous-action
    // locks set, or the installation allows them otherwise.
    bool isCheckSplConditionOk();
    // The NC runs a safe programmable logic: an axis with NC-based safety
    // enables it (bit 6, 0x40, of "$MA_SAFE_FUNCTION_ENABLE"). The one rule
    // for the overview's "uses safe programmable logic" and the SPL test.
    bool usesSafeProgrammableLogic();
    // Writes the trace stop trigger.
    long setStopTrigger(int iVal);
    // Writes the application-running PLC bit named in the ini file, if any.
    void setWizardRunningPLCBit(const QString& szValue);

    // Texts in the user's language from the text service. Prepares the service
    // for one drive object (access type and unit of its parameters) and
    // language; prepared once per key.
    bool initQoMdText(int iAccType, int iUnit, QString szLanguage);
    // "[<value>] <text>", or the value alone when there is no text.
    QString getEnumText(int iAccType, int iUnit, int iParameter, int iValue, QString szLanguage);
    // The descriptions of every drive-based parameter list in the current language.
    void updateDbGLParameterDescriptions();
    // The text service's texts of a PLC error code; -1 without a text service.
    long GetLumoErrorText(long lErrNo, QString& rszText, QString& rszDetail);

    // Deletes the model, the sections and the current reader; empties the
    // per-drive parameter lists.
    void cleanUpConfigData();
    // Counts the clean-ups of any configuration: a holder of a drive pointer
    // taken under another count must look the drive up again by its id.
    static unsigned long modelGeneration();
    // Runs the safety checksum reader once on the calling thread; its result
    // replaces the global checksums the global sections are built from.
    void readCheckSums();
    // The global checksums of the last checksum run (none valid before any).
    GlobalChecksums getGlobalChecksums() const;
    QoDgGlMasterChecksumReader* getLoaderJob() const;
    // Asks a running read to stop; no lock, so it can reach a read holding it.
    void abortJob();

    // An NC-safety axis whose label contains the name (trimmed, cut before a
    // '/' after its first character); null for an empty name or no match.
    QoPekAxis* findAxisByName(const QString& szAxisName);
    QVector<QoPekDrive*> getUnassignedDrives();
    QVector<QoPekDrive*> getAssignedDrives();
    QVector<QoPekAxis*> getAxesWithAssignedDrives();
    // Labels the axis with the NC-safety axes that share its stop-group key.
    void setAxisStopGroups(QoPekAxis* pAxis);
    bool isFPlcConfigured() const;

    bool getCommunicationState();
    long getChangeCounter() const;
    QString getLanguage() const;
    void setLanguage(const QString& szLanguage);

    // Model lists: copies; the objects stay owned by the configuration data.
    QVector<QoPekCU*> getCUs();
    QVector<QoPekDrive*> getDrives();
    QVector<QoPekDrive*> getDbGlSafetyDrives();
    QVector<QoPekDrive*> getNcGlSafetyDrives();
    QVector<QoPekDrive*> getPlcDrivesDbGL();
    QVector<QoPekAxis*> getAxes();
    QVector<QoPekAxis*> getNcGlSafetyAxes();
    QVector<QoPekAxis*> getElectronicNCAxesNcGL();
    QVector<QoPekAxis*> getElectronicNCAxesDbGL();

    QoPekGeneralMachineData* getGeneralMD() const;
    QoPekNCK* getNCK() const;
    QoPekSysInfo* getSysInfo() const;

    // Report sections.
    QoPekStringBasedMap* getControlInformation() const;
    QoPekCheckSumGlobal* getCheckSumsGlobal() const;
    QoPekStringBasedMap* getCheckSumsNckSpl() const;
    QoPekStringBasedMap* getCommissioningInformationPLC() const;
    QVector<QoPekStringBasedMap*> getCheckSumsDrvDev();
    QVector<QoPekStringBasedMap*> getCheckSumsAxDrvSpecDbGL();
    QVector<QoPekStringBasedMap*> getCheckSumsAxisSpecNcGL();
    QVector<QoPekStringBasedMap*> getCommissioningInformationNCK();
    QVector<QoPekStringBasedMap*> getConfigurationPlanListNcGL();
    QVector<QoPekStringBasedMap*> getConfigurationPlanListDbGL();
    QVector<QoPekStringBasedMap*> getCtrlDrvDevList();
    QVector<QoPekStringBasedMap*> getFunctionsPerAxisNcGL();
    QVector<QoPekStringBasedMap*> getFunctionsPerAxisDbGL();
    QVector<QoPekStringBasedMap*> getFunctionsPerAxisKX31();
    QVector<QoPekStringBasedMap*> getFunctionsPerAxisDBGL();

    int getCountCheckSumsAxDrvSpecDbGL() const;
    int getCountCheckSumsAxisSpecNcGL() const;
    int getCountConfigurationPlanDbGL() const;
    int getCountConfigurationPlanNcGL() const;
    int getCountCtrlDrvDev() const;
    int getCountElectronicNCAxesDbGL() const;
    int getCountElectronicNCAxesNcGL() const;
    int getCountFuncPerAxisDbGL() const;
    int getCountFuncPerAxisNcGL() const;
    int getCountFuncPerAxisKX31() const;
    int getCountPlcDrivesDbGL() const;
    // All axes less the electronic NC axes with drive-based and with NC-based safety.
    int getCountOtherAxes() const;

    // Per drive identifier.
    QMap<QString, QoPekDbGLParameterList> getDbGLParameterList();
    QStringList getFailedParameters();
    bool hasNcGlSafetyAxes() const;

Q_SIGNALS:
    void readProgressChanged(const QString& argMessage, int argPercent);
    void communicationStateChanged(bool bCommunicationOK);

public Q_SLOTS:
    void onCheckSumReady(GlobalChecksums checksums);
    // The safety checksum reader's progress (0..100) shown as 90..100.
    void onCheckSumStateChanged(int iPercent, const QString& sMessage);
    void onChecksumLoaderFinished(long lError, const QString& rstrErrorMsg);

protected Q_SLOTS:
    long doJob() override;

private Q_SLOTS:
    void dcCfgStateChanged(long lCfgState);
    void dcChangeCounterChanged(long lCfgChgCnt);

public:
    // The read itself; called by doJob on the read job's thread.
    void readData();

private:
    void readSteps(QoPekDataIO* pReader);
    void finishRead(bool bOnline, bool bForeignPhase);
    explicit QoPekConfigData(TestSpecificParameterNames* pNames);
    ~QoPekConfigData() override;

    void findAxisAssignments();
    void findAxisAssignment(QoPekDrive* pDrive);
    bool isConfigStateValid();
    // A value read from the control as text: bool as 0/1, each list element or
    // byte followed by "|", anything else its plain text.
    static QString convertVariantToString(const QVariant& value);

    static QoPekConfigData* m_instance;
    friend class QoPekConfigDataPriv;
    std::unique_ptr<QoPekConfigDataPriv> const d;
};
