/*
 * Holds one recorded trace in memory and turns it into result values, recorded-trace records and a
 * filled-in display setup. Rows, row times and signal numbers are parallel lists: one row index
 * addresses the same sample in each, and readers check the bounds because the lists may differ in
 * length. Results are read from the marker info and the signal records, whose m_iDataCol leads
 * from a signal to its column in the rows. The order that counts is settings first, then data,
 * then analyzeData, and results or file texts last, as setUnitTestData does it. Missing values
 * travel as invalid variants inside the store and become a dash text in getTraceData.
 */
#include "qopektracesrvsignalinfos.h"

#include "../foundation/qopektrace_p.h"
#include "qopeklogicbasics.h"
#include "qopektracecells_p.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>

namespace {

// Shortens to six significant digits and switches to exponent form for large or tiny values:
// 0.1234567 gives "0.123457", 1234567.0 gives "1.23457e+06". Texts built with it carry rounded
// values, so they are no source for further calculation.
QString g6(double d)
{
    return QString::number(d, 'g', 6);
}

// Names of the result ids that have one, by id.
const char* const s_traceDataTypNames[] = {
    "PEK_OVERTRAVEL_FROM_EXCEED",
    "PEK_OVERTRAVEL_FROM_START",
    "PEK_REACTION_TIME",
    "PEK_SPEED_EXCEED",
    "PEK_SELECTED_BRAKE",
    "PEK_TEST_SEQUENCE",
    "PEK_TORQUESIGN_IS_POSITIVE",
    "PEK_TORQUE_DURING_TEST",
    "PEK_BREAK_TEST_TIME",
    "PEK_REACTION_TIME_AT_EXCEED",
    "PEK_SPEED_EXCEED_2",
    "PEK_OVERTRAVEL_SPEEDLIMIT_EXC",
    "PEK_REACTION_TIME_AT_UNDERSHOOT",
    "PEK_SAFE_SPEED_UNDERSHOOT",
    "PEK_OVERTRAVEL_SPEEDLIMIT_UNDER",
    "PEK_MARKER_B_TIME",
    "PEK_MARKER_Y_VALUE",
    "PEK_SPEED_EXCEED_FROM_EXCEED",
    "PEK_SBC_TEST_TIME",
    "PEK_SBC_TORQUE_START",
    "PEK_SBC_TORQUE_ADDITIONAL",
    "PEK_SBC_TORQUE_LIMITATION",
};

// The unit parameter of each result id 0 to 25: positions, speeds, torque.
const char* const s_unitParameters[] = {
    "9708[0]", "9708[0]", "", "9714[0]", "",        "", "", "80", "", "", "9714[0]", "9708[0]", "",
    "9714[0]", "9708[0]", "", "",        "9714[0]", "", "", "",   "", "", "",        "",        "",
};

// One self-check case: the test name selects the key to set before the evaluation and the results
// to read after it.
struct SelfCheck
{
    const char* szName;
    const char* szTypKey; // null: the store keeps its key
    // Result ids in the order in which their texts are appended to the test's result list; a
    // changed order changes what the test compares.
    QVector<int> ids;
};

// Ids may appear in more than one case. SBT, for example, reads the torque during the test (7) and
// the test time (8), so its result list has two entries in that order.
const SelfCheck s_selfChecks[] = {
    {"TestAnalyzeSBT", "SBT", {7, 8}},
    {"TestAnalyzeSBC", "SBC", {18, 19, 20, 21}},
    {"TestAnalyzeSG", "SG", {2, 17, 1, 0, 24}},
    {"TestAnalyzeSLS", nullptr, {2, 17, 1, 0, 24}},
    {"TestAnalyzeSE", "SE", {15, 2, 17, 1, 0}},
    {"TestAnalyzeSSM", nullptr, {9, 10, 11, 12, 13, 14}},
    {"TestAnalyzeSOS", nullptr, {15, 3, 2, 1, 0}},
    {"TestAnalyzeSLP", "SLP", {23, 15, 2, 0}},
    {"TestAnalyzeSS2", "SS2", {23, 15, 2, 0}},
    {"TestAnalyzeSBH", "SBH", {15, 3, 2, 1, 0}},
};

} // namespace

// ---------------------------------------------------------------------------
// One signal record

QoPekTraceSrvSignalInfo::QoPekTraceSrvSignalInfo()
    : m_idx_Xmin(-1)
    , m_idx_Xmax(-1)
    , m_idx_Ymin(-1)
    , m_idx_Ymax(-1)
    , m_bDirIsPositive(false)
    , m_dXMin(0.0)
    , m_dXMax(0.0)
    , m_dYMin(0.0)
    , m_dYMax(0.0)
    , m_dYScaleMin(0.0)
    , m_dYScaleMax(0.0)
    , m_dMaxDelta(0.0)
    , m_bScale(false)
    , m_ulBitMask(0)
    , m_bVisible(false)
    , m_iDataCol(0)
{
}

QoPekTraceSrvSignalInfo::QoPekTraceSrvSignalInfo(const QoPekTraceSrvSignalInfo& other) = default;

QoPekTraceSrvSignalInfo& QoPekTraceSrvSignalInfo::operator=(const QoPekTraceSrvSignalInfo& other) = default;

QoPekTraceSrvSignalInfo::~QoPekTraceSrvSignalInfo() = default;

// Builds a multi-line text for the trace. Flags are cast to int and appear as 0 or 1, and the
// doubles pass through g6, so a value read off the trace may be rounded.
QString QoPekTraceSrvSignalInfo::dumpSignalInfoMembers(int index) const
{
    QString sz;
    sz += QStringLiteral("\nSignal %1:\n").arg(index);
    sz += QStringLiteral("Scale %1,").arg(int(m_bScale));
    sz += QStringLiteral("BitMask %1,").arg(m_ulBitMask);
    sz += QStringLiteral("Visible %1,").arg(int(m_bVisible));
    sz += QStringLiteral("iDataCol %1,").arg(m_iDataCol);
    sz += QStringLiteral("szDataKey %1,").arg(m_szDataKey);
    sz += QStringLiteral("szSignal %1,").arg(m_szSignal);
    sz += QStringLiteral("szDataType %1,").arg(m_szDataType);
    sz += QStringLiteral("DirIsPositive %1,\n").arg(int(m_bDirIsPositive));
    sz += QStringLiteral("idx_Xmin %1,").arg(m_idx_Xmin);
    sz += QStringLiteral("idx_Xmax %1,").arg(m_idx_Xmax);
    sz += QStringLiteral("idx_Ymin %1,").arg(m_idx_Ymin);
    sz += QStringLiteral("idx_Ymax %1,\n").arg(m_idx_Ymax);
    sz += QStringLiteral("dXMin %1,").arg(g6(m_dXMin));
    sz += QStringLiteral("dXMax %1,").arg(g6(m_dXMax));
    sz += QStringLiteral("dYMin %1,").arg(g6(m_dYMin));
    sz += QStringLiteral("dYMax %1,").arg(g6(m_dYMax));
    sz += QStringLiteral("dYScaleMin %1,").arg(g6(m_dYScaleMin));
    sz += QStringLiteral("dYScaleMax %1,").arg(g6(m_dYScaleMax));
    sz += QStringLiteral("dMaxDelta %1,").arg(g6(m_dMaxDelta));
    return sz;
}

// ---------------------------------------------------------------------------
// The store

QoPekTraceSrvSignalInfos::QoPekTraceSrvSignalInfos()
    : m_bUseDebugSettings(false), m_bResultsDiscarded(false), m_pKept(new QoPekTraceCells::KeptColumns)
{
}

QoPekTraceSrvSignalInfos::~QoPekTraceSrvSignalInfos() = default;

// The key stays in force until the next call; neither clearTraceData nor setMarkerSettings resets
// it.
void QoPekTraceSrvSignalInfos::setTypKey(const QString& szTypKey)
{
    PEK_TRC2("->QoPekTraceSrvSignalInfos::setTypKey %s", PEK_CZ(szTypKey));
    m_szTypKey = szTypKey;
    PEK_TRC2("<-QoPekTraceSrvSignalInfos::setTypKey");
}

// Keeps the settings twice: whole in m_TraceSettings, and the marker-related ones copied singly
// into m_MarkerInfo. Marker fields that are not copied here, such as the marker rows and times,
// keep their former values, so a new setting that the evaluation reads from the marker info needs
// its own line here.
void QoPekTraceSrvSignalInfos::setMarkerSettings(const QoPekTraceSettings& settings)
{
    PEK_TRC2("->QoPekTraceSrvSignalInfos::setMarkerSettings");
    m_TraceSettings = settings;
    QoPekTraceSrvMarkerInfo& m = m_MarkerInfo;
    m.m_bShowMarker = settings.m_bShowMarker;
    m.m_bScaleTogether = settings.m_bScaleTogether;
    m.m_iSpeedSignalId = settings.m_iSpeedSignalId;
    m.m_iPositionSignalId = settings.m_iPositionSignalId;
    m.m_iMarker_Y_SignalId = settings.m_iMarker_Y_SignalId;
    m.m_iMarker_C_SignalId = settings.m_iMarker_C_SignalId;
    m.m_iMarker_C2_SignalId = settings.m_iMarker_C2_SignalId;
    m.m_iTorqueSignalId = settings.m_iTorqueSignalId;
    m.m_iBreakSignalId = settings.m_iBreakSignalId;
    m.m_iSequenceSignalId = settings.m_iSequenceSignalId;
    m.m_TorqueSignSignalId = settings.m_TorqueSignSignalId;
    m.m_SSM_StatusSignalId = settings.m_SSM_StatusSignalId;
    m.m_dMarker_Y_Value = settings.m_dMarker_Y_Value;
    m.m_szMarker_color = settings.m_szMarker_color;
    m.m_iTextsize = settings.m_iTextsize;
    m.m_szMarker_legendTexts = settings.m_szMarker_legendTexts;
    m.m_dStartPosition = settings.m_dStartPosition;
    // The debug switch is latched here, so a later change of it does not reach getTraceData until
    // the settings are set again.
    m_bUseDebugSettings = g_pekLogicBasics.isUseDebugEnabled();
    PEK_TRC2("\n%s\n", PEK_CZ(settings.dumpTraceSettingsMembers()));
    PEK_TRC2("<-QoPekTraceSrvSignalInfos::setMarkerSettings");
}

// Empties the recording alone. Signal records, marker info, settings and the signal descriptor
// stay as they are, so results read after this call still rest on the former evaluation.
void QoPekTraceSrvSignalInfos::clearTraceData()
{
    PEK_TRC2("->QoPekTraceSrvSignalInfos::clearTraceData");
    // The kept columns are derived from the rows and have to go together with them, or they would
    // describe rows that no longer exist.
    m_pKept->clear();
    m_vecLogData.clear();
    m_vecLogTime.clear();
    m_vecSignalIds.clear();
    PEK_TRC2("<-QoPekTraceSrvSignalInfos::clearTraceData");
}

// Appends one portion of a recording. Whether the kept columns still match the rows has to be
// asked before the append, since the rows change with it; the columns are extended afterwards from
// the same portion. The three lists are not checked for equal length here, which is why readers
// test each list on its own.
void QoPekTraceSrvSignalInfos::addTraceData(const QVector<QVector<QVariant>>& values, const QVector<double>& times,
                                            const QVector<QVector<unsigned char>>& signalIds)
{
    PEK_TRC2("->QoPekTraceSrvSignalInfos::addTraceData rows=%d", values.size());
    // The portion's rows are still in the cache: their columns are typed now,
    // not at the evaluation. Rows written around the store make them describe
    // nothing until the next clear.
    const bool bKept = m_pKept->describes(m_vecLogData);
    m_pKept->unshare(); // else the append copies the whole row list
    m_vecLogData += values;
    if (bKept)
        m_pKept->append(values, m_vecLogData);
    m_vecLogTime += times;
    m_vecSignalIds += signalIds;
    PEK_TRC2("<-QoPekTraceSrvSignalInfos::addTraceData rows=%d", m_vecLogData.size());
}

void QoPekTraceSrvSignalInfos::setSignalDescriptorInXML(const QString& szDescriptor)
{
    PEK_TRC2("->QoPekTraceSrvSignalInfos::setSignalDescriptorInXML");
    // An empty descriptor leaves the former one in place instead of erasing it.
    if (!szDescriptor.isEmpty()) {
        m_szSignalDescriptorXML = szDescriptor;
        // One element per line, so that the file writer can embed the text line by line.
        m_szSignalDescriptorXML.replace(QStringLiteral("/><dataSignal"), QStringLiteral("/>\n  <dataSignal"));
    }
    PEK_TRC2("<-QoPekTraceSrvSignalInfos::setSignalDescriptorInXML");
}

QString QoPekTraceSrvSignalInfos::getSignalDescriptorInXML() const
{
    return m_szSignalDescriptorXML;
}

// Returns a copy of the cell. Internal passes use cellAt directly and work on the reference.
QVariant QoPekTraceSrvSignalInfos::getLogDatum(int iIdx, int iCol) const
{
    return cellAt(iIdx, iCol);
}

// Read for every cell of every pass: no entry and exit lines, only the reason.
const QVariant& QoPekTraceSrvSignalInfos::noCellAt(int iIdx, int iCol) const
{
    // The function hands out a reference, so the invalid value must outlive the call; a local
    // variable would leave the caller with a dangling reference.
    static const QVariant s_noValue;
    // Tells apart the two reasons for a missing cell: the row is outside the recording, or the row
    // exists but the column does not.
    if (iIdx < 0 || iIdx >= m_vecLogData.size())
        PEK_TRC3("QoPekTraceSrvSignalInfos::getLogDatum  iIdx=%d ungueltig", iIdx);
    else
        PEK_TRC3("QoPekTraceSrvSignalInfos::getLogDatum [%d] iCol=%d  ungueltig", iIdx, iCol);
    return s_noValue;
}

// Writes the whole store to the trace: settings, rows, signal numbers, signal records and marker
// info.
void QoPekTraceSrvSignalInfos::dumpTraceData() const
{
    // Asks for the trace level first, because the loops below build one text per row and would
    // cost time on a long recording even if nothing were printed.
    if (!pekTrcQuickIf(PEK_LVL3, PEK_TRC_QOPEK))
        return;
    PEK_TRC3("->Tracesettings:");
    PEK_TRC3("\n%s\n", PEK_CZ(m_TraceSettings.dumpTraceSettingsMembers()));
    PEK_TRC3("<-Tracesettings:");
    PEK_TRC3("->Tracewerte:");
    for (int i = 0; i < m_vecLogData.size(); ++i) {
        // rowTime is used instead of direct access, so a row without a time stamp prints 0 and
        // does not read past the time list.
        QString sz = QStringLiteral("[%1 %2]: ").arg(i, 4).arg(rowTime(i), 10, 'g', 4);
        const QVector<QVariant>& row = m_vecLogData.at(i);
        for (int j = 0; j < row.size(); ++j)
            sz += QStringLiteral(" [%1]=%2").arg(j).arg(row.at(j).toDouble(), 16, 'g', 6);
        PEK_TRC3("%s\n", PEK_CZ(sz));
    }
    PEK_TRC3("<-Tracewerte:");
    PEK_TRC3("->SignalIds:");
    for (int i = 0; i < m_vecSignalIds.size(); ++i) {
        QString sz = QStringLiteral("SigId[%1]: ").arg(i, 4);
        const QVector<unsigned char>& ids = m_vecSignalIds.at(i);
        // The cast makes the number appear as digits; an unsigned char would risk being taken as a
        // character.
        for (int j = 0; j < ids.size(); ++j)
            sz += QStringLiteral(" [%1]=%2").arg(j).arg(int(ids.at(j)), 4);
        PEK_TRC3("%s\n", PEK_CZ(sz));
    }
    PEK_TRC3("<-SignalIds:");
    PEK_TRC3("->SignalInfo:");
    for (int i = 0; i < m_vecSignalInfo.size(); ++i)
        PEK_TRC3("%s", PEK_CZ(m_vecSignalInfo.at(i).dumpSignalInfoMembers(i)));
    PEK_TRC3("<-SignalInfo:");
    PEK_TRC3("->MarkerInfo:");
    PEK_TRC3("%s", PEK_CZ(m_MarkerInfo.dumpMarkerInfoMembers()));
    PEK_TRC3("<-MarkerInfo:");
}

// A missing time and a real time of zero look the same to the caller. Where the difference
// matters, rowInTimes has to be asked first, as the test time in traceDataValue does.
double QoPekTraceSrvSignalInfos::rowTime(int iIdx) const
{
    return rowInTimes(iIdx) ? m_vecLogTime.at(iIdx) : 0.0;
}

// ---------------------------------------------------------------------------
// Results

QString QoPekTraceSrvSignalInfos::getStringOfTraceDataTyp(int eTraceDataTyp)
{
    // The count follows the table, which has 22 names for ids 0 to 21. Valid result ids above
    // that, such as the marker times, give a null string, which affects the trace text in
    // getTraceData but not the result.
    const int count = int(sizeof(s_traceDataTypNames) / sizeof(s_traceDataTypNames[0]));
    if (eTraceDataTyp < 0 || eTraceDataTyp >= count)
        return QString();
    return QString::fromLatin1(s_traceDataTypNames[eTraceDataTyp]);
}

// Returns 0 on success, -1 for an unknown signal, -2 for a row outside the recording and -3 for a
// cell that is no number. With -1 and -2 dValue keeps what the caller put in; with -3 it has
// already been overwritten, so it must not be used after an error.
int QoPekTraceSrvSignalInfos::getSignalValueAt(int iSig, int iIdx, double& dValue) const
{
    PEK_TRC2("->QoPekTraceSrvSignalInfos::getSignalValueAt iSig=%d, iIdx=%d", iSig, iIdx);
    int iError = 0;
    if (iSig < 0 || iSig >= m_vecSignalInfo.size()) {
        iError = -1;
    } else if (iIdx < 0 || iIdx >= m_vecLogData.size()) {
        iError = -2;
    } else {
        bool bOk = false;
        dValue = QoPekTraceCells::toNumber(cellAt(iIdx, m_vecSignalInfo.at(iSig).m_iDataCol), &bOk);
        if (!bOk)
            iError = -3;
    }
    if (iError == 0)
        PEK_TRC2("<-QoPekTraceSrvSignalInfos::getSignalValueAt; dValue = %f", dValue);
    else
        PEK_TRC2("<-QoPekTraceSrvSignalInfos::getSignalValueAt: Fehler = %d", iError);
    return iError;
}

// Both rows must be greater than zero, so a span that starts at row 0 counts as not found. The end
// is not compared with the number of rows here; callers that need its time check that themselves.
bool QoPekTraceSrvSignalInfos::testTimeSpanValid() const
{
    return m_MarkerInfo.m_iTestTimeStartIdx > 0 && m_MarkerInfo.m_iTestTimeEndIdx > 0;
}

// Integer division rounds down: rows 100 and 201 give row 150. The result has a meaning only if
// testTimeSpanValid holds.
int QoPekTraceSrvSignalInfos::testTimeMiddleRow() const
{
    return (m_MarkerInfo.m_iTestTimeStartIdx + m_MarkerInfo.m_iTestTimeEndIdx) / 2;
}

// Compares the signal in the middle of the test span with its value in the first row: 2.0 at the
// start and 5.5 in the middle is positive. Equal values, a missing span and an unknown signal all
// give false, so false does not prove a negative direction.
bool QoPekTraceSrvSignalInfos::getSignalDirectionIsPositive(int iSig) const
{
    PEK_TRC2("->QoPekTraceSrvSignalInfos::getSignalDirectionIsPositive iSig=%d", iSig);
    bool bResult = false;
    if (testTimeSpanValid() && namesSignal(iSig, m_vecSignalInfo.size())) {
        const int iCol = m_vecSignalInfo.at(iSig).m_iDataCol;
        bResult = QoPekTraceCells::toNumber(cellAt(testTimeMiddleRow(), iCol), nullptr) >
                  QoPekTraceCells::toNumber(cellAt(0, iCol), nullptr);
    }
    PEK_TRC2("<-QoPekTraceSrvSignalInfos::getSignalDirectionIsPositive = %d", int(bResult));
    return bResult;
}

// Takes the value in the middle row of the test span. Without a span or a known signal the result
// is 0.0, which the caller cannot tell from a measured zero.
double QoPekTraceSrvSignalInfos::getTorqueActualValue(int iSig) const
{
    PEK_TRC2("->QoPekTraceSrvSignalInfos::getTorqueActualValue iSig=%d", iSig);
    double dResult = 0.0;
    if (testTimeSpanValid() && namesSignal(iSig, m_vecSignalInfo.size()))
        dResult = QoPekTraceCells::toNumber(cellAt(testTimeMiddleRow(), m_vecSignalInfo.at(iSig).m_iDataCol), nullptr);
    PEK_TRC2("<-QoPekTraceSrvSignalInfos::getTorqueActualValue = %f", dResult);
    return dResult;
}

// Reads the sequence signal in the middle of the test span and tests bit 0x04: a value of 0x14
// gives brake 2, 0x10 gives brake 1. Without a span or a known signal the answer is also 1.
int QoPekTraceSrvSignalInfos::getSelectedBrake() const
{
    PEK_TRC2("->QoPekTraceSrvSignalInfos::getSelectedBrake");
    int iResult = 1;
    const int iSig = m_MarkerInfo.m_iSequenceSignalId;
    if (testTimeSpanValid() && namesSignal(iSig, m_vecSignalInfo.size())) {
        const uint uValue =
            QoPekTraceCells::toUnsigned(cellAt(testTimeMiddleRow(), m_vecSignalInfo.at(iSig).m_iDataCol), nullptr);
        iResult = (uValue & 0x04u) ? 2 : 1;
    }
    PEK_TRC2("<-QoPekTraceSrvSignalInfos::getSelectedBrake = %d", iResult);
    return iResult;
}

// Works on the same cell as getSelectedBrake but tests bit 0x10, so the two answers are
// independent: 0x10 means sequence 2 with brake 1, 0x04 means sequence 1 with brake 2. The
// fallback is 1 here too.
int QoPekTraceSrvSignalInfos::getBrakeTestSequence() const
{
    PEK_TRC2("->QoPekTraceSrvSignalInfos::getBrakeTestSequence");
    int iResult = 1;
    const int iSig = m_MarkerInfo.m_iSequenceSignalId;
    if (testTimeSpanValid() && namesSignal(iSig, m_vecSignalInfo.size())) {
        const uint uValue =
            QoPekTraceCells::toUnsigned(cellAt(testTimeMiddleRow(), m_vecSignalInfo.at(iSig).m_iDataCol), nullptr);
        iResult = (uValue & 0x10u) ? 2 : 1;
    }
    PEK_TRC2("<-QoPekTraceSrvSignalInfos::getBrakeTestSequence = %d", iResult);
    return iResult;
}

// The sign is not read from the torque value itself but from its change between the first row and
// the middle of the test span.
bool QoPekTraceSrvSignalInfos::getBrakeTestTorqueSignIsPositive() const
{
    return getSignalDirectionIsPositive(m_MarkerInfo.m_iTorqueSignalId);
}

// Signal iSig at the row of marker iMarker minus at the row of marker iMarker2
// (iMarker2 < 0: minus the Y value); rbOk false when a read fails.
double QoPekTraceSrvSignalInfos::markerValueDiff(int iSig, int iMarker, int iMarker2, bool& rbOk) const
{
    double dFirst = 0.0;
    // Preset with the Y value, which remains the subtrahend if no second marker is asked for. A
    // speed of 260 at the marker and a Y value of 250 give 10.
    double dSecond = m_MarkerInfo.m_dMarker_Y_Value;
    rbOk = getSignalValueAt(iSig, m_MarkerInfo.m_iMarker_idx[iMarker], dFirst) == 0;
    if (rbOk && iMarker2 >= 0)
        rbOk = getSignalValueAt(iSig, m_MarkerInfo.m_iMarker_idx[iMarker2], dSecond) == 0;
    // The difference keeps its sign. After a failed read it is a meaningless number, so rbOk has
    // to be checked before it is used.
    return dFirst - dSecond;
}

// A marker counts as found if its row has a time stamp, which makes the difference of the two
// marker times meaningful.
bool QoPekTraceSrvSignalInfos::markersFound(int iFirst, int iSecond) const
{
    return rowInTimes(m_MarkerInfo.m_iMarker_idx[iFirst]) && rowInTimes(m_MarkerInfo.m_iMarker_idx[iSecond]);
}

// One cell that converts to a number is enough, and the search stops there. A signal without any
// number forces a pass over the whole recording.
bool QoPekTraceSrvSignalInfos::signalHasValue(int iSig) const
{
    if (!namesSignal(iSig, m_vecSignalInfo.size()))
        return false;
    const int iCol = m_vecSignalInfo.at(iSig).m_iDataCol;
    for (const QVector<QVariant>& row : m_vecLogData) {
        bool bOk = false;
        // The comma expression drops the converted number and takes only the success flag. The
        // column is checked per row, because rows may have different lengths.
        if (iCol >= 0 && iCol < row.size() && (QoPekTraceCells::toNumber(row.at(iCol), &bOk), bOk))
            return true;
    }
    return false;
}

// Calculates one result from the marker info, the signal records and the rows; an invalid variant
// means that there is no such result. Numbers leave here unrounded, and getTraceData does the
// formatting. The marker arrays are indexed 0 to 3 for markers A to D.
QVariant QoPekTraceSrvSignalInfos::traceDataValue(int eTraceDataTyp, QString& szParForUnit) const
{
    const QoPekTraceSrvMarkerInfo& m = m_MarkerInfo;
    const double* t = m.m_dMarker_time;
    // For the results that depend on it, marker B counts as found if its time is greater than
    // zero; a marker at time 0.0 is treated as missing.
    const bool bTimeB = t[1] > 0.0;
    // The unit is set before the value is known, so it is present even if the result turns out to
    // be missing. The bound keeps the index inside the unit table; a new result id above it needs
    // a table entry as well.
    if (eTraceDataTyp >= 0 && eTraceDataTyp <= PEK_MARKER_D_TIME)
        szParForUnit = QString::fromLatin1(s_unitParameters[eTraceDataTyp]);
    bool bOk = false;
    double d = 0.0;
    switch (eTraceDataTyp) {
    case PEK_OVERTRAVEL_FROM_EXCEED:
        return bTimeB ? QVariant(std::fabs(m.m_dMaxPosition - m.m_dErrorPosition)) : QVariant();
    case PEK_OVERTRAVEL_FROM_START:
        return bTimeB ? QVariant(std::fabs(m.m_dMaxPosition - m.m_dStartPosition)) : QVariant();
    case PEK_REACTION_TIME:
        // Marker C on the last row: the signal was still at its extreme when
        // the recording ended, so nothing reacted within it and there is no
        // reaction time (the difference would be the rest of the recording).
        // No marker C (no signal to find it in) is no reaction either.
        if (!bTimeB || !rowInTimes(m.m_iMarker_idx[2]) || m.m_iMarker_idx[2] >= m_vecLogTime.size() - 1)
            return QVariant();
        // With marker B at 1.2 and marker C at 1.5 the result is 0.3, which getTraceData shows as
        // "0.300".
        return t[2] - t[1];
    case PEK_SPEED_EXCEED:
        // Without a recorded speed there is no extreme to show.
        if (!signalHasValue(m.m_iSpeedSignalId))
            return QVariant();
        // The magnitude is given, so an extreme of -300 in the negative direction shows as 300.
        return std::fabs(m.m_dMaxSpeed);
    case PEK_SELECTED_BRAKE:
        return getSelectedBrake();
    case PEK_TEST_SEQUENCE:
        return getBrakeTestSequence();
    case PEK_TORQUESIGN_IS_POSITIVE:
        return getBrakeTestTorqueSignIsPositive();
    case PEK_TORQUE_DURING_TEST:
        return getTorqueActualValue(m.m_iTorqueSignalId);
    case PEK_BREAK_TEST_TIME:
    case PEK_SBC_TEST_TIME:
        PEK_TRC2("PEK_BREAK_TEST_TIME: m_iTestTimeStartIdx=%d, m_iTestTimeEndIdx=%d", m.m_iTestTimeStartIdx,
                 m.m_iTestTimeEndIdx);
        // A span end beyond the last row has no time.
        if (testTimeSpanValid() && rowInTimes(m.m_iTestTimeEndIdx) && rowInTimes(m.m_iTestTimeStartIdx))
            return rowTime(m.m_iTestTimeEndIdx) - rowTime(m.m_iTestTimeStartIdx);
        return QVariant();
    case PEK_REACTION_TIME_AT_EXCEED:
        // Needs the rows of both markers, not a time greater than zero, so a marker in row 0 is
        // accepted here, unlike in the cases that use bTimeB.
        return markersFound(0, 1) ? QVariant(t[1] - t[0]) : QVariant();
    case PEK_SPEED_EXCEED_2:
        // Speed at marker B minus the Y value. The sign is kept, so for a negative speed the
        // result is not the amount of the excess.
        d = markerValueDiff(m.m_iSpeedSignalId, 1, -1, bOk);
        return bOk ? QVariant(d) : QVariant();
    case PEK_OVERTRAVEL_SPEEDLIMIT_EXC:
        // Position at marker D minus position at marker A; the undershoot case below starts from
        // marker C instead.
        d = markerValueDiff(m.m_iPositionSignalId, 3, 0, bOk);
        return bOk ? QVariant(d) : QVariant();
    case PEK_REACTION_TIME_AT_UNDERSHOOT:
        return markersFound(2, 3) ? QVariant(t[3] - t[2]) : QVariant();
    case PEK_SAFE_SPEED_UNDERSHOOT:
        d = markerValueDiff(m.m_iSpeedSignalId, 3, -1, bOk);
        return bOk ? QVariant(d) : QVariant();
    case PEK_OVERTRAVEL_SPEEDLIMIT_UNDER:
        d = markerValueDiff(m.m_iPositionSignalId, 3, 2, bOk);
        return bOk ? QVariant(d) : QVariant();
    case PEK_MARKER_B_TIME:
        // The marker times are handed out as stored, without asking whether the marker was found.
        return t[1];
    case PEK_MARKER_Y_VALUE:
        return m.m_dMarker_Y_Value;
    case PEK_SPEED_EXCEED_FROM_EXCEED:
        return bTimeB ? QVariant(std::fabs(m.m_dMaxSpeed - m.m_dMarker_Y_Value)) : QVariant();
    case PEK_SBC_TORQUE_START:
        // The torque in the first row of the recording, independent of the test span.
        return getSignalValueAt(m.m_iTorqueSignalId, 0, d) == 0 ? QVariant(d) : QVariant();
    case PEK_SBC_TORQUE_ADDITIONAL:
        // This check also makes the at() calls below possible: it returns false for an index that
        // names no signal record.
        if (!signalHasValue(m.m_iTorqueSignalId))
            return QVariant();
        // The direction comes from the settings, not from the recording: the largest value counts
        // in the positive direction, the smallest in the negative one.
        return m_TraceSettings.m_bDirIsPositive ? m_vecSignalInfo.at(m.m_iTorqueSignalId).m_dYMax
                                                : m_vecSignalInfo.at(m.m_iTorqueSignalId).m_dYMin;
    case PEK_SBC_TORQUE_LIMITATION:
        // The signal that the SBC evaluation rescales, by its fixed index.
        return getTorqueActualValue(2);
    case PEK_SPEED_DIRECTION_IS_POSITIVE:
        return getSignalDirectionIsPositive(m.m_iSpeedSignalId);
    case PEK_MARKER_A_TIME:
        return t[0];
    case PEK_MARKER_C_TIME:
        return t[2];
    case PEK_MARKER_D_TIME:
        return t[3];
    default:
        PEK_TRC1("QoPekTraceSrvSignalInfos::getTraceData: unknown TraceDataTyp=%d", eTraceDataTyp);
        return QVariant();
    }
}

QVariant QoPekTraceSrvSignalInfos::getTraceData(int eTraceDataTyp, QString& szParForUnit)
{
    PEK_TRC2("->QoPekTraceSrvSignalInfos::getTraceData szData=%d=%s", eTraceDataTyp,
             PEK_CZ(getStringOfTraceDataTyp(eTraceDataTyp)));
    // traceDataValue leaves the unit alone for ids outside its table and is not called at all for
    // discarded data; without this the caller would keep the unit of the result read before.
    szParForUnit.clear();
    // A run whose data were discarded has no results, not those of the run before it.
    QVariant vResult = m_bResultsDiscarded ? QVariant() : traceDataValue(eTraceDataTyp, szParForUnit);
    if (!vResult.isValid())
        vResult = QStringLiteral("-----");
    else if (vResult.userType() == QMetaType::Double)
        vResult = QStringLiteral("%1").arg(vResult.toDouble(), 0, 'f', 3);
    // With debug settings each result is replaced by 1000 plus its id, so id 2 gives 1002, even if
    // there was no value. The torque sign keeps its real value. The value before the replacement
    // is found in the trace.
    if (m_bUseDebugSettings) {
        PEK_TRC1("QoPekTraceSrvSignalInfos::getTraceData DebugSettings vValBefore=%s", PEK_CZ(vResult.toString()));
        if (eTraceDataTyp != PEK_TORQUESIGN_IS_POSITIVE)
            vResult = 1000 + eTraceDataTyp;
    }
    PEK_TRC2("<-QoPekTraceSrvSignalInfos::getTraceData = %s, szParForUnit=%s", PEK_CZ(vResult.toString()),
             PEK_CZ(szParForUnit));
    return vResult;
}

// Runs a complete evaluation on given data and returns the results as texts in pData. It
// overwrites the settings, rows, times, signal numbers and descriptor of this store, so a
// recording held here before is gone. An unknown test name or a null pointer leaves everything
// untouched.
void QoPekTraceSrvSignalInfos::setUnitTestData(const QString& szTestName, QoPekTraceUnitTestData* pData)
{
    PEK_TRC2("->QoPekTraceSrvSignalInfos::setUnitTestData %s", PEK_CZ(szTestName));
    const SelfCheck* pCheck = nullptr;
    for (const SelfCheck& check : s_selfChecks) {
        if (szTestName == QLatin1String(check.szName))
            pCheck = &check;
    }
    if (!pCheck || !pData) {
        PEK_TRC2("<-QoPekTraceSrvSignalInfos::setUnitTestData: nothing to do");
        return;
    }
    pData->m_szResults.clear();
    // Has to come before analyzeData, which works with the settings; it also renews the debug
    // switch, which decides whether the texts below are real results.
    setMarkerSettings(pData->m_TraceSettings);
    m_vecLogTime = pData->m_vecLogTime;
    m_vecLogData = pData->m_vecLogData;
    m_szSignalDescriptorXML = pData->m_szSignalDescriptor;
    m_vecSignalIds = pData->m_vecSignalIds;
    if (pCheck->szTypKey)
        setTypKey(QString::fromLatin1(pCheck->szTypKey));
    // The evaluation needs the lists assigned above, and the results below need the evaluation, so
    // this call has to stay between them.
    analyzeData(pData->m_szDisplaySetup);
    // If the mark of an earlier run were still set, getTraceData would give the dash text for each
    // id.
    m_bResultsDiscarded = false;
    QString szUnit;
    for (int id : pCheck->ids)
        pData->m_szResults.append(getTraceData(id, szUnit).toString());
    dumpTraceData();
    PEK_TRC2("<-QoPekTraceSrvSignalInfos::setUnitTestData");
}

// ---------------------------------------------------------------------------
// What the recorded-trace file takes from the store

void QoPekTraceSrvSignalInfos::getScalingXIdx(int& riFirst, int& riEnd) const
{
    // The file always holds the whole recording, never only the scaling window.
    riFirst = 0;
    // The end is exclusive: 500 rows give 0 and 500, an empty recording gives 0 and 0.
    riEnd = m_vecLogData.size();
}

// Builds one line of the recorded-trace file, or an empty text if there is nothing to write. In
// compressed form it holds just the cells that differ from the row before, so a reader has to
// carry the other values forward.
QString QoPekTraceSrvSignalInfos::getLogDataRecord(int iIdx, bool bCompressed) const
{
    // A row without its time stamp or signal numbers cannot be written.
    if (iIdx < 0 || iIdx >= m_vecLogData.size() || !rowInTimes(iIdx) || iIdx >= m_vecSignalIds.size())
        return QString();
    // The first row has no predecessor to compare with; without this return the access to row iIdx
    // - 1 below would be out of range.
    if (bCompressed && iIdx == 0)
        return QString();
    const QVector<QVariant>& row = m_vecLogData.at(iIdx);
    const QVector<unsigned char>& ids = m_vecSignalIds.at(iIdx);
    const QVector<QVariant>* pPrev = bCompressed ? &m_vecLogData.at(iIdx - 1) : nullptr;
    QString szValues;
    // A cell needs its signal number for the attribute name, so cells beyond the shorter of the
    // two lists are left out.
    const int iCols = qMin(row.size(), ids.size());
    for (int j = 0; j < iCols; ++j) {
        const QVariant& v = row.at(j);
        if (!v.isValid())
            continue;
        // With signal numbers 3 and 4, a previous row of 1 and 5 and a current row of 1 and 7,
        // only f4="7" is written. A cell that the shorter previous row lacks counts as changed.
        if (pPrev && j < pPrev->size() && pPrev->at(j) == v)
            continue;
        // Escaping keeps quotes, angle brackets and ampersands in a value from breaking the
        // attribute.
        szValues += QStringLiteral(" f%1=\"%2\"").arg(int(ids.at(j))).arg(v.toString().toHtmlEscaped());
    }
    // In compressed form a row equal to its predecessor produces no record, so the file may have
    // fewer records than the recording has rows.
    if (szValues.isEmpty())
        return QString();
    // The time has eight fixed decimals and does not pass through g6, whose six digits would merge
    // neighbouring samples late in a long recording: 1234.567 and 1234.568 would both become
    // 1234.57.
    return QStringLiteral("  <rec time=\"%1\" %2 />\n").arg(m_vecLogTime.at(iIdx), 0, 'f', 8).arg(szValues);
}

// Produces four XMarker elements, or an empty text if markers are switched off;
// replaceValuesInDisplaySetup takes the empty text as the sign to insert nothing. A marker without
// a row is still written, with the fixed value -10, so the number and order of the elements stay
// the same.
QString QoPekTraceSrvSignalInfos::getMarkerXmlString(const QoPekTraceSrvMarkerInfo& rMarkerInfo)
{
    PEK_TRC2("->QoPekTraceSrvSignalInfos::getMarkerXmlString");
    QString sz;
    if (rMarkerInfo.m_bShowMarker) {
        for (int k = 0; k < 4; ++k) {
            const QString szValue =
                rMarkerInfo.m_iMarker_idx[k] >= 0 ? g6(rMarkerInfo.m_dMarker_time[k]) : QStringLiteral("-10");
            // A short legend list gives empty legends.
            const QString szLegend = rMarkerInfo.m_szMarker_legendTexts.value(k);
            // Colour and legend are filled in by one call with two arguments, so a percent sign
            // followed by a digit in the colour text is not mistaken for the legend's placeholder.
            // The bottom distance alternates 35, 20, 35, 20.
            sz += QStringLiteral("<XMarker value=\"%1\" textsize=\"%2\" spaceToBottom=\"%3\" color=\"%4\" "
                                 "legendText=\"%5\" />\r\n")
                      .arg(szValue)
                      .arg(rMarkerInfo.m_iTextsize)
                      .arg((k % 2) == 0 ? 35 : 20)
                      .arg(rMarkerInfo.m_szMarker_color.toHtmlEscaped(), szLegend.toHtmlEscaped());
        }
    }
    PEK_TRC2("<-QoPekTraceSrvSignalInfos::getMarkerXmlString");
    return sz;
}

// Changes the attribute in place, so its position is kept, and appends it if it is missing.
// Appending without the search could give an element the same attribute twice, which is not
// well-formed XML. The return value tells whether the attribute was there before.
bool QoPekTraceSrvSignalInfos::replaceAttributeValue(QXmlStreamAttributes& rAttributes, const QString& szName,
                                                     const QString& szValue)
{
    for (QXmlStreamAttribute& attribute : rAttributes) {
        if (attribute.qualifiedName() == szName) {
            attribute = QXmlStreamAttribute(szName, szValue);
            return true;
        }
    }
    rAttributes.append(szName, szValue);
    return false;
}

// Copies the display setup token by token and changes signal, plot and graphWindow elements on the
// way, using the marker info and signal records of the last evaluation. The store itself is not
// changed.
QString QoPekTraceSrvSignalInfos::replaceValuesInDisplaySetup(const QString& szDisplaySetup) const
{
    PEK_TRC2("->QoPekTraceSrvSignalInfos::replaceValuesInDisplaySetup");
    const QoPekTraceSrvMarkerInfo& m = m_MarkerInfo;
    const int iSignals = m_vecSignalInfo.size();
    QString szResult;
    QXmlStreamReader reader(szDisplaySetup);
    QXmlStreamWriter writer(&szResult);
    writer.setAutoFormatting(true);
    // Counts signal and plot elements and starts again at the end of signals. With two signals the
    // signal elements get 0 and 1, then the plots get 0 and 1 again, so plot n is matched with
    // signal record n.
    int n = 0;
    // Writes a rewritten element in place of the one read; its content is dropped.
    auto writeReplaced = [&](const QString& szName, const QXmlStreamAttributes& attributes) {
        writer.writeStartElement(szName);
        writer.writeAttributes(attributes);
        // Moves the reader on to the end tag, so the main loop does not see that tag and write it
        // a second time. The element may hold text but no child elements: a child raises a reader
        // error, which ends the loop.
        reader.readElementText();
        writer.writeEndElement();
    };
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        // Stops at malformed input; what has been written up to here is still returned.
        if (token == QXmlStreamReader::Invalid)
            break;
        // Skipped, so the result has no XML declaration.
        if (token == QXmlStreamReader::StartDocument)
            continue;
        if (token == QXmlStreamReader::Characters && reader.isWhitespace())
            continue; // the writer lays the text out itself
        // Refers to the reader's own buffer and must not be used after the reader has moved on,
        // for example after writeReplaced.
        const QStringRef name = reader.name();
        if (token == QXmlStreamReader::StartElement && name == QLatin1String("signal")) {
            if (n < iSignals) {
                QXmlStreamAttributes attributes = reader.attributes();
                bool bChanged = false;
                // The setup decides per signal whether it shows the Y marker; the general marker
                // switch alone is not enough.
                if (m.m_bShowMarker && attributes.value(QLatin1String("showMarkerYDef")) == QLatin1String("on")) {
                    replaceAttributeValue(attributes, QStringLiteral("markerYVal"), g6(m.m_dMarker_Y_Value));
                    replaceAttributeValue(attributes, QStringLiteral("markerYCol"), m.m_szMarker_color);
                    bChanged = true;
                }
                QString szId = attributes.value(QLatin1String("description")).toString();
                // A description that starts with SIG is a text id and is replaced by its text;
                // other descriptions are taken as they are.
                if (szId.startsWith(QLatin1String("SIG"))) {
                    if (!m_TraceSettings.m_bIsLinearAxis && szId.endsWith(QLatin1String("_LIN"))) {
                        // A rotary axis uses the id without the suffix: SIG_X_LIN becomes SIG_X
                        // before the text is looked up.
                        szId.chop(4);
                        PEK_TRC2("QoPekTraceSrvSignalInfos::replaceValuesInDisplaySetup rotary axis: %s", PEK_CZ(szId));
                    }
                    replaceAttributeValue(attributes, QStringLiteral("description"), g_pekLogicBasics.getText(szId, 1));
                    bChanged = true;
                }
                // An unchanged element is copied as a token, so its content and end tag follow
                // through the main loop; a changed one is written completely here.
                if (bChanged)
                    writeReplaced(QStringLiteral("signal"), attributes);
                else
                    writer.writeCurrentToken(reader);
            } else {
                PEK_TRC1("E--QoPekTraceSrvSignalInfos::replaceValuesInDisplaySetup signal %d, signal records %d", n,
                         iSignals);
                writer.writeCurrentToken(reader);
            }
            ++n;
        } else if (token == QXmlStreamReader::StartElement && name == QLatin1String("plot")) {
            if (n < iSignals) {
                const QoPekTraceSrvSignalInfo& r = m_vecSignalInfo.at(n);
                QXmlStreamAttributes attributes = reader.attributes();
                // The common range takes precedence over the signal's own range. If neither
                // applies, yMin and yMax of the setup stay as they are.
                if (m.m_bScaleTogether) {
                    replaceAttributeValue(attributes, QStringLiteral("yMin"), g6(r.m_dYScaleMin));
                    replaceAttributeValue(attributes, QStringLiteral("yMax"), g6(r.m_dYScaleMax));
                } else if (r.m_bScale) {
                    replaceAttributeValue(attributes, QStringLiteral("yMin"), g6(r.m_dYMin));
                    replaceAttributeValue(attributes, QStringLiteral("yMax"), g6(r.m_dYMax));
                }
                // The time axis is set for each plot that has a signal record, whatever the y
                // scaling. It limits the view only; the recorded rows outside it stay in the file.
                replaceAttributeValue(attributes, QStringLiteral("xMin"), g6(m.m_dScalingXStartTime));
                replaceAttributeValue(attributes, QStringLiteral("xMax"), g6(m.m_dScalingXEndTime));
                writeReplaced(QStringLiteral("plot"), attributes);
            } else {
                writer.writeCurrentToken(reader);
            }
            ++n;
        } else if (token == QXmlStreamReader::StartElement && name == QLatin1String("graphWindow") && m.m_bShowMarker) {
            QXmlStreamAttributes attributes = reader.attributes();
            replaceAttributeValue(attributes, QStringLiteral("legendTextSize"), QString::number(m.m_iTextsize));
            replaceAttributeValue(attributes, QStringLiteral("showXMarkerLegend"), QStringLiteral("1"));
            replaceAttributeValue(attributes, QStringLiteral("XMarkLegPosTopPerc"), QStringLiteral("50"));
            replaceAttributeValue(attributes, QStringLiteral("XMarkLegPosLeftPerc"), QStringLiteral("50"));
            writer.writeStartElement(QStringLiteral("graphWindow"));
            // Only the start tag is written, without writeReplaced, because the window's children
            // still have to pass through the loop. The end tag comes with the branch below.
            writer.writeAttributes(attributes);
        } else if (token == QXmlStreamReader::EndElement && name == QLatin1String("graphWindow")) {
            // The markers are inserted just before the window's end tag and so become its last
            // children.
            const QString szMarkers = getMarkerXmlString(m);
            if (!szMarkers.isEmpty()) {
                writer.writeCharacters(QString()); // closes a start tag still open
                // Bypasses the writer, since the text is finished XML and the writer would escape
                // it. That works because the writer appends to the same string.
                szResult += szMarkers;
            }
            writer.writeCurrentToken(reader);
        } else {
            // Without this reset the plots would continue the count of the signals and miss their
            // signal records.
            if (token == QXmlStreamReader::EndElement && name == QLatin1String("signals"))
                n = 0;
            writer.writeCurrentToken(reader);
        }
    }
    // An error is reported in the trace only; the caller gets the shortened text and no error
    // code.
    if (reader.hasError())
        PEK_TRC1("E--QoPekTraceSrvSignalInfos::replaceValuesInDisplaySetup reader error %s at line %lld",
                 PEK_CZ(reader.errorString()), reader.lineNumber());
    PEK_TRC2("<-QoPekTraceSrvSignalInfos::replaceValuesInDisplaySetup");
    return szResult;
}
