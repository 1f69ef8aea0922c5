#pragma once
// The report sections the configuration data build and hand out as
// QoPekStringBasedMap, and the fill rules they share.

#include "../foundation/qopekinternal_p.h"
#include "qopekconfsections.h"

#include <qodgglmasterchecksumreader.h>

class QoPekAxis;
class QoPekCU;
class QoPekDataIO;
class QoPekDrive;
class QoPekGeneralMachineData;
class QoPekKX31;
class QoPekNCK;
class QoPekSysInfo;

// The fill rules the section constructors share; adds no member.
class QOPEKLOGIC_INTERNAL QoPekConfSection : public QoPekStringBasedMap
{
public:
    ~QoPekConfSection() override;

    // The section built before this one in its place, at the last read: its
    // maps take this section's texts and attributes and become this section's,
    // and this section's own maps go with it. The texts stay what they are.
    void reuseNodesOf(QoPekConfSection& previous);

    // One element of a run of copied values.
    struct CopyRow
    {
        const char* szElementKey;
        const char* szSourceKey;
    };

protected:
    // The name shares its text: a literal's, made once.
    explicit QoPekConfSection(const QString& szSectionName);

    // Replaces the element's text.
    void setText(const QString& szKey, const QString& szText);
    // Appends an attribute whether or not the element has a text yet.
    void appendAttribute(const QString& szKey, const QString& szName, const QString& szValue);
    // A text the consumer resolves as a text id: "textid"="True" appended.
    void setTextId(const QString& szKey, const QString& szTextId);
    // The measuring systems of the axis's first two encoders, or "---" without encoders.
    void setMeasuringSystem(const QString& szKey, const QoPekAxis* pAxis);
    void copyRows(const CopyRow* pRows, int iCount, QoPekVariantBasedMap* pSource);
    // Copies each source key to the element prefix followed by the key, an
    // index "[i]" written "_i".
    void copyKeys(const char* szElementPrefix, const char* const* pSourceKeys, int iCount,
                  QoPekVariantBasedMap* pSource);

private:
    void copyPairs(const QVector<QPair<QString, QString>>& pairs, QoPekVariantBasedMap* pSource);
};

// "CheckSumDrvDev": the checksums of a control unit and its first KX31 module.
class QOPEKLOGIC_INTERNAL QoPekCheckSumDrvDev : public QoPekConfSection
{
public:
    explicit QoPekCheckSumDrvDev(QoPekCU* pCU);
    ~QoPekCheckSumDrvDev() override;
};

// "CheckSumsAxDrvSpecDbGL": the checksums of a drive with drive-based safety.
class QOPEKLOGIC_INTERNAL QoPekCheckSumsAxDrvSpecDbGL : public QoPekConfSection
{
public:
    explicit QoPekCheckSumsAxDrvSpecDbGL(QoPekDrive* pDrive);
    ~QoPekCheckSumsAxDrvSpecDbGL() override;
};

// "CheckSumsAxisSpecNcGL": the checksums of an axis with NC-based safety and its drive.
class QOPEKLOGIC_INTERNAL QoPekCheckSumsAxisSpecNcGL : public QoPekConfSection
{
public:
    explicit QoPekCheckSumsAxisSpecNcGL(QoPekAxis* pAxis);
    ~QoPekCheckSumsAxisSpecNcGL() override;
};

// "CheckSumNCKSPL": the NC's global safety checksums and the SPL checksum.
class QOPEKLOGIC_INTERNAL QoPekCheckSumsNckSpl : public QoPekConfSection
{
public:
    QoPekCheckSumsNckSpl(QoPekGeneralMachineData* pGeneralMd, const GlobalChecksums& checksums);
    ~QoPekCheckSumsNckSpl() override;
};

// "ControlInformation": control type, types and releases, clock cycles.
class QOPEKLOGIC_INTERNAL QoPekControlInformation : public QoPekConfSection
{
public:
    QoPekControlInformation(QoPekNCK* pNck, QoPekGeneralMachineData* pGeneralMd, QoPekSysInfo* pSysInfo);
    ~QoPekControlInformation() override;
};

// "CommissioningInformationNCK": one of the two synchronous-action locks
// (instance 0 or 1; any other instance gives an empty section).
class QOPEKLOGIC_INTERNAL QoPekCommissioningInformationNCK : public QoPekConfSection
{
public:
    QoPekCommissioningInformationNCK(QoPekGeneralMachineData* pGeneralMd, int iInstance);
    ~QoPekCommissioningInformationNCK() override;
};

// "CommissioningInformationPLC": the PLC's commissioning-complete bit, read
// through the configuration reader.
class QOPEKLOGIC_INTERNAL QoPekCommissioningInformationPLC : public QoPekConfSection
{
public:
    explicit QoPekCommissioningInformationPLC(QoPekDataIO* pReader);
    ~QoPekCommissioningInformationPLC() override;
};

// "CtrlDrvDev": a control unit and its first KX31 module.
class QOPEKLOGIC_INTERNAL QoPekCtrlDrvDev : public QoPekConfSection
{
public:
    QoPekCtrlDrvDev(QoPekCU* pCU, QoPekSysInfo* pSysInfo);
    ~QoPekCtrlDrvDev() override;
};

// "ConfigurationPlanNcGL": how an axis with NC-based safety is built up.
class QOPEKLOGIC_INTERNAL QoPekConfigurationPlanNcGL : public QoPekConfSection
{
public:
    explicit QoPekConfigurationPlanNcGL(QoPekAxis* pAxis);
    ~QoPekConfigurationPlanNcGL() override;
};

// "ConfigurationPlanDbGL": how a drive with drive-based safety is built up.
class QOPEKLOGIC_INTERNAL QoPekConfigurationPlanDbGL : public QoPekConfSection
{
public:
    explicit QoPekConfigurationPlanDbGL(QoPekDrive* pDrive);
    ~QoPekConfigurationPlanDbGL() override;
};

// "FunctionsPerAxisNcGL": the safety functions and limits of an axis with NC-based safety.
class QOPEKLOGIC_INTERNAL QoPekFunctionsPerAxisNcGL : public QoPekConfSection
{
public:
    explicit QoPekFunctionsPerAxisNcGL(QoPekAxis* pAxis);
    ~QoPekFunctionsPerAxisNcGL() override;
};

// "FctDbGL": the short drive-based section (9501, 9503, 9601, 9602).
class QOPEKLOGIC_INTERNAL QoPekFunctionsPerAxisDBGL : public QoPekConfSection
{
public:
    explicit QoPekFunctionsPerAxisDBGL(QoPekDrive* pDrive);
    ~QoPekFunctionsPerAxisDBGL() override;
};

// "FunctionsPerAxisDbGL": the long drive-based section.
class QOPEKLOGIC_INTERNAL QoPekFunctionsPerAxisDbGL : public QoPekConfSection
{
public:
    explicit QoPekFunctionsPerAxisDbGL(QoPekDrive* pDrive);
    ~QoPekFunctionsPerAxisDbGL() override;
};

// "FunctionsPerAxisKX31": a KX31 module's identification and parameters.
class QOPEKLOGIC_INTERNAL QoPekFunctionsPerAxisKX31 : public QoPekConfSection
{
public:
    explicit QoPekFunctionsPerAxisKX31(QoPekKX31* pModule);
    ~QoPekFunctionsPerAxisKX31() override;
};
