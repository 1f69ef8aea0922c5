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

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

struct TestSpecificParameterNames;
class QoPekConfigDataPriv;

class QOPEKLOGIC_EXPORT QoPekConfigData : public QoJobObjectBase
{
    Q_OBJECT
public:
    // With null: the existing object, or a new one without names. With names:
    // replaces an existing object by a new one with the names, keeping the language.
    static QoPekConfigData* getInstance(TestSpecificParameterNames* pNames);
    static QoPekConfigData* getInstance();
    static void destroyInstance();

    // "0-BICO", "1-BICO" or "BICO <bits 10-15>:<bits 16-31>.<bits 0-9>".
    static QString getBicoText(unsigned long ulValue);

    // Deletes the model, the sections and the current reader; empties the
    // per-drive parameter lists.
    void cleanUpConfigData();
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
    // The safety checksum reader's progress (0..100) shown as 90..100.
    void onCheckSumStateChanged(int iPercent, const QString& sMessage);
    void onChecksumLoaderFinished(long lError, const QString& rstrErrorMsg);

protected Q_SLOTS:
    long doJob() override;

private Q_SLOTS:
    void dcCfgStateChanged(long lCfgState);
    void dcChangeCounterChanged(long lCfgChgCnt);

private:
    explicit QoPekConfigData(TestSpecificParameterNames* pNames);
    ~QoPekConfigData() override;

    void findAxisAssignments();
    void findAxisAssignment(QoPekDrive* pDrive);
    bool isConfigStateValid();

    static QoPekConfigData* m_instance;
    friend class QoPekConfigDataPriv;
    std::unique_ptr<QoPekConfigDataPriv> const d;
};
