// The drive-configuration and topology stand-ins over the simulated control:
// identity queries, the axis and object lists, drive objects, and the codes
// they pass on.

#include <ccfgdoobj.h>
#include <ccfglist.h>
#include <cdcapi.h>
#include <qodcadapter.h>
#include <qodvxtopoadapter.h>
#include <qosimcontrol.h>
#include <qosimdrives.h>
#include <qosimmachine.h>

#include <QtTest>

namespace {

// Injected as a fault and compared with what comes back. The pattern is above 0x7FFFFFFF, the
// largest signed 32-bit number, and long has 32 bits on some platforms and 64 on others, so it
// goes through code32 as the simulation's own codes do.
const long s_lCode = QoSim::code32(0x8E001234u);

// Collects the axis numbers that pass the filter, in list order. A failed GetLength gives the
// single value 999, so that a failure is not mistaken for an empty list. An index whose GetAxNo
// fails is left out and shows as a shorter result.
QVector<unsigned long> axisList(unsigned long ulFilter)
{
    CCfgListAx list(2, 0xffff, ulFilter);
    unsigned long ulCount = 0;
    QVector<unsigned long> numbers;
    if (list.GetLength(&ulCount) != 0)
        return {999};
    for (unsigned long i = 0; i < ulCount; ++i) {
        unsigned long ulNumber = 0;
        if (list.GetAxNo(&ulNumber, i) == 0)
            numbers.append(ulNumber);
    }
    return numbers;
}

} // namespace

// Qt Test runs init before and cleanup after each test function and each data row, so each starts
// with small.xml freshly loaded. The handles, axis numbers and names expected below are those of
// that machine; a change to the file has to be followed here.
class tst_QoDcAdapter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once, before the first init. driveObject counts logged calls after earlier tests have
    // been through cleanup, so it relies on this setting outlasting a reset.
    void initTestCase()
    {
        QoSim::control().setCallLogEnabled(true);
    }
    void init()
    {
        QString szError;
        // If the load fails, Qt Test skips the test function, and the failure shows the loader's
        // own text from szError.
        QVERIFY2(QoSim::loadMachine(QStringLiteral(QOPEK_TEST_DATA_DIR "/sim/small.xml"), &szError),
                 qPrintable(szError));
    }
    void cleanup() { QoSim::control().reset(); }

    void axes();
    void objectIdentity();
    void unitsObjects();
    void driveObject();
    void allDrivesAccessible();
    void failuresPassedOn_data();
    void failuresPassedOn();
    void topology();
    void topologyFailures();
};

void tst_QoDcAdapter::axes()
{
    QCOMPARE(axisList(0xffff), (QVector<unsigned long>{2, 7}));
    // 0xfffc is 0xffff without its two lowest bits. Clearing them drops axis 2 and keeps axis 7.
    QCOMPARE(axisList(0xfffc), QVector<unsigned long>{7});
    CDcApi api;
    QString szName, szLabel;
    // Starts at a value that is not expected, so the later comparison with 1 proves that the call
    // wrote it.
    unsigned long ulType = 99;
    QCOMPARE(api.CfgAxName(szName, 16, 7), 0L);
    QCOMPARE(szName, QStringLiteral("EL1"));
    // The second argument limits the length: 2 cuts "EL1" to "EL". A shortened name still counts
    // as success, so a caller cannot tell from the code that something is missing.
    QCOMPARE(api.CfgAxName(szName, 2, 7), 0L);
    QCOMPARE(szName, QStringLiteral("EL"));
    QCOMPARE(api.CfgAxLabel(szLabel, 7), 0L);
    QCOMPARE(szLabel, QStringLiteral("Electronic"));
    QCOMPARE(api.CfgAxType(&ulType, 7), 0L);
    QCOMPARE(ulType, 1ul);
    QCOMPARE(api.CfgAxName(szName, 16, 3), QoSim::SIM_ERR_NOT_FOUND);
    unsigned long ulNumber = 0;
    CCfgListAx list(2, 0xffff, 0xffff);
    // The list holds two axes at the indices 0 and 1, so 2 is the first index past its end.
    QCOMPARE(list.GetAxNo(&ulNumber, 2), QoSim::SIM_ERR_NOT_FOUND);
    unsigned long ulNck = 0;
    QCOMPARE(api.Btss_N_Y_nckType(&ulNck), 0L);
    QCOMPARE(ulNck, 21000ul);
}

void tst_QoDcAdapter::objectIdentity()
{
    CDcApi api;
    unsigned long ulCu = 0, ulVersion = 0, ulView = 9, ulA = 1, ulB = 1, ulC = 1;
    int iFile = 0;
    QString szLabel;
    // A drive's handle leads to its unit, 0x1002 to 0x1000, and the unit's own handle leads to
    // itself. Callers need not know which of the two they hold.
    QCOMPARE(api.CfgCuObjHdlObj(&ulCu, 0x1002), 0L);
    QCOMPARE(ulCu, 0x1000ul);
    QCOMPARE(api.CfgCuObjHdlObj(&ulCu, 0x1000), 0L);
    QCOMPARE(ulCu, 0x1000ul);
    QCOMPARE(api.CfgDrvLabel(szLabel, 0x1002), 0L);
    QCOMPARE(szLabel, QStringLiteral("X1"));
    QCOMPARE(api.CfgDoLabel(szLabel, 0x1002), 0L);
    QCOMPARE(szLabel, QStringLiteral("SERVO_X1"));
    // A drive without label: the configuration has none to give.
    QCOMPARE(api.CfgDrvLabel(szLabel, 0x1003), QoSim::SIM_ERR_NOT_FOUND);
    // Of the values this call fills in, only ulView is checked. It starts at 9, so the 50 must
    // come from the call.
    QCOMPARE(api.CfgDvxTxtFileNameTail(iFile, ulView, ulA, ulB, ulC, 0x1003), 0L);
    QCOMPARE(ulView, 50ul);
    // The firmware is the unit's, asked by any of its objects.
    QCOMPARE(api.CfgCuFwVersionObj(ulVersion, 0x1004), 0L);
    QCOMPARE(ulVersion, 4600000ul);
    QCOMPARE(api.CfgCuFwVersionObj(ulVersion, 0x1000), 0L);
    QCOMPARE(api.CfgCuFwVersionObj(ulVersion, 0x9999), QoSim::SIM_ERR_NOT_FOUND);
}

void tst_QoDcAdapter::unitsObjects()
{
    CCfgListDoObjCu list;
    QCOMPARE(list.Create(0x1000), 0L);
    QCOMPARE(list.GetNumberOfItems(), 3ul);
    QCOMPARE(list.GetObjHdl(0), 0x1002ul);
    QCOMPARE(list.GetDoTypeId(1), 70ul);
    QCOMPARE(list.GetDoName(2), QStringLiteral("TM1"));
    QCOMPARE(list.GetDoId(2), 4ul);
    QCOMPARE(list.GetCuBusAddr(0), 3ul);
    // Three items end at index 2. The getter has no code to return, so the handle 0 stands for "no
    // such item".
    QCOMPARE(list.GetObjHdl(3), 0ul);
    // A drive is no control unit.
    QCOMPARE(list.Create(0x1002), QoSim::SIM_ERR_NOT_FOUND);
    // A failed Create empties a list that was filled before, so the items of unit 0x1000 are not
    // taken for those of the refused handle.
    QCOMPARE(list.GetNumberOfItems(), 0ul);
}

void tst_QoDcAdapter::driveObject()
{
    CCfgDrvObj drive;
    // Before Create the object can be asked already and gives axis number 0.
    QCOMPARE(drive.GetAxNr(), 0ul);
    QCOMPARE(drive.Create(0x1002), 0L);
    QCOMPARE(drive.GetAxNr(), 2ul);
    QCOMPARE(drive.GetDoTypeId(), 11ul);
    // Asked through the base class, as code that only knows CCfgDoObj would do it; the data loaded
    // by the drive's Create must be visible there too.
    CCfgDoObj& base = drive;
    QCOMPARE(base.GetDoId(), 2ul);
    QCOMPARE(drive.Create(0x4711), QoSim::SIM_ERR_NOT_FOUND);
    // One Create succeeded and one failed. The log counts both, so it records calls and not
    // successes.
    QCOMPARE(QoSim::control().callLog(QStringLiteral("CCfgDrvObj::Create")).size(), 2);
}

void tst_QoDcAdapter::allDrivesAccessible()
{
    QoDcAdapter* pAdapter = nullptr;
    QCOMPARE(QoDcAdapter::getObject(pAdapter), 0L);
    // Neither 0 nor 1, so the first query has to write its answer even when that answer is 0.
    long lAccessible = 5;
    QCOMPARE(pAdapter->allDoAccessible(lAccessible, 100000, 0), 0L);
    QCOMPARE(lAccessible, 0L);
    QoSim::drives().setDrivesAccessible(1);
    QCOMPARE(pAdapter->allDoAccessible(lAccessible, 100000, 0), 0L);
    QCOMPARE(lAccessible, 1L);
    QoSim::control().setCommunicationOk(false);
    QCOMPARE(pAdapter->allDoAccessible(lAccessible, 100000, 0), QoSim::SIM_ERR_COMM_LOST);
    // The drives are still set to accessible and the last answer was 1. With communication lost
    // the output goes back to 0, so a caller that ignores the code does not go on with the old
    // answer.
    QCOMPARE(lAccessible, 0L);
    QoDcAdapter::releaseObject(pAdapter);
}

// Each row's text is both the name of the fault point and the key by which failuresPassedOn picks
// the call. A new row needs its own branch there, or it ends in the last one and calls
// allDoAccessible.
void tst_QoDcAdapter::failuresPassedOn_data()
{
    QTest::addColumn<QString>("call");
    QTest::newRow("CfgAxName") << "CDcApi::CfgAxName";
    QTest::newRow("CfgAxLabel") << "CDcApi::CfgAxLabel";
    QTest::newRow("CfgAxType") << "CDcApi::CfgAxType";
    QTest::newRow("Btss_N_Y_nckType") << "CDcApi::Btss_N_Y_nckType";
    QTest::newRow("CfgCuObjHdlObj") << "CDcApi::CfgCuObjHdlObj";
    QTest::newRow("CfgDrvLabel") << "CDcApi::CfgDrvLabel";
    QTest::newRow("CfgDoLabel") << "CDcApi::CfgDoLabel";
    QTest::newRow("CfgDvxTxtFileNameTail") << "CDcApi::CfgDvxTxtFileNameTail";
    QTest::newRow("CfgCuFwVersionObj") << "CDcApi::CfgCuFwVersionObj";
    QTest::newRow("axis list") << "CCfgListAx::CCfgListAx";
    QTest::newRow("axis list length") << "CCfgListAx::GetLength";
    QTest::newRow("objects of a unit") << "CCfgListDoObjCu::Create";
    QTest::newRow("drive object") << "CCfgDrvObj::Create";
    QTest::newRow("all drives accessible") << "QoDcAdapter::allDoAccessible";
}

void tst_QoDcAdapter::failuresPassedOn()
{
    QFETCH(QString, call);
    // The count 1 makes the fault strike a single call. The branch taken must therefore reach the
    // named function before the code is used up elsewhere.
    QoSim::control().injectFault(call, s_lCode, 1);
    CDcApi api;
    QString szText;
    unsigned long ulValue = 0, ulA = 0, ulB = 0, ulC = 0, ulD = 0;
    int iFile = 0;
    long lResult = 0;
    if (call == QLatin1String("CDcApi::CfgAxName"))
        lResult = api.CfgAxName(szText, 16, 2);
    else if (call == QLatin1String("CDcApi::CfgAxLabel"))
        lResult = api.CfgAxLabel(szText, 2);
    else if (call == QLatin1String("CDcApi::CfgAxType"))
        lResult = api.CfgAxType(&ulValue, 2);
    else if (call == QLatin1String("CDcApi::Btss_N_Y_nckType"))
        lResult = api.Btss_N_Y_nckType(&ulValue);
    else if (call == QLatin1String("CDcApi::CfgCuObjHdlObj"))
        lResult = api.CfgCuObjHdlObj(&ulValue, 0x1002);
    else if (call == QLatin1String("CDcApi::CfgDrvLabel"))
        lResult = api.CfgDrvLabel(szText, 0x1002);
    else if (call == QLatin1String("CDcApi::CfgDoLabel"))
        lResult = api.CfgDoLabel(szText, 0x1002);
    else if (call == QLatin1String("CDcApi::CfgDvxTxtFileNameTail"))
        lResult = api.CfgDvxTxtFileNameTail(iFile, ulA, ulB, ulC, ulD, 0x1002);
    else if (call == QLatin1String("CDcApi::CfgCuFwVersionObj"))
        lResult = api.CfgCuFwVersionObj(ulValue, 0x1002);
    else if (call.startsWith(QLatin1String("CCfgListAx"))) {
        // A constructor returns no code, so a fault in it can only show in the GetLength that
        // follows. Both list rows take this path for that reason.
        CCfgListAx list(2, 0xffff, 0xffff);
        lResult = list.GetLength(&ulValue);
    } else if (call == QLatin1String("CCfgListDoObjCu::Create")) {
        CCfgListDoObjCu list;
        lResult = list.Create(0x1000);
    } else if (call == QLatin1String("CCfgDrvObj::Create")) {
        CCfgDrvObj drive;
        lResult = drive.Create(0x1002);
    } else {
        QoDcAdapter* pAdapter = nullptr;
        QCOMPARE(QoDcAdapter::getObject(pAdapter), 0L);
        long lAccessible = 0;
        lResult = pAdapter->allDoAccessible(lAccessible, 100000, 0);
        QoDcAdapter::releaseObject(pAdapter);
    }
    QCOMPARE(lResult, s_lCode);
    // Outputs begin empty or zero and must still be so after the failure. For branches that do not
    // use one of them, its check holds by itself.
    QVERIFY(szText.isEmpty());
    QCOMPARE(ulValue, 0ul);
}

void tst_QoDcAdapter::topology()
{
    QoDvxTopoAdapter* pAdapter = nullptr;
    QCOMPARE(QoDvxTopoAdapter::getObject(pAdapter, 0, nullptr), 0L);
    QVERIFY(pAdapter);
    QString szText;
    // Asked before initDvxTopo, the question is refused; the same question succeeds right after
    // it. The order is getObject, initDvxTopo, questions, exitDvxTopo, releaseObject.
    QCOMPARE(pAdapter->getInfoOfObjHdlAndCompId(szText, 0x1000, 1, QStringLiteral("deu"), 1),
             QoDvxTopoAdapter::ERR_NOT_INITIALISED);
    QCOMPARE(pAdapter->initDvxTopo(0), 0L);
    QCOMPARE(pAdapter->getInfoOfObjHdlAndCompId(szText, 0x1000, 1, QStringLiteral("deu"), 1), 0L);
    QCOMPARE(szText, QStringLiteral("Control Unit"));
    QCOMPARE(pAdapter->getInfoOfObjHdlAndCompId(szText, 0x1002, 3, QStringLiteral("deu"), 1), 0L);
    QCOMPARE(szText, QStringLiteral("Motor Module"));
    QCOMPARE(pAdapter->getInfoOfObjHdlAndCompId(szText, 0x1002, 4, QStringLiteral("deu"), 1), QoSim::SIM_ERR_NOT_FOUND);
    // Object and component are those answered above in "deu", so the language alone causes this
    // code.
    QCOMPARE(pAdapter->getInfoOfObjHdlAndCompId(szText, 0x1000, 1, QStringLiteral("fra"), 1),
             QoDvxTopoAdapter::ERR_LANGUAGE);
    // Pins the number itself, since the comparison above would still hold if the constant changed.
    QCOMPARE(QoDvxTopoAdapter::ERR_LANGUAGE, QoSim::code32(0x80F10201u));
    QCOMPARE(pAdapter->exitDvxTopo(), 0L);
    QoDvxTopoAdapter::releaseObject(pAdapter);
    // releaseObject takes the pointer by reference and clears it, so the caller keeps no dangling
    // one.
    QVERIFY(!pAdapter);
}

void tst_QoDcAdapter::topologyFailures()
{
    QoDvxTopoAdapter* pAdapter = nullptr;
    QoSim::control().injectFault(QStringLiteral("QoDvxTopoAdapter::getObject"), s_lCode, 1);
    QCOMPARE(QoDvxTopoAdapter::getObject(pAdapter, 0, nullptr), s_lCode);
    QVERIFY(!pAdapter);
    QCOMPARE(QoDvxTopoAdapter::getObject(pAdapter, 0, nullptr), 0L);
    QoSim::control().injectFault(QStringLiteral("QoDvxTopoAdapter::initDvxTopo"), s_lCode, 1);
    QCOMPARE(pAdapter->initDvxTopo(0), s_lCode);
    // A failed initialisation does not spoil the adapter: the same object can be initialised again
    // without a new getObject.
    QCOMPARE(pAdapter->initDvxTopo(0), 0L);
    // A language error first, an answer on the second question.
    QoSim::control().injectFault(QStringLiteral("QoDvxTopoAdapter::getInfoOfObjHdlAndCompId"),
                                 QoDvxTopoAdapter::ERR_LANGUAGE, 1);
    QString szText;
    QCOMPARE(pAdapter->getInfoOfObjHdlAndCompId(szText, 0x1000, 1, QStringLiteral("deu"), 1),
             QoDvxTopoAdapter::ERR_LANGUAGE);
    QCOMPARE(pAdapter->getInfoOfObjHdlAndCompId(szText, 0x1000, 1, QStringLiteral("deu"), 1), 0L);
    pAdapter->exitDvxTopo();
    QoDvxTopoAdapter::releaseObject(pAdapter);
}

QTEST_GUILESS_MAIN(tst_QoDcAdapter)
#include "tst_qodcadapter.moc"
