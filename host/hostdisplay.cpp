/*
 * Turns result items, alarms, error codes and trace states into the wording the host prints. A
 * result item is first copied by valueLine() into a ValueLine with its texts looked up;
 * judgement(), valueText() and formatValue() then work on that copy alone, and keyValue() uses the
 * same steps to choose one value for a whole test. Codes and trace errors are looked up in
 * constant tables, with a fallback wording for unknown ones. The functions keep no state between
 * calls.
 */
#include "hostdisplay.h"

#include "hostcallback.h"
#include "qopekalarmitem.h"
#include "qopekerrors.h"
#include "qopeklimititems.h"
#include "qopekpageresultdata.h"
#include "qopektest.h"
#include "qopektracesrv.h"

#include <qopekatcgen.h>

#include <typeinfo>

namespace HostDisplay {

namespace {

// The parse ignores the user's locale, so the decimal separator is a point. When it fails, *pValue
// is set to 0, so callers have to check the result first.
bool isNumber(const QString& szText, double* pValue = nullptr)
{
    bool bOk = false;
    const double dValue = szText.toDouble(&bOk);
    if (pValue)
        *pValue = dValue;
    return bOk;
}

int decimalsOf(const QString& szNumber)
{
    const int iPoint = szNumber.indexOf(QLatin1Char('.'));
    return iPoint < 0 ? 0 : szNumber.size() - iPoint - 1;
}

// Both an empty value and the dashed-out placeholder count as no value, so judgement() and
// valueText() agree on what is absent.
bool hasNoValue(const ValueLine& line)
{
    return line.value.trimmed().isEmpty() || line.value == QoPekLimitItem::STR_DASHED_OUT;
}

// A numeric limit shows as many decimals as the value it bounds, and the value's unit.
QString limitText(const ValueLine& line)
{
    double dLimit = 0.0;
    // A limit that is not a number, such as the text of a selection, is returned unchanged and
    // gets no unit.
    if (!isNumber(line.limit, &dLimit))
        return line.limit;
    QString szLimit = line.limit;
    // Decimals are only added, never cut: the limit "0.5" beside the value "0.123" becomes
    // "0.500", while "0.125" beside "0.1" stays as it is. Rounding the limit could make a broken
    // limit look kept.
    if (isNumber(line.value) && decimalsOf(line.value) > decimalsOf(line.limit))
        szLimit = QString::number(dLimit, 'f', decimalsOf(line.value));
    return line.unit.isEmpty() ? szLimit : szLimit + QLatin1Char(' ') + line.unit;
}

struct CodeText
{
    long code;
    const char* text;
};

// describeCode() takes the first row whose code matches, so a row placed after another with the
// same code would not be reached.
const CodeText s_codeTexts[] = {
    {0, "done"},
    {QOPEK_ERR_INPUT_FILE_MISSING, "an input file is missing"},
    {QOPEK_ERR_FILE_NOT_READABLE, "a file could not be read"},
    {QOPEK_ERR_FILE_NOT_WRITABLE, "the file could not be written"},
    {QOPEK_ERR_SESSION_MISMATCH_ONLINE, "the session belongs to another machine"},
    {QOPEK_ERR_SESSION_MISMATCH_OFFLINE, "the session does not match the machine it names"},
    {QOPEK_ERR_NOT_A_TEMPLATE, "the file is not a customizing template"},
    {QOPEK_ERR_GENERATOR_BUSY, "another job of the certificate generator is still running"},
    {QoPekAtcGen::ERR_FILE_NOT_FOUND, "a file was not found"},
    {QoPekAtcGen::ERR_SYNTAX, "a file is damaged"},
    {QoPekAtcGen::ERR_VERSION, "a file has a format this version cannot read"},
    {QoPekAtcGen::ERR_ABORTED, "the job was aborted"},
    {QoPekAtcGen::ERR_WRITE, "the file could not be written"},
    {QoPekAtcGen::ERR_BUSY, "the certificate generator is busy"},
    {QoPekAtcGen::ERR_ARGUMENT, "the certificate generator cannot use the file names given"},
    {-1, "failed"},
};

// The position in this array is the error number, so a text inserted in the middle would shift the
// meaning of those after it.
const char* const s_traceErrors[] = {
    "no error",
    "the trace service gave no session",
    "the trace settings file could not be read",
    "unknown error",
    "the trace service rejected the capture setup",
    "the trace service rejected the display setup",
    "the trace settings file holds no time limit",
    "the trace session's data could not be followed",
    "the trace service refused to start the recording",
    "the recorded data could not be fetched",
    "the recording could not be written to its file",
    "the trace session failed while recording",
    "the trace service refused to stop the recording",
    "the recording was stopped without a session",
    "the sample rates of the recording do not fit the control",
    "a drive of the recording could not be found",
};

} // namespace

ValueLine valueLine(const QoPekLimitItem& item, const HostCallback& texts)
{
    ValueLine line;
    QString szTextId;
    item.getData(&szTextId, &line.value, &line.unit, &line.limit);
    // An id missing from the table comes back as itself, so the label then shows the id.
    line.label = texts.text(szTextId);
    // Selections are entries of a list (SE_LOWER_NEGATIVE): shown by their text.
    if (texts.hasText(line.value))
        line.value = texts.text(line.value);
    if (texts.hasText(line.limit))
        line.limit = texts.text(line.limit);
    line.compare = item.compareValueLimit();
    line.error = item.getErrorFlag();
    return line;
}

QString judgement(const ValueLine& line)
{
    // The item's own error flag comes before the check for a limit, so a flagged value is "not OK"
    // even when it has no limit or no value.
    if (line.error || line.compare == QoPekLimitItem::QOPEKLIMITCMP_NO_MATCH)
        return QStringLiteral("not OK");
    if (line.limit.trimmed().isEmpty())
        return QString();
    // A value that cannot be compared with its limit is never OK.
    if (hasNoValue(line) || line.compare == QoPekLimitItem::QOPEKLIMITCMP_NOT_COMPARABLE)
        return QStringLiteral("cannot be judged");
    return QStringLiteral("OK");
}

QString valueText(const ValueLine& line)
{
    if (hasNoValue(line))
        return QStringLiteral("no value");
    return line.unit.isEmpty() ? line.value : line.value + QLatin1Char(' ') + line.unit;
}

QString formatValue(const ValueLine& line)
{
    QString szLine = line.label + QStringLiteral("  ") + valueText(line) + QStringLiteral("  ");
    // The limit is tested trimmed, as in judgement(), so "(no limit)" and a missing verdict go
    // together unless the item is flagged or its comparison failed.
    szLine += line.limit.trimmed().isEmpty() ? QStringLiteral("(no limit)")
                                             : QStringLiteral("(limit %1)").arg(limitText(line));
    const QString szJudgement = judgement(line);
    if (!szJudgement.isEmpty())
        szLine += QStringLiteral("  ") + szJudgement;
    return szLine;
}

QString formatAlarm(const QoPekAlarmItem& alarm)
{
    const QString szNumber = QStringLiteral("alarm %1").arg(alarm.m_lAlarmNumber);
    // A missing alarm did not occur, so its line names the device and leaves out the alarm text.
    if (alarm.m_iAlarmType == QOPEKALARMTYP_MISSING)
        return szNumber + QStringLiteral(" on %1: missing (expected, did not occur)").arg(alarm.m_szDevice);
    QString szLine = szNumber + QLatin1Char(' ') + alarm.m_szDevice + QStringLiteral(": ") + alarm.m_szAlarmText;
    if (alarm.m_iAlarmType == QOPEKALARMTYP_FAILED)
        szLine += QStringLiteral("  (must not occur in this test)");
    return szLine;
}

QString describeCode(long lCode)
{
    // The cast keeps the low 32 bits, so a negative code prints as eight hex digits even where
    // long has 64 bits: -1 gives "failed (0xffffffff)". Zero gives a plain "done" without a code.
    const QString szCode = QStringLiteral("0x") + QString::number(quint32(lCode), 16);
    for (const CodeText& row : s_codeTexts) {
        if (row.code == lCode)
            return lCode == 0 ? QLatin1String(row.text) : QStringLiteral("%1 (%2)").arg(QLatin1String(row.text), szCode);
    }
    return QStringLiteral("unknown error (%1)").arg(szCode);
}

QString describeTraceError(int iPekError)
{
    const int iCount = int(sizeof(s_traceErrors) / sizeof(s_traceErrors[0]));
    QString szText = QStringLiteral("unknown error");
    // The range check keeps a number outside the array from being used as an index. Such a number
    // reads "unknown error", apart from the no-connection code, which has a text of its own; the
    // number is added in either case.
    if (iPekError >= 0 && iPekError < iCount)
        szText = QLatin1String(s_traceErrors[iPekError]);
    else if (iPekError == QoPekTraceSrv::PEK_TRACE_NO_CONNECTION)
        szText = QStringLiteral("the trace session had no connection after its setup");
    return iPekError == 0 ? szText : QStringLiteral("%1 (error %2)").arg(szText).arg(iPekError);
}

QString traceStateText(int iState)
{
    switch (iState) {
    case QoPekTraceSrv::traceStateReady:
        return QStringLiteral("recording set up");
    case QoPekTraceSrv::traceStateArmed:
        return QStringLiteral("recording armed, waiting for the machine");
    case QoPekTraceSrv::traceStateRecording:
        return QStringLiteral("recording");
    case QoPekTraceSrv::traceStateStopped:
        return QStringLiteral("recording complete");
    case QoPekTraceSrv::traceStateFault:
        return QStringLiteral("the trace session failed");
    case 9:
        return QStringLiteral("data collection ended");
    default:
        // An unknown state gives a null string, so a caller can tell that there is nothing to
        // show.
        return QString();
    }
}

QString keyValue(QoPekTest& test, const HostCallback& texts)
{
    QVector<ValueLine> shown;
    // Index into shown, not into the item list: hidden items are skipped and would shift it. It is
    // taken before the line is appended. The typeid test accepts exactly QoPekLimitItem, so items
    // of derived classes do not count as measured.
    int iMeasured = -1;
    for (const QoPekLimitItem* pItem : qAsConst(test.getPageResultDataPtr().m_LimitItems)) {
        if (!pItem || !pItem->isItemVisible())
            continue;
        const ValueLine line = valueLine(*pItem, texts);
        // A failed value ends the search at once, even when a measured one was found before it. If
        // it has no value, the result reads "no value" after the label.
        if (judgement(line) == QLatin1String("not OK"))
            return line.label + QStringLiteral(" ") + valueText(line);
        // Plain values are the ones the test case measured; the others come from the machine.
        if (iMeasured < 0 && typeid(*pItem) == typeid(QoPekLimitItem) && !hasNoValue(line))
            iMeasured = shown.size();
        shown << line;
    }
    if (iMeasured >= 0)
        return shown.at(iMeasured).label + QStringLiteral(" ") + valueText(shown.at(iMeasured));
    for (const ValueLine& line : qAsConst(shown)) {
        if (!hasNoValue(line))
            return line.label + QStringLiteral(" ") + valueText(line);
    }
    return QStringLiteral("-");
}

QStringList formatTable(const QStringList& header, const QVector<QStringList>& rows)
{
    // The header fixes the number of columns: further cells of a row are ignored, and a short row
    // gets empty cells through row.value().
    QVector<int> widths(header.size(), 0);
    auto measure = [&widths](const QStringList& row) {
        for (int i = 0; i < row.size() && i < widths.size(); ++i)
            widths[i] = qMax(widths[i], row.at(i).size());
    };
    measure(header);
    for (const QStringList& row : rows)
        measure(row);
    auto format = [&widths](const QStringList& row) {
        QString szLine;
        for (int i = 0; i < widths.size(); ++i) {
            const QString szCell = row.value(i);
            // Two blanks separate the columns; a column 5 wide is padded to 7. The last one is not
            // padded, so lines carry no trailing filler.
            szLine += i + 1 < widths.size() ? szCell.leftJustified(widths.at(i) + 2) : szCell;
        }
        return szLine;
    };
    QStringList lines{format(header)};
    QStringList rule;
    for (int iWidth : qAsConst(widths))
        rule << QString(iWidth, QLatin1Char('-'));
    lines << format(rule);
    for (const QStringList& row : rows)
        lines << format(row);
    return lines;
}

QString formatSize(qint64 iBytes)
{
    if (iBytes < 1024)
        return QStringLiteral("%1 bytes").arg(iBytes);
    // The unit is chosen before rounding: 1536 bytes give "1.5 kB", but 1048575 bytes give "1024.0
    // kB" rather than "1.0 MB".
    if (iBytes < 1024 * 1024)
        return QStringLiteral("%1 kB").arg(double(iBytes) / 1024.0, 0, 'f', 1);
    return QStringLiteral("%1 MB").arg(double(iBytes) / (1024.0 * 1024.0), 0, 'f', 1);
}

} // namespace HostDisplay
