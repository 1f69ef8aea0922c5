/*
 * Keeps a mutex-guarded map of global checksums with their masters, which the setters fill and
 * globals() returns as a copy.
 */
#include "qosimchecksums.h"

#include "qosimcontrol.h"

#include <QMutexLocker>

namespace QoSim {

Checksums& Checksums::instance()
{
    static Checksums s_checksums;
    return s_checksums;
}

Checksums::Checksums()
{
    // Registered on first use of the area; a control reset before that has nothing to clear here.
    control().addResetHandler(QStringLiteral("checksums"), [this] { reset(); });
}

void Checksums::reset()
{
    QMutexLocker lock(&m_mutex);
    m_globals.clear();
}

void Checksums::setGlobal(int type, quint64 value, bool valid)
{
    QMutexLocker lock(&m_mutex);
    // An existing entry is updated in place, so its masters stay.
    GlobalChecksumEntry& entry = m_globals[type];
    entry.value = value;
    entry.valid = valid;
}

void Checksums::setMaster(int globalType, int masterType, const QString& name, quint64 value, bool valid)
{
    QMutexLocker lock(&m_mutex);
    m_globals[globalType].masters.insert(masterType, MasterChecksumEntry{name, value, valid});
}

void Checksums::removeGlobal(int type)
{
    QMutexLocker lock(&m_mutex);
    m_globals.remove(type);
}

QMap<int, GlobalChecksumEntry> Checksums::globals() const
{
    QMutexLocker lock(&m_mutex);
    return m_globals;
}

} // namespace QoSim
