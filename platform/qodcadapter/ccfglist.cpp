#include "ccfglist.h"

#include <qosimcontrol.h>
#include <qosimdrives.h>

struct CCfgListDoObjItems
{
    QVector<QoSim::DriveObject> objects;
};

namespace {

const QoSim::DriveObject* itemAt(const CCfgListDoObjItems* items, unsigned long ulIdx)
{
    if (!items || ulIdx >= static_cast<unsigned long>(items->objects.size()))
        return nullptr;
    return &items->objects.at(static_cast<int>(ulIdx));
}

} // namespace

CCfgListDoObj::CCfgListDoObj() = default;
CCfgListDoObj::~CCfgListDoObj() = default;

long CCfgListDoObj::Create(unsigned long ulKind)
{
    m_items.reset();
    QoSim::control().logCall(QStringLiteral("CCfgListDoObj::Create"), QString::number(ulKind));
    long code = 0;
    if (QoSim::control().takeFault(QStringLiteral("CCfgListDoObj::Create"), &code))
        return code;
    if (!QoSim::control().isCommunicationOk())
        return QoSim::SIM_ERR_COMM_LOST;
    bool known = false;
    QVector<QoSim::DriveObject> objects = QoSim::drives().objects(ulKind, &known);
    if (!known)
        return QoSim::SIM_ERR_NOT_FOUND;
    m_items.reset(new CCfgListDoObjItems{std::move(objects)});
    return 0;
}

unsigned long CCfgListDoObj::GetNumberOfItems() const
{
    return m_items ? static_cast<unsigned long>(m_items->objects.size()) : 0;
}

unsigned long CCfgListDoObj::GetObjHdl(unsigned long ulIdx) const
{
    const QoSim::DriveObject* item = itemAt(m_items.get(), ulIdx);
    return item ? item->handle : 0;
}

unsigned long CCfgListDoObj::GetDoTypeId(unsigned long ulIdx) const
{
    const QoSim::DriveObject* item = itemAt(m_items.get(), ulIdx);
    return item ? item->typeId : 0;
}

QString CCfgListDoObj::GetDoName(unsigned long ulIdx) const
{
    const QoSim::DriveObject* item = itemAt(m_items.get(), ulIdx);
    return item ? item->name : QString();
}

unsigned long CCfgListDoObj::GetDoId(unsigned long ulIdx) const
{
    const QoSim::DriveObject* item = itemAt(m_items.get(), ulIdx);
    return item ? item->doId : 0;
}

unsigned long CCfgListDoObj::GetCuBusNr(unsigned long ulIdx) const
{
    const QoSim::DriveObject* item = itemAt(m_items.get(), ulIdx);
    return item ? item->cuBusNr : 0;
}

unsigned long CCfgListDoObj::GetCuBusAddr(unsigned long ulIdx) const
{
    const QoSim::DriveObject* item = itemAt(m_items.get(), ulIdx);
    return item ? item->cuBusAddr : 0;
}
