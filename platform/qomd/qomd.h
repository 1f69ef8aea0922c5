#pragma once
// Stand-in of the machine-data adapter: NC machine data, NC and PLC
// variables and drive parameters of the simulated control.
//
// Every call answers 0 or a negative 32-bit code (sign-extended). A single
// read of a value that cannot be read answers SIM_ERR_NO_VALUE; a list
// request succeeds with an invalid QVariant for each value it could not read.
// A failed list request gives one invalid value per name (or fewer, as the
// simulated control's reply limit says). Writes go to names the control has
// (SIM_ERR_NOT_FOUND otherwise) and take effect as the simulated control says.
// With communication lost every call fails with SIM_ERR_COMM_LOST.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <cstddef>
#include <cstdint>

enum QomdAccEnum : long {
    QOMD_ACC_NONE = 0,
    QOMD_ACC_NC = 1,
    QOMD_ACC_GENERAL = 2,
    QOMD_ACC_CHANNEL = 3,
    QOMD_ACC_AXIS = 4,
    QOMD_ACC_DRIVE = 5,
    QOMD_ACC_CU = 6,
};

// Areas and lists of the machine-data descriptions, as the text service is
// initialised for machine data.
enum QOACX_AREA : long {
    QOACX_AREA_GENERAL = 0, // general machine data
    QOACX_AREA_CHANNEL = 2,
    QOACX_AREA_AXIS = 3, // axis machine data, unit = axis number
};

enum QOLIST_ENUM : long {
    QOLIST_MD = 1, // the machine-data list
};

// Description of a drive parameter. Callers read the display type and the
// format word (bits 8 to 10: decimal places); the other fields are reserved.
struct QoacxStructDrvPdType
{
    uint32_t ulNumber;
    uint32_t ulAttributes;
    uint32_t ulAccess;
    uint32_t ulFormat;
    uint32_t aulReserved[4];
    uint16_t usUnit;
    uint16_t usDisplayType;
    uint32_t ulReserved;
};
static_assert(offsetof(QoacxStructDrvPdType, ulFormat) == 12, "format word at byte 12");
static_assert(offsetof(QoacxStructDrvPdType, usDisplayType) == 34, "display type at byte 34");

// Description of a machine datum. Callers read the display type.
struct QoacxStructTeaType
{
    uint32_t ulNumber;
    uint32_t aulReserved[6];
    uint16_t usReserved;
    uint8_t ucDisplayType;
    uint8_t ucReserved;
};
static_assert(offsetof(QoacxStructTeaType, ucDisplayType) == 30, "display type at byte 30");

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
    // The description file of a unit; only its name is of interest.
    long GetAcxFile(QomdAccEnum accType, long unit, QString& file, long reserved);
    // Descriptions of a drive parameter and of a machine datum; null when there is
    // none. The record stays valid until the next call of the same kind on this object.
    const QoacxStructDrvPdType* AcxGetDrivePdElemNr(QomdAccEnum accType, long number, long unit);
    const QoacxStructTeaType* AcxGetTeaElemNr(QomdAccEnum accType, long number, long unit);

    QString clientName() const { return m_szClientName; }

private:
    explicit QoMd(const QString& clientName) : m_szClientName(clientName) {}
    ~QoMd() = default;
    // Logs the call; the injected or communication failure code, or 0.
    long enter(const char* call, const QString& detail) const;

    QString m_szClientName;
    QoacxStructDrvPdType m_drvPd{};
    QoacxStructTeaType m_tea{};
};
