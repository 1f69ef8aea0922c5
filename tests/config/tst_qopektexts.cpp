// Texts of the configuration data from the simulated control's text service:
// enumeration values, parameter and array-element descriptions, BICO sources
// and PLC error codes, in the configuration's language.

#include "config/qopekconfdata_p.h"
#include "configmodelbuilder.h"
#include "qopekconfdata.h"
#include "qopeklogicbasics.h"

#include <qomd.h>
#include <qosimcontrol.h>
#include <qosimmd.h>
#include <qosimtexts.h>
#include <qotrc.h>

#include <QtTest>

using QoSim::texts;

namespace {

// The text service is prepared with the handle, and the simulated control writes it to its call
// log in decimal: 0x100 shows up as 256 and 0x200 as 512 in the expected "QoMdText::init" lines.
// Changing a handle here means changing those lines too.
constexpr unsigned long s_ulHandle = 0x100;
constexpr unsigned long s_ulOtherHandle = 0x200;
const long s_lPlcCode = QoSim::code32(0x80C10001u);

// Fills the simulated control with two drive objects and their texts. Handle 0x100 uses the text
// set with the empty name. Handle 0x200 is assigned the set "hla", which holds a single English
// text for 9601. The gaps are as important as the entries: "hla" has no German texts and no
// parameter texts, 9620 has an element text for index 3 alone, and 945 has no element text, so the
// tests can tell a missing text from a wrong one.
void setUpTexts()
{
    QoSim::machineData().setHandle(static_cast<long>(s_ulHandle), QOMD_ACC_DRIVE, 1);
    QoSim::machineData().setHandle(static_cast<long>(s_ulOtherHandle), QOMD_ACC_DRIVE, 2);
    texts().assignTextSet(static_cast<long>(s_ulOtherHandle), QStringLiteral("hla"));
    texts().setEnumText(QString(), QStringLiteral("eng"), 9601, 1, QStringLiteral("Safety functions enabled"));
    texts().setEnumText(QString(), QStringLiteral("deu"), 9601, 1, QStringLiteral("Sicherheitsfunktionen frei"));
    texts().setEnumText(QString(), QStringLiteral("eng"), 9601, -1, QStringLiteral("Not set"));
    texts().setEnumText(QStringLiteral("hla"), QStringLiteral("eng"), 9601, 1, QStringLiteral("Hydraulic safety"));
    texts().setParamText(QString(), QStringLiteral("deu"), 9501, QStringLiteral("Toleranz"));
    texts().setParamText(QString(), QStringLiteral("deu"), 9620, QStringLiteral("Signalquelle"));
    texts().setArrayText(QString(), QStringLiteral("deu"), 9620, 3, QStringLiteral("STO anwählen"));
    texts().setParamText(QString(), QStringLiteral("deu"), 945, QStringLiteral("Störcode"));
    texts().setParamText(QString(), QStringLiteral("eng"), 9501, QStringLiteral("Tolerance"));
    texts().setPlcErrorText(QStringLiteral("eng"), s_lPlcCode, QStringLiteral("SPL input"), QStringLiteral("wiring"));
    texts().setPlcErrorText(QStringLiteral("deu"), s_lPlcCode, QStringLiteral("SPL-Eingang"),
                            QStringLiteral("Verdrahtung"));
}

// Builds a parameter list as a configuration would hold it. The descriptions start as "old", so
// one that an update forgets to overwrite or to empty shows up in the comparison. The type 11 in
// p108 travels with the list and is later expected in the call that prepares the text service.
QoPekDbGLParameterList parameterList(const QString& szIdentifier, unsigned long ulHandle, const QStringList& numbers)
{
    QoPekDbGLParameterList list;
    list.driveIdentifier = szIdentifier;
    list.driveHandle = static_cast<uint32_t>(ulHandle);
    list.p108 = 11;
    for (const QString& szNumber : numbers) {
        QoPekDbGLParameter parameter;
        parameter.number = szNumber;
        parameter.description = QStringLiteral("old");
        list.parameters.append(parameter);
    }
    return list;
}

QStringList descriptions(const QoPekDbGLParameterList& list)
{
    QStringList result;
    for (const QoPekDbGLParameter& parameter : list.parameters)
        result.append(parameter.description);
    return result;
}

// Counts the preparations of a text service since the call log was last cleared. Failed attempts
// are logged as well, so the number tells how often a preparation was tried, not how often it
// worked.
int textInits()
{
    return QoSim::control().callLog(QStringLiteral("QoMdText::init")).size();
}

} // namespace

class tst_QoPekTexts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void enumText_data();
    void enumText();
    void enumTextPreparesOncePerKey();
    void enumTextPassesDriveType();
    void failedPreparationKeepsKey();
    void withoutTextService();
    void parameterDescriptions();
    void parameterDescriptionsWithoutTextService();
    void plcErrorTexts();
    void bicoText_data();
    void bicoText();

private:
    QoPekConfigData* m_pConfig = nullptr;
};

// Switches on the call log and the trace capture once for the whole run. Many tests count logged
// calls, and plcErrorTexts looks for a captured trace text, which needs the trace bits set here.
void tst_QoPekTexts::initTestCase()
{
    QoSim::control().setCallLogEnabled(true);
    QoTrc::setCaptureEnabled(true);
    QVERIFY(pekTrcObj());
    pekTrcObj()->setBits(0x3FFFFFFFu);
}

// Gives each test a fresh configuration. The old instance goes before the control is reset, and
// the texts and handles are set up before the new instance is built. The drive record of handle
// 0x100 gets 11 under "108"; handle 0x200 has no drive in the model.
void tst_QoPekTexts::init()
{
    QoPekConfigData::destroyInstance();
    QoSim::control().reset();
    setUpTexts();
    m_pConfig = QoPekConfigData::getInstance();
    ConfigModelBuilder builder(m_pConfig);
    QoPekIODrive record = ConfigModelBuilder::driveRecord(s_ulHandle, 1, QStringLiteral("X1"));
    record.setData(QStringLiteral("108"), 11);
    builder.addDrive(record);
    // Building the configuration already creates text services. The log and the trace are emptied
    // last, so that the tests count just their own calls.
    QoSim::control().clearCallLog();
    QoTrc::clearCapture();
}

void tst_QoPekTexts::cleanup()
{
    QoPekConfigData::destroyInstance();
    m_pConfig = nullptr;
}

// A value with a text is answered as "[1] text", one without as the bare number. The rows miss the
// text in different ways: no text for the value, no text in the language, no drive object for the
// unit, and an access type out of range.
void tst_QoPekTexts::enumText_data()
{
    QTest::addColumn<int>("accType");
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("text");
    QTest::newRow("English") << 5 << 1 << 1 << "eng"
                             << "[1] Safety functions enabled";
    QTest::newRow("German") << 5 << 1 << 1 << "deu"
                            << "[1] Sicherheitsfunktionen frei";
    QTest::newRow("negative value with text") << 5 << 1 << -1 << "eng"
                                              << "[-1] Not set";
    QTest::newRow("negative value without text") << 5 << 1 << -3 << "eng"
                                                 << "-3";
    QTest::newRow("value without text") << 5 << 1 << 7 << "eng"
                                        << "7";
    QTest::newRow("language without texts") << 5 << 1 << 1 << "fra"
                                            << "1";
    QTest::newRow("other drive object's texts") << 5 << 2 << 1 << "eng"
                                                << "[1] Hydraulic safety";
    QTest::newRow("unit without drive object") << 5 << 9 << 1 << "eng"
                                               << "1";
    QTest::newRow("access type 22") << 22 << 1 << 1 << "eng"
                                    << "1";
    QTest::newRow("access type 0") << 0 << 1 << 1 << "eng"
                                   << "1";
    // Asks with zeros and an empty language, before anything has been prepared. A state that
    // merely has these values must not pass for a finished preparation, so the answer stays the
    // bare number.
    QTest::newRow("the start key") << 0 << 0 << 1 << ""
                                   << "1";
}

void tst_QoPekTexts::enumText()
{
    QFETCH(int, accType);
    QFETCH(int, unit);
    QFETCH(int, value);
    QFETCH(QString, language);
    QFETCH(QString, text);
    QCOMPARE(m_pConfig->getEnumText(accType, unit, 9601, value, language), text);
    // Access types outside 1 to 21 have to be turned down before the control is asked for a
    // handle. The row with 22 is just past the upper end, the one with 0 just below the lower.
    if (accType < 1 || accType > 21)
        QVERIFY(QoSim::control().callLog(QStringLiteral("QoMd::GetDcHandle")).isEmpty());
}

// Access type, unit and language together form the key of a preparation. The value is not part of
// it: asking for 1 and then for 7 costs one preparation, while a new language makes it two and a
// new unit three.
void tst_QoPekTexts::enumTextPreparesOncePerKey()
{
    QCOMPARE(m_pConfig->getEnumText(5, 1, 9601, 1, QStringLiteral("eng")),
             QStringLiteral("[1] Safety functions enabled"));
    QCOMPARE(m_pConfig->getEnumText(5, 1, 9601, 7, QStringLiteral("eng")), QStringLiteral("7"));
    QCOMPARE(textInits(), 1);
    QCOMPARE(QoSim::control().callLog(QStringLiteral("QoMd::createObject")).size(), 1);
    QVERIFY(m_pConfig->initQoMdText(5, 1, QStringLiteral("eng")));
    QCOMPARE(textInits(), 1);
    QCOMPARE(m_pConfig->getEnumText(5, 1, 9601, 1, QStringLiteral("deu")),
             QStringLiteral("[1] Sicherheitsfunktionen frei"));
    QCOMPARE(textInits(), 2);
    // Unit 2 uses the set "hla", which has no German text for 9601, hence the bare number. The
    // preparation itself still took place, as the count of three shows.
    QCOMPARE(m_pConfig->getEnumText(5, 2, 9601, 1, QStringLiteral("deu")), QStringLiteral("1"));
    QCOMPARE(textInits(), 3);
}

void tst_QoPekTexts::enumTextPassesDriveType()
{
    QVERIFY(m_pConfig->initQoMdText(5, 1, QStringLiteral("eng")));
    QVERIFY(m_pConfig->initQoMdText(5, 2, QStringLiteral("eng")));
    // The type comes from the drive with the handle; none in the model: 0.
    QCOMPARE(QoSim::control().callLog(QStringLiteral("QoMdText::init")),
             (QStringList{QStringLiteral("QoMdText::init 256 eng 11"), QStringLiteral("QoMdText::init 512 eng 0")}));
    // The private members hold the key of the last successful preparation and the type passed with
    // it. After the second call that is unit 2 with type 0; nothing of unit 1 may be left over.
    const QoPekConfigDataPriv* pPriv = QoPekConfigDataPriv::get(m_pConfig);
    QCOMPARE(pPriv->m_iMdTextAccType, 5);
    QCOMPARE(pPriv->m_iMdTextUnit, 2);
    QCOMPARE(pPriv->m_szMdTextLanguage, QStringLiteral("eng"));
    QCOMPARE(pPriv->m_iMdTextTypeId, 0);
}

// A preparation that fails must leave the previous key in force, because the text service is still
// set to it. Storing the new key too early would make the next call with that key skip the
// preparation.
void tst_QoPekTexts::failedPreparationKeepsKey()
{
    QVERIFY(m_pConfig->initQoMdText(5, 1, QStringLiteral("eng")));
    QoSim::control().injectFault(QStringLiteral("QoMdText::init"), QoSim::SIM_ERR_GENERAL, 1);
    QCOMPARE(m_pConfig->getEnumText(5, 1, 9601, 1, QStringLiteral("deu")), QStringLiteral("1"));
    // The German attempt is counted although it failed. Going back to the English key then
    // succeeds with the count still at two, so the old preparation was recognised and reused.
    QCOMPARE(textInits(), 2);
    QVERIFY(m_pConfig->initQoMdText(5, 1, QStringLiteral("eng")));
    QCOMPARE(textInits(), 2);
    // Here the failure comes earlier, when the object that leads to the handle is created. The key
    // has to stay at unit 1 in this case too.
    QoSim::control().injectFault(QStringLiteral("QoMd::createObject"), QoSim::SIM_ERR_GENERAL, 1);
    QVERIFY(!m_pConfig->initQoMdText(5, 2, QStringLiteral("eng")));
    QCOMPARE(QoPekConfigDataPriv::get(m_pConfig)->m_iMdTextUnit, 1);
}

void tst_QoPekTexts::withoutTextService()
{
    // init() has already built a configuration with a working text service, so it is torn down and
    // built again under the fault. From here on m_pConfig points to the destroyed instance; use
    // pConfig instead.
    QoPekConfigData::destroyInstance();
    // The configuration's reader asks for a text service of its own first.
    QoSim::control().injectFault(QStringLiteral("QoMdText::createObject"), QoSim::SIM_ERR_GENERAL, 2);
    QoPekConfigData* pConfig = QoPekConfigData::getInstance();
    QVERIFY(!QoPekConfigDataPriv::get(pConfig)->m_mdText);
    QVERIFY(!pConfig->initQoMdText(5, 1, QStringLiteral("eng")));
    QVERIFY(!pConfig->initQoMdText(0, 0, QString()));
    QCOMPARE(pConfig->getEnumText(5, 1, 9601, 1, QStringLiteral("eng")), QStringLiteral("1"));
    // The output texts start filled, to prove that the call empties them even when it gives up
    // with -1 for want of a text service.
    QString szText = QStringLiteral("stale"), szDetail = QStringLiteral("stale");
    QCOMPARE(pConfig->GetLumoErrorText(s_lPlcCode, szText, szDetail), -1L);
    QCOMPARE(szText, QString());
    QCOMPARE(szDetail, QString());
}

void tst_QoPekTexts::parameterDescriptions()
{
    ConfigModelBuilder builder(m_pConfig);
    // The names cover the forms a number can take. "p9620[3]" gets parameter and element text,
    // "p9620[4]" has no element text and keeps the parameter text alone, and in "p9620[1][3]" the
    // last index counts. "r0945[2]" is looked up as 945, without the leading zero. "pabc" and "p"
    // contain no number and end up empty.
    builder.addParameterList(parameterList(QStringLiteral("SERVO_X1"), s_ulHandle,
                                           {QStringLiteral("p9501"), QStringLiteral("p9620[3]"),
                                            QStringLiteral("p9620[4]"), QStringLiteral("p9620[1][3]"),
                                            QStringLiteral("r0945[2]"), QStringLiteral("pabc"), QStringLiteral("p")}));
    builder.addParameterList(parameterList(QStringLiteral("SERVO_Y1"), s_ulOtherHandle, {QStringLiteral("p9501")}));
    m_pConfig->setLanguage(QStringLiteral("deu"));
    m_pConfig->updateDbGLParameterDescriptions();
    const QMap<QString, QoPekDbGLParameterList> lists = m_pConfig->getDbGLParameterList();
    QCOMPARE(descriptions(lists.value(QStringLiteral("SERVO_X1"))),
             (QStringList{QStringLiteral("Toleranz"), QStringLiteral("Signalquelle: STO anwählen"),
                          QStringLiteral("Signalquelle"), QStringLiteral("Signalquelle: STO anwählen"),
                          QStringLiteral("Störcode"), QString(), QString()}));
    // The other drive object has its own texts: none for 9501.
    QCOMPARE(descriptions(lists.value(QStringLiteral("SERVO_Y1"))), QStringList{QString()});
    QCOMPARE(QoSim::control().callLog(QStringLiteral("QoMdText::createObject")),
             (QStringList{QStringLiteral("QoMdText::createObject QoPekParameterDescriptionReader"),
                          QStringLiteral("QoMdText::createObject QoPekParameterDescriptionReader")}));
    // The type comes from the list's own p108. That is why handle 512 gets 11 here, although the
    // model has no drive for it and enumTextPassesDriveType expects 0.
    QCOMPARE(QoSim::control().callLog(QStringLiteral("QoMdText::init")),
             (QStringList{QStringLiteral("QoMdText::init 256 deu 11"), QStringLiteral("QoMdText::init 512 deu 11")}));
    // Each of the two lists got a text service of its own, and both must be given back once the
    // descriptions are written.
    QCOMPARE(QoSim::control().callLog(QStringLiteral("QoMdText::deleteObject")).size(), 2);
    // The configuration's own text service is not touched.
    QVERIFY(!QoPekConfigDataPriv::get(m_pConfig)->m_bMdTextPrepared);

    // A second update in another language has to replace the German descriptions of the first.
    m_pConfig->setLanguage(QStringLiteral("eng"));
    m_pConfig->updateDbGLParameterDescriptions();
    QCOMPARE(descriptions(m_pConfig->getDbGLParameterList().value(QStringLiteral("SERVO_X1"))).first(),
             QStringLiteral("Tolerance"));
}

void tst_QoPekTexts::parameterDescriptionsWithoutTextService()
{
    ConfigModelBuilder builder(m_pConfig);
    // Both lists use the same handle and parameter, so the fault is the one thing that can make
    // their results differ. The failure of list "A" must not keep list "B" from getting a service
    // and its text.
    builder.addParameterList(parameterList(QStringLiteral("A"), s_ulHandle, {QStringLiteral("p9501")}));
    builder.addParameterList(parameterList(QStringLiteral("B"), s_ulHandle, {QStringLiteral("p9501")}));
    m_pConfig->setLanguage(QStringLiteral("deu"));
    // The first list in key order gets no text service: no descriptions rather than stale ones.
    QoSim::control().injectFault(QStringLiteral("QoMdText::createObject"), QoSim::SIM_ERR_GENERAL, 1);
    m_pConfig->updateDbGLParameterDescriptions();
    const QMap<QString, QoPekDbGLParameterList> lists = m_pConfig->getDbGLParameterList();
    QCOMPARE(descriptions(lists.value(QStringLiteral("A"))), QStringList{QString()});
    QCOMPARE(descriptions(lists.value(QStringLiteral("B"))), QStringList{QStringLiteral("Toleranz")});
}

void tst_QoPekTexts::plcErrorTexts()
{
    QString szText, szDetail;
    // No language has been prepared in this test yet, and the answer is the English text.
    QCOMPARE(m_pConfig->GetLumoErrorText(s_lPlcCode, szText, szDetail), 0L);
    QCOMPARE(szText, QStringLiteral("SPL input"));
    QCOMPARE(szDetail, QStringLiteral("wiring"));
    QVERIFY(
        QoTrc::capturedTexts().contains(QStringLiteral("QoPekConfigData::GetLumoErrorText long lErrNo=0x80C10001")));

    // The text service answers in the language it was last prepared for.
    m_pConfig->getEnumText(5, 1, 9601, 1, QStringLiteral("deu"));
    QCOMPARE(m_pConfig->GetLumoErrorText(s_lPlcCode, szText, szDetail), 0L);
    QCOMPARE(szText, QStringLiteral("SPL-Eingang"));
    QCOMPARE(szDetail, QStringLiteral("Verdrahtung"));

    // Error codes of the text service come back to the caller unchanged, be it the simulated "not
    // found" or the injected 0x8F000123.
    QCOMPARE(m_pConfig->GetLumoErrorText(QoSim::code32(0x80C10002u), szText, szDetail), QoSim::SIM_ERR_NOT_FOUND);
    const long lCode = QoSim::code32(0x8F000123u);
    QoSim::control().injectFault(QStringLiteral("QoMdText::GetLumoErrorText"), lCode, 1);
    QCOMPARE(m_pConfig->GetLumoErrorText(s_lPlcCode, szText, szDetail), lCode);
}

// A BICO value packs three numbers into 32 bits: the parameter in the upper 16, the drive object
// in the next 6 and the index in the low 10. For 9620 * 65536 + 3 * 1024 + 2 the text is "BICO
// 3:9620.2". The exact values 0 and 65536 have short texts of their own; 1 and 65537 lie right
// beside them and get the long form.
void tst_QoPekTexts::bicoText_data()
{
    QTest::addColumn<qulonglong>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << 0ull << "0-BICO";
    QTest::newRow("65536") << 65536ull << "1-BICO";
    QTest::newRow("65537") << 65537ull << "BICO 0:1.1";
    QTest::newRow("1024") << 1024ull << "BICO 1:0.0";
    QTest::newRow("9620, 3, 2") << (9620ull * 65536 + 3 * 1024 + 2) << "BICO 3:9620.2";
    QTest::newRow("all 32 bits") << 0xFFFFFFFFull << "BICO 63:65535.1023";
    QTest::newRow("1") << 1ull << "BICO 0:0.1";
}

void tst_QoPekTexts::bicoText()
{
    QFETCH(qulonglong, value);
    QFETCH(QString, text);
    QCOMPARE(QoPekConfigData::getBicoText(static_cast<unsigned long>(value)), text);
}

// The tests need no window system. The moc file is included below because the class with Q_OBJECT
// is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_QoPekTexts)
#include "tst_qopektexts.moc"
