#pragma once
// The overview page as the operator fills it in before the certificate is
// made: the machine's designation, type, serial number, manufacturers,
// customer and tester, entered through the overview data by data id.

#include <QDateTime>
#include <QStringList>

class HostCallback;
class QoPekPageOverviewData;

namespace QoSim {
struct MachineOverview;
}

// Stores every entry that is not empty under its data id, and the start of
// the run as the machine's test date and time.
void fillOverview(QoPekPageOverviewData& data, const QoSim::MachineOverview& overview, const QDateTime& runStart);

// The lines of the page's machine group, in the page's order: "label: value".
QStringList overviewPageLines(QoPekPageOverviewData& data, const HostCallback& texts);
