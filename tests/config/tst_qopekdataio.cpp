// The configuration reader against the simulated control: the read
// primitives and their marker rules, the attribute finders, the control units
// with their KX31 modules and the drives, with their batches, progress and
// cancel points.

#include "qopekdataio.h"
#include "qopeklogic.h"
#include "qopeklogicbasics.h"
#include "qopekmachinemodel.h"
#include "qopekreaderrecords.h"
#include "qopektestbase.h"

#include "hmitree.h"

#include <qodvxtopoadapter.h>
#include <qomd.h>
#include <qosimcontrol.h>
#include <qosimdrives.h>
#include <qosimmachine.h>
#include <qosimmd.h>
#include <qosimtexts.h>

#include <QtTest>

#include <functional>
#include <memory>

using QoSim::drives;
using QoSim::machineData;

namespace {

// The handle layout matters: addObject takes the bus address from the unit handle (0x1000 >> 12 =
// 1, 0x2000 >> 12 = 2) and the object id from the low byte of the object handle, so 0x1005 is
// object 5 of unit 1.
constexpr unsigned long s_ulCu1 = 0x1000;
constexpr unsigned long s_ulCu2 = 0x2000;
const QString s_szCu1 = QStringLiteral("CU_1");

// One counter serves control units and drive objects alike, so no two handles added in a test
// share a unit number. init sets it back to 1.
long s_lNextUnit = 1;

// A unit has to be known to three simulated services: the object list, the machine data and the
// topology. Parameter 3988 is what allCusAreAccessable evaluates: 800 counts as accessible, 801
// does not. The topology text is stored for component 1 and comes back as CtrlDrvDevCUType, for
// example "CU_1 unit".
void addCu(unsigned long ulHandle, const QString& szName, const QString& szState = QStringLiteral("800"))
{
    QoSim::DriveObject unit;
    unit.handle = ulHandle;
    unit.typeId = 5;
    unit.name = szName;
    drives().addObject(QoSim::Drives::ControlUnitList, unit);
    machineData().setHandle(static_cast<long>(ulHandle), QoSim::MD_AREA_CU, s_lNextUnit++);
    machineData().setParam(static_cast<long>(ulHandle), QStringLiteral("3988"), szState);
    drives().setTopologyText(ulHandle, 1, szName + QStringLiteral(" unit"));
}

// A drive object (kind 4) of a control unit.
QoSim::DriveObject addObject(unsigned long ulHandle, unsigned long ulType, const QString& szName, unsigned long ulCu,
                             unsigned long ulView = 1)
{
    // The returned object is a copy of what was added. A test that needs another field, such as
    // the axis number in driveRecord, changes the copy and sets the list again. The default view 1
    // gives unreadable parameters no marker, so they show up as failed reads.
    QoSim::DriveObject object;
    object.handle = ulHandle;
    object.typeId = ulType;
    object.name = szName;
    object.cuHandle = ulCu;
    object.doId = ulHandle & 0xff;
    object.cuBusNr = 3;
    object.cuBusAddr = ulCu >> 12;
    object.label = szName + QStringLiteral("_L");
    // This label is the prefix of the drive's failed reads, as in "D_ID: 108".
    object.doLabel = szName + QStringLiteral("_ID");
    object.doView = ulView;
    drives().addObject(QoSim::Drives::DriveObjectList, object);
    machineData().setHandle(static_cast<long>(ulHandle), QoSim::MD_AREA_DRIVE, s_lNextUnit++);
    return object;
}

// Adds to what the handle already holds, so a test can call it twice for one drive. A parameter
// that was not set here is unreadable for the reader, and many tests rely on that.
void setParams(unsigned long ulHandle, const QMap<QString, QVariant>& values)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        machineData().setParam(static_cast<long>(ulHandle), it.key(), it.value());
}

// The two lists run in parallel: the text and the percentage of emission n are both at index n -
// 1.
struct Progress
{
    QStringList texts;
    QVector<int> percents;
};

// Collects the reader's progress; `onEmit` runs after each emission.
void watchProgress(QoPekDataIO& reader, Progress& progress, std::function<void(int)> onEmit = nullptr)
{
    // The lambda runs directly inside the emission, so a cancel or a fault set by `onEmit` is in
    // force before the reader goes on. The count passed on starts at 1 because the entry is
    // appended first. `progress` is held by reference and has to live as long as the reader emits.
    QObject::connect(&reader, &QoPekDataIO::readProgressChanged, [&progress, onEmit](const QString& t, int p) {
        progress.texts.append(t);
        progress.percents.append(p);
        if (onEmit)
            onEmit(progress.percents.size());
    });
}

// The names of the GetMdByHdl list requests of a handle, one list per request.
QList<QStringList> batchesOf(unsigned long ulHandle)
{
    // Needs the call log that initTestCase switches on. The handle appears in decimal in the log,
    // and the space after it keeps handle 17 from matching the entries of handle 170.
    QList<QStringList> batches;
    const QString prefix = QStringLiteral("QoMd::GetMdByHdl %1 ").arg(ulHandle);
    for (const QString& entry : QoSim::control().callLog(prefix))
        batches.append(entry.mid(prefix.size()).split(QLatin1Char(','), Qt::SkipEmptyParts));
    return batches;
}

QVector<int> sizes(const QList<QStringList>& batches)
{
    // Comparing the sizes first shows how the names were split up and guards the later access to
    // single batches by index.
    QVector<int> result;
    for (const QStringList& batch : batches)
        result.append(batch.size());
    return result;
}

QString attributesText(const QoPekVariantBasedMap& object, const QString& key)
{
    // Keeps the order in which the attributes are stored, so the expected strings check the order
    // too. A key without attributes gives an empty text.
    QStringList parts;
    for (const QoPekXmlAttribute& attribute : object.getAttributes(key))
        parts.append(attribute.m_szName + QLatin1Char('=') + attribute.m_szValue);
    return parts.join(QLatin1Char(' '));
}

} // namespace

// A test first fills the simulated control, then builds a reader and calls it, and at last
// compares the records, the failed reads and the call log. The place of a fault matters: set
// before the reader is built, it can hit the constructor; set afterwards or from a progress
// callback, it hits one chosen later call.
class tst_QoPekDataIO : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void constructorReadsAxisList();
    void readMdByHandle_data();
    void readMdByHandle();
    void readMdByHandleCanceledOrWithoutService();
    void readMdByArea();
    void readVar();
    void allCusAreAccessable_data();
    void allCusAreAccessable();
    void driveAttributes();
    void machineDataAttributes();

    void cuProgressWorkedExample();
    void cuBatches();
    void cuTwoUnitsAndFailures();
    void cuTypeLanguageRetry_data();
    void cuTypeLanguageRetry();
    void cuCancelDuringSecondModule();

    void driveProgress_data();
    void driveProgress();
    void driveAcceptance_data();
    void driveAcceptance();
    void driveRecord();
    void driveBatches();
    void driveCancelBetweenBatches();
    void driveWithoutCuHandleGetsNoCu();
    void moduleTypeQueryFails();
    void replyLongerThanRequest();
    void defaultMachine();

private:
    // Made anew by init for each test and data row. Tests that need an ini or a parameter list
    // write it here before they build the reader.
    std::unique_ptr<HmiTree> m_hmi;
};

void tst_QoPekDataIO::initTestCase()
{
    // Switched on once for the whole run. It has to outlast the reset in init, since the request
    // counts and batch lists are taken from the log.
    QoSim::control().setCallLogEnabled(true);
}

void tst_QoPekDataIO::init()
{
    // The control is emptied before the test adds its objects. When the check of the tree below
    // fails, Qt Test does not run the test function.
    QoSim::control().reset();
    s_lNextUnit = 1;
    m_hmi.reset(new HmiTree);
    QVERIFY(m_hmi->isValid());
}

void tst_QoPekDataIO::cleanup()
{
    // Runs after a failed check as well, which leaves the test function early, so the objects of
    // one test do not reach the next.
    m_hmi.reset();
    QoSim::control().reset();
}

// The third constructor argument decides whether the axis list is read. The numbers 3 and 7 have a
// gap, so a reader that merely counted from 1 would be noticed.
void tst_QoPekDataIO::constructorReadsAxisList()
{
    for (unsigned long n : {3ul, 7ul}) {
        QoSim::Axis axis;
        axis.number = n;
        axis.name = QStringLiteral("A%1").arg(n);
        drives().addAxis(axis);
    }
    QoPekDataIO reader(nullptr, QStringLiteral("eng"), true);
    QCOMPARE(reader.getNumAxes(), 2ul);
    QCOMPARE(reader.getAxisNumbers(), (QVector<unsigned long>{3, 7}));

    // Both faults are set for one call each. A failing list has to leave zero axes and an empty
    // number list, not a part of it.
    QoSim::control().injectFault(QStringLiteral("CCfgListAx::GetLength"), QoSim::SIM_ERR_GENERAL, 1);
    QoSim::control().injectFault(QStringLiteral("CCfgListAx::CCfgListAx"), QoSim::SIM_ERR_GENERAL, 1);
    QoPekDataIO failed(nullptr, QStringLiteral("eng"), true);
    QCOMPARE(failed.getNumAxes(), 0ul);
    QVERIFY(failed.getAxisNumbers().isEmpty());

    // The two axes are still in the simulation, so the zero comes from the argument alone.
    QoPekDataIO noAxes(nullptr, QStringLiteral("eng"), false);
    QCOMPARE(noAxes.getNumAxes(), 0ul);
}

// Each row asks for one name. A readable value is stored as it is; an unreadable one either gets a
// marker, "0" or "---", or is listed as a failed read, never both.
void tst_QoPekDataIO::readMdByHandle_data()
{
    QTest::addColumn<unsigned long>("view");
    QTest::addColumn<long>("doType");
    QTest::addColumn<bool>("driveRecord");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("expected"); // invalid: nothing stored
    QTest::addColumn<QStringList>("failed");

    const QStringList none;
    QTest::newRow("readable value") << 1ul << 0L << true << "9501" << QVariant(2.5) << none;
    QTest::newRow("readable 9890 keeps its value") << 1ul << 0L << true << "9890[3]" << QVariant(7) << none;
    // Only 9890[3] is stored, so index 1 is unreadable. The rule goes by the number without the
    // index and gives "0" even on view 1, which has no marker of its own.
    QTest::newRow("unreadable 9890 is 0") << 1ul << 0L << true << "9890[1]" << QVariant("0") << none;
    // The type is checked before the view: view 50 alone would give "---", type 70 turns it into
    // "0".
    QTest::newRow("HLA type is 0 even on view 50") << 50ul << 70L << true << "9999" << QVariant("0") << none;
    QTest::newRow("view 52 is ---") << 52ul << 11L << true << "9999" << QVariant("---") << none;
    QTest::newRow("view 50 is ---") << 50ul << 0L << true << "9999" << QVariant("---") << none;
    QTest::newRow("view 2 lists a failed read") << 2ul << 0L << true << "9999" << QVariant() << QStringList{"TM: 9999"};
    // View 52 is set on the drive record, but the target of this row is the control unit. No
    // marker applies there, so the name becomes a failed read.
    QTest::newRow("a CU has no view") << 52ul << 0L << false << "10047[2]" << QVariant() << QStringList{"TM: 10047[2]"};
}

void tst_QoPekDataIO::readMdByHandle()
{
    QFETCH(unsigned long, view);
    QFETCH(long, doType);
    QFETCH(bool, driveRecord);
    QFETCH(QString, name);
    QFETCH(QVariant, expected);
    QFETCH(QStringList, failed);

    addObject(0x11, 11, QStringLiteral("D"), 0);
    // These are the only two readable names; the other names of the data rows have no value behind
    // them.
    setParams(0x11, {{"9501", 2.5}, {"9890[3]", 7}});
    QoPekDataIO reader(nullptr, QStringLiteral("eng"), false);
    QoPekIODrive drive;
    drive.setDoView(view);
    QoPekCU unit;
    // The two records are different classes, so the conditional needs one side cast to their
    // common base before it has a single type.
    QoPekVariantBasedMap* pTarget = driveRecord ? static_cast<QoPekVariantBasedMap*>(&drive) : &unit;
    reader.readMD(0x11, QStringList{name}, pTarget, QStringLiteral("TM"), doType);
    QCOMPARE(pTarget->getData(name), expected);
    // An invalid expected value would also match an entry stored as invalid. The size tells that
    // apart from no entry at all.
    QCOMPARE(pTarget->getData().size(), expected.isValid() ? 1 : 0);
    QCOMPARE(reader.getFailedReads(), failed);
}

void tst_QoPekDataIO::readMdByHandleCanceledOrWithoutService()
{
    addObject(0x11, 11, QStringLiteral("D"), 0);
    setParams(0x11, {{"9501", 1}});
    {
        QoPekDataIO reader(nullptr, QStringLiteral("eng"), false);
        QoPekIODrive drive;
        // The second read of a name replaces the first.
        reader.readMD(0x11, {QStringLiteral("9501"), QStringLiteral("9501")}, &drive, QStringLiteral("D"), 0);
        // The value changes from 1 to 2 between two reads of the same name, so the comparison
        // shows that the later read overwrites the stored value.
        machineData().setParam(0x11, QStringLiteral("9501"), 2);
        reader.readMD(0x11, {QStringLiteral("9501")}, &drive, QStringLiteral("D"), 0);
        QCOMPARE(drive.getData(QStringLiteral("9501")), QVariant(2));
        // After a cancel both forms of readMD return before they ask the control. The stored 2
        // stays, and the names skipped are not failed reads, although "1" and "$MA_X" have no
        // value. The log is cleared here because its prefix matches the requests made above as
        // well.
        reader.setReadCanceled(true);
        QoSim::control().clearCallLog();
        reader.readMD(0x11, {QStringLiteral("9501"), QStringLiteral("1")}, &drive, QStringLiteral("D"), 0);
        reader.readMD(QOMD_ACC_AXIS, 1, {QStringLiteral("$MA_X")}, &drive, QStringLiteral("D"));
        QCOMPARE(drive.getData(QStringLiteral("9501")), QVariant(2));
        QVERIFY(reader.getFailedReads().isEmpty());
        QVERIFY(QoSim::control().callLog(QStringLiteral("QoMd::GetMd")).isEmpty());
    }
    // Without machine-data access nothing is read, and nothing is accessible.
    addCu(s_ulCu1, s_szCu1);
    // Set before the constructor, which is where the machine-data access is obtained. Without it
    // the reader does not create the text service either and leaves the axis list alone, even
    // though the third argument asks for it.
    QoSim::control().injectFault(QStringLiteral("QoMd::createObject"), QoSim::SIM_ERR_GENERAL, 1);
    QoPekDataIO reader(nullptr, QStringLiteral("eng"), true);
    QoPekIODrive drive;
    reader.readMD(0x11, {QStringLiteral("9501")}, &drive, QStringLiteral("D"), 0);
    QVERIFY(drive.getData().isEmpty());
    // The list starts with an entry to show that readVar empties it even when it can only return
    // -1.
    QStringList values{QStringLiteral("stale")};
    QCOMPARE(reader.readVar({QStringLiteral("/nck/x")}, values), -1L);
    QVERIFY(values.isEmpty());
    // The unit is in state 800, so this answer comes from the lack of access and not from the
    // unit.
    QVERIFY(!reader.allCusAreAccessable());
    QVERIFY(QoSim::control().callLog(QStringLiteral("QoMdText::createObject")).isEmpty());
    QVERIFY(QoSim::control().callLog(QStringLiteral("CCfgListAx")).isEmpty());
}

void tst_QoPekDataIO::readMdByArea()
{
    machineData().setMd(QOMD_ACC_AXIS, 2, QStringLiteral("$MA_SAFE_VELO_LIMIT[0]"), 2000.0);
    QoPekDataIO reader(nullptr, QStringLiteral("eng"), false);
    QoPekIOAxis axis;
    // Both names go out in one request, and the unreadable one does not cost the readable one its
    // value. The space at the end of the log prefix keeps requests by handle out of the
    // comparison.
    reader.readMD(QOMD_ACC_AXIS, 2, {QStringLiteral("$MA_SAFE_VELO_LIMIT[0]"), QStringLiteral("$MA_NONE")}, &axis,
                  QStringLiteral("X1"));
    QCOMPARE(axis.getData(QStringLiteral("$MA_SAFE_VELO_LIMIT[0]")), QVariant(2000.0));
    QCOMPARE(axis.getData().size(), 1);
    QCOMPARE(reader.getFailedReads(), QStringList{QStringLiteral("X1: $MA_NONE")});
    QCOMPARE(QoSim::control().callLog(QStringLiteral("QoMd::GetMd ")),
             QStringList{QStringLiteral("QoMd::GetMd 4 2 $MA_SAFE_VELO_LIMIT[0],$MA_NONE")});
}

// Values arrive as texts: a bool becomes "1" or "0", a number its plain decimal form.
void tst_QoPekDataIO::readVar()
{
    machineData().setVar(QStringLiteral("/nck/a"), true);
    machineData().setVar(QStringLiteral("/nck/b"), false);
    machineData().setVar(QStringLiteral("/nck/c"), 2.5);
    QoPekDataIO reader(nullptr, QStringLiteral("eng"), false);
    QStringList values;
    QCOMPARE(reader.readVar({QStringLiteral("/nck/a"), QStringLiteral("/nck/b"), QStringLiteral("/nck/c")}, values),
             0L);
    QCOMPARE(values, (QStringList{QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("2.5")}));
    // When the service fails, its own code is returned, unlike the -1 for a reader without access.
    // The output list is filled anew with one "#" per requested name, so the three old values give
    // way to two marks.
    const long lCode = QoSim::code32(0x8F000001u);
    QoSim::control().injectFault(QStringLiteral("QoMd::GetVar"), lCode, 1);
    QCOMPARE(reader.readVar({QStringLiteral("/nck/a"), QStringLiteral("/nck/b")}, values), lCode);
    QCOMPARE(values, (QStringList{QStringLiteral("#"), QStringLiteral("#")}));
}

void tst_QoPekDataIO::allCusAreAccessable_data()
{
    QTest::addColumn<QStringList>("states");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("accessible");
    // Without any unit there is nothing that could still be booting, so the answer is true.
    QTest::newRow("no CU") << QStringList() << QString() << true;
    QTest::newRow("all booted") << QStringList{"800", "800"} << QString() << true;
    QTest::newRow("one still booting") << QStringList{"801", "800"} << QString() << false;
    QTest::newRow("list fails") << QStringList{"800"} << "CCfgListDoObj::Create" << false;
    // The fault lasts for one call, so only the first unit is unreadable. The good answer of the
    // second must not make up for it.
    QTest::newRow("state unreadable") << QStringList{"800", "800"} << "QoMd::GetMdByHdl" << false;
}

void tst_QoPekDataIO::allCusAreAccessable()
{
    QFETCH(QStringList, states);
    QFETCH(QString, fault);
    QFETCH(bool, accessible);
    // Row index 0 gives handle 0x1000 and index 1 gives 0x2000.
    for (int i = 0; i < states.size(); ++i)
        addCu(s_ulCu1 * (i + 1), QStringLiteral("CU_%1").arg(i + 1), states.at(i));
    QoPekDataIO reader(nullptr, QStringLiteral("eng"), false);
    // Set after the reader is built, so the single failing call is spent on the query itself. The
    // log is cleared next so that only this query is counted.
    if (!fault.isEmpty())
        QoSim::control().injectFault(fault, QoSim::SIM_ERR_GENERAL, 1);
    QoSim::control().clearCallLog();
    QCOMPARE(reader.allCusAreAccessable(), accessible);
    // Every unit is asked, whatever the first one answered.
    if (fault != QLatin1String("CCfgListDoObj::Create"))
        QCOMPARE(QoSim::control().callLog(QStringLiteral("QoMd::GetMdByHdl")).size(), states.size());
}

void tst_QoPekDataIO::driveAttributes()
{
    addObject(0x11, 11, QStringLiteral("D"), 0);
    // The types matter as much as the numbers: 9399[1], 9601, 9602 and 9604 are integers, 9501 and
    // 9603 are doubles. 9999 is asked for below but has no value.
    setParams(0x11, {{"9501", 12.5}, {"9399[1]", 4}, {"9601", 1}, {"9602", -1}, {"9603", 1.0}, {"9604", 3}});
    QoSim::Texts& texts = QoSim::texts();
    texts.setUnitNr(QString(), 9501, 7);
    texts.setUnitNr(QString(), 9399, 0);
    // This unit never shows up in the result: with the handle's address 9601 gets only its
    // enumeration, and without it no attribute at all. Unit 0 of 9399, in contrast, is written out
    // as "unit=0".
    texts.setUnitNr(QString(), 9601, 5300);
    for (long n : {9601, 9602, 9603})
        texts.setEnumText(QString(), QStringLiteral("eng"), n, n == 9602 ? -1 : 1, QStringLiteral("text"));
    texts.setDriveParamDescription(QoSim::MD_AREA_DRIVE, 9501, 1, 3);
    texts.setDriveParamDescription(QoSim::MD_AREA_DRIVE, 9399, 1, 3);
    texts.setDriveParamDescription(QoSim::MD_AREA_DRIVE, 9603, 7, 2);
    QoPekDataIO reader(nullptr, QStringLiteral("eng"), false);
    QoPekIODrive drive;
    const QStringList names{"9501", "9399[1]", "9601", "9602", "9603", "9604", "9999"};
    // The values have to be read first, because findAttributes decides by the type and sign of
    // what the record holds. A name without a stored value, like 9999, gets no attributes.
    reader.readMD(0x11, names, &drive, QStringLiteral("D"), 0);
    reader.findAttributes(0x11, names, &drive, QStringLiteral("D"));
    // The description gives display type 1 and three decimals. 9399 has the same description but
    // holds an integer, and 9603 has display type 7; both go without decimal places.
    QCOMPARE(attributesText(drive, "9501"), QStringLiteral("unit=7 displaytype=1 decimalplaces=3"));
    // The number without its index decides; an Int of type 1 has no decimals.
    QCOMPARE(attributesText(drive, "9399[1]"), QStringLiteral("unit=0 displaytype=1"));
    QCOMPARE(attributesText(drive, "9601"), QStringLiteral("enum=5_1_9601"));
    QCOMPARE(attributesText(drive, "9602"), QString());                       // negative: no enumeration
    QCOMPARE(attributesText(drive, "9603"), QStringLiteral("displaytype=7")); // a double never
    QCOMPARE(attributesText(drive, "9604"), QString());
    QVERIFY(drive.getAttributes(QStringLiteral("9999")).isEmpty());

    // Without the handle's address a value gets at most its unit.
    QoPekIODrive second;
    reader.readMD(0x11, names, &second, QStringLiteral("D"), 0);
    // Set between the read and the search for attributes, so the values are complete and only the
    // address is lacking.
    QoSim::control().injectFault(QStringLiteral("QoMd::GetAccTypeAndUnitFromHandle"), QoSim::SIM_ERR_GENERAL, 1);
    reader.findAttributes(0x11, names, &second, QStringLiteral("D"));
    QCOMPARE(attributesText(second, "9501"), QStringLiteral("unit=7"));
    QCOMPARE(attributesText(second, "9601"), QString());
    // A text service that cannot serve the object: no attributes at all.
    QoPekIODrive third;
    reader.readMD(0x11, names, &third, QStringLiteral("D"), 0);
    // Here even the unit of 9501, which survived the lost address above, is absent from the
    // record.
    QoSim::control().injectFault(QStringLiteral("QoMdText::init"), QoSim::SIM_ERR_GENERAL, 1);
    reader.findAttributes(0x11, names, &third, QStringLiteral("D"));
    QVERIFY(third.getAllAttributes().isEmpty());
}

void tst_QoPekDataIO::machineDataAttributes()
{
    machineData().setMd(QOMD_ACC_AXIS, 1, QStringLiteral("$MA_A"), 2.5);
    machineData().setMd(QOMD_ACC_AXIS, 1, QStringLiteral("$MA_B"), 3);
    QoSim::texts().setMdUnitNr(QOACX_AREA_AXIS, 36931, 7);
    QoSim::texts().setMdDescription(QOMD_ACC_AXIS, 36931, 1);
    QoSim::texts().setMdDescription(QOMD_ACC_AXIS, 36901, 1);
    QoPekDataIO reader(nullptr, QStringLiteral("eng"), false);
    QoPekIOAxis axis;
    const QStringList names{QStringLiteral("$MA_A"), QStringLiteral("$MA_B")};
    reader.readMD(QOMD_ACC_AXIS, 1, names, &axis, QStringLiteral("X"));
    // The texts are stored by number while the record is keyed by name, so the caller passes a map
    // from one to the other. $MA_A is a double and gets its decimal places, here -1; $MA_B is an
    // integer and gets none. It has no unit number either, so the attribute is left out.
    reader.findAttributes(QOACX_AREA_AXIS, QOLIST_MD, QOMD_ACC_AXIS, 1, names,
                          {{QStringLiteral("$MA_A"), 36931}, {QStringLiteral("$MA_B"), 36901}}, &axis,
                          QStringLiteral("X"));
    QCOMPARE(attributesText(axis, "$MA_A"), QStringLiteral("unit=7 displaytype=1 decimalplaces=-1"));
    QCOMPARE(attributesText(axis, "$MA_B"), QStringLiteral("displaytype=1"));
}

// One CU with two KX31 modules among four objects.
void tst_QoPekDataIO::cuProgressWorkedExample()
{
    // The sixteen emissions are one for the start of the unit, seven for each module (its start
    // and six batches) and one for the unit's own batch. The figures fit 10 percent shared by four
    // objects, 2.5 each: the first module goes from 0 to 2.5 and the second from 2.5 to 5, cut
    // down to whole numbers. The servo objects emit nothing and do not move the value.
    addCu(s_ulCu1, s_szCu1);
    addObject(0x1001, 205, QStringLiteral("TM1"), s_ulCu1);
    addObject(0x1002, 11, QStringLiteral("SERVO"), s_ulCu1);
    addObject(0x1003, 205, QStringLiteral("TM2"), s_ulCu1);
    addObject(0x1004, 11, QStringLiteral("SERVO2"), s_ulCu1);
    QoPekDataIO reader(nullptr, QStringLiteral("eng"), false);
    Progress progress;
    watchProgress(reader, progress);
    QVERIFY(reader.readCuData());
    QCOMPARE(progress.percents, (QVector<int>{0, 0, 0, 0, 1, 1, 2, 2, 2, 2, 3, 3, 4, 4, 5, 5}));
    QCOMPARE(progress.texts.first(), s_szCu1);
    QCOMPARE(progress.texts.at(1), QStringLiteral("TM1 (CU_1)"));
    QCOMPARE(progress.texts.at(8), QStringLiteral("TM2 (CU_1)"));
    QCOMPARE(progress.texts.last(), s_szCu1);
    // The last emission says 5, yet the base for the next step is the full 10, whatever the mix of
    // objects was.
    QCOMPARE(reader.getProgressBase(), 10);

    const QVector<QoPekCU*> units = reader.getCUs();
    QCOMPARE(units.size(), 1);
    QCOMPARE(units.first()->getName(), s_szCu1);
    QCOMPARE(units.first()->getHandle(), s_ulCu1);
    QCOMPARE(units.first()->getTypeId(), 5ul);
    // This text comes from the topology, not from a parameter, and is kept among the parameter
    // values under its own key.
    QCOMPARE(units.first()->getData(QStringLiteral("CtrlDrvDevCUType")), QVariant(QStringLiteral("CU_1 unit")));
    const QVector<QoPekKX31*> modules = units.first()->getKX31List();
    QCOMPARE(modules.size(), 2);
    QCOMPARE(modules.at(1)->getName(), QStringLiteral("TM2"));
    QCOMPARE(modules.at(1)->getTypeId(), 205ul);
    QCOMPARE(modules.at(1)->getCU(), units.first());
}

void tst_QoPekDataIO::cuBatches()
{
    addCu(s_ulCu1, s_szCu1);
    addObject(0x1001, 205, QStringLiteral("TM1"), s_ulCu1);
    // Of the 106 names asked of the module only these three are readable, which leaves 103 failed
    // reads.
    for (const char* name : {"158", "10000", "10047[3]"})
        machineData().setParam(0x1001, QString::fromLatin1(name), 1);
    QoSim::texts().setUnitNr(QString(), 10000, 4);
    TestSpecificParameterNames names;
    // 108 is already a fixed name of the unit. The third list is appended to the unit's batch as
    // it stands, without removing duplicates, and does not go to the module.
    names.m_szThirdList = QStringList{QStringLiteral("108"), QStringLiteral("5000")};
    QoPekDataIO reader(&names, QStringLiteral("eng"), false);
    QVERIFY(reader.readCuData());

    const QList<QStringList> moduleBatches = batchesOf(0x1001);
    QCOMPARE(sizes(moduleBatches), (QVector<int>{20, 20, 20, 20, 20, 6}));
    // Every name of every batch, in the order the control is asked.
    const QList<QStringList> expectedBatches{
        {"158", "10090[0]", "10090[1]", "10090[2]", "10090[3]", "10000", "10001", "10002", "10005[0]", "10005[1]", "10006", "10003", "10007", "10009", "10010[0]", "10010[1]", "10010[2]", "10010[3]", "10010[4]", "10010[5]"},
        {"10011[0]", "10011[1]", "10011[2]", "10011[3]", "10011[4]", "10011[5]", "10017", "10022[0]", "10022[1]", "10022[2]", "10022[3]", "10023[0]", "10023[1]", "10023[2]", "10023[3]", "10024[0]", "10024[1]", "10024[2]", "10024[3]", "10025[0]"},
        {"10025[1]", "10025[2]", "10025[3]", "10026[0]", "10026[1]", "10026[2]", "10026[3]", "10027[0]", "10027[1]", "10027[2]", "10027[3]", "10028[0]", "10028[1]", "10028[2]", "10028[3]", "10030[0]", "10030[1]", "10030[2]", "10030[3]", "10031[0]"},
        {"10031[1]", "10031[2]", "10031[3]", "10032[0]", "10032[1]", "10032[2]", "10032[3]", "10033[0]", "10033[1]", "10033[2]", "10033[3]", "10039[0]", "10039[1]", "10039[2]", "10039[3]", "10040", "10041", "10042[0]", "10042[1]", "10042[2]"},
        {"10042[3]", "10042[4]", "10042[5]", "10043[0]", "10043[1]", "10043[2]", "10043[3]", "10043[4]", "10043[5]", "10044[0]", "10044[1]", "10044[2]", "10044[3]", "10044[4]", "10044[5]", "10045[0]", "10045[1]", "10045[2]", "10045[3]", "10045[4]"},
        {"10045[5]", "10046", "10047[0]", "10047[1]", "10047[2]", "10047[3]"}};
    // The comparison of the sizes above has to come first: it ensures that there are six batches
    // before they are reached by index.
    for (int i = 0; i < expectedBatches.size(); ++i)
        QCOMPARE(moduleBatches.at(i), expectedBatches.at(i));
    QCOMPARE(batchesOf(s_ulCu1),
             (QList<QStringList>{{"18", "9781[0]", "9781[1]", "9782[0]", "9782[1]", "108", "4799", "108", "5000"}}));

    const QoPekKX31* pModule = reader.getCUs().first()->getKX31List().first();
    // Failed reads leave no entry in the module, so it holds exactly the three readable values.
    QCOMPARE(pModule->getData().size(), 3);
    QCOMPARE(attributesText(*pModule, "10000"), QStringLiteral("unit=4"));
    const QStringList failed = reader.getFailedReads();
    // 103 names of the module and all nine of the unit, for which only 3988 is set. A module's
    // failed reads carry the unit and the module name, those of the unit its name alone.
    QCOMPARE(failed.size(), 103 + 9);
    QVERIFY(failed.contains(QStringLiteral("CU_1-TM1: 10047[2]")));
    QVERIFY(failed.contains(QStringLiteral("CU_1: 4799")));
    // A third-list name equal to a fixed one is read twice and kept once.
    QCOMPARE(failed.count(QStringLiteral("CU_1: 108")), 2);
}

// Covers how two units share the progress, and the difference between a list that fails and one
// that is empty: the first gives false, the second true with no units.
void tst_QoPekDataIO::cuTwoUnitsAndFailures()
{
    addCu(s_ulCu1, s_szCu1);
    addCu(s_ulCu2, QStringLiteral("CU_2"));
    addObject(0x2001, 205, QStringLiteral("TM1"), s_ulCu2);
    {
        QoPekDataIO reader(nullptr, QStringLiteral("eng"), false);
        Progress progress;
        watchProgress(reader, progress);
        QVERIFY(reader.readCuData());
        // Each unit gets 10 / 2 = 5 percent. CU_1 has no module and emits 0 twice. CU_2 starts at
        // 5, its module goes from 5 to 10 in steps of 5 / 6, and the unit's own batch ends at 10.
        QCOMPARE(progress.percents, (QVector<int>{0, 0, 5, 5, 5, 6, 7, 8, 9, 10, 10}));
        QCOMPARE(reader.getProgressBase(), 10);
        QCOMPARE(reader.getCUs().size(), 2);
    }
    {
        // The second unit's object list fails: the first stays, the read ends.
        QoPekDataIO reader(nullptr, QStringLiteral("eng"), false);
        Progress progress;
        watchProgress(reader, progress, [](int n) {
            // The second emission is the last one of CU_1, so the single fault hits the object
            // list of CU_2. Set any earlier, it could hit that of CU_1.
            if (n == 2)
                QoSim::control().injectFault(QStringLiteral("CCfgListDoObjCu::Create"), QoSim::SIM_ERR_GENERAL, 1);
        });
        QVERIFY(!reader.readCuData());
        QCOMPARE(reader.getCUs().size(), 1);
        QCOMPARE(reader.getCUs().first()->getName(), s_szCu1);
    }
    {
        // When the list of units itself fails, the read ends before the first progress emission.
        QoSim::control().injectFault(QStringLiteral("CCfgListDoObj::Create"), QoSim::SIM_ERR_GENERAL, 1);
        QoPekDataIO reader(nullptr, QStringLiteral("eng"), false);
        Progress progress;
        watchProgress(reader, progress);
        QVERIFY(!reader.readCuData());
        QVERIFY(reader.getCUs().isEmpty());
        QVERIFY(progress.percents.isEmpty());
    }
    drives().setObjects(QoSim::Drives::ControlUnitList, {});
    QoPekDataIO reader(nullptr, QStringLiteral("eng"), false);
    QVERIFY(reader.readCuData());
    QVERIFY(reader.getCUs().isEmpty());
}

// The last column counts how often the topology was asked. Only the language error is asked again,
// and only once: failing once gives two questions and the text, failing twice gives two questions
// and "#".
void tst_QoPekDataIO::cuTypeLanguageRetry_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<long>("code");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("questions");
    const long lLanguage = QoDvxTopoAdapter::ERR_LANGUAGE;
    const QString call = QStringLiteral("QoDvxTopoAdapter::getInfoOfObjHdlAndCompId");
    QTest::newRow("answered") << QString() << 0L << 0 << "CU_1 unit" << 1;
    QTest::newRow("language error, then answered") << call << lLanguage << 1 << "CU_1 unit" << 2;
    QTest::newRow("language error twice") << call << lLanguage << 2 << "#" << 2;
    // Any second question would be answered here, since the fault lasts for one call. The "#"
    // shows that this error is not asked again.
    QTest::newRow("other error") << call << QoSim::SIM_ERR_GENERAL << 1 << "#" << 1;
    QTest::newRow("not opened") << "QoDvxTopoAdapter::initDvxTopo" << QoSim::SIM_ERR_GENERAL << 1 << "#" << 0;
    QTest::newRow("no adapter") << "QoDvxTopoAdapter::getObject" << QoSim::SIM_ERR_GENERAL << 1 << "#" << 0;
}

void tst_QoPekDataIO::cuTypeLanguageRetry()
{
    QFETCH(QString, fault);
    QFETCH(long, code);
    QFETCH(int, count);
    QFETCH(QString, type);
    QFETCH(int, questions);
    addCu(s_ulCu1, s_szCu1);
    if (!fault.isEmpty())
        QoSim::control().injectFault(fault, code, count);
    QoPekDataIO reader(nullptr, QStringLiteral("eng"), false);
    QVERIFY(reader.readCuData());
    QCOMPARE(reader.getCUs().first()->getData(QStringLiteral("CtrlDrvDevCUType")).toString(), type);
    QCOMPARE(QoSim::control().callLog(QStringLiteral("QoDvxTopoAdapter::getInfoOfObjHdlAndCompId")).size(), questions);
    // Opened or not, the adapter is closed and released.
    const bool bObtained = fault != QLatin1String("QoDvxTopoAdapter::getObject");
    QCOMPARE(QoSim::control().callLog(QStringLiteral("QoDvxTopoAdapter::exitDvxTopo")).size(), bObtained ? 1 : 0);
    QCOMPARE(QoSim::control().callLog(QStringLiteral("QoDvxTopoAdapter::releaseObject")).size(), bObtained ? 1 : 0);
}

void tst_QoPekDataIO::cuCancelDuringSecondModule()
{
    addCu(s_ulCu1, s_szCu1);
    addCu(s_ulCu2, QStringLiteral("CU_2"));
    addObject(0x2001, 205, QStringLiteral("TM1"), s_ulCu2);
    addObject(0x2002, 205, QStringLiteral("TM2"), s_ulCu2);
    QoPekDataIO reader(nullptr, QStringLiteral("eng"), false);
    Progress progress;
    // CU_1 emits twice; CU_2, its first module (7) and the second module's start and first batch.
    watchProgress(reader, progress, [&reader](int n) {
        if (n == 2 + 1 + 7 + 2)
            reader.setReadCanceled(true);
    });
    // A cancel is not a failure, so the result is true. The unit in progress is dropped as a
    // whole, together with its first module that was already complete, and no emission follows the
    // cancelling one.
    QVERIFY(reader.readCuData());
    QCOMPARE(progress.texts.last(), QStringLiteral("TM2 (CU_2)"));
    QCOMPARE(progress.percents.size(), 12);
    QCOMPARE(reader.getCUs().size(), 1);
    QCOMPARE(reader.getCUs().first()->getName(), s_szCu1);
    // The cancelled module read one batch; the unit's own batch was never asked.
    QCOMPARE(batchesOf(0x2002).size(), 1);
    QVERIFY(batchesOf(s_ulCu2).isEmpty());
}

// A drive that is read emits eight times. The figures fit a share of 50 / n percent per object in
// whole numbers: four objects get 12 each, so one drive moves in steps of 1.5, and the base ends
// at 10 + 4 * 12 = 58.
void tst_QoPekDataIO::driveProgress_data()
{
    QTest::addColumn<QVector<unsigned long>>("types");
    QTest::addColumn<QVector<int>>("percents");
    QTest::addColumn<int>("base");
    QTest::newRow("four objects") << QVector<unsigned long>{11, 11, 205, 205}
                                  << QVector<int>{10, 11, 13, 14, 16, 17, 19, 20, 22, 23, 25, 26, 28, 29, 31, 32} << 58;
    // The share is 50 / 3 = 16. The first object is no drive and emits nothing, but its share
    // still counts, so the servo starts at 10 + 16 = 26.
    QTest::newRow("other type, servo, HLA")
        << QVector<unsigned long>{205, 11, 70}
        << QVector<int>{26, 28, 30, 32, 34, 36, 38, 40, 42, 44, 46, 48, 50, 52, 54, 56} << 58;
    QTest::newRow("no object") << QVector<unsigned long>{} << QVector<int>{} << 10;
    // With 51 objects the whole-number share is 0. The one drive among them emits 10 eight times
    // and the base does not move.
    QVector<unsigned long> many(51, 205);
    many[3] = 11;
    QTest::newRow("more than 50") << many << QVector<int>(8, 10) << 10;
}

void tst_QoPekDataIO::driveProgress()
{
    QFETCH(QVector<unsigned long>, types);
    QFETCH(QVector<int>, percents);
    QFETCH(int, base);
    for (int i = 0; i < types.size(); ++i) {
        const unsigned long ulHandle = 0x100 + i;
        addObject(ulHandle, types.at(i), QStringLiteral("DO%1").arg(i), 0);
        // Each object gets 9601 set, whatever its type. The drives are thereby accepted, and the
        // objects of type 205 are passed over for their type and not for lack of a safety
        // function.
        setParams(ulHandle, {{"9601", 1}});
    }
    QoPekDataIO reader(nullptr, QStringLiteral("eng"), false);
    // Starts where readCuData leaves the base, at 10.
    reader.setProgressBase(10);
    Progress progress;
    watchProgress(reader, progress);
    QVERIFY(reader.readDriveData());
    QCOMPARE(progress.percents, percents);
    QCOMPARE(reader.getProgressBase(), base);
    // The service loads the descriptions of the first object, whatever its type.
    QCOMPARE(QoSim::control().callLog(QStringLiteral("QoMd::isLinkPrefixMapped")).size(), types.isEmpty() ? 0 : 1);
}

// 9501 or 9601 is enough to accept a drive, but only 9601 marks it as a safety drive. In debug
// mode a drive is accepted with neither, and it stays unmarked.
void tst_QoPekDataIO::driveAcceptance_data()
{
    QTest::addColumn<QVariant>("p9501");
    QTest::addColumn<QVariant>("p9601");
    QTest::addColumn<unsigned long>("view");
    QTest::addColumn<bool>("debug");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("marked");
    const QVariant none;
    QTest::newRow("none set") << QVariant(0) << QVariant(0) << 1ul << false << false << false;
    QTest::newRow("none set, debug mode") << QVariant(0) << QVariant(0) << 1ul << true << true << false;
    QTest::newRow("9501 set") << QVariant(0.5) << QVariant(0) << 1ul << false << true << false;
    QTest::newRow("9601 set") << QVariant(0) << QVariant(1) << 1ul << false << true << true;
    // The text "false" counts as not set, although it is not empty.
    QTest::newRow("9601 a text 'false'") << QVariant(0) << QVariant("false") << 1ul << false << false << false;
    // On view 52 the unreadable parameter gets the marker "---", and that counts as set. On view 1
    // there is no marker, so the same gap leads to the drive being given up.
    QTest::newRow("9601 unreadable on view 52") << QVariant(0) << none << 52ul << false << true << true;
    QTest::newRow("9601 unreadable on view 1") << QVariant(0) << none << 1ul << false << false << false;
}

void tst_QoPekDataIO::driveAcceptance()
{
    QFETCH(QVariant, p9501);
    QFETCH(QVariant, p9601);
    QFETCH(unsigned long, view);
    QFETCH(bool, debug);
    QFETCH(bool, accepted);
    QFETCH(bool, marked);
    addObject(0x11, 11, QStringLiteral("D"), 0, view);
    setParams(0x11, {{"9501", p9501}});
    // An invalid value means that the parameter is not stored at all, which makes it unreadable
    // instead of zero.
    if (p9601.isValid())
        setParams(0x11, {{"9601", p9601}});
    if (debug) {
        // The ini has to be there before QoPekLogic is built, and the reader comes after that. The
        // logic object is gone at the end of the block, but the flag stays in the global
        // g_pekLogicBasics, where the reader finds it.
        QVERIFY(m_hmi->writeIni(QStringLiteral("oem"), "[debug]\nuseDebugSettings=1\n"));
        QoPekLogic logic(nullptr);
    }
    QoPekDataIO reader(nullptr, QStringLiteral("eng"), false);
    QVERIFY(reader.readDriveData());
    QCOMPARE(g_pekLogicBasics.isUseDebugEnabled(), debug);
    QCOMPARE(reader.getDrives().size(), accepted ? 1 : 0);
    if (accepted)
        QCOMPARE(reader.getDrives().first()->isSafetyDrive(), marked);
    // A drive given up on costs one request of four keys; its failed reads stay.
    QCOMPARE(batchesOf(0x11).size(), accepted ? 10 : 1);
    if (!accepted && !p9601.isValid())
        QCOMPARE(reader.getFailedReads(), (QStringList{"D_ID: 108", "D_ID: 9558", "D_ID: 9601"}));
    // The global lives on after the row, so it is set back to keep debug mode out of the next one.
    g_pekLogicBasics = QoPekLogicBasics();
}

void tst_QoPekDataIO::driveRecord()
{
    addCu(s_ulCu1, s_szCu1);
    // The helper has no argument for the axis number. The returned copy gets it, and setObjects
    // then replaces the list with this one object.
    QoSim::DriveObject object = addObject(0x1005, 70, QStringLiteral("HLA_3.3:5"), s_ulCu1, 2);
    object.axisNumber = 4;
    drives().setObjects(QoSim::Drives::DriveObjectList, {object});
    // The value 6 of 121[0] is the component number under which the module text is looked up, so
    // it has to match the topology entry below.
    setParams(0x1005, {{"9601", 1}, {"108", 70}, {"121[0]", 6}});
    drives().setTopologyText(0x1005, 6, QStringLiteral("Hydraulic Module HM1"));
    QoPekDataIO reader(nullptr, QStringLiteral("eng"), false);
    QVERIFY(reader.readDriveData());
    QCOMPARE(reader.getDrives().size(), 1);
    const QoPekIODrive* pDrive = reader.getDrives().first();
    QCOMPARE(pDrive->getHandle(), 0x1005ul);
    QCOMPARE(pDrive->getCuHandle(), s_ulCu1);
    QCOMPARE(pDrive->getBusNo(), 3ul);
    // The bus address 1 is 0x1000 >> 12 and the object id 5 is the low byte of 0x1005, both worked
    // out in addObject.
    QCOMPARE(pDrive->getBusAddr(), 1ul);
    QCOMPARE(pDrive->getDoId(), 5ul);
    QCOMPARE(pDrive->getDoType(), 70ul);
    QCOMPARE(pDrive->getDoName(), QStringLiteral("HLA_3.3:5"));
    QCOMPARE(pDrive->getLabel(), QStringLiteral("HLA_3.3:5_L"));
    QCOMPARE(pDrive->getIdentifier(), QStringLiteral("HLA_3.3:5_ID"));
    QCOMPARE(pDrive->getAxisNumber(), 4ul);
    QCOMPARE(pDrive->getTypeId(), 70);
    QCOMPARE(pDrive->getModuleType(), QStringLiteral("Hydraulic Module HM1"));
    QCOMPARE(pDrive->getDoView(), 2ul);
    QVERIFY(pDrive->isSafetyDrive());
    // The drive is of type 70, yet 9558 is a failed read and not "0". The zero rule for this type
    // is not applied to the first request, which decides on acceptance.
    QVERIFY(reader.getFailedReads().contains(QStringLiteral("HLA_3.3:5_ID: 9558")));
}

void tst_QoPekDataIO::driveBatches()
{
    // The letters p and r are dropped before the names are compared and asked. 9501 and 9601
    // belong to the first request already, so the common list adds only 9722 and 10032, and the
    // device list only 9723.
    QVERIFY(m_hmi->writeFile(QStringLiteral("user/appl/qopekparamconfig.xml"),
                             "<list><common><parameter name=\"p9501\"/><parameter name=\"r9722\"/>"
                             "<parameter name=\"p10032\"/></common>"
                             "<Kolt_2><parameter name=\"p9601\"/><parameter name=\"p9723\"/></Kolt_2></list>"));
    addObject(0x11, 11, QStringLiteral("SERVO"), 0, 3);
    addObject(0x12, 70, QStringLiteral("HLA"), 0, 1);
    // The servo drive is accepted through 9601 and the HLA drive through 9501, so both get as far
    // as the extra batches.
    setParams(0x11, {{"9601", 1}});
    setParams(0x12, {{"9501", 1}});
    TestSpecificParameterNames names;
    names.m_szFirstList = QStringList{QStringLiteral("9501"), QStringLiteral("5000")};
    names.m_szSecondList = QStringList{QStringLiteral("9722"), QStringLiteral("5001")};
    names.m_szThirdList = QStringList{QStringLiteral("6000")};
    QoPekDataIO reader(&names, QStringLiteral("eng"), false);
    QVERIFY(reader.readDriveData());

    const QList<QStringList> servo = batchesOf(0x11);
    QCOMPARE(sizes(servo), (QVector<int>{4, 19, 20, 20, 20, 25, 22, 16, 6, 2}));
    QCOMPARE(servo.at(0), (QStringList{"108", "9501", "9558", "9601"}));
    QCOMPARE(servo.at(1).first(), QStringLiteral("121[0]"));
    QCOMPARE(servo.at(2).mid(4, 2), (QStringList{"9328[0]", "9328[1]"}));
    QCOMPARE(servo.at(5).first(), QStringLiteral("9705"));
    QCOMPARE(servo.at(7).last(), QStringLiteral("9899"));
    // View 3: the list's new keys, the three fixed ones, the device list's new ones.
    QCOMPARE(servo.at(8), (QStringList{"9722", "10032", "10032", "10033", "10009", "9723"}));
    // 9501 was asked in batch 0 and 9722 in batch 8, so neither is asked again and only the new
    // names of the first and second list are left. 6000 from the third list is not added here.
    QCOMPARE(servo.at(9), (QStringList{"5000", "5001"}));
    const QList<QStringList> hla = batchesOf(0x12);
    // View 1 gets neither the three fixed keys nor those of the device list, just the new ones of
    // the common list.
    QCOMPARE(hla.at(8), (QStringList{"9722", "10032"}));
    QCOMPARE(hla.at(9), (QStringList{"5000", "5001"}));
    // Unreadable extra names: "0" on the HLA drive, failed reads on the servo drive.
    QCOMPARE(reader.getDrives().at(1)->getData(QStringLiteral("5000")), QVariant(QStringLiteral("0")));
    QVERIFY(reader.getFailedReads().contains(QStringLiteral("SERVO_ID: 5001")));
    QVERIFY(!reader.getFailedReads().contains(QStringLiteral("HLA_ID: 5001")));
    // On the HLA drive the zero rule covers the extra names of the last batch, but not those from
    // the parameter list: an unreadable 9722 stays a failed read.
    QVERIFY(reader.getFailedReads().contains(QStringLiteral("HLA_ID: 9722")));
}

void tst_QoPekDataIO::driveCancelBetweenBatches()
{
    addObject(0x11, 11, QStringLiteral("SERVO"), 0);
    addObject(0x12, 11, QStringLiteral("SERVO2"), 0);
    // 121[0] is the first name of batch 1, so it has been read by the time of the cancel and the
    // module type can still be looked up under component 2.
    setParams(0x11, {{"9601", 1}, {"121[0]", 2}});
    QoSim::texts().setUnitNr(QString(), 9601, 7);
    drives().setTopologyText(0x11, 2, QStringLiteral("Motor Module 5A"));
    setParams(0x12, {{"9601", 1}});
    QoPekDataIO reader(nullptr, QStringLiteral("eng"), false);
    Progress progress;
    // The start and batches 1 to 3 of the first drive.
    watchProgress(reader, progress, [&reader](int n) {
        if (n == 4)
            reader.setReadCanceled(true);
    });
    // As with the units a cancel is reported as success. Unlike a unit, the drive in progress is
    // kept, with what it holds after four requests, and the next drive is not asked for anything.
    QVERIFY(reader.readDriveData());
    QCOMPARE(progress.percents.size(), 4);
    QCOMPARE(sizes(batchesOf(0x11)), (QVector<int>{4, 19, 20, 20}));
    QVERIFY(batchesOf(0x12).isEmpty());
    QCOMPARE(reader.getDrives().size(), 1);
    const QoPekIODrive* pDrive = reader.getDrives().first();
    QVERIFY(pDrive->isSafetyDrive());
    // The drive in progress still gets the attributes of what it holds and its module type.
    QCOMPARE(attributesText(*pDrive, "9601"), QStringLiteral("unit=7"));
    QCOMPARE(pDrive->getModuleType(), QStringLiteral("Motor Module 5A"));
}

void tst_QoPekDataIO::driveWithoutCuHandleGetsNoCu()
{
    addCu(s_ulCu1, s_szCu1);
    addObject(0x11, 11, QStringLiteral("A"), s_ulCu1);
    addObject(0x12, 11, QStringLiteral("B"), s_ulCu1);
    setParams(0x11, {{"9601", 1}});
    setParams(0x12, {{"9601", 1}});
    QoPekDataIO reader(nullptr, QStringLiteral("eng"), false);
    Progress progress;
    watchProgress(reader, progress, [](int n) {
        // The eighth emission is the last one of the first drive, so the single fault hits the
        // handle query of the second. That drive is kept with the handle 0, although the
        // simulation assigns it to CU_1, and the read still succeeds.
        if (n == 8)
            QoSim::control().injectFault(QStringLiteral("CDcApi::CfgCuObjHdlObj"), QoSim::SIM_ERR_GENERAL, 1);
    });
    QVERIFY(reader.readDriveData());
    QCOMPARE(reader.getDrives().size(), 2);
    QCOMPARE(reader.getDrives().at(0)->getCuHandle(), s_ulCu1);
    QCOMPARE(reader.getDrives().at(1)->getCuHandle(), 0ul);
}

// A failing module-type query shows "#", not an empty text.
void tst_QoPekDataIO::moduleTypeQueryFails()
{
    addObject(0x11, 11, QStringLiteral("SERVO"), 0);
    setParams(0x11, {{"9601", 1}, {"121[0]", 2}});
    drives().setTopologyText(0x11, 2, QStringLiteral("Motor Module 5A"));
    // This is not the language error, so the one failing call is not repeated and the text that is
    // stored for component 2 is not reached.
    QoSim::control().injectFault(QStringLiteral("QoDvxTopoAdapter::getInfoOfObjHdlAndCompId"), QoSim::SIM_ERR_GENERAL,
                                 1);
    QoPekDataIO reader(nullptr, QStringLiteral("eng"), false);
    QVERIFY(reader.readDriveData());
    QCOMPARE(reader.getDrives().size(), 1);
    QCOMPARE(reader.getDrives().first()->getModuleType(), QStringLiteral("#"));
}

// Values beyond the names asked for have no names: they are dropped.
void tst_QoPekDataIO::replyLongerThanRequest()
{
    addObject(0x11, 11, QStringLiteral("D"), 0);
    setParams(0x11, {{"9501", 2.5}});
    machineData().setMd(QOMD_ACC_AXIS, 1, QStringLiteral("$MA_NUM_ENCS"), 2);
    QoPekDataIO reader(nullptr, QStringLiteral("eng"), false);
    QoPekIODrive drive;
    // Set anew before each of the two reads, since reading by handle and reading by area each have
    // to cope with a longer reply.
    machineData().extendNextReplies(3, 1);
    reader.readMD(0x11, QStringList{QStringLiteral("9501")}, &drive, QStringLiteral("D"), 0);
    QCOMPARE(drive.getData().keys(), QStringList{"9501"});
    QoPekIOAxis axis;
    machineData().extendNextReplies(3, 1);
    reader.readMD(QOMD_ACC_AXIS, 1, QStringList{QStringLiteral("$MA_NUM_ENCS")}, &axis, QStringLiteral("X1"));
    QCOMPARE(axis.getData().keys(), QStringList{"$MA_NUM_ENCS"});
    // The surplus values are not reported as failed reads either.
    QCOMPARE(reader.getFailedReads(), QStringList());
}

void tst_QoPekDataIO::defaultMachine()
{
    QString szError;
    QVERIFY2(QoSim::loadMachine(QStringLiteral(QOPEK_SOURCE_DIR "/data/sim/machine.xml"), &szError),
             qPrintable(szError));
    QFile list(QStringLiteral(QOPEK_SOURCE_DIR "/data/appl/qopekparamconfig.xml"));
    QVERIFY(list.open(QIODevice::ReadOnly));
    // The shipped list is placed in the tree before the reader is built, so the drives are read
    // with the real extra names.
    QVERIFY(m_hmi->writeFile(QStringLiteral("orvanta/korvan/hmi/appl/qopekparamconfig.xml"), list.readAll()));
    QoPekDataIO reader(nullptr, QStringLiteral("eng"), true);
    Progress progress;
    watchProgress(reader, progress);
    QVERIFY(reader.readCuData());
    QCOMPARE(reader.getProgressBase(), 10);
    reader.setProgressBase(10);
    QVERIFY(reader.readDriveData());
    // Nine drive objects get 50 / 9 = 5 percent each in whole numbers, so the base ends at 55 and
    // not at 60.
    QCOMPARE(reader.getProgressBase(), 10 + 9 * 5);

    const QVector<QoPekCU*> units = reader.getCUs();
    QCOMPARE(units.size(), 2);
    QCOMPARE(units.at(0)->getKX31List().size(), 2);
    QCOMPARE(units.at(0)->getData(QStringLiteral("CtrlDrvDevCUType")).toString(),
             QStringLiteral("Control Unit CU-2 PN"));
    QCOMPARE(units.at(0)->getKX31List().at(1)->getData(QStringLiteral("10002")), QVariant(40.0));
    QVERIFY(units.at(1)->getKX31List().isEmpty());

    QStringList accepted, marked;
    for (const QoPekIODrive* pDrive : reader.getDrives()) {
        accepted.append(pDrive->getIdentifier());
        if (pDrive->isSafetyDrive())
            marked.append(pDrive->getIdentifier());
    }
    // The conveyor has no safety functions.
    QCOMPARE(accepted, (QStringList{"SERVO_X1", "SERVO_Y1", "SERVO_Z1", "SERVO_MAG", "SERVO_SP1", "HLA_HY1"}));
    // A drive that is accepted but not marked, such as SERVO_X1, has 9501 set but not 9601, since
    // debug mode is off.
    QCOMPARE(marked, (QStringList{"SERVO_Y1", "SERVO_MAG", "SERVO_SP1"}));
    const QoPekIODrive* pY1 = reader.getDrives().at(1);
    QCOMPARE(pY1->getModuleType(), QStringLiteral("Single Motor Module 9A"));
    // The values keep the type the service delivered, which decides later on decimals and
    // enumerations. type() and QMetaType are different enumerations, so both sides are cast to int
    // for QCOMPARE.
    QCOMPARE(static_cast<int>(pY1->getData(QStringLiteral("9798")).type()), static_cast<int>(QMetaType::LongLong));
    QCOMPARE(static_cast<int>(pY1->getData(QStringLiteral("9602")).type()), static_cast<int>(QMetaType::Bool));
    QCOMPARE(attributesText(*pY1, "9328[1]"), QStringLiteral("unit=11 displaytype=1 decimalplaces=2"));
    QCOMPARE(attributesText(*pY1, "9722"), QStringLiteral("displaytype=2"));
    // The same name is unreadable on both drives, but only the HLA drive's view has a marker; on
    // SERVO_Y1 it ends up among the failed reads.
    QVERIFY(reader.getFailedReads().contains(QStringLiteral("SERVO_Y1: 9399[1]")));
    // The HLA drive of view 50: what cannot be read is not applicable.
    const QoPekIODrive* pHla = reader.getDrives().last();
    // The marker of the view applies here and not the "0" that readMD gives when it is called with
    // type 70.
    QCOMPARE(pHla->getData(QStringLiteral("9399[1]")), QVariant(QStringLiteral("---")));
}

// Runs with a core application only, so no display is needed. The moc include below it is required
// because the class with Q_OBJECT is defined in this source and not in a header.
QTEST_GUILESS_MAIN(tst_QoPekDataIO)
#include "tst_qopekdataio.moc"
