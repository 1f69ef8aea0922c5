#pragma once
// How the host words what the library reports: result-page values with
// their unit, limit and judgement, the alarms of a test, error codes and the
// phases of a recording.

#include <QString>
#include <QStringList>
#include <QVector>

class HostCallback;
class QoPekAlarmItem;
class QoPekLimitItem;
class QoPekTest;

namespace HostDisplay {

// One result-page value as the item holds it.
struct ValueLine
{
    QString label;       // display text of the item's text id
    QString value;       // "" when the item has none
    QString unit;
    QString limit;       // "" when the item has none
    int compare = 0;     // QoPekLimitItem::compareValueLimit()
    bool error = false;  // the item's error flag: the value broke its limit
};

ValueLine valueLine(const QoPekLimitItem& item, const HostCallback& texts);

// "OK", "not OK", "cannot be judged", or "" for a value without a limit.
QString judgement(const ValueLine& line);
// "Standstill tolerance  0.500 mm  (limit 0.500 mm)  OK"
QString formatValue(const ValueLine& line);
// The value with its unit, "no value" where there is none.
QString valueText(const ValueLine& line);

// "alarm 27102 3.3:2: Axis X1: stop B triggered", or marked as missing or
// as one that must not occur.
QString formatAlarm(const QoPekAlarmItem& alarm);

// The failure a code stands for, in words, with the code beside it:
// "the file could not be written (0x83100902)".
QString describeCode(long lCode);
// What the trace service reported at the end of a recording (TraceDataCollected).
QString describeTraceError(int iPekError);
// A state of the trace session, as the operator sees it ("recording").
QString traceStateText(int iState);

// The value the summary shows for a test: the first that broke its limit,
// else the first the test measured, else the first with a value; "-" without one.
QString keyValue(QoPekTest& test, const HostCallback& texts);

// A table with a header row, columns as wide as their widest cell.
QStringList formatTable(const QStringList& header, const QVector<QStringList>& rows);

// "12.3 kB": file sizes for the list of files written.
QString formatSize(qint64 iBytes);

} // namespace HostDisplay
