// How the simulated control reacts, beyond storing values: unreadable values,
// scripted values that change on later polls, and writes that take effect.

#include "qosimmd.h"

#include <QMutexLocker>
#include <QRegularExpression>

namespace QoSim {

void MachineData::setVarUnreadable(const QString& path, bool unreadable)
{
    // The map serves as a set: a key is present only while it is marked unreadable.
    QMutexLocker lock(&m_mutex);
    if (unreadable)
        m_unreadable.insert(varKey(path), true);
    else
        m_unreadable.remove(varKey(path));
}

void MachineData::setMdUnreadable(long area, long unit, const QString& name, bool unreadable)
{
    QMutexLocker lock(&m_mutex);
    if (unreadable)
        m_unreadable.insert(mdKey(area, unit, name), true);
    else
        m_unreadable.remove(mdKey(area, unit, name));
}

void MachineData::setParamUnreadable(long handle, const QString& name, bool unreadable)
{
    // The mark is stored under the area and unit behind the handle, so it also holds for access by
    // that address; a handle without an address is ignored.
    long area = 0, unit = 0;
    if (handleAddress(handle, &area, &unit))
        setMdUnreadable(area, unit, name, unreadable);
}

void MachineData::scriptVar(const QString& path, const QVariantList& values)
{
    QMutexLocker lock(&m_mutex);
    // Replaces whatever is left of an earlier script for this key.
    m_scripts.insert(varKey(path), values);
}

void MachineData::scriptMd(long area, long unit, const QString& name, const QVariantList& values)
{
    QMutexLocker lock(&m_mutex);
    m_scripts.insert(mdKey(area, unit, name), values);
}

void MachineData::scriptParam(long handle, const QString& name, const QVariantList& values)
{
    long area = 0, unit = 0;
    if (handleAddress(handle, &area, &unit))
        scriptMd(area, unit, name, values);
}

// Moves one scripted value into the store per read and tells whether it differs from the stored
// one. With 0 stored and the script 0, 5, the first read returns false, the second stores 5 and
// returns true, and later reads find no script and leave 5 in place.
bool MachineData::advanceScript(QMap<QString, QVariant>& store, const QString& key)
{
    QMutexLocker lock(&m_mutex);
    auto it = m_scripts.find(key);
    if (it == m_scripts.end())
        return false;
    const QVariant next = it->takeFirst();
    if (it->isEmpty())
        m_scripts.erase(it);
    auto current = store.constFind(key);
    const bool bChanged = current == store.constEnd() || *current != next;
    store.insert(key, next);
    return bChanged;
}

bool MachineData::readVar(const QString& path, QVariant* value)
{
    const QString key = varKey(path);
    // Called after advanceScript() has released its lock and before the value is fetched, so
    // watchers hear of a scripted change before the reader gets its result.
    if (advanceScript(m_vars, key))
        notify(key);
    return var(path, value);
}

bool MachineData::readMd(long area, long unit, const QString& name, QVariant* value)
{
    const QString key = mdKey(area, unit, name);
    if (advanceScript(m_md, key))
        notify(key);
    return md(area, unit, name, value);
}

bool MachineData::readParam(long handle, const QString& name, QVariant* value)
{
    long area = 0, unit = 0;
    return handleAddress(handle, &area, &unit) && readMd(area, unit, name, value);
}

// Lists the variables that follow a write: putting 2 into
// "/nck/machineaxis/safeaccepttestphase[u1,3]" also sets
// "/nck/machineaxis/safeacceptcheckphase[3]" to 2. The patterns are anchored and match the
// normalised key, not the path as the caller wrote it.
QList<QPair<QString, QVariant>> MachineData::varEffects(const QString& key, const QVariant& value)
{
    // Keys are lower case without blanks.
    static const QRegularExpression testPhase(QStringLiteral("^/nck/machineaxis/safeaccepttestphase\\[u1,(\\d+)\\]$"));
    static const QRegularExpression testMode(QStringLiteral("^/nck/machineaxis/safeaccepttestmode\\[(\\d+)\\]$"));
    QList<QPair<QString, QVariant>> effects;
    QRegularExpressionMatch match = testPhase.match(key);
    if (match.hasMatch())
        effects.append(qMakePair(QStringLiteral("/nck/machineaxis/safeacceptcheckphase[%1]").arg(match.captured(1)), value));
    match = testMode.match(key);
    if (match.hasMatch())
        effects.append(qMakePair(QStringLiteral("/nck/machineaxis/safeacceptteststate[%1]").arg(match.captured(1)), value));
    return effects;
}

// Names the parameters that take over a written value: writing 5 to 9570 also stores 5 in 9571.
QStringList MachineData::paramEffects(const QString& name)
{
    const QString key = name.trimmed();
    if (key == QLatin1String("9570"))
        return {QStringLiteral("9571")};
    if (key == QLatin1String("9370"))
        return {QStringLiteral("9371")};
    return {};
}

long MachineData::writeVars(const QStringList& paths, const QStringList& values)
{
    if (paths.size() != values.size())
        return SIM_ERR_GENERAL;
    QStringList changed;
    {
        QMutexLocker lock(&m_mutex);
        // All paths are checked before the first store, under the same lock as the writes, so a
        // rejected call changes nothing. The first bad path decides the code.
        for (const QString& path : paths) {
            const QString key = varKey(path);
            if (!m_vars.contains(key))
                return SIM_ERR_NOT_FOUND;
            if (m_readOnly.contains(key))
                return SIM_ERR_READ_ONLY;
        }
        for (int i = 0; i < paths.size(); ++i) {
            const QString key = varKey(paths.at(i));
            logWrite(QStringLiteral("PutVar %1=%2").arg(paths.at(i), values.at(i)));
            m_vars.insert(key, values.at(i));
            changed.append(key);
            for (const auto& effect : varEffects(key, values.at(i))) {
                // Effects go straight into the map, without the existence and read-only checks
                // above, and trigger no further effects.
                m_vars.insert(effect.first, effect.second);
                changed.append(effect.first);
            }
        }
    }
    // Notified once all values and effects are stored, so a watcher does not see a half-finished
    // write.
    for (const QString& key : qAsConst(changed))
        notify(key);
    return 0;
}

long MachineData::writeParams(long handle, const QStringList& names, const QStringList& values)
{
    long area = 0, unit = 0;
    if (names.size() != values.size() || !handleAddress(handle, &area, &unit))
        return SIM_ERR_GENERAL;
    QStringList changed;
    {
        QMutexLocker lock(&m_mutex);
        // As in writeVars(), one unknown name rejects the whole call before anything is logged or
        // stored.
        for (const QString& name : names)
            if (!m_md.contains(mdKey(area, unit, name)))
                return SIM_ERR_NOT_FOUND;
        for (int i = 0; i < names.size(); ++i) {
            logWrite(QStringLiteral("PutMdByHdl %1 %2=%3").arg(handle).arg(names.at(i), values.at(i)));
            m_md.insert(mdKey(area, unit, names.at(i)), values.at(i));
            changed.append(mdKey(area, unit, names.at(i)));
            for (const QString& effect : paramEffects(names.at(i))) {
                m_md.insert(mdKey(area, unit, effect), values.at(i));
                changed.append(mdKey(area, unit, effect));
            }
        }
    }
    // Watchers run outside the lock. The alarm watcher takes its own mutex and then reads machine
    // data, so notifying with m_mutex held would take the two in the opposite order.
    for (const QString& key : qAsConst(changed))
        notify(key);
    return 0;
}

} // namespace QoSim
