/*
 * Gives a set of trace settings its default values, makes it copyable and renders it as one
 * labelled text for diagnostics. The constructor puts the plain members into a known state, so a
 * dump is meaningful before a caller has set anything. The dump only reads the members and passes
 * flags, doubles and the drive handle through the file-local helpers, which fix how each kind of
 * value looks. The labels are literals, so a renamed or added member changes the text only if the
 * dump is edited too.
 */
#include "qopektracesettings.h"

#include "../foundation/qopektrace_p.h"

#include <cstdint>

namespace {

QString flagText(bool b)
{
    return b ? QStringLiteral("1") : QStringLiteral("0");
}

QString doubleText(double d)
{
    // Six significant digits, not six decimals: 0.000125 stays "0.000125", while 1234567.0 becomes
    // "1.23457e+06". The text is therefore rounded and can't be used to restore the exact value.
    return QString::number(d, 'g', 6);
}

// Handles are 32-bit values held sign-extended: a negative one shows its
// 32-bit pattern, as the files of a 32-bit build did.
QString handleText(long lHandle)
{
    const long long ll = lHandle;
    // Narrowing to 32 bits drops the sign extension, so -1 prints as "ffffffff" rather than
    // sixteen f digits. Values from 0 to UINT32_MAX pass through unchanged, and anything outside
    // the range keeps all 64 bits. Where long has 32 bits, the first branch is always taken.
    const qulonglong bits = (ll >= INT32_MIN && ll <= static_cast<long long>(UINT32_MAX))
                                ? static_cast<qulonglong>(static_cast<quint32>(ll))
                                : static_cast<qulonglong>(ll);
    // Eight is a minimum width, padded on the left with spaces: 255 gives six spaces and "ff". A
    // wider value is not cut off.
    return QStringLiteral("%1").arg(bits, 8, 16, QLatin1Char(' '));
}

} // namespace

// The signal ids start at -1, which keeps an unset id distinct from id 0. m_szStopTriggerItems is
// not in the list and starts out empty.
QoPekTraceSettings::QoPekTraceSettings()
    : m_bDontReplaceSettings(false)
    , m_lDriveHdl(0)
    , m_bDirIsPositive(false)
    , m_bDoModuloCorrection(false)
    , m_dModuloRange(0.0)
    , m_dModuloStartRange(0.0)
    , m_dDriveSampleRate(0.000125)
    , m_dServoSampleRate(0.004)
    , m_dIpoSampleRate(0.006)
    , m_dTimeLimit(0.0)
    , m_dStartTriggerDelay(0.0)
    , m_dTriggerLevel(0.0)
    , m_dTriggerLevel2(0.0)
    , m_bUseTriggerLevel2(false)
    , m_dPositionScalingFactor(1.0)
    , m_dSpeedScalingFactor(1.0)
    , m_bIsNcGl(false)
    , m_iEncChoice(-1)
    , m_iMemoryLimit(-1)
    , m_bShowMarker(false)
    , m_bScaleTogether(false)
    , m_bScaleAllWithinTrace(false)
    , m_iSpeedSignalId(-1)
    , m_iPositionSignalId(-1)
    , m_iMarker_Y_SignalId(-1)
    , m_iMarker_C_SignalId(-1)
    , m_iMarker_C2_SignalId(-1)
    , m_iTorqueSignalId(-1)
    , m_iBreakSignalId(-1)
    , m_iSequenceSignalId(-1)
    , m_TorqueSignSignalId(-1)
    , m_SSM_StatusSignalId(-1)
    , m_dMarker_Y_Value(0.0)
    , m_szMarker_color(QStringLiteral("000000ff"))
    , m_iTextsize(10)
    , m_dStartPosition(0.0)
    , m_bIsLinearAxis(false)
    , m_bIsHLADrive(false)
{
    PEK_TRC0("->QoPekTraceSettings::QoPekTraceSettings");
    PEK_TRC0("<-QoPekTraceSettings::QoPekTraceSettings");
}

// Memberwise copying picks up new members by itself, but a raw owning pointer would then be shared
// between copies. Copy construction makes no PEK_TRC0 call while the destructor does, so
// destructor entries can outnumber constructor entries.
QoPekTraceSettings::QoPekTraceSettings(const QoPekTraceSettings& other) = default;
QoPekTraceSettings& QoPekTraceSettings::operator=(const QoPekTraceSettings& other) = default;

QoPekTraceSettings::~QoPekTraceSettings()
{
    PEK_TRC0("->QoPekTraceSettings::~QoPekTraceSettings");
    PEK_TRC0("<-QoPekTraceSettings::~QoPekTraceSettings");
}

QString QoPekTraceSettings::dumpTraceSettingsMembers() const
{
    QString sz;
    // Each piece fills its own placeholder before it is appended, so a percent sign in text
    // already collected is never taken for a placeholder. The leading newline starts the dump on a
    // fresh line.
    sz += QStringLiteral("\nm_bDontReplaceSettings %1 ,").arg(flagText(m_bDontReplaceSettings));
    sz += QStringLiteral(" m_lDriveHdl %1 ,").arg(handleText(m_lDriveHdl));
    sz += QStringLiteral(" m_bDirIsPositive %1 ,").arg(flagText(m_bDirIsPositive));
    sz += QStringLiteral(" m_dDriveSampleRate %1 ,").arg(doubleText(m_dDriveSampleRate));
    sz += QStringLiteral(" m_dServoSampleRate %1 ,").arg(doubleText(m_dServoSampleRate));
    sz += QStringLiteral(" m_dIpoSampleRate %1 ,\n").arg(doubleText(m_dIpoSampleRate));
    sz += QStringLiteral(" m_dTimeLimit %1 ,").arg(doubleText(m_dTimeLimit));
    sz += QStringLiteral(" m_dStartTriggerDelay %1 ,").arg(doubleText(m_dStartTriggerDelay));
    sz += QStringLiteral(" m_dTriggerLevel %1 ,").arg(doubleText(m_dTriggerLevel));
    sz += QStringLiteral(" m_dTriggerLevel2 %1 ,").arg(doubleText(m_dTriggerLevel2));
    sz += QStringLiteral(" m_bUseTriggerLevel2 %1 ,").arg(flagText(m_bUseTriggerLevel2));
    sz += QStringLiteral(" m_dPositionScalingFactor %1 ,").arg(doubleText(m_dPositionScalingFactor));
    sz += QStringLiteral(" m_dSpeedScalingFactor %1 ,\n").arg(doubleText(m_dSpeedScalingFactor));
    sz += QStringLiteral(" m_bIsNcGl %1 ,").arg(flagText(m_bIsNcGl));
    sz += QStringLiteral(" m_iEncChoice %1 , ").arg(m_iEncChoice);
    sz += QStringLiteral(" m_iMemoryLimit %1 , ").arg(m_iMemoryLimit);
    // An empty list adds nothing to the dump. Passing both strings to one arg call replaces them
    // in a single pass, so an item that itself contains "%1" or "%2" is printed literally; this is
    // why the index is turned into a string first.
    for (int i = 0; i < m_szStopTriggerItems.size(); ++i)
        sz += QStringLiteral(" m_szStopTriggerItems[%1] %2 ,").arg(QString::number(i), m_szStopTriggerItems.at(i));
    sz += QStringLiteral(" m_bShowMarker %1 ,").arg(flagText(m_bShowMarker));
    sz += QStringLiteral(" m_bScaleTogether %1 ,").arg(flagText(m_bScaleTogether));
    sz += QStringLiteral(" m_bScaleAllWithinTrace %1 ,").arg(flagText(m_bScaleAllWithinTrace));
    sz += QStringLiteral(" m_iTextsize %1").arg(m_iTextsize);
    sz += QStringLiteral(" m_iSpeedSignalId %1 ,\n").arg(m_iSpeedSignalId);
    sz += QStringLiteral(" m_iPositionSignalId %1 , ").arg(m_iPositionSignalId);
    sz += QStringLiteral(" m_dStartPosition %1 , ").arg(doubleText(m_dStartPosition));
    sz += QStringLiteral(" m_iMarker_Y_SignalId %1 , ").arg(m_iMarker_Y_SignalId);
    sz += QStringLiteral(" m_iMarker_C_SignalId %1 , ").arg(m_iMarker_C_SignalId);
    sz += QStringLiteral(" m_iMarker_C2_SignalId %1 ,").arg(m_iMarker_C2_SignalId);
    sz += QStringLiteral(" m_dMarker_Y_Value %1 ,\n").arg(doubleText(m_dMarker_Y_Value));
    sz += QStringLiteral(" m_szMarker_color %1 , ").arg(m_szMarker_color);
    sz += QStringLiteral(" m_iTextsize %1 , ").arg(m_iTextsize);
    sz += QStringLiteral(" m_bIsLinearAxis %1 , ").arg(flagText(m_bIsLinearAxis));
    sz += QStringLiteral(" m_bIsHLADrive %1 , \n").arg(flagText(m_bIsHLADrive));
    sz += QStringLiteral(" m_bDoModuloCorrection %1 , ").arg(flagText(m_bDoModuloCorrection));
    sz += QStringLiteral(" m_dModuloRange %1 , ").arg(doubleText(m_dModuloRange));
    sz += QStringLiteral(" m_dModuloStartRange %1 , ").arg(doubleText(m_dModuloStartRange));
    // The text ends with a comma and a space, without a newline, so whatever a caller appends
    // continues on the same line.
    return sz;
}
