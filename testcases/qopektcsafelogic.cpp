/*
 * Judges a trace of four 32-bit words by comparing them bit by bit: input terminals against logic
 * inputs, then logic outputs against output terminals. getTraceSettings clears the held recording
 * and prepares the next one, onTraceDataCollected reads the new file into m_recording and fills
 * the limit items, and judgeRecording turns the judgement into verdict messages. Both of the
 * latter call judge(), which works from m_recording and the configured input/output count and
 * caches nothing.
 */
#include "qopektcsafelogic.h"

#include "qopekconfdata.h"
#include "qopeklimititems.h"
#include "qopekmachinemodel.h"
#include "qopekpagecmddata.h"
#include "qopektest.h"
#include "qopektracesettings.h"

#include <QFile>
#include <QXmlStreamReader>

#include <limits>

using namespace QoPekTcConfig;

namespace {

// Both ids must match those in info(), since onTraceDataCollected looks the limit items up by
// them.
const QString s_szInputsTested = QStringLiteral("LIMIT_SPL_INPUTS_TESTED");
const QString s_szOutputsTested = QStringLiteral("LIMIT_SPL_OUTPUTS_TESTED");

// "1 2 3 ..." up to the count.
QStringList numbersUpTo(int iCount)
{
    QStringList numbers;
    for (int i = 1; i <= iCount; ++i)
        numbers << QString::number(i);
    return numbers;
}

// One bit of two words over the recording: whether the first takes both
// values, whether the second is ever on, and whether the second follows the
// first within the time allowed after each of its changes.
struct Follow
{
    bool bSwitched = false;
    // Needed beside bFollowed: if an input is on from 2.00 to 2.05 and the logic misses it, the
    // difference lasts 0.05, which is within 0.1, so bFollowed stays true and bSeen reveals the
    // miss.
    bool bSeen = false;
    bool bFollowed = true;
};

// Measures a difference from the last change of the first word's bit. With 0.1 allowed, a change
// at 2.00 answered in the row at 2.06 passes, one answered at 2.15 fails. If the second bit
// changes by itself long after that, it fails at once, because the time allowed has already run
// out.
Follow follow(const QoPekTcSafeLogicRecording& recording, int iFrom, int iTo, int iBit, double dWithin)
{
    Follow result;
    const quint32 bit = 1u << iBit;
    bool bOnSeen = false;
    bool bOffSeen = false;
    // The first row starts the clock like a change, so a difference already present there gets the
    // full time as well.
    double dChanged = recording.rows.isEmpty() ? 0.0 : recording.rows.first().dTime;
    bool bPrevious = false;
    for (int r = 0; r < recording.rows.size(); ++r) {
        const QoPekTcSafeLogicRecording::Row& row = recording.rows.at(r);
        const bool bFrom = row.words[iFrom] & bit;
        const bool bTo = row.words[iTo] & bit;
        // Row 0 has no predecessor, so bPrevious means nothing there and must not count as a
        // change.
        if (r > 0 && bFrom != bPrevious)
            dChanged = row.dTime;
        bPrevious = bFrom;
        (bFrom ? bOnSeen : bOffSeen) = true;
        result.bSeen = result.bSeen || bTo;
        // Rows stand where a value changed: a difference lasts until the next row.
        const double dUntil = r + 1 < recording.rows.size() ? recording.rows.at(r + 1).dTime : row.dTime;
        // Rows caused by other bits do not restart the clock, so a difference spread over several
        // rows adds up. In the last row it counts just up to that row's own time.
        if (bFrom != bTo && dUntil - dChanged > dWithin)
            result.bFollowed = false;
    }
    result.bSwitched = bOnSeen && bOffSeen;
    return result;
}

} // namespace

// Returns a recording with bRead false when the file cannot be opened, is malformed, has fewer
// than two usable rows or lacks one of the words. Rows read before an error stay in it, so callers
// must test bRead first.
QoPekTcSafeLogicRecording QoPekTcSafeLogicRecording::read(const QString& szFile)
{
    QoPekTcSafeLogicRecording recording;
    QFile file(szFile);
    if (szFile.isEmpty() || !file.open(QIODevice::ReadOnly))
        return recording;
    QXmlStreamReader xml(&file);
    // Declared outside the loop so that a word not named in a row keeps its last value; a fresh
    // Row each time would turn unchanged words into 0.
    Row current;
    bool known[WordCount] = {};
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("rec"))
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        bool bTime = false;
        current.dTime = attributes.value(QLatin1String("time")).toDouble(&bTime);
        // A record without a valid time is dropped whole, and its words are not carried into later
        // rows.
        if (!bTime)
            continue;
        for (int w = 0; w < WordCount; ++w) {
            // Attributes f1 to f4 map onto the Word enum in order, so reordering the enum would
            // swap the signals.
            const QStringRef value = attributes.value(QStringLiteral("f%1").arg(w + 1));
            bool bOk = false;
            const double dValue = value.isNull() ? 0.0 : value.toDouble(&bOk);
            // A word holds bits: a negative or fractional value is no word.
            if (!bOk || dValue < 0.0 || dValue > double(std::numeric_limits<quint32>::max()) ||
                dValue != double(quint32(dValue)))
                continue;
            // The range was tested before this conversion, as converting a double that does not
            // fit is undefined. A value of 5 sets bits 0 and 2, which stand for inputs 1 and 3.
            current.words[w] = quint32(dValue);
            known[w] = true;
        }
        recording.rows.append(current);
    }
    recording.bRead = !xml.hasError() && recording.rows.size() >= 2;
    for (bool bKnown : known)
        recording.bRead = recording.bRead && bKnown;
    return recording;
}

QoPekTcSafeLogicInputsOutputs::QoPekTcSafeLogicInputsOutputs(QoPekTest* pParent, QoPekTcSectionLayouts* pLayouts)
    : QoPekTcCommon(pParent, info(), pLayouts)
{
}

const QoPekTcTypeInfo& QoPekTcSafeLogicInputsOutputs::info()
{
    static const QoPekTcTypeInfo s_info{QStringLiteral("SPL"),
                                        {},
                                        {limitElement("LIMIT_SPL_INPUTS_TESTED", "InputsTested"),
                                         limitElement("LIMIT_SPL_OUTPUTS_TESTED", "OutputsTested")},
                                        {},
                                        {},
                                        {},
                                        0.0,
                                        false};
    return s_info;
}

bool QoPekTcSafeLogicInputsOutputs::acceptsDrive(const QoPekDrive&) const
{
    // Offered where the overview says the machine uses safe programmable logic.
    QoPekConfigData* pConfig = QoPekConfigData::getInstance();
    // The drive plays no part in the answer; without configuration data the test is not offered.
    return pConfig && pConfig->usesSafeProgrammableLogic();
}

long QoPekTcSafeLogicInputsOutputs::getTraceSettings(QoPekTraceSettings& rSettings)
{
    // Cleared before anything can return, so a failed setup cannot leave the previous run's
    // recording to be judged.
    m_recording = QoPekTcSafeLogicRecording();
    const long lResult = QoPekTcCommon::getTraceSettings(rSettings);
    // With a drive selected the base class's settings and result stand; the rest supplies what a
    // run without a drive needs.
    if (getSelectedDrive() || !m_pParent)
        return lResult;
    QoPekConfigData* pConfig = QoPekConfigData::getInstance();
    const QoPekVariantBasedMap* pGeneral = pConfig ? pConfig->getGeneralMD() : nullptr;
    bool bIpo = false;
    bool bServo = false;
    rSettings.m_dIpoSampleRate = doubleValue(pGeneral, QStringLiteral("$MN_IPO_CYCLE_TIME"), &bIpo);
    rSettings.m_dServoSampleRate = doubleValue(pGeneral, QStringLiteral("$MN_POSCTRL_CYCLE_TIME"), &bServo);
    if (!bIpo || !bServo)
        return -1;
    const QoPekPageCmdData& cmd = m_pParent->getPageCmdDataPtr();
    // The factor counts steps of 0.000125, so 4 gives 0.0005; zero or a negative factor counts as
    // 1.
    rSettings.m_dDriveSampleRate =
        double(cmd.m_lTraceSampleRateFactor > 0 ? cmd.m_lTraceSampleRateFactor : 1) * 0.000125;
    // Zero keeps the time limit already in the settings; 5000 ms becomes 5.0.
    if (cmd.m_lTraceSampleTimeLimitMs != 0)
        rSettings.m_dTimeLimit = double(cmd.m_lTraceSampleTimeLimitMs) / 1000.0;
    rSettings.m_dStartTriggerDelay = double(cmd.m_lTraceStartTriggerDelayMs);
    rSettings.m_dTriggerLevel = cmd.m_dTraceStartTriggerLevel;
    rSettings.m_bShowMarker = cmd.m_bTraceShowMarker;
    rSettings.m_bScaleTogether = cmd.m_bTraceScaleTogether;
    // No axis is recorded: the file's own trigger (the first input switched)
    // stays, not the speed trigger of an NC-monitored axis.
    rSettings.m_bIsNcGl = false;
    // The recording holds no drive's signal, but the trace service names a
    // drive for its setup: one of an axis with NC-based safety.
    for (const QoPekDrive* pDrive : pConfig->getNcGlSafetyDrives()) {
        // The first drive with a nonzero handle is enough. If there is none, the result is -1
        // although the other settings are already filled in.
        if (pDrive && pDrive->getHandle() != 0) {
            rSettings.m_lDriveHdl = static_cast<long>(pDrive->getHandle());
            return 0;
        }
    }
    return -1;
}

int QoPekTcSafeLogicInputsOutputs::ioCount() const
{
    const QoPekConfigData* pConfig = QoPekConfigData::getInstance();
    bool bOk = false;
    const double dCount =
        doubleValue(pConfig ? pConfig->getGeneralMD() : nullptr, QStringLiteral("$ON_NUM_SPL_IO"), &bOk);
    // Accepts whole numbers from 1 to 32, the bits of one word, which also keeps the shift in
    // follow() at 31 or less. 16 is taken as it is; 0, 16.5 and 33 give 0.
    return bOk && dCount >= 1.0 && dCount <= 32.0 && dCount == double(int(dCount)) ? int(dCount) : 0;
}

QoPekTcSafeLogicInputsOutputs::Judged QoPekTcSafeLogicInputsOutputs::judge() const
{
    Judged judged;
    // The count is determined before the recording is checked, so the limit can still be shown
    // when the trace was not read.
    judged.iCount = ioCount();
    if (judged.iCount == 0) {
        judged.szWhyNot = QStringLiteral("PEK_SPL_NO_IO");
        return judged;
    }
    if (!m_recording.bRead) {
        judged.szWhyNot = QStringLiteral("PEK_SPL_NOT_RECORDED");
        return judged;
    }
    judged.bJudgeable = true;
    using R = QoPekTcSafeLogicRecording;
    for (int i = 0; i < judged.iCount; ++i) {
        const QString szNumber = QString::number(i + 1);
        // The terminal leads and the logic follows; for the outputs below the roles are reversed.
        // A bit that never switched is reported as such first, since following proves nothing
        // then.
        const Follow input = follow(m_recording, R::InputTerminals, R::Inputs, i, s_dFollowWithin);
        if (!input.bSwitched)
            judged.messages << text("PEK_SPL_INPUT_NOT_SWITCHED", {szNumber});
        else if (!input.bSeen || !input.bFollowed)
            judged.messages << text("PEK_SPL_INPUT_NOT_REACHED", {szNumber});
        else
            judged.inputs << szNumber;
    }
    for (int i = 0; i < judged.iCount; ++i) {
        const QString szNumber = QString::number(i + 1);
        const Follow output = follow(m_recording, R::Outputs, R::OutputTerminals, i, s_dFollowWithin);
        if (!output.bSwitched)
            judged.messages << text("PEK_SPL_OUTPUT_NOT_SWITCHED", {szNumber});
        else if (!output.bSeen || !output.bFollowed)
            judged.messages << text("PEK_SPL_OUTPUT_NOT_FOLLOWING", {szNumber});
        else
            judged.outputs << szNumber;
    }
    return judged;
}

void QoPekTcSafeLogicInputsOutputs::onTraceDataCollected()
{
    // An early return below must leave an unread recording, not the last run's.
    m_recording = QoPekTcSafeLogicRecording();
    QoPekTcCommon::onTraceDataCollected();
    if (!m_pParent || !m_pTraceData)
        return;
    m_recording = QoPekTcSafeLogicRecording::read(recordingFile());
    const Judged judged = judge();
    // The tested inputs and outputs against all of the NC's.
    const QString szAll = numbersUpTo(judged.iCount).join(QLatin1Char(' '));
    const struct
    {
        const QString& szLimitTextId;
        QStringList tested;
    } s_items[] = {{s_szInputsTested, judged.inputs}, {s_szOutputsTested, judged.outputs}};
    for (const auto& item : s_items) {
        const QString szTested = item.tested.join(QLatin1Char(' '));
        QVector<QoPekLimitItem*> items;
        m_pParent->getLimitItems(item.szLimitTextId, items);
        for (QoPekLimitItem* pItem : qAsConst(items)) {
            // An invalid QVariant marks the value as not determined, unlike an empty text, which
            // means that nothing passed.
            pItem->setValue(judged.bJudgeable ? QVariant(szTested) : QVariant(), QString());
            pItem->setLimit(judged.iCount > 0 ? QVariant(szAll) : QVariant());
            // Comparing texts works because judge() adds the numbers in ascending order, as
            // numbersUpTo does. With three inputs of which the second failed, "1 3" differs from
            // "1 2 3" and sets the flag.
            pItem->setErrorFlag(!judged.bJudgeable || szTested != szAll);
            pItem->setProcessedByTrace(true);
        }
    }
}

void QoPekTcSafeLogicInputsOutputs::judgeRecording(QoPekTcVerdict& rVerdict) const
{
    const Judged judged = judge();
    if (!judged.bJudgeable) {
        rVerdict.fail(text(qPrintable(judged.szWhyNot)));
        return;
    }
    // Each failed input or output adds its own message; with none, the verdict is left untouched.
    for (const QString& szMessage : judged.messages)
        rVerdict.fail(szMessage);
}
