// The alarm service of the simulated control: reports on the service's own
// thread, one list per change, none before a prepared list is activated or
// after it is deactivated; the alarms of a machine description.

#include <qoaesvcadapter.h>
#include <qosimalarms.h>
#include <qosimcontrol.h>
#include <qosimmachine.h>

#include <QThread>
#include <QtTest>

namespace {

// "number:attribute 1" of every event of the list.
QStringList events(QoAeQAlarmPtrList& list)
{
    // The list is not const because getList() moves on: while newer reports are waiting, a call
    // gives the next one. Calling this twice can therefore give two different results.
    QStringList texts;
    const QList<QoAeEvent*>* pEvents = list.getList();
    // A null list becomes the text "null", so a comparison shows it as a difference instead of
    // crashing.
    if (!pEvents)
        return {QStringLiteral("null")};
    for (const QoAeEvent* pEvent : *pEvents)
        texts.append(QStringLiteral("%1:%2").arg(pEvent->getAlarmId()).arg(pEvent->getAttribute(1).toString()));
    return texts;
}

} // namespace

// The slots work on the shared objects behind control() and alarms(), so init() and cleanup()
// reset them around each test.
class tst_QoAeSvcAdapter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QoSim::control().setCallLogEnabled(true); }
    void init() { QoSim::control().reset(); }
    void cleanup()
    {
        // Reports come on another thread, so those still under way are awaited before the reset;
        // otherwise one could run into the next test.
        QoSim::alarms().waitForReports();
        QoSim::control().reset();
    }

    void everyChangeIsReportedWithItsList()
    {
        QoAeQAlarmPtrList list;
        QThread* pReportThread = nullptr;
        int iReports = 0;
        // A direct connection runs the lambda on the thread that emits. The default type would
        // queue it to the test's own thread and hide which thread reported. The counters are
        // unguarded, so they are read only after waitForReports().
        connect(
            &list, &QoAeQAlarmPtrList::listChanged, this,
            [&] {
                pReportThread = QThread::currentThread();
                ++iReports;
            },
            Qt::DirectConnection);
        // Raised before activation, this alarm belongs to the first report, which activate()
        // brings about.
        QoSim::alarms().raise(27001, {QString(), QStringLiteral("X1")});
        QVERIFY(list.activate() < 0); // not prepared
        QCOMPARE(list.init(), 0L);
        QCOMPARE(list.setSorting(QOAE_SORT_BY_TIME, QOAE_ORDER_DESCENDING), 0L);
        QCOMPARE(list.activate(), 0L);
        // Raised and cleared before anyone looked: both lists are still there, in order.
        const quint64 key = QoSim::alarms().raise(27002, {QString(), QStringLiteral("Y1")});
        QoSim::alarms().clear(key);
        QoSim::alarms().waitForReports();
        // One report each for the activation, for raising 27002 and for clearing it.
        QCOMPARE(iReports, 3);
        QVERIFY(pReportThread && pReportThread != thread());
        QCOMPARE(events(list), QStringList{"27001:X1"});
        // Sorted by time, newest first, so 27002 stands before the alarm raised earlier.
        QCOMPARE(events(list), (QStringList{"27002:Y1", "27001:X1"}));
        QCOMPARE(events(list), QStringList{"27001:X1"});
        QCOMPARE(events(list), QStringList{"27001:X1"}); // no newer report: the last list again

        QCOMPARE(list.deactivate(), 0L);
        QoSim::alarms().raise(27003, {});
        QoSim::alarms().waitForReports();
        QCOMPARE(iReports, 3);
    }

    void eventAttributes()
    {
        // "%1" takes attribute 1 and "%2" attribute 2; attribute 0, here "a", has no place in the
        // text.
        QoSim::alarms().setAlarmText(27001, QStringLiteral("Axis %1, code %2"));
        QoSim::AlarmEvent alarm;
        alarm.alarmId = 27001;
        alarm.sourceId = 7;
        alarm.attributes = QStringList{QStringLiteral("a"), QStringLiteral("X1"), QStringLiteral("9")};
        QoSim::alarms().raise(alarm);
        QoAeQAlarmPtrList list;
        list.init();
        list.activate();
        QoSim::alarms().waitForReports();
        const QList<QoAeEvent*>* pEvents = list.getList();
        QVERIFY(pEvents && pEvents->size() == 1);
        const QoAeEvent* pEvent = pEvents->first();
        QCOMPARE(pEvent->getSourceId(), 7u);
        // Index -1 gives the finished text with its parameters filled in.
        QCOMPARE(pEvent->getAttribute(-1).toString(), QStringLiteral("Axis X1, code 9"));
        QCOMPARE(pEvent->getAttribute(2).toString(), QStringLiteral("9"));
        // An alarm has ten attributes, 0 to 9. One that was not supplied reads as an empty text,
        // while indexes outside the range, such as 10 and -2, give an invalid value.
        QCOMPARE(pEvent->getAttribute(3).toString(), QString());
        QVERIFY(!pEvent->getAttribute(10).isValid());
        QVERIFY(!pEvent->getAttribute(-2).isValid());
        QVERIFY(pEvent->getTimestamp().isValid());
    }

    void machineDescription_data()
    {
        QTest::addColumn<QByteArray>("alarms");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QStringList>("active");

        // The parameters are split at "|" and count from 0, so "-" takes place 0 and X1 fills
        // "%1". The expected entries read number|source|text.
        QTest::newRow("texts, stops and an active alarm")
            << QByteArray("<text number=\"27001\" text=\"Axis %1\"/><stop reaction=\"B\" number=\"27555\"/>"
                          "<active number=\"27001\" source=\"3\" params=\"-|X1\"/>")
            << QString() << QStringList{"27001|3|Axis X1"};
        // Without a source attribute the source is 0, and the alarm's own text needs no text entry
        // for its number.
        QTest::newRow("active alarm with its own text")
            << QByteArray("<active number=\"16020\" text=\"own\"/>") << QString() << QStringList{"16020|0|own"};
        QTest::newRow("unknown reaction") << QByteArray("<stop reaction=\"G\" number=\"1\"/>")
                                          << "m.xml:1: stop reaction \"G\" is none of A to F" << QStringList();
        QTest::newRow("eleven parameters") << QByteArray("<active number=\"1\" params=\"0|1|2|3|4|5|6|7|8|9|10\"/>")
                                           << "m.xml:1: an alarm has at most 10 parameters, not 11" << QStringList();
        QTest::newRow("unknown element") << QByteArray("<alarm number=\"1\"/>")
                                         << "m.xml:1: unknown element <alarm> in <alarms>" << QStringList();
        QTest::newRow("number missing") << QByteArray("<text text=\"x\"/>")
                                        << "m.xml:1: <text> needs the attribute \"number\"" << QStringList();
    }

    void machineDescription()
    {
        QFETCH(QByteArray, alarms);
        QFETCH(QString, error);
        QFETCH(QStringList, active);

        QString szError;
        const bool bLoaded = QoSim::loadMachineData("<machine><alarms>" + alarms + "</alarms></machine>",
                                                    QStringLiteral("m.xml"), &szError);
        QCOMPARE(szError, error);
        QCOMPARE(bLoaded, error.isEmpty());
        QStringList texts;
        for (const QoSim::AlarmEvent& event : QoSim::alarms().active())
            texts.append(QStringLiteral("%1|%2|%3").arg(event.alarmId).arg(event.sourceId).arg(event.text));
        // The rows with an error expect an empty list: a description that was refused must leave
        // no alarm active.
        QCOMPARE(texts, active);
        if (bLoaded && alarms.contains("27555"))
            QCOMPARE(QoSim::alarms().stopAlarm(QLatin1Char('B')), 27555UL);
    }

    // The shipped machine loads with its alarm texts, stop table and pending messages.
    void shippedMachine()
    {
        QString szError;
        QVERIFY2(QoSim::loadMachine(QStringLiteral(QOPEK_SOURCE_DIR "/data/sim/machine.xml"), &szError),
                 qPrintable(szError));
        QString szText;
        // The number for stop A has to lead to a text, so the stop table and the texts of the
        // shipped machine must agree.
        QVERIFY(QoSim::alarms().alarmText(QoSim::alarms().stopAlarm(QLatin1Char('A')), &szText));
        // Y1's drive holds a safety message at start.
        const QVector<QoSim::AlarmEvent> active = QoSim::alarms().active();
        // The count comes first, as first() must not be called on an empty list.
        QCOMPARE(active.size(), 1);
        QCOMPARE(active.first().alarmId, 201711UL);
        QCOMPARE(active.first().attributes, (QStringList{"SERVO_3.3:3", "03030003H"}));
        QCOMPARE(active.first().text, QStringLiteral("SERVO_3.3:3: difference between the monitoring channels"));
    }
};

// The variant without a GUI runs on a QCoreApplication, so this test needs no display.
QTEST_GUILESS_MAIN(tst_QoAeSvcAdapter)

#include "tst_qoaesvcadapter.moc"
