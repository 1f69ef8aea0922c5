// The configuration singleton: lifecycle, communication state from the drive
// configuration, the model queries and the clean-up.

#include "config/qopekconfdata_p.h"
#include "configmodelbuilder.h"
#include "qopekconfdata.h"
#include "qopeklogicbasics.h"
#include "qopektestbase.h"

#include <qodcadapter.h>
#include <qosimcontrol.h>
#include <qosimdrives.h>
#include <qothread.h>
#include <qotrc.h>

#include <QtTest>

#include <atomic>
#include <memory>

namespace {

// Only the first list varies with the argument, so a test can tell two sets of names apart by
// comparing m_szFirstList alone.
TestSpecificParameterNames names(const QString& szFirst)
{
    TestSpecificParameterNames result;
    result.m_szFirstList = QStringList{szFirst};
    result.m_szSecondList = QStringList{QStringLiteral("9500")};
    result.m_szThirdList = QStringList{QStringLiteral("4799")};
    return result;
}

// Sees what was captured since the last clearCapture(). A test that asks about one particular call
// has to clear the capture just before it, as abortJob() does.
bool traced(const QString& szText)
{
    return QoTrc::capturedTexts().contains(szText);
}

// Turns the spied emissions into one letter each, in the order they came: a false followed by a
// true gives "FT", no emission gives an empty string. The spied signal must carry at least one
// argument, because at(0) is read without a check.
QString signalText(const QList<QList<QVariant>>& spy)
{
    QString szText;
    for (const QList<QVariant>& arguments : spy)
        szText += arguments.at(0).toBool() ? QLatin1Char('T') : QLatin1Char('F');
    return szText;
}

// Builds one drive object per name and hands the whole list to the simulation for the given kind.
// Handles come from the kind: kind 4 with two names gets 401 and 402, kind 2 starts at 201. Up to
// 100 names per kind the handles of different kinds do not overlap.
void setDriveObjectNames(unsigned long ulKind, const QStringList& names)
{
    QVector<QoSim::DriveObject> objects;
    unsigned long ulHandle = ulKind * 100;
    for (const QString& szName : names) {
        QoSim::DriveObject object;
        object.handle = ++ulHandle;
        object.name = szName;
        objects.append(object);
    }
    QoSim::drives().setObjects(ulKind, objects);
}

} // namespace

// Tests a process-wide singleton against a simulated drive service, with builder calls filling the
// model where no real read is wanted. Qt Test runs the private slots in the order they are
// declared and feeds each test from the _data slot of the same name. The singleton, the simulation
// and the trace capture are shared by the tests, so init() and cleanup() bring them back to a
// known state around each data row. Tests set up the simulation before getInstance(), since the
// constructor already reads the configuration state, and then look at signals, accessors and the
// private part.
class tst_QoPekConfigData : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void getInstanceWithoutNames();
    void getInstanceReplaces();
    void destroyInstance();
    void firstReader();
    void communicationAtConstruction_data();
    void communicationAtConstruction();
    void communicationState_data();
    void communicationState();
    void replacedFromItsOwnSignal();
    void adapterSignalsFromAnotherThread();
    void checksumProgress_data();
    void checksumProgress();
    void axisAssignment();
    void findAxisByName_data();
    void findAxisByName();
    void stopGroups_data();
    void stopGroups();
    void isFPlcConfigured_data();
    void isFPlcConfigured();
    void countOtherAxes_data();
    void countOtherAxes();
    void cleanUpConfigData();
    void accessorsHandOutCopies();
    void jobOnWorkerThread();
    void abortJob();
};

void tst_QoPekConfigData::initTestCase()
{
    QoTrc::setCaptureEnabled(true);
    // A failed QVERIFY returns from the function, so a missing trace object ends here and is not
    // dereferenced on the next line.
    QVERIFY(pekTrcObj());
    pekTrcObj()->setBits(0x3FFFFFFFu);
}

// Runs before each test function and each data row. The singleton goes first, so no configuration
// object is alive while the simulation is reset. The capture is cleared last, which also drops
// whatever the two steps before it traced.
void tst_QoPekConfigData::init()
{
    QoPekConfigData::destroyInstance();
    QoSim::control().reset();
    QoTrc::clearCapture();
}

// Qt Test calls this even when a check has returned early from the test, so a configuration object
// left by a failed row does not reach the next one.
void tst_QoPekConfigData::cleanup()
{
    QoPekConfigData::destroyInstance();
    QoSim::control().reset();
}

// The first call creates the object with empty name lists. Later calls without names, or with a
// null pointer, hand back the same object and replace nothing.
void tst_QoPekConfigData::getInstanceWithoutNames()
{
    QoPekConfigData* pConfigData = QoPekConfigData::getInstance();
    QVERIFY(pConfigData);
    QCOMPARE(QoPekConfigData::getInstance(nullptr), pConfigData);
    QCOMPARE(QoPekConfigData::getInstance(), pConfigData);
    const QoPekConfigDataPriv* pPriv = QoPekConfigDataPriv::get(pConfigData);
    QVERIFY(pPriv->m_testSpecificParameterNames.m_szFirstList.isEmpty());
    QVERIFY(pPriv->m_testSpecificParameterNames.m_szThirdList.isEmpty());
    QCOMPARE(pConfigData->getChangeCounter(), 0l);
    QVERIFY(!pConfigData->getNCK());
    QCOMPARE(pConfigData->getDrives().size(), 0);
}

// Walks through four generations of the singleton. A non-null names pointer replaces the object
// each time. The language is carried over, while drives, change counter and the phase flag start
// afresh.
void tst_QoPekConfigData::getInstanceReplaces()
{
    TestSpecificParameterNames first = names(QStringLiteral("9501"));
    QoPekConfigData* pOld = QoPekConfigData::getInstance(&first);
    pOld->setLanguage(QStringLiteral("deu"));
    // Set directly in the private part, so that the false found in the new object shows the flag
    // is not carried over.
    QoPekConfigDataPriv::get(pOld)->m_phaseSetByMe = true;
    QoPekIODrive record = ConfigModelBuilder::driveRecord(1, 1, QStringLiteral("X1"));
    ConfigModelBuilder(pOld).addDrive(record);
    // The spy may outlive pOld: destroyed is emitted from the QObject destructor, and the count
    // stays readable afterwards. pOld itself must not be used after the next getInstance() with
    // names.
    QSignalSpy destroyed(pOld, &QObject::destroyed);
    bool bOldConnectionCalled = false;
    connect(pOld, &QoPekConfigData::communicationStateChanged, this, [&] { bOldConnectionCalled = true; });

    // Equal names still give a new object.
    TestSpecificParameterNames same = names(QStringLiteral("9501"));
    QoPekConfigData* pNew = QoPekConfigData::getInstance(&same);
    // No event loop has run since the call, so a count of one means the old object was deleted
    // inside getInstance() and not queued for later deletion.
    QCOMPARE(destroyed.count(), 1);
    QVERIFY(pNew);
    QCOMPARE(QoPekConfigData::getInstance(), pNew);
    QCOMPARE(pNew->getLanguage(), QStringLiteral("deu"));
    QCOMPARE(QoPekConfigDataPriv::get(pNew)->m_testSpecificParameterNames.m_szFirstList, QStringList{"9501"});
    QVERIFY(!QoPekConfigDataPriv::get(pNew)->m_phaseSetByMe);
    QCOMPARE(pNew->getDrives().size(), 0);
    QCOMPARE(pNew->getChangeCounter(), 0l);

    // Other names are taken over, the language again survives.
    TestSpecificParameterNames other = names(QStringLiteral("9301"));
    QoPekConfigData* pThird = QoPekConfigData::getInstance(&other);
    QCOMPARE(pThird->getLanguage(), QStringLiteral("deu"));
    QCOMPARE(QoPekConfigDataPriv::get(pThird)->m_testSpecificParameterNames.m_szFirstList, QStringList{"9301"});
    // The second list is the same in each set built by names(), so the first list above is what
    // proves the take-over.
    QCOMPARE(QoPekConfigDataPriv::get(pThird)->m_testSpecificParameterNames.m_szSecondList, QStringList{"9500"});

    // Connections to the old object went with it.
    QoSim::drives().setCfgState(3);
    QVERIFY(!bOldConnectionCalled);

    // Names that live in the old object are copied before it goes (the address
    // sanitizer sees a read of them afterwards).
    QoPekConfigData* pFourth = QoPekConfigData::getInstance(&QoPekConfigDataPriv::get(pThird)->m_testSpecificParameterNames);
    QCOMPARE(QoPekConfigDataPriv::get(pFourth)->m_testSpecificParameterNames.m_szFirstList, QStringList{"9301"});
}

void tst_QoPekConfigData::destroyInstance()
{
    QoPekConfigData* pConfigData = QoPekConfigData::getInstance();
    QSignalSpy destroyed(pConfigData, &QObject::destroyed);
    // Taken while the instance holds its adapter and compared as a difference, so other users of
    // the adapter do not disturb the check.
    const int iUseCount = QoDcAdapter::useCount();
    QoPekConfigData::destroyInstance();
    QCOMPARE(destroyed.count(), 1);
    QCOMPARE(QoDcAdapter::useCount(), iUseCount - 1); // the adapter is given back
    QoPekConfigData::destroyInstance();               // nothing left: harmless

    QoPekConfigData* pNew = QoPekConfigData::getInstance();
    QVERIFY(pNew);
    // Here the language is gone, unlike in getInstanceReplaces(): it passes from an old object to
    // its direct replacement, but not across destroyInstance().
    QVERIFY(pNew->getLanguage().isEmpty());
}

// The constructor already creates a reader and gives it the names, before any job has been
// started. cleanUpConfigData() drops that reader again.
void tst_QoPekConfigData::firstReader()
{
    TestSpecificParameterNames list = names(QStringLiteral("9501"));
    QoPekConfigData* pConfigData = QoPekConfigData::getInstance(&list);
    QoPekConfigDataPriv* pPriv = QoPekConfigDataPriv::get(pConfigData);
    QVERIFY(pPriv->m_dataIO);
    QCOMPARE(pPriv->m_dataIO->getTestSpecificParameterNames().m_szFirstList, QStringList{"9501"});

    // Its progress reaches the configuration data's signal directly.
    QSignalSpy progress(pConfigData, &QoPekConfigData::readProgressChanged);
    // Qt signals are public, so the test can emit the reader's signal itself without running a
    // read. The 3 must arrive unchanged, whereas checksum progress is rescaled, see
    // checksumProgress().
    Q_EMIT pPriv->m_dataIO->readProgressChanged(QStringLiteral("PEK_PROGRESS_AXREAD_START"), 3);
    QCOMPARE(progress.count(), 1);
    QCOMPARE(progress.at(0).at(0).toString(), QStringLiteral("PEK_PROGRESS_AXREAD_START"));
    QCOMPARE(progress.at(0).at(1).toInt(), 3);

    pConfigData->cleanUpConfigData();
    // pPriv is still valid here: the clean-up removes the reader, not the configuration object
    // that owns the private part.
    QVERIFY(!pPriv->m_dataIO);
}

// The last two columns are separate on purpose. In the second and third row communication starts
// as not OK but the adapter is connected, so it can still come up later. In the last row there is
// no adapter and the state stays down for good.
void tst_QoPekConfigData::communicationAtConstruction_data()
{
    QTest::addColumn<long>("cfgState");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("communicationOK");
    QTest::addColumn<bool>("connected");

    QTest::newRow("usable configuration") << 5l << QString() << true << true;
    QTest::newRow("other state") << 3l << QString() << false << true;
    QTest::newRow("state query fails") << 5l << "QoDcAdapter::getCfgState" << false << true;
    QTest::newRow("no adapter") << 5l << "QoDcAdapter::getObject" << false << false;
}

void tst_QoPekConfigData::communicationAtConstruction()
{
    QFETCH(long, cfgState);
    QFETCH(QString, fault);
    QFETCH(bool, communicationOK);
    QFETCH(bool, connected);

    QoSim::drives().setCfgState(cfgState);
    // The fault is armed for a single call and has to be in place before getInstance(), because
    // the constructor is what asks for the adapter and its state.
    if (!fault.isEmpty())
        QoSim::control().injectFault(fault, QoSim::SIM_ERR_GENERAL, 1);
    QoPekConfigData* pConfigData = QoPekConfigData::getInstance();
    QCOMPARE(pConfigData->getCommunicationState(), communicationOK);
    // The trace is expected exactly in the row without an adapter. A failing state query must not
    // produce it.
    QCOMPARE(traced(QStringLiteral("E--QoPekConfigData::QoPekConfigData: QoDcAdapterPtrType invalid.")), !connected);

    // Without an adapter nothing raises the state later.
    QSignalSpy changed(pConfigData, &QoPekConfigData::communicationStateChanged);
    // State 5 alone does not raise communication, the counter change after it does. Both steps are
    // needed in this order.
    QoSim::drives().setCfgState(5);
    QoSim::drives().setChangeCounter(77);
    QCOMPARE(pConfigData->getCommunicationState(), connected || communicationOK);
    QCOMPARE(pConfigData->getChangeCounter(), connected ? 77l : 0l);
    // With initial state 3 the counter 77 raises the state and gives one signal. With initial
    // state 5 it was up already, so nothing is reported. Without an adapter neither step reaches
    // the object.
    QCOMPARE(changed.count(), connected && !communicationOK ? 1 : 0);
}

void tst_QoPekConfigData::communicationState_data()
{
    // Steps: S<n> state, C<n> counter (both raise the adapter's signal), Z the
    // counter slot with 0, B<kind>/E<kind> a name with "#" / an empty name in a
    // drive-object list, G good names, F the next counter read fails, L the next
    // list creation fails.
    QTest::addColumn<long>("initialState");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("reported");
    QTest::addColumn<long>("changeCounter");

    // The first S3 takes the state down and reports F. The second S3 and S4 find it down already
    // and stay silent.
    QTest::newRow("drop reported once") << 5l << QStringList{"S3", "S3", "S4"} << "F" << 0l;
    QTest::newRow("state 5 never raises") << 3l << QStringList{"S5", "S5"} << "" << 0l;
    // S5 reports nothing, C7 then gives the single T. The repeated C7 and C8 change nothing in the
    // state, but the kept counter moves on to 8.
    QTest::newRow("new counter while usable") << 3l << QStringList{"S5", "C7", "C7", "C8"} << "T" << 8l;
    // The first C7 arrives in state 3: it is kept but raises nothing. The last C7 raises the state
    // although 7 is already stored, so an unchanged value must not be filtered out.
    QTest::newRow("counter first, state later") << 3l << QStringList{"C7", "S5", "C7"} << "T" << 7l;
    // C8 during the loss does not bring communication back, and neither does S5 by itself. The C8
    // that follows in state 5 does, and C9 adds only the new counter.
    QTest::newRow("lost and back") << 5l << QStringList{"S3", "C8", "S5", "C8", "C9"} << "FT" << 9l;
    QTest::newRow("lost twice") << 5l << QStringList{"S2", "S5", "C3", "S2", "S5", "C4"} << "FTFT" << 4l;
    QTest::newRow("zero counter kept out") << 3l << QStringList{"S5", "C0"} << "" << 0l;
    // Z calls the slot directly and so bypasses the adapter. In contrast to C0 in the row above,
    // the state does come up, and the kept counter stays 0.
    QTest::newRow("zero in the slot, valid counter") << 3l << QStringList{"S5", "Z"} << "T" << 0l;
    QTest::newRow("bad drive name waits for next counter")
        << 3l << QStringList{"B4", "S5", "C7", "G", "C7", "C8"} << "T" << 8l;
    // The names are never repaired here, so the state stays down to the end. The counter 7 is kept
    // all the same: storing it does not depend on the name check.
    QTest::newRow("empty drive name") << 3l << QStringList{"E4", "S5", "C7"} << "" << 7l;
    QTest::newRow("bad control unit name") << 3l << QStringList{"B2", "S5", "C7", "G", "C8"} << "T" << 8l;
    // The fault hits one read. The first C7 is lost for the state, and the second C7 with the same
    // value raises it.
    QTest::newRow("counter read fails") << 3l << QStringList{"S5", "F", "C7", "C7"} << "T" << 7l;
    QTest::newRow("list creation fails") << 3l << QStringList{"S5", "L", "C7", "C8"} << "T" << 8l;
}

void tst_QoPekConfigData::communicationState()
{
    QFETCH(long, initialState);
    QFETCH(QStringList, steps);
    QFETCH(QString, reported);
    QFETCH(long, changeCounter);

    // Good names for both kinds are in place before the steps, so a row without B or E is not held
    // back by the name check.
    setDriveObjectNames(2, {QStringLiteral("CU_1")});
    setDriveObjectNames(4, {QStringLiteral("SERVO_1"), QStringLiteral("SERVO_2")});
    QoSim::drives().setCfgState(initialState);
    QoPekConfigData* pConfigData = QoPekConfigData::getInstance();
    QCOMPARE(pConfigData->getCommunicationState(), initialState == 5);
    // Created after the object, so the state found by the constructor is not part of the reported
    // text.
    QSignalSpy changed(pConfigData, &QoPekConfigData::communicationStateChanged);

    for (const QString& szStep : steps) {
        const QChar kind = szStep.at(0);
        // "C7" splits into C and 7. Steps without a number, such as "G", give 0 here, which their
        // branches do not use.
        const long value = szStep.mid(1).toLong();
        // S and C go through the simulated adapter. Z invokes the slot by name, so its QVERIFY
        // fails if the slot's name or argument type no longer matches.
        if (kind == QLatin1Char('S'))
            QoSim::drives().setCfgState(value);
        else if (kind == QLatin1Char('C'))
            QoSim::drives().setChangeCounter(static_cast<unsigned long>(value));
        else if (kind == QLatin1Char('Z'))
            QVERIFY(QMetaObject::invokeMethod(pConfigData, "dcChangeCounterChanged", Q_ARG(long, 0)));
        else if (kind == QLatin1Char('B'))
            setDriveObjectNames(value, {QStringLiteral("OK"), QStringLiteral("SERVO_#")});
        else if (kind == QLatin1Char('E'))
            setDriveObjectNames(value, {QStringLiteral("OK"), QString()});
        else if (kind == QLatin1Char('G'))
            setDriveObjectNames(2, {QStringLiteral("CU_1")}), setDriveObjectNames(4, {QStringLiteral("SERVO_1")});
        else if (kind == QLatin1Char('F'))
            QoSim::control().injectFault(QStringLiteral("CDcApi::CfgChgCnt"), QoSim::SIM_ERR_GENERAL, 1);
        else if (kind == QLatin1Char('L'))
            QoSim::control().injectFault(QStringLiteral("CCfgListDoObj::Create"), QoSim::SIM_ERR_GENERAL, 1);
    }
    QCOMPARE(signalText(changed), reported);
    // Without a signal the state must still be the initial one. Otherwise the last letter decides:
    // "FT" ends up, "F" ends down.
    QCOMPARE(pConfigData->getCommunicationState(), reported.isEmpty() ? initialState == 5 : reported.endsWith('T'));
    QCOMPARE(pConfigData->getChangeCounter(), changeCounter);
}

// The adapter reports from the drive service's thread: the state is handled
// and reported on the configuration's own thread.
void tst_QoPekConfigData::adapterSignalsFromAnotherThread()
{
    setDriveObjectNames(2, {QStringLiteral("CU_1")});
    setDriveObjectNames(4, {QStringLiteral("SERVO_1")});
    QoSim::drives().setCfgState(5);
    QoPekConfigData* pConfigData = QoPekConfigData::getInstance();
    QVERIFY(pConfigData->getCommunicationState());
    QList<bool> reported;
    QList<QThread*> threads;
    // The direct connection makes the lambda run on whichever thread emits the signal, so
    // currentThread() shows where the report came from. An automatic connection would queue a call
    // from the wrong thread over to this one and hide the mistake.
    connect(
        pConfigData, &QoPekConfigData::communicationStateChanged, pConfigData,
        [&](bool bWorking) {
            reported.append(bWorking);
            threads.append(QThread::currentThread());
        },
        Qt::DirectConnection);
    std::unique_ptr<QThread> pService(QThread::create([] {
        QoSim::drives().setCfgState(3);
        QoSim::drives().setCfgState(5);
        QoSim::drives().setChangeCounter(7);
    }));
    pService->start();
    // wait() blocks this thread without running its event loop, so calls queued for the
    // configuration object are still pending when it returns.
    QVERIFY(pService->wait());
    // QTRY_COMPARE runs the event loop until the queued calls are through. State 3 gives the
    // false, the return to 5 gives nothing, and counter 7 gives the true.
    QTRY_COMPARE(reported, (QList<bool>{false, true}));
    QCOMPARE(threads, (QList<QThread*>{QThread::currentThread(), QThread::currentThread()}));
    QCOMPARE(pConfigData->getChangeCounter(), 7L);
}

void tst_QoPekConfigData::replacedFromItsOwnSignal()
{
    // The logic re-initialises from the handler: the emitting object is
    // replaced while its slot and the adapter's signal are still on the stack.
    QoSim::drives().setCfgState(3);
    QoPekConfigData* pConfigData = QoPekConfigData::getInstance();
    TestSpecificParameterNames list = names(QStringLiteral("9501"));
    int iReplaced = 0;
    // Counts its calls and replaces the singleton. The connection belongs to the object that
    // emitted, so it does not pass to the replacement and has to be made again for the second half
    // of the test.
    auto replace = [&] {
        ++iReplaced;
        QoPekConfigData::getInstance(&list);
    };
    connect(pConfigData, &QoPekConfigData::communicationStateChanged, this, replace);
    QSignalSpy destroyed(pConfigData, &QObject::destroyed);
    QoSim::drives().setCfgState(5);
    // This call raises the state, so the handler runs and deletes the emitting object before
    // setChangeCounter() returns. pConfigData is dangling from here on.
    QoSim::drives().setChangeCounter(5);
    QCOMPARE(iReplaced, 1);
    QCOMPARE(destroyed.count(), 1);

    QoPekConfigData* pNew = QoPekConfigData::getInstance();
    // The replacement was built while the simulation was in state 5, so it is usable from its
    // constructor on and needs no signal.
    QVERIFY(pNew->getCommunicationState());
    connect(pNew, &QoPekConfigData::communicationStateChanged, this, replace);
    // The second half takes the other path: here the replacement happens while a loss of
    // communication is being reported.
    QoSim::drives().setCfgState(2);
    QCOMPARE(iReplaced, 2);
    // Fetches the instance again, because pNew was deleted by the handler.
    QVERIFY(!QoPekConfigData::getInstance()->getCommunicationState());
}

// Checksum progress fills the last tenth of the bar: 90 plus a tenth of the percentage, rounded
// down. So 9 still shows 90, 55 shows 95, and 100 shows 100.
void tst_QoPekConfigData::checksumProgress_data()
{
    QTest::addColumn<int>("percent");
    QTest::addColumn<int>("shown");
    QTest::newRow("0") << 0 << 90;
    QTest::newRow("9") << 9 << 90;
    QTest::newRow("50") << 50 << 95;
    QTest::newRow("55") << 55 << 95;
    QTest::newRow("100") << 100 << 100;
}

void tst_QoPekConfigData::checksumProgress()
{
    QFETCH(int, percent);
    QFETCH(int, shown);
    QoPekConfigData* pConfigData = QoPekConfigData::getInstance();
    QSignalSpy progress(pConfigData, &QoPekConfigData::readProgressChanged);
    pConfigData->onCheckSumStateChanged(percent, QStringLiteral("PEK_CHECKSUM"));
    // Finishing closes the bar at 100 with an empty text even when the result is an error. The
    // message passed in does not reach the progress signal.
    pConfigData->onChecksumLoaderFinished(QoSim::SIM_ERR_GENERAL, QStringLiteral("failed"));
    QCOMPARE(progress.count(), 2);
    QCOMPARE(progress.at(0).at(0).toString(), QStringLiteral("PEK_CHECKSUM"));
    QCOMPARE(progress.at(0).at(1).toInt(), shown);
    QCOMPARE(progress.at(1).at(0).toString(), QString());
    QCOMPARE(progress.at(1).at(1).toInt(), 100);
}

void tst_QoPekConfigData::axisAssignment()
{
    QoPekConfigData* pConfigData = QoPekConfigData::getInstance();
    ConfigModelBuilder builder(pConfigData);
    QoPekIOAxis a1 = ConfigModelBuilder::axisRecord(1, QStringLiteral("MX1"), QStringLiteral("X1"));
    QoPekIOAxis a2 = ConfigModelBuilder::axisRecord(2, QStringLiteral("MY1"), QStringLiteral("Y1"));
    // Shares axis number 2 with a2 and is added after it, so the test can tell which of two equal
    // numbers the assignment picks.
    QoPekIOAxis a2twin = ConfigModelBuilder::axisRecord(2, QStringLiteral("MY2"), QStringLiteral("Y2"));
    QoPekIOAxis a3 = ConfigModelBuilder::axisRecord(3, QStringLiteral("MZ1"), QStringLiteral("Z1"));
    QoPekAxis* pX = builder.addAxis(a1);
    QoPekAxis* pY = builder.addAxis(a2);
    QoPekAxis* pYTwin = builder.addAxis(a2twin);
    QoPekAxis* pZ = builder.addAxis(a3);

    QVector<QoPekDrive*> drives;
    // One drive per entry: a plain match, two drives for axis 2, a drive on axis number 0, and a
    // number that no axis has.
    for (unsigned long ulAxis : {1ul, 2ul, 2ul, 0ul, 9ul}) {
        QoPekIODrive record =
            ConfigModelBuilder::driveRecord(100 + drives.size(), ulAxis, QStringLiteral("D%1").arg(drives.size()));
        drives.append(builder.addDrive(record));
    }
    // Assignment is a step of its own and comes after the axes and drives are in the model.
    builder.assignAxes();

    QCOMPARE(drives.at(0)->getAxis(), pX);
    QCOMPARE(pX->getAssignedDrive(), drives.at(0));
    // Two drives of one axis: both point to the first axis of that number, which keeps the later drive.
    QCOMPARE(drives.at(1)->getAxis(), pY);
    QCOMPARE(drives.at(2)->getAxis(), pY);
    QCOMPARE(pY->getAssignedDrive(), drives.at(2));
    QCOMPARE(pYTwin->getAssignedDrive(), nullptr);
    // Axis number 0 is a PLC drive, 9 names no axis.
    QCOMPARE(drives.at(3)->getAxis(), nullptr);
    QCOMPARE(drives.at(4)->getAxis(), nullptr);
    QCOMPARE(pZ->getAssignedDrive(), nullptr);

    QCOMPARE(pConfigData->getUnassignedDrives(), (QVector<QoPekDrive*>{drives.at(3), drives.at(4)}));
    // The drive's own pointer to an axis decides. Drive 1 counts as assigned although its axis
    // keeps drive 2.
    QCOMPARE(pConfigData->getAssignedDrives(), (QVector<QoPekDrive*>{drives.at(0), drives.at(1), drives.at(2)}));
    // pY appears once although two drives point to it, and the twin is missing because it was
    // never given a drive.
    QCOMPARE(pConfigData->getAxesWithAssignedDrives(), (QVector<QoPekAxis*>{pX, pY}));
}

// The rows pin down the search: blanks around the name are dropped, the name is cut at a slash,
// and the rest is looked for inside the labels with case respected.
void tst_QoPekConfigData::findAxisByName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("label"); // empty: none found

    QTest::newRow("exact") << "X1"
                           << "X1";
    QTest::newRow("blanks around") << "  Y1 \t"
                                   << "Y1 spindle";
    QTest::newRow("part of the label") << "spindle"
                                       << "Y1 spindle";
    // Cut to "Y1", which is then found inside "Y1 spindle". The uncut text is in none of the
    // labels.
    QTest::newRow("cut before the slash") << "Y1/extra"
                                          << "Y1 spindle";
    QTest::newRow("slash after blanks") << "  X1/1 "
                                        << "X1";
    // Cutting at a slash in first place would leave nothing to search for, so "/1" is kept whole
    // and found in "Z/1".
    QTest::newRow("leading slash searched whole") << "/1"
                                                  << "Z/1";
    QTest::newRow("leading slash not found") << "/2"
                                             << "";
    QTest::newRow("case matters") << "x1"
                                  << "";
    QTest::newRow("axis without NC safety") << "A1"
                                            << "";
    QTest::newRow("no match") << "Q"
                              << "";
    // An empty text is contained in any label, so without a check of its own this name would match
    // the first axis searched.
    QTest::newRow("empty name") << ""
                                << "";
    QTest::newRow("blank name") << "   "
                                << "";
}

void tst_QoPekConfigData::findAxisByName()
{
    QFETCH(QString, name);
    QFETCH(QString, label);
    QoPekConfigData* pConfigData = QoPekConfigData::getInstance();
    ConfigModelBuilder builder(pConfigData);
    // The last argument false makes this the axis without NC safety. It is in the model, yet a
    // search for "A1" must not return it.
    QoPekIOAxis plain = ConfigModelBuilder::axisRecord(4, QStringLiteral("MA1"), QStringLiteral("A1"), false);
    builder.addAxis(plain);
    // The three axes share number 1, so just the label can tell them apart.
    for (const QString& szLabel : {QStringLiteral("X1"), QStringLiteral("Y1 spindle"), QStringLiteral("Z/1")}) {
        QoPekIOAxis record = ConfigModelBuilder::axisRecord(1, QStringLiteral("M") + szLabel, szLabel);
        builder.addAxis(record);
    }
    QoPekAxis* pAxis = pConfigData->findAxisByName(name);
    // No axis found is mapped to an empty string. None of the labels is empty, so this cannot be
    // mistaken for a hit.
    QCOMPARE(pAxis ? pAxis->getLabel() : QString(), label);
}

// The expected label starts with the axis's own label. Members follow in brackets as number and
// name, if the group has more than one axis number. The list holds the labels of the members.
void tst_QoPekConfigData::stopGroups_data()
{
    QTest::addColumn<QString>("axis");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QStringList>("labels");

    QTest::newRow("group of two") << "X1"
                                  << "X1 (AX1:MX1, AX2:MY1)" << QStringList{"X1", "Y1"};
    QTest::newRow("other member") << "Y1"
                                  << "Y1 (AX1:MX1, AX2:MY1)" << QStringList{"X1", "Y1"};
    QTest::newRow("alone in its group") << "Z1"
                                        << "Z1" << QStringList{"Z1"};
    // U1 has the same inputs as X1 and Y1 and so gets their group, but as an axis that is not
    // listed it does not appear among the members itself.
    QTest::newRow("not listed, shares a key") << "U1"
                                              << "U1 (AX1:MX1, AX2:MY1)" << QStringList{"X1", "Y1"};
    QTest::newRow("no stop inputs form a group") << "V1"
                                                 << "V1 (AX5:MV1, AX6:MW1)" << QStringList{"V1", "W1"};
    // No listed axis shares its inputs, and Q1 is not listed itself, so the list stays empty. Z1
    // above is alone too but finds itself.
    QTest::newRow("not listed, alone") << "Q1"
                                       << "Q1" << QStringList();
    // R1 and R2 both have number 8. The list names both, but the label stays plain because there
    // is no second axis number in the group.
    QTest::newRow("same number is no other axis") << "R1"
                                                  << "R1" << QStringList{"R1", "R2"};
}

void tst_QoPekConfigData::stopGroups()
{
    QFETCH(QString, axis);
    QFETCH(QString, label);
    QFETCH(QStringList, labels);

    struct AxisRow
    {
        unsigned long number;
        const char* name;
        const char* label;
        const char* inputs; // "" for none
        bool listed;
    };
    // X1 and Z1 differ in the fourth input only, which shows that the whole set of inputs forms
    // the key. The rows are added in this order, and the expected lists follow it.
    const AxisRow rows[] = {
        {1, "MX1", "X1", "1,2,3,4", true},  {2, "MY1", "Y1", "1,2,3,4", true}, {3, "MZ1", "Z1", "1,2,3,5", true},
        {4, "MU1", "U1", "1,2,3,4", false}, {5, "MV1", "V1", "", true},        {6, "MW1", "W1", "", true},
        {7, "MQ1", "Q1", "9,9,9,9", false}, {8, "MR1", "R1", "8,8,8,8", true}, {8, "MR2", "R2", "8,8,8,8", true},
    };
    QoPekConfigData* pConfigData = QoPekConfigData::getInstance();
    ConfigModelBuilder builder(pConfigData);
    QoPekAxis* pTarget = nullptr;
    for (const AxisRow& row : rows) {
        QoPekIOAxis record = ConfigModelBuilder::axisRecord(row.number, QString::fromLatin1(row.name),
                                                            QString::fromLatin1(row.label), row.listed);
        // Skipping empty parts matters for "": a plain split would give one empty entry, and
        // toInt() would turn that into a 0 written as the first input.
        const QStringList inputs = QString::fromLatin1(row.inputs).split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (int i = 0; i < inputs.size(); ++i)
            record.setData(QStringLiteral("$MA_SAFE_EXT_STOP_INPUT[%1]").arg(i), inputs.at(i).toInt());
        QoPekAxis* pAxis = builder.addAxis(record);
        if (pAxis->getLabel() == axis)
            pTarget = pAxis;
    }
    QVERIFY(pTarget);
    // Called once the loop has added all the rows, since the group is made up from the other axes
    // in the model.
    pConfigData->setAxisStopGroups(pTarget);
    QCOMPARE(pTarget->getAxStopGroupLabel(), label);
    QCOMPARE(pTarget->getAxStopGroupLabelList(), labels);

    pConfigData->setAxisStopGroups(nullptr); // ignored
}

// Configured means control type 21000 or a logic value equal to 1; either is enough, and either
// may be missing.
void tst_QoPekConfigData::isFPlcConfigured_data()
{
    QTest::addColumn<unsigned long>("nckType"); // 0: no NC kernel identity
    QTest::addColumn<QVariant>("plcLogic");     // invalid: no general machine data
    QTest::addColumn<bool>("configured");

    QTest::newRow("control 21000, logic 0") << 21000ul << QVariant(0) << true;
    QTest::newRow("control 21000, no machine data") << 21000ul << QVariant() << true;
    QTest::newRow("other control, logic 1") << 16000ul << QVariant(1) << true;
    QTest::newRow("no identity, logic 1") << 0ul << QVariant(1) << true;
    QTest::newRow("logic 1 as text") << 16000ul << QVariant(QStringLiteral("1")) << true;
    QTest::newRow("other control, logic 0") << 16000ul << QVariant(0) << false;
    // Shows that the value is compared with 1 and not merely tested for being non-zero.
    QTest::newRow("other control, logic 2") << 16000ul << QVariant(2) << false;
    QTest::newRow("nothing read") << 0ul << QVariant() << false;
}

void tst_QoPekConfigData::isFPlcConfigured()
{
    QFETCH(unsigned long, nckType);
    QFETCH(QVariant, plcLogic);
    QFETCH(bool, configured);
    QoPekConfigData* pConfigData = QoPekConfigData::getInstance();
    ConfigModelBuilder builder(pConfigData);
    if (nckType)
        builder.setNCK(nckType);
    // QVariant(0) is valid and creates a record holding 0. Only the invalid QVariant() leaves the
    // general machine data out altogether.
    if (plcLogic.isValid()) {
        QoPekGeneralMachineDataIO record;
        record.setData(QStringLiteral("$ON_SAFE_PLC_LOGIC"), plcLogic);
        builder.setGeneralMD(record);
    }
    QCOMPARE(pConfigData->isFPlcConfigured(), configured);
}

void tst_QoPekConfigData::countOtherAxes_data()
{
    QTest::addColumn<int>("axes");
    QTest::addColumn<int>("electronicNcGL");
    QTest::addColumn<int>("electronicDbGL");
    QTest::addColumn<int>("others");
    QTest::newRow("5 - 2 - 1") << 5 << 2 << 1 << 2;
    QTest::newRow("no axes") << 0 << 0 << 0 << 0;
    QTest::newRow("all electronic") << 3 << 1 << 2 << 0;
}

// Other axes are those left after both electronic lists are taken off: 5 axes with 2 and 1
// electronic ones leave 2.
void tst_QoPekConfigData::countOtherAxes()
{
    QFETCH(int, axes);
    QFETCH(int, electronicNcGL);
    QFETCH(int, electronicDbGL);
    QFETCH(int, others);
    QoPekConfigData* pConfigData = QoPekConfigData::getInstance();
    ConfigModelBuilder builder(pConfigData);
    for (int i = 0; i < axes; ++i) {
        QoPekIOAxis record = ConfigModelBuilder::axisRecord(i + 1, QStringLiteral("M%1").arg(i), QString());
        QoPekAxis* pAxis = builder.addAxis(record);
        // Splits the axes into ranges that do not overlap. With 2 and 1, indices 0 and 1 go to the
        // first list, 2 to the second, while 3 and 4 stay plain. An axis in both lists would upset
        // the subtraction.
        if (i < electronicNcGL)
            builder.addElectronicAxisNcGL(pAxis);
        else if (i < electronicNcGL + electronicDbGL)
            builder.addElectronicAxisDbGL(pAxis);
    }
    QCOMPARE(pConfigData->getCountOtherAxes(), others);
    QCOMPARE(pConfigData->getCountElectronicNCAxesNcGL(), electronicNcGL);
    QCOMPARE(pConfigData->getCountElectronicNCAxesDbGL(), electronicDbGL);
}

// Fills the model through the builder and the private part, cleans up twice and checks the
// accessors after each round. A new container in the private part needs an entry both in the
// filling and in the checks.
void tst_QoPekConfigData::cleanUpConfigData()
{
    QoPekConfigData* pConfigData = QoPekConfigData::getInstance();
    ConfigModelBuilder builder(pConfigData);
    QoPekConfigDataPriv* pPriv = builder.priv();

    QoPekCU* pCU = builder.addCU(QStringLiteral("CU_1"), 7);
    pCU->addKX31(new QoPekKX31);
    QoPekIODrive driveRecord = ConfigModelBuilder::driveRecord(1, 1, QStringLiteral("X1"), QStringLiteral("DRV_X1"));
    driveRecord.setSafetyDrive();
    QoPekDrive* pDrive = builder.addDrive(driveRecord, pCU);
    QoPekIOAxis axisRecord = ConfigModelBuilder::axisRecord(1, QStringLiteral("MX1"), QStringLiteral("X1"));
    QoPekAxis* pAxis = builder.addAxis(axisRecord);
    // The same axis and the same drive now sit in several lists at once, so a clean-up that
    // deleted the contents of each list would free them more than once.
    builder.addElectronicAxisNcGL(pAxis);
    builder.addElectronicAxisDbGL(pAxis);
    builder.addPlcDriveDbGL(pDrive);
    pPriv->m_ncGlSafetyDrives.append(pDrive);
    builder.assignAxes();
    builder.setNCK(21000, QStringLiteral("SN1"));
    QoPekGeneralMachineDataIO mdRecord;
    builder.setGeneralMD(mdRecord);
    QoPekSysInfoIO infoRecord;
    pPriv->m_sysInfo = new QoPekSysInfo(&infoRecord);
    pPriv->m_controlInformation = new QoPekStringBasedMap;
    pPriv->m_checkSumGlobal = new QoPekCheckSumGlobal(GlobalChecksums());
    pPriv->m_checkSumsNckSpl = new QoPekStringBasedMap;
    pPriv->m_commissioningInformationPLC = new QoPekStringBasedMap;
    // Puts one map into each of these lists through pointers to the members.
    // m_functionsPerAxisDbGL and m_functionsPerAxisDBGL are two different members that differ in
    // case alone.
    for (QVector<QoPekStringBasedMap*>* pList :
         {&pPriv->m_checkSumsDrvDev, &pPriv->m_checkSumsAxDrvSpecDbGL, &pPriv->m_checkSumsAxisSpecNcGL,
          &pPriv->m_ctrlDrvDev, &pPriv->m_configurationPlanNcGL, &pPriv->m_configurationPlanDbGL,
          &pPriv->m_functionsPerAxisNcGL, &pPriv->m_functionsPerAxisDbGL, &pPriv->m_functionsPerAxisKX31,
          &pPriv->m_functionsPerAxisDBGL, &pPriv->m_commissioningInformationNCK})
        pList->append(new QoPekStringBasedMap);
    QoPekDbGLParameterList parameterList;
    parameterList.driveIdentifier = QStringLiteral("DRV_X1");
    builder.addParameterList(parameterList);
    pPriv->m_failedParameters = QStringList{QStringLiteral("X1: 9501")};
    pPriv->m_hasNcGlSafetyAxes = true;
    // Makes sure something is there before the clean-up, as an empty result afterwards would
    // otherwise prove nothing.
    QCOMPARE(pConfigData->getCountFuncPerAxisKX31(), 1);
    QCOMPARE(pConfigData->getDbGLParameterList().size(), 1);

    // The second round runs the clean-up on data that is already empty, with pointers that are
    // already null.
    for (int round = 0; round < 2; ++round) {
        pConfigData->cleanUpConfigData();
        QVERIFY(pConfigData->getCUs().isEmpty());
        QVERIFY(pConfigData->getDrives().isEmpty());
        QVERIFY(pConfigData->getDbGlSafetyDrives().isEmpty());
        QVERIFY(pConfigData->getNcGlSafetyDrives().isEmpty());
        QVERIFY(pConfigData->getPlcDrivesDbGL().isEmpty());
        QVERIFY(pConfigData->getAxes().isEmpty());
        QVERIFY(pConfigData->getNcGlSafetyAxes().isEmpty());
        QVERIFY(pConfigData->getElectronicNCAxesNcGL().isEmpty());
        QVERIFY(pConfigData->getElectronicNCAxesDbGL().isEmpty());
        QVERIFY(!pConfigData->getGeneralMD());
        QVERIFY(!pConfigData->getNCK());
        QVERIFY(!pConfigData->getSysInfo());
        QVERIFY(!pConfigData->getControlInformation());
        QVERIFY(!pConfigData->getCheckSumsGlobal());
        QVERIFY(!pConfigData->getCheckSumsNckSpl());
        QVERIFY(!pConfigData->getCommissioningInformationPLC());
        QVERIFY(pConfigData->getCheckSumsDrvDev().isEmpty());
        QVERIFY(pConfigData->getCommissioningInformationNCK().isEmpty());
        QVERIFY(pConfigData->getConfigurationPlanListNcGL().isEmpty());
        QVERIFY(pConfigData->getCtrlDrvDevList().isEmpty());
        QVERIFY(pConfigData->getFunctionsPerAxisNcGL().isEmpty());
        QVERIFY(pConfigData->getFunctionsPerAxisDbGL().isEmpty());
        QVERIFY(pConfigData->getFunctionsPerAxisKX31().isEmpty());
        QVERIFY(pConfigData->getFunctionsPerAxisDBGL().isEmpty());
        QCOMPARE(pConfigData->getCountCheckSumsAxDrvSpecDbGL(), 0);
        QCOMPARE(pConfigData->getCountCheckSumsAxisSpecNcGL(), 0);
        QCOMPARE(pConfigData->getCountConfigurationPlanDbGL(), 0);
        QCOMPARE(pConfigData->getCountConfigurationPlanNcGL(), 0);
        QCOMPARE(pConfigData->getCountCtrlDrvDev(), 0);
        QCOMPARE(pConfigData->getCountElectronicNCAxesDbGL(), 0);
        QCOMPARE(pConfigData->getCountElectronicNCAxesNcGL(), 0);
        QCOMPARE(pConfigData->getCountFuncPerAxisDbGL(), 0);
        QCOMPARE(pConfigData->getCountFuncPerAxisNcGL(), 0);
        QCOMPARE(pConfigData->getCountFuncPerAxisKX31(), 0);
        QCOMPARE(pConfigData->getCountPlcDrivesDbGL(), 0);
        QCOMPARE(pConfigData->getCountOtherAxes(), 0);
        QVERIFY(!pPriv->m_dataIO);
        // Drives a later read does not find must not stay in the session.
        QVERIFY(pConfigData->getDbGLParameterList().isEmpty());
        // What only a read changes survives.
        QCOMPARE(pConfigData->getFailedParameters(), QStringList{"X1: 9501"});
        // The flag keeps its value although the list of safety axes is empty by now, so the two
        // need not agree after a clean-up.
        QVERIFY(pConfigData->hasNcGlSafetyAxes());
    }
}

// Changing a returned container must not reach the model. The vector is a copy, but its elements
// are still pointers to the model's own drives.
void tst_QoPekConfigData::accessorsHandOutCopies()
{
    QoPekConfigData* pConfigData = QoPekConfigData::getInstance();
    ConfigModelBuilder builder(pConfigData);
    QoPekIODrive record = ConfigModelBuilder::driveRecord(1, 0, QStringLiteral("X1"));
    QoPekDrive* pDrive = builder.addDrive(record);
    QVector<QoPekDrive*> drives = pConfigData->getDrives();
    drives.clear();
    QCOMPARE(pConfigData->getDrives(), QVector<QoPekDrive*>{pDrive});
    QMap<QString, QoPekDbGLParameterList> lists = pConfigData->getDbGLParameterList();
    lists.insert(QStringLiteral("x"), QoPekDbGLParameterList());
    QVERIFY(pConfigData->getDbGLParameterList().isEmpty());
}

void tst_QoPekConfigData::jobOnWorkerThread()
{
    QoThread thread(QStringLiteral("QoPekConfigRead"));
    thread.start(QThread::InheritPriority);
    QoPekConfigData* pConfigData = QoPekConfigData::getInstance();
    ConfigModelBuilder builder(pConfigData);
    QoPekIODrive record = ConfigModelBuilder::driveRecord(1, 0, QStringLiteral("X1"));
    builder.addDrive(record);
    // The thread is running before the job is added, and the job is added before it is started
    // below.
    QCOMPARE(thread.addJob(pConfigData), 0l);
    // Counted on the thread that emits them: a run may end before any wait begins.
    QSemaphore startedRuns;
    QSemaphore finishedRuns;
    // Written on the thread that emits jobFinished and read on this one, hence atomic.
    std::atomic<long> lResult{0};
    // Connected without a context object, so the lambda runs directly on the emitting thread and
    // needs no event loop here.
    connect(pConfigData, &QoJobObjectBase::jobStarted, [&startedRuns] { startedRuns.release(); });
    // The result is stored before the release. Once the test has acquired the semaphore, lResult
    // therefore belongs to the finished run.
    connect(pConfigData, &QoJobObjectBase::jobFinished, [&](long lRun) {
        lResult = lRun;
        finishedRuns.release();
    });

    QCOMPARE(pConfigData->startJobAsync(), 0l);
    // Waits at most five seconds for the end of the run and uses up one count.
    QVERIFY(finishedRuns.tryAcquire(1, 5000));
    QCOMPARE(startedRuns.available(), 1);
    // The wait above took one count, so zero left means the job finished exactly once. The start
    // semaphore was never acquired and still shows its one.
    QCOMPARE(finishedRuns.available(), 0);
    // The job cleans up first and reads the (empty) control.
    QCOMPARE(lResult.load(), 0l);
    // The drive added by the builder before the run is gone.
    QVERIFY(pConfigData->getDrives().isEmpty());

    // Destroying the singleton detaches it from the thread.
    QoPekConfigData::destroyInstance();
    thread.stopThread();
    // The thread object is a local variable and must have stopped running before it goes out of
    // scope.
    QVERIFY(thread.wait(5000));
}

// An abort is passed on to the reader and also noted on the job itself. After a clean-up there is
// no reader, and the abort then leaves just a trace.
void tst_QoPekConfigData::abortJob()
{
    QoPekConfigData* pConfigData = QoPekConfigData::getInstance();
    QoPekConfigDataPriv* pPriv = QoPekConfigDataPriv::get(pConfigData);
    QVERIFY(pPriv->m_dataIO);
    QVERIFY(!pPriv->m_dataIO->isReadCanceled());
    pConfigData->abortJob();
    QVERIFY(pPriv->m_dataIO->isReadCanceled());
    QVERIFY(pConfigData->isAbortJobCalled());

    pConfigData->cleanUpConfigData();
    // Cleared after the clean-up, so the text looked for below can come only from the second
    // abortJob().
    QoTrc::clearCapture();
    pConfigData->abortJob();
    QVERIFY(traced(QStringLiteral("---QoPekConfigData::abortJob >>> dataIO pointer is NULL !!!!!!")));
}

// Creates a QCoreApplication and no GUI. That is enough for the event loop which the queued calls
// in adapterSignalsFromAnotherThread() depend on.
QTEST_GUILESS_MAIN(tst_QoPekConfigData)
#include "tst_qopekconfdata.moc"
