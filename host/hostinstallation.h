#pragma once
// Installation steps the operator software's commissioning does before the
// acceptance-test application runs, done by the host for the simulated control.

class QString;
class QTextStream;

// The trace service and the installation must agree on the password of the
// library's trace client. An installation without one gets a random password,
// stored in the oem area's ini file; the simulated trace service is then set
// up with the installation's password. The password is never printed.
bool commissionTraceClient(const QString& hmiRoot, QTextStream& err);
