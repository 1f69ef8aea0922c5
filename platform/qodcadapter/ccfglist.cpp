/*
 * Takes snapshots of drive objects or axes from the simulated control and answers index queries
 * from them. The two object lists fill the shared m_items in Create, and the getters of their
 * common base read it through itemAt. The axis list is filled once, in its constructor, and keeps
 * any failure code for its getters. Later changes of the configuration do not show in a snapshot
 * already taken.
 */
#include "ccfglist.h"

#include <qosimcontrol.h>
#include <qosimdrives.h>

// Defined here so that the header needs no simulator types. The unique_ptr to it can only be
// destroyed where the type is complete, which is why the empty destructors stand in this file.
struct CCfgListDoObjItems
{
    QVector<QoSim::DriveObject> objects;
};

namespace {

const QoSim::DriveObject* itemAt(const CCfgListDoObjItems* items, unsigned long ulIdx)
{
    // A list that was never created, or whose Create failed, counts as empty. With three items,
    // index 2 is the last valid one and index 3 gives null.
    if (!items || ulIdx >= static_cast<unsigned long>(items->objects.size()))
        return nullptr;
    // Points into the snapshot, so it must not be kept beyond the next Create.
    return &items->objects.at(static_cast<int>(ulIdx));
}

// Logs the call; the injected or communication failure code, or 0.
long enter(const char* call, const QString& detail)
{
    return QoSim::control().enterCall(call, detail);
}

} // namespace

// ---------------------------------------------------------------- CCfgListDoObjIndex

CCfgListDoObjIndex::CCfgListDoObjIndex() = default;
CCfgListDoObjIndex::~CCfgListDoObjIndex() = default;

unsigned long CCfgListDoObjIndex::GetNumberOfItems() const
{
    return m_items ? static_cast<unsigned long>(m_items->objects.size()) : 0;
}

unsigned long CCfgListDoObjIndex::GetObjHdl(unsigned long ulIdx) const
{
    const QoSim::DriveObject* item = itemAt(m_items.get(), ulIdx);
    return item ? item->handle : 0;
}

unsigned long CCfgListDoObjIndex::GetDoTypeId(unsigned long ulIdx) const
{
    const QoSim::DriveObject* item = itemAt(m_items.get(), ulIdx);
    return item ? item->typeId : 0;
}

QString CCfgListDoObjIndex::GetDoName(unsigned long ulIdx) const
{
    const QoSim::DriveObject* item = itemAt(m_items.get(), ulIdx);
    return item ? item->name : QString();
}

unsigned long CCfgListDoObjIndex::GetDoId(unsigned long ulIdx) const
{
    const QoSim::DriveObject* item = itemAt(m_items.get(), ulIdx);
    return item ? item->doId : 0;
}

unsigned long CCfgListDoObjIndex::GetCuBusNr(unsigned long ulIdx) const
{
    const QoSim::DriveObject* item = itemAt(m_items.get(), ulIdx);
    return item ? item->cuBusNr : 0;
}

unsigned long CCfgListDoObjIndex::GetCuBusAddr(unsigned long ulIdx) const
{
    const QoSim::DriveObject* item = itemAt(m_items.get(), ulIdx);
    return item ? item->cuBusAddr : 0;
}

// ---------------------------------------------------------------- CCfgListDoObj

CCfgListDoObj::CCfgListDoObj() = default;
CCfgListDoObj::~CCfgListDoObj() = default;

long CCfgListDoObj::Create(unsigned long ulKind)
{
    // The old snapshot goes before the first check, so after any failure the list has 0 items
    // instead of outdated ones.
    m_items.reset();
    const long lError = enter("CCfgListDoObj::Create", QString::number(ulKind));
    if (lError)
        return lError;
    bool known = false;
    QVector<QoSim::DriveObject> objects = QoSim::drives().objects(ulKind, &known);
    // Tells an unknown kind from a known kind without objects; the latter succeeds with 0 items.
    if (!known)
        return QoSim::SIM_ERR_NOT_FOUND;
    m_items.reset(new CCfgListDoObjItems{std::move(objects)});
    return 0;
}

// ---------------------------------------------------------------- CCfgListDoObjCu

CCfgListDoObjCu::CCfgListDoObjCu() = default;
CCfgListDoObjCu::~CCfgListDoObjCu() = default;

long CCfgListDoObjCu::Create(unsigned long ulCuHandle)
{
    m_items.reset();
    const long lError = enter("CCfgListDoObjCu::Create", QString::number(ulCuHandle));
    if (lError)
        return lError;
    bool isUnit = false;
    const QVector<QoSim::DriveObject> units = QoSim::drives().objects(QoSim::Drives::ControlUnitList);
    // The handle must be in the list of control units. One that belongs to a drive is refused,
    // even though the configuration has it.
    for (const QoSim::DriveObject& unit : units)
        isUnit = isUnit || unit.handle == ulCuHandle;
    if (!isUnit)
        return QoSim::SIM_ERR_NOT_FOUND;
    m_items.reset(new CCfgListDoObjItems{QoSim::drives().objectsOfCu(ulCuHandle)});
    return 0;
}

// ---------------------------------------------------------------- CCfgListAx

CCfgListAx::CCfgListAx(unsigned long ulKind, unsigned long ulMask, unsigned long ulFilter)
{
    // A constructor cannot return a code, so it is stored and both getters return it. The kind
    // only goes into the call detail.
    m_lError = enter("CCfgListAx::CCfgListAx",
                     QStringLiteral("%1 0x%2 0x%3").arg(ulKind).arg(ulMask, 0, 16).arg(ulFilter, 0, 16));
    if (m_lError)
        return;
    // Held const: a loop over the returned list itself would copy every axis.
    const QVector<QoSim::Axis> axes = QoSim::drives().axes();
    // An axis is taken when one of its class bits is set in both mask and filter. With mask 0xffff
    // and filter 0xfffc, class 0x4 is taken and class 0x1 is not; class 0 never matches.
    for (const QoSim::Axis& axis : axes)
        if (axis.axisClass & ulMask & ulFilter)
            m_axisNumbers.append(axis.number);
}

CCfgListAx::~CCfgListAx() = default;

long CCfgListAx::GetLength(unsigned long* pCount) const
{
    QoSim::control().logCall(QStringLiteral("CCfgListAx::GetLength"));
    long code = 0;
    // A fault armed for this call comes before the code stored by the constructor.
    if (QoSim::control().takeFault(QStringLiteral("CCfgListAx::GetLength"), &code))
        return code;
    if (m_lError)
        return m_lError;
    if (!pCount)
        return QoSim::SIM_ERR_GENERAL;
    *pCount = static_cast<unsigned long>(m_axisNumbers.size());
    return 0;
}

long CCfgListAx::GetAxNo(unsigned long* pNumber, unsigned long ulIdx) const
{
    long code = 0;
    if (QoSim::control().takeFault(QStringLiteral("CCfgListAx::GetAxNo"), &code))
        return code;
    if (m_lError)
        return m_lError;
    // Indexes count from 0. A null pointer gives the same code as an index past the end.
    if (!pNumber || ulIdx >= static_cast<unsigned long>(m_axisNumbers.size()))
        return QoSim::SIM_ERR_NOT_FOUND;
    *pNumber = m_axisNumbers.at(static_cast<int>(ulIdx));
    return 0;
}
