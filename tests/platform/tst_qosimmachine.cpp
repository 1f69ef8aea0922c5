// The machine description loader of the simulated control: the shipped
// machine, every element of the format, and files that must not load.

#include <qosimcontrol.h>
#include <qosimdrives.h>
#include <qosimmachine.h>
#include <qosimmd.h>
#include <qosimalarms.h>
#include <qosimmotion.h>
#include <qosimscenario.h>
#include <qosimtexts.h>

#include <QtTest>

using QoSim::drives;
using QoSim::machineData;
using QoSim::texts;

namespace {

// The test data directory is a macro that must expand to a string literal, because it is joined
// with "/sim/" at compile time. Only the file name is appended at run time.
QString fixture(const QString& szName)
{
    return QStringLiteral(QOPEK_TEST_DATA_DIR "/sim/") + szName;
}

// Reads a parameter of the object with this handle. The call's own result is dropped: the QVariant
// starts out invalid, so callers use isValid() to ask whether the parameter was delivered, and the
// conversions to compare its content.
QVariant param(unsigned long ulHandle, const QString& szName)
{
    QVariant value;
    // Drive objects carry their handles as unsigned long while the data store takes a signed long,
    // hence the cast.
    machineData().param(static_cast<long>(ulHandle), szName, &value);
    return value;
}

// Reads a variable by its path in the same way as param(): a path that delivers nothing leaves the
// QVariant invalid, which the tests use as the sign that a variable does not exist.
QVariant var(const QString& szPath)
{
    QVariant value;
    machineData().var(szPath, &value);
    return value;
}

} // namespace

// Qt Test runs the private slots in the order of their declaration and feeds a slot from the _data
// slot of the same name, once per row. The simulated control is shared by the whole process, so
// the tests work on the same drives, variables, texts and scenarios and depend on the resets
// around them.
class tst_QoSimMachine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test function and before each row of a data-driven one, so that a row finds
    // a control without variables, faults or axes of its predecessor.
    void init() { QoSim::control().reset(); }
    // Resets afterwards as well, so that an injected fault which a test did not take does not stay
    // behind in the shared control.
    void cleanup() { QoSim::control().reset(); }

    void shippedMachine();
    void everyElement();
    void typedValues_data();
    void typedValues();
    void loadingReplacesTheControl();
    void badFiles_data();
    void badFiles();
    void missingFile();
    void overviewEntries();
    void badOverviews_data();
    void badOverviews();
    void scenarioPlaysOnTheAxisClock();
    void scenarioValuesOfTheLathe();
    void scenarioSets();
    void scenarioNeedsTheTestMode_data();
    void scenarioNeedsTheTestMode();
};

void tst_QoSimMachine::shippedMachine()
{
    QString szError;
    QoSim::MachineSummary summary;
    // The loader's message is handed to QVERIFY2, so a machine that does not load shows its file,
    // line and reason in the test log.
    QVERIFY2(QoSim::loadMachine(QStringLiteral(QOPEK_SOURCE_DIR "/data/sim/machine.xml"), &szError, &summary),
             qPrintable(szError));
    QVERIFY(szError.isEmpty());
    QCOMPARE(summary.axes, 6);
    QCOMPARE(summary.controlUnits, 2);
    QCOMPARE(summary.drives, 7);
    QCOMPARE(summary.drivesWithoutAxis, 2);
    QCOMPARE(summary.modules, 2);
    QCOMPARE(QoSim::control().ncType(), 16000ul);
    // What the acceptance test reads and writes is there.
    QCOMPARE(var(QStringLiteral("/nck/MachineAxis/safeAcceptCheckPhase[1, 31]")).toString(),
             QString(QStringLiteral("0|")).repeated(31));
    // Only the existence of the variable is checked here, not its content.
    QVERIFY(var(QStringLiteral("/nck/State/anQoTrace")).isValid());
    int iHla = 0, iWithNcSafety = 0;
    // Walks the drive objects once and gathers two counts on the way: the objects of type 70, and
    // those whose axis has a safety function enabled. Types 11 and 70 must in addition offer the
    // listed parameters.
    for (const QoSim::DriveObject& object : drives().objects(QoSim::Drives::DriveObjectList)) {
        if (object.typeId == 70)
            ++iHla;
        // The condition below depends on its order. An axis number of 0 stands for a drive without
        // an axis and ends it at once; the axis lookup then fills axis, whose number addresses the
        // machine data, and that call fills enable before it is converted. Any part that fails
        // leaves the drive uncounted.
        QoSim::Axis axis;
        QVariant enable;
        if (object.axisNumber && drives().axis(object.axisNumber, &axis) &&
            machineData().md(4, static_cast<long>(axis.number), QStringLiteral("$MA_SAFE_FUNCTION_ENABLE"), &enable) &&
            enable.toInt() != 0)
            ++iWithNcSafety;
        // Each entry names one element of a parameter array, the index in brackets. The name is
        // also the failure message, so the log tells which parameter an object lacks.
        if (object.typeId == 11 || object.typeId == 70)
            for (const char* buffer : {"945[7]", "2109[0]", "2122[3]", "2125[5]", "9747[1]", "9755[6]"})
                QVERIFY2(param(object.handle, QString::fromLatin1(buffer)).isValid(), buffer);
    }
    QCOMPARE(iHla, 1);
    // A lower bound and not an exact count, so the shipped machine may gain further axes with
    // safety functions without breaking the test.
    QVERIFY(iWithNcSafety >= 2);
    QCOMPARE(texts().enumText(QStringLiteral("servo"), QStringLiteral("deu"), 9601, 1),
             QStringLiteral("Sicherheitsfunktionen freigegeben"));
}

// Loads one small machine and looks up what its elements left in the drives, the machine data and
// the texts. The expected numbers are those of small.xml, so a change there has to be followed
// here.
void tst_QoSimMachine::everyElement()
{
    QString szError;
    QoSim::MachineSummary summary;
    QVERIFY2(QoSim::loadMachine(fixture(QStringLiteral("small.xml")), &szError, &summary), qPrintable(szError));
    // The summary counts drives and modules apart: 2 drives and 1 module, which together make the
    // 3 entries of the drive object list further down.
    QCOMPARE(summary.text(), QStringLiteral("machine \"small\": axes 2, control units 1, drives 2 (1 without axis), "
                                            "modules 1, variables 6"));
    QCOMPARE(QoSim::control().ncType(), 21000ul);
    QCOMPARE(drives().cfgState(), 4L);
    QCOMPARE(drives().changeCounter(), 17ul);
    QCOMPARE(drives().drivesAccessible(), 0L);
    QCOMPARE(var(QStringLiteral("/Nck/State/hwProductSerialNrL")).toString(), QStringLiteral("SN-1"));

    QoSim::Axis axis;
    // The machine has two axes, numbered 2 and 7. The lookup therefore has to go by the axis
    // number; a lookup by position would find neither.
    QVERIFY(drives().axis(2, &axis));
    QCOMPARE(axis.label, QStringLiteral("X1"));
    QCOMPARE(axis.axisClass, static_cast<unsigned long>(QoSim::AxisClassMachine));
    QVERIFY(drives().axis(7, &axis));
    QCOMPARE(axis.axisClass, static_cast<unsigned long>(QoSim::AxisClassElectronic));
    QCOMPARE(axis.type, 1ul);
    QVariant value;
    // Area 4 holds the data of the axes, and the second argument is the axis number, here 2.
    // Further down area 2 is read with unit 0 and area 3 with unit 1.
    QVERIFY(machineData().md(4, 2, QStringLiteral("$MA_SAFE_FUNCTION_ENABLE"), &value));
    // 0x41 is 65, that is bits 0 and 6 set. The value is compared as an unsigned number because it
    // is a mask of functions.
    QCOMPARE(value.toUInt(), 0x41u);
    QCOMPARE(var(QStringLiteral("/nck/MachineAxis/ChanNoAxisIsActive[2]")).toInt(), 1);

    const QVector<QoSim::DriveObject> units = drives().objects(QoSim::Drives::ControlUnitList);
    QCOMPARE(units.size(), 1);
    QCOMPARE(units.first().fwVersion, 4600000ul);
    // The list holds the drives and the module but not the control unit, which has a list of its
    // own. The checks by position below rely on the order of the objects.
    const QVector<QoSim::DriveObject> objects = drives().objects(QoSim::Drives::DriveObjectList);
    QCOMPARE(objects.size(), 3);
    QCOMPARE(objects.at(0).typeId, 11ul);
    // The drive refers to its control unit by handle: 0x1000 is the object whose address is
    // checked below as area 6, unit 1.
    QCOMPARE(objects.at(0).cuHandle, 0x1000ul);
    QCOMPARE(objects.at(0).cuBusNr, 3ul); // from the unit
    QCOMPARE(objects.at(0).doLabel, QStringLiteral("SERVO_X1"));
    QCOMPARE(objects.at(1).typeId, 70ul);
    // This is the one drive without an axis that the summary counted; the missing axis reads as
    // number 0.
    QCOMPARE(objects.at(1).axisNumber, 0ul);
    QCOMPARE(objects.at(1).doView, 50ul);
    QCOMPARE(objects.at(2).typeId, 205ul);
    // The bus number differs from the 3 which the first drive took over from its unit, so an
    // object can have one of its own.
    QCOMPARE(objects.at(2).cuBusNr, 4ul);

    long lArea = 0, lUnit = 0;
    // Translates a handle into the pair of area and unit. Unit 1 occurs twice, for 0x1000 in area
    // 6 and for 0x1002 in area 5, so a unit number identifies an object only together with its
    // area.
    QVERIFY(machineData().handleAddress(0x1000, &lArea, &lUnit));
    QCOMPARE(lArea, 6L);
    QCOMPARE(lUnit, 1L);
    QVERIFY(machineData().handleAddress(0x1002, &lArea, &lUnit));
    QCOMPARE(lArea, 5L);
    QCOMPARE(lUnit, 1L);
    QVERIFY(machineData().handleAddress(0x1003, &lArea, &lUnit));
    QCOMPARE(lUnit, 9L);
    QVERIFY(machineData().handleAddress(0x1004, &lArea, &lUnit));
    QCOMPARE(lUnit, 2L);
    // The mapping is a property of the single object: 0x1002 has it and 0x1003 of the same machine
    // does not, so both answers are checked.
    QVERIFY(machineData().isLinkPrefixMapped(0x1002));
    QVERIFY(!machineData().isLinkPrefixMapped(0x1003));
    // Compared as text, which leaves open the type in which the parameter is stored. The types are
    // the subject of typedValues().
    QCOMPARE(param(0x1000, QStringLiteral("3988")).toString(), QStringLiteral("800"));

    QString szText;
    QVERIFY(drives().topologyText(0x1000, 1, &szText));
    QCOMPARE(szText, QStringLiteral("Control Unit"));
    // Only the presence of a text is checked for this object; the content was compared for the
    // control unit above.
    QVERIFY(drives().topologyText(0x1002, 3, &szText));
    QVERIFY(machineData().md(2, 0, QStringLiteral("$MN_PREVENT_SYNACT_LOCK[0]"), &value));
    QVERIFY(machineData().md(3, 1, QStringLiteral("$MC_CHAN_NAME"), &value));
    QCOMPARE(var(QStringLiteral("/nck/MachineAxis/safeAcceptCheckPhase[1, 3]")).toString(), QStringLiteral("0|0|0|"));
    QVERIFY(machineData().isReadOnly(QStringLiteral("/PLC/DB19.DBX0.0")));

    // An object leads to its texts through the name of a text set. The lookups that follow take
    // that name, a language and a parameter number, so objects could share one set.
    QCOMPARE(texts().textSet(0x1002), QStringLiteral("servo"));
    QCOMPARE(texts().paramText(QStringLiteral("servo"), QStringLiteral("eng"), 9501), QStringLiteral("Tolerance"));
    // Array parameters have a text for each element: 3 is the index within parameter 9620.
    QCOMPARE(texts().arrayText(QStringLiteral("servo"), QStringLiteral("eng"), 9620, 3), QStringLiteral("Select STO"));
    QCOMPARE(texts().enumText(QStringLiteral("servo"), QStringLiteral("eng"), 9601, 1), QStringLiteral("Enabled"));
    QCOMPARE(texts().unitNr(QStringLiteral("servo"), 9501), 7L);
    QCOMPARE(texts().unitNr(QString(), 9501), QoSim::SIM_NO_UNIT);
    // Units of machine data are found by area and number, without a text set: area 3, number
    // 36931.
    QCOMPARE(texts().mdUnitNr(3, 36931), 8L);
    QString szDetail;
    // The code has its top bit set and is larger than 2147483647, the highest signed 32-bit
    // number, so it goes through code32() instead of being passed as it stands.
    QVERIFY(texts().plcErrorText(QStringLiteral("eng"), QoSim::code32(0x80C10001u), &szText, &szDetail));
    QCOMPARE(szDetail, QStringLiteral("wiring"));
    unsigned uDisplay = 0, uDecimals = 0;
    QVERIFY(texts().driveParamDescription(5, 9501, &uDisplay, &uDecimals));
    QCOMPARE(uDisplay, 1u);
    QCOMPARE(uDecimals, 3u);
    // The number of decimals is left out here; the argument is optional, unlike in the call for
    // the drive parameter above, which asks for both.
    QVERIFY(texts().mdDescription(4, 36931, &uDisplay));
    QCOMPARE(uDisplay, 2u);
}

// Each row names a parameter of object 0x1002 in small.xml and the QVariant it must give. The type
// inside the QVariant is part of the expectation, so a literal must not be replaced by an equal
// one of another type.
void tst_QoSimMachine::typedValues_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("bool") << "9601" << QVariant(true);
    QTest::newRow("double") << "9501" << QVariant(0.25);
    QTest::newRow("int") << "945[0]" << QVariant(30001);
    // The digits must stay a string. A loader that guessed the type from the content would deliver
    // the int 12.
    QTest::newRow("digits as text") << "text" << QVariant(QStringLiteral("12"));
    // 4000000000 is above 2147483647, the largest signed 32-bit number, so the value has to arrive
    // as a 64-bit integer.
    QTest::newRow("beyond 32 bits") << "big" << QVariant(qlonglong(4000000000));
    QTest::newRow("list") << "list" << QVariant(QVariantList{QStringLiteral("a"), QStringLiteral("b")});
    // The length is given explicitly, so the array is exactly these two bytes. The second one,
    // 0xFF, shows that the bytes are not treated as text.
    QTest::newRow("bytes") << "bytes" << QVariant(QByteArray("\x01\xff", 2));
    // In two's complement the int -1 has all 32 bits set, so a hexadecimal value with the top bit
    // must wrap to a negative int and not become a larger type.
    QTest::newRow("hex int with the top bit") << "neg" << QVariant(-1);
}

void tst_QoSimMachine::typedValues()
{
    QFETCH(QString, name);
    QFETCH(QVariant, value);
    // The error text is not wanted here; the loader accepts a null pointer for it and the summary
    // may be left out.
    QVERIFY(QoSim::loadMachine(fixture(QStringLiteral("small.xml")), nullptr));
    const QVariant loaded = param(0x1002, name);
    // The type is compared first, because QVariant converts when it compares: an int 12 and a
    // string "12" would pass as equal in the next line.
    QCOMPARE(loaded.userType(), value.userType());
    QCOMPARE(loaded, value);
}

// Leaves two traces in the control, a variable and a fault waiting for its call, and expects a
// successful load to remove both. badFiles() checks the opposite for a load that fails.
void tst_QoSimMachine::loadingReplacesTheControl()
{
    machineData().setVar(QStringLiteral("/nck/left"), 1);
    QoSim::control().injectFault(QStringLiteral("QoMd::GetVar"), QoSim::SIM_ERR_GENERAL);
    QVERIFY(QoSim::loadMachine(fixture(QStringLiteral("small.xml")), nullptr));
    QVERIFY(!var(QStringLiteral("/nck/left")).isValid());
    long lCode = 0;
    // takeFault() answers whether a fault is waiting for the named call, so false means that
    // loading discarded the injected one.
    QVERIFY(!QoSim::control().takeFault(QStringLiteral("QoMd::GetVar"), &lCode));
}

void tst_QoSimMachine::badFiles_data()
{
    // A row gives the fixture, the line the message must name and a part of its text. The line
    // numbers belong to the fixtures: adding a line at the top of one shifts the expected number
    // here.
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("what");
    QTest::newRow("not well-formed") << "not-well-formed.xml" << 3 << "";
    QTest::newRow("truncated") << "truncated.xml" << 3 << "";
    QTest::newRow("empty") << "empty.xml" << 1 << "";
    QTest::newRow("wrong root") << "wrong-root.xml" << 2 << "not <machine>";
    QTest::newRow("unknown element") << "unknown-element.xml" << 3 << "unknown element <drv> in <cu>";
    QTest::newRow("unknown attribute") << "unknown-attribute.xml" << 2 << "unknown attribute \"vaule\" of <var>";
    QTest::newRow("wrong number") << "bad-number.xml" << 3 << "attribute \"number\" of <axis> is no unsigned number";
    // The message is matched only by the attribute's name. A sign has to be refused for an
    // unsigned attribute instead of wrapping round to a huge number.
    QTest::newRow("negative unsigned") << "negative-unsigned.xml" << 2 << "\"busNr\"";
    QTest::newRow("handle twice") << "duplicate-handle.xml" << 3 << "handle 0x10 is described twice";
    // The conflict is in the pair of area and unit, even though the handles may differ; otherwise
    // one address would lead to two objects.
    QTest::newRow("unit twice") << "duplicate-unit.xml" << 4 << "area 5 unit 1 already belongs";
    QTest::newRow("axis twice") << "duplicate-axis.xml" << 3 << "axis 1 is described twice";
    // A range whose end lies below its start is an error and is not taken as a range without
    // elements.
    QTest::newRow("empty range") << "bad-range.xml" << 2 << "range 5 to 1";
    // The running number takes the place of %1. Without it, each step of the range would give the
    // same name.
    QTest::newRow("range without %1") << "range-without-placeholder.xml" << 2 << "a range needs %1";
    QTest::newRow("value of the wrong type") << "bad-type.xml" << 3 << "value \"abc\" of <md> is no int";
    QTest::newRow("attribute missing") << "missing-attribute.xml" << 2 << "needs the attribute \"number\"";
    QTest::newRow("format 2") << "wrong-format.xml" << 1 << "format \"2\" is not known";
    QTest::newRow("a second root") << "after-root.xml" << 2 << "";
    // A handle of 0 is reserved for no object at all, so a description may not use it.
    QTest::newRow("handle 0") << "handle-zero.xml" << 2 << "handle 0 is no object";
    QTest::newRow("drive outside a unit") << "drive-outside-cu.xml" << 2 << "unknown element <drive> in <machine>";
    // Stop reactions are single letters, and the first one past the permitted range is tried.
    QTest::newRow("stop reaction G") << "bad-scenario.xml" << 2 << "reaction \"G\" is not A to F";
    // From fuzzing: the reader's message begins with the name's line breaks.
    QTest::newRow("encoding name with line breaks") << "bad-encoding.xml" << 4 << "is an invalid encoding name";
}

// Loading must be all or nothing. The control is given a variable and a fault beforehand, the load
// is refused, and then the variable, the fault and the caller's summary must be as they were.
void tst_QoSimMachine::badFiles()
{
    QFETCH(QString, file);
    QFETCH(int, line);
    QFETCH(QString, what);
    // The control keeps what it had.
    machineData().setVar(QStringLiteral("/nck/kept"), 7);
    // The fault is a second kind of state beside the variable. A loader that reset the control
    // before it had read the whole file would lose both.
    QoSim::control().injectFault(QStringLiteral("QoMd::GetVar"), QoSim::SIM_ERR_GENERAL);
    QString szError;
    QoSim::MachineSummary summary;
    // The marker shows that the summary is written only after success, not filled step by step
    // while the file is read.
    summary.name = QStringLiteral("untouched");
    QVERIFY(!QoSim::loadMachine(fixture(file), &szError, &summary));
    // The message has to begin with path, line and a colon, for example ending in
    // bad-number.xml:3: before the reason. arg() applies only to the short literal, so a percent
    // sign in the path is left alone. The check further down searches for the colon from the end
    // of the path on, so that one inside the path does not count.
    QVERIFY2(szError.startsWith(fixture(file) + QStringLiteral(":%1: ").arg(line)), qPrintable(szError));
    QVERIFY2(szError.contains(what), qPrintable(szError));
    // Every refusal says why.
    QVERIFY2(!szError.mid(szError.indexOf(QStringLiteral(": "), fixture(file).size()) + 2).trimmed().isEmpty(),
             qPrintable(szError));
    QCOMPARE(summary.name, QStringLiteral("untouched"));
    QCOMPARE(var(QStringLiteral("/nck/kept")).toInt(), 7);
    long lCode = 0;
    // The fault must still be waiting; taking it also removes it from the control.
    QVERIFY(QoSim::control().takeFault(QStringLiteral("QoMd::GetVar"), &lCode));
    // Some files describe a valid axis before the faulty line, such as the one with axis 1 twice.
    // That first axis must not have reached the control.
    QVERIFY(drives().axes().isEmpty());
}

// Two failures without a usable document: a file that does not exist, where no line can be named,
// and data without content, where the name passed in takes the place of the path.
void tst_QoSimMachine::missingFile()
{
    QString szError;
    QVERIFY(!QoSim::loadMachine(fixture(QStringLiteral("no-such-machine.xml")), &szError));
    QVERIFY2(szError.contains(QLatin1String("no-such-machine.xml: cannot be read")), qPrintable(szError));
    QVERIFY(!QoSim::loadMachineData(QByteArray(), QStringLiteral("mem"), &szError));
    QVERIFY2(szError.startsWith(QLatin1String("mem:")), qPrintable(szError));
}

// The operator's entries of the overview page, in the machine or in a file of their own.
void tst_QoSimMachine::overviewEntries()
{
    QString szError;
    QoSim::MachineSummary summary;
    // The entries may stand inside a machine description, and the loader then hands them out as
    // part of the summary.
    QVERIFY2(QoSim::loadMachine(QStringLiteral(QOPEK_SOURCE_DIR "/data/sim/machine_lathe.xml"), &szError, &summary),
             qPrintable(szError));
    QCOMPARE(summary.overview.designation, QStringLiteral("CNC turning centre TC 400"));
    // The name contains a character outside ASCII, so the comparison also covers the decoding of
    // the file. The escape keeps this source independent of its own encoding.
    QCOMPARE(summary.overview.customer, QStringLiteral("Fjordhavn Hydraulics AS, \u00C5lesund"));
    QoSim::MachineOverview overview;
    // Filled in beforehand although the data below has no customer: the loader has to replace the
    // whole structure and not merge into it, which the check for an empty customer confirms.
    overview.customer = QStringLiteral("replaced");
    // The root element may follow an XML declaration and a comment. Literals on separate lines are
    // joined by the compiler, and the line breaks come only from the escapes.
    QVERIFY2(QoSim::loadOverviewData("<?xml version=\"1.0\"?>\n<!-- entries -->\n"
                                     "<overview designation=\" Lathe \" type=\"T1\" serialNumber=\"S-9\" "
                                     "manufacturer=\"M\" plcManufacturer=\"P\" tester=\"R. O.\"/>\n",
                                     QStringLiteral("ovw.xml"), &overview, &szError),
             qPrintable(szError));
    // The blanks around the entry are removed.
    QCOMPARE(overview.designation, QStringLiteral("Lathe"));
    QCOMPARE(overview.type, QStringLiteral("T1"));
    QCOMPARE(overview.serialNumber, QStringLiteral("S-9"));
    QCOMPARE(overview.manufacturer, QStringLiteral("M"));
    QCOMPARE(overview.plcManufacturer, QStringLiteral("P"));
    QCOMPARE(overview.tester, QStringLiteral("R. O."));
    QVERIFY(overview.customer.isEmpty());
    // A file of entries leaves the control alone.
    QCOMPARE(drives().axes().size(), 4);
}

void tst_QoSimMachine::badOverviews_data()
{
    QTest::addColumn<QByteArray>("data");
    // Chooses the loader: the one for a whole machine when true, otherwise the one for a file of
    // entries.
    QTest::addColumn<bool>("inMachine");
    QTest::addColumn<QString>("what");
    QTest::newRow("unknown attribute") << QByteArray("<overview\n designation=\"a\" owner=\"b\"/>") << false
                                       << "ovw:2: unknown attribute \"owner\" of <overview>";
    QTest::newRow("child element") << QByteArray("<overview>\n<line/></overview>") << false
                                   << "ovw:2: <line> may not stand here";
    QTest::newRow("wrong root") << QByteArray("<machine/>") << false << "ovw:1: the root element is <machine>";
    // The attribute's quote is never closed. The wording comes from the XML reader, so only the
    // name and the line are compared.
    QTest::newRow("not well-formed") << QByteArray("<overview designation=\"a>") << false << "ovw:1: ";
    QTest::newRow("empty") << QByteArray() << false << "ovw:1: ";
    QTest::newRow("a second root") << QByteArray("<overview/>\n<overview/>") << false
                                   << "ovw:2: ";
    QTest::newRow("twice in a machine") << QByteArray("<machine>\n<overview/>\n<overview/>\n</machine>") << true
                                        << "ovw:3: <overview> stands more than once";
    QTest::newRow("unknown attribute in a machine")
        << QByteArray("<machine>\n<overview serial=\"1\"/>\n</machine>") << true
        << "ovw:2: unknown attribute \"serial\" of <overview>";
}

void tst_QoSimMachine::badOverviews()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, inMachine);
    QFETCH(QString, what);
    QString szError;
    QoSim::MachineOverview overview;
    // The marker must survive each refusal, both of the data and of the missing file, since the
    // structure is replaced only after success.
    overview.tester = QStringLiteral("untouched");
    if (inMachine) {
        QoSim::MachineSummary summary;
        QVERIFY(!QoSim::loadMachineData(data, QStringLiteral("ovw"), &szError, &summary));
    } else {
        QVERIFY(!QoSim::loadOverviewData(data, QStringLiteral("ovw"), &overview, &szError));
    }
    // The expected text is compared from the start of the message, so the name and line in front
    // of the reason are part of it.
    QVERIFY2(szError.startsWith(what), qPrintable(szError));
    QCOMPARE(overview.tester, QStringLiteral("untouched"));
    QVERIFY(!QoSim::loadOverview(QStringLiteral("/nonexistent/ovw.xml"), &overview, &szError));
    QVERIFY2(szError.contains(QLatin1String("cannot be read")), qPrintable(szError));
}

// Plays a scenario of the shipped machine and samples the motion at chosen times. sample() takes
// the time as an argument, so the course can be looked at ahead of the clock.
void tst_QoSimMachine::scenarioPlaysOnTheAxisClock()
{
    QString szError;
    QVERIFY2(QoSim::loadMachine(QStringLiteral(QOPEK_SOURCE_DIR "/data/sim/machine.xml"), &szError),
             qPrintable(szError));
    QCOMPARE(QoSim::scenarios().tests(), (QStringList{"SBH", "SG", "SE", "XS", "SBC", "SPL"}));
    // The clock starts at a value other than 0, so a scenario that took its times as absolute
    // would move the axis at the wrong moment.
    QoSim::motion().setNow(5.0);
    // The motion arrives as one change: a recording triggered by its first
    // step already holds the braking of its last.
    QVector<double> seen;
    // The observer looks ahead to 5.6, after the braking at the end. If the steps arrived one at a
    // time, it would be called more than once and see the axis still moving in between; the single
    // 0.0 rules out both. It holds a reference to seen and is removed as soon as the scenario has
    // been played.
    const int iObserver = QoSim::motion().addObserver([&seen] { seen << QoSim::motion().sample(1, 5.6).speed; });
    // The arguments are the type, the axis and the mode the test needs. With 0 no acceptance-test
    // mode has to be switched on first.
    QVERIFY(QoSim::scenarios().play(QStringLiteral("SBH"), 1, 0));
    QoSim::motion().removeObserver(iObserver);
    QCOMPARE(seen, QVector<double>{0.0});
    // Times count from the action: still at rest before 5.1, moving after 5.15, stopped after 5.5.
    QCOMPARE(QoSim::motion().sample(1, 5.05).speed, 0.0);
    QCOMPARE(QoSim::motion().sample(1, 5.2).speed, 600.0);
    QCOMPARE(QoSim::motion().sample(1, 5.6).speed, 0.0);
    QCOMPARE(QoSim::alarms().stopReaction(1), QLatin1Char('B'));
    // The NC measures the axis where it stands now: 1.25 mm on after the stop.
    QoSim::motion().setNow(5.6);
    // Unlike sample(), a variable has no time argument and is read at the clock's present value,
    // so the clock had to be moved to 5.6 first.
    QCOMPARE(var(QStringLiteral("/Nck/MachineAxis/measPos1[1]")).toDouble(), 1.25);
    // The same axis through another spelling: the path is matched without regard to case, and the
    // index may carry a unit in front, as in [u1, 1].
    QCOMPARE(var(QStringLiteral("/nck/machineaxis/measPos2[u1, 1]")).toDouble(), 1.25);
    // An axis the machine does not have is refused and not measured as standing at 0. The value is
    // not needed, so a null pointer is passed.
    QVERIFY(!machineData().var(QStringLiteral("/Nck/MachineAxis/measPos1[99]"), nullptr));
    machineData().setVar(QStringLiteral("/Nck/MachineAxis/measPos1[1]"), 40.0);
    // A value that was written takes precedence over the position computed from the motion.
    QCOMPARE(var(QStringLiteral("/Nck/MachineAxis/measPos1[1]")).toDouble(), 40.0);
    QoSim::scenarios().end(QStringLiteral("SBH"), 1);
    // Ending the scenario withdraws its stop reaction; a null QChar stands for none.
    QCOMPARE(QoSim::alarms().stopReaction(1), QChar());
    // A type that is not in the list of tests above is refused by the return value.
    QVERIFY(!QoSim::scenarios().play(QStringLiteral("SLS"), 1, 0));
    // The operator's choices belong to the scenario, not to its steps.
    const QoSim::Scenario* pLimits = QoSim::scenarios().find(QStringLiteral("SE"));
    // find() gives a null pointer for a type without a scenario, so this is checked before the
    // members are read. The pointer is not used again after the reset below.
    QVERIFY(pLimits);
    const QVector<QPair<QString, QString>> selections{{QStringLiteral("SePosition"), QStringLiteral("SE1")},
                                                      {QStringLiteral("SeLimitType"), QStringLiteral("SE_LOWER_NEGATIVE")}};
    QCOMPARE(pLimits->selections, selections);
    // The two selections are kept apart from the steps and are not counted among them.
    QCOMPARE(pLimits->steps.size(), 3);
    // A new machine brings its own scenarios.
    QoSim::control().reset();
    QVERIFY(QoSim::scenarios().tests().isEmpty());
}

void tst_QoSimMachine::scenarioValuesOfTheLathe()
{
    QString szError;
    QVERIFY2(QoSim::loadMachine(QStringLiteral(QOPEK_SOURCE_DIR "/data/sim/machine_lathe.xml"), &szError),
             qPrintable(szError));
    const QoSim::Scenario* pStandstill = QoSim::scenarios().find(QStringLiteral("SBH"));
    QVERIFY(pStandstill);
    // The scenario carries the outcome it stands for, here a test that does not pass; playing it
    // does not depend on this entry.
    QCOMPARE(pStandstill->expect, QStringLiteral("failed"));
    QoSim::motion().setNow(2.0);
    QVERIFY(QoSim::scenarios().play(QStringLiteral("SBT"), 1, 0));
    // The torque is the axis' own quantity, the brake test's step a named value.
    QCOMPARE(QoSim::motion().sample(1, 2.1).torque, 0.0);
    // By 2.5, half a second into the scenario, the torque is there; at 2.1 it was still 0. The
    // times count from 2.0, where the clock stood at play().
    QCOMPARE(QoSim::motion().sample(1, 2.5).torque, 25.0);
    // A quantity without a field of its own in the sample is read by its name, for an axis and a
    // time.
    QCOMPARE(QoSim::motion().value(1, QStringLiteral("r10242"), 2.5), 6.0);
    // The scenario takes the torque away by itself, before end() is called.
    QCOMPARE(QoSim::motion().sample(1, 3.7).torque, 0.0);
    QoSim::scenarios().end(QStringLiteral("SBT"), 1);
}

void tst_QoSimMachine::scenarioSets()
{
    // Several scenarios of one type, in two sets; the active set answers the lookups.
    const QByteArray machine = R"(<machine name="sets">
  <axis number="1" name="X1"/>
  <scenario test="SG" text="stopped"><stopReaction reaction="C"/></scenario>
  <scenario test="SG" set="failing" expect="failed" message="PEK_A" text="runs on"><move speed="100"/></scenario>
  <scenario test="SE" text="stopped too"/>
  <scenario test="SG" set="failing" expect="failed" message="PEK_B" text="no alarm"><alarm number="7"/></scenario>
</machine>)";
    QString szError;
    QVERIFY2(QoSim::loadMachineData(machine, QStringLiteral("sets.xml"), &szError), qPrintable(szError));
    // Scenarios without a set attribute belong to this set, which is also the active one after
    // loading.
    QCOMPARE(QoSim::scenarios().activeSet(), QStringLiteral("passing"));
    QCOMPARE(QoSim::scenarios().sets(), (QStringList{"passing", "failing"}));
    // A type is listed once and only if the active set has a scenario for it: SG comes from the
    // first element, SE from the third.
    QCOMPARE(QoSim::scenarios().tests(), (QStringList{"SG", "SE"}));
    // The file has three scenarios of this type, but the two of the other set stay out of sight.
    QCOMPARE(QoSim::scenarios().ofTest(QStringLiteral("SG")).size(), 1);
    QCOMPARE(QoSim::scenarios().find(QStringLiteral("SG"))->text, QStringLiteral("stopped"));

    // A name no scenario uses is refused, and the next line checks that the active set stays as it
    // was. A misspelt set therefore does not leave the lookups without results.
    QVERIFY(!QoSim::scenarios().setActiveSet(QStringLiteral("failng")));
    QCOMPARE(QoSim::scenarios().activeSet(), QStringLiteral("passing"));
    QVERIFY(QoSim::scenarios().setActiveSet(QStringLiteral("failing")));
    QCOMPARE(QoSim::scenarios().tests(), QStringList{"SG"});
    // The pointers lead to the scenarios of the machine now loaded. They are used up to the second
    // load below and not after it.
    const QVector<const QoSim::Scenario*> failing = QoSim::scenarios().ofTest(QStringLiteral("SG"));
    QCOMPARE(failing.size(), 2);
    // Scenarios of one type keep the order of the file, which is what makes at(0) and at(1)
    // dependable.
    QCOMPARE(failing.at(0)->message, QStringLiteral("PEK_A"));
    QCOMPARE(failing.at(1)->message, QStringLiteral("PEK_B"));
    QCOMPARE(failing.at(1)->expect, QStringLiteral("failed"));
    // SE exists only in the default set. The lookup does not fall back to it but gives a null
    // pointer.
    QVERIFY(!QoSim::scenarios().find(QStringLiteral("SE")));
    // The second scenario plays what it says, not the first one's steps.
    QVERIFY(QoSim::scenarios().play(*failing.at(1), 1, 0));
    // The scenario consists of one alarm, so there must be no stop reaction, neither its own nor
    // that of the passing scenario with reaction C.
    QCOMPARE(QoSim::alarms().stopReaction(1), QChar());
    // The result is the number of alarms removed: exactly one with number 7 had been raised.
    QCOMPARE(QoSim::alarms().clearNumber(7), 1);
    // The first failing scenario leaves the axis running; its end brings it to rest.
    QoSim::scenarios().play(*failing.at(0), 1, 0);
    // Two seconds later the axis still runs at 100, because the scenario has a move and no step
    // that stops it.
    QoSim::motion().setNow(QoSim::motion().now() + 2.0);
    QCOMPARE(QoSim::motion().sample(1, QoSim::motion().now()).speed, 100.0);
    QoSim::scenarios().end(*failing.at(0), 1);
    // Sampled a little after the present time, since the end of the scenario takes effect from the
    // moment it is called.
    QCOMPARE(QoSim::motion().sample(1, QoSim::motion().now() + 0.1).speed, 0.0);

    // A new machine starts with the default set again.
    QVERIFY(QoSim::loadMachineData(machine, QStringLiteral("sets.xml"), &szError));
    // The set chosen before does not outlive the machine: failing was active until the load.
    QCOMPARE(QoSim::scenarios().activeSet(), QStringLiteral("passing"));
    QVERIFY(!QoSim::loadMachineData(R"(<machine><scenario test="SG" set=""/></machine>)", QStringLiteral("e.xml"), &szError));
    QVERIFY2(szError.contains(QLatin1String("names no set")), qPrintable(szError));
}

void tst_QoSimMachine::scenarioNeedsTheTestMode_data()
{
    // The number is passed on to play(). The rows use 0 for a type that plays without a mode, and
    // 1 and 2 for types that need one.
    QTest::addColumn<int>("modeNeeded");
    QTest::addColumn<QString>("switchedBy"); // "nc", "se", "drive" or none
    QTest::addColumn<bool>("plays");
    QTest::newRow("no mode needed") << 0 << QString() << true;
    QTest::newRow("mode needed, not switched") << 1 << QString() << false;
    QTest::newRow("mode needed, NC switched") << 1 << "nc" << true;
    QTest::newRow("mode needed, end positions switched") << 2 << "se" << true;
    QTest::newRow("mode needed, drive switched") << 1 << "drive" << true;
}

// Without the acceptance-test mode a type that needs it finds the drive doing
// nothing: no motion, no stop, no alarm.
void tst_QoSimMachine::scenarioNeedsTheTestMode()
{
    QFETCH(int, modeNeeded);
    QFETCH(QString, switchedBy);
    QFETCH(bool, plays);
    QString szError;
    QVERIFY2(QoSim::loadMachine(QStringLiteral(QOPEK_SOURCE_DIR "/data/sim/machine.xml"), &szError),
             qPrintable(szError));
    // The mode can be switched by three routes, two variables of the NC and one parameter of the
    // drive. Each row takes at most one, and the write calls return 0 on success.
    if (switchedBy == QLatin1String("nc"))
        QCOMPARE(machineData().writeVars({QStringLiteral("/nck/MachineAxis/safeAcceptTestMode[1]")}, {QStringLiteral("171")}), 0L);
    else if (switchedBy == QLatin1String("se"))
        QCOMPARE(machineData().writeVars({QStringLiteral("/nck/MachineAxis/safeAcceptTestSE[1]")}, {QStringLiteral("171")}), 0L);
    else if (switchedBy == QLatin1String("drive"))
        QCOMPARE(machineData().writeParams(0x1000002, {QStringLiteral("9570")}, {QStringLiteral("171")}), 0L);
    // Whichever route was used, the control has to report axis 1 as being in the mode, and without
    // a switch it must not. This is checked before playing, so a failure here points to the
    // switching and not to the scenario.
    QCOMPARE(QoSim::Scenarios::inAcceptanceTestMode(1), !switchedBy.isEmpty());
    QoSim::motion().setNow(1.0);
    const QoSim::Scenario* pScenario = QoSim::scenarios().find(QStringLiteral("SBH"));
    QVERIFY(pScenario);
    // A scenario that is held back says so by returning false; the checks below make sure that it
    // also left the motion and the alarms alone.
    QCOMPARE(QoSim::scenarios().play(*pScenario, 1, modeNeeded), plays);
    QCOMPARE(QoSim::motion().sample(1, 1.2).speed, plays ? 600.0 : 0.0);
    QCOMPARE(QoSim::alarms().stopReaction(1), plays ? QLatin1Char('B') : QChar());
    // Called in the rows that did not play as well, so end() has to cope with a scenario that
    // never started.
    QoSim::scenarios().end(*pScenario, 1);
}

// Creates a main function with an application object but no GUI, so the test needs no display. The
// moc output is included below because the class with Q_OBJECT is declared in this source file.
QTEST_GUILESS_MAIN(tst_QoSimMachine)
#include "tst_qosimmachine.moc"
