/*
 * Builds the configuration model from the simulated machine's tables in a fixed order: control
 * units, axes, drives, general data, then the assignment of axes to drives. Drives need the
 * control units already added, and the NC-safety drives can be collected only after the
 * assignment. Values the simulation does not answer for are left out of the records.
 */
#include "simconfiguration.h"

#include "config/qopekconfdata_p.h"
#include "configmodelbuilder.h"
#include "qopekmachinemodel.h"
#include "qopekreaderrecords.h"
#include "qosimdrives.h"
#include "qosimmd.h"

#include <QMap>

namespace {

const unsigned long s_kindControlUnits = 2;
const unsigned long s_kindDriveObjects = 4;
const unsigned long s_typeKX31 = 205;
const long s_areaAxis = 4;
const long s_areaGeneral = 2;

} // namespace

void fillConfigurationFromSim(QoPekConfigData* pConfigData, const SimConfigurationNames& names)
{
    ConfigModelBuilder builder(pConfigData);
    QoSim::MachineData& md = QoSim::machineData();

    // Maps the simulation's handles to the model's control units, for the drives further down.
    QMap<unsigned long, QoPekCU*> cus;
    for (const QoSim::DriveObject& object : QoSim::drives().objects(s_kindControlUnits))
        cus.insert(object.handle, builder.addCU(object.name, object.handle, object.typeId));

    for (const QoSim::Axis& axis : QoSim::drives().axes()) {
        QoPekIOAxis record = ConfigModelBuilder::axisRecord(axis.number, axis.name, axis.label, false);
        record.setAxisType(axis.type);
        QVariant value;
        // The enable data is read even when the caller does not name it, because the choice of
        // safety kind below depends on it.
        for (const QString& name : names.axisMachineData + QStringList{QStringLiteral("$MA_SAFE_FUNCTION_ENABLE")}) {
            if (md.md(s_areaAxis, long(axis.number), name, &value))
                record.setData(name, value);
        }
        const bool bNcSafety = record.getData(QStringLiteral("$MA_SAFE_FUNCTION_ENABLE")).toUInt() != 0;
        // Marked before addAxis, since the builder is given the record as it stands then.
        if (bNcSafety)
            record.setNcGlSafetyAxis();
        QoPekAxis* pAxis = builder.addAxis(record);
        // The class is tested as a bit. An electronic axis is registered a second time, by its
        // safety kind.
        if (axis.axisClass & QoSim::AxisClassElectronic) {
            if (bNcSafety)
                builder.addElectronicAxisNcGL(pAxis);
            else
                builder.addElectronicAxisDbGL(pAxis);
        }
    }

    for (const QoSim::DriveObject& object : QoSim::drives().objects(s_kindDriveObjects)) {
        // Objects of this type are listed among the drives but get no place in the model.
        if (object.typeId == s_typeKX31)
            continue;
        QoPekIODrive record =
            ConfigModelBuilder::driveRecord(object.handle, object.axisNumber, object.label, object.doLabel);
        record.setBusNo(object.cuBusNr);
        record.setBusAddr(object.cuBusAddr);
        record.setDoId(object.doId);
        record.setTypeId(int(object.typeId));
        QVariant value;
        // 9601 is added for the same reason as the enable data of the axes; a value of 4, like any
        // other than 0, marks a safety drive.
        for (const QString& name : names.driveParameters + QStringList{QStringLiteral("9601")}) {
            if (md.param(long(object.handle), name, &value))
                record.setData(name, value);
        }
        if (record.getData(QStringLiteral("9601")).toUInt() != 0)
            record.setSafetyDrive();
        builder.addDrive(record, cus.value(object.cuHandle));
    }

    QoPekGeneralMachineDataIO general;
    QVariant value;
    for (const QString& name : names.generalMachineData) {
        if (md.md(s_areaGeneral, 0, name, &value))
            general.setData(name, value);
    }
    builder.setGeneralMD(general);
    builder.assignAxes();

    // The drives of the NC-safety axes, as the read lists them.
    QoPekConfigDataPriv* pPriv = builder.priv();
    // An axis without a drive adds nothing, so this list can be shorter than the axis list and the
    // two must not be matched by index.
    for (QoPekAxis* pAxis : qAsConst(pPriv->m_ncGlSafetyAxes)) {
        if (pAxis->getAssignedDrive())
            pPriv->m_ncGlSafetyDrives.append(pAxis->getAssignedDrive());
    }
}
