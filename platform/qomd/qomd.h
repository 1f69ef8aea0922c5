#pragma once
// Stand-in of the machine-data adapter: NC machine data, NC and PLC
// variables and drive parameters of the simulated control.
//
// Every call answers 0 or a negative 32-bit code (sign-extended). A request
// whose values cannot all be read answers SIM_ERR_NO_VALUE and leaves an
// invalid QVariant for each value it could not read.
// With communication lost every call fails with SIM_ERR_COMM_LOST.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

enum QomdAccEnum : long {
    QOMD_ACC_NONE = 0,
    QOMD_ACC_NC = 1,
    QOMD_ACC_GENERAL = 2,
    QOMD_ACC_CHANNEL = 3,
    QOMD_ACC_AXIS = 4,
    QOMD_ACC_DRIVE = 5,
    QOMD_ACC_CU = 6,
};

class QoMd
{
public:
    // Null when no machine-data access can be had (fault "QoMd::createObject").
    static QoMd* createObject(const char* clientName);
    static void deleteObject(QoMd*& pMd);

    long GetMd(QomdAccEnum accType, long unit, const QStringList& names, QVector<QVariant>& values, long reserved);
    long GetVar(const QString& variable, QString& value);
    long GetVar(const QStringList& variables, QVector<QVariant>& values);
    long PutVar(const QString& variable, const QString& value);
    long PutVar(const QStringList& variables, const QStringList& values);
    long GetMdByHdl(long handle, const QString& name, QString& value);
    long GetMdByHdl(long handle, const QStringList& names, QVector<QVariant>& values);
    long PutMdByHdl(long handle, const QString& name, const QString& value);
    long PutMdByHdl(long handle, const QStringList& names, const QStringList& values);
    long GetAccTypeAndUnitFromHandle(long handle, QomdAccEnum& accType, long& unit);
    long GetLinkItem(QomdAccEnum accType, long unit, const QStringList& names, QStringList& items, long reserved);
    // The drive-configuration handle of a unit; 0 when there is none.
    long GetDcHandle(QomdAccEnum accType, long unit);
    bool isLinkPrefixMapped(long handle);

    QString clientName() const { return m_szClientName; }

private:
    explicit QoMd(const QString& clientName) : m_szClientName(clientName) {}
    ~QoMd() = default;
    // Logs the call; the injected or communication failure code, or 0.
    long enter(const char* call, const QString& detail) const;

    QString m_szClientName;
};
