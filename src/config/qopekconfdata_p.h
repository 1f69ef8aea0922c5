#pragma once
// Private part of the configuration data and the configuration lock.

#include "../foundation/qopekinternal_p.h"
#include "qopekconfdata.h"
#include "qopekconfsections_p.h"
#include "qopektestbase.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>

#include <atomic>
#include <functional>

class QoDcAdapter;
class QoMdText;

// Hands the reader the value maps of the last read's drives (by handle) and
// axes (by number), whose nodes its complete records take over.
QOPEKLOGIC_INTERNAL void qopekReuseValueNodes(QoPekDataIO* pReader,
                                              QHash<unsigned long, QMap<QString, QVariant>> drives,
                                              QHash<unsigned long, QMap<QString, QVariant>> axes);

// The process-wide recursive lock of the configuration data. The read job
// holds it while it empties the model and while it builds the model and the
// sections, not while it waits for the drives or reads the control; the
// model queries that walk the lists, and the readers of the model on other
// threads, take it.
QOPEKLOGIC_INTERNAL QMutex& qopekConfigDataLock();

// Takes the configuration lock for a scope and says so in the trace.
class QOPEKLOGIC_INTERNAL QoPekConfigLock
{
public:
    QoPekConfigLock();
    ~QoPekConfigLock();
    QoPekConfigLock(const QoPekConfigLock&) = delete;
    QoPekConfigLock& operator=(const QoPekConfigLock&) = delete;

private:
    QMutexLocker m_locker;
};

class QOPEKLOGIC_INTERNAL QoPekConfigDataPriv
{
public:
    explicit QoPekConfigDataPriv(QoPekConfigData* pQ);
    ~QoPekConfigDataPriv();

    static QoPekConfigDataPriv* get(QoPekConfigData* pConfigData)
    {
        return pConfigData ? pConfigData->d.get() : nullptr;
    }

    bool hasAdapter() const { return m_dcAdapterError >= 0 && m_dcAdapter; }
    void findAxisAssignments();
    void findAxisAssignment(QoPekDrive* pDrive);
    bool isConfigStateValid();
    // One drive's safety parameter list with values, attributes and descriptions
    // in the current language; the empty list for no drive.
    QoPekDbGLParameterList getDbGLParameterList(QoPekDrive* pDrive, QoPekParameterListReaderIfc& reader);

    // The read job's steps.
    bool isAborted() const { return q->isAbortJobCalled(); }
    bool waitForDrives(QoPekDataIO* pReader);
    void buildModel(QoPekDataIO* pReader);
    void buildSections(QoPekDataIO* pReader);

    // The report sections of the last read stay, out of the lists, from the
    // start of a read until the new ones are built: each new section takes
    // over the nodes of the one that stood in its place (reuseNodesOf), so a
    // read that finds the same elements again makes and frees far fewer blocks.
    void keepSections(QVector<QoPekStringBasedMap*>& list);
    void keepSection(QoPekStringBasedMap*& pSection);
    // The new section, placed at iIndex of the list or member at pPlace.
    QoPekConfSection* reuseNodes(const void* pPlace, int iIndex, QoPekConfSection* pSection);
    void appendSection(QVector<QoPekStringBasedMap*>& list, QoPekConfSection* pSection)
    {
        list.append(reuseNodes(&list, list.size(), pSection));
    }
    void dropLastSections();

    // The NC-safety axes that share one stop-group key, as every member's
    // label lists them; built once per key and read.
    struct StopGroup
    {
        QString szMembers; // "AX<n>:<name>, " per member, in list order
        QStringList labels;
        int iMembers = 0;
        unsigned long ulFirstNumber = 0;
        bool bOneNumber = true; // all members have the first one's axis number
    };
    typedef QHash<QString, StopGroup> StopGroups;
    void setAxisStopGroup(QoPekAxis* pAxis, StopGroups& groups);

    // The pause between two tries of the wait for the drives; tests replace it.
    static std::function<void(unsigned long ulMs)> s_sleep;
    static constexpr int s_iDriveTries = 300;

    QoPekConfigData* const q;

    // Guards the reader pointer between abortJob and the reader's creation and deletion.
    QMutex m_dataIOMutex;
    QoPekDataIO* m_dataIO = nullptr;
    QVector<QoPekCU*> m_cus;
    QVector<QoPekDrive*> m_drives;
    QVector<QoPekDrive*> m_dbGlSafetyDrives;
    QVector<QoPekDrive*> m_ncGlSafetyDrives;
    QVector<QoPekDrive*> m_plcDrivesDbGL;
    QVector<QoPekAxis*> m_axes;
    QVector<QoPekAxis*> m_ncGlSafetyAxes;
    QVector<QoPekAxis*> m_electronicNCAxesNcGL;
    QVector<QoPekAxis*> m_electronicNCAxesDbGL;
    QoPekGeneralMachineData* m_generalMD = nullptr;
    QoPekNCK* m_nck = nullptr;
    QoPekSysInfo* m_sysInfo = nullptr;
    QoPekStringBasedMap* m_controlInformation = nullptr;
    QoPekCheckSumGlobal* m_checkSumGlobal = nullptr;
    QVector<QoPekStringBasedMap*> m_checkSumsDrvDev;
    QVector<QoPekStringBasedMap*> m_checkSumsAxDrvSpecDbGL;
    QVector<QoPekStringBasedMap*> m_checkSumsAxisSpecNcGL;
    QVector<QoPekStringBasedMap*> m_ctrlDrvDev;
    QVector<QoPekStringBasedMap*> m_configurationPlanNcGL;
    QVector<QoPekStringBasedMap*> m_configurationPlanDbGL;
    QVector<QoPekStringBasedMap*> m_functionsPerAxisNcGL;
    QVector<QoPekStringBasedMap*> m_functionsPerAxisDbGL;
    QVector<QoPekStringBasedMap*> m_functionsPerAxisKX31;
    QVector<QoPekStringBasedMap*> m_functionsPerAxisDBGL;
    QMap<QString, QoPekDbGLParameterList> m_dbGLParameterList;
    QoPekStringBasedMap* m_checkSumsNckSpl = nullptr;
    QVector<QoPekStringBasedMap*> m_commissioningInformationNCK;
    QoPekStringBasedMap* m_commissioningInformationPLC = nullptr;
    // By the address of the list or member they stood in; only the ones the
    // reader built (QoPekConfSection) lend their nodes.
    QHash<const void*, QVector<QoPekStringBasedMap*>> m_lastSections;
    // The value maps of the last model's drives and axes, for the next reader (qopekReuseValueNodes).
    QHash<unsigned long, QMap<QString, QVariant>> m_lastDriveValues;
    QHash<unsigned long, QMap<QString, QVariant>> m_lastAxisValues;
    TestSpecificParameterNames m_testSpecificParameterNames;
    QStringList m_failedParameters;
    bool m_hasNcGlSafetyAxes = false;
    QoDcAdapter* m_dcAdapter = nullptr;
    long m_dcAdapterError = 0;
    // Written by the adapter's slot, read by the read job on its thread.
    std::atomic<bool> m_communicationOK{false};
    // The counter is a 32-bit value of the drive configuration.
    unsigned long m_lastCfgChgCnt = 0;
    QString m_language;
    long m_changeCounter = 0;
    bool m_phaseSetByMe = false;
    QoMdText* m_mdText = nullptr;
    // Key of the last successful preparation of m_mdText.
    bool m_bMdTextPrepared = false;
    int m_iMdTextAccType = 0;
    int m_iMdTextUnit = 0;
    QString m_szMdTextLanguage;
    int m_iMdTextTypeId = 0;
    // One checksum reader for the object's whole life, and its last result.
    QoDgGlMasterChecksumReader m_checksumReader;
    GlobalChecksums m_globalChecksums;
};
