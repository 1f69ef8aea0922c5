// Reading and rewriting the setups of a trace settings file for the test at
// hand. The setups are treated as plain text: the service takes them back
// byte for byte apart from what is replaced here.

#include "qopektracesrvpriv_p.h"

#include "../foundation/qopektrace_p.h"
#include "qopekinifile.h"
#include "qopektracesettings.h"

#include <ccfgdoobj.h>
#include <cdcapi.h>
#include <sessionfileparser.h>

#include <QFile>
#include <QRegularExpression>

#include <climits>
#include <cmath>

namespace {

// Grid for the drive rate: calculateDriveSampleRate() rounds up to a whole multiple of it, so
// 0.0003 becomes 0.000375.
constexpr double kDriveCycle = 0.000125;

// Six significant digits without padding: 0.5 stays 0.5 and 0.000125 stays as it is, while values
// below 0.0001 switch to an exponent, so 0.0000625 is written as 6.25e-05.
QString number(double d)
{
    return QString::number(d, 'g', 6);
}

// Position of the value of the first ` name="` at or after iFrom; -1 when absent.
int findValue(const QString& text, const QString& name, int iFrom, int* piEnd)
{
    // The leading blank keeps the name from matching the tail of a longer attribute name; the
    // equals sign and quote after it keep level from matching level2.
    const QString key = QStringLiteral(" %1=\"").arg(name);
    const int iKey = text.indexOf(key, iFrom);
    if (iKey < 0)
        return -1;
    const int iValue = iKey + key.size();
    // In the text x delay="0.5" the key starts at 1, the value at 9 and the closing quote is at
    // 12. A value left open counts as absent, and piEnd is then not written.
    const int iEnd = text.indexOf(QLatin1Char('"'), iValue);
    if (iEnd < 0)
        return -1;
    *piEnd = iEnd;
    return iValue;
}

// Later occurrences keep their values, even equal ones. A setup without the attribute stays
// unchanged, and the caller is not told.
void replaceFirst(QString& text, const QString& name, const QString& value)
{
    int iEnd = 0;
    const int iValue = findValue(text, name, 0, &iEnd);
    if (iValue >= 0)
        text.replace(iValue, iEnd - iValue, value);
}

// Every occurrence whose value equals that of the first one.
void replaceEqual(QString& text, const QString& name, const QString& value)
{
    int iEnd = 0;
    const int iValue = findValue(text, name, 0, &iEnd);
    if (iValue < 0)
        return;
    // Copied out before the text changes. With delays of 0, 0 and 5 in the setup, a new value of 2
    // gives 2, 2 and 5.
    const QString old = text.mid(iValue, iEnd - iValue);
    // The two-argument arg() fills both places in one pass, so a percent sign with a digit inside
    // the old value is not taken for a place marker.
    text.replace(QStringLiteral(" %1=\"%2\"").arg(name, old), QStringLiteral(" %1=\"%2\"").arg(name, value));
}

// Replaces every match by what make() builds from it.
template <typename Make> void replaceMatches(QString& text, const QRegularExpression& re, Make make)
{
    // Built in a second string, because the match positions refer to the unchanged text; altering
    // text inside the loop would shift them.
    QString result;
    int iLast = 0;
    QRegularExpressionMatchIterator it = re.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        result += text.midRef(iLast, m.capturedStart() - iLast);
        result += make(m);
        iLast = m.capturedEnd();
    }
    // The tail after the last match. Without any match iLast is still 0 and this copies the whole
    // text.
    result += text.midRef(iLast);
    text = result;
}

// Digits in fixed columns: bus 3, address 15 and object 2 give 0301502. The widths matter, since
// the SERVO and HLA patterns in replaceObjHdl() look for exactly seven digits.
QString unitText(unsigned long bus, unsigned long addr, unsigned long doId)
{
    return QStringLiteral("%1%2%3")
        .arg(bus, 2, 10, QLatin1Char('0'))
        .arg(addr, 3, 10, QLatin1Char('0'))
        .arg(doId, 2, 10, QLatin1Char('0'));
}

} // namespace

// Takes nothing but the time limit from the file, and writes to settings only on success, so after
// an error the caller's value still stands.
long QoPekTraceSrvPriv::parseSettings(const QString& path, QoPekTraceSettings& settings)
{
    PEK_TRC1("->QoPekTraceSrvPriv::parseSettings, path=%s", PEK_CZ(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        PEK_TRC1("<-QoPekTraceSrvPriv::parseSettings, lError=0x%lX", long(QoPekTraceSrv::PEK_TRACE_FILE_NOT_OPENED));
        return QoPekTraceSrv::PEK_TRACE_FILE_NOT_OPENED;
    }
    const QString szText = QString::fromUtf8(file.readAll());
    // Fits plain unsigned decimals such as 10 or 2.5; a sign or an exponent, as in -1 or 1e3, does
    // not match. The first attribute that fits counts.
    static const QRegularExpression s_timeLimit(QStringLiteral("timeLimit=\"(\\d+(?:\\.\\d+)?)\""));
    const QRegularExpressionMatch match = s_timeLimit.match(szText);
    if (!match.hasMatch()) {
        PEK_TRC1("<-QoPekTraceSrvPriv::parseSettings, lError=0x%lX", long(QoPekTraceSrv::PEK_TRACE_NO_TIME_LIMIT));
        return QoPekTraceSrv::PEK_TRACE_NO_TIME_LIMIT;
    }
    settings.m_dTimeLimit = match.captured(1).toDouble();
    PEK_TRC1("<-QoPekTraceSrvPriv::parseSettings, m_dTimeLimit=%f, lError=0x%lX", settings.m_dTimeLimit, 0L);
    return QoPekTraceSrv::PEK_TRACE_OK;
}

long QoPekTraceSrvPriv::readTraceXmlFile(const QString& szFile, QString& szCaptureSetup, QString& szDisplaySetup)
{
    PEK_TRC1("->QoPekTraceSrvPriv::readTraceXmlFile %s", PEK_CZ(szFile));
    SessionFileParser parser;
    QString szVersion;
    bool bReserved = false;
    QString szErrorTag;
    // The parser's result is taken as true for failure, the reverse of the usual sense.
    const bool bFailed = parser.GetTraceSetup(szFile, szCaptureSetup, szDisplaySetup, szVersion, bReserved, szErrorTag);
    // The search is literal, so a start tag that carries attributes is left alone.
    szDisplaySetup.replace(QStringLiteral("<traceDisplaySetup >"), QStringLiteral("<traceDisplaySetup>"));
    szDisplaySetup.replace(QStringLiteral("<signals >"), QStringLiteral("<signals>"));
    const long lError = bFailed ? QoPekTraceSrv::PEK_TRACE_SETTINGS_NOT_READ : QoPekTraceSrv::PEK_TRACE_OK;
    PEK_TRC1("<-QoPekTraceSrvPriv::readTraceXmlFile, lError=%ld", lError);
    return lError;
}

// Returns 0 even when the attribute is absent, as do the simple replace functions that follow, so
// a missing attribute does not stop replaceSettings().
long QoPekTraceSrvPriv::replaceSessionName(QString szName, QString& szSetup)
{
    replaceEqual(szSetup, QStringLiteral("sessionName"), szName);
    return 0;
}

// Gets the rate worked out by calculateDriveSampleRate(), which can be larger than the one in the
// settings.
long QoPekTraceSrvPriv::replaceDriveTraceRate(double dValue, QString& szSetup)
{
    replaceFirst(szSetup, QStringLiteral("driveSampleRate1"), number(dValue));
    return 0;
}

long QoPekTraceSrvPriv::replaceServoSampleRate(double dValue, QString& szSetup)
{
    replaceFirst(szSetup, QStringLiteral("servoSampleRate"), number(dValue));
    return 0;
}

long QoPekTraceSrvPriv::replaceIpoSampleRate(double dValue, QString& szSetup)
{
    replaceFirst(szSetup, QStringLiteral("ipo1SampleRate"), number(dValue));
    replaceFirst(szSetup, QStringLiteral("ipo2SampleRate"), number(dValue));
    return 0;
}

long QoPekTraceSrvPriv::replaceTimeLimit(double dValue, QString& szSetup)
{
    replaceEqual(szSetup, QStringLiteral("timeLimit"), number(dValue));
    // The file's capacity is given up along with its time limit. A later
    // calculateDriveSampleRate() on this setup would find 0 here and hand back its default.
    replaceEqual(szSetup, QStringLiteral("capacity"), QStringLiteral("0"));
    return 0;
}

long QoPekTraceSrvPriv::replaceStartDelay(double dValue, QString& szSetup)
{
    replaceEqual(szSetup, QStringLiteral("delay"), number(dValue));
    return 0;
}

// Starts from the first level in the text it is given. replaceNcGlStartStopTrigger() relies on
// this when it passes only the tail of a setup.
long QoPekTraceSrvPriv::replaceTriggerLevel(double dValue, QString& szSetup)
{
    replaceEqual(szSetup, QStringLiteral("level"), number(dValue));
    return 0;
}

long QoPekTraceSrvPriv::replaceTriggerLevel2(double dValue, QString& szSetup)
{
    replaceEqual(szSetup, QStringLiteral("level2"), number(dValue));
    return 0;
}

long QoPekTraceSrvPriv::replaceStartTrigger(const QString& szValue, QString& szSetup)
{
    replaceEqual(szSetup, QStringLiteral("useStartTrigger"), szValue);
    return 0;
}

long QoPekTraceSrvPriv::replaceTriggerMode(const QString& szValue, QString& szSetup)
{
    replaceEqual(szSetup, QStringLiteral("mode"), szValue);
    return 0;
}

// Sets mode and level of one trigger. The start call works on the whole setup and, through
// replaceEqual(), also changes later values equal to the first, those of a stop trigger included.
// The stop call therefore has to come second, so that its own values are the ones that remain.
long QoPekTraceSrvPriv::replaceNcGlStartStopTrigger(bool bStart, const QString& szMode, double dLevel,
                                                    QString& szCaptureSetup)
{
    PEK_TRC1("->QoPekTraceSrvPriv::replaceNcGlStartStopTrigger start=%d mode=%s level=%g", int(bStart), PEK_CZ(szMode),
             dLevel);
    int iFrom = 0;
    if (!bStart) {
        // A stop trigger on the test's own NC variable stays as the file has it.
        if (szCaptureSetup.indexOf(QStringLiteral("anQOTrace")) > 0) {
            PEK_TRC1("<-QoPekTraceSrvPriv::replaceNcGlStartStopTrigger, stop trigger kept");
            return 0;
        }
        iFrom = szCaptureSetup.indexOf(QStringLiteral("<stopTrigger"));
        if (iFrom < 0) {
            PEK_TRC1("<-QoPekTraceSrvPriv::replaceNcGlStartStopTrigger, no stop trigger");
            return 0;
        }
    }
    // Cutting off the head makes the stop trigger's attributes the first ones found and keeps what
    // stands before the tag out of reach. With iFrom at 0 the stretch is the whole setup.
    QString szStretch = szCaptureSetup.mid(iFrom);
    replaceTriggerMode(szMode, szStretch);
    replaceTriggerLevel(dLevel, szStretch);
    szCaptureSetup = szCaptureSetup.left(iFrom) + szStretch;
    PEK_TRC1("<-QoPekTraceSrvPriv::replaceNcGlStartStopTrigger");
    return 0;
}

// Negative codes are failures; zero and positive ones pass. The drive unit and the axis are
// written before the second lookup, so the outputs can be partly filled after an error and count
// only when the result is not negative.
long QoPekTraceSrvPriv::getUnitFromHandle(unsigned long ulDriveHdl, QString& szDriveUnit, QString& szCuUnit,
                                          unsigned long& ulAxisNumber)
{
    PEK_TRC1("->QoPekTraceSrvPriv::getUnitFromHandle 0x%lx", ulDriveHdl);
    CCfgDrvObj drive;
    long lResult = drive.Create(ulDriveHdl);
    if (lResult < 0) {
        PEK_TRC1("<-QoPekTraceSrvPriv::getUnitFromHandle, CCfgDrvObj::Create=0x%lX",
                 static_cast<unsigned long>(uint32_t(lResult)));
        return lResult;
    }
    szDriveUnit = unitText(drive.GetCuBusNr(), drive.GetCuBusAddr(), drive.GetDoId());
    ulAxisNumber = drive.GetAxNr();
    unsigned long ulCuHandle = 0;
    CDcApi api;
    lResult = api.CfgCuObjHdlObj(&ulCuHandle, ulDriveHdl);
    if (lResult < 0) {
        PEK_TRC1("<-QoPekTraceSrvPriv::getUnitFromHandle, CfgCuObjHdlObj=0x%lX",
                 static_cast<unsigned long>(uint32_t(lResult)));
        return lResult;
    }
    CCfgDoObj cu;
    lResult = cu.Create(ulCuHandle);
    if (lResult < 0) {
        PEK_TRC1("<-QoPekTraceSrvPriv::getUnitFromHandle, CCfgDoObj::Create=0x%lX",
                 static_cast<unsigned long>(uint32_t(lResult)));
        return lResult;
    }
    szCuUnit = unitText(cu.GetCuBusNr(), cu.GetCuBusAddr(), cu.GetDoId());
    PEK_TRC1("<-QoPekTraceSrvPriv::getUnitFromHandle drive=%s cu=%s axis=%lu", PEK_CZ(szDriveUnit), PEK_CZ(szCuUnit),
             ulAxisNumber);
    return lResult;
}

long QoPekTraceSrvPriv::replaceObjHdl(long lDriveHdl, QString& szSetup)
{
    PEK_TRC1("->QoPekTraceSrvPriv::replaceObjHdl 0x%lx", static_cast<unsigned long>(uint32_t(lDriveHdl)));
    QString szDriveUnit;
    QString szCuUnit;
    unsigned long ulAxis = 0;
    // Going through 32 bits drops the sign extension that a negative long brings where long has 64
    // bits. On failure the setup is still untouched, since no pattern has run yet.
    if (getUnitFromHandle(static_cast<unsigned long>(uint32_t(lDriveHdl)), szDriveUnit, szCuUnit, ulAxis) < 0) {
        PEK_TRC1("<-QoPekTraceSrvPriv::replaceObjHdl, lError=15");
        return QoPekTraceSrv::PEK_TRACE_DRIVE_NOT_RESOLVED;
    }
    // Each pattern captures the text before and after the number to be exchanged. The first two
    // expect a seven-digit unit as the first index, the last two an axis number of one to three
    // digits, with or without a minus sign, as the second.
    static const QRegularExpression s_patterns[] = {
        QRegularExpression(
            QStringLiteral("(name=\"\\/DRIVE\\/SERVO\\/\\s*[rp]\\d+\\s*\\[)\\d{7}(,\\s*\\d{1,3},\\s*-*\\d{1,3}\\]\")")),
        QRegularExpression(
            QStringLiteral("(name=\"\\/DRIVE\\/HLA\\/\\s*[rp]\\d+\\s*\\[)\\d{7}(,\\s*\\d{1,3},\\s*-*\\d{1,3}\\]\")")),
        QRegularExpression(QStringLiteral("(name=\"\\+?\\/Nck\\/!SD\\/.{1,40}\\s*\\[u\\d{1,2},\\s*)-?\\d{1,3}(\\]\")")),
        QRegularExpression(
            QStringLiteral("(name=\"\\+?\\/Nck\\/!SEMA\\/.{1,40}\\s*\\[u\\d{1,2},\\s*)-?\\d{1,3}(\\]\")")),
    };
    const QString szAxis = QString::number(ulAxis);
    for (int i = 0; i < 4; ++i) {
        PEK_TRC3("D--QoPekTraceSrvPriv::replaceObjHdl before %d:\n%s", i, PEK_CZ(szSetup));
        const QString& szNew = i < 2 ? szDriveUnit : szAxis;
        // With unit 0301502, r62[0300103,0,1] becomes r62[0301502,0,1]; with axis 5, [u1,3]
        // becomes [u1,5]. The pieces are joined as plain strings, because in a replacement text
        // with back references the unit's digits could run into the reference number.
        replaceMatches(szSetup, s_patterns[i],
                       [&](const QRegularExpressionMatch& m) { return m.captured(1) + szNew + m.captured(2); });
    }
    PEK_TRC3("D--QoPekTraceSrvPriv::replaceObjHdl after:\n%s", PEK_CZ(szSetup));
    PEK_TRC1("<-QoPekTraceSrvPriv::replaceObjHdl, lError=0");
    return 0;
}

// Finds a drive rate at which a longer recording still fits the memory, scaled from the file's own
// time limit, capacity and rate. The rate is a time step, so a larger one means fewer samples.
// Every exit but the last gives dDefault back.
double QoPekTraceSrvPriv::calculateDriveSampleRate(double dDefault, double dTimeLimit, int iMemoryLimit,
                                                   const QString& szCaptureSetup)
{
    PEK_TRC1("->QoPekTraceSrvPriv::calculateDriveSampleRate d=%g T=%g M=%d", dDefault, dTimeLimit, iMemoryLimit);
    static const QRegularExpression s_capacity(QStringLiteral("capacity=\"(\\S+)\""));
    static const QRegularExpression s_timeLimit(QStringLiteral("timeLimit=\"(\\S+)\""));
    static const QRegularExpression s_rate(QStringLiteral("driveSampleRate1=\"(\\S+)\""));
    // All three values are needed; one that is absent or does not convert as a whole ends in the
    // default.
    const QRegularExpressionMatch mc = s_capacity.match(szCaptureSetup);
    const QRegularExpressionMatch mt = s_timeLimit.match(szCaptureSetup);
    const QRegularExpressionMatch mr = s_rate.match(szCaptureSetup);
    bool bc = false;
    bool bt = false;
    bool br = false;
    const long long c = mc.hasMatch() ? mc.captured(1).toLongLong(&bc, 10) : 0;
    const double t = mt.hasMatch() ? mt.captured(1).toDouble(&bt) : 0.0;
    const double r0 = mr.hasMatch() ? mr.captured(1).toDouble(&br) : 0.0;
    if (!bc || !bt || !br) {
        PEK_TRC1("<-QoPekTraceSrvPriv::calculateDriveSampleRate attributes could not be parsed from trace xml!");
        return dDefault;
    }
    // "nan" and "inf" convert as well; no comparison below would stop them.
    if (!std::isfinite(t) || !std::isfinite(r0) || !std::isfinite(dTimeLimit)) {
        PEK_TRC1("<-QoPekTraceSrvPriv::calculateDriveSampleRate %g (not a finite number)", dDefault);
        return dDefault;
    }
    // A run no longer than the file's needs no larger step, and a negative memory limit switches
    // the calculation off.
    if (t >= dTimeLimit || iMemoryLimit < 0) {
        PEK_TRC1("<-QoPekTraceSrvPriv::calculateDriveSampleRate %g", dDefault);
        return dDefault;
    }
    // Without a positive time limit, capacity or quotient there is nothing to divide by.
    if (t <= 0.0 || c <= 0 || r0 <= 0.0 || dTimeLimit <= 0.0) {
        PEK_TRC1("<-QoPekTraceSrvPriv::calculateDriveSampleRate %g (not positive)", dDefault);
        return dDefault;
    }
    // Capacity needed at the file's rate, in proportion to the time: a limit of 10 against the
    // file's 1, with capacity 1000, gives 10000. Against a memory limit of 4000 that is too much
    // and the calculation goes on.
    const double n = dTimeLimit / t * double(c);
    if (n <= double(iMemoryLimit)) {
        PEK_TRC1("<-QoPekTraceSrvPriv::calculateDriveSampleRate %g", dDefault);
        return dDefault;
    }
    // Whole multiples of the file's capacity that fit, rounded down: 4000 / 1000 gives 4, and so
    // would 4900. Below one capacity q is 0 and could not serve as a divisor.
    const long long q = iMemoryLimit / c;
    if (q <= 0) {
        PEK_TRC1("<-QoPekTraceSrvPriv::calculateDriveSampleRate %g (memory below the capacity)", dDefault);
        return dDefault;
    }
    // At rate r0 the memory lasts for q times the file's time limit, so the step grows by the
    // factor still missing: 0.000125 * 10 / (4 * 1) = 0.0003125.
    const double r = r0 * dTimeLimit / (double(q) * t);
    if (r <= dDefault) {
        PEK_TRC1("<-QoPekTraceSrvPriv::calculateDriveSampleRate %g", dDefault);
        return dDefault;
    }
    // Rounded up, since a smaller step would need more memory again: 0.0003125 is 2.5 cycles,
    // which becomes 3 and gives 0.000375.
    const double steps = std::ceil(r / kDriveCycle);
    // The bound has to come before the cast, because converting a double outside the range of int
    // is undefined. It catches an infinite value as well.
    const int iSteps = steps >= double(INT_MAX) ? INT_MAX : int(steps);
    const double result = double(iSteps) * kDriveCycle;
    PEK_TRC1("<-QoPekTraceSrvPriv::calculateDriveSampleRate %g", result);
    return result;
}

// One name attribute that begins with %T is enough for false.
bool QoPekTraceSrvPriv::canUseCompressedValues(const QString& szCaptureSetup)
{
    const bool bCompress = !szCaptureSetup.contains(QStringLiteral("name=\"%T"));
    PEK_TRC3("D--QoPekTraceSrvPriv::canUseCompressedValues %s\n-> %d", PEK_CZ(szCaptureSetup), int(bCompress));
    return bCompress;
}

// Rewrites both setups in place. After an error they can be half changed, so the caller has to
// drop them, as startTrace() does. Only replaceObjHdl() can cause such an error here.
long QoPekTraceSrvPriv::replaceSettings(QString& szCaptureSetup, QString& szDisplaySetup, const QoPekTraceSettings& s)
{
    PEK_TRC1("->QoPekTraceSrvPriv::replaceSettings");
    // Worked out first, while the capture setup still holds the file's own time limit, capacity
    // and rate; the steps below overwrite them.
    const double dDriveRate =
        calculateDriveSampleRate(s.m_dDriveSampleRate, s.m_dTimeLimit, s.m_iMemoryLimit, szCaptureSetup);
    if (s.m_bIsHLADrive) {
        szCaptureSetup.replace(QStringLiteral("/DRIVE/SERVO"), QStringLiteral("/DRIVE/HLA"));
        szDisplaySetup.replace(QStringLiteral("/DRIVE/SERVO"), QStringLiteral("/DRIVE/HLA"));
    }
    long lError = replaceObjHdl(s.m_lDriveHdl, szCaptureSetup);
    if (lError == 0)
        lError = replaceObjHdl(s.m_lDriveHdl, szDisplaySetup);
    // Any choice other than 2 keeps the signal in the file. The search ignores case, but the new
    // name is written in exactly this spelling.
    if (s.m_iEncChoice == 2) {
        szCaptureSetup.replace(QStringLiteral("nckServoDataActPos1stEnc64"),
                               QStringLiteral("nckServoDataActPos2ndEnc64"), Qt::CaseInsensitive);
        szDisplaySetup.replace(QStringLiteral("nckServoDataActPos1stEnc64"),
                               QStringLiteral("nckServoDataActPos2ndEnc64"), Qt::CaseInsensitive);
    }
    if (lError == 0) {
        lError = replaceSessionName(PEK_SESS_NAME, szCaptureSetup);
        if (lError == 0)
            lError = replaceDriveTraceRate(dDriveRate, szCaptureSetup);
        if (lError == 0)
            lError = replaceServoSampleRate(s.m_dServoSampleRate, szCaptureSetup);
        if (lError == 0)
            lError = replaceIpoSampleRate(s.m_dIpoSampleRate, szCaptureSetup);
        // A time limit of 0 leaves the file's own limit and capacity in place.
        if (lError == 0 && s.m_dTimeLimit != 0.0)
            lError = replaceTimeLimit(s.m_dTimeLimit, szCaptureSetup);
    }
    bool bTrigger = lError == 0;
    if (bTrigger && szCaptureSetup.contains(QStringLiteral("atBitmask")))
        bTrigger = false; // the file's own trigger
    else if (bTrigger) {
        double dLevel = s.m_dTriggerLevel;
        // Zero and negative levels end at 0.1 too, so an NC-GL test always passes the check for 0
        // below. Its sign comes from m_bDirIsPositive alone.
        if (s.m_bIsNcGl && dLevel <= 0.1) {
            PEK_TRC1("D--QoPekTraceSrvPriv::replaceSettings NC-GL trigger level %g raised to 0.1", dLevel);
            dLevel = 0.1;
        }
        if (dLevel != 0.0) {
            if (s.m_bIsNcGl) {
                // Start at twice the level, stop at the level itself: 0.1 gives greater than 0.2
                // and less than 0.1, or less than -0.2 and greater than -0.1 the other way. The
                // gap keeps the stop condition from holding at the moment of the start.
                if (s.m_bDirIsPositive) {
                    replaceNcGlStartStopTrigger(true, QStringLiteral("greater"), 2.0 * dLevel, szCaptureSetup);
                    replaceNcGlStartStopTrigger(false, QStringLiteral("less"), dLevel, szCaptureSetup);
                } else {
                    replaceNcGlStartStopTrigger(true, QStringLiteral("less"), -2.0 * dLevel, szCaptureSetup);
                    replaceNcGlStartStopTrigger(false, QStringLiteral("greater"), -dLevel, szCaptureSetup);
                }
            } else {
                replaceTriggerLevel(dLevel, szCaptureSetup);
                // Without a second level of its own the test gets the first one negated: 5 gives
                // level2 = -5.
                replaceTriggerLevel2(s.m_bUseTriggerLevel2 ? s.m_dTriggerLevel2 : -dLevel, szCaptureSetup);
            }
            // Comes after the NC-GL calls, so valueChanged wins over the mode they set.
            if (szCaptureSetup.contains(QStringLiteral("/Channel/!RP/rpa")))
                replaceTriggerMode(QStringLiteral("valueChanged"), szCaptureSetup);
        }
    }
    // The test keeps the catalogue's delay in milliseconds; the setup wants seconds.
    if (lError == 0 && s.m_dStartTriggerDelay != 0.0)
        replaceStartDelay(s.m_dStartTriggerDelay / 1000.0, szCaptureSetup);
    bool bOk = false;
    const int iIgnore =
        QoPekIniFile::ReadQopekIni(QStringLiteral("debug"), QStringLiteral("IgnoreStartTrigger")).toInt(&bOk, 10);
    // Applied whatever lError is. An entry that is 0 or not a number leaves the start trigger as
    // it is.
    if (bOk && iIgnore != 0)
        replaceStartTrigger(QStringLiteral("false"), szCaptureSetup);
    PEK_TRC1("<-QoPekTraceSrvPriv::replaceSettings, lError=%ld", lError);
    return lError;
}
