#pragma once
// Loads a machine description file (our own XML format, see data/sim/README.md)
// into the simulated control: axes, control units with their drives and
// modules, parameters, machine data, variables, texts and descriptions.

#include <QByteArray>
#include <QString>

namespace QoSim {

// What the operator enters on the overview page for this machine; the
// control knows none of it, the host fills the page with it.
struct MachineOverview
{
    QString designation;
    QString type;
    QString serialNumber;
    QString manufacturer;
    QString plcManufacturer;
    QString customer;
    QString tester;
};

// What a loaded description holds, for a line of the host's output.
struct MachineSummary
{
    QString name;
    int axes = 0;
    int controlUnits = 0;
    int drives = 0;
    int drivesWithoutAxis = 0;
    int modules = 0;
    int variables = 0;
    MachineOverview overview; // empty where the description has no <overview>

    QString text() const;
};

// Replaces the whole state of the simulated control (faults and call log
// included) by the machine of the file. On any error the control is left as it
// was and *error says why, as "<source>:<line>: <what>".
bool loadMachine(const QString& path, QString* error, MachineSummary* summary = nullptr);
bool loadMachineData(const QByteArray& data, const QString& sourceName, QString* error,
                     MachineSummary* summary = nullptr);

// Reads a file that holds only an <overview> element (the host's --overview);
// the control is not touched. On any error *error says why, as in loadMachine.
bool loadOverview(const QString& path, MachineOverview* overview, QString* error);
bool loadOverviewData(const QByteArray& data, const QString& sourceName, MachineOverview* overview, QString* error);

} // namespace QoSim
