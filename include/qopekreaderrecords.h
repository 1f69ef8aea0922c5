#pragma once
// Records that the configuration reader fills while it reads the control; the
// read job copies them into the machine model and drops them with the reader.

#include "qopeklogic_export.h"
#include "qopekvaluemaps.h"

#include <QString>

class QoMdText;

// One drive object (servo or HLA) as read.
class QOPEKLOGIC_EXPORT QoPekIODrive : public QoPekVariantBasedMap
{
public:
    QoPekIODrive();
    ~QoPekIODrive() override;

    void setHandle(unsigned long ulHandle) { m_handle = ulHandle; }
    unsigned long getHandle() const { return m_handle; }
    void setCuHandle(unsigned long ulCuHandle) { m_cuHandle = ulCuHandle; }
    unsigned long getCuHandle() const { return m_cuHandle; }
    void setBusNo(unsigned long ulBusNo) { m_busNo = ulBusNo; }
    unsigned long getBusNo() const { return m_busNo; }
    void setBusAddr(unsigned long ulBusAddr) { m_busAddr = ulBusAddr; }
    unsigned long getBusAddr() const { return m_busAddr; }
    void setDoId(unsigned long ulDoId) { m_doId = ulDoId; }
    unsigned long getDoId() const { return m_doId; }
    void setDoType(unsigned long ulDoType) { m_doType = ulDoType; }
    unsigned long getDoType() const { return m_doType; }
    void setDoName(const QString& szDoName) { m_doName = szDoName; }
    QString getDoName() const { return m_doName; }
    void setLabel(const QString& szLabel) { m_label = szLabel; }
    QString getLabel() const { return m_label; }
    void setIdentifier(const QString& szIdentifier) { m_identifier = szIdentifier; }
    QString getIdentifier() const { return m_identifier; }
    void setAxisNumber(unsigned long ulAxisNumber) { m_axisNumber = ulAxisNumber; }
    unsigned long getAxisNumber() const { return m_axisNumber; }
    void setTypeId(int iTypeId) { m_typeId = iTypeId; }
    int getTypeId() const { return m_typeId; }
    void setModuleType(const QString& szModuleType) { m_moduleType = szModuleType; }
    QString getModuleType() const { return m_moduleType; }
    void setDoView(unsigned long ulDoView) { m_doView = ulDoView; }
    unsigned long getDoView() const { return m_doView; }
    // The drive has drive-integrated safety functions; there is no way back.
    void setSafetyDrive() { m_isSafetyDrive = true; }
    bool isSafetyDrive() const { return m_isSafetyDrive; }

private:
    unsigned long m_handle;
    unsigned long m_cuHandle;
    unsigned long m_busNo;
    unsigned long m_busAddr;
    unsigned long m_doId;
    unsigned long m_doType;
    QString m_doName;
    QString m_label;
    QString m_identifier;
    unsigned long m_axisNumber;
    int m_typeId;
    QString m_moduleType;
    unsigned long m_doView;
    bool m_isSafetyDrive;
};

// One machine axis as read.
class QOPEKLOGIC_EXPORT QoPekIOAxis : public QoPekVariantBasedMap
{
public:
    QoPekIOAxis();
    ~QoPekIOAxis() override;

    void setAxisNumber(unsigned long ulAxisNumber) { m_axisNumber = ulAxisNumber; }
    unsigned long getAxisNumber() const { return m_axisNumber; }
    void setChannel(unsigned long ulChannel) { m_channel = ulChannel; }
    unsigned long getChannel() const { return m_channel; }
    void setAxisType(unsigned int uiAxisType) { m_axisType = uiAxisType; }
    unsigned int getAxisType() const { return m_axisType; }
    void setName(const QString& szName) { m_name = szName; }
    QString getName() const { return m_name; }
    void setLabel(const QString& szLabel) { m_label = szLabel; }
    QString getLabel() const { return m_label; }
    // The axis has NC-based safety functions; there is no way back.
    void setNcGlSafetyAxis() { m_isNcGlSafetyAxis = true; }
    bool isNcGlSafetyAxis() const { return m_isNcGlSafetyAxis; }

private:
    unsigned long m_axisNumber;
    unsigned long m_channel;
    unsigned int m_axisType;
    QString m_name;
    QString m_label;
    bool m_isNcGlSafetyAxis;
};

// The general NC machine data as read, keyed by their names.
class QOPEKLOGIC_EXPORT QoPekGeneralMachineDataIO : public QoPekVariantBasedMap
{
public:
    QoPekGeneralMachineDataIO();
    ~QoPekGeneralMachineDataIO() override;
};

// The control's system information as read: key to text.
class QOPEKLOGIC_EXPORT QoPekSysInfoIO : public QoPekStringBasedMap
{
public:
    QoPekSysInfoIO();
    ~QoPekSysInfoIO() override;
};

// The NC kernel's identity as read.
class QOPEKLOGIC_EXPORT QoPekNCK_IO
{
public:
    QoPekNCK_IO();
    ~QoPekNCK_IO();

    // Also sets the type name from the table of known control types ("UNKNOWN" else).
    void setType(unsigned long ulType);
    void setSerialNumber(const QString& szSerialNumber) { m_serialNumber = szSerialNumber; }
    unsigned long getType() const { return m_type; }
    QString getTypeName() const { return m_typeName; }
    QString getSerialNumber() const { return m_serialNumber; }

private:
    unsigned long m_type;
    QString m_typeName;
    QString m_serialNumber;
};

// The text service prepared for the parameter texts of one drive object in
// one language, for as long as the object lives.
class QOPEKLOGIC_EXPORT QoPekParameterDescriptionReader
{
public:
    QoPekParameterDescriptionReader(long lHandle, const QString& szLanguage, long lModificationNumber);
    ~QoPekParameterDescriptionReader();
    QoPekParameterDescriptionReader(const QoPekParameterDescriptionReader&) = delete;
    QoPekParameterDescriptionReader& operator=(const QoPekParameterDescriptionReader&) = delete;

    // Null when the text service could not be had.
    QoMdText* getText() const { return m_pText; }

private:
    QoMdText* m_pText;
};
