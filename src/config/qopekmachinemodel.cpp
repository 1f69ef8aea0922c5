#include "qopekmachinemodel.h"
#include "qopekvaluemaps_p.h"

#include "../foundation/qopektrace_p.h"

#include "qopekreaderrecords.h"
#include <cdcapi.h>
#include <qomd.h>

#include <QRegularExpression>

namespace {

// A code as the 32-bit value it is, for trace lines.
unsigned long traceCode(long lCode)
{
    return static_cast<uint32_t>(lCode);
}

// Drive-based switching writes 9575 only on firmware from this version on.
constexpr unsigned long s_ulFirmwareWith9575 = 4600000;
const QString s_szNcSafetyEnable = QStringLiteral("$MA_SAFE_FUNCTION_ENABLE");
const QString s_szDbSafetyEnable = QStringLiteral("9601");

// A read-back text as a decimal number; 0 when it is none.
int decimalOrZero(const QString& szText)
{
    bool bOk = false;
    const int iValue = szText.trimmed().toInt(&bOk, 10);
    return bOk ? iValue : 0;
}

QStringList bufferNames(const QString& szParameter)
{
    QStringList names;
    for (int i = 0; i < 8; ++i)
        names.append(QStringLiteral("%1[%2]").arg(szParameter).arg(i));
    return names;
}

QString joinedForTrace(const QStringList& texts)
{
    QString szText;
    for (const QString& szEntry : texts)
        szText += szEntry + QStringLiteral(" | ");
    return szText;
}

} // namespace

// ---------------------------------------------------------------- QoPekKX31

QoPekKX31::QoPekKX31() : m_typeId(0), m_cu(nullptr) {}

QoPekKX31::QoPekKX31(QoPekKX31* pOther) : QoPekVariantBasedMap(pOther), m_typeId(0), m_cu(nullptr)
{
    if (pOther) {
        m_name = pOther->m_name;
        m_typeId = pOther->m_typeId;
    }
}

QoPekKX31::QoPekKX31(const QoPekKX31& other) = default;

QoPekKX31& QoPekKX31::operator=(const QoPekKX31& other) = default;

QoPekKX31::~QoPekKX31() = default;

// ---------------------------------------------------------------- QoPekCU

QoPekCU::QoPekCU() : m_handle(0), m_typeId(0), m_hasDbGlDrive(false) {}

QoPekCU::QoPekCU(QoPekCU* pOther) : QoPekVariantBasedMap(pOther), m_handle(0), m_typeId(0), m_hasDbGlDrive(false)
{
    if (!pOther)
        return;
    m_name = pOther->m_name;
    m_handle = pOther->m_handle;
    m_typeId = pOther->m_typeId;
    copyModulesOf(*pOther);
}

QoPekCU::QoPekCU(const QoPekCU& other)
    : QoPekVariantBasedMap(other)
    , m_name(other.m_name)
    , m_handle(other.m_handle)
    , m_typeId(other.m_typeId)
    , m_hasDbGlDrive(other.m_hasDbGlDrive)
{
    copyModulesOf(other);
}

QoPekCU& QoPekCU::operator=(const QoPekCU& other)
{
    // The modules are owned: assigning a unit to itself must not free them.
    if (this == &other)
        return *this;
    QoPekVariantBasedMap::operator=(other);
    m_name = other.m_name;
    m_handle = other.m_handle;
    m_typeId = other.m_typeId;
    m_hasDbGlDrive = other.m_hasDbGlDrive;
    deleteModules();
    copyModulesOf(other);
    return *this;
}

QoPekCU::~QoPekCU()
{
    deleteModules();
}

QString QoPekCU::getAlarmUsedID() const
{
    static const QRegularExpression separators(QStringLiteral("[\\.:_]"));
    const QStringList parts = m_name.split(separators, Qt::KeepEmptyParts);
    if (parts.size() < 3)
        return m_name.toUpper();
    unsigned long aulNumbers[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        bool bOk = false;
        const unsigned long ulNumber = parts.at(parts.size() - 3 + i).toULong(&bOk, 10);
        aulNumbers[i] = bOk ? ulNumber : 0;
    }
    return QStringLiteral("%1.%2:%3").arg(aulNumbers[0]).arg(aulNumbers[1]).arg(aulNumbers[2]).toUpper();
}

void QoPekCU::addKX31(QoPekKX31* pKX31)
{
    // Owned once: a module in the list twice would be deleted twice.
    if (pKX31 && !m_kx31List.contains(pKX31))
        m_kx31List.append(pKX31);
}

void QoPekCU::copyModulesOf(const QoPekCU& other)
{
    for (QoPekKX31* pSource : other.m_kx31List) {
        if (!pSource)
            continue;
        QoPekKX31* pCopy = new QoPekKX31(pSource);
        pCopy->setCU(this);
        m_kx31List.append(pCopy);
    }
}

void QoPekCU::deleteModules()
{
    for (QoPekKX31*& pKX31 : m_kx31List) {
        delete pKX31;
        pKX31 = nullptr;
    }
    m_kx31List.clear();
}

// ---------------------------------------------------------------- QoPekDrive

QoPekDrive::QoPekDrive()
    : m_handle(0)
    , m_cu(nullptr)
    , m_axis(nullptr)
    , m_busNo(0)
    , m_busAddr(0)
    , m_doId(0)
    , m_axisNumber(0)
    , m_typeId(0)
    , m_doView(0)
    , m_isSafetyDrive(false)
{
}

QoPekDrive::QoPekDrive(QoPekIODrive* pIO) : QoPekDrive()
{
    if (!pIO)
        return;
    m_data = pIO->getData();
    m_attributes = pIO->getAllAttributes();
    m_handle = pIO->getHandle();
    m_busNo = pIO->getBusNo();
    m_busAddr = pIO->getBusAddr();
    m_doId = pIO->getDoId();
    m_doName = pIO->getDoName();
    m_label = pIO->getLabel();
    m_identifier = pIO->getIdentifier();
    m_axisNumber = pIO->getAxisNumber();
    m_typeId = pIO->getTypeId();
    m_moduleType = pIO->getModuleType();
    m_doView = pIO->getDoView();
    m_isSafetyDrive = pIO->isSafetyDrive();
}

QoPekDrive::QoPekDrive(const QoPekDrive& other) = default;

QoPekDrive& QoPekDrive::operator=(const QoPekDrive& other) = default;

QoPekDrive::~QoPekDrive() = default;

QString QoPekDrive::getLabel() const
{
    PEK_TRC3("QoPekDrive::getLabel() =%s", PEK_CZ(m_label));
    return m_label;
}

QString QoPekDrive::getIdString() const
{
    return QStringLiteral("%1.%2:%3").arg(m_busNo).arg(m_busAddr).arg(m_doId);
}

QString QoPekDrive::getAlarmUsedID() const
{
    return getIdString().toUpper();
}

QString QoPekDrive::getStopGroupLabel() const
{
    const QString szLabel = m_axis ? m_axis->getAxStopGroupLabel() : QString();
    PEK_TRC3("QoPekDrive::getStopGroupLabel() =%s", PEK_CZ(szLabel));
    return szLabel;
}

QStringList QoPekDrive::createLinkItems(QoMd* pMd, const QStringList& names)
{
    QStringList items;
    if (!pMd)
        return items;
    QomdAccEnum accType = QOMD_ACC_NONE;
    long lUnit = 0;
    if (pMd->GetAccTypeAndUnitFromHandle(static_cast<long>(m_handle), accType, lUnit) != 0)
        return QStringList();
    if (pMd->GetLinkItem(accType, lUnit, names, items, 0) != 0)
        return QStringList();
    return items;
}

QStringList QoPekDrive::getLinkItems(const QStringList& parameters)
{
    QoMd* pMd = QoMd::createObject("QoPekDrive::getLinkItems");
    const QStringList items = createLinkItems(pMd, parameters);
    QoMd::deleteObject(pMd);
    return items;
}

long QoPekDrive::readDrvData(const QString& szName, QString& rszValue)
{
    long lError = -1;
    QoMd* pMd = QoMd::createObject("QoPekDrive::readDrvData");
    if (pMd) {
        lError = pMd->GetMdByHdl(static_cast<long>(m_handle), szName, rszValue);
        if (lError == 0)
            PEK_TRC2("OK: szName=%s, szValue=%s", PEK_CZ(szName), PEK_CZ(rszValue));
        else
            PEK_TRC1("Fehler beim Lesen von %s: lDriveHdl=0x%lX", PEK_CZ(szName), m_handle);
        QoMd::deleteObject(pMd);
    }
    return lError;
}

long QoPekDrive::readDrvData(const QStringList& names, QVector<QVariant>& rValues)
{
    long lError = -1;
    QoMd* pMd = QoMd::createObject("QoPekDrive::readDrvData");
    if (pMd) {
        lError = pMd->GetMdByHdl(static_cast<long>(m_handle), names, rValues);
        if (lError == 0) {
            QStringList values;
            for (const QVariant& value : qAsConst(rValues))
                values.append(value.toString());
            PEK_TRC2("OK: mdNames=%s, rValues=%s", PEK_CZ(joinedForTrace(names)), PEK_CZ(joinedForTrace(values)));
        } else {
            PEK_TRC1("Fehler beim Lesen von %s: lDriveHdl=0x%lX", PEK_CZ(joinedForTrace(names)), m_handle);
        }
        QoMd::deleteObject(pMd);
    }
    return lError;
}

void QoPekDrive::updateDiagnosticBuffer(const QString& szCodes, const QString& szSecond, const char* szOperation,
                                        const char* szWhat)
{
    const QStringList names = bufferNames(szCodes) + bufferNames(szSecond);
    QVector<QVariant> values;
    const long lError = readDrvData(names, values);
    if (lError != 0 || values.size() != names.size()) {
        PEK_TRC1("QoPekDrive::%s  Update %s failed!", szOperation, szWhat);
        PEK_TRC2("QoPekDrive::%s  lError=0x%lX, %d values for %d names", szOperation, traceCode(lError), values.size(),
                 names.size());
        return;
    }
    for (int i = 0; i < names.size(); ++i) {
        const QVariant& value = values.at(i);
        if (value.isValid() && value.toString() != QLatin1String("#"))
            m_data.insert(names.at(i), value);
        else
            PEK_TRC1("QoPekDrive::%s  Update failed for param: %s", szOperation, PEK_CZ(names.at(i)));
    }
}

void QoPekDrive::updateFaults()
{
    updateDiagnosticBuffer(QStringLiteral("945"), QStringLiteral("2109"), "updateFaults", "faults");
}

void QoPekDrive::updateWarnings()
{
    updateDiagnosticBuffer(QStringLiteral("2122"), QStringLiteral("2125"), "updateWarnings", "warnings");
}

void QoPekDrive::updateGlMessages()
{
    updateDiagnosticBuffer(QStringLiteral("9747"), QStringLiteral("9755"), "updateGlMessages", "safety messages");
}

long QoPekDrive::setPekTestMode(int iTestMode, int& riNewValue, QString& rszMonitoringItem, bool bOnOff)
{
    PEK_TRC0("->QoPekDrive::setPekTestMode, iTestMode=%d bOnOff=%d, drive=%s", iTestMode, bOnOff, PEK_CZ(m_label));
    riNewValue = -1;
    rszMonitoringItem.clear();
    long lError = -1;
    const QString szValue = bOnOff ? QString::fromLatin1(szPEK_ACCEPTANCE_TEST_MARKER) : QStringLiteral("0");

    QoMd* pMd = m_handle ? QoMd::createObject("QoPekDrive::setPekTestMode") : nullptr;
    if (pMd) {
        const bool bNcSafety = m_axis && m_axis->getData(s_szNcSafetyEnable).toBool() && m_axisNumber != 0;
        const bool bDbSafety = getData(s_szDbSafetyEnable).toBool();
        if (bNcSafety)
            lError = setNcTestMode(pMd, iTestMode, szValue, riNewValue, rszMonitoringItem);
        else if (bDbSafety)
            lError = setDriveTestMode(pMd, iTestMode, szValue, bOnOff, riNewValue, rszMonitoringItem);
        else
            PEK_TRC0("Fehler: keine Safety Achse!");
        QoMd::deleteObject(pMd);
    }
    if (lError != 0)
        PEK_TRC0("QoPekDrive::setPekTestMode, Fehler: lError=0x%lx", traceCode(lError));
    PEK_TRC0("<-QoPekDrive::setPekTestMode, lError=0x%lX, riNewValue=%d, rszMonitoringItem=%s", traceCode(lError),
             riNewValue, PEK_CZ(rszMonitoringItem));
    return lError;
}

long QoPekDrive::setNcTestMode(QoMd* pMd, int iTestMode, const QString& szValue, int& riNewValue,
                               QString& rszMonitoringItem)
{
    QString szVariable;
    if (iTestMode == 2) {
        szVariable = QStringLiteral("/nck/MachineAxis/safeAcceptTestSE[%1]").arg(m_axisNumber);
        rszMonitoringItem = szVariable;
    } else {
        const long lError = pMd->PutMdByHdl(static_cast<long>(m_handle), QStringLiteral("9570"), szValue);
        if (lError != 0)
            return lError;
        rszMonitoringItem = QStringLiteral("/nck/MachineAxis/safeAcceptTestState[%1]").arg(m_axisNumber);
        szVariable = QStringLiteral("/nck/MachineAxis/safeAcceptTestMode[%1]").arg(m_axisNumber);
    }
    long lError = pMd->PutVar(szVariable, szValue);
    if (lError == 0) {
        QString szReadBack;
        lError = pMd->GetVar(szVariable, szReadBack);
        riNewValue = decimalOrZero(lError == 0 ? szReadBack : QString());
    }
    return lError;
}

long QoPekDrive::setDriveTestMode(QoMd* pMd, int iTestMode, const QString& szValue, bool bOnOff, int& riNewValue,
                                  QString& rszMonitoringItem)
{
    const long lHandle = static_cast<long>(m_handle);
    unsigned long ulVersion = 0;
    CDcApi api;
    long lError = api.CfgCuFwVersionObj(ulVersion, m_handle);
    PEK_TRC1("QoPekDrive::setPekTestMode DREVIA version=%lu lError=0x%lX", ulVersion, traceCode(lError));
    if (lError != 0)
        return lError;
    const bool bNewFirmware = ulVersion >= s_ulFirmwareWith9575;

    if (!bOnOff && bNewFirmware) {
        QString szCurrent;
        lError = pMd->GetMdByHdl(lHandle, QStringLiteral("9575"), szCurrent);
        if (lError != 0)
            return lError;
        if (decimalOrZero(szCurrent) != 0) {
            lError = pMd->PutMdByHdl(lHandle, QStringLiteral("9575"), QStringLiteral("0"));
            if (lError != 0)
                return lError;
        }
    }
    lError = pMd->PutMdByHdl(lHandle, QStringList{QStringLiteral("9570"), QStringLiteral("9370")},
                             QStringList{szValue, szValue});
    if (lError != 0 || !bOnOff)
        return lError;
    if (iTestMode == 2 && bNewFirmware) {
        lError = pMd->PutMdByHdl(lHandle, QStringLiteral("9575"), szValue);
        if (lError != 0)
            return lError;
    }
    QString szStatus;
    lError = pMd->GetMdByHdl(lHandle, QStringLiteral("9571"), szStatus);
    riNewValue = decimalOrZero(lError == 0 ? szStatus : QString());
    const QStringList items = createLinkItems(pMd, QStringList{QStringLiteral("9371")});
    if (!items.isEmpty())
        rszMonitoringItem = items.first();
    return lError;
}

// ---------------------------------------------------------------- QoPekAxis

QoPekAxis::QoPekAxis(QoPekIOAxis* pIO)
    : m_axisNumber(0), m_channel(0), m_axisType(0), m_assignedDrive(nullptr), m_hasNcSafety(false)
{
    if (!pIO)
        return;
    m_data = pIO->getData();
    m_attributes = pIO->getAllAttributes();
    m_axisNumber = pIO->getAxisNumber();
    m_channel = pIO->getChannel();
    m_axisType = pIO->getAxisType();
    m_name = pIO->getName();
    m_label = pIO->getLabel();
    m_hasNcSafety = pIO->isNcGlSafetyAxis();
}

QoPekAxis::QoPekAxis(const QoPekAxis& other) = default;

QoPekAxis& QoPekAxis::operator=(const QoPekAxis& other) = default;

QoPekAxis::~QoPekAxis() = default;

void QoPekAxis::setAxStopGroup(const QString& szLabel, const QStringList& labels)
{
    m_stopGroupLabel = szLabel;
    m_stopGroupLabelList = labels;
}

QString QoPekAxis::getNameWithNumber() const
{
    // Concatenated: every axis of a stop group lists the whole group.
    return QLatin1String("AX") + QString::number(m_axisNumber) + QLatin1Char(':') + m_name;
}

QString QoPekAxis::readStopGroupValues()
{
    if (!m_stopGroupKey.isEmpty())
        return m_stopGroupKey;
    static const QString s_aszInputs[] = {
        QStringLiteral("$MA_SAFE_EXT_STOP_INPUT[0]"), QStringLiteral("$MA_SAFE_EXT_STOP_INPUT[1]"),
        QStringLiteral("$MA_SAFE_EXT_STOP_INPUT[2]"), QStringLiteral("$MA_SAFE_EXT_STOP_INPUT[3]")};
    for (const QString& szInput : s_aszInputs) {
        m_stopGroupKey += qopekValueText(getData(szInput));
        m_stopGroupKey += QLatin1Char('|');
    }
    PEK_TRC2("readStopGroupValues AX%ld=%s", static_cast<long>(m_axisNumber), PEK_CZ(m_stopGroupKey));
    return m_stopGroupKey;
}

QStringList QoPekAxis::createLinkItems(QoMd* pMd, const QStringList& names)
{
    QStringList items;
    if (!pMd)
        return items;
    if (pMd->GetLinkItem(QOMD_ACC_AXIS, static_cast<long>(m_axisNumber), names, items, 0) != 0)
        return QStringList();
    return items;
}

// ---------------------------------------------------------------- QoPekNCK

QoPekNCK::QoPekNCK() : m_type(0) {}

QoPekNCK::QoPekNCK(QoPekNCK_IO* pIO) : m_type(0)
{
    if (!pIO)
        return;
    m_type = pIO->getType();
    m_typeName = pIO->getTypeName();
    m_serialNumber = pIO->getSerialNumber();
}

QoPekNCK::QoPekNCK(const QoPekNCK& other) = default;

QoPekNCK::QoPekNCK(QoPekNCK&& other) noexcept = default;

QoPekNCK& QoPekNCK::operator=(const QoPekNCK& other) = default;

QoPekNCK& QoPekNCK::operator=(QoPekNCK&& other) noexcept = default;

QoPekNCK::~QoPekNCK() = default;

// ---------------------------------------------------------------- QoPekGeneralMachineData

QoPekGeneralMachineData::QoPekGeneralMachineData(QoPekGeneralMachineDataIO* pIO) : QoPekVariantBasedMap(pIO) {}

QoPekGeneralMachineData::~QoPekGeneralMachineData() = default;

QStringList QoPekGeneralMachineData::createLinkItems(QoMd* pMd, const QStringList& names)
{
    QStringList items;
    if (!pMd)
        return items;
    if (pMd->GetLinkItem(QOMD_ACC_GENERAL, 0, names, items, 0) != 0)
        return QStringList();
    return items;
}

// ---------------------------------------------------------------- QoPekSysInfo

QoPekSysInfo::QoPekSysInfo(QoPekSysInfoIO* pIO)
{
    if (pIO)
        m_data = pIO->getData();
}

QoPekSysInfo::~QoPekSysInfo() = default;
