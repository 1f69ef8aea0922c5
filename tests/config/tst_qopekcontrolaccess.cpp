// Control variable access of the configuration singleton: machine data and
// variables as texts, the acceptance-test phase, the SPL condition, the stop
// trigger and the application-running PLC bit, against the simulated control.

#include "config/qopekconfdata_p.h"
#include "configmodelbuilder.h"
#include "hmitree.h"
#include "qopekconfdata.h"
#include "qopeklogic.h"
#include "qopeklogicbasics.h"

#include <qomd.h>
#include <qosimcontrol.h>
#include <qosimmd.h>
#include <qotrc.h>

#include <QtTest>

#include <memory>

using QoSim::machineData;

namespace {

// The phase tests use this text both as the value they expect to be written and as the value they
// put into the check phase. Taking it from the library's own constant keeps the two sides equal.
// testPhaseOn also pins its form to three digits.
const QString s_szMarker = QString::fromLatin1(szPEK_ACCEPTANCE_TEST_MARKER);
// Error code handed to injectFault. A failing GetMd, GetVar or PutVar must bring exactly this
// value back to the caller, while a failing createObject gives -1 whatever code was injected.
const long s_lCode = QoSim::code32(0x8A5C0107u);

// Builds the write-log line of one axis. phaseWrite(2, "0") gives "PutVar
// /nck/MachineAxis/safeAcceptTestPhase[u1, 2]=0". The comparison is on text, so the blank after
// "u1," counts.
QString phaseWrite(int iAxis, const QString& szValue)
{
    return QStringLiteral("PutVar /nck/MachineAxis/safeAcceptTestPhase[u1, %1]=%2").arg(iAxis).arg(szValue);
}

// List index 0 goes to axis 1, index 30 to axis 31. A shorter list defines nothing for the
// remaining axes, which is how a test gets an axis that cannot be read.
void setCheckPhase(const QStringList& values)
{
    for (int i = 0; i < values.size(); ++i)
        machineData().setVar(QStringLiteral("/nck/MachineAxis/safeAcceptCheckPhase[%1]").arg(i + 1), values.at(i));
}

QStringList zeros(int iCount)
{
    QStringList values;
    for (int i = 0; i < iCount; ++i)
        values.append(QStringLiteral("0"));
    return values;
}

} // namespace

// Runs each test with its own ini tree and its own configuration singleton. A test prepares ini
// files and simulated variables, fetches the singleton through config(), calls it, and then
// compares return values, the write log, the call log and the trace. State outside the object (the
// singleton and g_pekLogicBasics) has to be reset between tests, which init() and cleanup() do.
class tst_QoPekControlAccess : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void readMd();
    void readMdFailures();
    void readVarTexts_data();
    void readVarTexts();
    void readVarFailures_data();
    void readVarFailures();
    void writeVar();
    void writeVarFailures();
    void testPhaseOn();
    void testPhaseOff();
    void testPhaseReportsLastAxis();
    void testPhaseActive_data();
    void testPhaseActive();
    void testPhaseMultipleUsersInDebugMode();
    void splCondition_data();
    void splCondition();
    void splReleaseCodeFromTheInstallationOnly_data();
    void splReleaseCodeFromTheInstallationOnly();
    void splReleaseCodeNeverTraced();
    void stopTrigger();
    void wizardRunningBit();
    void wizardRunningBitWithoutEntry();
    void wizardRunningBitClearedByDestruction();

private:
    // Debug mode is read from the ini file when a logic object registers.
    void setDebugMode(bool bOn);
    // Call this after the ini files and variables are prepared and before faults are injected. It
    // also empties both logs, so a second call within a test starts the counting again.
    QoPekConfigData* config();

    // Replaced in init() and released in cleanup(), there only after the singleton has gone.
    std::unique_ptr<HmiTree> m_tree;
};

void tst_QoPekControlAccess::initTestCase()
{
    // Without the call log and the trace capture, the checks on callLog() and capturedTexts()
    // would have nothing to look at.
    QoSim::control().setCallLogEnabled(true);
    QoTrc::setCaptureEnabled(true);
    // Guards the dereference below. A failure here makes QtTest skip the test functions
    // altogether.
    QVERIFY(pekTrcObj());
    pekTrcObj()->setBits(0x3FFFFFFFu);
}

void tst_QoPekControlAccess::init()
{
    // An instance left over would carry its state, such as the set-by-me flag, into this test.
    QoPekConfigData::destroyInstance();
    m_tree.reset(new HmiTree);
    QVERIFY(m_tree->isValid());
    QoTrc::clearCapture();
    // The variables the control has, and so the library may write.
    for (int iAxis = 1; iAxis <= 31; ++iAxis)
        machineData().setVar(QStringLiteral("/nck/MachineAxis/safeAcceptTestPhase[u1, %1]").arg(iAxis), 0);
    // Written by the writeVar tests; the next one is the target of setStopTrigger().
    machineData().setVar(QStringLiteral("/nck/State/a"), 0);
    machineData().setVar(QStringLiteral("/nck/State/anQoTrace"), 0);
    // Starts at 1 so that the 0 written in writeVar() is a real change.
    machineData().setVar(QStringLiteral("/PLC/DB19.DBX0.1"), 1);
}

void tst_QoPekControlAccess::cleanup()
{
    // The destructor can still write the PLC bit named in the ini, as
    // wizardRunningBitClearedByDestruction() shows, so the singleton goes while the ini tree still
    // exists.
    QoPekConfigData::destroyInstance();
    // setDebugMode(true) leaves its result in this global. Without the reset the following tests
    // would run in debug mode, where the SPL condition and the test phase give other answers.
    g_pekLogicBasics = QoPekLogicBasics();
    m_tree.reset();
}

void tst_QoPekControlAccess::setDebugMode(bool bOn)
{
    QVERIFY(m_tree->writeIni(QStringLiteral("oem"),
                             bOn ? "[debug]\nuseDebugSettings=1\n" : "[debug]\nuseDebugSettings=0\n"));
    {
        // Needed only for what its registration does: the debug switch is read into
        // g_pekLogicBasics, and that outlives the object.
        QoPekLogic logic(nullptr);
    }
    // A failing check in this helper returns from the helper only. The calling test runs on,
    // though QtTest has already recorded it as failed.
    QCOMPARE(g_pekLogicBasics.isUseDebugEnabled(), bOn);
}

QoPekConfigData* tst_QoPekControlAccess::config()
{
    QoPekConfigData* pConfig = QoPekConfigData::getInstance();
    // Cleared after the instance has been fetched, so calls made while it is being created do not
    // count in the expected logs.
    QoSim::control().clearCallLog();
    machineData().clearWriteLog();
    return pConfig;
}

void tst_QoPekControlAccess::readMd()
{
    machineData().setMd(QOMD_ACC_AXIS, 2, QStringLiteral("$MA_SAFE_FUNCTION_ENABLE"), 1);
    machineData().setMd(QOMD_ACC_AXIS, 2, QStringLiteral("$MA_SAFE_VELO_LIMIT[1]"), 2000.5);
    // The old entry must be gone afterwards: readMd() replaces the list and does not append to it.
    QStringList values{QStringLiteral("old")};
    const long lError = config()->readMd(
        QOMD_ACC_AXIS, 2, {QStringLiteral("$MA_SAFE_FUNCTION_ENABLE"), QStringLiteral("$MA_SAFE_VELO_LIMIT[1]")},
        values);
    QCOMPARE(lError, 0L);
    QCOMPARE(values, (QStringList{QStringLiteral("1"), QStringLiteral("2000.5")}));
    // One object for the whole request, not one per name, created under the name of the calling
    // method. The two blanks belong to the logged text.
    QCOMPARE(QoSim::control().callLog(QStringLiteral("QoMd::createObject")),
             QStringList{QStringLiteral("QoMd::createObject  QoPekConfigData::readMd")});
    // The object is given back within the call, so repeated reads do not pile up objects.
    QCOMPARE(QoSim::control().callLog(QStringLiteral("QoMd::deleteObject")).size(), 1);
}

void tst_QoPekControlAccess::readMdFailures()
{
    machineData().setMd(QOMD_ACC_GENERAL, 0, QStringLiteral("$MN_A"), 1);
    QoPekConfigData* pConfig = config();
    QStringList values;
    // A name the control does not know: the request succeeds with "#" for the value it could not read.
    QCOMPARE(pConfig->readMd(QOMD_ACC_GENERAL, 0, {QStringLiteral("$MN_A"), QStringLiteral("$MN_NONE")}, values), 0L);
    QCOMPARE(values, (QStringList{QStringLiteral("1"), QStringLiteral("#")}));

    // The last argument limits the fault to one call, so later requests in the test work again.
    QoSim::control().injectFault(QStringLiteral("QoMd::GetMd"), s_lCode, 1);
    QCOMPARE(pConfig->readMd(QOMD_ACC_GENERAL, 0, {QStringLiteral("$MN_A")}, values), s_lCode);
    // A failed request still leaves one "#" for the one name asked for, so the text alone does not
    // tell it from an unknown name. Only the return value does.
    QCOMPARE(values, QStringList{QStringLiteral("#")});

    QoSim::control().injectFault(QStringLiteral("QoMd::createObject"), s_lCode, 1);
    values = QStringList{QStringLiteral("old")};
    // Without a machine-data object there is no request at all: the result is -1, not the injected
    // code, and the list comes back empty instead of holding "#".
    QCOMPARE(pConfig->readMd(QOMD_ACC_GENERAL, 0, {QStringLiteral("$MN_A")}, values), -1L);
    QVERIFY(values.isEmpty());
}

// Expected text for each kind of value. Lists and byte arrays end every element with "|", the last
// one included, so two elements give "a|b|" and one gives "x|".
void tst_QoPekControlAccess::readVarTexts_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("true") << QVariant(true) << "1";
    QTest::newRow("false") << QVariant(false) << "0";
    QTest::newRow("list") << QVariant(QVariantList{QStringLiteral("a"), QStringLiteral("b")}) << "a|b|";
    QTest::newRow("string list") << QVariant(QStringList{QStringLiteral("x")}) << "x|";
    QTest::newRow("empty list") << QVariant(QVariantList()) << "";
    // Bytes are shown as unsigned decimals: 0xff becomes 255, not -1.
    QTest::newRow("bytes") << QVariant(QByteArray("\x01\xff", 2)) << "1|255|";
    QTest::newRow("empty bytes") << QVariant(QByteArray()) << "";
    QTest::newRow("int") << QVariant(-42) << "-42";
    QTest::newRow("double") << QVariant(12.5) << "12.5";
    QTest::newRow("text") << QVariant(QStringLiteral("DB19")) << "DB19";
}

void tst_QoPekControlAccess::readVarTexts()
{
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    machineData().setVar(QStringLiteral("/nck/State/value"), value);
    QStringList values;
    // The variable was set under "/nck" and is read as "/Nck", so this also checks that the
    // spelling of that part does not matter.
    QCOMPARE(config()->readVar({QStringLiteral("/Nck/State/value")}, values), 0L);
    // One name gives one entry, even where the text is empty: an empty list value yields a list
    // holding one empty string, not an empty list.
    QCOMPARE(values, QStringList{text});
    QCOMPARE(QoSim::control().callLog(QStringLiteral("QoMd::createObject")),
             QStringList{QStringLiteral("QoMd::createObject  QoPekConfigData::readVar")});
}

void tst_QoPekControlAccess::readVarFailures_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("replyLimit"); // -1: a full reply
    QTest::addColumn<long>("error");
    QTest::addColumn<QStringList>("values");
    const QStringList unread{QStringLiteral("#"), QStringLiteral("#")};
    // The error code alone does not fix the content of the list. With a full reply the two names
    // give two "#"; in the next row the reply is cut to 0 values and the list stays empty.
    QTest::newRow("failed request with two values") << "QoMd::GetVar" << -1 << s_lCode << unread;
    QTest::newRow("failed request without values") << "QoMd::GetVar" << 0 << s_lCode << QStringList();
    QTest::newRow("no machine-data object") << "QoMd::createObject" << -1 << -1L << QStringList();
}

void tst_QoPekControlAccess::readVarFailures()
{
    QFETCH(QString, fault);
    QFETCH(int, replyLimit);
    QFETCH(long, error);
    QFETCH(QStringList, values);
    machineData().setVar(QStringLiteral("/nck/a"), 1);
    machineData().setVar(QStringLiteral("/nck/b"), 2);
    QoPekConfigData* pConfig = config();
    // Injected only after config(), so that the single fault is left for readVar() and not used up
    // while the instance is created.
    QoSim::control().injectFault(fault, s_lCode, 1);
    if (replyLimit >= 0)
        machineData().limitNextReplies(replyLimit);
    QStringList read{QStringLiteral("old")};
    QCOMPARE(pConfig->readVar({QStringLiteral("/nck/a"), QStringLiteral("/nck/b")}, read), error);
    QCOMPARE(read, values);
}

void tst_QoPekControlAccess::writeVar()
{
    QStringList values{QStringLiteral("1"), QStringLiteral("0")};
    const QStringList names{QStringLiteral("/nck/State/a"), QStringLiteral("/PLC/DB19.DBX0.1")};
    QCOMPARE(config()->writeVar(names, values), 0L);
    QCOMPARE(machineData().writeLog(),
             (QStringList{QStringLiteral("PutVar /nck/State/a=1"), QStringLiteral("PutVar /PLC/DB19.DBX0.1=0")}));
    // The values are passed as a changeable list, and a successful write must hand them back as
    // they were.
    QCOMPARE(values, (QStringList{QStringLiteral("1"), QStringLiteral("0")}));
    QCOMPARE(QoSim::control().callLog(QStringLiteral("QoMd::createObject")),
             QStringList{QStringLiteral("QoMd::createObject  QoPekConfigData::writeVar")});
    QVERIFY(QoTrc::capturedTexts().contains(QStringLiteral("writeVar: /PLC/DB19.DBX0.1 = 0")));
}

void tst_QoPekControlAccess::writeVarFailures()
{
    QoPekConfigData* pConfig = config();
    QStringList values{QStringLiteral("1")};
    QoSim::control().injectFault(QStringLiteral("QoMd::PutVar"), s_lCode, 1);
    QCOMPARE(pConfig->writeVar({QStringLiteral("/nck/State/a")}, values), s_lCode);
    // A failed write is traced with "#" in place of the value, so the trace does not claim that 1
    // was written.
    QVERIFY(QoTrc::capturedTexts().contains(QStringLiteral("writeVar: /nck/State/a = #")));

    // Nothing written is no success.
    QoSim::control().injectFault(QStringLiteral("QoMd::createObject"), s_lCode, 1);
    QCOMPARE(pConfig->writeVar({QStringLiteral("/nck/State/a")}, values), -1L);
    // Covers both attempts above: a rejected PutVar leaves no entry in the write log either.
    QVERIFY(machineData().writeLog().isEmpty());
}

// Switching on takes two full passes, 62 writes: first 0 to axes 1 to 31, then the marker to axes
// 1 to 31. The lists are compared in order, so mixing the passes axis by axis would fail.
void tst_QoPekControlAccess::testPhaseOn()
{
    QoPekConfigData* pConfig = config();
    QVERIFY(!pConfig->isPekTestPhaseSetByMe());
    QCOMPARE(pConfig->setPekTestPhase(true), 0L);
    QStringList expected;
    for (int iAxis = 1; iAxis <= 31; ++iAxis)
        expected.append(phaseWrite(iAxis, QStringLiteral("0")));
    for (int iAxis = 1; iAxis <= 31; ++iAxis)
        expected.append(phaseWrite(iAxis, s_szMarker));
    QCOMPARE(machineData().writeLog(), expected);
    QVERIFY(pConfig->isPekTestPhaseSetByMe());
    // The control shows the test phase written in its check phase.
    QVERIFY(pConfig->isPekTestPhaseActive());
    QCOMPARE(pConfig->setPekTestPhase(false), 0L);
    QVERIFY(!pConfig->isPekTestPhaseActive());
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9]{3}$")).match(s_szMarker).hasMatch());
}

// Switching off is the first pass alone, 31 writes of 0.
void tst_QoPekControlAccess::testPhaseOff()
{
    QoPekConfigData* pConfig = config();
    QCOMPARE(pConfig->setPekTestPhase(false), 0L);
    QStringList expected;
    for (int iAxis = 1; iAxis <= 31; ++iAxis)
        expected.append(phaseWrite(iAxis, QStringLiteral("0")));
    QCOMPARE(machineData().writeLog(), expected);
    // The flag records that this instance wrote the phase, not that the phase is on: it is set
    // after switching off too, and is taken back here by the explicit setter.
    QVERIFY(pConfig->isPekTestPhaseSetByMe());
    pConfig->setPekTestPhaseSetByMe(false);
    QVERIFY(!pConfig->isPekTestPhaseSetByMe());
}

void tst_QoPekControlAccess::testPhaseReportsLastAxis()
{
    QoPekConfigData* pConfig = config();
    // A failing first axis neither stops the loop nor reaches the caller.
    QoSim::control().injectFault(QStringLiteral("QoMd::PutVar"), s_lCode, 1);
    // The result is that of the last axis written. Axis 1 fails, axis 31 succeeds, so the caller
    // gets 0.
    QCOMPARE(pConfig->setPekTestPhase(false), 0L);
    // 31 writes less the failed one. The log therefore starts with axis 2.
    QCOMPARE(machineData().writeLog().size(), 30);
    QCOMPARE(machineData().writeLog().first(), phaseWrite(2, QStringLiteral("0")));

    machineData().clearWriteLog();
    machineData().setReadOnly(QStringLiteral("/nck/MachineAxis/safeAcceptTestPhase[u1, 31]"), true);
    QCOMPARE(pConfig->setPekTestPhase(true), QoSim::SIM_ERR_READ_ONLY);
    // The read-only axis 31 drops out of both passes: 2 x 30 = 60 entries, ending with axis 30 in
    // the marker pass. Its error is returned because it is the last axis.
    QCOMPARE(machineData().writeLog().size(), 60);
    QCOMPARE(machineData().writeLog().last(), phaseWrite(30, s_szMarker));
}

void tst_QoPekControlAccess::testPhaseActive_data()
{
    QTest::addColumn<QStringList>("checkPhase");
    QTest::addColumn<bool>("active");
    QStringList oneMarked = zeros(31);
    // Index 16 is axis 17. One marked axis is enough for the phase to count as active.
    oneMarked[16] = s_szMarker;
    QStringList lastMarked = zeros(31);
    lastMarked[30] = s_szMarker;
    QStringList longer = zeros(31);
    // Four characters that contain the marker. The value must equal the marker, so a mere
    // substring search would wrongly report an active phase.
    longer[3] = QStringLiteral("1") + s_szMarker;
    // Axis 1 carries the marker, but only 30 axes have a value. One unreadable axis makes the
    // answer false even though a marker is present.
    QStringList missing = zeros(30);
    missing[0] = s_szMarker;
    QTest::newRow("all 0") << zeros(31) << false;
    QTest::newRow("axis 17 marked") << oneMarked << true;
    QTest::newRow("axis 31 marked") << lastMarked << true;
    QTest::newRow("marker inside a longer value") << longer << false;
    QTest::newRow("axis 31 not readable") << missing << false;
}

void tst_QoPekControlAccess::testPhaseActive()
{
    QFETCH(QStringList, checkPhase);
    QFETCH(bool, active);
    setCheckPhase(checkPhase);
    QoPekConfigData* pConfig = config();
    QCOMPARE(pConfig->isPekTestPhaseActive(), active);
    // The 31 axes are fetched with a single range request, not one by one.
    QCOMPARE(QoSim::control().callLog(QStringLiteral("QoMd::GetVar")),
             QStringList{QStringLiteral("QoMd::GetVar /nck/MachineAxis/safeAcceptCheckPhase[1, 31]")});
}

void tst_QoPekControlAccess::testPhaseMultipleUsersInDebugMode()
{
    QStringList marked = zeros(31);
    marked[0] = s_szMarker;
    setCheckPhase(marked);
    QVERIFY(m_tree->writeIni(QStringLiteral("user"), "[debug]\nallowMultipleUsers=1\n"));
    QVERIFY(config()->isPekTestPhaseActive()); // outside debug mode the entry does not count

    setDebugMode(true);
    QoPekConfigData* pConfig = config();
    QVERIFY(!pConfig->isPekTestPhaseActive());
    // The answer false comes from the settings alone; the control is not asked. config() has just
    // emptied the log, so earlier calls do not disturb this check.
    QVERIFY(QoSim::control().callLog(QStringLiteral("QoMd::")).isEmpty());

    QVERIFY(m_tree->writeIni(QStringLiteral("user"), "[debug]\nallowMultipleUsers=0\n"));
    // Same instance as before: the changed entry takes effect without creating the singleton anew.
    QVERIFY(pConfig->isPekTestPhaseActive());
}

// The locks matter only if there are NC-safety axes and general machine data. Then both must be
// set, unless debug mode or a matching release code lets the check pass.
void tst_QoPekControlAccess::splCondition_data()
{
    QTest::addColumn<bool>("ncSafetyAxes");
    QTest::addColumn<bool>("generalMD");
    QTest::addColumn<QVariant>("lock0");
    QTest::addColumn<QVariant>("lock1");
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<bool>("debug");
    QTest::addColumn<bool>("ok");
    const QVariant none;
    const QByteArray noIni;
    const QByteArray released("[debug]\nForceSPLTests=40417\n[installation]\nForceSPLTestsCode=40417\n");
    QTest::newRow("no NC-safety axes") << false << true << QVariant(0) << QVariant(0) << noIni << false << true;
    QTest::newRow("no general machine data") << true << false << none << none << noIni << false << true;
    QTest::newRow("both locks set") << true << true << QVariant(1) << QVariant(1) << noIni << false << true;
    QTest::newRow("lock 1 not set") << true << true << QVariant(1) << QVariant(0) << noIni << false << false;
    // Lock 1 holds 2, so lock 0 alone decides this row. With the row above, it shows that neither
    // lock can stand in for the other.
    QTest::newRow("lock 0 not set") << true << true << QVariant(0) << QVariant(2) << noIni << false << false;
    // Here the general record exists but lacks both entries. That counts as not set, unlike a
    // missing record, which passes.
    QTest::newRow("locks absent") << true << true << none << none << noIni << false << false;
    QTest::newRow("debug mode") << true << true << QVariant(1) << QVariant(0) << noIni << true << true;
    QTest::newRow("released by the installation")
        << true << true << QVariant(1) << QVariant(0) << released << false << true;
    QTest::newRow("release code with comment")
        << true << true << QVariant(0) << QVariant(0)
        << QByteArray("[debug]\nForceSPLTests=40417\n[installation]\nForceSPLTestsCode= 40417 ; 2026\n") << false
        << true;
    QTest::newRow("switch with comment")
        << true << true << QVariant(1) << QVariant(0)
        << QByteArray("[debug]\nForceSPLTests= 40417 ; SPL test\n[installation]\nForceSPLTestsCode=40417\n") << false
        << true;
    QTest::newRow("other code") << true << true << QVariant(1) << QVariant(0)
                                << QByteArray("[debug]\nForceSPLTests=40418\n[installation]\nForceSPLTestsCode=40417\n")
                                << false << false;
    QTest::newRow("no installation code")
        << true << true << QVariant(1) << QVariant(0) << QByteArray("[debug]\nForceSPLTests=40417\n") << false << false;
    // Equal entries are not enough. This row and the two that follow have the same text on both
    // sides, yet empty, four-digit and non-numeric codes are refused.
    QTest::newRow("both empty") << true << true << QVariant(1) << QVariant(0)
                                << QByteArray("[debug]\nForceSPLTests=\n[installation]\nForceSPLTestsCode=\n") << false
                                << false;
    QTest::newRow("code of four digits") << true << true << QVariant(1) << QVariant(0)
                                         << QByteArray(
                                                "[debug]\nForceSPLTests=4041\n[installation]\nForceSPLTestsCode=4041\n")
                                         << false << false;
    QTest::newRow("code with letters") << true << true << QVariant(1) << QVariant(0)
                                       << QByteArray(
                                              "[debug]\nForceSPLTests=4041x\n[installation]\nForceSPLTestsCode=4041x\n")
                                       << false << false;
    QTest::newRow("released but locks set anyway")
        << true << true << QVariant(1) << QVariant(1) << released << false << true;
}

void tst_QoPekControlAccess::splCondition()
{
    QFETCH(bool, ncSafetyAxes);
    QFETCH(bool, generalMD);
    QFETCH(QVariant, lock0);
    QFETCH(QVariant, lock1);
    QFETCH(QByteArray, ini);
    QFETCH(bool, debug);
    QFETCH(bool, ok);
    if (debug)
        setDebugMode(true);
    // The operator's switch in the user's ini, the release code in the installation's.
    const int iInstallation = ini.indexOf("[installation]");
    if (!ini.isEmpty())
        QVERIFY(m_tree->writeIni(QStringLiteral("user"), iInstallation < 0 ? ini : ini.left(iInstallation)));
    if (iInstallation >= 0)
        QVERIFY(m_tree->writeIni(QStringLiteral("oem"), ini.mid(iInstallation)));
    QoPekConfigData* pConfig = config();
    ConfigModelBuilder builder(pConfig);
    // Sets the private model directly, so the condition is tested without loading a machine
    // configuration.
    builder.priv()->m_hasNcGlSafetyAxes = ncSafetyAxes;
    if (generalMD) {
        QoPekGeneralMachineDataIO record;
        // An invalid QVariant means the entry is left out of the record, which differs from an
        // entry with the value 0.
        if (lock0.isValid())
            record.setData(QStringLiteral("$MN_PREVENT_SYNACT_LOCK[0]"), lock0);
        if (lock1.isValid())
            record.setData(QStringLiteral("$MN_PREVENT_SYNACT_LOCK[1]"), lock1);
        builder.setGeneralMD(record);
    }
    QCOMPARE(pConfig->isCheckSplConditionOk(), ok);
}

void tst_QoPekControlAccess::splReleaseCodeFromTheInstallationOnly_data()
{
    QTest::addColumn<QString>("codeArea");
    QTest::addColumn<bool>("released");
    QTest::newRow("oem") << "oem" << true;
    QTest::newRow("addon") << "addon" << true;
    QTest::newRow("product tree") << "orvanta" << true;
    QTest::newRow("the user's own ini") << "user" << false;
}

void tst_QoPekControlAccess::splReleaseCodeFromTheInstallationOnly()
{
    QFETCH(QString, codeArea);
    QFETCH(bool, released);
    const QByteArray debug("[debug]\nForceSPLTests=40417\n");
    const QByteArray code("[installation]\nForceSPLTestsCode=40417\n");
    // In the user row both sections stand in the user's ini. The codes match there too, but the
    // condition must still fail, because the code counts only when it comes from an installation
    // area.
    QVERIFY(m_tree->writeIni(QStringLiteral("user"), codeArea == QLatin1String("user") ? debug + code : debug));
    if (codeArea != QLatin1String("user"))
        QVERIFY(m_tree->writeIni(codeArea, code));
    QoPekConfigData* pConfig = config();
    ConfigModelBuilder builder(pConfig);
    builder.priv()->m_hasNcGlSafetyAxes = true;
    QoPekGeneralMachineDataIO record;
    // With both locks at 0 and debug mode off, only the release code can make the condition true.
    record.setData(QStringLiteral("$MN_PREVENT_SYNACT_LOCK[0]"), 0);
    record.setData(QStringLiteral("$MN_PREVENT_SYNACT_LOCK[1]"), 0);
    builder.setGeneralMD(record);
    QCOMPARE(pConfig->isCheckSplConditionOk(), released);
}

void tst_QoPekControlAccess::splReleaseCodeNeverTraced()
{
    QVERIFY(m_tree->writeIni(QStringLiteral("user"), "[debug]\nForceSPLTests=73519\n"));
    QVERIFY(m_tree->writeIni(QStringLiteral("oem"), "[installation]\nForceSPLTestsCode=73519\n"));
    QoPekConfigData* pConfig = config();
    ConfigModelBuilder builder(pConfig);
    builder.priv()->m_hasNcGlSafetyAxes = true;
    QoPekGeneralMachineDataIO record;
    record.setData(QStringLiteral("$MN_PREVENT_SYNACT_LOCK[0]"), 0);
    builder.setGeneralMD(record);
    // Drops what the setup traced, so the lines checked below come from the condition check alone.
    QoTrc::clearCapture();
    QVERIFY(pConfig->isCheckSplConditionOk());
    // With nothing captured the loop below would pass without checking a line.
    QVERIFY(!QoTrc::capturedTexts().isEmpty());
    for (const QString& szLine : QoTrc::capturedLines()) {
        // Neither the number nor the name of the entry may appear in a trace line. A new trace in
        // this check must leave out both.
        QVERIFY2(!szLine.contains(QLatin1String("73519")), qPrintable(szLine));
        QVERIFY2(!szLine.contains(QLatin1String("ForceSPLTests")), qPrintable(szLine));
    }
}

void tst_QoPekControlAccess::stopTrigger()
{
    QoPekConfigData* pConfig = config();
    QCOMPARE(pConfig->setStopTrigger(2), 0L);
    QCOMPARE(pConfig->setStopTrigger(0), 0L);
    QCOMPARE(machineData().writeLog(), (QStringList{QStringLiteral("PutVar /nck/State/anQoTrace=2"),
                                                    QStringLiteral("PutVar /nck/State/anQoTrace=0")}));
    QoSim::control().injectFault(QStringLiteral("QoMd::PutVar"), s_lCode, 1);
    // A failed write passes the control's code on, while a missing machine-data object gives -1,
    // as with the other access methods.
    QCOMPARE(pConfig->setStopTrigger(2), s_lCode);
    QoSim::control().injectFault(QStringLiteral("QoMd::createObject"), s_lCode, 1);
    QCOMPARE(pConfig->setStopTrigger(2), -1L);
}

void tst_QoPekControlAccess::wizardRunningBit()
{
    // The text after ";" is not part of the address: "DB19.DBX0.0 ; running" must lead to
    // /PLC/DB19.DBX0.0, with the /PLC/ prefix added by the library.
    QVERIFY(m_tree->writeIni(QStringLiteral("user"), "[General]\nWizardRunningPLCBit=DB19.DBX0.0 ; running\n"));
    machineData().setVar(QStringLiteral("/PLC/DB19.DBX0.0"), 0);
    QoPekConfigData* pConfig = config();
    pConfig->setWizardRunningPLCBit(QStringLiteral("1"));
    // The bit is read once before it is written. That read decides whether the write takes place,
    // as the second half of the test shows.
    QCOMPARE(QoSim::control().callLog(QStringLiteral("QoMd::Get")),
             QStringList{QStringLiteral("QoMd::GetVar /PLC/DB19.DBX0.0")});
    QCOMPARE(machineData().writeLog(), QStringList{QStringLiteral("PutVar /PLC/DB19.DBX0.0=1")});
    QVERIFY(QoTrc::capturedTexts().contains(QStringLiteral("setWizardRunningPLCBit: /PLC/DB19.DBX0.0 = 1")));

    // Not readable: not written either.
    machineData().removeVar(QStringLiteral("/PLC/DB19.DBX0.0"));
    machineData().clearWriteLog();
    pConfig->setWizardRunningPLCBit(QStringLiteral("0"));
    QVERIFY(machineData().writeLog().isEmpty());
}

void tst_QoPekControlAccess::wizardRunningBitWithoutEntry()
{
    QVERIFY(m_tree->writeIni(QStringLiteral("user"), "[General]\nWizardRunningPLCBit=\n"));
    QoPekConfigData* pConfig = config();
    pConfig->setWizardRunningPLCBit(QStringLiteral("1"));
    // Destroyed before the log is checked, because the destructor also handles the bit and must
    // leave the control alone when the entry is empty.
    QoPekConfigData::destroyInstance();
    // Only the reader's machine-data object goes; nothing is read or written.
    QCOMPARE(QoSim::control().callLog(QStringLiteral("QoMd::")),
             QStringList{QStringLiteral("QoMd::deleteObject QoPekConfData")});
}

void tst_QoPekControlAccess::wizardRunningBitClearedByDestruction()
{
    QVERIFY(m_tree->writeIni(QStringLiteral("user"), "[General]\nWizardRunningPLCBit=DB19.DBX0.0\n"));
    // Starts at 1, as if the application were running. No setter is called in this test, so the 0
    // in the write log can only come from the destruction.
    machineData().setVar(QStringLiteral("/PLC/DB19.DBX0.0"), 1);
    config();
    QoPekConfigData::destroyInstance();
    QCOMPARE(machineData().writeLog(), QStringList{QStringLiteral("PutVar /PLC/DB19.DBX0.0=0")});
}

// Runs with a QCoreApplication, so no display is needed. The moc file has to be included because
// the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(tst_QoPekControlAccess)
#include "tst_qopekcontrolaccess.moc"
