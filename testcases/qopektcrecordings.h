#pragma once
// The layout of the shipped recordings (their trace settings files) and the
// configuration bits the test types read; shared by the types' files.

#include "qopektracesettings.h"

#include <QString>

namespace QoPekTcRecording {

// Most recordings begin with the speed and the position.
const int SIG_SPEED = 0;
const int SIG_POSITION = 1;

// Drive messages of a provoked violation, as the collector numbers them.
const long DRIVE_MESSAGE_SLS = 200000 + 1714;
const long DRIVE_MESSAGE_SLP = 200000 + 1715;

// Bits of the drive's enable words: 9601 the functions integrated in the
// drive (bit 0 terminals, bit 2 motion monitoring, bit 3 safe fieldbus), 9501
// the motion monitoring functions.
const int P9601_TERMINALS = 0;
const int P9601_SAFE_BUS = 3;
const int P9501_SLS = 0;
const int P9501_SLP = 1;
const int P9501_SSM = 16;

// Bits of "$MA_SAFE_FUNCTION_ENABLE": standstill and reduced speeds, end positions.
const int NC_SBH_SG = 0;
const int NC_SE = 1;
inline QString ncEnable()
{
    return QStringLiteral("$MA_SAFE_FUNCTION_ENABLE");
}

// A limit passed in the direction of motion: marker B where the signal
// reaches it, marker C where the speed stops growing after it (the system
// reaction), so the reaction time runs from B to C.
inline void markLimitCrossing(QoPekTraceSettings& rSettings, int iLimitSignal, double dLimit)
{
    rSettings.m_iMarker_Y_SignalId = iLimitSignal;
    rSettings.m_dMarker_Y_Value = dLimit;
    rSettings.m_iMarker_C_SignalId = rSettings.m_iSpeedSignalId;
}

inline void useSpeedAndPosition(QoPekTraceSettings& rSettings)
{
    rSettings.m_iSpeedSignalId = SIG_SPEED;
    rSettings.m_iPositionSignalId = SIG_POSITION;
}

// Recordings of a stop: the fourth signal is the request or reaction (a bit,
// 1 when set); the axis moves in the positive direction.
inline void markStopRequest(QoPekTraceSettings& rSettings)
{
    useSpeedAndPosition(rSettings);
    rSettings.m_bDirIsPositive = true;
    markLimitCrossing(rSettings, 3, 1.0);
}

} // namespace QoPekTcRecording
