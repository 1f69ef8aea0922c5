/*
 * Turns reader-side records into drive, axis, CU and NCK objects and puts them straight into the
 * private data behind a QoPekConfigData. Drives and axes start as records, and the add calls
 * return the new objects, whose pointers can then go into the electronic-axis and PLC lists.
 * assignAxes comes after these, since it works on what the model holds by then.
 */
#include "configmodelbuilder.h"

#include "config/qopekconfdata_p.h"

ConfigModelBuilder::ConfigModelBuilder(QoPekConfigData* pConfigData) : m_pPriv(QoPekConfigDataPriv::get(pConfigData)) {}

QoPekIODrive ConfigModelBuilder::driveRecord(unsigned long ulHandle, unsigned long ulAxisNumber, const QString& szLabel,
                                             const QString& szIdentifier)
{
    QoPekIODrive record;
    record.setHandle(ulHandle);
    record.setAxisNumber(ulAxisNumber);
    record.setLabel(szLabel);
    // A null or empty identifier falls back to the label: driveRecord(5, 1, "X1") gives the
    // identifier "X1".
    record.setIdentifier(szIdentifier.isEmpty() ? szLabel : szIdentifier);
    record.setTypeId(11);
    return record;
}

QoPekIOAxis ConfigModelBuilder::axisRecord(unsigned long ulAxisNumber, const QString& szName, const QString& szLabel,
                                           bool bNcGlSafety)
{
    QoPekIOAxis record;
    record.setAxisNumber(ulAxisNumber);
    record.setName(szName);
    record.setLabel(szLabel);
    if (bNcGlSafety)
        record.setNcGlSafetyAxis();
    return record;
}

QoPekCU* ConfigModelBuilder::addCU(const QString& szName, unsigned long ulHandle, unsigned long ulTypeId)
{
    QoPekCU* pCU = new QoPekCU;
    pCU->setName(szName);
    pCU->setHandle(ulHandle);
    pCU->setTypeId(ulTypeId);
    m_pPriv->m_cus.append(pCU);
    return pCU;
}

QoPekDrive* ConfigModelBuilder::addDrive(QoPekIODrive& record, QoPekCU* pCU)
{
    QoPekDrive* pDrive = new QoPekDrive(&record);
    pDrive->setCU(pCU);
    m_pPriv->m_drives.append(pDrive);
    // Both lists hold the same pointer, and the flag is read only here, so set it in the record
    // before the call.
    if (record.isSafetyDrive())
        m_pPriv->m_dbGlSafetyDrives.append(pDrive);
    return pDrive;
}

QoPekAxis* ConfigModelBuilder::addAxis(QoPekIOAxis& record)
{
    QoPekAxis* pAxis = new QoPekAxis(&record);
    m_pPriv->m_axes.append(pAxis);
    if (record.isNcGlSafetyAxis())
        m_pPriv->m_ncGlSafetyAxes.append(pAxis);
    return pAxis;
}

// Touches this list alone; an axis gets into m_axes only through addAxis.
void ConfigModelBuilder::addElectronicAxisNcGL(QoPekAxis* pAxis)
{
    m_pPriv->m_electronicNCAxesNcGL.append(pAxis);
}

void ConfigModelBuilder::addElectronicAxisDbGL(QoPekAxis* pAxis)
{
    m_pPriv->m_electronicNCAxesDbGL.append(pAxis);
}

void ConfigModelBuilder::addPlcDriveDbGL(QoPekDrive* pDrive)
{
    m_pPriv->m_plcDrivesDbGL.append(pDrive);
}

void ConfigModelBuilder::setNCK(unsigned long ulType, const QString& szSerialNumber)
{
    QoPekNCK_IO record;
    record.setType(ulType);
    record.setSerialNumber(szSerialNumber);
    // A repeated call replaces the NCK, so pointers to the earlier one become invalid.
    delete m_pPriv->m_nck;
    m_pPriv->m_nck = new QoPekNCK(&record);
}

void ConfigModelBuilder::setGeneralMD(QoPekGeneralMachineDataIO& record)
{
    delete m_pPriv->m_generalMD;
    m_pPriv->m_generalMD = new QoPekGeneralMachineData(&record);
}

void ConfigModelBuilder::addParameterList(const QoPekDbGLParameterList& list)
{
    // The key comes from the list itself, so driveIdentifier must be filled in before the call.
    m_pPriv->m_dbGLParameterList.insert(list.driveIdentifier, list);
}

void ConfigModelBuilder::assignAxes()
{
    m_pPriv->findAxisAssignments();
}
