#pragma once
// Machine-data area of the simulated control: NC and PLC variables, machine
// data and drive parameters addressed by (access area, unit), drive-object
// handles, the write log, and watchers that hotlinks use to follow values.
//
// Variable paths are compared without case ("/nck/..." and "/Nck/..." name the
// same variable). A path ending in "[a, b]" with plain numbers a <= b that is
// not stored itself reads as the range of its elements "[a]" to "[b]", each
// value followed by "|".

#include "qosimcontrol.h"

#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace QoSim {

// Access areas as the simulated control numbers them.
enum MdArea : long {
    MD_AREA_NC = 1,      // NC-wide data
    MD_AREA_GENERAL = 2, // general machine data ($MN_...)
    MD_AREA_CHANNEL = 3, // channel machine data
    MD_AREA_AXIS = 4,    // axis machine data, unit = axis number
    MD_AREA_DRIVE = 5,   // drive object parameters, unit from the handle
    MD_AREA_CU = 6,      // control unit parameters, unit from the handle
};

constexpr long SIM_ERR_NO_VALUE = code32(0x81000001u);  // a value cannot be read
constexpr long SIM_ERR_READ_ONLY = code32(0x81000002u); // a value cannot be written

class MachineData
{
public:
    static MachineData& instance();

    void reset();

    // --- variables ---
    void setVar(const QString& path, const QVariant& value);
    void removeVar(const QString& path);
    // Reads a variable (range paths included); false when it does not exist.
    bool var(const QString& path, QVariant* value) const;
    // Variables the library may not write (PutVar fails with SIM_ERR_READ_ONLY).
    void setReadOnly(const QString& path, bool readOnly);
    bool isReadOnly(const QString& path) const;

    // --- machine data and parameters ---
    void setMd(long area, long unit, const QString& name, const QVariant& value);
    void removeMd(long area, long unit, const QString& name);
    bool md(long area, long unit, const QString& name, QVariant* value) const;
    // A drive object, control unit or module handle and the address of its parameters.
    void setHandle(long handle, long area, long unit);
    bool handleAddress(long handle, long* area, long* unit) const;
    QList<long> handles() const;
    // The handle whose parameters are at (area, unit); 0 when there is none.
    long handleOf(long area, long unit) const;
    void setParam(long handle, const QString& name, const QVariant& value); // handle must be set
    bool param(long handle, const QString& name, QVariant* value) const;

    // Whether a handle's items need no mapping of their link prefix; true for
    // every known handle unless set otherwise.
    void setLinkPrefixMapped(long handle, bool mapped);
    bool isLinkPrefixMapped(long handle) const;

    // --- values that exist but cannot be read ---
    // An unreadable value reads as missing: a single read fails with
    // SIM_ERR_NO_VALUE, a list request gives an invalid value in its place.
    void setVarUnreadable(const QString& path, bool unreadable = true);
    void setMdUnreadable(long area, long unit, const QString& name, bool unreadable = true);
    void setParamUnreadable(long handle, const QString& name, bool unreadable = true); // handle must be set

    // --- scripted values: what later polls of the control see ---
    // Each later read through the machine-data service (readVar(), readMd(),
    // readParam()) takes the next value of `values`; the last one stays. A
    // value that changes so tells the watchers, so hotlinks report it too.
    void scriptVar(const QString& path, const QVariantList& values);
    void scriptMd(long area, long unit, const QString& name, const QVariantList& values);
    void scriptParam(long handle, const QString& name, const QVariantList& values); // handle must be set
    // var(), md(), param() with the scripts advanced first.
    bool readVar(const QString& path, QVariant* value);
    bool readMd(long area, long unit, const QString& name, QVariant* value);
    bool readParam(long handle, const QString& name, QVariant* value);

    // --- writes as the control takes them ---
    // All or nothing: 0, or SIM_ERR_NOT_FOUND when a name is not one the
    // control has (nothing is created), SIM_ERR_READ_ONLY for a read-only
    // variable, SIM_ERR_GENERAL for an unknown handle or unequal lists. Every
    // write lands in the write log and takes effect: a test-phase write
    // ("/nck/MachineAxis/safeAcceptTestPhase[u1, n]") shows in the check phase
    // ("...safeAcceptCheckPhase[n]"), an NC test mode ("...safeAcceptTestMode[n]")
    // in its test state ("...safeAcceptTestState[n]"), and the drive's
    // acceptance-test modes 9570 and 9370 in its states 9571 and 9371.
    long writeVars(const QStringList& paths, const QStringList& values);
    long writeParams(long handle, const QStringList& names, const QStringList& values);

    // --- reply shaping, for the error paths of the callers ---
    // The next `count` list replies (GetMd, GetVar, GetMdByHdl with lists)
    // hold at most `maxValues` values, whether the request succeeds or fails.
    void limitNextReplies(int maxValues, int count = 1);
    // The next `count` successful list replies hold `extraValues` values more than were asked for.
    void extendNextReplies(int extraValues, int count = 1);
    // The number of values the next list reply of `requested` names holds (consumes one limit or extension).
    int takeReplySize(int requested, bool bSuccess = false);

    // --- hotlink items ---
    // The item under which a hotlink follows one machine datum or parameter.
    static QString linkItem(long area, long unit, const QString& name);
    // The current value behind an item: a variable path or a linkItem().
    bool itemValue(const QString& item, QVariant* value) const;

    // --- write log: "PutVar <path>=<value>", "PutMdByHdl <handle> <name>=<value>" ---
    void logWrite(const QString& entry);
    QStringList writeLog() const;
    void clearWriteLog();

    // --- watchers: called (outside the lock) with the item or path that changed ---
    int addWatcher(std::function<void(const QString& changedKey)> watcher);
    void removeWatcher(int id);

private:
    MachineData();
    static QString varKey(const QString& path);
    static QString mdKey(long area, long unit, const QString& name);
    void notify(const QString& key);
    // Moves the next scripted value of `key` into `store`; true when the value changed.
    bool advanceScript(QMap<QString, QVariant>& store, const QString& key);
    // The values a write changes as well (key -> value), by the written key.
    static QList<QPair<QString, QVariant>> varEffects(const QString& key, const QVariant& value);
    static QStringList paramEffects(const QString& name);

    mutable QMutex m_mutex{QMutex::Recursive};
    QMap<QString, QVariant> m_vars;    // lower-case path -> value
    QMap<QString, bool> m_readOnly;    // lower-case path
    QMap<QString, QVariant> m_md;      // "area:unit:name" -> value
    QMap<QString, bool> m_unreadable;  // variable or machine-data keys
    QMap<QString, QVariantList> m_scripts; // variable or machine-data keys
    QMap<long, QPair<long, long>> m_handles;
    QMap<long, bool> m_unmappedHandles; // known handles whose link prefix is not mapped
    int m_replyLimit = -1;
    int m_replyLimitCount = 0;
    int m_replyExtra = 0;
    int m_replyExtraCount = 0;
    QStringList m_writeLog;
    QMap<int, std::function<void(const QString&)>> m_watchers;
    int m_nextWatcher = 1;
};

inline MachineData& machineData()
{
    return MachineData::instance();
}

} // namespace QoSim
