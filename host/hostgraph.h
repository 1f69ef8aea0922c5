#pragma once
// The trace image of each test run, drawn as the user interface that shows a
// recording would: once the run's recording has been written (the logic
// reported "TraceDataCollected" without error) and its verdict is known, into
// the PNG file its graph file name gives, beside the recording.

#include <QMetaObject>
#include <QString>

class QoPekLogic;
class QoPekTest;

// The plots are widgets that are never shown: a console host runs its
// QApplication on the offscreen platform unless one is asked for. Call before
// the application object is made.
void prepareGraphPlatform();

class HostGraph
{
public:
    // Follows the logic's reports for one test run.
    explicit HostGraph(QoPekLogic& logic);
    ~HostGraph();
    HostGraph(const HostGraph&) = delete;
    HostGraph& operator=(const HostGraph&) = delete;

    // Draws the run's image when its recording was written; the line that
    // says what it drew or why it drew none (empty for a test without a recording).
    QString draw(const QoPekTest& test, const QString& szMessage);

private:
    QoPekLogic& m_logic;
    QMetaObject::Connection m_connection;
    int m_iCollectedError = -1; // -1: no recording was collected
};
