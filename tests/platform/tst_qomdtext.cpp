// The text service and the description records of the machine-data stand-in,
// and the reply limits of the simulated control.

#include <qomd.h>
#include <qomdtext.h>
#include <qosimcontrol.h>
#include <qosimmachine.h>
#include <qosimmd.h>
#include <qosimtexts.h>

#include <QtTest>

#include <cstring>

// Checks the texts, units, description records and reply sizes that the simulated control gives
// for the machine loaded from small.xml. That file is loaded before each test and the control is
// reset after it, so the expected numbers and texts here must change together with the file. Each
// test creates its own QoMd or QoMdText object and gives it back through deleteObject. Faults are
// injected just before the call they are meant for, because a fault with a count of 1 goes to the
// next matching call.
class tst_QoMdText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        QString szError;
        QVERIFY2(QoSim::loadMachine(QStringLiteral(QOPEK_TEST_DATA_DIR "/sim/small.xml"), &szError),
                 qPrintable(szError));
    }
    // QtTest also calls this after a failed test, so an unused fault or a lost connection does not
    // reach the next one.
    void cleanup() { QoSim::control().reset(); }

    void driveTexts();
    void machineDataUnits();
    void initFailures();
    void descriptionRecords();
    void descriptionFile();
    void replyLimits();
};

void tst_QoMdText::driveTexts()
{
    QoMdText* pText = QoMdText::createObject("test");
    QVERIFY(pText);
    // Before a successful init the object has nothing to serve and answers with SIM_NO_UNIT.
    QCOMPARE(pText->GetUnitNr(9501), QoSim::SIM_NO_UNIT);
    // init returns 1 for success and 0 for failure, the reverse of the calls that return 0 when
    // they succeed.
    QCOMPARE(pText->init(0x1002, "eng", 11), 1L);
    QCOMPARE(pText->GetUnitNr(9501), 7L);
    QCOMPARE(pText->GetUnitNr(9601), QoSim::SIM_NO_UNIT);
    QCOMPARE(pText->GetTextParam(9501), QStringLiteral("Tolerance"));
    QCOMPARE(pText->GetTextArray(9620, 3), QStringLiteral("Select STO"));
    // A missing array or enum text gives an empty string, so a caller cannot tell it from an empty
    // text.
    QCOMPARE(pText->GetTextArray(9620, 4), QString());
    QCOMPARE(pText->GetTextEnum(9601, 1), QStringLiteral("Enabled"));
    QCOMPARE(pText->GetTextEnum(9601, 0), QString());
    // Another language has no texts; a drive of another set neither.
    QCOMPARE(pText->init(0x1002, "deu", 11, true, true), 1L);
    QCOMPARE(pText->GetTextParam(9501), QString());
    QCOMPARE(pText->init(0x1003, "eng", 70), 1L);
    QCOMPARE(pText->GetTextParam(9501), QString());
    QString szText, szDetail;
    // Error texts do not depend on the drive set chosen by init: the lookup works although the
    // last init found no parameter texts.
    QCOMPARE(pText->GetLumoErrorText(QoSim::code32(0x80C10001u), szText, szDetail), 0L);
    QCOMPARE(szText, QStringLiteral("SPL input"));
    QoMdText::deleteObject(pText);
    QVERIFY(!pText);
}

void tst_QoMdText::machineDataUnits()
{
    QoMdText* pText = QoMdText::createObject("test");
    QCOMPARE(pText->init(QOACX_AREA_AXIS, QOLIST_MD, 2, "eng", 0, true), 1L);
    QCOMPARE(pText->GetUnitNr(36931), 8L);
    QCOMPARE(pText->GetTextParam(9501), QString());
    // Running init again replaces the earlier choice, so number 36931, which had a unit for the
    // axis area, has none for the general area.
    QCOMPARE(pText->init(QOACX_AREA_GENERAL, QOLIST_MD, 0, "eng", 0, true), 1L);
    QCOMPARE(pText->GetUnitNr(36931), QoSim::SIM_NO_UNIT);
    QoMdText::deleteObject(pText);
}

void tst_QoMdText::initFailures()
{
    QoSim::control().injectFault(QStringLiteral("QoMdText::createObject"), QoSim::SIM_ERR_GENERAL, 1);
    QVERIFY(!QoMdText::createObject("test"));
    QoMdText* pText = QoMdText::createObject("test");
    QCOMPARE(pText->init(0x1002, "eng", 11), 1L);
    // A failed init keeps what the object served before.
    QCOMPARE(pText->init(0x4711, "eng", 11), 0L);
    QCOMPARE(pText->GetTextParam(9501), QStringLiteral("Tolerance"));
    QoSim::control().injectFault(QStringLiteral("QoMdText::init"), QoSim::SIM_ERR_GENERAL, 1);
    QCOMPARE(pText->init(0x1002, "eng", 11), 0L);
    // The fault above was used up by the previous call, so this one fails because of the empty
    // language alone.
    QCOMPARE(pText->init(0x1002, "", 11), 0L);
    QoSim::control().setCommunicationOk(false);
    QCOMPARE(pText->init(0x1002, "eng", 11), 0L);
    const long lCode = QoSim::code32(0x8D000001u);
    QoSim::control().injectFault(QStringLiteral("QoMdText::GetLumoErrorText"), lCode, 1);
    QString szText, szDetail;
    // The connection is still lost here. The lookup returns the injected code and then
    // SIM_ERR_NOT_FOUND, so error texts do not need the connection.
    QCOMPARE(pText->GetLumoErrorText(QoSim::code32(0x80C10001u), szText, szDetail), lCode);
    QCOMPARE(pText->GetLumoErrorText(1, szText, szDetail), QoSim::SIM_ERR_NOT_FOUND);
    QoMdText::deleteObject(pText);
}

void tst_QoMdText::descriptionRecords()
{
    QoMd* pMd = QoMd::createObject("test");
    const QoacxStructDrvPdType* pDrive = pMd->AcxGetDrivePdElemNr(QOMD_ACC_DRIVE, 9501, 1);
    QVERIFY(pDrive);
    // The callers read the record by its byte offsets.
    const unsigned char* pBytes = reinterpret_cast<const unsigned char*>(pDrive);
    uint16_t usDisplayType = 0;
    uint32_t ulFormat = 0;
    // memcpy reads the fields without needing them to be aligned and without breaking the aliasing
    // rules, which a cast of the byte pointer could do.
    std::memcpy(&usDisplayType, pBytes + 34, sizeof usDisplayType);
    std::memcpy(&ulFormat, pBytes + 12, sizeof ulFormat);
    QCOMPARE(usDisplayType, uint16_t(1));
    // The shift by 8 and the mask 0x7 pick out bits 8 to 10, which must hold 3.
    QCOMPARE((ulFormat >> 8) & 0x7u, 3u);
    QVERIFY(!pMd->AcxGetDrivePdElemNr(QOMD_ACC_DRIVE, 9601, 1));
    // The same number in another area has no record, so the area is part of the key.
    QVERIFY(!pMd->AcxGetDrivePdElemNr(QOMD_ACC_CU, 9501, 1));
    const QoacxStructTeaType* pMdRecord = pMd->AcxGetTeaElemNr(QOMD_ACC_AXIS, 36931, 2);
    QVERIFY(pMdRecord);
    QCOMPARE(reinterpret_cast<const unsigned char*>(pMdRecord)[30], static_cast<unsigned char>(2));
    QVERIFY(!pMd->AcxGetTeaElemNr(QOMD_ACC_AXIS, 36932, 2));
    QoSim::control().injectFault(QStringLiteral("QoMd::AcxGetDrivePdElemNr"), QoSim::SIM_ERR_GENERAL, 1);
    QVERIFY(!pMd->AcxGetDrivePdElemNr(QOMD_ACC_DRIVE, 9501, 1));
    QoMd::deleteObject(pMd);
}

void tst_QoMdText::descriptionFile()
{
    QoMd* pMd = QoMd::createObject("test");
    QVERIFY(pMd->isLinkPrefixMapped(0x1002));
    QVERIFY(!pMd->isLinkPrefixMapped(0x1003));
    QVERIFY(!pMd->isLinkPrefixMapped(0x4711));
    QString szFile;
    QCOMPARE(pMd->GetAcxFile(QOMD_ACC_DRIVE, 9, szFile, 0), 0L);
    QVERIFY(!szFile.isEmpty());
    QCOMPARE(pMd->GetAcxFile(QOMD_ACC_DRIVE, 99, szFile, 0), QoSim::SIM_ERR_NOT_FOUND);
    // A failed call clears the name left by the successful one, so a caller cannot go on with the
    // old file.
    QVERIFY(szFile.isEmpty());
    QoMd::deleteObject(pMd);
}

void tst_QoMdText::replyLimits()
{
    QoMd* pMd = QoMd::createObject("test");
    const QStringList names{QStringLiteral("945[0]"), QStringLiteral("9501"), QStringLiteral("9601")};
    QVector<QVariant> values;
    // The limit cuts the next reply to two of the three values although the call returns 0. The
    // reply after it is complete again, so callers must check the size as well as the code.
    QoSim::machineData().limitNextReplies(2);
    QCOMPARE(pMd->GetMdByHdl(0x1002, names, values), 0L);
    QCOMPARE(values.size(), 2);
    QCOMPARE(pMd->GetMdByHdl(0x1002, names, values), 0L);
    QCOMPARE(values.size(), 3);
    // A limit of 0 for two replies covers both calls below: GetVar fails with the injected code,
    // and GetMd succeeds with an empty list.
    QoSim::machineData().limitNextReplies(0, 2);
    QoSim::control().injectFault(QStringLiteral("QoMd::GetVar"), QoSim::SIM_ERR_GENERAL, 1);
    QCOMPARE(pMd->GetVar(QStringList{QStringLiteral("/PLC/DB19.DBX0.0")}, values), QoSim::SIM_ERR_GENERAL);
    QVERIFY(values.isEmpty());
    QCOMPARE(pMd->GetMd(QOMD_ACC_GENERAL, 0, QStringList{QStringLiteral("$MN_PREVENT_SYNACT_LOCK[0]")}, values, 0), 0L);
    QVERIFY(values.isEmpty());
    QoMd::deleteObject(pMd);
}

QTEST_GUILESS_MAIN(tst_QoMdText)
#include "tst_qomdtext.moc"
