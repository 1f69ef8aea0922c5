/*
 * Turns each callback into one line of text, kept in the order the calls arrive, so a test can
 * compare a whole sequence with expected strings. Text ids are answered from a table, and progress
 * calls also go on to an optional hook.
 */
#include "recordingcallback.h"

QString RecordingCallback::getTextForId(const QString& szTextId, int iKind, int iReserved,
                                        const QString& szArgument)
{
    calls.append(QStringLiteral("getTextForId:%1|%2|%3|%4").arg(szTextId).arg(iKind).arg(iReserved).arg(szArgument));
    return texts.value(szTextId, QLatin1Char('<') + szTextId + QLatin1Char('>'));
}

void RecordingCallback::setProgress(const QString& szText, int iPercent)
{
    // Recorded before the hook runs, so calls the hook itself causes stand after this entry.
    calls.append(QStringLiteral("setProgress:%1|%2").arg(szText).arg(iPercent));
    if (onProgress)
        onProgress(szText, iPercent);
}

void RecordingCallback::showError(const QString& szTitle, const QString& szText, const QString& szReserved)
{
    calls.append(QStringLiteral("showError:%1|%2|%3").arg(szTitle, szText, szReserved));
}

void RecordingCallback::showNote(const QString& szTitle, const QString& szReserved1, const QStringList& lines,
                                 const QString& szReserved2, const QString& szText)
{
    // Passing the strings in one arg call fills the places in a single pass, so a "%2" inside a
    // title stays as it is.
    calls.append(QStringLiteral("showNote:%1|%2|%3|%4|%5")
                     .arg(szTitle, szReserved1, lines.join(QLatin1Char(';')), szReserved2, szText));
}

void RecordingCallback::showMessage(const QString& szTitleId, const QString& szText, const QString& szReserved)
{
    calls.append(QStringLiteral("showMessage:%1|%2|%3").arg(szTitleId, szText, szReserved));
}

void RecordingCallback::showShortMessage(const QString& szTitleId, const QString& szText)
{
    calls.append(QStringLiteral("showShortMessage:%1|%2").arg(szTitleId, szText));
}
