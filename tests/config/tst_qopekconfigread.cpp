// The configuration read as a whole: the reader's axis, general machine data
// and NC kernel steps, the version file scanner, and the read job with its
// outcomes, the model it builds and its cancel points.

#include "config/qopekconfdata_p.h"
#include "qopekalarm.h"
#include "qopekconfdata.h"
#include "qopekdataio.h"
#include "qopeklogic.h"
#include "qopeklogicbasics.h"
#include "qopekmachinemodel.h"
#include "qopekreaderrecords.h"
#include "qopekxmlversion.h"

#include "hmitree.h"
#include "logicpeer.h"

#include <qosimcontrol.h>
#include <qosimdrives.h>
#include <qosimmachine.h>
#include <qosimmd.h>

#include <QtTest>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>

using QoSim::drives;
using QoSim::machineData;

namespace {

// What a reader or the read job reported, as two parallel lists: texts and percents at the same
// index belong to one emission.
struct Progress
{
    QStringList texts;
    QVector<int> percents;
};

// Works for the reader and for the configuration object, which share the signal's name and
// arguments. The connection has no context object, so the lambda runs at once in the emitting
// thread and a test can act in the middle of a step. progress is held by reference and must
// outlive the emissions. onEmit gets the number of emissions so far, so the first one passes 1.
template <class Emitter>
void watchProgress(Emitter* pEmitter, Progress& progress, std::function<void(int)> onEmit = nullptr)
{
    QObject::connect(pEmitter, &Emitter::readProgressChanged, [&progress, onEmit](const QString& t, int p) {
        progress.texts.append(t);
        progress.percents.append(p);
        if (onEmit)
            onEmit(progress.percents.size());
    });
}

// Adds one axis to the simulated drives and gives it the machine data the axis step asks for: the
// safety enable, the encoder count and the active channel. The label is the name plus " slide", so
// "X1" is reported as "X1 slide", and the channel is 1.
void addAxis(unsigned long ulNumber, const QString& szName, int iEnable, int iEncoders)
{
    QoSim::Axis axis;
    axis.number = ulNumber;
    axis.name = szName;
    axis.label = szName + QStringLiteral(" slide");
    drives().addAxis(axis);
    machineData().setMd(QOMD_ACC_AXIS, static_cast<long>(ulNumber), QStringLiteral("$MA_SAFE_FUNCTION_ENABLE"),
                        iEnable);
    machineData().setMd(QOMD_ACC_AXIS, static_cast<long>(ulNumber), QStringLiteral("$MA_NUM_ENCS"), iEncoders);
    machineData().setVar(QStringLiteral("/nck/MachineAxis/ChanNoAxisIsActive[%1]").arg(ulNumber), 1);
}

// Gives the machine data names of one logged axis request, counted from the end: 1 is the last
// request, 2 the one before it. An entry such as "QoMd::GetMd 4 1 A,B" has its names from the
// fourth blank-separated field on. The blank after the axis number keeps axis 1 apart from axis
// 10. With no such entry the list is empty.
QStringList namesOfLastGetMd(unsigned long ulAxis, int iFromEnd)
{
    const QStringList log = QoSim::control().callLog(QStringLiteral("QoMd::GetMd 4 %1 ").arg(ulAxis));
    const QString entry = log.value(log.size() - iFromEnd);
    return entry.section(QLatin1Char(' '), 3).split(QLatin1Char(','), Qt::SkipEmptyParts);
}

// Runs the whole read synchronously in the test's thread. The direct connection is what makes the
// return value available, and it lets progress callbacks abort the job at an exact step.
long runJob(QoPekConfigData* pConfig)
{
    long lResult = 0;
    QMetaObject::invokeMethod(pConfig, "doJob", Qt::DirectConnection, Q_RETURN_ARG(long, lResult));
    return lResult;
}

} // namespace

// Some tests drive a QoPekDataIO or the version file reader alone, some run the job in their own
// thread through runJob(), and the last kind starts it through QoPekLogic on the worker thread.
// They share process-wide state: the simulated control, the configuration singleton, the logic
// basics and the sleep hook. init() and cleanup() put that state back around each data row.
class tst_QoPekConfigRead : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void axisProgressAndLists();
    void axisFallbacksAndCancel();
    void generalMachineData_data();
    void generalMachineData();
    void nckIdentity_data();
    void nckIdentity();
    void versionScanner_data();
    void versionScanner();
    void bookmarks();
    void versionFiles();
    void versionFilesThroughComponents();
    void sysInfoCache();

    void outcomes_data();
    void outcomes();
    void completeRead();
    void cancelAtEveryStep();
    void sectionsGolden();
    void secondReadOfAChangedMachine_data();
    void secondReadOfAChangedMachine();
    void readAfterSectionsSetElsewhere();
    void readOnWorkerThread();
    void cancelWaitOnWorkerThread();
    void queriesWhileReading();
    void restartAbortsTheRunningRead();
    void buildingStopsAtAnAbort();
    void electronicAxisWithDriveBasedSafety();
    void kx31Section_data();
    void kx31Section();

private:
    void loadDefaultMachine();
    // Replaced by init() for each test function and data row, so a row starts with a tree object
    // of its own.
    std::unique_ptr<HmiTree> m_hmi;
};

void tst_QoPekConfigRead::initTestCase()
{
    // Switched on once, before the first init(). The tests look at the log after the reset made
    // there, so they count on the switch outlasting a reset.
    QoSim::control().setCallLogEnabled(true);
}

void tst_QoPekConfigRead::init()
{
    QoSim::control().reset();
    m_hmi.reset(new HmiTree);
    // The wait for the drives sleeps through this hook. An empty function lets a wait that gives
    // up after 300 tries finish at once.
    QoPekConfigDataPriv::s_sleep = [](unsigned long) {};
}

// The configuration object goes first, while the hook, the tree and the simulated control it may
// have used are still in place.
void tst_QoPekConfigRead::cleanup()
{
    QoPekConfigData::destroyInstance();
    g_pekLogicBasics = QoPekLogicBasics();
    // Tests install lambdas here that capture their own local variables by reference. Those locals
    // are gone by now, so the hook must not keep such a lambda.
    QoPekConfigDataPriv::s_sleep = [](unsigned long ulMs) { QThread::msleep(ulMs); };
    m_hmi.reset();
    QoSim::control().reset();
}

// Loads the simulated machine and puts the parameter list file where the tree keeps application
// files. Tests that change a machine value do so after this call. Calling it a second time brings
// the changed values back, which secondReadOfAChangedMachine() uses to undo a change.
void tst_QoPekConfigRead::loadDefaultMachine()
{
    QString szError;
    QVERIFY2(QoSim::loadMachine(QStringLiteral(QOPEK_SOURCE_DIR "/data/sim/machine.xml"), &szError),
             qPrintable(szError));
    QFile list(QStringLiteral(QOPEK_SOURCE_DIR "/data/appl/qopekparamconfig.xml"));
    QVERIFY(list.open(QIODevice::ReadOnly));
    QVERIFY(m_hmi->writeFile(QStringLiteral("orvanta/korvan/hmi/appl/qopekparamconfig.xml"), list.readAll()));
}

void tst_QoPekConfigRead::axisProgressAndLists()
{
    addAxis(1, QStringLiteral("X1"), 1, 2);
    addAxis(2, QStringLiteral("Y1"), 0, 0);
    addAxis(3, QStringLiteral("EL1"), 0, 1);
    // The helper has no argument for the axis class. So the third axis is copied out, changed, put
    // back into a copy of the list and the whole list is stored again.
    QoSim::Axis electronic;
    drives().axis(3, &electronic);
    electronic.axisClass = QoSim::AxisClassElectronic;
    QVector<QoSim::Axis> axes = drives().axes();
    axes[2] = electronic;
    drives().setAxes(axes);
    QoPekDataIO reader(nullptr, QStringLiteral("eng"), true);
    reader.setProgressBase(60);
    Progress progress;
    watchProgress(&reader, progress);
    QVERIFY(reader.readAxisData());
    // Three axes share a span of 20 above the base of 60, in whole numbers: 60 + 20 * 1 / 3 gives
    // 66 and 60 + 20 * 2 / 3 gives 73. The value belongs to the start of an axis, so 80 is not
    // reached here.
    QCOMPARE(progress.percents, (QVector<int>{60, 66, 73}));
    QCOMPARE(progress.texts.first(), QStringLiteral("X1 slide"));
    QCOMPARE(reader.getElectronicAxisNumbers(), QVector<unsigned long>{3});
    // One axis with the safety enable set is enough: X1 has it, Y1 and EL1 do not.
    QVERIFY(reader.hasNcSafety());

    const QVector<QoPekIOAxis*> records = reader.getAxes();
    QCOMPARE(records.size(), 3);
    QVERIFY(records.at(0)->isNcGlSafetyAxis());
    QVERIFY(!records.at(1)->isNcGlSafetyAxis());
    QCOMPARE(records.at(0)->getChannel(), 1ul);
    QCOMPARE(records.at(0)->getName(), QStringLiteral("X1"));
    // 40 safety names and 10 common ones in one request, then the encoders.
    const QStringList x1 = namesOfLastGetMd(1, 2);
    QCOMPARE(x1.size(), 50);
    QCOMPARE(x1.first(), QStringLiteral("$MA_SAFE_STANDSTILL_TOL"));
    QCOMPARE(x1.at(40), QStringLiteral("$MA_SPIND_ASSIGN_TO_MACHAX"));
    // The encoder count decides how many names are asked for: two encoders give two names for each
    // of the indices 0 and 1.
    QCOMPARE(namesOfLastGetMd(1, 1),
             (QStringList{"$MA_ENC_IS_DIRECT[0]", "$MA_ENC_TYPE[0]", "$MA_ENC_IS_DIRECT[1]", "$MA_ENC_TYPE[1]"}));
    // Y1 has no safety enable, so the 40 safety names drop out and 10 common ones remain. With no
    // encoders the last request is still logged, but its list of names is empty.
    QCOMPARE(namesOfLastGetMd(2, 2).size(), 10);
    QVERIFY(namesOfLastGetMd(2, 1).isEmpty());
}

void tst_QoPekConfigRead::axisFallbacksAndCancel()
{
    addAxis(1, QStringLiteral("X1"), 1, 0);
    addAxis(2, QStringLiteral("Y1"), 0, 0);
    // Without this variable the channel falls back to 0 and the variable's name lands in the list
    // of failed reads. The other axis keeps its value, but the cancel comes before its turn.
    machineData().removeVar(QStringLiteral("/nck/MachineAxis/ChanNoAxisIsActive[1]"));
    // The call that delivers the axis name fails, and "#" stands in for the name. The label comes
    // from elsewhere and stays "X1 slide".
    QoSim::control().injectFault(QStringLiteral("CDcApi::CfgAxName"), QoSim::SIM_ERR_GENERAL, 1);
    // An empty reply that reports success: the enable reads as 0.
    QoPekDataIO reader(nullptr, QStringLiteral("eng"), true);
    machineData().limitNextReplies(0, 1);
    Progress progress;
    // The first emission belongs to X1, so the cancel arrives when that axis has been announced
    // but not read. X1 is still finished far enough to be a record, Y1 is not begun, and the step
    // reports success all the same.
    watchProgress(&reader, progress, [&reader](int n) {
        if (n == 1)
            reader.setReadCanceled(true);
    });
    QVERIFY(reader.readAxisData());
    QCOMPARE(reader.getAxes().size(), 1);
    const QoPekIOAxis* pAxis = reader.getAxes().first();
    QCOMPARE(pAxis->getName(), QStringLiteral("#"));
    QCOMPARE(pAxis->getLabel(), QStringLiteral("X1 slide"));
    QCOMPARE(pAxis->getData(QStringLiteral("$MA_SAFE_FUNCTION_ENABLE")), QVariant(0));
    QVERIFY(!pAxis->isNcGlSafetyAxis());
    QCOMPARE(pAxis->getChannel(), 0ul);
    // Cancelled before its list request: the axis has no list values.
    QCOMPARE(pAxis->getData().size(), 1);
    QVERIFY(reader.getFailedReads().contains(QStringLiteral("/nck/MachineAxis/ChanNoAxisIsActive[1]")));
}

// The last request has 12 names when the SPL value is above zero and 4 when it is zero. An invalid
// variant means that the value is not set on the simulated control, which has to give the short
// request as well.
void tst_QoPekConfigRead::generalMachineData_data()
{
    QTest::addColumn<QVariant>("splIo");
    QTest::addColumn<int>("names");
    QTest::newRow("SPL on") << QVariant(8) << 12;
    QTest::newRow("SPL off") << QVariant(0) << 4;
    QTest::newRow("SPL unreadable") << QVariant() << 4;
}

void tst_QoPekConfigRead::generalMachineData()
{
    QFETCH(QVariant, splIo);
    QFETCH(int, names);
    if (splIo.isValid())
        machineData().setMd(QOMD_ACC_GENERAL, 0, QStringLiteral("$ON_NUM_SPL_IO"), splIo);
    machineData().setMd(QOMD_ACC_GENERAL, 0, QStringLiteral("$MN_VERSION_INFO[3]"), QStringLiteral("04.95"));
    QoPekDataIO reader(nullptr, QStringLiteral("eng"), false);
    reader.setProgressBase(80);
    Progress progress;
    watchProgress(&reader, progress);
    QVERIFY(reader.readGeneralMD());
    QCOMPARE(progress.percents, QVector<int>{80});
    QCOMPARE(progress.texts, QStringList{QStringLiteral("PEK_PROGRESS_GENERAL_MD")});
    const QStringList log = QoSim::control().callLog(QStringLiteral("QoMd::GetMd 2 0 "));
    // The number of requests is the same in the three rows; just the length of the last one
    // depends on the SPL value read before it.
    QCOMPARE(log.size(), 3);
    QCOMPARE(log.last().section(QLatin1Char(' '), 3).split(QLatin1Char(',')).size(), names);
    QoPekGeneralMachineDataIO* pRecord = reader.getGeneralMD();
    // In the unreadable row both sides are invalid variants: the record must not turn a failed
    // read into a number such as 0.
    QCOMPARE(pRecord->getData(QStringLiteral("$ON_NUM_SPL_IO")), splIo);
    QVERIFY(pRecord->getData().contains(QStringLiteral("$ON_SAFE_PLC_LOGIC")));
    QCOMPARE(pRecord->getData(QStringLiteral("$MN_VERSION_INFO[3]")).toString(), QStringLiteral("04.95"));
    // The test gives this value no setting, so it has to be listed as failed, with the step's
    // prefix in front of the name.
    QVERIFY(reader.getFailedReads().contains(QStringLiteral("generalMD: $MN_IPO_CYCLE_TIME")));
}

// A type number without a known name is kept as it is: 12 stays 12 and the name becomes "UNKNOWN".
void tst_QoPekConfigRead::nckIdentity_data()
{
    QTest::addColumn<unsigned long>("type");
    QTest::addColumn<QString>("name");
    QTest::newRow("known") << 21000ul << "KORVAN Aurum";
    QTest::newRow("unknown kept") << 12ul << "UNKNOWN";
}

void tst_QoPekConfigRead::nckIdentity()
{
    QFETCH(unsigned long, type);
    QFETCH(QString, name);
    QoSim::control().setNcType(type);
    machineData().setVar(QStringLiteral("/Nck/State/hwProductSerialNrL"), QStringLiteral("T-4711"));
    QoPekDataIO reader(nullptr, QStringLiteral("eng"), false);
    QVERIFY(reader.readNCK());
    QCOMPARE(reader.getNCK()->getType(), type);
    QCOMPARE(reader.getNCK()->getTypeName(), name);
    QCOMPARE(reader.getNCK()->getSerialNumber(), QStringLiteral("T-4711"));
}

// index goes in as the 1-based component to begin with and comes out as the place to resume. In
// the text "two", a search for PLC from 1 passes NCK, matches component 2 and leaves 3, while a
// search for NCK matches component 1 and leaves 2. The blanks around 3.4 are trimmed.
void tst_QoPekConfigRead::versionScanner_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("indexAfter");
    const QString two = QStringLiteral("<Component><Name>NCK</Name><Version>1.2</Version></Component>"
                                       "<Component><Name>PLC</Name><Version> 3.4 </Version></Component>");
    const QString c = QStringLiteral("Component");
    const QString v = QStringLiteral("Version");
    QTest::newRow("second component") << two << c << "PLC" << v << 1 << "3.4" << 3;
    QTest::newRow("first component") << two << c << "NCK" << v << 1 << "1.2" << 2;
    // Begun at component 2, the search finds just PLC and runs off the end of the text, so the
    // value is empty and the index lies beyond the two components.
    QTest::newRow("resumed, no later one") << two << c << "NCK" << v << 2 << "" << 4;
    // With neither section nor name the index counts the tags themselves: the second Version in
    // the text is 3.4, and the index moves on to 3.
    QTest::newRow("direct mode") << two << ""
                                 << "" << v << 2 << "3.4" << 3;
    QTest::newRow("empty text") << "" << c << "NCK" << v << 1 << "" << 1;
    // The first component of the right name ends the search even when it lacks the tag. The result
    // is empty, but the index still moves from 1 to 2.
    QTest::newRow("name found, tag missing") << two << c << "NCK"
                                             << "Path" << 1 << "" << 2;
    const QString four = QStringLiteral("<Component><V>A</V></Component><Component><V>B</V></Component>"
                                        "<Component><V>A</V></Component><Component><V>B</V></Component>");
    // The name "*" gathers the values of several components, joined by line breaks, where a plain
    // name stops at one. The index ends beyond the four components of the text.
    QTest::newRow("collect mode") << four << c << "*"
                                  << "V" << 1 << "A\nB\nB" << 6;
    // The opening tag is matched as plain text, so a Component with an attribute does not count as
    // one.
    QTest::newRow("attributes are not tags")
        << "<Component x=\"1\"><Name>NCK</Name><Version>1</Version></Component>" << c << "NCK" << v << 1 << "" << 2;
}

void tst_QoPekConfigRead::versionScanner()
{
    QFETCH(QString, text);
    QFETCH(QString, section);
    QFETCH(QString, name);
    QFETCH(QString, tag);
    QFETCH(int, index);
    QFETCH(QString, value);
    QFETCH(int, indexAfter);
    // The scanner takes the index by reference and moves it, so this call has to come before the
    // check of the index.
    QCOMPARE(QoPekXmlVersion::getValueFromTagXML(index, text, section, name, tag), value);
    QCOMPARE(index, indexAfter);
}

// Instances are kept by name, and the same name gives the same object. Values set by hand come
// back trimmed. Bookmark 10 takes a value, whereas 7, -1 and 12 read as empty, although 7 has just
// been set.
void tst_QoPekConfigRead::bookmarks()
{
    QoPekXmlVersion* pVersion = QoPekXmlVersion::getInstance(QStringLiteral("test"));
    QCOMPARE(QoPekXmlVersion::getInstance(QStringLiteral("test")), pVersion);
    pVersion->clearAllData();
    pVersion->setBookmarkValue(10, QStringLiteral("  T-4711 "));
    pVersion->setBookmarkValue(7, QStringLiteral("x"));
    QCOMPARE(pVersion->getValueFromVersionXML(10, false, false), QStringLiteral("T-4711"));
    for (int iBookmark : {7, -1, 12})
        QCOMPARE(pVersion->getBookmarkValue(iBookmark), QString());
    // Without the entry object no file can be staged: every value is empty.
    QCOMPARE(pVersion->getValueFromVersionXML(0, false, false), QString());
    // The trimmed line break is an empty string, which compares equal to the null string used in
    // the lines around it.
    QCOMPARE(pVersion->getValueFromVersionXML(1, false, false), QStringLiteral("\n").trimmed());
    pVersion->clearAllData();
    QCOMPARE(pVersion->getBookmarkValue(10), QString());
    QoPekXmlVersion::destroyInstance(QStringLiteral("test"), false);
    QoPekXmlVersion::destroyInstance(QStringLiteral("test"), true);
}

namespace {

// Copies the files below one folder to another and keeps their relative paths: for the file
// "from/a/b.xml" the part after "from" is "/a/b.xml", which is appended to the target. Folders are
// made on the way, since QFile::copy does not create them. It does not overwrite either, so an
// existing target file makes the function return false.
bool copyTree(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + file.mid(from.size());
        if (!QDir().mkpath(QFileInfo(target).path()) || !QFile::copy(file, target))
            return false;
    }
    return true;
}

} // namespace

// The shipped card's version files, staged through the write folder.
void tst_QoPekConfigRead::versionFiles()
{
    QVERIFY(
        copyTree(QStringLiteral(QOPEK_SOURCE_DIR "/data/sim/nc_cf_card"), m_hmi->path(QStringLiteral("nc_cf_card"))));
    // The logic object has to exist during the lookups. bookmarks() shows the other case, where
    // nothing can be staged and the values are empty.
    QoPekLogic logic(nullptr);
    QoPekLogicTestPeer::priv(logic)->initDirectories();
    QoPekXmlVersion* pVersion = QoPekXmlVersion::getInstance(QStringLiteral("test"));
    pVersion->clearAllData();
    // The position in this list is the bookmark number, from 0 to 6. A value made of several parts
    // has them on lines of their own.
    const QStringList expected{"V04.95.00.01",
                               "NCU 3.3 PN\nORV3300-0001-A",
                               "NCU 3.3 PN with PLC Ktr62",
                               "V04.95.00.13\nGLV04.95.02",
                               "V04.95.01\nKtr62-GL-Runtime V1.4\nKtr62-GL-Library V1.1",
                               "V04.95.00.02",
                               "V05.02.00"};
    for (int iBookmark = 0; iBookmark < expected.size(); ++iBookmark)
        QCOMPARE(pVersion->getValueFromVersionXML(iBookmark, true, false), expected.at(iBookmark));
    const QString write = logic.getPekWritePath();
    QVERIFY(QFile::exists(write + QStringLiteral("/versions.xml")));
    QVERIFY(QFile::exists(write + QStringLiteral("/versions_base.xml")));
    // Cached: the card is not asked again.
    QVERIFY(QDir(m_hmi->path(QStringLiteral("nc_cf_card"))).removeRecursively());
    // The NC safety argument is false this time, yet the Guardline line is still there: the text
    // stored by the loop above is returned as it is. Changing an argument takes effect after
    // clearAllData().
    QCOMPARE(pVersion->getValueFromVersionXML(3, false, false), expected.at(3));
    // Another variant keeps the whole NCU name; without NC safety no Guardline lines.
    pVersion->clearAllData();
    // With the cache cleared and the card gone there is nothing to read, which shows that the line
    // above was answered from memory.
    QCOMPARE(pVersion->getValueFromVersionXML(3, false, false), QString());
    QVERIFY(
        copyTree(QStringLiteral(QOPEK_SOURCE_DIR "/data/sim/nc_cf_card"), m_hmi->path(QStringLiteral("nc_cf_card"))));
    // The empty result of the lookup without a card must not answer for the card that has just
    // been copied back.
    pVersion->clearAllData();
    QCOMPARE(pVersion->getValueFromVersionXML(1, false, true),
             QStringLiteral("NCU 3.3 PN with PLC Ktr62\nORV3300-0001-A"));
    QCOMPARE(pVersion->getValueFromVersionXML(3, false, false), QStringLiteral("V04.95.00.13"));
    pVersion->clearAllData();
    QoPekXmlVersion::destroyInstance(QStringLiteral("test"), true);
}

// With [PEKASettings] "GetDirektXML" 0 the folders come from the versions
// files' component entries, not from the fixed places.
void tst_QoPekConfigRead::versionFilesThroughComponents()
{
    // Written before the logic object is made and the first lookup runs, so the setting is in
    // place when the files are searched.
    QVERIFY(m_hmi->writeIni(QStringLiteral("user"), "[PEKASettings]\nGetDirektXML=0\n"));
    // The first file leads to the others. Its path "/sys2" is a folder, so the file meant is
    // nc_cf_card/sys2/versions.xml; its path "/user/custom/base.xml" names a file and is taken as
    // it stands. The second file then gives the folders of the NCK and PLC files.
    const struct
    {
        const char* path;
        const char* xml;
    } files[] = {
        {"nc_cf_card/orvanta/korvan/hmi/data/version/orvanta/versions.xml",
         "<Versions><Component><Name>Systemsoftware-NCU</Name><Path>/sys2</Path></Component>"
         "<Component><Name>PLC-Base-program</Name><Path>/user/custom/base.xml</Path></Component></Versions>"},
        {"nc_cf_card/sys2/versions.xml",
         "<Versions><Release><Version>V09.01</Version></Release>"
         "<Component><Name>NCK</Name><Path>/sys2/nck</Path></Component>"
         "<Component><Name>PLC</Name><Path>/sys2/plc</Path></Component>"
         "<Component><Name>Drevia</Name><Path>/sys2/drevia</Path><Version>V09.02</Version></Component></Versions>"},
        {"nc_cf_card/sys2/nck/versions.xml",
         "<Versions><Component><Name>Numeric Control</Name><Version>V09.03</Version></Component></Versions>"},
        {"nc_cf_card/sys2/plc/versions.xml", "<Versions><Version>V09.04</Version></Versions>"},
        {"nc_cf_card/user/custom/base.xml", "<Versions><Version>V09.05</Version></Versions>"},
    };
    for (const auto& file : files)
        QVERIFY(m_hmi->writeFile(QLatin1String(file.path), file.xml));
    QoPekLogic logic(nullptr);
    QoPekLogicTestPeer::priv(logic)->initDirectories();
    QoPekXmlVersion* pVersion = QoPekXmlVersion::getInstance(QStringLiteral("test"));
    pVersion->clearAllData();
    // Each place holds a version number of its own, so the value tells which file was used.
    // Bookmark 0 is the release in sys2, 3 follows the NCK folder, 4 the PLC folder and 5 the base
    // program file, while 6 is the version written in the Drevia component itself.
    QCOMPARE(pVersion->getValueFromVersionXML(0, false, false), QStringLiteral("V09.01"));
    QCOMPARE(pVersion->getValueFromVersionXML(3, false, false), QStringLiteral("V09.03"));
    QCOMPARE(pVersion->getValueFromVersionXML(4, false, false), QStringLiteral("V09.04"));
    QCOMPARE(pVersion->getValueFromVersionXML(5, false, false), QStringLiteral("V09.05"));
    QCOMPARE(pVersion->getValueFromVersionXML(6, false, false), QStringLiteral("V09.02"));
    pVersion->clearAllData();
    QoPekXmlVersion::destroyInstance(QStringLiteral("test"), true);
}

// The seven items come from the version reader's cache while the control and
// its configuration change counter stay the same.
void tst_QoPekConfigRead::sysInfoCache()
{
    QVERIFY(
        copyTree(QStringLiteral(QOPEK_SOURCE_DIR "/data/sim/nc_cf_card"), m_hmi->path(QStringLiteral("nc_cf_card"))));
    QoPekLogic logic(nullptr);
    QoPekLogicTestPeer::priv(logic)->initDirectories();
    QoSim::control().setNcType(21000);
    machineData().setVar(QStringLiteral("/Nck/State/hwProductSerialNrL"), QStringLiteral("T-1"));
    QoPekXmlVersion::getInstance(QStringLiteral("test"))->clearAllData();
    QVector<int> percents;
    // Makes a new reader for each call, so nothing can be carried over inside it and a saved copy
    // shows the cache of the version reader at work. The NCK is read first, as in the full read.
    // The percentages are left in the captured variable, the texts are handed out on request.
    auto readItems = [&percents](QStringList* pTexts) {
        QoPekDataIO reader(nullptr, QStringLiteral("eng"), false);
        reader.setProgressBase(85);
        Progress progress;
        watchProgress(&reader, progress);
        reader.readNCK();
        reader.readSysInfo();
        if (pTexts)
            *pTexts = progress.texts;
        percents = progress.percents;
        return reader.getSysInfo()->getData();
    };
    // Counts the file copies since the log was last cleared. A lookup that goes back to the card
    // has to copy its files, so zero means that the cache gave the answer.
    auto copies = [] { return QoSim::control().callLog(QStringLiteral("QoFileSvc::copyFile")).size(); };
    QStringList texts;
    QoSim::control().clearCallLog();
    const QMap<QString, QString> first = readItems(&texts);
    // Eight steps for seven items, counting up by one from the base of 85.
    QCOMPARE(percents, (QVector<int>{85, 86, 87, 88, 89, 90, 91, 92}));
    QCOMPARE(first.size(), 7);
    QCOMPARE(first.value(QStringLiteral("ControlNCKSoftwareRelease")), QStringLiteral("V04.95.00.13"));
    QCOMPARE(first.value(QStringLiteral("CtrlDrvDevDREVIASoftwareRelease")), QStringLiteral("V05.02.00"));
    QCOMPARE(texts.at(4), QStringLiteral("NCK version:\n\nV04.95.00.13"));
    const int iFirstCopies = copies();
    // Without this check the zero expected further down could also mean that copies are not logged
    // at all.
    QVERIFY(iFirstCopies > 0);
    QoSim::control().clearCallLog();
    QCOMPARE(readItems(nullptr), first);
    QCOMPARE(copies(), 0);
    // A new configuration change counter: the files are read anew.
    QoSim::drives().setChangeCounter(7);
    // The values are the same as before, so the renewed reading shows in the number of copies: it
    // must equal that of the first, uncached read.
    QCOMPARE(readItems(nullptr), first);
    QCOMPARE(copies(), iFirstCopies);
    // Without the PLC release both PLC items show "---".
    QVERIFY(QFile::remove(m_hmi->path(QStringLiteral("nc_cf_card/orvanta/korvan/plc/versions.xml"))));
    // The counter moves once more, for otherwise the cache would still hold the PLC release of the
    // removed file.
    QoSim::drives().setChangeCounter(8);
    const QMap<QString, QString> withoutPlc = readItems(&texts);
    QCOMPARE(withoutPlc.value(QStringLiteral("ControlPLCSoftwareRelease")), QStringLiteral("---"));
    QCOMPARE(withoutPlc.value(QStringLiteral("ControlPLCType")), QStringLiteral("---"));
    // The progress text still carries the type that was found. Just the stored item is replaced by
    // "---" when the release is missing.
    QCOMPARE(texts.at(3), QStringLiteral("PLC type:\n\nNCU 3.3 PN with PLC Ktr62"));
    QoPekXmlVersion::getInstance(QStringLiteral("test"))->clearAllData();
}

void tst_QoPekConfigRead::outcomes_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<long>("result");
    QTest::addColumn<int>("drives");
    QTest::addColumn<bool>("waitFlag");
    QTest::addColumn<bool>("pulse");
    QTest::addColumn<bool>("checksums");
    QTest::addColumn<QStringList>("texts");
    // One empty text is not the same as an empty list. This list demands exactly the closing
    // emission; an empty list, as in the later rows, makes the test skip the comparison of texts.
    const QStringList end{QString()};
    const QStringList waitAndEnd{"PEK_PROGRESS_WAIT_FOR_DRIVES", ""};
    QTest::newRow("foreign phase") << "foreign" << 0L << 0 << false << false << false << end;
    QTest::newRow("offline") << "offline" << 0L << 0 << false << false << false << end;
    QTest::newRow("drives never accessible") << "inaccessible" << 0L << 0 << true << false << false << waitAndEnd;
    // The drives answer, one control unit does not report "800" yet.
    QTest::newRow("a control unit not ready") << "cuNotReady" << 0L << 0 << true << false << false << waitAndEnd;
    QTest::newRow("abort during the wait") << "abortWait" << -1L << 0 << true << false << false << waitAndEnd;
    // Before the first try: an abort as any other, on to the last step.
    QTest::newRow("abort right after the wait's progress")
        << "abortAtWait" << -1L << 0 << false << true << false << waitAndEnd;
    QTest::newRow("abort during a read step") << "abortRead" << -1L << 0 << false << true << false << QStringList();
    QTest::newRow("complete read") << "complete" << 0L << 6 << false << true << true << QStringList();
    // Online is decided once per read: the last step follows the decision the
    // read was made on, whatever the connection does meanwhile.
    QTest::newRow("connection lost after the reading")
        << "lostAtEnd" << 0L << 6 << false << true << true << QStringList();
}

void tst_QoPekConfigRead::outcomes()
{
    QFETCH(QString, situation);
    QFETCH(long, result);
    QFETCH(int, drives);
    QFETCH(bool, waitFlag);
    QFETCH(bool, pulse);
    QFETCH(bool, checksums);
    QFETCH(QStringList, texts);
    loadDefaultMachine();
    // Names the PLC bit that the last step of a read writes. The write log below is compared with
    // this address.
    QVERIFY(m_hmi->writeIni(QStringLiteral("user"), "[General]\nWizardRunningPLCBit=DB19.DBX0.0\n"));
    if (situation == QLatin1String("foreign"))
        machineData().setVar(QStringLiteral("/nck/MachineAxis/safeAcceptCheckPhase[2]"), 172);
    if (situation == QLatin1String("offline"))
        QoSim::drives().setCfgState(0);
    if (situation == QLatin1String("inaccessible") || situation == QLatin1String("abortWait"))
        QoSim::drives().setDrivesAccessible(0);
    if (situation == QLatin1String("cuNotReady"))
        machineData().setParam(0x2000000, QStringLiteral("3988"), QStringLiteral("700"));
    QoPekLogic logic(nullptr);
    QoPekConfigData* pConfig = QoPekConfigData::getInstance();
    int iTries = 0;
    // Stands in for the sleep between two tries and counts them. In the abortWait case the third
    // sleep aborts the job, so the abort falls inside the wait and not before it.
    QoPekConfigDataPriv::s_sleep = [&](unsigned long) {
        if (++iTries == 3 && situation == QLatin1String("abortWait"))
            pConfig->abortJob();
    };
    Progress progress;
    // Runs in the middle of the job, between two of its steps. The text just reported picks the
    // moment, so the abort or the loss of the connection happens at the same place in each run.
    watchProgress(pConfig, progress, [&](int) {
        const QString& szText = progress.texts.last();
        if (situation == QLatin1String("abortRead") && szText == QLatin1String("Y1"))
            pConfig->abortJob();
        if (situation == QLatin1String("abortAtWait") && szText == QLatin1String("PEK_PROGRESS_WAIT_FOR_DRIVES"))
            pConfig->abortJob();
        if (situation == QLatin1String("lostAtEnd") && szText == QLatin1String("PEK_PROGRESS_AXREAD_END")) {
            QoSim::drives().setCfgState(0);
            // The logic learns of the new state through the event loop, which this macro keeps
            // running. The job goes on after the logic has really gone offline.
            QTRY_VERIFY(!logic.isOnline());
        }
    });
    // Cleared directly before the run, so the log holds nothing but what the job writes.
    machineData().clearWriteLog();
    QCOMPARE(runJob(pConfig), result);
    QCOMPARE(pConfig->getDrives().size(), drives);
    QCOMPARE(logic.isWaitForDrives(), waitFlag);
    // The hook ran 300 times where the wait gave up by itself and 3 times where the third sleep
    // aborted it. In the other situations there was no sleep: either the wait was not begun, or it
    // ended with the first try or before it.
    QCOMPARE(iTries, situation == QLatin1String("inaccessible") || situation == QLatin1String("cuNotReady") ? 300
                     : situation == QLatin1String("abortWait")                                              ? 3
                                                                                                            : 0);
    // The bit is written 0 and then 1. An abort in a read step still gets this far, whereas a read
    // that ends in the wait, offline or in a foreign phase writes nothing.
    const QStringList pulseWrites{QStringLiteral("PutVar /PLC/DB19.DBX0.0=0"),
                                  QStringLiteral("PutVar /PLC/DB19.DBX0.0=1")};
    QCOMPARE(machineData().writeLog(), pulse ? pulseWrites : QStringList());
    if (!texts.isEmpty())
        QCOMPARE(progress.texts, texts);
    // Whatever the outcome, the last emission is 100, so a progress display can close.
    QCOMPARE(progress.percents.last(), 100);
    QCOMPARE(pConfig->getCheckSumsGlobal() != nullptr, checksums);
    QCOMPARE(pConfig->getCheckSumsNckSpl() != nullptr, checksums);
}

void tst_QoPekConfigRead::completeRead()
{
    loadDefaultMachine();
    QoPekLogic logic(nullptr);
    QoPekConfigData* pConfig = QoPekConfigData::getInstance();
    // The progress texts and parameter descriptions compared below depend on the language, so it
    // is fixed before the read.
    pConfig->setLanguage(QStringLiteral("eng"));
    Progress progress;
    watchProgress(pConfig, progress);
    QCOMPARE(runJob(pConfig), 0L);
    // Wait, start, CUs 0-10, drives 10-55, axes 60-76, general data, system information 85-92.
    QCOMPARE(progress.texts.mid(0, 3),
             (QStringList{"PEK_PROGRESS_WAIT_FOR_DRIVES", "PEK_PROGRESS_AXREAD_START", "CU_3.3:1"}));
    QCOMPARE(progress.percents.mid(0, 3), (QVector<int>{0, 0, 0}));
    // The eight system information steps directly precede this text. The value then falls from 92
    // back to 85, so the sequence does not simply rise.
    const int iAssign = progress.texts.indexOf(QStringLiteral("PEK_PROGRESS_AXASSIGN"));
    QVERIFY(iAssign > 0);
    QCOMPARE(progress.percents.mid(iAssign - 8, 8), (QVector<int>{85, 86, 87, 88, 89, 90, 91, 92}));
    QCOMPARE(progress.percents.at(iAssign), 85);
    QCOMPARE(progress.texts.at(iAssign + 1), QStringLiteral("PEK_PROGRESS_AXREAD_END"));
    QCOMPARE(progress.percents.at(iAssign + 1), 90);
    QCOMPARE(progress.texts.last(), QString());
    QCOMPARE(progress.percents.last(), 100);
    // The whole sequence: two CUs (the first with six objects, two of them
    // KX31 modules), nine drive objects (the conveyor is not read), six axes.
    const QVector<int> expected{0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  1,  1,  1,   1,   1,  1,  5,
                                5,  10, 10, 11, 11, 12, 13, 13, 14, 15, 15, 16, 16, 17, 18,  18,  19, 20, 20,
                                21, 21, 22, 23, 23, 24, 25, 25, 26, 26, 27, 28, 28, 29, 40,  40,  41, 41, 42,
                                43, 43, 44, 45, 45, 46, 46, 47, 48, 48, 49, 50, 60, 63, 66,  70,  73, 76, 80,
                                85, 86, 87, 88, 89, 90, 91, 92, 85, 90, 90, 92, 95, 97, 100, 100, 100};
    QCOMPARE(progress.percents, expected);

    QStringList drives, dbgl, plc, units;
    for (QoPekDrive* pDrive : pConfig->getDrives())
        drives.append(pDrive->getIdentifier());
    for (QoPekDrive* pDrive : pConfig->getDbGlSafetyDrives())
        dbgl.append(pDrive->getIdentifier());
    for (QoPekDrive* pDrive : pConfig->getPlcDrivesDbGL())
        plc.append(pDrive->getIdentifier());
    // The plus sign marks a unit that has a drive with drive-based safety, so one list of texts
    // checks both the name and the flag.
    for (QoPekCU* pCU : pConfig->getCUs())
        units.append(pCU->getName() + (pCU->hasDbglDrive() ? QStringLiteral("+") : QString()));
    // The model ends up with six drives, fewer than the drive objects that were read.
    QCOMPARE(drives, (QStringList{"SERVO_X1", "SERVO_Y1", "SERVO_Z1", "SERVO_MAG", "SERVO_SP1", "HLA_HY1"}));
    QCOMPARE(dbgl, (QStringList{"SERVO_Y1", "SERVO_MAG", "SERVO_SP1"}));
    QCOMPARE(plc, QStringList{"SERVO_MAG"});
    QCOMPARE(units, (QStringList{"CU_3.3:1+", "NX_3.15:1+"}));
    // The objects of the model point at one another: the second drive refers to the very unit in
    // the list, not to a copy. The same goes for the first axis and its drive below.
    QCOMPARE(pConfig->getDrives().at(1)->getCU(), pConfig->getCUs().at(0));
    QCOMPARE(pConfig->getAxes().size(), 6);
    QCOMPARE(pConfig->getNcGlSafetyAxes().size(), 4);
    // X1, Z1 and EL1; the drives of X1 and Z1 are those the NC-based tests run on.
    QCOMPARE(pConfig->getElectronicNCAxesNcGL().size(), 3);
    QCOMPARE(pConfig->getNcGlSafetyDrives().size(), 2);
    QCOMPARE(pConfig->getAxes().at(0)->getAssignedDrive(), pConfig->getDrives().at(0));
    QVERIFY(pConfig->hasNcGlSafetyAxes());
    QCOMPARE(pConfig->getNCK()->getTypeName(), QStringLiteral("KORVAN K5L"));
    // This test copies no version files into the tree, so the item has the placeholder text.
    QCOMPARE(pConfig->getSysInfo()->getData(QStringLiteral("ControlNCUType")), QStringLiteral("---"));

    // Sections: per NC safety axis, per drive-based safety drive, per CU; one KX31 section.
    QCOMPARE(pConfig->getCheckSumsAxisSpecNcGL().size(), 4);
    QCOMPARE(pConfig->getFunctionsPerAxisDbGL().size(), 3);
    QCOMPARE(pConfig->getCtrlDrvDevList().size(), 2);
    QCOMPARE(pConfig->getFunctionsPerAxisKX31().size(), 1);
    QCOMPARE(pConfig->getCommissioningInformationNCK().size(), 2);
    QVERIFY(pConfig->getControlInformation());
    QVERIFY(pConfig->getCheckSumsNckSpl());
    QVERIFY(pConfig->getCommissioningInformationPLC());
    const QMap<QString, QoPekDbGLParameterList> lists = pConfig->getDbGLParameterList();
    QCOMPARE(lists.keys(), (QStringList{"SERVO_MAG", "SERVO_SP1", "SERVO_Y1"}));
    const QoPekDbGLParameterList y1 = lists.value(QStringLiteral("SERVO_Y1"));
    QCOMPARE(y1.axisSpindle, QStringLiteral("Y1"));
    QCOMPARE(y1.cuIdentifier, QStringLiteral("CU_3.3:1"));
    // View 2: both sections sorted; p9328[1] with its two decimals.
    QCOMPARE(y1.parameters.first().number, QStringLiteral("p9328[0]"));
    for (const QoPekDbGLParameter& parameter : y1.parameters) {
        if (parameter.number == QLatin1String("p9328[1]")) {
            QCOMPARE(parameter.value, QStringLiteral("2500.50"));
            QCOMPARE(parameter.description, QStringLiteral("SI Motion SLS limit: Limit 2"));
            QCOMPARE(parameter.attributes.first().m_szValue, QStringLiteral("11"));
        }
        if (parameter.number == QLatin1String("r9722"))
            QCOMPARE(parameter.value, QStringLiteral("3FA2C1B7H"));
    }
    // A second read on the same machine gives the same model.
    const QMap<QString, QoPekDbGLParameterList> first = lists;
    QCOMPARE(runJob(pConfig), 0L);
    QCOMPARE(pConfig->getDbGLParameterList(), first);
    QCOMPARE(pConfig->getDrives().size(), 6);
}

// Cancel at every progress step of a complete read: no crash, no leak, -1.
void tst_QoPekConfigRead::cancelAtEveryStep()
{
    loadDefaultMachine();
    QoPekLogic logic(nullptr);
    int iSteps = 0;
    int iEnd = 0;
    int iAssign = 0;
    {
        QoPekConfigData* pConfig = QoPekConfigData::getInstance();
        Progress progress;
        watchProgress(pConfig, progress);
        QCOMPARE(runJob(pConfig), 0L);
        iSteps = progress.percents.size();
        iEnd = progress.texts.indexOf(QStringLiteral("PEK_PROGRESS_AXREAD_END")) + 1;
        iAssign = progress.texts.indexOf(QStringLiteral("PEK_PROGRESS_AXASSIGN")) + 1;
    }
    // Leaves out the last two emissions. By the 93 percentages that completeRead() expects for
    // this machine, iAt runs from 1 to 91, with the assignment at 85 and the end of reading at 86.
    for (int iAt = 1; iAt < iSteps - 1; ++iAt) {
        TestSpecificParameterNames names;
        QoPekConfigData* pConfig = QoPekConfigData::getInstance(&names);
        Progress progress;
        bool bLost = false;
        watchProgress(pConfig, progress, [&](int n) {
            if (n != iAt)
                return;
            // Every other step the communication goes as well, and comes back at the end.
            if (iAt % 2) {
                // On odd steps the requests after this point fail as well, so the abort also has
                // to work its way out of a read whose replies are missing.
                QoSim::control().setCommunicationOk(false);
                bLost = true;
            }
            pConfig->abortJob();
        });
        QCOMPARE(runJob(pConfig), -1L);
        QCOMPARE(progress.percents.last(), 100);
        // Put back before the next round, which would otherwise begin without communication.
        if (bLost)
            QoSim::control().setCommunicationOk(true);
        // An abort while reading or building keeps no checksum sections; one
        // during the checksum run comes too late to stop them.
        if (iAt < iEnd)
            QVERIFY2(!pConfig->getCheckSumsGlobal(), qPrintable(QString::number(iAt)));
        // Stopped while reading: no model is built from a part of a read.
        if (iAt < iAssign)
            QVERIFY2(pConfig->getDrives().isEmpty() && pConfig->getCUs().isEmpty() && !pConfig->getNCK(),
                     qPrintable(QString::number(iAt)));
        // The reader of an aborted read stays until the next clean-up.
        QCOMPARE(QoPekConfigDataPriv::get(pConfig)->m_dataIO != nullptr, iAt < iEnd);
    }
}

namespace {

// Writes a section as text with one line for each key. The keys with a value come first, in the
// map's sorted order, then those that have just attributes, so the output does not depend on how
// the section was filled. A missing section is written as "(none)".
void dumpSection(QTextStream& out, const QoPekStringBasedMap* pSection)
{
    if (!pSection) {
        out << "(none)\n";
        return;
    }
    out << "[" << pSection->getSectionName() << "]\n";
    const QMap<QString, QString> data = pSection->getData();
    const QoPekAttributeMap attributes = pSection->getAllAttributes();
    QStringList keys = data.keys();
    for (const QString& key : attributes.keys())
        if (!keys.contains(key))
            keys.append(key);
    for (const QString& key : qAsConst(keys)) {
        out << key;
        // A line break inside a value is written as a backslash and an n. The dumps are compared
        // line by line, and one value has to stay on one line.
        if (data.contains(key))
            out << "=" << QString(data.value(key)).replace(QLatin1Char('\n'), QStringLiteral("\\n"));
        for (const QoPekXmlAttribute& attribute : attributes.value(key))
            out << " @" << attribute.m_szName << "=" << attribute.m_szValue;
        out << "\n";
    }
}

void dumpSections(QTextStream& out, const char* what, const QVector<QoPekStringBasedMap*>& sections)
{
    // The count is part of the heading, so an empty list and a missing section both show in the
    // comparison.
    out << "== " << what << " (" << sections.size() << ")\n";
    for (const QoPekStringBasedMap* pSection : sections)
        dumpSection(out, pSection);
}

// Every report section and parameter list of the model, as text.
QString dumpOfSections(QoPekConfigData* pConfig)
{
    QString dump;
    QTextStream out(&dump);
    out << "== control information\n";
    dumpSection(out, pConfig->getControlInformation());
    dumpSections(out, "axis checksums NC", pConfig->getCheckSumsAxisSpecNcGL());
    dumpSections(out, "configuration plans NC", pConfig->getConfigurationPlanListNcGL());
    dumpSections(out, "functions per axis NC", pConfig->getFunctionsPerAxisNcGL());
    dumpSections(out, "axis checksums drive", pConfig->getCheckSumsAxDrvSpecDbGL());
    dumpSections(out, "configuration plans drive", pConfig->getConfigurationPlanListDbGL());
    dumpSections(out, "functions per axis drive", pConfig->getFunctionsPerAxisDbGL());
    dumpSections(out, "functions per axis drive (DBGL)", pConfig->getFunctionsPerAxisDBGL());
    dumpSections(out, "drive device checksums", pConfig->getCheckSumsDrvDev());
    dumpSections(out, "control drive devices", pConfig->getCtrlDrvDevList());
    dumpSections(out, "KX31 functions", pConfig->getFunctionsPerAxisKX31());
    dumpSections(out, "commissioning NC", pConfig->getCommissioningInformationNCK());
    out << "== commissioning PLC\n";
    dumpSection(out, pConfig->getCommissioningInformationPLC());
    out << "== global checksums\n";
    dumpSection(out, pConfig->getCheckSumsGlobal());
    out << "== NC and SPL checksums\n";
    dumpSection(out, pConfig->getCheckSumsNckSpl());
    out << "== parameter lists\n";
    const QMap<QString, QoPekDbGLParameterList> lists = pConfig->getDbGLParameterList();
    for (const QoPekDbGLParameterList& list : lists) {
        out << "[" << list.driveIdentifier << "] axis=" << list.axisSpindle << " cu=" << list.cuIdentifier << "\n";
        for (const QoPekDbGLParameter& parameter : list.parameters) {
            out << parameter.number << "=" << parameter.value << " \"" << parameter.description << "\"";
            for (const QoPekXmlAttribute& attribute : parameter.attributes)
                out << " @" << attribute.m_szName << "=" << attribute.m_szValue;
            out << "\n";
        }
    }
    // The stream buffers its output and is destroyed after the return value has been formed.
    // Without the flush the end of the text could be missing.
    out.flush();
    return dump;
}

// Writes the type beside the value: the number 1 and the text "1" give "int:1" and "QString:1".
// The attributes follow on lines of their own.
void dumpValues(QTextStream& out, const QoPekVariantBasedMap* pObject)
{
    const QMap<QString, QVariant> data = pObject->getData();
    for (auto it = data.constBegin(); it != data.constEnd(); ++it)
        out << it.key() << "=" << it.value().typeName() << ":" << it.value().toString() << "\n";
    const QoPekAttributeMap attributes = pObject->getAllAttributes();
    for (auto it = attributes.constBegin(); it != attributes.constEnd(); ++it) {
        out << it.key();
        for (const QoPekXmlAttribute& attribute : it.value())
            out << " @" << attribute.m_szName << "=" << attribute.m_szValue;
        out << "\n";
    }
}

// The sections and every drive's and axis's values and attributes.
QString dumpOfModel(QoPekConfigData* pConfig)
{
    QString dump = dumpOfSections(pConfig);
    // A text stream on a string appends, so the values of drives and axes follow the sections
    // already in it.
    QTextStream out(&dump);
    for (const QoPekDrive* pDrive : pConfig->getDrives()) {
        out << "== drive " << pDrive->getHandle() << "\n";
        dumpValues(out, pDrive);
    }
    for (const QoPekAxis* pAxis : pConfig->getAxes()) {
        out << "== axis " << pAxis->getAxisNumber() << "\n";
        dumpValues(out, pAxis);
    }
    out.flush();
    return dump;
}

// Compares line by line, so a failure shows the first line that differs instead of two long texts.
// The loop runs to the longer of the two, and value() gives an empty line where the shorter one
// has ended.
void compareLines(const QString& actual, const QString& expected)
{
    const QStringList actualLines = actual.split(QLatin1Char('\n'));
    const QStringList expectedLines = expected.split(QLatin1Char('\n'));
    for (int i = 0; i < qMax(actualLines.size(), expectedLines.size()); ++i)
        QCOMPARE(actualLines.value(i), expectedLines.value(i));
}

} // namespace

// Every report section of the default machine, against a reference dump
// (QOPEK_UPDATE_GOLDEN=1 writes it anew).
void tst_QoPekConfigRead::sectionsGolden()
{
    loadDefaultMachine();
    QoPekLogic logic(nullptr);
    QoPekConfigData* pConfig = QoPekConfigData::getInstance();
    pConfig->setLanguage(QStringLiteral("eng"));
    QCOMPARE(runJob(pConfig), 0L);
    const QString dump = dumpOfSections(pConfig);
    const QString golden = QStringLiteral(QOPEK_TEST_DATA_DIR "/confread/default-machine-sections.txt");
    // Writes the new reference and then goes on to the comparison. The file object in this block
    // is closed at its end, so the data is on disk before the same file is opened again below.
    if (qEnvironmentVariableIsSet("QOPEK_UPDATE_GOLDEN")) {
        QDir().mkpath(QFileInfo(golden).path());
        QFile file(golden);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(dump.toUtf8());
    }
    QFile file(golden);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(golden));
    const QStringList expected = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    const QStringList actual = dump.split(QLatin1Char('\n'));
    for (int i = 0; i < qMax(expected.size(), actual.size()); ++i)
        QCOMPARE(actual.value(i), expected.value(i));
}

// Lets a test data column carry a function. The macro has to stand at global scope and before the
// first use of the type in addColumn().
Q_DECLARE_METATYPE(std::function<void(QoPekConfigData*)>)

// A read takes over the nodes of the last read's maps: what it builds is
// what a first read of the same machine builds, whatever changed between.
void tst_QoPekConfigRead::secondReadOfAChangedMachine_data()
{
    typedef std::function<void(QoPekConfigData*)> Change;
    QTest::addColumn<Change>("change");
    QTest::addColumn<bool>("changedFirst"); // the change before the first read, undone before the second
    // The number is looked up in the model, so a change can be applied just after a read has
    // filled it; first() on an empty list would assert. The test keeps to this in both orders.
    auto firstDrive = [](QoPekConfigData* p) {
        return static_cast<long>(p->getDbGlSafetyDrives().first()->getHandle());
    };
    auto firstAxis = [](QoPekConfigData* p) {
        return static_cast<long>(p->getNcGlSafetyAxes().first()->getAxisNumber());
    };
    const Change nothing = [](QoPekConfigData*) {};
    // The lookups are captured by value, since the test calls these functions after the present
    // one has returned and its locals are gone.
    const Change values = [=](QoPekConfigData* p) {
        machineData().setParam(firstDrive(p), QStringLiteral("9300"), 77);
        machineData().setParam(firstDrive(p), QStringLiteral("9399[1]"), 0x1234);
        machineData().setMd(QOMD_ACC_AXIS, firstAxis(p), QStringLiteral("$MA_SAFE_VELO_LIMIT[1]"), 123.5);
    };
    const Change unreadable = [=](QoPekConfigData* p) {
        // Values the default machine has, in sections and in the parameter list.
        machineData().setParamUnreadable(firstDrive(p), QStringLiteral("121[0]"));
        machineData().setParamUnreadable(firstDrive(p), QStringLiteral("9620[3]"));
        machineData().setParamUnreadable(firstDrive(p), QStringLiteral("945[1]"));
        machineData().setMdUnreadable(QOMD_ACC_AXIS, firstAxis(p), QStringLiteral("$MA_NUM_ENCS"));
    };
    // The number of encoders decides which values are asked for, so with 0 the axis must lose the
    // encoder values that the read before had.
    const Change encoders = [=](QoPekConfigData* p) {
        machineData().setMd(QOMD_ACC_AXIS, firstAxis(p), QStringLiteral("$MA_NUM_ENCS"), 0);
    };
    // Takes the safety functions from one drive and one axis, so whole sections and a parameter
    // list drop out and not just values within them.
    const Change noSafety = [=](QoPekConfigData* p) {
        machineData().setParam(firstDrive(p), QStringLiteral("9601"), 0);
        machineData().setParam(firstDrive(p), QStringLiteral("9501"), 0);
        machineData().setMd(QOMD_ACC_AXIS, firstAxis(p), QStringLiteral("$MA_SAFE_FUNCTION_ENABLE"), 0);
    };
    QTest::newRow("same machine") << nothing << false;
    QTest::newRow("values changed") << values << false;
    QTest::newRow("values unreadable") << unreadable << false;
    QTest::newRow("values readable again") << unreadable << true;
    QTest::newRow("encoders gone") << encoders << false;
    QTest::newRow("encoders back") << encoders << true;
    QTest::newRow("drive and axis without safety") << noSafety << false;
    QTest::newRow("drive and axis with safety again") << noSafety << true;
}

// Reads twice with a change between, then lets a new configuration object read the machine as it
// is now; both dumps must agree. With changedFirst the extra read at the start fills the model so
// that the change can find its drive and axis, and reloading the machine later is what changes the
// values back.
void tst_QoPekConfigRead::secondReadOfAChangedMachine()
{
    QFETCH(std::function<void(QoPekConfigData*)>, change);
    QFETCH(bool, changedFirst);
    loadDefaultMachine();
    QoPekLogic logic(nullptr);
    QoPekConfigData* pConfig = QoPekConfigData::getInstance();
    pConfig->setLanguage(QStringLiteral("eng"));
    if (changedFirst) {
        QCOMPARE(runJob(pConfig), 0L);
        change(pConfig);
    }
    QCOMPARE(runJob(pConfig), 0L);
    const QString first = dumpOfModel(pConfig);
    if (changedFirst)
        loadDefaultMachine();
    else
        change(pConfig);
    QCOMPARE(runJob(pConfig), 0L);
    const QString second = dumpOfModel(pConfig);
    // Makes sure that the change reached the model. If both reads gave the same dump, the
    // comparison below would say nothing about values left over from the read before.
    QVERIFY(second != first || QByteArray(QTest::currentDataTag()) == "same machine");

    // Destroying the object removes the maps a later read could take over. The old pointer is
    // invalid from here on, so it is fetched anew and the language set again.
    QoPekConfigData::destroyInstance();
    pConfig = QoPekConfigData::getInstance();
    pConfig->setLanguage(QStringLiteral("eng"));
    QCOMPARE(runJob(pConfig), 0L);
    compareLines(second, dumpOfModel(pConfig));
}

namespace {

// A section as a caller or a loaded file may hand over: not one the reader built.
class ForeignSection : public QoPekStringBasedMap
{
public:
    // Has a name and a key that occur in no section of the reference read, so anything taken over
    // from it would show in the dump.
    ForeignSection()
    {
        m_sectionName = QStringLiteral("Foreign");
        setData(QStringLiteral("SomeKey"), QStringLiteral("some text"));
    }
};

} // namespace

// Sections the model holds that the reader did not build lend it nothing: the
// next read builds what a first read builds.
void tst_QoPekConfigRead::readAfterSectionsSetElsewhere()
{
    loadDefaultMachine();
    QoPekLogic logic(nullptr);
    QoPekConfigData* pConfig = QoPekConfigData::getInstance();
    pConfig->setLanguage(QStringLiteral("eng"));
    QCOMPARE(runJob(pConfig), 0L);
    const QString first = dumpOfModel(pConfig);
    QoPekConfigDataPriv* d = QoPekConfigDataPriv::get(pConfig);
    // The model holds plain pointers, so the old section is deleted by hand before its place is
    // taken. The new one then belongs to the model, which removes it on the next read.
    delete d->m_controlInformation;
    d->m_controlInformation = new ForeignSection;
    // first() needs a list that is not empty.
    QVERIFY(!d->m_ctrlDrvDev.isEmpty());
    delete d->m_ctrlDrvDev.first();
    d->m_ctrlDrvDev.first() = new ForeignSection;
    QCOMPARE(runJob(pConfig), 0L);
    compareLines(dumpOfModel(pConfig), first);
}

// The read as the logic starts it: on its worker thread, the result queued back.
void tst_QoPekConfigRead::readOnWorkerThread()
{
    loadDefaultMachine();
    // Installed before initLogic(), which is expected to return 0 with the plugin in place.
    QVERIFY(m_hmi->installTestCasesPlugin());
    QoPekLogic logic(nullptr);
    QCOMPARE(logic.initLogic(), 0L);
    QSignalSpy finished(&logic, &QoPekLogic::finishedReadConfData);
    QSignalSpy progress(&logic, &QoPekLogic::progressChanged);
    QCOMPARE(logic.startConfDataReadAsync(), 0L);
    // Waiting runs the event loop of this thread, which the queued result needs to arrive. The
    // time is an upper bound.
    QVERIFY(finished.wait(60000));
    QCOMPARE(finished.first().first().toLongLong(), 0ll);
    QoPekConfigData* pConfig = QoPekConfigData::getInstance();
    QCOMPARE(pConfig->getDrives().size(), 6);
    QCOMPARE(pConfig->getDbGLParameterList().size(), 3);
    QVERIFY(pConfig->getCheckSumsGlobal());
    QVERIFY(!progress.isEmpty());
}

// Cancelled while it waits for the drives: -1, and the logic is told to wait.
void tst_QoPekConfigRead::cancelWaitOnWorkerThread()
{
    loadDefaultMachine();
    QVERIFY(m_hmi->installTestCasesPlugin());
    QoSim::drives().setDrivesAccessible(0);
    // The semaphores are declared before the logic object and so outlive it, which matters because
    // the worker thread may still be in the hook that uses them.
    QSemaphore waiting;
    QSemaphore go;
    // Stops the worker inside the wait: it reports that it has arrived and then sleeps until the
    // test gives it a permit.
    QoPekConfigDataPriv::s_sleep = [&](unsigned long) {
        waiting.release();
        go.acquire();
    };
    QoPekLogic logic(nullptr);
    QCOMPARE(logic.initLogic(), 0L);
    QSignalSpy finished(&logic, &QoPekLogic::finishedReadConfData);
    logic.startConfDataReadAsync();
    QVERIFY(waiting.tryAcquire(1, 60000));
    // The wait holds no configuration lock: a locked query of another thread runs meanwhile.
    QSemaphore queried;
    std::unique_ptr<QThread> asker(QThread::create([&] {
        QoPekConfigData::getInstance()->getUnassignedDrives();
        queried.release();
    }));
    asker->start();
    // Kept in a variable and checked later. A failing check would leave the function here, with
    // the worker still blocked in the hook and the asking thread perhaps blocked behind it.
    const bool bQueried = queried.tryAcquire(1, 10000);
    logic.cancelConfDataReadAsync();
    // As many permits as the wait has tries, so the worker cannot get stuck in the hook again,
    // however soon it notices the cancel.
    go.release(300);
    QVERIFY(asker->wait(60000));
    QVERIFY2(bQueried, "a locked query waited for the read's wait for the drives");
    QVERIFY(finished.wait(60000));
    QCOMPARE(finished.first().first().toLongLong(), -1ll);
    QVERIFY(logic.isWaitForDrives());
    QVERIFY(QoPekConfigData::getInstance()->getDrives().isEmpty());
}

// The user interface's queries of the model while the worker thread deletes
// and rebuilds it; the thread-sanitizer build checks that each takes the lock.
void tst_QoPekConfigRead::queriesWhileReading()
{
    loadDefaultMachine();
    QVERIFY(m_hmi->installTestCasesPlugin());
    QoPekLogic logic(nullptr);
    QCOMPARE(logic.initLogic(), 0L);
    QSignalSpy finished(&logic, &QoPekLogic::finishedReadConfData);
    int iQueries = 0;
    QString szFolder;
    QString szDevice;
    bool bSafetyDrives = false;
    // Asks the logic for answers that depend on drives, the NCK and axes, the objects the read
    // replaces. During the read the answers may come from a model that is half built, so they are
    // just stored here and judged after the end.
    auto askAll = [&] {
        ++iQueries;
        bSafetyDrives = logic.hasSafetyDrives();
        szFolder = logic.getPekWritePathWithNcu();
        logic.setLanguage(QStringLiteral("eng"));
        szDevice = logic.getAlarmIfc()->convertDeviceName(QStringLiteral("X1"));
    };
    QTimer ask;
    // An interval of 0 fires whenever the event loop has nothing else to do. The loop runs inside
    // finished.wait(), so the queries fall into the time of the read.
    ask.setInterval(0);
    connect(&ask, &QTimer::timeout, askAll);
    ask.start();
    QCOMPARE(logic.startConfDataReadAsync(), 0L);
    QVERIFY(finished.wait(60000));
    ask.stop();
    QVERIFY(iQueries > 0);
    QCOMPARE(finished.first().first().toLongLong(), 0ll);
    // Asked once more on the model the read left.
    askAll();
    QVERIFY(bSafetyDrives);
    QVERIFY2(szFolder.endsWith(QLatin1Char('/') + QoPekConfigData::getInstance()->getNCK()->getSerialNumber()),
             qPrintable(szFolder));
    // The alarm interface turns the axis name into the identifier of the drive assigned to that
    // axis, here the first one.
    QCOMPARE(szDevice, QoPekConfigData::getInstance()->getAxes().first()->getAssignedDrive()->getIdString());
}

// A new start while a read waits for the drives stops that read first: the
// control is read once, by the new run.
void tst_QoPekConfigRead::restartAbortsTheRunningRead()
{
    loadDefaultMachine();
    QVERIFY(m_hmi->installTestCasesPlugin());
    QoSim::drives().setDrivesAccessible(0);
    QSemaphore waiting;
    QSemaphore go;
    QoPekConfigDataPriv::s_sleep = [&](unsigned long) {
        waiting.release();
        go.acquire();
    };
    QoPekLogic logic(nullptr);
    QCOMPARE(logic.initLogic(), 0L);
    // Counted in the worker thread and read in this one, hence atomic. The direct connection does
    // the counting at the moment of the emission, without a detour through the event loop.
    std::atomic<int> iReads{0};
    connect(
        QoPekConfigData::getInstance(), &QoPekConfigData::readProgressChanged, this,
        [&](const QString& szText, int) {
            if (szText == QLatin1String("PEK_PROGRESS_AXREAD_START"))
                ++iReads;
        },
        Qt::DirectConnection);
    QSignalSpy finished(&logic, &QoPekLogic::finishedReadConfData);
    logic.startConfDataReadAsync();
    QVERIFY(waiting.tryAcquire(1, 60000));
    // Set before the second start, so that the new run finds the drives and gets past the wait.
    QoSim::drives().setDrivesAccessible(1);
    // Has to return while the first read is still blocked in the hook, because the permits follow
    // in the next line. Waiting here for the old read to end would hang.
    logic.startConfDataReadAsync();
    // Enough for both runs: a wait takes at most 300 sleeps, so two of them need no more than 600.
    go.release(1000);
    // The stopped read may report its end (-1) before the new one's.
    auto newReadEnded = [&] {
        return std::any_of(finished.cbegin(), finished.cend(),
                           [](const QList<QVariant>& args) { return args.first().toLongLong() == 0; });
    };
    QTRY_VERIFY_WITH_TIMEOUT(newReadEnded(), 60000);
    // The text counted here is reported after the wait for the drives. The stopped read does not
    // get that far, so one emission stands for the new run.
    QCOMPARE(iReads.load(), 1);
    QCOMPARE(QoPekConfigData::getInstance()->getDrives().size(), 6);
}

namespace {

// A reader that has read the whole default machine.
void readEverything(QoPekDataIO& reader)
{
    // The steps run in the order in which a complete read reports them: units, drives, axes,
    // general data, NCK, system information. Their results are left in the reader, from which the
    // model is built.
    for (auto step : {&QoPekDataIO::readCuData, &QoPekDataIO::readDriveData, &QoPekDataIO::readAxisData,
                      &QoPekDataIO::readGeneralMD, &QoPekDataIO::readNCK, &QoPekDataIO::readSysInfo})
        (reader.*step)();
}

} // namespace

// An abort before the model is built: no object of it is made.
void tst_QoPekConfigRead::buildingStopsAtAnAbort()
{
    loadDefaultMachine();
    QoPekDataIO reader(nullptr, QStringLiteral("eng"), true);
    readEverything(reader);
    // The reader must have something to build from, or the empty lists below would not be the work
    // of the abort.
    QVERIFY(!reader.getDrives().isEmpty());
    QoPekConfigData* pConfig = QoPekConfigData::getInstance();
    // The flag is set without a running job, and the two building steps are then called directly.
    // So they have to look at the flag themselves.
    pConfig->abortJob();
    QVERIFY(pConfig->isAbortJobCalled());
    QoPekConfigDataPriv* d = QoPekConfigDataPriv::get(pConfig);
    d->buildModel(&reader);
    d->buildSections(&reader);
    QVERIFY(pConfig->getCUs().isEmpty());
    QVERIFY(pConfig->getDrives().isEmpty());
    QVERIFY(pConfig->getAxes().isEmpty());
    QVERIFY(pConfig->getElectronicNCAxesNcGL().isEmpty());
    QVERIFY(!pConfig->getControlInformation());
    QVERIFY(pConfig->getCheckSumsAxisSpecNcGL().isEmpty());
    QVERIFY(pConfig->getCheckSumsDrvDev().isEmpty());
    QVERIFY(pConfig->getCommissioningInformationNCK().isEmpty());
    QVERIFY(!pConfig->getCommissioningInformationPLC());
}

// An electronic axis without NC-based safety whose drive has drive-based safety.
void tst_QoPekConfigRead::electronicAxisWithDriveBasedSafety()
{
    loadDefaultMachine();
    // Moves X1 from one kind of safety to the other: its NC enable is cleared and its drive gets a
    // safety function. In completeRead() X1 is in the NC list with Z1 and EL1; here it has to
    // change to the drive-based list, and the other two stay.
    machineData().setMd(QOMD_ACC_AXIS, 1, QStringLiteral("$MA_SAFE_FUNCTION_ENABLE"), 0);
    machineData().setParam(0x1000002, QStringLiteral("9601"), 1);
    QoPekLogic logic(nullptr);
    QoPekConfigData* pConfig = QoPekConfigData::getInstance();
    QCOMPARE(runJob(pConfig), 0L);
    QStringList dbgl, ncgl;
    for (QoPekAxis* pAxis : pConfig->getElectronicNCAxesDbGL())
        dbgl.append(pAxis->getName());
    for (QoPekAxis* pAxis : pConfig->getElectronicNCAxesNcGL())
        ncgl.append(pAxis->getName());
    QCOMPARE(dbgl, QStringList{"X1"});
    QCOMPARE(ncgl, (QStringList{"Z1", "EL1"}));
    QCOMPARE(pConfig->getCountElectronicNCAxesDbGL(), 1);
    // Agrees with the six axes of this machine less the one and the two listed above.
    QCOMPARE(pConfig->getCountOtherAxes(), 3);
}

// The same two modules in both orders show that the position decides: 205 first gives a section,
// 207 first gives none, even though a 205 follows.
void tst_QoPekConfigRead::kx31Section_data()
{
    QTest::addColumn<QVector<int>>("moduleTypes");
    QTest::addColumn<int>("sections");
    QTest::newRow("first module a KX31") << QVector<int>{205, 207} << 1;
    QTest::newRow("first module of another type") << QVector<int>{207, 205} << 0;
    QTest::newRow("no module") << QVector<int>{} << 0;
}

// The KX31 functions section comes from a unit's first module, when it is a KX31 module.
void tst_QoPekConfigRead::kx31Section()
{
    QFETCH(QVector<int>, moduleTypes);
    QFETCH(int, sections);
    loadDefaultMachine();
    QoPekDataIO reader(nullptr, QStringLiteral("eng"), true);
    readEverything(reader);
    QoPekConfigData* pConfig = QoPekConfigData::getInstance();
    QoPekConfigDataPriv* d = QoPekConfigDataPriv::get(pConfig);
    d->buildModel(&reader);
    // A unit made by hand, since the default machine offers one fixed arrangement of modules. Unit
    // and module are linked in both directions.
    QoPekCU* pCU = new QoPekCU;
    pCU->setName(QStringLiteral("CU_TEST"));
    for (int iType : qAsConst(moduleTypes)) {
        auto* pModule = new QoPekKX31;
        pModule->setTypeId(static_cast<unsigned long>(iType));
        pModule->setCU(pCU);
        pCU->addKX31(pModule);
    }
    // The model's own units are deleted and the new one takes their place, so the model owns it
    // from here on.
    qDeleteAll(d->m_cus);
    d->m_cus = {pCU};
    // The drives still point at the units just deleted. The pointers are cleared before the
    // sections are built, as that step could follow them.
    for (QoPekDrive* pDrive : qAsConst(d->m_drives))
        pDrive->setCU(nullptr);
    d->buildSections(&reader);
    QCOMPARE(pConfig->getFunctionsPerAxisKX31().size(), sections);
}

// Runs the tests with a QCoreApplication, which gives them the event loop for timers and queued
// signals without needing a display. The moc file is included below because the test class is
// declared in a source file.
QTEST_GUILESS_MAIN(tst_QoPekConfigRead)
#include "tst_qopekconfigread.moc"
