#pragma once
// Fills the configuration model from the machine the simulated control holds,
// as far as test cases look at it: the drives with the named parameters, the
// axes with the named machine data, the general machine data, the NC-safety
// and drive-safety lists. Stands in for the configuration read in tests.

#include <QStringList>

class QoPekConfigData;

struct SimConfigurationNames
{
    QStringList driveParameters;
    QStringList axisMachineData;
    QStringList generalMachineData;
};

void fillConfigurationFromSim(QoPekConfigData* pConfigData, const SimConfigurationNames& names);
