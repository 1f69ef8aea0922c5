// The overview page data: the data-id table, the values as the page and the
// writers see them, the machine's own values, the match of a loaded session
// with the machine, copies, and the five sections written and read back.

#include "configmodelbuilder.h"
#include "hmitree.h"
#include "logicpeer.h"
#include "qopekconfdata.h"
#include "qopeklogic.h"
#include "qopekpageoverviewdata.h"
#include "sectionfile.h"

#include <QtTest>

#include <memory>

namespace {

// Ids 12 and 15 default to these text ids, while ids 13 and 14 use the plain words "True" and
// "False".
const QString s_yes = QStringLiteral("SESS_ELEM_TYPE_YES");
const QString s_no = QStringLiteral("SESS_ELEM_TYPE_NO");

// Name, textid attribute and data id of every element after the enclosing one.
QStringList elementsOf(QoPekXmlFileBase* pSection)
{
    QVector<QoPekXmlTplElement*> elements;
    pSection->getXmlElements(elements);
    QStringList list;
    // Entries 0 and 1 are the enclosing ones, which enclosingOf checks, so the list starts at 2.
    // An entry reads like "MachineType(1)", followed by its attributes, as in
    // "MachineSeriesMachineStartup(12) textid=True".
    for (int i = 2; i < elements.size(); ++i) {
        const QoPekXmlTplElement* e = elements.at(i);
        QString text = QStringLiteral("%1(%2)").arg(e->m_szName).arg(e->m_iType);
        for (const QoPekXmlAttribute& a : e->m_attributes)
            text += QStringLiteral(" %1=%2").arg(a.m_szName, a.m_szValue);
        list << text;
    }
    return list;
}

// Joins the names of the first two entries, so "|MachineInformation" means that the first has an
// empty name. With fewer than two entries the result is a null string and nothing is read out of
// range.
QString enclosingOf(QoPekXmlFileBase* pSection)
{
    QVector<QoPekXmlTplElement*> elements;
    pSection->getXmlElements(elements);
    return elements.size() > 1 ? elements.at(0)->m_szName + QLatin1Char('|') + elements.at(1)->m_szName : QString();
}

// A logic over a machine: 2 NC-GL axes (one of them with safe logic when
// asked), 1 DB-GL axis, 1 PLC drive and 2 more axes.
struct Machine
{
    // Axes 1 and 2 become NC-GL and axis 3 DB-GL. Axes 4 and 5 are added without an electronic
    // axis, so they count as others. With the one PLC drive, ids 3 to 6 give 2, 1, 1 and 2, the
    // numbers that the tests below expect.
    explicit Machine(bool bSafeLogic = false, const QVariant& enable = QVariant(0x40)) : logic(nullptr)
    {
        ConfigModelBuilder builder(logic.getConfigData());
        for (unsigned long n = 1; n <= 5; ++n) {
            QoPekIOAxis record =
                ConfigModelBuilder::axisRecord(n, QStringLiteral("A%1").arg(n), QStringLiteral("A%1").arg(n), n <= 2);
            // Only axis 2 can carry the value passed in, and only when bSafeLogic is set. The
            // others get 0x1, which lacks the bit 0x40, so safe logic depends on this one axis.
            record.setData(QStringLiteral("$MA_SAFE_FUNCTION_ENABLE"), n == 2 && bSafeLogic ? enable : QVariant(0x1));
            QoPekAxis* pAxis = builder.addAxis(record);
            if (n <= 2)
                builder.addElectronicAxisNcGL(pAxis);
            else if (n == 3)
                builder.addElectronicAxisDbGL(pAxis);
        }
        QoPekIODrive drive = ConfigModelBuilder::driveRecord(0x500009, 0, QStringLiteral("PLC1"));
        builder.addPlcDriveDbGL(builder.addDrive(drive));
    }
    // Sets the private flag through the test peer, so a test can switch between the two modes
    // without loading a template.
    void setTemplateActive(bool bActive) { QoPekLogicTestPeer::priv(logic)->m_bTemplateActive = bActive; }

    // Members are built in the order of their declaration, so the tree exists before the logic and
    // outlives it.
    HmiTree tree;
    QoPekLogic logic;
};

// The vector only borrows the pointers. clearData gives the object new sections, so a list taken
// before it must not be used afterwards.
QVector<QoPekXmlFileBase*> sessionSections(QoPekPageOverviewData& data)
{
    return {data.m_pSessMachineInfo, data.m_pSessModificationInfo, data.m_pSessGeneralInfo};
}

QVector<QoPekXmlFileBase*> templateSections(QoPekPageOverviewData& data)
{
    return {data.m_pTemplTemplateInfo, data.m_pTemplOverviewInfo};
}

// Template files have their own root element. The file written by hand in
// templateRoundTripWithoutLogic has to use the same name.
SectionFileOptions templateFile()
{
    SectionFileOptions options;
    options.szRootName = QStringLiteral("PEKCustomizingTemplate");
    return options;
}

} // namespace

// The page data takes no logic as an argument, yet its values depend on whether one exists. Each
// test therefore creates its Machine or QoPekLogic before the page data, or leaves it out on
// purpose.
class TstQoPekPageOverviewData : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dataIdTable()
    {
        // The row number is the data id, so valid ids run from 0 to 29.
        QCOMPARE(QoPekPageOverviewData::m_iDataPropSize, 30);
        // One id can have two element names: row 2 is SerialNumber in the template and
        // MachineSerialNumber in the session.
        const QoPekOverview_DataId& serial = QoPekPageOverviewData::m_ovwDataProp[2];
        QCOMPARE(serial.m_iTemplSection, 1);
        QCOMPARE(serial.m_szTemplElement, QStringLiteral("SerialNumber"));
        QCOMPARE(serial.m_iSessSection, 3);
        QCOMPARE(serial.m_szSessElement, QStringLiteral("MachineSerialNumber"));
        QCOMPARE(serial.m_szLabelTextId, QStringLiteral("OVW_SERIALNUMBER"));
        QCOMPARE(serial.m_iGroup, 6);
        QCOMPARE(serial.m_iOverviewIdx, 2);
        QCOMPARE(serial.m_iValueKind, 1);
        const QoPekOverview_DataId& comments = QoPekPageOverviewData::m_ovwDataProp[23];
        QCOMPARE(comments.m_szLabelTextId, QStringLiteral("OVW_MOD_COMMENTS"));
        QCOMPARE(comments.m_iOverviewIdx, -1);
        // Row 29 exists only in the template, so its session section is 0. Its overview index is
        // 23, which shows that this index cannot be taken from the id.
        const QoPekOverview_DataId& modify = QoPekPageOverviewData::m_ovwDataProp[29];
        QCOMPARE(modify.m_szTemplElement, QStringLiteral("ModifyDateTime"));
        QCOMPARE(modify.m_iSessSection, 0);
        QCOMPARE(modify.m_iOverviewIdx, 23);

        // A record that is not taken from the table still has defined numbers.
        const QoPekOverview_DataId empty;
        QCOMPARE(empty.m_iTemplSection, 0);
        QCOMPARE(empty.m_iSessSection, 0);
        QCOMPARE(empty.m_iGroup, 0);
        QCOMPARE(empty.m_iOverviewIdx, -1);
        QCOMPARE(empty.m_iValueKind, 0);
        QVERIFY(empty.m_szSessElement.isEmpty());
        QoPekOverview_DataId copy(serial);
        QCOMPARE(copy.m_szSessElement, serial.m_szSessElement);
        // The copy held group 6 from the serial number row, so 0 afterwards shows that assignment
        // overwrites the numbers too.
        copy = comments;
        QCOMPARE(copy.m_iGroup, 0);
    }

    // The expected lists fix the names, the ids and the order of the elements in each section. A
    // change to the table that renames or moves an element shows up here first.
    void sectionElements()
    {
        QoPekPageOverviewData data;
        QCOMPARE(enclosingOf(data.m_pSessMachineInfo), QStringLiteral("|MachineInformation"));
        QCOMPARE(data.m_pSessMachineInfo->getFirstXmlKey(), QString());
        // Ids 10 and 11 are missing because they belong to the general section, and 14 because it
        // belongs to the modification section. Only 12 and 15 carry the textid attribute, as their
        // values are text ids.
        QCOMPARE(elementsOf(data.m_pSessMachineInfo),
                 QStringList({"MachineDesignation(0)", "MachineType(1)", "MachineSerialNumber(2)",
                              "MachineNumberOfElectronicNCAxesNcGL(3)", "MachineNumberOfElectronicNCAxesDbGL(4)",
                              "MachineNumberOfElectronicPLCDrivesDbGL(5)", "MachineNumberOfOtherAxes(6)",
                              "MachineManufacturer(7)", "MachinePLCManufacturer(8)", "MachineUltimateCustomer(9)",
                              "MachineSeriesMachineStartup(12) textid=True", "MachineUsesSafeProgrammableLogic(13)",
                              "MachineUsesSafeProgLogicText(15) textid=True", "MachineTestDateTime(16)"}));
        QCOMPARE(enclosingOf(data.m_pSessModificationInfo), QStringLiteral("|ModificationInformation"));
        QCOMPARE(elementsOf(data.m_pSessModificationInfo),
                 QStringList({"ModificationPresent(14)", "ModificationDocument(17)", "ModificationDescription(18)",
                              "ModificationReason(19)", "ModificationVerifyTests(20)", "ModificationMfrCompliance(21)",
                              "ModificationResponsiblePerson(22)", "ModificationAdditionalComments(23)"}));
        QCOMPARE(enclosingOf(data.m_pSessGeneralInfo), QStringLiteral("|GeneralInformation"));
        QCOMPARE(elementsOf(data.m_pSessGeneralInfo), QStringList({"TestDate(10)", "TestNameOfTester(11)"}));
        QCOMPARE(enclosingOf(data.m_pTemplOverviewInfo), QStringLiteral("|OverviewInfo"));
        // Id 12 has no textid attribute here, unlike in the session: a template stores it as a
        // plain "True". The derived text of id 15 has no element in the template.
        QCOMPARE(elementsOf(data.m_pTemplOverviewInfo),
                 QStringList({"MachineDesignation(0)", "MachineType(1)", "SerialNumber(2)",
                              "NumberOfElectronicNCAxesNcGL(3)", "NumberOfElectronicNCAxesDbGL(4)",
                              "NumberOfElectronicPLCDrivesDbGL(5)", "NumberOfOtherAxes(6)", "Manufacturer(7)",
                              "PLCManufacturer(8)", "UltimateCustomer(9)", "SeriesMachineStartup(12)",
                              "UsesSafeProgrammableLogic(13)"}));
        QCOMPARE(enclosingOf(data.m_pTemplTemplateInfo), QStringLiteral("|TemplateInfo"));
        QCOMPARE(elementsOf(data.m_pTemplTemplateInfo),
                 QStringList({"TemplateName(24)", "ApplicationName(25)", "Description(26)", "AuthorName(27)",
                              "CreateDateTime(28)", "ModifyDateTime(29)"}));
    }

    // Without a logic, getData returns an empty string even for id 0, which was stored just
    // before. The value for id 14 is stored all the same, as isModificationDocument shows at the
    // end.
    void withoutLogic()
    {
        QoPekPageOverviewData data;
        data.setData(0, QStringLiteral("Mill 1"));
        data.setData(14, QStringLiteral("True"));
        QCOMPARE(data.getData(0), QString());
        QCOMPARE(data.getData(3), QString());
        QCOMPARE(data.getData(12), QString());
        data.readConfData();
        QVERIFY(data.m_mapConfData.isEmpty());
        // What is stored does not need a logic.
        QVERIFY(data.isModificationDocument());
    }

    // The logic exists but readConfData is not called, so every value read first is a default: "0"
    // for a count, "False" for 13 and 14, and the "no" text id for 12 and 15.
    void defaultsAndDerivedValues()
    {
        HmiTree tree;
        QoPekLogic logic(nullptr);
        QVERIFY(logic.getOverviewData());
        QCOMPARE(logic.getOverviewData(), logic.getOverviewData());
        QoPekPageOverviewData data;
        // Before any configuration read.
        QCOMPARE(data.getData(3), QStringLiteral("0"));
        QCOMPARE(data.getData(13), QStringLiteral("False"));
        QCOMPARE(data.getData(15), s_no);
        QCOMPARE(data.getData(12), s_no);
        QCOMPARE(data.getData(14), QStringLiteral("False"));
        QCOMPARE(data.getData(0), QString());
        // The first id past the table gives an empty string, not a read out of range.
        QCOMPARE(data.getData(30), QString());
        QVERIFY(!data.isModificationDocument());
        data.setData(14, QStringLiteral("true"));
        QCOMPARE(data.getData(14), QStringLiteral("true"));
        // The comparison is case-sensitive: "true" is stored and returned as it is, but only
        // "True" makes this a modification document.
        QVERIFY(!data.isModificationDocument());
        data.setData(14, QStringLiteral("True"));
        QVERIFY(data.isModificationDocument());
        // Id 15 is derived, so setData drops the value and leaves no entry in the map.
        data.setData(15, s_yes);
        QVERIFY(!data.m_mapData.contains(15));
        // An id outside the table is still stored and returned, so the table does not limit what
        // setData accepts.
        data.setData(42, QStringLiteral("x"));
        QCOMPARE(data.getData(42), QStringLiteral("x"));
    }

    void machineValuesWithoutTemplate_data()
    {
        QTest::addColumn<bool>("templateActive");
        QTest::addColumn<QStringList>("values"); // ids 3, 4, 5, 6, 13, 15
        // Without a template the machine's values win over the stored "5" and "TRUE". With one,
        // the stored values win, and ids 4 to 6 come back empty because nothing was stored for
        // them, although the machine has counts.
        QTest::newRow("machine") << false << QStringList{"2", "1", "1", "2", "True", s_yes};
        QTest::newRow("template") << true << QStringList{"5", "", "", "", "TRUE", s_yes};
    }

    void machineValuesWithoutTemplate()
    {
        QFETCH(bool, templateActive);
        QFETCH(QStringList, values);
        Machine machine(true);
        machine.setTemplateActive(templateActive);
        QoPekPageOverviewData data;
        data.readConfData();
        // Stored after readConfData and different from the machine's 2 and "True", so the result
        // shows which of the two sources getData used.
        data.setData(3, QStringLiteral("5"));
        data.setData(13, QStringLiteral("TRUE"));
        const QStringList got{data.getData(3), data.getData(4),  data.getData(5),
                              data.getData(6), data.getData(13), data.getData(15)};
        QCOMPARE(got, values);
    }

    void safeLogicFlag_data()
    {
        QTest::addColumn<bool>("safeLogic");
        QTest::addColumn<QVariant>("enable");
        QTest::addColumn<bool>("used");
        // 0x41 contains the bit 0x40, while 0x3f sets the six bits below it and not the bit
        // itself. Text that is no number and a missing value both count as not used. In the last
        // row the value is ignored, as axis 2 gets 0x1.
        QTest::newRow("bit 0x40") << true << QVariant(0x41) << true;
        QTest::newRow("other bits") << true << QVariant(0x3f) << false;
        QTest::newRow("no number") << true << QVariant(QStringLiteral("on")) << false;
        QTest::newRow("no value") << true << QVariant() << false;
        QTest::newRow("no axis with it") << false << QVariant() << false;
    }

    void safeLogicFlag()
    {
        QFETCH(bool, safeLogic);
        QFETCH(QVariant, enable);
        QFETCH(bool, used);
        Machine machine(safeLogic, enable);
        QoPekPageOverviewData data;
        data.readConfData();
        // The map of the machine's values holds a flag, which getData turns into the words "True"
        // or "False".
        QCOMPARE(data.m_mapConfData.value(13).toBool(), used);
        QCOMPARE(data.getData(13), used ? QStringLiteral("True") : QStringLiteral("False"));
    }

    // readConfData replaces only the machine's values.
    void readConfDataKeepsStoredValues()
    {
        Machine machine;
        QoPekPageOverviewData data;
        data.setData(0, QStringLiteral("Mill 1"));
        // Id 20 is not a value of the machine. That it is gone after the call shows that
        // readConfData empties this map before filling it, while the stored "Mill 1" lives in the
        // other map and stays.
        data.m_mapConfData.insert(20, QStringLiteral("stale"));
        data.readConfData();
        QCOMPARE(data.getData(0), QStringLiteral("Mill 1"));
        QVERIFY(!data.m_mapConfData.contains(20));
        QCOMPARE(data.m_mapConfData.value(3).toInt(), 2);
    }

    // All four counts and the safe logic flag have to agree. An empty flag counts as no safe
    // logic, so it fails against a machine that uses it. An empty count is 0: in the last row that
    // is 0 PLC drives against the machine's 1.
    void matchWithMachine_data()
    {
        QTest::addColumn<bool>("machineSafeLogic");
        QTest::addColumn<QStringList>("file"); // ids 3, 4, 5, 6, 13
        QTest::addColumn<bool>("match");
        QTest::newRow("same, with safe logic") << true << QStringList{"2", "1", "1", "2", "true"} << true;
        QTest::newRow("file says no safe logic") << true << QStringList{"2", "1", "1", "2", "False"} << false;
        QTest::newRow("file says nothing of it") << true << QStringList{"2", "1", "1", "2", ""} << false;
        QTest::newRow("neither uses safe logic") << false << QStringList{"2", "1", "1", "2", "False"} << true;
        QTest::newRow("other NC-GL count") << false << QStringList{"3", "1", "1", "2", "False"} << false;
        QTest::newRow("other count of others") << false << QStringList{"2", "1", "1", "0", "False"} << false;
        QTest::newRow("missing count is 0") << false << QStringList{"2", "1", "", "2", "False"} << false;
    }

    void matchWithMachine()
    {
        QFETCH(bool, machineSafeLogic);
        QFETCH(QStringList, file);
        QFETCH(bool, match);
        Machine machine(machineSafeLogic);
        QoPekPageOverviewData data;
        data.readConfData();
        // The ids run parallel to the columns of the row. With no template active, getData would
        // return the machine's own values here, so the match has to look at what was stored.
        const int ids[] = {3, 4, 5, 6, 13};
        for (int i = 0; i < 5; ++i)
            data.setData(ids[i], file.at(i));
        QCOMPARE(data.getConfDataMatchFileData(), match);
    }

    void clearData()
    {
        Machine machine;
        QoPekPageOverviewData data;
        data.readConfData();
        data.setData(0, QStringLiteral("Mill 1"));
        // One session section and one template section are filled, so the test sees both kinds
        // emptied.
        data.m_pSessMachineInfo->setXmlValue(QStringLiteral("MachineDesignation"), QStringLiteral("Mill 1"));
        data.m_pTemplTemplateInfo->setXmlValue(QStringLiteral("TemplateName"), QStringLiteral("T"));
        data.clearData();
        QVERIFY(data.m_mapData.isEmpty());
        // The machine's values survive clearData, so the count is still 2 without another
        // readConfData.
        QCOMPARE(data.getData(3), QStringLiteral("2"));
        QVERIFY(data.m_pSessMachineInfo->getXmlValue(QStringLiteral("MachineDesignation")).isEmpty());
        QVERIFY(data.m_pTemplTemplateInfo->getXmlValue(QStringLiteral("TemplateName")).isEmpty());
        // The new sections belong to the same object.
        data.m_pSessGeneralInfo->setXmlValue(QStringLiteral("TestNameOfTester"), QStringLiteral("A. Tester"));
        // This call moves the element values into the map of the object that owns the section. A
        // new section tied to another object would leave id 11 empty here.
        data.m_pSessGeneralInfo->updateDataFromXml();
        QCOMPARE(data.getData(11), QStringLiteral("A. Tester"));
    }

    // Copies own their sections, which store into the copy (the sanitizer
    // build checks that source and copy free only their own).
    void copies()
    {
        // The logic is needed only because getData returns nothing without one.
        HmiTree tree;
        QoPekLogic logic(nullptr);
        auto pSource = std::make_unique<QoPekPageOverviewData>();
        pSource->setData(11, QStringLiteral("A. Tester"));
        // The map holds "A. Tester" and the section "B. Tester". The different values show that a
        // copy takes over both as they are and does not rebuild one from the other.
        pSource->m_pSessGeneralInfo->setXmlValue(QStringLiteral("TestNameOfTester"), QStringLiteral("B. Tester"));
        QoPekPageOverviewData copy(*pSource);
        QVERIFY(copy.m_pSessGeneralInfo != pSource->m_pSessGeneralInfo);
        QCOMPARE(copy.getData(11), QStringLiteral("A. Tester"));
        QCOMPARE(copy.m_pSessGeneralInfo->getXmlValue(QStringLiteral("TestNameOfTester")), QStringLiteral("B. Tester"));
        // The section has to store into the copy. If it still pointed to its old owner, the source
        // would change to "B. Tester" and the copy would keep "A. Tester".
        copy.m_pSessGeneralInfo->updateDataFromXml();
        QCOMPARE(copy.getData(11), QStringLiteral("B. Tester"));
        QCOMPARE(pSource->getData(11), QStringLiteral("A. Tester"));

        QoPekPageOverviewData assigned;
        assigned = *pSource;
        // Self-assignment must not free the sections it is about to copy. The source is then
        // destroyed before anything is read, so the values have to be the object's own.
        assigned = assigned;
        pSource.reset();
        QCOMPARE(assigned.getData(11), QStringLiteral("A. Tester"));
        assigned.m_pTemplTemplateInfo->setXmlValue(QStringLiteral("AuthorName"), QStringLiteral("C"));
        assigned.m_pTemplTemplateInfo->updateDataFromXml();
        QCOMPARE(assigned.getData(27), QStringLiteral("C"));
    }

    void sessionWrittenWithNothingStored_data()
    {
        QTest::addColumn<bool>("safeLogic");
        QTest::newRow("without safe logic") << false;
        QTest::newRow("with safe logic") << true;
    }

    void sessionWrittenWithNothingStored()
    {
        QFETCH(bool, safeLogic);
        Machine machine(safeLogic);
        QoPekPageOverviewData data;
        data.readConfData();
        // Fills the section without writing a file. With nothing stored, the counts and flags come
        // from the machine, and id 12 falls back to its default text id.
        data.m_pSessMachineInfo->updateXmlFromData();
        QoPekXmlFileBase* s = data.m_pSessMachineInfo;
        QCOMPARE(s->getXmlValue(QStringLiteral("MachineNumberOfElectronicNCAxesNcGL")), QStringLiteral("2"));
        QCOMPARE(s->getXmlValue(QStringLiteral("MachineNumberOfElectronicNCAxesDbGL")), QStringLiteral("1"));
        QCOMPARE(s->getXmlValue(QStringLiteral("MachineNumberOfElectronicPLCDrivesDbGL")), QStringLiteral("1"));
        QCOMPARE(s->getXmlValue(QStringLiteral("MachineNumberOfOtherAxes")), QStringLiteral("2"));
        QCOMPARE(s->getXmlValue(QStringLiteral("MachineUsesSafeProgrammableLogic")),
                 safeLogic ? QStringLiteral("True") : QStringLiteral("False"));
        QCOMPARE(s->getXmlValue(QStringLiteral("MachineUsesSafeProgLogicText")), safeLogic ? s_yes : s_no);
        QCOMPARE(s->getXmlValue(QStringLiteral("MachineSeriesMachineStartup")), s_no);
        // Ids without a stored value, a machine value or a default stay empty.
        QVERIFY(s->getXmlValue(QStringLiteral("MachineDesignation")).isEmpty());
        QVERIFY(s->getXmlValue(QStringLiteral("MachineTestDateTime")).isEmpty());
    }

    void sessionRoundTrip_data()
    {
        QTest::addColumn<bool>("templateActive");
        QTest::newRow("without template") << false;
        QTest::newRow("with template") << true;
    }

    void sessionRoundTrip()
    {
        QFETCH(bool, templateActive);
        Machine machine(true);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("atcert.xml"));
        QoPekPageOverviewData written;
        // Has to come before the writing, as the counts in the file are taken from the machine's
        // values.
        written.readConfData();
        // The characters < > and & have a meaning in XML, so this value comes back unchanged only
        // if it is escaped on writing and unescaped on reading.
        written.setData(0, QStringLiteral("Mill <1> & 2"));
        written.setData(12, s_yes);
        written.setData(14, QStringLiteral("True"));
        written.setData(17, QStringLiteral("MOD-7"));
        written.setData(11, QStringLiteral("A. Tester"));
        // Sets the date in the section itself, not through setData. The reading side then finds it
        // under id 10.
        written.m_pSessGeneralInfo->updateCertificateGenerationDate();
        QVERIFY(writeSectionFile(file, sessionSections(written)));
        QCOMPARE(written.m_pSessGeneralInfo->getXmlValue(QStringLiteral("TestDate")),
                 QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat));

        // Switched only after the writing, so both rows read the same file, with "True" for safe
        // logic. Any difference comes from the reading.
        machine.setTemplateActive(templateActive);
        QoPekPageOverviewData read;
        // Stored before the reading to show who wins: an active template keeps this "False",
        // otherwise the file's "True" replaces it.
        read.setData(13, QStringLiteral("False"));
        // One result for each section, and 0 for all three here.
        QCOMPARE(readSectionFile(file, sessionSections(read)), QVector<long>({0, 0, 0}));
        QCOMPARE(read.m_mapData.value(0), QStringLiteral("Mill <1> & 2"));
        QCOMPARE(read.m_mapData.value(12), s_yes);
        QCOMPARE(read.m_mapData.value(3), QStringLiteral("2"));
        QCOMPARE(read.m_mapData.value(11), QStringLiteral("A. Tester"));
        QCOMPARE(read.m_mapData.value(10), QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat));
        QVERIFY(read.isModificationDocument());
        QCOMPARE(read.m_mapData.value(17), QStringLiteral("MOD-7"));
        // A template decides on the safe logic; the derived text is never stored.
        QCOMPARE(read.m_mapData.value(13), templateActive ? QStringLiteral("False") : QStringLiteral("True"));
        QVERIFY(!read.m_mapData.contains(15));
        read.readConfData();
        // With a template the stored flag is still "False" while the machine uses safe logic, so
        // the match fails. Without one, all five values agree.
        QCOMPARE(read.getConfDataMatchFileData(), !templateActive);
    }

    void templateRoundTrip()
    {
        Machine machine;
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("customtemplate.xml"));
        QoPekPageOverviewData written;
        // With the flag set, the stored 7 is written. Without it, the machine's count would take
        // its place.
        machine.setTemplateActive(true);
        written.setData(12, s_yes);
        written.setData(3, QStringLiteral("7"));
        written.setData(24, QStringLiteral("Line 3"));
        written.setData(26, QStringLiteral("for the line"));
        QVERIFY(writeSectionFile(file, templateSections(written), templateFile()));
        // The text id stored for id 12 is turned into "True" on the way into a template, whereas a
        // session keeps the text id.
        QCOMPARE(written.m_pTemplOverviewInfo->getXmlValue(QStringLiteral("SeriesMachineStartup")),
                 QStringLiteral("True"));
        // Nothing was stored for id 13, so the default is written.
        QCOMPARE(written.m_pTemplOverviewInfo->getXmlValue(QStringLiteral("UsesSafeProgrammableLogic")),
                 QStringLiteral("False"));
        QCOMPARE(written.m_pTemplOverviewInfo->getXmlValue(QStringLiteral("NumberOfElectronicNCAxesNcGL")),
                 QStringLiteral("7"));

        QoPekPageOverviewData read;
        readSectionFile(file, templateSections(read));
        // Stored as the template says, but the axis counts are the machine's.
        QCOMPARE(read.m_mapData.value(12), QStringLiteral("True"));
        // The file says 7, but the stored count is the machine's 2. The test does not call
        // readConfData on this object, so the reading itself fetches the counts.
        QCOMPARE(read.m_mapData.value(3), QStringLiteral("2"));
        QCOMPARE(read.m_mapData.value(6), QStringLiteral("2"));
        QCOMPARE(read.m_mapData.value(24), QStringLiteral("Line 3"));
        QCOMPARE(read.m_mapData.value(26), QStringLiteral("for the line"));
    }

    void templateRoundTripWithoutLogic()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("customtemplate.xml"));
        {
            HmiTree tree;
            // The block ends before the reading starts, which closes the file and so flushes it.
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Written by hand so that most elements are missing. It also puts OverviewInfo before
            // TemplateInfo, the reverse of the order in templateSections.
            f.write("<PEKCustomizingTemplate>\n  <OverviewInfo>\n"
                    "    <NumberOfElectronicNCAxesNcGL>7</NumberOfElectronicNCAxesNcGL>\n"
                    "  </OverviewInfo>\n  <TemplateInfo>\n    <TemplateName>Line 3</TemplateName>\n"
                    "  </TemplateInfo>\n</PEKCustomizingTemplate>\n");
        }
        QoPekPageOverviewData read;
        read.m_pTemplTemplateInfo->setXmlValue(QStringLiteral("Description"), QStringLiteral("before"));
        readSectionFile(file, templateSections(read));
        // With no machine to ask, the count from the file is kept, unlike the 2 in
        // templateRoundTrip.
        QCOMPARE(read.m_mapData.value(3), QStringLiteral("7"));
        // An element the file lacks gives the value the section held.
        QCOMPARE(read.m_mapData.value(26), QStringLiteral("before"));
        QCOMPARE(read.m_mapData.value(25), QString());
        // value() gives an empty string for a missing key too, so only contains() shows that the
        // empty value was really stored.
        QVERIFY(read.m_mapData.contains(25));
    }
};

QTEST_GUILESS_MAIN(TstQoPekPageOverviewData)
#include "tst_qopekpageoverviewdata.moc"
