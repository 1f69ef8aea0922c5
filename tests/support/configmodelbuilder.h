#pragma once
// Fills the model of the configuration singleton from reader-side records, as
// a configuration read would, so that tests need no read.

#include "qopekconfdata.h"

#include <QString>

class QoPekConfigDataPriv;

class ConfigModelBuilder
{
public:
    explicit ConfigModelBuilder(QoPekConfigData* pConfigData);

    static QoPekIODrive driveRecord(unsigned long ulHandle, unsigned long ulAxisNumber, const QString& szLabel,
                                    const QString& szIdentifier = QString());
    static QoPekIOAxis axisRecord(unsigned long ulAxisNumber, const QString& szName, const QString& szLabel,
                                  bool bNcGlSafety = true);

    QoPekCU* addCU(const QString& szName, unsigned long ulHandle, unsigned long ulTypeId = 0);
    // Into the drive list; also into the drive-based safety list when the record says so.
    QoPekDrive* addDrive(QoPekIODrive& record, QoPekCU* pCU = nullptr);
    // Into the axis list; also into the NC-safety list when the record says so.
    QoPekAxis* addAxis(QoPekIOAxis& record);
    void addElectronicAxisNcGL(QoPekAxis* pAxis);
    void addElectronicAxisDbGL(QoPekAxis* pAxis);
    void addPlcDriveDbGL(QoPekDrive* pDrive);
    void setNCK(unsigned long ulType, const QString& szSerialNumber = QString());
    void setGeneralMD(QoPekGeneralMachineDataIO& record);
    void addParameterList(const QoPekDbGLParameterList& list);
    // The read's link of drives and axes by axis number.
    void assignAxes();

    QoPekConfigDataPriv* priv() const { return m_pPriv; }

private:
    QoPekConfigDataPriv* m_pPriv;
};
