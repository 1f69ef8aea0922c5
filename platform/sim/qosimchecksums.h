#pragma once
// Safety checksums of the simulated control: the global checksums of the
// installation, each with the master checksums it covers, as the checksum
// reader stand-in hands them out. A type that is not stored is not valid.

#include <QMap>
#include <QMutex>
#include <QString>

namespace QoSim {

struct MasterChecksumEntry
{
    QString name;
    quint64 value = 0;
    bool valid = false;
};

struct GlobalChecksumEntry
{
    quint64 value = 0;
    bool valid = false;
    QMap<int, MasterChecksumEntry> masters;
};

class Checksums
{
public:
    static Checksums& instance();

    // No checksum at all.
    void reset();

    void setGlobal(int type, quint64 value, bool valid);
    // Also creates the global checksum, not valid, when it is not stored yet.
    void setMaster(int globalType, int masterType, const QString& name, quint64 value, bool valid);
    void removeGlobal(int type);
    QMap<int, GlobalChecksumEntry> globals() const;

private:
    Checksums();
    mutable QMutex m_mutex;
    QMap<int, GlobalChecksumEntry> m_globals;
};

inline Checksums& checksums()
{
    return Checksums::instance();
}

} // namespace QoSim
