/*
 * Draws a test run's trace image from its recording once the logic has reported the end of the
 * collection. The constructor listens to the logic's dialog lines and keeps the error number of
 * the latest such report; draw() reads it to decide between no output, a reason and an image. A
 * HostGraph therefore has to exist before the run starts, and draw() has to come after the report.
 * The logic must outlive it.
 */
#include "hostgraph.h"

#include "qopeklogic.h"
#include "qopekmachinemodel.h"
#include "qopektest.h"
#include "qopektestbase.h"
#include "qopektracegraph.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

void prepareGraphPlatform()
{
    // A platform already chosen in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

HostGraph::HostGraph(QoPekLogic& logic) : m_logic(logic)
{
    // The logic tells the user interface the end of a collection by this line.
    static const QRegularExpression collected(QStringLiteral("^TraceDataCollected, Error=(-?\\d+)$"));
    m_connection = QObject::connect(&logic, &QoPekLogic::dlgLineMessageChanged, [this](const QString& szLine) {
        const QRegularExpressionMatch match = collected.match(szLine);
        if (match.hasMatch())
            m_iCollectedError = match.captured(1).toInt();
    });
}

HostGraph::~HostGraph()
{
    // The lambda captures this and has no context object, so without the disconnect a later signal
    // would reach a destroyed object.
    QObject::disconnect(m_connection);
}

QString HostGraph::draw(const QoPekTest& test, const QString& szMessage)
{
    if (test.getTraceGraphFile().isEmpty() || m_iCollectedError < 0)
        return QString(); // a test without a recording
    if (m_iCollectedError != 0)
        return QStringLiteral("  no image: the recording was not written");
    const QDir folder(m_logic.getPekWritePathWithNcu());
    const QString szImage = folder.filePath(test.getTraceGraphFile());
    QString szRecording = szImage;
    // The recording shares the image's base name: "run.PNG" is drawn from "run.xml".
    szRecording.replace(QRegularExpression(QStringLiteral("\\.png$"), QRegularExpression::CaseInsensitiveOption),
                        QStringLiteral(".xml"));

    QoPekTraceGraphCaption caption;
    caption.m_szTest = test.getTestNameText();
    QoPekTestBase* pCase = test.getTestBasePtr();
    // Without a test case or a current drive the caption's axis stays empty.
    if (QoPekDrive* pDrive = pCase ? pCase->getCurrentDrive() : nullptr)
        caption.m_szAxis = pDrive->getLabel();
    caption.m_bPassed = test.getTestState() == QOPEKTEST_RESULT_OK;
    caption.m_szVerdict = QoPekTest::getTestStateText(test.getTestState());
    caption.m_szMessage = szMessage;

    QString szError;
    if (!QoPekTraceGraph::drawFile(szRecording, szImage, caption, &szError))
        return QStringLiteral("  no image: ") + szError;
    return QStringLiteral("  image ") + QFileInfo(szImage).fileName();
}
