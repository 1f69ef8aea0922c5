// Any bytes as a simulated machine description. Beyond "no crash, no leak":
// a refused description says where and why ("<source>:<line>: <what>") and
// leaves the simulated control as it was; an accepted one can be replaced by
// the default machine again.

#include <qosimcontrol.h>
#include <qosimmachine.h>

#include <QByteArray>
#include <QRegularExpression>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#define QOPEK_FUZZ_MAX_LEN 40000
#include "fuzzmaxlen.h"

namespace {

void fail(const char* what, const QString& detail = QString())
{
    std::fprintf(stderr, "fuzz_simmachine: %s %s\n", what, qPrintable(detail));
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The reason may begin with what the file holds, line breaks included.
    static const QRegularExpression s_errorFrame(QStringLiteral("^fuzz:\\d+: \\s*\\S"));
    const QByteArray input(reinterpret_cast<const char*>(data), int(size));
    QoSim::Control& control = QoSim::control();
    const unsigned long ulNcType = control.ncType();
    const bool bCommunication = control.isCommunicationOk();
    QString szError;
    QoSim::MachineSummary summary;
    if (QoSim::loadMachineData(input, QStringLiteral("fuzz"), &szError, &summary)) {
        summary.text();
        control.reset();
        return 0;
    }
    if (!s_errorFrame.match(szError).hasMatch())
        fail("error text out of frame", szError);
    if (control.ncType() != ulNcType || control.isCommunicationOk() != bCommunication)
        fail("a refused description changed the control");
    return 0;
}
