/*
 * Sets up small drive configurations and runs a test case on them. DriveMachine turns plain
 * arguments into records, hands them to its ConfigModelBuilder and registers each drive's handle
 * with the simulated machine data, so both sides know the drive by the same handle. DriveTestCase
 * decides by label which drives it accepts and lets a test write the selection ids and answer
 * further step types from a table. A label has to be in acceptedDrives before isTestAvailable
 * returns true for its drive.
 */
#pragma once
// A small machine in the configuration singleton and the simulated control,
// and a test case that runs on the drives it is told to accept, with the
// base's protected services opened.

#include "config/qopekconfdata_p.h"
#include "configmodelbuilder.h"
#include "qopekconfdata.h"
#include "qopekmachinemodel.h"
#include "qopektestbase.h"

#include <qosimmd.h>

#include <QMap>
#include <QSet>
#include <QString>

class DriveTestCase : public QoPekTestBase
{
public:
    explicit DriveTestCase(QoPekTest* pParent) : QoPekTestBase(pParent) {}

    // A null drive is refused before its label is read. While acceptedDrives is empty, no drive is
    // accepted.
    bool isTestAvailable(QoPekDrive* pDrive) const override
    {
        return pDrive && acceptedDrives.contains(pDrive->getLabel());
    }
    long getSelectList(const QString& szStepTyp, QStringList& list, int* p_iCurIdx) override
    {
        // Counted before the base runs, so the call shows up whatever the base returns.
        ++selectListCalls;
        return QoPekTestBase::getSelectList(szStepTyp, list, p_iCurIdx);
    }
    bool isModuloCheckNecessary() const override { return moduloCheck; }
    // Further selections the tests name, answered from a table.
    bool getSelection(const QString& szStepTyp, QString& szSelectedItem, bool bDesired) const override
    {
        // The table is asked first, so an entry hides the base's answer for the same step type. It
        // gives the same text whether the desired or the current selection is asked for.
        if (otherSelections.contains(szStepTyp)) {
            szSelectedItem = otherSelections.value(szStepTyp);
            return true;
        }
        return QoPekTestBase::getSelection(szStepTyp, szSelectedItem, bDesired);
    }

    void setNoAxisEntry(bool bOn) { m_bNoAxisEntry = bOn; }
    void setShowStopGroupLabel(bool bOn) { m_bShowStopGroupLabel = bOn; }
    void runOn(QoPekDrive* pDrive) { changeCurrentSelectedDrive(pDrive); }
    // Writes both ids directly, without the drive change that runOn goes through.
    void setIds(const QString& szCurrent, const QString& szDesired)
    {
        m_szCurrentSelId = szCurrent;
        m_szDesiredSelId = szDesired;
    }
    QString currentId() const { return m_szCurrentSelId; }
    QString desiredId() const { return m_szDesiredSelId; }
    QoPekLoadedSelection loadedSelection() const { return m_loadedSel; }
    const QList<QoPekAlarmExpectation>& mustOccur() const { return m_aMustOccurAlarms; }

    using QoPekTestBase::appendCannotOccurAlarms;
    using QoPekTestBase::appendMustOccurAlarm;
    using QoPekTestBase::createTestKey;
    using QoPekTestBase::getAllAlreadyTestedAxisList;
    using QoPekTestBase::getIsTestedIn;
    using QoPekTestBase::getStopReaction;
    using QoPekTestBase::getUnitPosition;
    using QoPekTestBase::getUnitSpeed;

    QSet<QString> acceptedDrives; // by label
    QMap<QString, QString> otherSelections;
    bool moduloCheck = false;
    int selectListCalls = 0;
};

// Drives on the configuration singleton, each known to the simulated control
// under its handle. The singleton owns them.
class DriveMachine
{
public:
    explicit DriveMachine(QoPekConfigData* pConfigData) : m_builder(pConfigData) {}

    // A drive "bus.address:object"; with an axis number above 0 also that axis,
    // named szAxisName, assigned to it.
    QoPekDrive* addDrive(unsigned long ulHandle, const QString& szLabel, unsigned long ulBusNo, unsigned long ulBusAddr,
                         unsigned long ulDoId, unsigned long ulAxisNumber = 0, const QString& szAxisName = QString(),
                         bool bNcGl = false)
    {
        QoPekIODrive record =
            ConfigModelBuilder::driveRecord(ulHandle, ulAxisNumber, szLabel, QStringLiteral("ID_%1").arg(szLabel));
        QoPekDrive* pDrive = m_builder.addDrive(record);
        pDrive->setBusNo(ulBusNo);
        pDrive->setBusAddr(ulBusAddr);
        pDrive->setDoId(ulDoId);
        // The last argument is the low byte of the handle: 0x0123 gives 0x23. Handles that differ
        // only above that byte pass the same number here.
        QoSim::machineData().setHandle(long(ulHandle), QoSim::MD_AREA_DRIVE, long(ulHandle & 0xff));
        if (ulAxisNumber > 0) {
            QoPekIOAxis axisRecord = ConfigModelBuilder::axisRecord(ulAxisNumber, szAxisName, szAxisName, bNcGl);
            m_builder.addAxis(axisRecord);
            // Runs after both the drive and its axis are with the builder, and again for each
            // further drive that has an axis.
            m_builder.assignAxes();
        }
        // Stands outside the axis branch, so a drive without an axis is listed too when bNcGl is
        // set.
        if (bNcGl)
            m_builder.priv()->m_ncGlSafetyDrives.append(pDrive);
        return pDrive;
    }
    void setGeneralMD(const QMap<QString, QVariant>& values)
    {
        QoPekGeneralMachineDataIO record;
        record.setData(values);
        m_builder.setGeneralMD(record);
    }
    QoPekCU* addCU(const QString& szName, unsigned long ulHandle) { return m_builder.addCU(szName, ulHandle); }
    ConfigModelBuilder& builder() { return m_builder; }

private:
    ConfigModelBuilder m_builder;
};
