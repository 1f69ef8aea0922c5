#include "qopekmachinemodel.h"

#include "../foundation/qopektrace_p.h"

#include "qopekreaderrecords.h"
#include <qomd.h>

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
    return QStringLiteral("AX%1:%2").arg(m_axisNumber).arg(m_name);
}

QString QoPekAxis::readStopGroupValues()
{
    if (!m_stopGroupKey.isEmpty())
        return m_stopGroupKey;
    for (int i = 0; i < 4; ++i) {
        m_stopGroupKey += getData(QStringLiteral("$MA_SAFE_EXT_STOP_INPUT[%1]").arg(i)).toString();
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
