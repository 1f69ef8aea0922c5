#include "hostcallback.h"

#include <QFile>

HostCallback::HostCallback(QTextStream& out) : m_out(out) {}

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
        if (tab <= 0)
            continue;
        QString text = line.mid(tab + 1);
        text.replace(QLatin1String("\\n"), QLatin1String("\n"));
        m_texts.insert(line.left(tab), text);
    }
    return true;
}

QString HostCallback::getTextForId(const QString& szTextId, int, int, const QString&)
{
    return m_texts.value(szTextId, szTextId);
}

void HostCallback::setProgress(const QString& szText, int iPercent)
{
    if (m_progress.shouldPrint(szText, iPercent))
        m_out << "progress " << iPercent << "% " << getTextForId(szText, 1, 0, QString()) << Qt::endl;
}

void HostCallback::showError(const QString& szTitle, const QString& szText, const QString&)
{
    m_out << "ERROR [" << szTitle << "] " << szText << Qt::endl;
}

void HostCallback::showNote(const QString& szTitle, const QString&, const QStringList& lines, const QString&,
                            const QString& szText)
{
    m_out << "NOTE [" << szTitle << "] " << szText << Qt::endl;
    for (const QString& line : lines)
        m_out << "    " << line << Qt::endl;
}

void HostCallback::showMessage(const QString& szTitleId, const QString& szText, const QString&)
{
    m_out << "MESSAGE [" << getTextForId(szTitleId, 1, 0, QString()) << "] " << szText << Qt::endl;
}

void HostCallback::showShortMessage(const QString& szTitleId, const QString& szText)
{
    m_out << "MESSAGE [" << getTextForId(szTitleId, 1, 0, QString()) << "] " << szText << Qt::endl;
}
