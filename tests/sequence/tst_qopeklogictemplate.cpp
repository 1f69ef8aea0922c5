// Customizing templates: the writer and the reader over the shipped test
// cases, the round trip to a second machine of the series, the custom
// template across a restart, unloading, the alarm expectations and the axis
// count check.

#include "hmitree.h"
#include "logicpeer.h"
#include "qopekalarmitem.h"
#include "qopekerrors.h"
#include "qopeklogic.h"
#include "qopekpageoverviewdata.h"
#include "qopekpagecmddata.h"
#include "qopektest.h"
#include "recordingcallback.h"
#include "xmllint.h"
#include "testfiles.h"

#include <qosimcontrol.h>
#include <qosimmachine.h>

#include <QDomDocument>
#include <QtTest>

#include <memory>

namespace {

// Path inside the HMI tree, relative to its top. The constructor writes the catalogue here and the
// unload test deletes it from here, so both have to use the same constant.
const char* const s_szCatalogue = "orvanta/korvan/hmi/appl/pek_testtypes.xml";

// The device is fixed, so an alarm passed in with an empty axis can be told apart by its device
// alone. The merge test relies on this: 27025 without an axis is expected in the file with
// SERVO_3.3:5 as its axis.
QoPekAlarmItem recordedAlarm(long lNumber, const QString& szAxis, int iType, bool bEnabled)
{
    QoPekAlarmItem item;
    item.m_lAlarmNumber = lNumber;
    item.m_szAlarmText = QStringLiteral("alarm");
    item.m_szDevice = QStringLiteral("SERVO_3.3:5");
    item.m_szAxis = szAxis;
    item.m_iAlarmType = iType;
    item.m_bEnabled = bEnabled;
    return item;
}

// Gives number/channel/axis per alarm, joined by blanks in list order. Empty fields keep their
// slashes, so alarm 27024 on X1 without a channel reads 27024//X1, and an empty list gives an
// empty string.
QString alarmSpec(const QVector<QoPekAlarmInfoItem>& list)
{
    QStringList parts;
    for (const QoPekAlarmInfoItem& item : list)
        parts << item.m_szNumber + QLatin1Char('/') + item.m_szChannel + QLatin1Char('/') + item.m_szAxis;
    return parts.join(QLatin1Char(' '));
}

// One control: an HMI tree with the shipped catalogue and test cases, a
// machine description loaded into the simulated control and a logic whose
// configuration has been read from it.
class Control
{
public:
    // A constructor cannot return a failure, so the outcome of setting up the tree is kept in
    // m_bValid and reported by start(). No logic exists yet; start() has to come before the
    // helpers that use it.
    explicit Control(const QString& szMachine) : m_szMachine(szMachine)
    {
        QFile catalogue(QStringLiteral(QOPEK_SOURCE_DIR "/data/appl/pek_testtypes.xml"));
        m_bValid = tree.installTestCasesPlugin() && catalogue.open(QIODevice::ReadOnly) &&
                   tree.writeFile(QLatin1String(s_szCatalogue), catalogue.readAll());
    }

    // Starts the logic (again) and waits for its configuration read.
    bool start()
    {
        // Destroys the old logic before the machine is loaded and the new one is built, so two
        // logics never share this tree and callback. The tree itself is kept, and with it the
        // files of the last run; that is what makes a second start() a restart.
        logic.reset();
        QString szError;
        if (!QoSim::loadMachine(m_szMachine, &szError))
            return false;
        logic.reset(new QoPekLogic(&callback));
        // The spy has to be connected before the read begins. If the signal comes while
        // startConfDataReadAsync() is still running, the spy already holds it and wait(), which
        // looks for a further signal, would run into its timeout; hence the isEmpty() test first.
        QSignalSpy finished(logic.get(), &QoPekLogic::finishedReadConfData);
        logic->initLogic();
        logic->startConfDataReadAsync();
        // A bound against a hang, not a measure.
        const bool bFinished = !finished.isEmpty() || finished.wait(60000);
        return bFinished && m_bValid;
    }

    // Dereferences the logic, so it needs a successful start() before it. Look it up again after a
    // restart instead of keeping the pointer, because start() replaces the logic.
    QoPekLogicPriv* priv() const { return QoPekLogicTestPeer::priv(*logic); }
    // Taken from the path of the session file instead of being put together here. The round trip
    // checks that it ends with the serial number, which is why two machines of the series have
    // different folders.
    QString folder() const { return QFileInfo(priv()->getSessionFile(nullptr)).path(); }
    QString customTemplate() const { return folder() + QStringLiteral("/customtemplate.xml"); }
    QoPekTest* root(const QString& szKey) const
    {
        return logic->getTest(QoPekLogicPriv::findRootIdx(priv()->m_Tests, szKey));
    }
    // Inserts below the type's root and then sets the state, which later decides whether
    // saveTemplate() takes the instance up. Returns null if no test is found at the new index, and
    // then no state is set.
    QoPekTest* addInstance(const QString& szKey, QoPekTestStatusEnum eState)
    {
        QoPekTest* pTest = logic->getTest(logic->insertInstance(root(szKey), false, false));
        if (pTest)
            pTest->setTestState(eState);
        return pTest;
    }
    // Keeps the order of the logic's list, so tests may compare by position. The pointers are
    // borrowed from the logic; fetch them again after loading or unloading a template.
    QList<QoPekTest*> instances() const
    {
        QList<QoPekTest*> list;
        for (QoPekTest* pTest : qAsConst(priv()->m_Tests))
            if (!pTest->getIsRootItem())
                list << pTest;
        return list;
    }
    // "<key>:<state>" per instance, "<KEY>/h" per hidden root.
    QString listSpec() const
    {
        // The order of the list is part of the text, and lower case marks an instance. A visible
        // SBH root with one passed instance followed by a hidden SG root reads "SBH sbh:0 SG/h".
        // Equal texts therefore mean the same types, order, root visibility and instance states,
        // but say nothing about names or alarms.
        QStringList parts;
        for (QoPekTest* pTest : qAsConst(priv()->m_Tests)) {
            if (pTest->getIsRootItem())
                parts << pTest->getTypKey() + (pTest->getIsHidden() ? QStringLiteral("/h") : QString());
            else
                parts << pTest->getTypKey().toLower() + QLatin1Char(':') + QString::number(pTest->getTestState());
        }
        return parts.join(QLatin1Char(' '));
    }
    // The recorded calls pile up over the life of the Control, start() included. A test that
    // counts errors from one call clears callback.calls right before it.
    QStringList errors() const { return callback.calls.filter(QRegularExpression(QStringLiteral("^showError:"))); }

    // The order of these three members matters: they are destroyed in reverse, so the logic goes
    // first, while the callback it holds a pointer to and the tree with its files still exist.
    HmiTree tree;
    RecordingCallback callback;
    std::unique_ptr<QoPekLogic> logic;

private:
    QString m_szMachine;
    bool m_bValid = false;
};

const QString s_szMachineA = QStringLiteral(QOPEK_SOURCE_DIR "/data/sim/machine.xml");
// Has to differ from the serial number in the shipped machine; writeSecondMachineOfTheSeries()
// refuses to go on if it does not.
const QString s_szSerialB = QStringLiteral("T-K5L-004712");

// A second machine of the series: the shipped machine with another serial
// number, written as "machine_series2.xml" into szFolder. "" or why not.
QString writeSecondMachineOfTheSeries(const QString& szFolder, QString* pszPath)
{
    QFile shipped(s_szMachineA);
    if (!shipped.open(QIODevice::ReadOnly))
        return shipped.errorString();
    QDomDocument doc;
    QString szError;
    if (!doc.setContent(&shipped, &szError))
        return szError;
    QDomElement control = doc.documentElement().firstChildElement(QStringLiteral("control"));
    // With equal serial numbers the round trip would no longer lead to another machine and could
    // pass without proving anything, so this is reported as an error just like a missing element.
    if (control.isNull() || control.attribute(QStringLiteral("serial")) == s_szSerialB)
        return QStringLiteral("no <control> with another serial number in ") + s_szMachineA;
    control.setAttribute(QStringLiteral("serial"), s_szSerialB);
    *pszPath = szFolder + QStringLiteral("/machine_series2.xml");
    return writeFile(*pszPath, doc.toByteArray()) ? QString() : QStringLiteral("cannot write ") + *pszPath;
}

} // namespace

// Each test function builds its own Control objects, so the tests do not depend on one another's
// lists or files. What they share is the description of machine B, whose directory lives as long
// as this object because start() loads the file anew each time.
class TstQoPekLogicTemplate : public QObject
{
    Q_OBJECT

    QTemporaryDir m_machines;
    QString m_szMachineB;

private Q_SLOTS:
    // Qt Test runs this before the first test function and skips the others if it fails, so they
    // can take m_szMachineB as filled.
    void initTestCase()
    {
        QVERIFY(m_machines.isValid());
        const QString szError = writeSecondMachineOfTheSeries(m_machines.path(), &m_szMachineB);
        QVERIFY2(szError.isEmpty(), qPrintable(szError));
    }

    // Follows one template through its whole life: saved on machine A, loaded on B, applied again
    // after a restart and finally unloaded. The stages build on each other, since each one checks
    // against what the one before left behind.
    void roundTripToASecondMachine()
    {
        // The template lies outside both trees because machine A's Control ends with the inner
        // block, before B reads the file.
        const QTemporaryDir shared;
        const QString szTemplate = shared.filePath(QStringLiteral("series.xml"));
        {
            Control a(s_szMachineA);
            QVERIFY(a.start());
            QoPekTest* pSbh = a.addInstance(QStringLiteral("SBH"), QOPEKTEST_RESULT_OK);
            QVERIFY(pSbh);
            // The ampersand and the angle brackets have to be escaped in the XML and must come
            // back unchanged on B.
            pSbh->setTestNameText(QStringLiteral("Standstill X1 & Y1 <first>"));
            // Three alarms of which one may become an expectation: 27024 qualifies, 27091 has type
            // 3 and 27092 is not enabled. On B the must occur list is therefore exactly 27024//X1.
            pSbh->getAlarmResultData()->setAlarmList({recordedAlarm(27024, QStringLiteral("X1"), 1, true),
                                                      recordedAlarm(27091, QStringLiteral("X1"), 3, true),
                                                      recordedAlarm(27092, QStringLiteral("X1"), 1, false)});
            QoPekAlarmInfoItem cannot;
            cannot.m_szNumber = QStringLiteral("27001");
            cannot.m_szChannel = QStringLiteral("1");
            pSbh->getAlarmTemplateData()->m_cannotOccurAlarms = {cannot};
            a.addInstance(QStringLiteral("SBH"), QOPEKTEST_NOT_RUN); // not completed: not in the template
            // Automatically completed counts as completed, so SG goes into the template beside the
            // passed SBH. With the SBH that was not run left out, B has to show two instances.
            a.addInstance(QStringLiteral("SG"), QOPEKTEST_AUTO_COMPLETE);
            // Row 24 of the overview is the one saved as TemplateName. Loading fills it on B and
            // unloading empties it again; both are checked below.
            a.priv()->m_OverviewData.setData(24, QStringLiteral("Series mill"));
            QCOMPARE(a.logic->saveTemplate(szTemplate, false), 0L);
            QString lint;
            QVERIFY2(xmllintAccepts(szTemplate, &lint), qPrintable(lint));
        }
        // Kept as raw bytes, because the custom template on B has to be an exact copy of this file
        // and not a rewritten one.
        const QByteArray written = readFile(szTemplate);
        QVERIFY(written.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"));
        QVERIFY(
            written.contains("\n<PEKCustomizingTemplate>\n  <VersionInfo>\n    <FormatVersion>2.0</FormatVersion>\n"));
        QVERIFY(written.contains("<TemplateName>Series mill</TemplateName>"));

        Control b(m_szMachineB);
        QVERIFY(b.start());
        const QString szFolderB = b.folder();
        QVERIFY(szFolderB.endsWith(s_szSerialB));
        // An earlier result in B's folder. A successful load has to clear it away;
        // badTemplateChangesNothing() checks the opposite for a failed load.
        QVERIFY(writeFile(szFolderB + QStringLiteral("/old_result.xml"), "<old/>\n"));
        QCOMPARE(b.logic->loadTemplate(szTemplate), 0L);
        QCOMPARE(b.errors(), QStringList());
        QVERIFY(b.logic->isTemplateActive());
        const QList<QoPekTest*> loaded = b.instances();
        QCOMPARE(loaded.size(), 2);
        QCOMPARE(loaded.at(0)->getTypKey(), QStringLiteral("SBH"));
        QCOMPARE(loaded.at(0)->getTestNameText(), QStringLiteral("Standstill X1 & Y1 <first>"));
        QCOMPARE(loaded.at(1)->getTypKey(), QStringLiteral("SG"));
        // Must occur: the enabled collected alarm; cannot occur as it was.
        QCOMPARE(alarmSpec(loaded.at(0)->getAlarmTemplateData()->m_mustOccurAlarms), QStringLiteral("27024//X1"));
        QCOMPARE(alarmSpec(loaded.at(0)->getAlarmTemplateData()->m_cannotOccurAlarms), QStringLiteral("27001/1/"));
        QCOMPARE(b.priv()->m_OverviewData.getData(24), QStringLiteral("Series mill"));
        // Every type root without an instance is hidden.
        for (QoPekTest* pTest : qAsConst(b.priv()->m_Tests)) {
            // Roots without a test base are left out of this check, and so are the two types that
            // have an instance.
            if (pTest->getIsRootItem() && pTest->getTestBasePtr() && pTest->getTypKey() != QLatin1String("SBH") &&
                pTest->getTypKey() != QLatin1String("SG"))
                QVERIFY2(pTest->getIsHidden(), qPrintable(pTest->getTypKey()));
        }
        QCOMPARE(readFile(b.customTemplate()), written);
        QVERIFY(!QFile::exists(szFolderB + QStringLiteral("/old_result.xml")));
        // Taken before the restart as the value to compare with. The same list has to come back
        // from the custom template in the folder, without another loadTemplate().
        const QString szListB = b.listSpec();

        // A restart applies the custom template again.
        QVERIFY(b.start());
        QVERIFY(b.logic->isTemplateActive());
        QCOMPARE(b.listSpec(), szListB);

        // Unloading gives the catalogue's list back and drops the custom template.
        Control fresh(m_szMachineB);
        // A second Control on the same machine that has not loaded a template supplies the
        // expected list, so the test needs no hard-coded copy of the catalogue's types.
        QVERIFY(fresh.start());
        b.logic->unloadTemplate(true);
        QVERIFY(!b.logic->isTemplateActive());
        QVERIFY(!QFile::exists(b.customTemplate()));
        QCOMPARE(b.listSpec(), fresh.listSpec());
        QCOMPARE(b.priv()->m_OverviewData.getData(24), QString());
    }

    void goldenTemplateFromTheTypes()
    {
        // Created from the test types alone: every value is a default, nothing depends on the time.
        Control a(s_szMachineA);
        // No instance is added after the start. The flag passed to saveTemplate() makes it write
        // the types themselves, which would otherwise give no test element here.
        QVERIFY(a.start());
        const QString szFile = a.tree.path(QStringLiteral("types.xml"));
        QCOMPARE(a.logic->saveTemplate(szFile, true), 0L);
        QString lint;
        QVERIFY2(xmllintAccepts(szFile, &lint), qPrintable(lint));
        const QString szGolden = QStringLiteral(QOPEK_TEST_DATA_DIR "/template/from_types.xml");
        // With this variable set the golden file is replaced by the current output, so the
        // comparison after it cannot fail. Run the test again without it and look at the
        // difference in the golden file before keeping it.
        if (qEnvironmentVariableIsSet("QOPEK_UPDATE_GOLDEN"))
            QVERIFY(writeFile(szGolden, readFile(szFile)));
        QCOMPARE(readFile(szFile), readFile(szGolden));
    }

    // Saves results while a template is active, unloads the template and loads the archive again.
    // Template mode, the custom template file and the state of each instance all have to come back
    // from the archive.
    void resultsArchiveCarriesTheTemplate()
    {
        Control a(s_szMachineA);
        QVERIFY(a.start());
        a.addInstance(QStringLiteral("SBH"), QOPEKTEST_RESULT_OK);
        a.addInstance(QStringLiteral("SBH"), QOPEKTEST_RESULT_OK);
        a.addInstance(QStringLiteral("SG"), QOPEKTEST_RESULT_OK);
        const QString szTemplate = a.tree.path(QStringLiteral("t.xml"));
        QCOMPARE(a.logic->saveTemplate(szTemplate, false), 0L);
        QCOMPARE(a.logic->loadTemplate(szTemplate), 0L);
        // Results of their own per instance: the session fills the template's
        // instances one after the other.
        const QList<QoPekTest*> loaded = a.instances();
        // At least three instances are needed so that each of the three states below is used at
        // least once.
        QVERIFY(loaded.size() >= 3);
        const QoPekTestStatusEnum states[] = {QOPEKTEST_RESULT_OK, QOPEKTEST_RESULT_NOT_OK, QOPEKTEST_AUTO_COMPLETE};
        // Neighbours get different states: index 0 passed, 1 not passed, 2 automatically
        // completed. Two instances of the same type, such as the two SBH, thus differ, and results
        // filled in the wrong order would show in listSpec().
        for (int i = 0; i < loaded.size(); ++i)
            loaded.at(i)->setTestState(states[i % 3]);
        const QString szList = a.listSpec();
        const QString szArchive = a.tree.path(QStringLiteral("results.zip"));
        // The job's end comes without a signal to the user interface; a bound against a hang, not a measure.
        auto waitForJob = [&a] { return QTest::qWaitFor([&a] { return !a.logic->isWorkInProgress(); }, 60000); };
        // A return value of 0 does not mean that the archive is finished; the job goes on after
        // the call. The wait has to come before the unload, which removes files the job may still
        // need.
        QCOMPARE(a.logic->saveResults(szArchive), 0L);
        QVERIFY(waitForJob());
        // Drops template mode and the custom template first, so that finding them after
        // loadResults() proves they came from the archive.
        a.logic->unloadTemplate(true);
        QVERIFY(!a.logic->isTemplateActive());
        QCOMPARE(a.logic->loadResults(szArchive), 0L);
        QVERIFY(waitForJob());
        QCOMPARE(a.errors(), QStringList());
        QVERIFY(a.logic->isTemplateActive());
        QVERIFY(QFile::exists(a.customTemplate()));
        QCOMPARE(a.listSpec(), szList);
    }

    // Three of the five states count as completed: passed, not passed and automatically completed.
    // Not run and not necessary stay out of the template.
    void completedInstancesAndRootTags()
    {
        Control a(s_szMachineA);
        QVERIFY(a.start());
        for (QoPekTestStatusEnum eState : {QOPEKTEST_RESULT_OK, QOPEKTEST_RESULT_NOT_OK, QOPEKTEST_AUTO_COMPLETE,
                                           QOPEKTEST_NOT_RUN, QOPEKTEST_NOT_NECESSARY})
            a.addInstance(QStringLiteral("SBH"), eState);
        const QString szFile = a.tree.path(QStringLiteral("t.xml"));
        for (bool bRootTags : {false, true}) {
            QCOMPARE(a.logic->saveTemplate(szFile, bRootTags), 0L);
            QString lint;
            QVERIFY2(xmllintAccepts(szFile, &lint), qPrintable(lint));
            // A new Control per pass, so the second load starts from the catalogue's list and not
            // from the instances of the first.
            Control b(m_szMachineB);
            QVERIFY(b.start());
            QCOMPARE(b.logic->loadTemplate(szFile), 0L);
            // The root tags' element is read as one more instance with the default texts.
            const QList<QoPekTest*> loaded = b.instances();
            QStringList names;
            for (QoPekTest* pTest : loaded)
                if (pTest->getTypKey() == QLatin1String("SBH"))
                    names << pTest->getTestNameText();
            // Without root tags the three completed instances come back. With them the type's own
            // element adds a fourth, and it stands first because it is written ahead of the
            // instances.
            QCOMPARE(names.size(), bRootTags ? 4 : 3);
            if (bRootTags)
                QCOMPARE(names.first(), QStringLiteral("SBH -1"));
        }
    }

    // Saving merges the recorded alarms into the expectations already there. An alarm may be known
    // by axis or by device, and the same alarm in both forms must not end up in the file twice.
    void mustOccurMergeComparesLikeWithLike()
    {
        Control a(s_szMachineA);
        QVERIFY(a.start());
        QoPekTest* pSbh = a.addInstance(QStringLiteral("SBH"), QOPEKTEST_RESULT_OK);
        QoPekAlarmInfoItem known;
        known.m_szNumber = QStringLiteral("27024");
        known.m_szAxis = QStringLiteral("X1");
        // For an alarm without an axis the expectation holds the device name in the axis field. It
        // equals the device that recordedAlarm() sets, so the recorded 201707 has to match it.
        QoPekAlarmInfoItem deviceOnly;
        deviceOnly.m_szNumber = QStringLiteral("201707");
        deviceOnly.m_szAxis = QStringLiteral("SERVO_3.3:5");
        pSbh->getAlarmTemplateData()->m_mustOccurAlarms = {known, deviceOnly};
        // Read back from a session, an alarm knows only its device: that of X1.
        QoPekAlarmItem reloaded = recordedAlarm(27024, QString(), 1, true);
        reloaded.m_szDevice = a.priv()->m_Alarm.convertDeviceName(QStringLiteral("X1"));
        // If the conversion returned the axis name unchanged, the comparison by device would not
        // be exercised at all.
        QVERIFY(reloaded.m_szDevice != QLatin1String("X1"));
        // Traced through the merge: 27024 on X1 matches the first expectation, 201707 the second
        // by its device, and the reloaded 27024 the first again through the device of X1. 27025
        // alone is new, and lacking an axis it is written with its device.
        pSbh->getAlarmResultData()->setAlarmList({recordedAlarm(27024, QStringLiteral("X1"), 1, true),
                                                  recordedAlarm(201707, QString(), 2, true),
                                                  recordedAlarm(27025, QString(), 1, true), reloaded});
        const QString szFile = a.tree.path(QStringLiteral("t.xml"));
        QCOMPARE(a.logic->saveTemplate(szFile, false), 0L);
        const QByteArray written = readFile(szFile);
        QCOMPARE(written.count("<Number>27024</Number>"), 1);
        QCOMPARE(written.count("<Number>201707</Number>"), 1);
        QVERIFY(written.contains(
            "<Number>27025</Number>\n          <Channel></Channel>\n          <Axis>SERVO_3.3:5</Axis>"));
        // The test's own expectations are not changed by saving.
        QCOMPARE(pSbh->getAlarmTemplateData()->m_mustOccurAlarms.size(), 2);
    }

    void badTemplateChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: no file
        QTest::addColumn<qlonglong>("code");
        QTest::addColumn<QString>("message");
        // An empty message means that the exact text is not compared, just the title of the error.
        // Both unreadable cases share one code, while a well-formed file with another root has a
        // code and a text of its own.
        QTest::newRow("missing") << QByteArray() << qlonglong(QOPEK_ERR_FILE_NOT_READABLE) << "";
        QTest::newRow("not well-formed") << QByteArray("<PEKCustomizingTemplate><a>\n")
                                         << qlonglong(QOPEK_ERR_FILE_NOT_READABLE) << "";
        QTest::newRow("other root") << QByteArray("<AcceptanceTestResults/>\n") << qlonglong(QOPEK_ERR_NOT_A_TEMPLATE)
                                    << "<PEK_TPL_SYNTAX_ERROR>";
    }

    // Failing to load must leave the list, the template mode and the files in the folder as they
    // were. Loading clears the folder when it succeeds, so the file has to be checked before
    // anything is deleted.
    void badTemplateChangesNothing()
    {
        QFETCH(QByteArray, content);
        QFETCH(qlonglong, code);
        QFETCH(QString, message);
        // The second pass runs without a callback: the return code has to be the same and the
        // missing callback must not be called.
        for (bool bCallback : {true, false}) {
            Control c(s_szMachineA);
            QVERIFY(c.start());
            c.addInstance(QStringLiteral("SBH"), QOPEKTEST_RESULT_OK);
            const QString szResult = c.folder() + QStringLiteral("/pek_result.xml");
            QVERIFY(writeFile(szResult, "<result/>\n"));
            const QString szList = c.listSpec();
            const QString szFile = c.tree.path(QStringLiteral("bad.xml"));
            if (!content.isEmpty())
                QVERIFY(writeFile(szFile, content));
            if (!bCallback)
                c.priv()->m_pCallback = nullptr;
            // Drops what was recorded during the start, so that exactly one error can be expected
            // from the load.
            c.callback.calls.clear();
            QCOMPARE(qlonglong(c.logic->loadTemplate(szFile)), code);
            QCOMPARE(c.listSpec(), szList);
            QVERIFY(!c.logic->isTemplateActive());
            QCOMPARE(readFile(szResult), QByteArray("<result/>\n"));
            QVERIFY(!QFile::exists(c.customTemplate()));
            if (bCallback) {
                const QStringList errors = c.errors();
                QCOMPARE(errors.size(), 1);
                QVERIFY(errors.first().startsWith(QStringLiteral("showError:<PEK_XML_READ_ERROR>|")));
                // The recorded call reads title, bar, text, bar. For the wrong root this gives
                // showError:<PEK_XML_READ_ERROR>|<PEK_TPL_SYNTAX_ERROR>| as the whole string.
                if (!message.isEmpty())
                    QCOMPARE(errors.first(), QStringLiteral("showError:<PEK_XML_READ_ERROR>|%1|").arg(message));
            }
            // Put back before c goes out of scope, so the logic is torn down with the callback it
            // was built with.
            c.priv()->m_pCallback = &c.callback;
        }
    }

    // A failed save has to be reported twice over, by the return code and by a message that names
    // the path.
    void failedSaveIsReported()
    {
        Control c(s_szMachineA);
        QVERIFY(c.start());
        c.addInstance(QStringLiteral("SBH"), QOPEKTEST_RESULT_OK);
        // A path below a regular file cannot be written, also as root.
        QVERIFY(writeFile(c.tree.path(QStringLiteral("plain")), "x"));
        const QString szBelowFile = c.tree.path(QStringLiteral("plain/t.xml"));
        c.callback.calls.clear();
        QCOMPARE(c.logic->saveTemplate(szBelowFile, false), QOPEK_ERR_FILE_NOT_WRITABLE);
        QCOMPARE(c.errors(), QStringList{QStringLiteral("showError:<PEK_ERROR>|<PEK_ERROR>:\n%1|").arg(szBelowFile)});
        // A directory as target: the directory stays.
        const QString szDir = c.tree.path(QStringLiteral("adir"));
        QVERIFY(QDir().mkpath(szDir));
        QCOMPARE(c.logic->saveTemplate(szDir, false), QOPEK_ERR_FILE_NOT_WRITABLE);
        // The directory is empty, so a save that removed its target before writing could delete it
        // and put a file in its place.
        QVERIFY(QFileInfo(szDir).isDir());
    }

    // Unloading rebuilds the list from the catalogue. If that cannot be read, the old list has to
    // stay complete, including the instance that was not run, instead of being emptied first.
    void unloadKeepsTheListWhenTheCatalogueIsGone()
    {
        Control c(s_szMachineA);
        QVERIFY(c.start());
        c.addInstance(QStringLiteral("SBH"), QOPEKTEST_RESULT_OK);
        c.addInstance(QStringLiteral("SBH"), QOPEKTEST_NOT_RUN);
        const QString szList = c.listSpec();
        QVERIFY(QFile::remove(c.tree.path(QLatin1String(s_szCatalogue))));
        c.priv()->unloadTemplate(true);
        QCOMPARE(c.listSpec(), szList);
        QVERIFY(c.root(QStringLiteral("SBH")));
    }

    // With false, unloading keeps the instances that have a result. Passed and not passed survive,
    // while the one marked not necessary is dropped although it had a state set.
    void unloadKeepsExecutedInstances()
    {
        Control c(s_szMachineA);
        QVERIFY(c.start());
        c.addInstance(QStringLiteral("SBH"), QOPEKTEST_RESULT_OK);
        c.addInstance(QStringLiteral("SBH"), QOPEKTEST_NOT_NECESSARY);
        c.addInstance(QStringLiteral("SG"), QOPEKTEST_RESULT_NOT_OK);
        // Written by hand, since no template has been loaded here. The unload has to delete the
        // custom template with this argument as well.
        QVERIFY(writeFile(c.customTemplate(), "<PEKCustomizingTemplate/>\n"));
        c.logic->unloadTemplate(false);
        QStringList instances;
        for (QoPekTest* pTest : c.instances())
            instances << pTest->getTypKey() + QLatin1Char(':') + QString::number(pTest->getTestState());
        // The digits are the values of the state enumeration: 0 is passed and 1 is not passed.
        QCOMPARE(instances, (QStringList{"SBH:0", "SG:1"}));
        // An instance stands directly behind the root of its type, so the index of the root plus
        // one has to give the kept SBH.
        QCOMPARE(
            c.logic->getTest(QoPekLogicPriv::findRootIdx(c.priv()->m_Tests, QStringLiteral("SBH")) + 1)->getTestState(),
            QOPEKTEST_RESULT_OK);
        QVERIFY(!QFile::exists(c.customTemplate()));
    }

    // A template in the control's own folder, the custom template itself
    // too: the load keeps it as the custom template, and template mode
    // survives a restart.
    void templateFromTheControlsFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("another file there") << "t.xml";
        QTest::newRow("the custom template") << "customtemplate.xml";
    }

    // In the second row the source is the very file the load writes to. As loading also clears old
    // files out of this folder, the content must not be lost before it has been read and stored.
    void templateFromTheControlsFolder()
    {
        QFETCH(QString, name);
        Control a(s_szMachineA);
        QVERIFY(a.start());
        a.addInstance(QStringLiteral("SBH"), QOPEKTEST_RESULT_OK);
        const QString szOutside = a.tree.path(QStringLiteral("outside.xml"));
        QCOMPARE(a.logic->saveTemplate(szOutside, false), 0L);
        // Kept from a copy outside the folder, so the comparison does not depend on a file that
        // the load itself may touch.
        const QByteArray content = readFile(szOutside);
        const QString szFile = a.folder() + QLatin1Char('/') + name;
        QVERIFY(writeFile(szFile, content));

        QCOMPARE(a.logic->loadTemplate(szFile), 0L);
        QVERIFY(a.logic->isTemplateActive());
        QCOMPARE(readFile(a.customTemplate()), content);
        const QString szList = a.listSpec();
        QVERIFY(a.start());
        QVERIFY(a.logic->isTemplateActive());
        QCOMPARE(a.listSpec(), szList);
    }

    // Leaves of a test element after its alarm lists are read as well.
    void leavesAfterTheAlarmLists()
    {
        Control a(s_szMachineA);
        QVERIFY(a.start());
        QString szKey;
        // Takes the first type that collects alarms instead of naming one, so the test does not
        // hang on a certain catalogue entry. The test base is checked before the page data is
        // asked for.
        for (QoPekTest* pTest : qAsConst(a.priv()->m_Tests))
            if (szKey.isEmpty() && pTest->getIsRootItem() && pTest->getTestBasePtr() &&
                pTest->getPageCmdDataPtr().m_bCollectAlarms)
                szKey = pTest->getTypKey();
        QVERIFY(!szKey.isEmpty());
        QoPekTest* pTest = a.addInstance(szKey, QOPEKTEST_RESULT_OK);
        // An alarm in a list: its record ends the first walk over the leaves.
        QoPekAlarmInfoItem expected;
        expected.m_szNumber = QStringLiteral("27024");
        expected.m_szAxis = QStringLiteral("X1");
        pTest->getAlarmTemplateData()->m_mustOccurAlarms = {expected};
        const QString szFile = a.tree.path(QStringLiteral("t.xml"));
        QCOMPARE(a.logic->saveTemplate(szFile, false), 0L);
        QString text = QString::fromUtf8(readFile(szFile));
        QVERIFY(text.contains(QLatin1String("<Number>27024</Number>")));
        // Matches the line break and the indentation along with the element, so the removal leaves
        // no empty line. TemplateName does not match, because the pattern wants the bare tag Name.
        static const QRegularExpression s_name(QStringLiteral("\\n *<Name>[^<]*</Name>"));
        const QRegularExpressionMatch name = s_name.match(text);
        QVERIFY(name.hasMatch());
        text.remove(name.capturedStart(), name.capturedLength());
        // Searched after the removal, since that moves the rest of the text forward. A missing tag
        // gives -1 and fails the next check too, because the captured start is not negative.
        const int iAfter = text.indexOf(QLatin1String("</FilteredAlarms>"));
        QVERIFY(iAfter > name.capturedStart());
        // Inserted behind the closing tag, so the test's name now follows the alarm lists. If
        // reading stopped at the lists, the instance would come back without this name.
        text.insert(iAfter + int(qstrlen("</FilteredAlarms>")), QStringLiteral("\n      <Name>after the alarms</Name>"));
        QVERIFY(writeFile(szFile, text.toUtf8()));

        QCOMPARE(a.logic->loadTemplate(szFile), 0L);
        const QList<QoPekTest*> loaded = a.instances();
        QCOMPARE(loaded.size(), 1);
        QCOMPARE(loaded.first()->getTestNameText(), QStringLiteral("after the alarms"));
        QCOMPARE(alarmSpec(loaded.first()->getAlarmTemplateData()->m_mustOccurAlarms), QStringLiteral("27024//X1"));
    }

    // The counts depend on the machine, so the rows hold markers: {4} becomes the count in
    // overview row 4 and {4+1} that count plus one, which is sure to differ.
    void axisCountCheck_data()
    {
        QTest::addColumn<QByteArray>("overview"); // elements inside OverviewInfo
        QTest::addColumn<bool>("equal");
        const QByteArray nc = "<NumberOfElectronicNCAxesNcGL>%1</NumberOfElectronicNCAxesNcGL>";
        QTest::newRow("all equal") << QByteArray(
                                          "<NumberOfElectronicNCAxesNcGL>{3}</NumberOfElectronicNCAxesNcGL>"
                                          "<NumberOfElectronicNCAxesDbGL>{4}</NumberOfElectronicNCAxesDbGL>"
                                          "<NumberOfElectronicPLCDrivesDbGL>{5}</NumberOfElectronicPLCDrivesDbGL>"
                                          "<NumberOfOtherAxes>{6}</NumberOfOtherAxes>")
                                   << true;
        // An element without a value is not a difference, unlike a text that is not a number,
        // which the row "not a number" expects to be unequal.
        QTest::newRow("empty value") << QByteArray("<NumberOfElectronicNCAxesNcGL>{3}</NumberOfElectronicNCAxesNcGL>"
                                                   "<NumberOfOtherAxes></NumberOfOtherAxes>")
                                     << true;
        QTest::newRow("one differs") << QByteArray("<NumberOfElectronicNCAxesNcGL>{3}</NumberOfElectronicNCAxesNcGL>"
                                                   "<NumberOfElectronicNCAxesDbGL>{4+1}</NumberOfElectronicNCAxesDbGL>")
                                     << false;
        QTest::newRow("not a number") << QByteArray("<NumberOfOtherAxes>many</NumberOfOtherAxes>") << false;
        // The older name is compared with row 3, the same count that NumberOfElectronicNCAxesNcGL
        // stands against.
        QTest::newRow("older name differs")
            << QByteArray("<NumberOfElectronicAxes>{3+1}</NumberOfElectronicAxes>") << false;
        QTest::newRow("older name equal") << QByteArray("<NumberOfElectronicAxes>{3}</NumberOfElectronicAxes>") << true;
        // A file with the older name holds two counts: what follows is not compared.
        QTest::newRow("after the older name and one more")
            << QByteArray("<NumberOfElectronicAxes>{3}</NumberOfElectronicAxes>"
                          "<NumberOfOtherAxes>{6}</NumberOfOtherAxes>"
                          "<NumberOfElectronicNCAxesDbGL>{4+1}</NumberOfElectronicNCAxesDbGL>")
            << true;
        // Four counts have been compared by the time the fifth element comes, so its 99 is no
        // longer looked at and the result stays equal.
        QTest::newRow("after four names")
            << QByteArray("<NumberOfElectronicNCAxesNcGL>{3}</NumberOfElectronicNCAxesNcGL>"
                          "<NumberOfElectronicNCAxesDbGL>{4}</NumberOfElectronicNCAxesDbGL>"
                          "<NumberOfElectronicPLCDrivesDbGL>{5}</NumberOfElectronicPLCDrivesDbGL>"
                          "<NumberOfOtherAxes>{6}</NumberOfOtherAxes>"
                          "<NumberOfOtherAxes>99</NumberOfOtherAxes>")
            << true;
        Q_UNUSED(nc)
    }

    void axisCountCheck()
    {
        QFETCH(QByteArray, overview);
        QFETCH(bool, equal);
        Control c(s_szMachineA);
        QVERIFY(c.start());
        // Put the machine's counts in place of {row} and {row+1}.
        QString text = QString::fromUtf8(overview);
        for (int row = 3; row <= 6; ++row) {
            // An empty row reads as 0, so the file then holds 0 and the raised marker 1. With a
            // count of 3 in row 4, {4} becomes 3 and {4+1} becomes 4. Neither marker is contained
            // in the other, so the order of the two replacements does not matter.
            const long lCount = c.priv()->m_OverviewData.getData(row).toLong();
            text.replace(QStringLiteral("{%1}").arg(row), QString::number(lCount));
            text.replace(QStringLiteral("{%1+1}").arg(row), QString::number(lCount + 1));
        }
        const QString szFile = c.tree.path(QStringLiteral("t.xml"));
        QVERIFY(writeFile(szFile, "<PEKCustomizingTemplate><OverviewInfo>" + text.toUtf8() +
                                      "</OverviewInfo></PEKCustomizingTemplate>\n"));
        // Starts with the opposite of the expected value, so a check that leaves the flag
        // untouched fails in both kinds of rows.
        bool bEqual = !equal;
        QCOMPARE(c.logic->checkNumberOfAxesInTemplate(szFile, bEqual), 0L);
        QCOMPARE(bEqual, equal);
    }

    // The flag reports a difference that was really found. Where nothing could be compared it has
    // to be true, and an unreadable file shows in the return code alone.
    void axisCountCheckOfBadFiles()
    {
        Control c(s_szMachineA);
        QVERIFY(c.start());
        bool bEqual = false;
        QCOMPARE(c.logic->checkNumberOfAxesInTemplate(c.tree.path(QStringLiteral("none.xml")), bEqual),
                 QOPEK_ERR_FILE_NOT_READABLE);
        QVERIFY(bEqual);
        const QString szFile = c.tree.path(QStringLiteral("t.xml"));
        QVERIFY(writeFile(szFile, "<Other><NumberOfOtherAxes>99</NumberOfOtherAxes></Other>\n"));
        // Reset because the first call has just set it to true; without this the last check would
        // hold even if the second call did nothing to the flag.
        bEqual = false;
        QCOMPARE(c.logic->checkNumberOfAxesInTemplate(szFile, bEqual), 0L);
        QVERIFY(bEqual); // not a template: nothing compared
    }
};

// Runs on a core application, so no display is needed, while the event loop that the signal spies
// and waits rely on is still there.
QTEST_GUILESS_MAIN(TstQoPekLogicTemplate)
#include "tst_qopeklogictemplate.moc"
