// The drive-based safety parameter list: the list file and its sections,
// the order of the whole list, and one drive's record with values,
// attributes and descriptions.

#include "config/qopekconfdata_p.h"
#include "qopekconfdata.h"
#include "qopekmachinemodel.h"
#include "qopekparameterlistfilereader.h"
#include "qopekreaderrecords.h"

#include "hmitree.h"
#include "tracecapture.h"

#include <qosimcontrol.h>
#include <qosimmd.h>
#include <qosimtexts.h>

#include <QtTest>

#include <algorithm>

namespace {

// The directory macro has to expand to a string literal, since it is joined with the subdirectory
// at compile time. The file name is read as Latin-1.
QString fixture(const char* name)
{
    return QStringLiteral(QOPEK_TEST_DATA_DIR "/paramlist/") + QString::fromLatin1(name);
}

// Converts to QStringList, so that results can be compared with short literal lists.
QStringList toList(const QVector<QString>& names)
{
    return QStringList(names.cbegin(), names.cend());
}

// A reader with fixed sections, counting its calls.
class FixedReader : public QoPekParameterListReaderIfc
{
public:
    QVector<QString> common;
    QVector<QString> device;
    QVector<QString> getParameterList() override
    {
        // The sum is a new vector, so sorting it leaves both sections in their own order. Names
        // that stand in both sections are kept twice.
        QVector<QString> all = common + device;
        std::sort(all.begin(), all.end(), lessByParameterNumber);
        return all;
    }
    // Returned unsorted on purpose: the view 1 row of driveRecord() expects exactly this order.
    QVector<QString> getCommonParameterList() override { return common; }
    QVector<QString> getDeviceParameterList() override { return device; }
    virtual ~FixedReader() = default;
};

// Writes the attributes as "name=value", separated by blanks and in their stored order, so one
// text comparison checks selection, values and order together.
QString attributesText(const QVector<QoPekXmlAttribute>& attributes)
{
    QStringList parts;
    for (const QoPekXmlAttribute& attribute : attributes)
        parts.append(attribute.m_szName + QLatin1Char('=') + attribute.m_szValue);
    return parts.join(QLatin1Char(' '));
}

} // namespace

// Qt Test calls initTestCase() once, and init() and cleanup() around each test function and each
// data row. Every row therefore starts with a reset simulation, a new file tree and no
// configuration instance left over from the row before.
class tst_QoPekParameterList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void sections();
    void badFiles_data();
    void badFiles();
    void foundThroughFileSearch();
    void sortOrder_data();
    void sortOrder();
    void appendUnique();
    void driveRecord_data();
    void driveRecord();
    void noDrive();
    void equality();
    void descriptionsWithoutTextService();

private:
    std::unique_ptr<HmiTree> m_hmi;
};

void tst_QoPekParameterList::initTestCase()
{
    // Enabled once for the whole run, while init() resets the simulation before every test. The
    // tests that read the call log depend on this setting surviving the reset.
    QoSim::control().setCallLogEnabled(true);
}

void tst_QoPekParameterList::init()
{
    QoSim::control().reset();
    m_hmi.reset(new HmiTree);
}

void tst_QoPekParameterList::cleanup()
{
    // The configuration is a single instance. Destroying it here keeps its language and stored
    // lists out of the next test, where getInstance() builds a new one. It goes first, while the
    // file tree still exists.
    QoPekConfigData::destroyInstance();
    m_hmi.reset();
    QoSim::control().reset();
}

void tst_QoPekParameterList::sections()
{
    QoPekParameterListFileReader reader(fixture("good.xml"));
    // The common section comes back in file order, unsorted and including an entry with an empty
    // name.
    QCOMPARE(toList(reader.getCommonParameterList()), (QStringList{"r9722", "p9399[1]", "p9501", "p9399", QString()}));
    QCOMPARE(toList(reader.getDeviceParameterList()), (QStringList{"p9501", "p9328[1]"}));
    // Both sections sorted; a name of both sections stands twice.
    const QStringList all = toList(reader.getParameterList());
    // Five common names and two device names make seven, as nothing is dropped or merged.
    QCOMPARE(all.size(), 7);
    // The empty name contains no number, counts as 0 and so stands before 9328.
    QCOMPARE(all.mid(0, 2), (QStringList{QString(), "p9328[1]"}));
    QCOMPARE(all.mid(2), (QStringList{"p9399", "p9399[1]", "p9501", "p9501", "r9722"}));
}

void tst_QoPekParameterList::badFiles_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("trace");
    // The last column is only a part of the expected trace text, so the exact wording and position
    // in the message may vary.
    QTest::newRow("damaged") << fixture("damaged.xml") << "line";
    QTest::newRow("empty") << fixture("empty.xml") << "line";
    QTest::newRow("missing") << fixture("missing.xml") << "cannot open";
    QTest::newRow("nested too deeply") << fixture("deeply-nested.xml") << "nested deeper than 256 levels";
    QTest::newRow("no section") << QStringLiteral(QOPEK_TEST_DATA_DIR "/xml/indented-parents.xml") << "no section";
}

void tst_QoPekParameterList::badFiles()
{
    QFETCH(QString, path);
    QFETCH(QString, trace);
    QoPekParameterListFileReader reader(path);
    // The reader is created outside the capture, so this also requires that the file is read and
    // its problem traced by the first getter, not by the constructor. The checks inside the lambda
    // return from the lambda only.
    QStringList texts = captureTraceTexts([&reader] {
        QVERIFY(reader.getCommonParameterList().isEmpty());
        QVERIFY(reader.getParameterList().isEmpty());
    });
    const bool bTraced = std::any_of(texts.cbegin(), texts.cend(), [&](const QString& t) { return t.contains(trace); });
    // Prints all captured texts on failure, which shows what was traced instead.
    QVERIFY2(bTraced, qPrintable(texts.join(QLatin1Char('\n'))));
}

void tst_QoPekParameterList::foundThroughFileSearch()
{
    // The inner parentheses are needed, as without them the line would declare a function. An
    // empty path starts the file search, which finds nothing because the tree does not hold the
    // file yet.
    QoPekParameterListFileReader none((QString()));
    QVERIFY(none.getFilePath().isEmpty());
    QVERIFY(none.getCommonParameterList().isEmpty());
    QFile good(fixture("good.xml"));
    QVERIFY(good.open(QIODevice::ReadOnly));
    QVERIFY(m_hmi->writeFile(QStringLiteral("oem/appl/qopekparamconfig.xml"), good.readAll()));
    // Drops the search made for the first reader, so that the log compared below holds exactly one
    // entry.
    QoSim::control().clearCallLog();
    QoPekParameterListFileReader reader((QString()));
    QCOMPARE(reader.getFilePath(), m_hmi->path(QStringLiteral("oem/appl/qopekparamconfig.xml")));
    QCOMPARE(QoSim::control().callLog(QStringLiteral("QoHmiFileAccessQt::searchFile")),
             QStringList{QStringLiteral("QoHmiFileAccessQt::searchFile qopekparamconfig.xml appl")});
    QCOMPARE(reader.getDeviceParameterList().size(), 2);
    // The sections are read once: a changed file counts from the next reader on.
    QVERIFY(m_hmi->writeFile(QStringLiteral("oem/appl/qopekparamconfig.xml"), "<x><Kolt_2/></x>"));
    // Still the two names of the first read, although the file has been replaced. The reader keeps
    // its sections for its whole lifetime.
    QCOMPARE(reader.getDeviceParameterList().size(), 2);
}

void tst_QoPekParameterList::sortOrder_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("less");
    QTest::newRow("by number") << "p9399"
                               << "p9501" << true;
    QTest::newRow("prefix does not count") << "r9722"
                                           << "p9501" << false;
    QTest::newRow("no index before index") << "p9399"
                                           << "p9399[1]" << true;
    // Indexes compare as numbers: 2 comes before 10, whereas a text comparison would put "10"
    // first.
    QTest::newRow("index by value") << "p9328[2]"
                                    << "p9328[10]" << true;
    // Names that differ only in their prefix are equivalent, so neither is less than the other.
    // std::sort needs this strict ordering, and it may leave such names in either order.
    QTest::newRow("equal") << "p9501"
                           << "r9501" << false;
    QTest::newRow("no number counts as 0") << "pabc"
                                           << "p1" << true;
}

void tst_QoPekParameterList::sortOrder()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, less);
    QCOMPARE(lessByParameterNumber(a, b), less);
}

void tst_QoPekParameterList::appendUnique()
{
    const QVector<QString> entries{"p9501", "r9722", "p9501", "p10032"};
    QStringList target{QStringLiteral("1")};
    appendUniqueParameterNumbers(entries.cbegin(), entries.cend(), QStringList{QStringLiteral("9722")}, target);
    // The prefixes are removed and 9722 is left out because it is in the exclusion list. The
    // existing entry stays in front. 9501 appears twice, as neither the target nor the earlier
    // entries are searched for duplicates.
    QCOMPARE(target, (QStringList{"1", "9501", "9501", "10032"}));
}

void tst_QoPekParameterList::driveRecord_data()
{
    QTest::addColumn<unsigned long>("view");
    QTest::addColumn<QStringList>("numbers");
    // View 1 uses the common section alone and keeps its order. View 3 uses the full list of the
    // reader, which adds p9601 and is sorted by number.
    QTest::newRow("view 1: common list in file order") << 1ul << QStringList{"p9501", "p9328[1]", "p9399"};
    QTest::newRow("view 3: both lists sorted") << 3ul << QStringList{"p9328[1]", "p9399", "p9501", "p9601"};
}

void tst_QoPekParameterList::driveRecord()
{
    QFETCH(unsigned long, view);
    QFETCH(QStringList, numbers);
    QoSim::machineData().setHandle(0x100, QoSim::MD_AREA_DRIVE, 1);
    QoSim::Texts& texts = QoSim::texts();
    texts.setParamText(QString(), QStringLiteral("deu"), 9501, QStringLiteral("Toleranz"));
    texts.setParamText(QString(), QStringLiteral("deu"), 9328, QStringLiteral("Grenzen"));
    texts.setArrayText(QString(), QStringLiteral("deu"), 9328, 1, QStringLiteral("Stufe 2"));

    QoPekIODrive record;
    record.setHandle(0x100);
    record.setIdentifier(QStringLiteral("SERVO_X1"));
    record.setDoView(view);
    // This value is used twice: it appears as p108 in the result, and it is the last argument in
    // the logged initialisation of the text service.
    record.setData(QStringLiteral("108"), 11);
    record.setData(QStringLiteral("9501"), 12.5);
    record.setAttribute(QStringLiteral("9501"), QStringLiteral("displaytype"), QStringLiteral("1"));
    record.setAttribute(QStringLiteral("9501"), QStringLiteral("decimalplaces"), QStringLiteral("3"));
    record.setAttribute(QStringLiteral("9501"), QStringLiteral("enum"), QStringLiteral("5_1_9501"));
    record.setAttribute(QStringLiteral("9501"), QStringLiteral("unit"), QStringLiteral("7"));
    record.setData(QStringLiteral("9601"), 255);
    record.setAttribute(QStringLiteral("9601"), QStringLiteral("displaytype"), QStringLiteral("3"));
    QoPekDrive drive(&record);
    QoPekCU unit;
    unit.setName(QStringLiteral("CU_3.3:1"));
    drive.setCU(&unit);

    FixedReader reader;
    reader.common = {"p9501", "p9328[1]", "p9399"};
    reader.device = {"p9601"};
    QoPekConfigData* pConfig = QoPekConfigData::getInstance();
    pConfig->setLanguage(QStringLiteral("deu"));
    // Cleared directly before the call under test, so the log holds only what building this one
    // list causes.
    QoSim::control().clearCallLog();
    const QoPekDbGLParameterList list = QoPekConfigDataPriv::get(pConfig)->getDbGLParameterList(&drive, reader);
    // No axis is linked to the drive, so this text stays empty. The unit is linked and supplies
    // its name.
    QCOMPARE(list.axisSpindle, QString());
    QCOMPARE(list.cuIdentifier, QStringLiteral("CU_3.3:1"));
    QCOMPARE(list.driveIdentifier, QStringLiteral("SERVO_X1"));
    QCOMPARE(list.mtnFctDriveIdentifier, QStringLiteral("SERVO_X1"));
    QCOMPARE(list.driveHandle, 0x100u);
    QCOMPARE(list.p108, int64_t(11));
    QStringList listed;
    for (const QoPekDbGLParameter& parameter : list.parameters)
        listed.append(parameter.number);
    // Checked before the details, because the loop below looks only at entries that exist and
    // would pass silently if one were missing.
    QCOMPARE(listed, numbers);
    for (const QoPekDbGLParameter& parameter : list.parameters) {
        if (parameter.number == QLatin1String("p9501")) {
            // The value 12.5 with three decimal places becomes "12.500".
            QCOMPARE(parameter.value, QStringLiteral("12.500"));
            QCOMPARE(parameter.description, QStringLiteral("Toleranz"));
            // Only unit and enum are passed on, with unit first although it was set last. The
            // display type and the decimal places do not appear in the result.
            QCOMPARE(attributesText(parameter.attributes), QStringLiteral("unit=7 enum=5_1_9501"));
        } else if (parameter.number == QLatin1String("p9328[1]")) {
            // The record has no value for this parameter, so a placeholder is shown. Its
            // description still exists, joined from the parameter text and the text for index 1.
            QCOMPARE(parameter.value, QStringLiteral("#"));
            QCOMPARE(parameter.description, QStringLiteral("Grenzen: Stufe 2"));
            QVERIFY(parameter.attributes.isEmpty());
        } else if (parameter.number == QLatin1String("p9601")) {
            // 255 with display type 3 is written in hexadecimal as "FFH". This parameter occurs
            // only in view 3.
            QCOMPARE(parameter.value, QStringLiteral("FFH"));
        }
    }
    // One text object serves the whole list: it is initialised once, with handle 0x100 logged as
    // 256, and deleted once.
    QCOMPARE(QoSim::control().callLog(QStringLiteral("QoMdText::init")),
             QStringList{QStringLiteral("QoMdText::init 256 deu 11")});
    QCOMPARE(QoSim::control().callLog(QStringLiteral("QoMdText::deleteObject")).size(), 1);
}

void tst_QoPekParameterList::noDrive()
{
    FixedReader reader;
    reader.common = {"p9501"};
    QoPekConfigData* pConfig = QoPekConfigData::getInstance();
    const QoPekDbGLParameterList list = QoPekConfigDataPriv::get(pConfig)->getDbGLParameterList(nullptr, reader);
    // Without a drive the result equals a default list, even though the reader offers a parameter.
    QVERIFY(list == QoPekDbGLParameterList());
    QVERIFY(list.parameters.isEmpty());
    QCOMPARE(list.driveHandle, 0u);
}

void tst_QoPekParameterList::equality()
{
    QoPekDbGLParameterList a;
    a.driveIdentifier = QStringLiteral("D");
    QoPekDbGLParameter parameter;
    parameter.number = QStringLiteral("p9501");
    parameter.value = QStringLiteral("1");
    a.parameters.append(parameter);
    QoPekDbGLParameterList b = a;
    b.driveHandle = 7;
    b.p108 = 11;
    b.parameters[0].description = QStringLiteral("other language");
    b.parameters[0].attributes.append(QoPekXmlAttribute(QStringLiteral("unit"), QStringLiteral("7")));
    // Handle, p108, descriptions and attributes all differ here, yet the lists count as equal.
    // Identifiers, the parameter values and the number of parameters do count, as the next checks
    // show.
    QVERIFY(a == b);
    b.parameters[0].value = QStringLiteral("2");
    QVERIFY(a != b);
    // Starts again from an equal list, so that each following check depends on one difference
    // alone.
    b = a;
    b.cuIdentifier = QStringLiteral("CU");
    QVERIFY(a != b);
    b = a;
    b.parameters.append(parameter);
    QVERIFY(a != b);
}

void tst_QoPekParameterList::descriptionsWithoutTextService()
{
    QoPekConfigData* pConfig = QoPekConfigData::getInstance();
    QoPekDbGLParameterList list;
    list.driveIdentifier = QStringLiteral("D");
    QoPekDbGLParameter parameter;
    parameter.number = QStringLiteral("p9501");
    parameter.value = QStringLiteral("12.500");
    parameter.description = QStringLiteral("old");
    parameter.attributes.append(QoPekXmlAttribute(QStringLiteral("unit"), QStringLiteral("7")));
    list.parameters.append(parameter);
    // The list is put straight into the private map under its drive identifier, so the update can
    // be tested without first reading a drive.
    QoPekConfigDataPriv::get(pConfig)->m_dbGLParameterList.insert(list.driveIdentifier, list);
    QoSim::control().injectFault(QStringLiteral("QoMdText::createObject"), QoSim::SIM_ERR_GENERAL, 1);
    pConfig->updateDbGLParameterDescriptions();
    // value() returns a default list for an unknown key, and first() must not be called on an
    // empty one, so this line needs the entry to be still there.
    const QoPekDbGLParameter after = pConfig->getDbGLParameterList().value(QStringLiteral("D")).parameters.first();
    // If no text object can be created, the old description is cleared instead of being kept in a
    // possibly wrong language. Value and attributes do not depend on the text service and stay as
    // they were.
    QCOMPARE(after.description, QString());
    QCOMPARE(after.value, QStringLiteral("12.500"));
    QCOMPARE(attributesText(after.attributes), QStringLiteral("unit=7"));
}

QTEST_GUILESS_MAIN(tst_QoPekParameterList)
#include "tst_qopekparameterlist.moc"
