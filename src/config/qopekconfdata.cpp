#include "qopekconfdata.h"

#include "../foundation/qopektrace_p.h"
#include "qopekconfdata_p.h"
#include "qopektestbase.h"

#include <ccfglist.h>
#include <cdcapi.h>
#include <qodcadapter.h>

namespace {

QMutex s_configDataLock(QMutex::Recursive);

// The library did nothing: the configuration read is not built into this version.
constexpr long s_lReadNotAvailable = -1;

const QString s_szPlcLogic = QStringLiteral("$ON_SAFE_PLC_LOGIC");
constexpr unsigned long s_ulControlTypeWithFPlc = 21000;

template <typename T> void deleteMember(T*& pMember)
{
    delete pMember;
    pMember = nullptr;
}

template <typename T> void deleteList(QVector<T*>& list)
{
    qDeleteAll(list);
    list.clear();
}

} // namespace

QMutex& qopekConfigDataLock()
{
    return s_configDataLock;
}

QoPekConfigLock::QoPekConfigLock() : m_locker(&s_configDataLock)
{
    PEK_TRC2("nach QOPEK Lock");
}

QoPekConfigLock::~QoPekConfigLock() = default;

// ---------------------------------------------------------------- private part

QoPekConfigDataPriv::QoPekConfigDataPriv(QoPekConfigData* pQ) : q(pQ) {}

QoPekConfigDataPriv::~QoPekConfigDataPriv() = default;

void QoPekConfigDataPriv::findAxisAssignments()
{
    QoPekConfigLock lock;
    for (QoPekDrive* pDrive : qAsConst(m_drives))
        findAxisAssignment(pDrive);
}

void QoPekConfigDataPriv::findAxisAssignment(QoPekDrive* pDrive)
{
    QoPekConfigLock lock;
    if (!pDrive)
        return;
    const unsigned long ulAxisNumber = pDrive->getAxisNumber();
    if (ulAxisNumber == 0)
        return;
    for (QoPekAxis* pAxis : qAsConst(m_axes)) {
        if (pAxis && pAxis->getAxisNumber() == ulAxisNumber) {
            pAxis->setAssignedDrive(pDrive);
            pDrive->setAxis(pAxis);
            return;
        }
    }
}

bool QoPekConfigDataPriv::isConfigStateValid()
{
    if (!hasAdapter())
        return false;
    long lCfgState = 0;
    const long lStateResult = m_dcAdapter->getCfgState(lCfgState);
    if (lStateResult < 0 || lCfgState != QoDcAdapter::CFG_STATE_USABLE)
        return false;

    CDcApi api;
    unsigned long ulCount = 0;
    const long lCountResult = api.CfgChgCnt(&ulCount, E_CFG_CHG_CNT_GLOBAL, 0);
    const unsigned long ulCounter = static_cast<quint32>(ulCount);
    const bool bNewCounter = lCountResult >= 0 && ulCounter != 0 && ulCounter != m_lastCfgChgCnt;
    // Stored before the names are checked: a failed check waits for the next counter.
    m_lastCfgChgCnt = ulCounter;
    if (!bNewCounter)
        return false;

    for (unsigned long ulKind : {2ul, 4ul}) {
        CCfgListDoObj list;
        if (list.Create(ulKind) < 0)
            return false;
        const unsigned long ulCount = list.GetNumberOfItems();
        for (unsigned long i = 0; i < ulCount; ++i) {
            const QString szName = list.GetDoName(i);
            if (szName.isEmpty() || szName.contains(QLatin1Char('#'))) {
                PEK_TRC1("QoPekConfigData::isConfigStateValid: kind %lu item %lu name '%s'", ulKind, i, PEK_CZ(szName));
                return false;
            }
        }
    }
    return true;
}

// ---------------------------------------------------------------- lifecycle

QoPekConfigData* QoPekConfigData::m_instance = nullptr;

QoPekConfigData::QoPekConfigData(TestSpecificParameterNames* pNames)
    : QoJobObjectBase(nullptr), d(new QoPekConfigDataPriv(this))
{
    PEK_TRC0("->QoPekConfigData::QoPekConfigData, pNames=%p", static_cast<void*>(pNames));
    d->m_dcAdapterError = QoDcAdapter::getObject(d->m_dcAdapter);

    QoPekConfigLock lock;
    if (pNames)
        d->m_testSpecificParameterNames = *pNames;

    if (d->hasAdapter()) {
        long lCfgState = 0;
        if (d->m_dcAdapter->getCfgState(lCfgState) == 0)
            d->m_communicationOK = lCfgState == QoDcAdapter::CFG_STATE_USABLE;
        const bool bStateConnected =
            connect(d->m_dcAdapter, SIGNAL(qoDcQSigCfgStateChanged(long)), this, SLOT(dcCfgStateChanged(long)));
        const bool bCounterConnected = connect(d->m_dcAdapter, SIGNAL(qoDcQSigGlobalChgCntChanged(long)), this,
                                               SLOT(dcChangeCounterChanged(long)));
        if (!bStateConnected || !bCounterConnected)
            PEK_TRC0("E--QoPekConfigData::QoPekConfigData: establishing connection to QoDcAdapter failed.");
    } else {
        PEK_TRC0("E--QoPekConfigData::QoPekConfigData: QoDcAdapterPtrType invalid.");
    }

    {
        QMutexLocker readerLock(&d->m_dataIOMutex);
        d->m_dataIO = new QoPekDataIO(&d->m_testSpecificParameterNames, d->m_language, true);
    }
    if (!connect(d->m_dataIO, SIGNAL(readProgressChanged(const QString&, int)), this,
                 SIGNAL(readProgressChanged(const QString&, int)), Qt::DirectConnection))
        PEK_TRC0("E--QoPekConfigData::QoPekConfigData: establishing connection failed.");
    PEK_TRC0("<-QoPekConfigData::QoPekConfigData, m_communicationOK=%d", d->m_communicationOK);
}

QoPekConfigData::~QoPekConfigData()
{
    PEK_TRC0("->QoPekConfigData::~QoPekConfigData");
    // A run on the worker thread must be over before the model goes.
    abortJob();
    detachJob();
    {
        QMutexLocker readerLock(&d->m_dataIOMutex);
        if (d->m_dataIO)
            disconnect(d->m_dataIO, nullptr, this, nullptr);
    }
    // Both adapter signals: no slot of this object may run from here on.
    if (d->m_dcAdapter)
        disconnect(d->m_dcAdapter, nullptr, this, nullptr);
    cleanUpConfigData();
    if (d->m_dcAdapter)
        QoDcAdapter::releaseObject(d->m_dcAdapter);
    PEK_TRC0("<-QoPekConfigData::~QoPekConfigData");
}

QoPekConfigData* QoPekConfigData::getInstance(TestSpecificParameterNames* pNames)
{
    if (m_instance && pNames) {
        // The names may live in memory that the old instance frees.
        TestSpecificParameterNames names = *pNames;
        const QString szLanguage = m_instance->d->m_language;
        destroyInstance();
        m_instance = new QoPekConfigData(&names);
        m_instance->d->m_language = szLanguage;
    } else if (!m_instance) {
        m_instance = new QoPekConfigData(pNames);
    }
    return m_instance;
}

QoPekConfigData* QoPekConfigData::getInstance()
{
    return getInstance(nullptr);
}

void QoPekConfigData::destroyInstance()
{
    delete m_instance;
    m_instance = nullptr;
}

void QoPekConfigData::cleanUpConfigData()
{
    PEK_TRC1("->QoPekConfigData::cleanUpConfigData");
    QoPekConfigLock lock;
    deleteMember(d->m_nck);
    deleteMember(d->m_generalMD);
    deleteMember(d->m_sysInfo);
    deleteMember(d->m_controlInformation);
    deleteMember(d->m_checkSumGlobal);
    deleteMember(d->m_checkSumsNckSpl);

    deleteList(d->m_commissioningInformationNCK);
    deleteMember(d->m_commissioningInformationPLC);

    deleteList(d->m_drives);
    d->m_dbGlSafetyDrives.clear();

    deleteList(d->m_axes);
    d->m_ncGlSafetyAxes.clear();
    d->m_electronicNCAxesNcGL.clear();
    d->m_electronicNCAxesDbGL.clear();
    d->m_plcDrivesDbGL.clear();
    d->m_ncGlSafetyDrives.clear();

    deleteList(d->m_checkSumsDrvDev);
    deleteList(d->m_checkSumsAxDrvSpecDbGL);
    deleteList(d->m_checkSumsAxisSpecNcGL);
    deleteList(d->m_configurationPlanNcGL);
    deleteList(d->m_configurationPlanDbGL);
    deleteList(d->m_ctrlDrvDev);
    deleteList(d->m_functionsPerAxisNcGL);
    deleteList(d->m_functionsPerAxisKX31);

    deleteList(d->m_cus);

    deleteList(d->m_functionsPerAxisDbGL);
    deleteList(d->m_functionsPerAxisDBGL);

    // Otherwise drives that the next read no longer finds would stay in the session.
    d->m_dbGLParameterList.clear();

    QoPekDataIO* pDataIO = nullptr;
    {
        QMutexLocker readerLock(&d->m_dataIOMutex);
        pDataIO = d->m_dataIO;
        d->m_dataIO = nullptr;
    }
    delete pDataIO;
    PEK_TRC1("<-QoPekConfigData::cleanUpConfigData");
}

// ---------------------------------------------------------------- job

long QoPekConfigData::doJob()
{
    PEK_TRC0("->QoPekConfigData::doJob");
    PEK_TRC0("E--QoPekConfigData::doJob: reading the configuration is not available");
    PEK_TRC0("<-QoPekConfigData::doJob, lError=0x%lX", static_cast<unsigned long>(s_lReadNotAvailable));
    return s_lReadNotAvailable;
}

void QoPekConfigData::abortJob()
{
    {
        QMutexLocker readerLock(&d->m_dataIOMutex);
        if (d->m_dataIO)
            d->m_dataIO->setReadCanceled(true);
        else
            PEK_TRC1("---QoPekConfigData::abortJob >>> dataIO pointer is NULL !!!!!!");
    }
    QoJobObjectBase::abortJob();
}

// ---------------------------------------------------------------- communication state

bool QoPekConfigData::getCommunicationState()
{
    return d->m_communicationOK;
}

long QoPekConfigData::getChangeCounter() const
{
    return d->m_changeCounter;
}

void QoPekConfigData::dcCfgStateChanged(long lCfgState)
{
    PEK_TRC1("->QoPekConfigData::dcCfgStateChanged, lCfgState=%ld", lCfgState);
    bool bLost = false;
    {
        QoPekConfigLock lock;
        if (lCfgState != QoDcAdapter::CFG_STATE_USABLE && d->m_communicationOK) {
            d->m_communicationOK = false;
            bLost = true;
        }
    }
    PEK_TRC1("<-QoPekConfigData::dcCfgStateChanged, bLost=%d", bLost);
    // Last: a receiver may replace this object.
    if (bLost)
        Q_EMIT communicationStateChanged(false);
}

void QoPekConfigData::dcChangeCounterChanged(long lCfgChgCnt)
{
    PEK_TRC1("->QoPekConfigData::dcChangeCounterChanged, lCfgChgCnt=%ld", lCfgChgCnt);
    if (lCfgChgCnt != 0)
        d->m_changeCounter = lCfgChgCnt;
    bool bWorking = false;
    if (isConfigStateValid() && !d->m_communicationOK) {
        d->m_communicationOK = true;
        bWorking = true;
    }
    PEK_TRC1("<-QoPekConfigData::dcChangeCounterChanged, bWorking=%d", bWorking);
    // Last: a receiver may replace this object.
    if (bWorking)
        Q_EMIT communicationStateChanged(true);
}

bool QoPekConfigData::isConfigStateValid()
{
    return d->isConfigStateValid();
}

void QoPekConfigData::onCheckSumStateChanged(int iPercent, const QString& sMessage)
{
    Q_EMIT readProgressChanged(sMessage, iPercent / 10 + 90);
}

void QoPekConfigData::onChecksumLoaderFinished(long lError, const QString& rstrErrorMsg)
{
    PEK_TRC1("QoPekConfigData::onChecksumLoaderFinished, lError=0x%lX, %s", static_cast<unsigned long>(lError),
             PEK_CZ(rstrErrorMsg));
    Q_EMIT readProgressChanged(QString(), 100);
}

// ---------------------------------------------------------------- model queries

void QoPekConfigData::findAxisAssignments()
{
    d->findAxisAssignments();
}

void QoPekConfigData::findAxisAssignment(QoPekDrive* pDrive)
{
    d->findAxisAssignment(pDrive);
}

QoPekAxis* QoPekConfigData::findAxisByName(const QString& szAxisName)
{
    QString szName = szAxisName.trimmed();
    const int iSlash = szName.indexOf(QLatin1Char('/'));
    if (iSlash > 0)
        szName = szName.left(iSlash);
    // Every label contains the empty text: a blank name must not pick the first axis.
    if (szName.isEmpty())
        return nullptr;
    for (QoPekAxis* pAxis : qAsConst(d->m_ncGlSafetyAxes))
        if (pAxis && pAxis->getLabel().contains(szName, Qt::CaseSensitive))
            return pAxis;
    return nullptr;
}

QVector<QoPekDrive*> QoPekConfigData::getUnassignedDrives()
{
    QoPekConfigLock lock;
    QVector<QoPekDrive*> drives;
    for (QoPekDrive* pDrive : qAsConst(d->m_drives))
        if (pDrive && !pDrive->getAxis())
            drives.append(pDrive);
    return drives;
}

QVector<QoPekDrive*> QoPekConfigData::getAssignedDrives()
{
    QoPekConfigLock lock;
    QVector<QoPekDrive*> drives;
    for (QoPekDrive* pDrive : qAsConst(d->m_drives))
        if (pDrive && pDrive->getAxis())
            drives.append(pDrive);
    return drives;
}

QVector<QoPekAxis*> QoPekConfigData::getAxesWithAssignedDrives()
{
    QoPekConfigLock lock;
    QVector<QoPekAxis*> axes;
    for (QoPekAxis* pAxis : qAsConst(d->m_axes))
        if (pAxis && pAxis->getAssignedDrive())
            axes.append(pAxis);
    return axes;
}

void QoPekConfigData::setAxisStopGroups(QoPekAxis* pAxis)
{
    QoPekConfigLock lock;
    if (!pAxis) {
        PEK_TRC1("E--QoPekConfigData::setAxisStopGroups: axis is null");
        return;
    }
    const QString szKey = pAxis->readStopGroupValues();
    const unsigned long ulOwnNumber = pAxis->getAxisNumber();
    QString szLabel = pAxis->getLabel() + QStringLiteral(" (");
    QStringList labels;
    int iOthers = 0;
    for (QoPekAxis* pOther : qAsConst(d->m_ncGlSafetyAxes)) {
        if (!pOther || pOther->readStopGroupValues() != szKey)
            continue;
        szLabel += pOther->getNameWithNumber() + QStringLiteral(", ");
        labels.append(pOther->getLabel());
        if (pOther->getAxisNumber() != ulOwnNumber)
            ++iOthers;
    }
    if (iOthers > 0) {
        szLabel += QLatin1Char(')');
        szLabel.replace(QStringLiteral(", )"), QStringLiteral(")"));
    } else {
        szLabel = pAxis->getLabel();
    }
    pAxis->setAxStopGroup(szLabel, labels);
}

bool QoPekConfigData::isFPlcConfigured() const
{
    // Asks the singleton, whichever object it is called on.
    QoPekConfigData* pConfigData = getInstance();
    if (!pConfigData)
        return false;
    const QoPekConfigDataPriv* pPriv = pConfigData->d.get();
    const bool bByMachineData = pPriv->m_generalMD && pPriv->m_generalMD->getData(s_szPlcLogic).toInt() == 1;
    return (pPriv->m_nck && pPriv->m_nck->getType() == s_ulControlTypeWithFPlc) || bByMachineData;
}

QString QoPekConfigData::getBicoText(unsigned long ulValue)
{
    if (ulValue == 0)
        return QStringLiteral("0-BICO");
    if (ulValue == 65536)
        return QStringLiteral("1-BICO");
    return QStringLiteral("BICO %1:%2.%3")
        .arg((ulValue >> 10) & 0x3Ful)
        .arg((ulValue >> 16) & 0xFFFFul)
        .arg(ulValue & 0x3FFul);
}

int QoPekConfigData::getCountOtherAxes() const
{
    return d->m_axes.size() - d->m_electronicNCAxesDbGL.size() - d->m_electronicNCAxesNcGL.size();
}

// ---------------------------------------------------------------- accessors

QString QoPekConfigData::getLanguage() const
{
    return d->m_language;
}

void QoPekConfigData::setLanguage(const QString& szLanguage)
{
    d->m_language = szLanguage;
}

QVector<QoPekCU*> QoPekConfigData::getCUs()
{
    return d->m_cus;
}
QVector<QoPekDrive*> QoPekConfigData::getDrives()
{
    return d->m_drives;
}
QVector<QoPekDrive*> QoPekConfigData::getDbGlSafetyDrives()
{
    return d->m_dbGlSafetyDrives;
}
QVector<QoPekDrive*> QoPekConfigData::getNcGlSafetyDrives()
{
    return d->m_ncGlSafetyDrives;
}
QVector<QoPekDrive*> QoPekConfigData::getPlcDrivesDbGL()
{
    return d->m_plcDrivesDbGL;
}
QVector<QoPekAxis*> QoPekConfigData::getAxes()
{
    return d->m_axes;
}
QVector<QoPekAxis*> QoPekConfigData::getNcGlSafetyAxes()
{
    return d->m_ncGlSafetyAxes;
}
QVector<QoPekAxis*> QoPekConfigData::getElectronicNCAxesNcGL()
{
    return d->m_electronicNCAxesNcGL;
}
QVector<QoPekAxis*> QoPekConfigData::getElectronicNCAxesDbGL()
{
    return d->m_electronicNCAxesDbGL;
}

QoPekGeneralMachineData* QoPekConfigData::getGeneralMD() const
{
    return d->m_generalMD;
}
QoPekNCK* QoPekConfigData::getNCK() const
{
    return d->m_nck;
}
QoPekSysInfo* QoPekConfigData::getSysInfo() const
{
    return d->m_sysInfo;
}

QoPekStringBasedMap* QoPekConfigData::getControlInformation() const
{
    return d->m_controlInformation;
}
QoPekCheckSumGlobal* QoPekConfigData::getCheckSumsGlobal() const
{
    return d->m_checkSumGlobal;
}
QoPekStringBasedMap* QoPekConfigData::getCheckSumsNckSpl() const
{
    return d->m_checkSumsNckSpl;
}
QoPekStringBasedMap* QoPekConfigData::getCommissioningInformationPLC() const
{
    return d->m_commissioningInformationPLC;
}
QVector<QoPekStringBasedMap*> QoPekConfigData::getCheckSumsDrvDev()
{
    return d->m_checkSumsDrvDev;
}
QVector<QoPekStringBasedMap*> QoPekConfigData::getCheckSumsAxDrvSpecDbGL()
{
    return d->m_checkSumsAxDrvSpecDbGL;
}
QVector<QoPekStringBasedMap*> QoPekConfigData::getCheckSumsAxisSpecNcGL()
{
    return d->m_checkSumsAxisSpecNcGL;
}
QVector<QoPekStringBasedMap*> QoPekConfigData::getCommissioningInformationNCK()
{
    return d->m_commissioningInformationNCK;
}
QVector<QoPekStringBasedMap*> QoPekConfigData::getConfigurationPlanListNcGL()
{
    return d->m_configurationPlanNcGL;
}
QVector<QoPekStringBasedMap*> QoPekConfigData::getConfigurationPlanListDbGL()
{
    return d->m_configurationPlanDbGL;
}
QVector<QoPekStringBasedMap*> QoPekConfigData::getCtrlDrvDevList()
{
    return d->m_ctrlDrvDev;
}
QVector<QoPekStringBasedMap*> QoPekConfigData::getFunctionsPerAxisNcGL()
{
    return d->m_functionsPerAxisNcGL;
}
QVector<QoPekStringBasedMap*> QoPekConfigData::getFunctionsPerAxisDbGL()
{
    return d->m_functionsPerAxisDbGL;
}
QVector<QoPekStringBasedMap*> QoPekConfigData::getFunctionsPerAxisKX31()
{
    return d->m_functionsPerAxisKX31;
}
QVector<QoPekStringBasedMap*> QoPekConfigData::getFunctionsPerAxisDBGL()
{
    return d->m_functionsPerAxisDBGL;
}

int QoPekConfigData::getCountCheckSumsAxDrvSpecDbGL() const
{
    return d->m_checkSumsAxDrvSpecDbGL.size();
}
int QoPekConfigData::getCountCheckSumsAxisSpecNcGL() const
{
    return d->m_checkSumsAxisSpecNcGL.size();
}
int QoPekConfigData::getCountConfigurationPlanDbGL() const
{
    return d->m_configurationPlanDbGL.size();
}
int QoPekConfigData::getCountConfigurationPlanNcGL() const
{
    return d->m_configurationPlanNcGL.size();
}
int QoPekConfigData::getCountCtrlDrvDev() const
{
    return d->m_ctrlDrvDev.size();
}
int QoPekConfigData::getCountElectronicNCAxesDbGL() const
{
    return d->m_electronicNCAxesDbGL.size();
}
int QoPekConfigData::getCountElectronicNCAxesNcGL() const
{
    return d->m_electronicNCAxesNcGL.size();
}
int QoPekConfigData::getCountFuncPerAxisDbGL() const
{
    return d->m_functionsPerAxisDbGL.size();
}
int QoPekConfigData::getCountFuncPerAxisNcGL() const
{
    return d->m_functionsPerAxisNcGL.size();
}
int QoPekConfigData::getCountFuncPerAxisKX31() const
{
    return d->m_functionsPerAxisKX31.size();
}
int QoPekConfigData::getCountPlcDrivesDbGL() const
{
    return d->m_plcDrivesDbGL.size();
}

QMap<QString, QoPekDbGLParameterList> QoPekConfigData::getDbGLParameterList()
{
    return d->m_dbGLParameterList;
}
QStringList QoPekConfigData::getFailedParameters()
{
    return d->m_failedParameters;
}
bool QoPekConfigData::hasNcGlSafetyAxes() const
{
    return d->m_hasNcGlSafetyAxes;
}
