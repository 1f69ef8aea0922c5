#pragma once
// Trace service of the simulated control: sessions with their creators and
// states, the client passwords of the installation, capture and display setups
// checked when they are put, and recordings sampled from the simulated axes
// (qosimmotion.h).
//
// A started session runs a state machine on timers of the service's own
// thread: armed, recording once the start trigger of the capture setup fires
// on the motion timeline (or at once without one), stopped, then "data ready".
// A recording takes its rows step by step from the motion as it stands at each
// step and moves the axis clock along; it ends after its time limit, at its
// stop trigger, or at a Stop, with the rows up to where the clock stands.
// Session events reach the listener of the session on that thread.
//
// Capture setup (our own format, the one the shipped trace settings files use):
//   <traceCaptureSetup>
//     <session sessionName="..."/>
//     <rates driveSampleRate1="s" servoSampleRate="s" ipo1SampleRate="s" ipo2SampleRate="s"/>
//     <recording timeLimit="s" capacity="samples, 0 = as needed"/>
//     <startTrigger useStartTrigger="true|false" signal="id" mode="..." level="x" level2="x" delay="s"/>
//     <stopTrigger signal="id" mode="..." level="x"/>
//     <traceSignal id="n" name="/DRIVE/SERVO/r63[0000000, 0, 0]"/> ...
//   </traceCaptureSetup>
// Trigger modes: greater, less, equalTo, outsideRange (beyond level or level2),
// atBitmask (all bits of level set), valueChanged, positiveEdge, negativeEdge.

#include "qosimcontrol.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>

namespace QoSim {

// Result codes of the trace service, sign-extended.
constexpr long TRACE_ERR_DUPLICATE_NAME = code32(0x81B02001u);
constexpr long TRACE_ERR_NO_SESSIONS = code32(0x81B02002u);
constexpr long TRACE_ERR_INVALID_NAME = code32(0x81B02003u);
constexpr long TRACE_ERR_NO_PRIVILEGE = code32(0x81B02004u);
constexpr long TRACE_ERR_INVALID_STATE = code32(0x81B02006u);
constexpr long TRACE_ERR_SESSION_NOT_FOUND = code32(0x81B0200Bu);
constexpr long TRACE_ERR_XML_PARSE = code32(0x81B01021u);
constexpr long TRACE_ERR_INVALID_PARAMETER = code32(0x81B01040u);
constexpr long TRACE_ERR_MAXCAPACITY = code32(0x81B0220Cu);
constexpr long TRACE_ERR_SIGNAL_REJECTED = code32(0x81B0227Fu);
constexpr long TRACE_ERR_IPOSVOTIME_BAD = code32(0x81B0248Cu);
constexpr long TRACE_ERR_TIMESLICE = code32(0x81B02542u);

// Session states as the service numbers them.
enum TraceState : int {
    TraceReserved = 1,
    TraceReady = 2,
    TraceArmed = 3,
    TraceRecording = 4,
    TraceStopped = 5,
    TraceUnloaded = 6,
    TraceUnloadedData = 7,
    TraceFault = 8,
};

struct TraceSessionInfo
{
    QString name;
    int state = TraceReserved;
    QString creator;
};

// One portion of a recording.
struct TracePortion
{
    QString frameHeader;
    QString descriptor;
    QVector<double> times;
    QVector<QVector<unsigned char>> signalIds;
    QVector<QVector<QVariant>> rows;
    bool more = false;
};

class Trace
{
public:
    enum class Event { StateChange, DataReady };
    // Runs on the service's thread; for DataReady, value is the interval count.
    using Listener = std::function<void(Event event, int state, long error, unsigned long value)>;

    static Trace& instance();
    ~Trace();
    void reset();

    // --- installation and behaviour ---
    // The password a client must give; a client without one is refused.
    void setClientPassword(const QString& client, const QString& password);
    void setStepDelayMs(int ms);   // between two state changes; 10 after reset
    void setPortionRows(int rows); // rows per data portion; 1000 after reset
    // Rows a recording takes per step as the clock runs; 2000 after reset.
    void setRecordingStepRows(int rows);
    void setMaxSamples(qint64 count); // rows times signals a recording may hold; 2000000 after reset
    // The next recording goes into the fault state instead of stopping.
    void setFaultOnNextRecording(bool fault);
    // A session of another client (for the naming rules).
    void addSession(const QString& name, const QString& creator, int state = TraceReady);

    // --- what the stand-in calls (codes as above) ---
    long activeSessions(long& count);
    long querySessions(const QString& client, const QString& password, QStringList& names, QVector<int>& states,
                       QStringList& creators);
    long createSession(const QString& client, const QString& password, const QString& name, int* id);
    long deleteSession(const QString& client, const QString& password, const QString& name);
    void setListener(int id, Listener listener); // an empty one removes it, waiting for a delivery in progress
    long putCaptureSetup(int id, const QString& setup, long& errorOffset);
    long putDisplaySetup(int id, const QString& setup, long& errorOffset);
    long start(int id);
    long stop(int id);
    long clearData(int id);
    long close(int id);
    long captureSetup(int id, QString& setup) const;
    long displaySetup(int id, QString& setup) const;
    long sessionState(int id, int& state, long& error) const;
    long getDataBin(int id, TracePortion& portion);

    // --- test side ---
    QVector<TraceSessionInfo> sessions() const;
    // Rows of the last finished recording of any session (for checks against the motion).
    int lastRecordingRows() const;

    struct Impl;

private:
    Trace();
    std::shared_ptr<Impl> d;
};

inline Trace& trace()
{
    return Trace::instance();
}

} // namespace QoSim
