#pragma once
// The machine model of the configuration data: NC kernel, control units with
// their KX31 modules, drives, axes, general machine data and system
// information. The configuration data own every object; the links between
// them are plain pointers, except that a control unit owns its modules.

#include "qopeklogic_export.h"
#include "qopekvaluemaps.h"

#include <QString>
#include <QStringList>
#include <QVector>

// The value that switches the acceptance-test mode of a drive and the
// acceptance-test phase of the axes on, and that the phase test looks for;
// "0" switches both off.
constexpr char szPEK_ACCEPTANCE_TEST_MARKER[] = "172";

class QoPekAxis;
class QoPekCU;
class QoPekGeneralMachineDataIO;
class QoPekIOAxis;
class QoPekIODrive;
class QoPekNCK_IO;
class QoPekSysInfoIO;

// A fail-safe terminal module of a control unit; values are its parameters.
class QOPEKLOGIC_EXPORT QoPekKX31 : public QoPekVariantBasedMap
{
public:
    QoPekKX31();
    // Maps, name and type of the module; belongs to no control unit.
    explicit QoPekKX31(QoPekKX31* pOther);
    // Everything, the control unit included.
    QoPekKX31(const QoPekKX31& other);
    QoPekKX31& operator=(const QoPekKX31& other);
    ~QoPekKX31() override;

    QString getName() const { return m_name; }
    void setName(const QString& szName) { m_name = szName; }
    unsigned long getTypeId() const { return m_typeId; }
    void setTypeId(unsigned long ulTypeId) { m_typeId = ulTypeId; }
    QoPekCU* getCU() const { return m_cu; }
    void setCU(QoPekCU* pCU) { m_cu = pCU; }

private:
    QString m_name;
    unsigned long m_typeId;
    QoPekCU* m_cu;
};

// A drive control unit; values are its parameters. Owns its KX31 modules.
class QOPEKLOGIC_EXPORT QoPekCU : public QoPekVariantBasedMap
{
public:
    QoPekCU();
    // Maps, name, handle and type, and a copy of every module that belongs to
    // the new unit; the drive-based safety flag starts false.
    explicit QoPekCU(QoPekCU* pOther);
    // Like the pointer form, but the flag is copied too.
    QoPekCU(const QoPekCU& other);
    QoPekCU& operator=(const QoPekCU& other);
    ~QoPekCU() override;

    QString getName() const { return m_name; }
    void setName(const QString& szName) { m_name = szName; }
    unsigned long getHandle() const { return m_handle; }
    void setHandle(unsigned long ulHandle) { m_handle = ulHandle; }
    unsigned long getTypeId() const { return m_typeId; }
    void setTypeId(unsigned long ulTypeId) { m_typeId = ulTypeId; }
    bool hasDbglDrive() const { return m_hasDbGlDrive; }
    void setDbglDrive(bool bHasDbGlDrive) { m_hasDbGlDrive = bHasDbGlDrive; }

    // "a.b:c" of the last three parts of the name (split at ".", ":" and "_"),
    // or the name itself when it has fewer; upper case.
    QString getAlarmUsedID() const;

    QVector<QoPekKX31*> getKX31List() const { return m_kx31List; }
    bool hasKX31() const { return !m_kx31List.isEmpty(); }
    // Appends the module and takes ownership of it.
    void addKX31(QoPekKX31* pKX31);

private:
    void copyModulesOf(const QoPekCU& other);
    void deleteModules();

    QString m_name;
    unsigned long m_handle;
    unsigned long m_typeId;
    bool m_hasDbGlDrive;
    QVector<QoPekKX31*> m_kx31List;
};

// A servo or HLA drive object; values are its parameters ("9601", "945[3]").
class QOPEKLOGIC_EXPORT QoPekDrive : public QoPekVariantBasedMap
{
public:
    QoPekDrive();
    // Identity, values and attributes of the record; no control unit, no axis.
    explicit QoPekDrive(QoPekIODrive* pIO);
    QoPekDrive(const QoPekDrive& other);
    QoPekDrive& operator=(const QoPekDrive& other);
    ~QoPekDrive() override;

    unsigned long getHandle() const { return m_handle; }
    void setHandle(unsigned long ulHandle) { m_handle = ulHandle; }
    QoPekCU* getCU() const { return m_cu; }
    void setCU(QoPekCU* pCU) { m_cu = pCU; }
    QoPekAxis* getAxis() const { return m_axis; }
    void setAxis(QoPekAxis* pAxis) { m_axis = pAxis; }
    unsigned long getBusNo() const { return m_busNo; }
    void setBusNo(unsigned long ulBusNo) { m_busNo = ulBusNo; }
    unsigned long getBusAddr() const { return m_busAddr; }
    void setBusAddr(unsigned long ulBusAddr) { m_busAddr = ulBusAddr; }
    unsigned long getDoId() const { return m_doId; }
    void setDoId(unsigned long ulDoId) { m_doId = ulDoId; }
    QString getDoName() const { return m_doName; }
    void setDoName(const QString& szDoName) { m_doName = szDoName; }
    QString getLabel() const;
    void setLabel(const QString& szLabel) { m_label = szLabel; }
    QString getIdentifier() const { return m_identifier; }
    void setIdentifier(const QString& szIdentifier) { m_identifier = szIdentifier; }
    unsigned long getAxisNumber() const { return m_axisNumber; }
    void setAxisNumber(unsigned long ulAxisNumber) { m_axisNumber = ulAxisNumber; }
    int getTypeId() const { return m_typeId; }
    void setTypeId(int iTypeId) { m_typeId = iTypeId; }
    QString getModuleType() const { return m_moduleType; }
    void setModuleType(const QString& szModuleType) { m_moduleType = szModuleType; }
    unsigned long getDoView() const { return m_doView; }
    void setDoView(unsigned long ulDoView) { m_doView = ulDoView; }
    bool isSafetyDrive() const { return m_isSafetyDrive; }

    // "bus.address:drive object", each in decimal.
    QString getIdString() const;
    // The same address, as alarms name the drive.
    QString getAlarmUsedID() const;

    // Switches the acceptance-test mode of the drive's axis on or off, by the NC
    // variables of the axis (NC-based safety, preferred) or by the drive's
    // parameters (drive-based safety). riNewValue is the mode or state read back
    // (-1: nothing read), rszMonitoringItem the item that follows the test state.
    // 0, -1 when nothing was done, or the adapter's code of the first failing step.
    long setPekTestMode(int iTestMode, int& riNewValue, QString& rszMonitoringItem, bool bOnOff);
    // Drive parameters by the drive's handle ("945[3]"); 0 or the adapter's code,
    // -1 without machine-data access.
    long readDrvData(const QString& szName, QString& rszValue);
    long readDrvData(const QStringList& names, QVector<QVariant>& rValues);
    // Re-read the fault, alarm and safety message buffers into the value map;
    // a value that cannot be read keeps the one stored before.
    void updateFaults();
    void updateWarnings();
    void updateGlMessages();
    // Link items of drive parameters; empty when they cannot be had.
    QStringList getLinkItems(const QStringList& parameters);
    // The stop-group label of the drive's axis; empty without an axis.
    QString getStopGroupLabel() const;

protected:
    // Items for the drive's parameters, in the access area and unit of its handle.
    QStringList createLinkItems(QoMd* pMd, const QStringList& names) override;

private:
    void updateDiagnosticBuffer(const QString& szCodes, const QString& szSecond, const char* szOperation,
                                const char* szWhat);
    long setNcTestMode(QoMd* pMd, int iTestMode, const QString& szValue, int& riNewValue, QString& rszMonitoringItem);
    long setDriveTestMode(QoMd* pMd, int iTestMode, const QString& szValue, bool bOnOff, int& riNewValue,
                          QString& rszMonitoringItem);

    unsigned long m_handle;
    QoPekCU* m_cu;
    QoPekAxis* m_axis;
    unsigned long m_busNo;
    unsigned long m_busAddr;
    unsigned long m_doId;
    QString m_doName;
    QString m_label;
    QString m_identifier;
    unsigned long m_axisNumber;
    int m_typeId;
    QString m_moduleType;
    unsigned long m_doView;
    bool m_isSafetyDrive;
};

// A machine axis of the NC; values are its axis machine data ("$MA_...").
class QOPEKLOGIC_EXPORT QoPekAxis : public QoPekVariantBasedMap
{
public:
    // Identity, values, attributes and the NC-safety mark of the record (none:
    // all empty); no stop group, no drive.
    explicit QoPekAxis(QoPekIOAxis* pIO = nullptr);
    QoPekAxis(const QoPekAxis& other);
    QoPekAxis& operator=(const QoPekAxis& other);
    ~QoPekAxis() override;

    unsigned long getAxisNumber() const { return m_axisNumber; }
    void setAxisNumber(unsigned long ulAxisNumber) { m_axisNumber = ulAxisNumber; }
    unsigned long getChannel() const { return m_channel; }
    void setChannel(unsigned long ulChannel) { m_channel = ulChannel; }
    unsigned long getAxisType() const { return m_axisType; }
    void setAxisType(unsigned int uiAxisType) { m_axisType = uiAxisType; }
    QString getName() const { return m_name; }
    QString getAlarmUsedID() const { return m_name; }
    void setName(const QString& szName) { m_name = szName; }
    QString getLabel() const { return m_label; }
    void setLabel(const QString& szLabel) { m_label = szLabel; }
    QString getAxStopGroupLabel() const { return m_stopGroupLabel; }
    QStringList getAxStopGroupLabelList() const { return m_stopGroupLabelList; }
    void setAxStopGroup(const QString& szLabel, const QStringList& labels);
    QoPekDrive* getAssignedDrive() const { return m_assignedDrive; }
    void setAssignedDrive(QoPekDrive* pDrive) { m_assignedDrive = pDrive; }
    void unassignDrive() { m_assignedDrive = nullptr; }

    // "AX<number>:<name>".
    QString getNameWithNumber() const;
    // The key of the axis's external-stop inputs; computed once, then kept.
    QString readStopGroupValues();

protected:
    // Items for axis machine data of this axis.
    QStringList createLinkItems(QoMd* pMd, const QStringList& names) override;

private:
    unsigned long m_axisNumber;
    unsigned long m_channel;
    unsigned long m_axisType;
    QString m_name;
    QString m_label;
    QString m_stopGroupKey;
    QString m_stopGroupLabel;
    QStringList m_stopGroupLabelList;
    QoPekDrive* m_assignedDrive;
    bool m_hasNcSafety;
};

// The identity of the NC kernel.
class QOPEKLOGIC_EXPORT QoPekNCK
{
public:
    QoPekNCK();
    explicit QoPekNCK(QoPekNCK_IO* pIO);
    QoPekNCK(const QoPekNCK& other);
    QoPekNCK(QoPekNCK&& other) noexcept;
    QoPekNCK& operator=(const QoPekNCK& other);
    QoPekNCK& operator=(QoPekNCK&& other) noexcept;
    ~QoPekNCK();

    unsigned long getType() const { return m_type; }
    QString getTypeName() const { return m_typeName; }
    QString getSerialNumber() const { return m_serialNumber; }

private:
    unsigned long m_type;
    QString m_typeName;
    QString m_serialNumber;
};

// The general NC machine data ("$MN_...", "$ON_...").
class QOPEKLOGIC_EXPORT QoPekGeneralMachineData : public QoPekVariantBasedMap
{
public:
    // Values and attributes of the record (none: empty).
    explicit QoPekGeneralMachineData(QoPekGeneralMachineDataIO* pIO);
    ~QoPekGeneralMachineData() override;

protected:
    // Items for general machine data.
    QStringList createLinkItems(QoMd* pMd, const QStringList& names) override;
};

// The control's system information: key to text, no name, no attributes.
class QOPEKLOGIC_EXPORT QoPekSysInfo : public QoPekStringBasedMap
{
public:
    explicit QoPekSysInfo(QoPekSysInfoIO* pIO);
    ~QoPekSysInfo() override;
};
