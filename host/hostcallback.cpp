/*
 * Answers the library's callbacks on the console: display texts come from a hash filled by
 * loadTexts(), while progress and messages go on to the HostConsole. The hash has no lock, so
 * loading has to be finished before another thread asks for a text. The error, note and message
 * callbacks all end in show(), which prints the message and then records it.
 */
#include "hostcallback.h"

#include "hostconsole.h"

#include <QFile>
#include <QFileInfo>

HostCallback::HostCallback(HostConsole& console) : m_console(console) {}

bool HostCallback::loadTexts(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).remove(QLatin1Char('\n'));
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const int tab = line.indexOf(QLatin1Char('\t'));
        // Skips a line without a tab (-1) and one whose id is empty (0). Later tabs stay part of
        // the text.
        if (tab <= 0)
            continue;
        QString text = line.mid(tab + 1);
        text.replace(QLatin1String("\\n"), QLatin1String("\n"));
        // An id that comes again replaces its earlier text, and a second load adds to the table
        // instead of clearing it.
        m_texts.insert(line.left(tab), text);
    }
    return true;
}

// Called from the configuration read's thread too: the table is only read here.
QString HostCallback::getTextForId(const QString& szTextId, int, int, const QString&)
{
    return text(szTextId);
}

// The library reports the files it writes by their path: the name is enough.
void HostCallback::setProgress(const QString& szText, int iPercent)
{
    const QFileInfo info(szText);
    const QString szDetail = info.isAbsolute() ? info.fileName() : text(szText);
    m_console.report(szDetail, iPercent);
}

void HostCallback::show(const QString& szTitle, const QString& szText, const QStringList& lines)
{
    // Texts are built as "%1:\n%2": one line for the title, the rest indented.
    QStringList parts = szText.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QString szFirst = parts.isEmpty() ? QString() : parts.takeFirst();
    m_console.line() << "  " << szTitle << ": " << szFirst;
    parts += lines;
    for (const QString& part : qAsConst(parts))
        m_console.line() << "      " << part;
    // The record keeps the text with its line breaks but leaves out the extra lines.
    m_shown << szTitle + QStringLiteral(": ") + szText;
}

void HostCallback::showError(const QString& szTitle, const QString& szText, const QString&)
{
    show(szTitle, szText);
}

void HostCallback::showNote(const QString& szTitle, const QString&, const QStringList& lines, const QString&,
                            const QString& szText)
{
    show(szTitle, szText, lines);
}

void HostCallback::showMessage(const QString& szTitleId, const QString& szText, const QString&)
{
    show(text(szTitleId), szText);
}

void HostCallback::showShortMessage(const QString& szTitleId, const QString& szText)
{
    show(text(szTitleId), szText);
}
