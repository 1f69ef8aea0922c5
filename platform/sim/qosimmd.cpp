/*
 * Keeps the simulated control's variables, machine data, handles and scripted reply sizes in maps
 * behind one mutex, as a single shared instance that a control reset empties. Variables are found
 * by a normalised path, machine data by area, unit and name; a handle is another way to an area
 * and unit, and link items lead back to either store. Setting or removing a value changes the map
 * under the lock, releases it, then calls the watchers with the normalised key. Reads return false
 * for a missing or unreadable value and accept a null result pointer as a pure existence test.
 */
#include "qosimmd.h"

#include "qosimcontrol.h"
#include "qosimdrives.h"
#include "qosimmotion.h"

#include <QMutexLocker>
#include <QRegularExpression>

namespace QoSim {

MachineData& MachineData::instance()
{
    static MachineData s_data;
    return s_data;
}

MachineData::MachineData()
{
    // The handler captures this, which works because the instance is a function-local static. It
    // is registered on first use; before that there is no state to clear.
    Control::instance().addResetHandler(QStringLiteral("machinedata"), [this] { reset(); });
}

// Empties the maps without notifying, so watchers hear nothing of values that vanish here.
void MachineData::reset()
{
    QMutexLocker lock(&m_mutex);
    m_vars.clear();
    m_readOnly.clear();
    m_md.clear();
    m_unreadable.clear();
    m_scripts.clear();
    m_handles.clear();
    m_unmappedHandles.clear();
    // With the count at 0 this limit is never looked at; takeReplySize() tests the count first.
    m_replyLimit = -1;
    m_replyLimitCount = 0;
    m_replyExtra = 0;
    m_replyExtraCount = 0;
    m_writeLog.clear();
    // Watchers belong to live hotlinks; they unregister themselves.
}

// Case and spaces don't distinguish variables: " /Nck/X[1, 3]" becomes "/nck/x[1,3]". The patterns
// in measuredPosition() and var() rely on this form.
QString MachineData::varKey(const QString& path)
{
    QString key = path.trimmed().toLower();
    key.remove(QLatin1Char(' '));
    return key;
}

// Unlike varKey(), this upper-cases the name and keeps inner spaces: area 4, unit 1, "$ma_x" gives
// "4:1:$MA_X".
QString MachineData::mdKey(long area, long unit, const QString& name)
{
    return QStringLiteral("%1:%2:%3").arg(area).arg(unit).arg(name.trimmed().toUpper());
}

QString MachineData::linkItem(long area, long unit, const QString& name)
{
    // Like the control's own paths, the unit goes into the index bracket right
    // after the name: "/Md/A4/$MA_X[u1]", "/Md/A5/945[u3, 1]".
    static const QRegularExpression indexed(QStringLiteral("^(.*)\\[([^\\]]*)\\]$"));
    // An index already in the name moves behind the unit: area 5, unit 3, "945[1]" gives
    // "/Md/A5/945[u3, 1]". itemValue() undoes this, so both patterns must change together.
    const QRegularExpressionMatch match = indexed.match(name);
    if (match.hasMatch())
        return QStringLiteral("/Md/A%1/%2[u%3, %4]").arg(area).arg(match.captured(1)).arg(unit).arg(match.captured(2));
    return QStringLiteral("/Md/A%1/%2[u%3]").arg(area).arg(name).arg(unit);
}

void MachineData::setVar(const QString& path, const QVariant& value)
{
    const QString key = varKey(path);
    {
        QMutexLocker lock(&m_mutex);
        m_vars.insert(key, value);
    }
    notify(key);
}

// Once a stored measured position is removed, var() answers with the simulated axis again.
void MachineData::removeVar(const QString& path)
{
    const QString key = varKey(path);
    {
        QMutexLocker lock(&m_mutex);
        m_vars.remove(key);
    }
    notify(key);
}

// The NC's measured positions of an axis that no stored value overrides: the
// simulated axis' position now, so that a test starts where the last one left it.
static bool measuredPosition(const QString& key, QVariant* value)
{
    static const QRegularExpression s_measPos(QStringLiteral("^/nck/machineaxis/measpos[12]\\[(?:u1,)?(\\d+)\\]$"));
    const QRegularExpressionMatch match = s_measPos.match(key);
    // 0 stands for no match, so an index of 0 is refused along with axes that drives() doesn't
    // know. var() calls this with m_mutex held.
    const unsigned long axis = match.hasMatch() ? match.captured(1).toULong() : 0;
    if (axis == 0 || !drives().axis(axis, nullptr))
        return false;
    if (value)
        *value = motion().sample(axis, motion().now()).position;
    return true;
}

// The order decides who wins: an unreadable mark hides everything, then a value stored under the
// exact key, then the live axis position, and last a range put together from single elements.
bool MachineData::var(const QString& path, QVariant* value) const
{
    const QString key = varKey(path);
    QMutexLocker lock(&m_mutex);
    if (m_unreadable.contains(key))
        return false;
    auto it = m_vars.constFind(key);
    if (it != m_vars.constEnd()) {
        if (value)
            *value = *it;
        return true;
    }
    if (measuredPosition(key, value))
        return true;
    static const QRegularExpression range(QStringLiteral("^(.*)\\[(\\d+),(\\d+)\\]$"));
    const QRegularExpressionMatch match = range.match(key);
    if (!match.hasMatch())
        return false;
    const int first = match.captured(2).toInt();
    const int last = match.captured(3).toInt();
    // Bounds the loop, which runs while the lock is held; a reversed range fails too.
    if (first > last || last - first > 4096)
        return false;
    QString text;
    // "x[2,4]" joins x[2], x[3] and x[4] as "a|b|c|", with a bar after the last one as well. One
    // missing or unreadable element fails the whole range. Only stored values count here, not live
    // positions.
    for (int i = first; i <= last; ++i) {
        const QString elementKey = QStringLiteral("%1[%2]").arg(match.captured(1)).arg(i);
        auto element = m_vars.constFind(elementKey);
        if (element == m_vars.constEnd() || m_unreadable.contains(elementKey))
            return false;
        text += element->toString() + QLatin1Char('|');
    }
    if (value)
        *value = text;
    return true;
}

// Only records the mark; setVar() doesn't consult it.
void MachineData::setReadOnly(const QString& path, bool readOnly)
{
    QMutexLocker lock(&m_mutex);
    if (readOnly)
        m_readOnly.insert(varKey(path), true);
    else
        m_readOnly.remove(varKey(path));
}

bool MachineData::isReadOnly(const QString& path) const
{
    QMutexLocker lock(&m_mutex);
    return m_readOnly.contains(varKey(path));
}

void MachineData::setMd(long area, long unit, const QString& name, const QVariant& value)
{
    const QString key = mdKey(area, unit, name);
    {
        QMutexLocker lock(&m_mutex);
        m_md.insert(key, value);
    }
    notify(key);
}

void MachineData::removeMd(long area, long unit, const QString& name)
{
    const QString key = mdKey(area, unit, name);
    {
        QMutexLocker lock(&m_mutex);
        m_md.remove(key);
    }
    notify(key);
}

bool MachineData::md(long area, long unit, const QString& name, QVariant* value) const
{
    QMutexLocker lock(&m_mutex);
    const QString key = mdKey(area, unit, name);
    auto it = m_md.constFind(key);
    if (it == m_md.constEnd() || m_unreadable.contains(key))
        return false;
    if (value)
        *value = *it;
    return true;
}

void MachineData::setHandle(long handle, long area, long unit)
{
    QMutexLocker lock(&m_mutex);
    m_handles.insert(handle, qMakePair(area, unit));
}

bool MachineData::handleAddress(long handle, long* area, long* unit) const
{
    QMutexLocker lock(&m_mutex);
    auto it = m_handles.constFind(handle);
    if (it == m_handles.constEnd())
        return false;
    if (area)
        *area = it->first;
    if (unit)
        *unit = it->second;
    return true;
}

QList<long> MachineData::handles() const
{
    QMutexLocker lock(&m_mutex);
    return m_handles.keys();
}

// Searches by value, as the map is keyed by handle; 0 means that no handle has this address.
long MachineData::handleOf(long area, long unit) const
{
    QMutexLocker lock(&m_mutex);
    for (auto it = m_handles.constBegin(); it != m_handles.constEnd(); ++it)
        if (it->first == area && it->second == unit)
            return it.key();
    return 0;
}

// An unknown handle is ignored without a notification. handleAddress() has released the mutex
// before setMd() takes it again.
void MachineData::setParam(long handle, const QString& name, const QVariant& value)
{
    long area = 0, unit = 0;
    if (handleAddress(handle, &area, &unit))
        setMd(area, unit, name, value);
}

bool MachineData::param(long handle, const QString& name, QVariant* value) const
{
    long area = 0, unit = 0;
    return handleAddress(handle, &area, &unit) && md(area, unit, name, value);
}

// Only the exceptions are stored, so a handle from setHandle() counts as mapped until it is
// switched off here.
void MachineData::setLinkPrefixMapped(long handle, bool mapped)
{
    QMutexLocker lock(&m_mutex);
    if (mapped)
        m_unmappedHandles.remove(handle);
    else
        m_unmappedHandles.insert(handle, true);
}

bool MachineData::isLinkPrefixMapped(long handle) const
{
    QMutexLocker lock(&m_mutex);
    return m_handles.contains(handle) && !m_unmappedHandles.contains(handle);
}

// A negative limit becomes 0, which makes the next count replies empty.
void MachineData::limitNextReplies(int maxValues, int count)
{
    QMutexLocker lock(&m_mutex);
    m_replyLimit = maxValues < 0 ? 0 : maxValues;
    m_replyLimitCount = count;
}

void MachineData::extendNextReplies(int extraValues, int count)
{
    QMutexLocker lock(&m_mutex);
    m_replyExtra = extraValues < 0 ? 0 : extraValues;
    m_replyExtraCount = count;
}

// Each call uses up one scripted reply. Limits go first and are spent by failed replies too;
// extensions wait until no limit is left and apply only to successful ones. With limit (2, 1) and
// extension (1, 1), three successful requests for 5 values yield 2, 6 and 5.
int MachineData::takeReplySize(int requested, bool bSuccess)
{
    QMutexLocker lock(&m_mutex);
    if (bSuccess && m_replyExtraCount > 0 && m_replyLimitCount <= 0) {
        --m_replyExtraCount;
        return requested + m_replyExtra;
    }
    if (m_replyLimitCount <= 0)
        return requested;
    --m_replyLimitCount;
    return qMin(requested, m_replyLimit);
}

bool MachineData::itemValue(const QString& item, QVariant* value) const
{
    static const QRegularExpression linked(
        QStringLiteral("^/Md/A(-?\\d+)/(.+)\\[u(-?\\d+)(?:, ([^\\]]*))?\\]$"));
    const QRegularExpressionMatch match = linked.match(item);
    if (match.hasMatch()) {
        QString name = match.captured(2);
        // Rebuilds the stored name: "/Md/A5/945[u3, 1]" is looked up as "945[1]" in area 5, unit
        // 3.
        if (match.capturedLength(4) > 0)
            name += QLatin1Char('[') + match.captured(4) + QLatin1Char(']');
        return md(match.captured(1).toLong(), match.captured(3).toLong(), name, value);
    }
    return var(item, value);
}

void MachineData::logWrite(const QString& entry)
{
    QMutexLocker lock(&m_mutex);
    m_writeLog.append(entry);
    // Bounded like the call log: the host writes for hours.
    if (m_writeLog.size() > 10000)
        m_writeLog.erase(m_writeLog.begin(), m_writeLog.begin() + 2500);
}

QStringList MachineData::writeLog() const
{
    QMutexLocker lock(&m_mutex);
    return m_writeLog;
}

void MachineData::clearWriteLog()
{
    QMutexLocker lock(&m_mutex);
    m_writeLog.clear();
}

int MachineData::addWatcher(std::function<void(const QString&)> watcher)
{
    QMutexLocker lock(&m_mutex);
    // reset() leaves this counter alone, so a new id can't clash with a watcher that outlived the
    // reset.
    const int id = m_nextWatcher++;
    m_watchers.insert(id, std::move(watcher));
    return id;
}

void MachineData::removeWatcher(int id)
{
    QMutexLocker lock(&m_mutex);
    m_watchers.remove(id);
}

void MachineData::notify(const QString& key)
{
    QList<std::function<void(const QString&)>> watchers;
    {
        QMutexLocker lock(&m_mutex);
        // Calling a copy without the lock lets a watcher read values or unregister itself. One
        // removed meanwhile may still be called from the copy, so what it captures must last that
        // long.
        watchers = m_watchers.values();
    }
    for (const auto& watcher : qAsConst(watchers))
        watcher(key);
}

} // namespace QoSim
