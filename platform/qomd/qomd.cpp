/*
 * Turns machine-data, variable and handle requests into lookups in the simulated control's shared
 * store. A request first passes enterCall, which logs it and may answer with a failure code;
 * values are read or written only when it gives 0. List reads share readEach, which shapes the
 * reply, and single writes go through their list overloads. The object itself keeps only the
 * client name and the two description records that the Acx calls fill and hand out by pointer.
 */
#include "qomd.h"

#include <qosimcontrol.h>
#include <qosimmd.h>
#include <qosimtexts.h>

using QoSim::machineData;

namespace {

QString valueText(const QVariant& value)
{
    return value.toString();
}

// One value per name, invalid where `lookup` finds none: like the control, a
// list request succeeds when some of its names cannot be read. The reply holds
// no more values than the simulated control's reply limit allows.
template <class Lookup>
long readEach(const QStringList& names, QVector<QVariant>& values, Lookup lookup)
{
    for (const QString& name : names) {
        QVariant value;
        // The lookup's result is not looked at: a value it does not fill stays invalid but keeps
        // its place, so value i belongs to name i.
        lookup(name, &value);
        values.append(value);
    }
    const int iAsked = values.size();
    // The size can come out smaller or larger than asked. With three names, a size of 2 drops the
    // third value, and a size of 4 adds a fourth one holding "surplus".
    values.resize(machineData().takeReplySize(iAsked, true));
    for (int i = iAsked; i < values.size(); ++i)
        values[i] = QStringLiteral("surplus");
    return 0;
}

QoSim::Control::Targets pathTargets(const QStringList& paths)
{
    QoSim::Control::Targets targets;
    targets.paths = paths;
    return targets;
}

// Pass hasHandle as false when the address has no handle, so that the 0 in handle is not taken for
// a real one.
QoSim::Control::Targets paramTargets(const QStringList& names, long handle, bool hasHandle = true)
{
    QoSim::Control::Targets targets;
    targets.params = names;
    targets.handle = handle;
    targets.hasHandle = hasHandle;
    return targets;
}

// The description lookups come once per read name: their log detail is only
// built while the call log records.
template <class Detail> long enterDescribed(const char* call, Detail detail)
{
    return QoSim::control().enterCall(call, QoSim::control().isCallLogEnabled() ? detail() : QString());
}

} // namespace

QoMd* QoMd::createObject(const char* clientName)
{
    const QString name = QString::fromLatin1(clientName ? clientName : "");
    QoSim::control().logCall(QStringLiteral("QoMd::createObject"), name);
    long code = 0;
    if (QoSim::control().takeFault(QStringLiteral("QoMd::createObject"), &code))
        return nullptr;
    // The caller owns the object and must return it through deleteObject, as the destructor is
    // private.
    return new QoMd(name);
}

void QoMd::deleteObject(QoMd*& pMd)
{
    // The name is read for the log before the object goes. A null pointer is neither logged nor an
    // error, and since the caller's pointer is nulled below, a second call does nothing.
    if (pMd)
        QoSim::control().logCall(QStringLiteral("QoMd::deleteObject"), pMd->m_szClientName);
    delete pMd;
    pMd = nullptr;
}

long QoMd::enter(const char* call, const QString& detail) const
{
    return QoSim::control().enterCall(call, detail);
}

long QoMd::GetMd(QomdAccEnum accType, long unit, const QStringList& names, QVector<QVariant>& values, long)
{
    // Emptied before anything can fail, so no value of an earlier request is left in the reply.
    values.clear();
    const long lError = QoSim::control().enterCall(
        "QoMd::GetMd", QStringLiteral("%1 %2 %3").arg(accType).arg(unit).arg(names.join(',')),
        paramTargets(names, machineData().handleOf(accType, unit), machineData().handleOf(accType, unit) != 0));
    if (lError) {
        // Growing the emptied list creates invalid values, so a failed request for three names can
        // still hand back three entries beside the error code. Callers have to look at the code,
        // not at the size.
        values.resize(machineData().takeReplySize(names.size()));
        return lError;
    }
    return readEach(names, values,
                    [&](const QString& name, QVariant* value) { return machineData().readMd(accType, unit, name, value); });
}

long QoMd::GetVar(const QString& variable, QString& value)
{
    const long lError = QoSim::control().enterCall("QoMd::GetVar", variable, pathTargets({variable}));
    if (lError)
        return lError;
    QVariant v;
    // Unlike the list form, a single read reports an unreadable value as an error, and the
    // caller's text stays as it was.
    if (!machineData().readVar(variable, &v))
        return QoSim::SIM_ERR_NO_VALUE;
    value = valueText(v);
    return 0;
}

long QoMd::GetVar(const QStringList& variables, QVector<QVariant>& values)
{
    values.clear();
    const long lError = QoSim::control().enterCall("QoMd::GetVar", variables.join(QLatin1Char(',')), pathTargets(variables));
    if (lError) {
        values.resize(machineData().takeReplySize(variables.size()));
        return lError;
    }
    return readEach(variables, values,
                    [](const QString& variable, QVariant* value) { return machineData().readVar(variable, value); });
}

long QoMd::PutVar(const QString& variable, const QString& value)
{
    // Wrapped as a list of one, so that single and list writes share the same logging, fault
    // handling and store call.
    return PutVar(QStringList{variable}, QStringList{value});
}

long QoMd::PutVar(const QStringList& variables, const QStringList& values)
{
    QStringList pairs;
    for (int i = 0; i < variables.size(); ++i)
        pairs.append(variables.at(i) + QLatin1Char('=') + values.value(i));
    const long lError = QoSim::control().enterCall("QoMd::PutVar", pairs.join(QLatin1Char(',')), pathTargets(variables));
    if (lError)
        return lError;
    return machineData().writeVars(variables, values);
}

long QoMd::GetMdByHdl(long handle, const QString& name, QString& value)
{
    const long lError = QoSim::control().enterCall("QoMd::GetMdByHdl", QStringLiteral("%1 %2").arg(handle).arg(name),
                                                   paramTargets({name}, handle));
    if (lError)
        return lError;
    QVariant v;
    // The parameter name counts only within the given handle, so both go into the lookup and into
    // the fault targets.
    if (!machineData().readParam(handle, name, &v))
        return QoSim::SIM_ERR_NO_VALUE;
    value = valueText(v);
    return 0;
}

long QoMd::GetMdByHdl(long handle, const QStringList& names, QVector<QVariant>& values)
{
    values.clear();
    const long lError = QoSim::control().enterCall(
        "QoMd::GetMdByHdl", QStringLiteral("%1 %2").arg(handle).arg(names.join(',')), paramTargets(names, handle));
    if (lError) {
        values.resize(machineData().takeReplySize(names.size()));
        return lError;
    }
    return readEach(names, values,
                    [&](const QString& name, QVariant* value) { return machineData().readParam(handle, name, value); });
}

long QoMd::PutMdByHdl(long handle, const QString& name, const QString& value)
{
    return PutMdByHdl(handle, QStringList{name}, QStringList{value});
}

long QoMd::PutMdByHdl(long handle, const QStringList& names, const QStringList& values)
{
    QStringList pairs;
    for (int i = 0; i < names.size(); ++i)
        pairs.append(names.at(i) + QLatin1Char('=') + values.value(i));
    // The targets hold the names without their values, while the log detail shows the pairs.
    const long lError = QoSim::control().enterCall(
        "QoMd::PutMdByHdl", QStringLiteral("%1 %2").arg(handle).arg(pairs.join(',')), paramTargets(names, handle));
    if (lError)
        return lError;
    return machineData().writeParams(handle, names, values);
}

long QoMd::GetAccTypeAndUnitFromHandle(long handle, QomdAccEnum& accType, long& unit)
{
    const long lError = QoSim::control().enterCall("QoMd::GetAccTypeAndUnitFromHandle", QString::number(handle),
                                                   paramTargets({}, handle));
    if (lError)
        return lError;
    // The store fills a plain long, since a pointer to the enum would not convert. The enum is
    // based on long, so an area number without an enumerator survives the cast below; accType is
    // set only on success.
    long area = 0;
    if (!machineData().handleAddress(handle, &area, &unit))
        return QoSim::SIM_ERR_NOT_FOUND;
    accType = static_cast<QomdAccEnum>(area);
    return 0;
}

long QoMd::GetLinkItem(QomdAccEnum accType, long unit, const QStringList& names, QStringList& items, long)
{
    items.clear();
    const long lError = QoSim::control().enterCall(
        "QoMd::GetLinkItem", QStringLiteral("%1 %2 %3").arg(accType).arg(unit).arg(names.join(',')),
        paramTargets(names, machineData().handleOf(accType, unit), machineData().handleOf(accType, unit) != 0));
    if (lError)
        return lError;
    // One item per name, in the same order. Nothing after the gate reports a failure, so an item
    // says nothing about whether its value can be read.
    for (const QString& name : names)
        items.append(QoSim::MachineData::linkItem(accType, unit, name));
    return 0;
}

long QoMd::GetDcHandle(QomdAccEnum accType, long unit)
{
    // A failed call gives 0 as well, so the caller cannot tell it from a unit without a handle.
    if (enter("QoMd::GetDcHandle", QStringLiteral("%1 %2").arg(accType).arg(unit)))
        return 0;
    const QList<long> handles = machineData().handles();
    for (long handle : handles) {
        long area = 0, handleUnit = 0;
        // A handle without an address is passed over; if several share the address, the first in
        // the store's order is returned.
        if (machineData().handleAddress(handle, &area, &handleUnit) && area == accType && handleUnit == unit)
            return handle;
    }
    return 0;
}

bool QoMd::isLinkPrefixMapped(long handle)
{
    // A failure reads as "not mapped", and the store is then not asked.
    return enter("QoMd::isLinkPrefixMapped", QString::number(handle)) == 0 && machineData().isLinkPrefixMapped(handle);
}

long QoMd::GetAcxFile(QomdAccEnum accType, long unit, QString& file, long)
{
    file.clear();
    const long lError = enter("QoMd::GetAcxFile", QStringLiteral("%1 %2").arg(accType).arg(unit));
    if (lError)
        return lError;
    const QList<long> handles = machineData().handles();
    for (long handle : handles) {
        long area = 0, handleUnit = 0;
        if (machineData().handleAddress(handle, &area, &handleUnit) && area == accType && handleUnit == unit) {
            // The name is composed from the numbers and no file is opened: axis access (4) with
            // unit 2 gives "acx/a4_u2.acx". A unit that no handle refers to gets no name.
            file = QStringLiteral("acx/a%1_u%2.acx").arg(area).arg(unit);
            return 0;
        }
    }
    return QoSim::SIM_ERR_NOT_FOUND;
}

const QoacxStructDrvPdType* QoMd::AcxGetDrivePdElemNr(QomdAccEnum accType, long number, long unit)
{
    // The failure code is lost here: null stands for a failed call as well as for a missing
    // description. The unit appears only in the log; the description depends on accType and
    // number.
    if (enterDescribed("QoMd::AcxGetDrivePdElemNr",
                       [&] { return QStringLiteral("%1 %2 %3").arg(accType).arg(number).arg(unit); }))
        return nullptr;
    unsigned displayType = 0, decimals = 0;
    if (!QoSim::texts().driveParamDescription(accType, number, &displayType, &decimals))
        return nullptr;
    // Reset first, so that fields not set below are zero and nothing of the previous parameter
    // remains. The caller gets a pointer to this member, so its contents change with the next
    // successful call.
    m_drvPd = QoacxStructDrvPdType{};
    m_drvPd.ulNumber = static_cast<uint32_t>(number);
    // Three bits hold the decimal places, shifted to bits 8 to 10: 3 places give 0x300.
    m_drvPd.ulFormat = (decimals & 0x7u) << 8;
    m_drvPd.usDisplayType = static_cast<uint16_t>(displayType);
    return &m_drvPd;
}

const QoacxStructTeaType* QoMd::AcxGetTeaElemNr(QomdAccEnum accType, long number, long unit)
{
    if (enterDescribed("QoMd::AcxGetTeaElemNr",
                       [&] { return QStringLiteral("%1 %2 %3").arg(accType).arg(number).arg(unit); }))
        return nullptr;
    unsigned displayType = 0;
    if (!QoSim::texts().mdDescription(accType, number, &displayType))
        return nullptr;
    // A record of its own, so a drive description fetched earlier stays intact. The display type
    // has only 8 bits here, against 16 in the drive record.
    m_tea = QoacxStructTeaType{};
    m_tea.ulNumber = static_cast<uint32_t>(number);
    m_tea.ucDisplayType = static_cast<uint8_t>(displayType);
    return &m_tea;
}
