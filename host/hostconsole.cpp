/*
 * Keeps printed lines and the progress bar apart on one output stream. Each report updates the
 * overall percentage, then either redraws the bar on a terminal or lets ProgressLines decide
 * whether a plain line is worth printing. A printed line first erases the bar and then draws it
 * again below itself. beginStage() sets the range that later reports are scaled into, and
 * endProgress() stops the redraw timer.
 */
#include "hostconsole.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace {

int terminalColumns()
{
    winsize size{};
    // A failed query or a width below 40 columns falls back to 80.
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col >= 40)
        return size.ws_col;
    return 80;
}

} // namespace

bool ProgressLines::shouldPrint(const QString& szText, int iPercent)
{
    // For one text, reports of 0, 40, 70 and 100 print at 0 (new step) and 100 (done); a following
    // 10 prints again because the percentage fell.
    const bool bNewStep = !m_bAny || szText != m_szText || iPercent < m_iPercent;
    const bool bDone = iPercent >= 100 && m_iPercent < 100;
    m_bAny = true;
    m_szText = szText;
    m_iPercent = iPercent;
    return bNewStep || bDone;
}

HostConsole::Line::~Line()
{
    m_stream.flush();
    m_console.printLine(m_text);
}

HostConsole::HostConsole(QTextStream& out, bool bTerminal) : m_out(out), m_bTerminal(bTerminal)
{
    m_redraw.setInterval(500);
    // The timer fires only while an event loop runs, so the seconds stand still during a blocking
    // call.
    QObject::connect(&m_redraw, &QTimer::timeout, [this] {
        if (m_bProgressActive)
            drawBar();
    });
}

HostConsole::~HostConsole()
{
    endProgress();
}

void HostConsole::printLine(const QString& szLine)
{
    clearBar();
    m_out << szLine << '\n';
    m_out.flush();
    if (m_bTerminal && m_bProgressActive)
        drawBar();
}

QString HostConsole::progressText(const QString& szLabel, const QString& szDetail)
{
    // Texts of the read may span lines ("SW version:\n\nV04.95"): one line here.
    const QString szOneLine = szDetail.simplified();
    if (szOneLine.isEmpty())
        return szLabel;
    if (szLabel.isEmpty())
        return szOneLine;
    return szLabel + QStringLiteral(": ") + szOneLine;
}

void HostConsole::beginStage(const QString& szLabel, int iFromPercent, int iToPercent)
{
    m_szLabel = szLabel;
    m_szDetail.clear();
    // The end is bounded by the start already clamped, so a range of 60 to 40 becomes 60 to 60 and
    // the span is never negative.
    m_iFrom = qBound(0, iFromPercent, 100);
    m_iTo = qBound(m_iFrom, iToPercent, 100);
    m_iOverall = m_iFrom;
    m_stageClock.start();
    report(QString(), 0);
}

void HostConsole::report(const QString& szDetail, int iStagePercent)
{
    m_bProgressActive = true;
    m_szDetail = szDetail;
    // In a stage from 20 to 60, a report of 50 gives 20 + 40 * 50 / 100 = 40; a later 10 would
    // give 24, so 40 stays.
    const int iStage = qBound(0, iStagePercent, 100);
    // Within a stage the bar never runs backwards: a step that starts again keeps the whole where it was.
    m_iOverall = qMax(m_iOverall, m_iFrom + (m_iTo - m_iFrom) * iStage / 100);
    const QString szText = progressText(m_szLabel, m_szDetail);
    if (!m_bTerminal) {
        // A stage's label alone says nothing the lines around it do not.
        if (!m_szDetail.trimmed().isEmpty() && m_lines.shouldPrint(szText, iStage))
            m_out << "  [" << QString::number(m_iOverall).rightJustified(3) << "%] " << szText << '\n' << Qt::flush;
        return;
    }
    if (!m_redraw.isActive())
        m_redraw.start();
    drawBar();
}

void HostConsole::endProgress()
{
    clearBar();
    m_redraw.stop();
    m_bProgressActive = false;
}

void HostConsole::drawBar()
{
    if (!m_bTerminal)
        return;
    const int iWidth = 24;
    const int iFilled = m_iOverall * iWidth / 100;
    QString szBar = QStringLiteral("[") + QString(iFilled, QLatin1Char('#')) +
                    QString(iWidth - iFilled, QLatin1Char('.')) + QStringLiteral("] ") +
                    QString::number(m_iOverall).rightJustified(3) + QStringLiteral("%  ");
    QString szText = progressText(m_szLabel, m_szDetail);
    const qint64 iSeconds = m_stageClock.isValid() ? m_stageClock.elapsed() / 1000 : 0;
    if (iSeconds > 0)
        szText += QStringLiteral("  (%1 s)").arg(iSeconds);
    // One column stays free so that the bar does not wrap; the erase sequence clears a single row.
    const int iRoom = terminalColumns() - 1 - szBar.size();
    if (szText.size() > iRoom)
        szText = szText.left(qMax(0, iRoom - 3)) + QStringLiteral("...");
    const QString szLine = szBar + szText;
    if (m_bBarShown && szLine == m_szDrawn)
        return;
    m_out << "\r\033[K" << szLine << Qt::flush;
    m_szDrawn = szLine;
    m_bBarShown = true;
}

void HostConsole::clearBar()
{
    if (!m_bBarShown)
        return;
    m_out << "\r\033[K" << Qt::flush;
    m_bBarShown = false;
}
