// The safety checksum reader stand-in: what it delivers from the simulated
// control's checksums, in which order and on which thread, and how it fails.

#include <qodgglmasterchecksumreader.h>
#include <qojobobjectbase.h>
#include <qosimchecksums.h>
#include <qosimcontrol.h>
#include <qosimmachine.h>

#include <QThread>
#include <QtTest>

namespace {

// Records the reader's signals as "name:argument" in the order they came, and
// whether each came on the thread that called.
class Recorder : public QObject
{
    Q_OBJECT
public:
    // The recorder is the context object of each connection and lives on the thread that creates
    // it. Signals emitted there are delivered directly, so the events are complete when
    // calcCheckSums returns, without an event loop.
    explicit Recorder(QoDgGlMasterChecksumReader* pReader)
    {
        connect(pReader, &QoDgGlMasterChecksumReader::resultReady, this, [this](GlobalChecksums sums) {
            note(QStringLiteral("result"));
            result = sums;
        });
        // Keeps the number and drops the text, so the expected sequences do not depend on wording.
        connect(pReader, &QoDgGlMasterChecksumReader::progress, this,
                [this](int iPercent, const QString&) { note(QStringLiteral("progress:%1").arg(iPercent)); });
        connect(pReader, &QoDgGlMasterChecksumReader::checksumReaderFinished, this,
                [this](long lError, const QString&) { note(QStringLiteral("finished:%1").arg(lError)); });
    }
    QStringList events;
    GlobalChecksums result;
    bool bOtherThread = false;

private:
    void note(const QString& event)
    {
        events.append(event);
        bOtherThread = bOtherThread || QThread::currentThread() != thread();
    }
};

// Carries an abort request from its construction on. It needs no thread and no start, so a test
// can hand it to the reader and be sure that the request is there before the calculation begins.
class AbortedJob : public QoJobObjectBase
{
public:
    AbortedJob() { abortJob(); }
};

} // namespace

// The checksums and faults belong to the simulated control, which all tests here share. It is
// reset on both sides of each test and data row, and a test sets up what it needs itself.
class tst_QoDgForms : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QoSim::control().reset(); }
    void cleanup() { QoSim::control().reset(); }

    void deliversTheDescribedChecksums();
    void failures_data();
    void failures();
    void badDescriptions_data();
    void badDescriptions();
};

void tst_QoDgForms::deliversTheDescribedChecksums()
{
    QString szError;
    QVERIFY2(QoSim::loadMachine(QStringLiteral(QOPEK_TEST_DATA_DIR "/sim/checksums.xml"), &szError),
             qPrintable(szError));
    QoDgGlMasterChecksumReader reader;
    Recorder recorder(&reader);
    QCOMPARE(reader.init(), 0L);
    QCOMPARE(reader.calcCheckSums(nullptr), 0L);
    // Joining the events checks order, number and arguments at once. The result has to come before
    // the finish, because a receiver may stop listening at the finish.
    QCOMPARE(recorder.events.join(QLatin1Char(' ')),
             QStringLiteral("progress:0 progress:25 progress:50 progress:75 progress:100 result finished:0"));
    QVERIFY(!recorder.bOtherThread);

    const GlobalChecksum nc = recorder.result.getChecksum(GLOBAL_CHECKSUM_NCGL_ENGINEERING);
    QVERIFY(nc.isValid());
    // The value needs more than 32 bits: cut to 32 it would be 0x5678ABCD, and the comparison
    // would fail.
    QCOMPARE(nc.getValue(), quint64(0x12345678ABCDull));
    QCOMPARE(nc.getMasterChecksum(MASTER_CHECKSUM_AXES).getName(), QStringLiteral("Axes"));
    QVERIFY(nc.getMasterChecksum(MASTER_CHECKSUM_AXES).isValid());
    QVERIFY(!nc.getMasterChecksum(MASTER_CHECKSUM_DBGL_OF_NCGL).isValid());
    // Validity and value are separate: a checksum marked invalid still delivers the number
    // described for it.
    QCOMPARE(nc.getMasterChecksum(MASTER_CHECKSUM_DBGL_OF_NCGL).getValue(), quint64(0x33333333u));
    QVERIFY(!nc.getMasterChecksum(MASTER_CHECKSUM_DRIVES).isValid()); // not described
    // All 64 bits set is an ordinary value and must not be read as an error mark.
    QCOMPARE(recorder.result.getChecksum(GLOBAL_CHECKSUM_DBGL_ENGINEERING).getValue(), ~quint64(0));
    QVERIFY(!recorder.result.getChecksum(GLOBAL_CHECKSUM_DBGL_HARDWARE).isValid());
    QVERIFY(!recorder.result.getChecksum(7).isValid());
}

// initCode is what init returns; code is what calcCheckSums returns and what the finish signal
// carries. They differ when init fails: init gives the injected code, and the calculation then
// reports that the reader is not initialised.
void tst_QoDgForms::failures_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("communication");
    QTest::addColumn<bool>("aborted");
    QTest::addColumn<long>("initCode");
    QTest::addColumn<long>("code");
    QTest::newRow("init fails") << "QoDgGlMasterChecksumReader::init" << true << false << QoSim::SIM_ERR_GENERAL
                                << QoDgGlMasterChecksumReader::ERR_NOT_INITIALISED;
    QTest::newRow("calculation fails") << "QoDgGlMasterChecksumReader::calcCheckSums" << true << false << 0L
                                       << QoSim::SIM_ERR_GENERAL;
    QTest::newRow("communication lost") << "" << false << false << QoSim::SIM_ERR_COMM_LOST << QoSim::SIM_ERR_COMM_LOST;
    QTest::newRow("job aborted") << "" << true << true << 0L << QoDgGlMasterChecksumReader::ERR_ABORTED;
}

void tst_QoDgForms::failures()
{
    QFETCH(QString, fault);
    QFETCH(bool, communication);
    QFETCH(bool, aborted);
    QFETCH(long, initCode);
    QFETCH(long, code);
    // A valid checksum is present in each row, so a missing result comes from the failure and not
    // from a lack of data.
    QoSim::checksums().setGlobal(GLOBAL_CHECKSUM_NCGL_ENGINEERING, 1, true);
    if (!fault.isEmpty())
        QoSim::control().injectFault(fault, QoSim::SIM_ERR_GENERAL, 1);
    QoSim::control().setCommunicationOk(communication);
    QoDgGlMasterChecksumReader reader;
    Recorder recorder(&reader);
    AbortedJob job;
    QCOMPARE(reader.init(), initCode);
    // Called even where init has failed, since a caller that ignores that code must still get an
    // error and a finish.
    QCOMPARE(reader.calcCheckSums(aborted ? &job : nullptr), code);
    QVERIFY(!recorder.events.contains(QStringLiteral("result")));
    // Progress may come before the failure, but the finish must be the last event. Without it, a
    // receiver waiting for the end would wait forever.
    QCOMPARE(recorder.events.last(), QStringLiteral("finished:%1").arg(code));
}

void tst_QoDgForms::badDescriptions_data()
{
    QTest::addColumn<QByteArray>("checksums");
    QTest::addColumn<QString>("error");
    // The number takes 65 bits, one more than fits.
    QTest::newRow("value beyond 64 bits")
        << QByteArray("<global type=\"0\" value=\"0x1FFFFFFFFFFFFFFFF\"/>") << "no unsigned 64-bit number";
    // Must be refused and not wrapped around to all bits set, which is a valid value.
    QTest::newRow("negative value") << QByteArray("<global type=\"0\" value=\"-1\"/>") << "no unsigned 64-bit number";
    QTest::newRow("no type") << QByteArray("<global value=\"1\"/>") << "needs the attribute \"type\"";
    QTest::newRow("validity not a flag") << QByteArray("<global type=\"0\" value=\"1\" valid=\"yes\"/>")
                                         << "valid is \"yes\"";
    QTest::newRow("master outside a global")
        << QByteArray("<master type=\"0\" value=\"1\"/>") << "unknown element <master> in <checksums>";
    // A misspelt attribute is reported instead of ignored, even in a nested element.
    QTest::newRow("unknown attribute") << QByteArray("<global type=\"0\" value=\"1\"><master type=\"1\" "
                                                     "value=\"2\" nme=\"x\"/></global>")
                                       << "unknown attribute \"nme\" of <master>";
}

void tst_QoDgForms::badDescriptions()
{
    QFETCH(QByteArray, checksums);
    QFETCH(QString, error);
    // A marker set before the load. If the loader cleared or replaced checksums before it had
    // checked the whole file, the 5 would be gone at the end.
    QoSim::checksums().setGlobal(GLOBAL_CHECKSUM_NCGL_HARDWARE, 5, true);
    QString szError;
    QVERIFY(!QoSim::loadMachineData("<machine><checksums>" + checksums + "</checksums></machine>",
                                    QStringLiteral("bad.xml"), &szError));
    QVERIFY2(szError.contains(error), qPrintable(szError));
    // Nothing of a bad file is taken.
    QCOMPARE(QoSim::checksums().globals().value(GLOBAL_CHECKSUM_NCGL_HARDWARE).value, quint64(5));
}

QTEST_GUILESS_MAIN(tst_QoDgForms)
#include "tst_qodgforms.moc"
