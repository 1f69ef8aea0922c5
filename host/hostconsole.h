#pragma once
// What the host prints: lines of text, and one progress display for the
// whole run. On a terminal the progress is a bar redrawn on the last line,
// below the lines printed so far; elsewhere (a pipe, a file) each new step of
// the progress is a line of its own.

#include <QElapsedTimer>
#include <QString>
#include <QTextStream>
#include <QTimer>

// Progress on a console that is not a terminal: a report is worth a line when
// it names a new step, starts its step again, or ends it. Reports of the same
// step in between (a save reports every section) only repeat what is on screen.
class ProgressLines
{
public:
    bool shouldPrint(const QString& szText, int iPercent);

private:
    bool m_bAny = false;
    QString m_szText;
    int m_iPercent = 0;
};

class HostConsole
{
public:
    // bTerminal: redraw a bar (stdout is a terminal) rather than print lines.
    HostConsole(QTextStream& out, bool bTerminal);
    ~HostConsole();
    HostConsole(const HostConsole&) = delete;
    HostConsole& operator=(const HostConsole&) = delete;

    bool isTerminal() const { return m_bTerminal; }

    // One line of output, built with << and printed when the statement ends.
    class Line
    {
    public:
        explicit Line(HostConsole& console) : m_console(console), m_stream(&m_text) {}
        Line(const Line&) = delete;
        Line& operator=(const Line&) = delete;
        ~Line();
        template <typename T>
        Line& operator<<(const T& value)
        {
            m_stream << value;
            return *this;
        }

    private:
        HostConsole& m_console;
        QString m_text;
        QTextStream m_stream;
    };
    Line line() { return Line(*this); }
    void printLine(const QString& szLine);

    // The run is split into stages, each a share of the whole bar: the stage
    // with its label runs from iFromPercent to iToPercent of the whole.
    void beginStage(const QString& szLabel, int iFromPercent, int iToPercent);
    // Progress within the stage (0 to 100) and what is being done.
    void report(const QString& szDetail, int iStagePercent);
    // The whole run's percentage so far.
    int overallPercent() const { return m_iOverall; }
    // Removes the bar from the screen (the lines stay).
    void endProgress();

    // The text a report shows: what the stage is and what is being done, on one line.
    static QString progressText(const QString& szLabel, const QString& szDetail);

private:
    void drawBar();
    void clearBar();

    QTextStream& m_out;
    const bool m_bTerminal;
    QString m_szLabel;
    QString m_szDetail;
    int m_iFrom = 0;
    int m_iTo = 100;
    int m_iOverall = 0;
    bool m_bBarShown = false;
    QString m_szDrawn; // the bar on screen
    bool m_bProgressActive = false;
    ProgressLines m_lines;
    QElapsedTimer m_stageClock;
    QTimer m_redraw; // on a terminal: the bar shows the time of the stage going on
};
