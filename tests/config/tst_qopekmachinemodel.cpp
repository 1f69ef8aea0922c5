// Machine model and reader-side records: construction from the records,
// copies and ownership, identity texts and the stop-group key.

#include "qopekmachinemodel.h"
#include "qopekreaderrecords.h"

#include <qomd.h>
#include <qosimcontrol.h>
#include <qosimmd.h>

#include <QtTest>

namespace {

// Counts its destructions, so that a test sees each module freed exactly once.
class CountedKX31 : public QoPekKX31
{
public:
    // The counter belongs to the test and is not owned here. It must outlive each module that
    // points to it, because the destructor writes through the pointer.
    explicit CountedKX31(int* pDeleted) : m_pDeleted(pDeleted) {}
    ~CountedKX31() override { ++*m_pDeleted; }

private:
    int* m_pDeleted;
};

// Returns a heap object that has no owner yet. The caller must hand it to a unit with addKX31(),
// which takes it over and deletes it together with the unit.
QoPekKX31* module(const QString& szName, unsigned long ulType, const QString& szKey, const QVariant& value)
{
    QoPekKX31* pKX31 = new QoPekKX31;
    pKX31->setName(szName);
    pKX31->setTypeId(ulType);
    pKX31->setData(szKey, value);
    // Exactly one attribute is set, under the same key as the value. verifyModulesCopied() relies
    // on that when it expects one entry from getAllAttributes().
    pKX31->setAttribute(szKey, QStringLiteral("unit"), QStringLiteral("1"));
    return pKX31;
}

// The caller owns the returned unit, and deleting it frees both modules too. The modules differ in
// name, key and value, so a copy that mixes up their order is noticed.
QoPekCU* unitWithTwoModules()
{
    QoPekCU* pCU = new QoPekCU;
    pCU->setName(QStringLiteral("CU_1"));
    pCU->setHandle(1234);
    pCU->setTypeId(5);
    // This flag tells the two ways of copying apart: the copy constructor and the assignment keep
    // it, while the constructor from a pointer leaves it false.
    pCU->setDbglDrive(true);
    pCU->setData(QStringLiteral("18"), 4711);
    QoPekKX31* pFirst = module(QStringLiteral("KX31_1"), 205, QStringLiteral("10000"), 1);
    QoPekKX31* pSecond = module(QStringLiteral("KX31_2"), 205, QStringLiteral("10090[2]"), 2);
    // The link back to the unit is set by hand. In a copied unit the modules must point to the
    // copy instead, so a link taken over unchanged from here fails in verifyModulesCopied().
    pFirst->setCU(pCU);
    pSecond->setCU(pCU);
    pCU->addKX31(pFirst);
    pCU->addKX31(pSecond);
    return pCU;
}

// The copy has its own modules, in order, linked to the copy.
void verifyModulesCopied(const QoPekCU& copy, const QVector<QoPekKX31*>& sourceModules)
{
    const QVector<QoPekKX31*> modules = copy.getKX31List();
    // The sizes are compared first, because the loop uses one index for both lists. A failing
    // check returns from this helper only, so the calling test runs on after it, though it is
    // still marked as failed.
    QCOMPARE(modules.size(), sourceModules.size());
    for (int i = 0; i < modules.size(); ++i) {
        // Equal pointers would mean that two units own the same module and both delete it.
        QVERIFY(modules.at(i) != sourceModules.at(i));
        QCOMPARE(modules.at(i)->getCU(), &copy);
        QCOMPARE(modules.at(i)->getName(), sourceModules.at(i)->getName());
        QCOMPARE(modules.at(i)->getTypeId(), sourceModules.at(i)->getTypeId());
        QCOMPARE(modules.at(i)->getData(), sourceModules.at(i)->getData());
        QCOMPARE(modules.at(i)->getAllAttributes().size(), 1);
    }
}

// The model objects as the live reads use them.
struct LinkedDrive : QoPekDrive
{
    using QoPekDrive::createLinkItems;
};
// A using declaration in a struct gives the name public access, so the test can call
// createLinkItems() directly even where the base class keeps it protected.
struct LinkedAxis : QoPekAxis
{
    using QoPekAxis::createLinkItems;
};
struct LinkedGeneralMD : QoPekGeneralMachineData
{
    // The base class wants a record pointer. Null is enough here, because the parameter names are
    // passed to createLinkItems() and need not be present in the object's data.
    LinkedGeneralMD() : QoPekGeneralMachineData(nullptr) {}
    using QoPekGeneralMachineData::createLinkItems;
};

} // namespace

// Qt Test calls each private slot as a test, and a slot ending in _data supplies the rows for the
// test of the same name. The class has no fields, so the tests share no model objects. Only
// createLinkItems() touches the global simulation, and it resets that itself.
class tst_QoPekMachineModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void freshRecords();
    void controlTypeTable_data();
    void controlTypeTable();
    void driveFromRecord();
    void axisFromRecord();
    void nckFromRecord();
    void generalDataAndSysInfoFromRecords();
    void copiesAreIndependent();
    void cuFromPointerCopiesModules();
    void cuCopyAndAssignment();
    void cuSelfAssignment();
    void cuDeletesEachModuleOnce();
    void kx31Copies();
    void stopGroupKey_data();
    void stopGroupKey();
    void identityTexts_data();
    void identityTexts();
    void driveStopGroupLabel();
    void createLinkItems_data();
    void createLinkItems();
};

void tst_QoPekMachineModel::freshRecords()
{
    QoPekIODrive drive;
    QCOMPARE(drive.getHandle(), 0ul);
    QCOMPARE(drive.getCuHandle(), 0ul);
    QCOMPARE(drive.getAxisNumber(), 0ul);
    // The type id of a drive is compared as an int, while those of a unit and a module further
    // down are unsigned long. The literals follow the getters, since QCOMPARE is strict about the
    // types of its operands.
    QCOMPARE(drive.getTypeId(), 0);
    QVERIFY(drive.getLabel().isEmpty());
    QVERIFY(drive.getModuleType().isEmpty());
    QVERIFY(drive.getData().isEmpty());
    QVERIFY(drive.getAllAttributes().isEmpty());
    QVERIFY(!drive.isSafetyDrive());
    drive.setSafetyDrive();
    QVERIFY(drive.isSafetyDrive());

    QoPekIOAxis axis;
    QCOMPARE(axis.getAxisNumber(), 0ul);
    QVERIFY(!axis.isNcGlSafetyAxis());
    axis.setNcGlSafetyAxis();
    QVERIFY(axis.isNcGlSafetyAxis());

    QoPekNCK_IO nck;
    QCOMPARE(nck.getType(), 0ul);
    // An empty QString and a null one both report isEmpty(), so the second condition is needed to
    // pin down that a fresh record returns an empty text that is not null.
    QVERIFY(nck.getTypeName().isEmpty() && !nck.getTypeName().isNull());
    QVERIFY(nck.getSerialNumber().isEmpty() && !nck.getSerialNumber().isNull());

    QoPekCU cu;
    QVERIFY(cu.getName().isEmpty());
    QCOMPARE(cu.getHandle(), 0ul);
    QCOMPARE(cu.getTypeId(), 0ul);
    QVERIFY(!cu.hasDbglDrive());
    QVERIFY(!cu.hasKX31());

    QoPekKX31 kx31;
    QVERIFY(kx31.getName().isEmpty());
    QCOMPARE(kx31.getTypeId(), 0ul);
    QCOMPARE(kx31.getCU(), nullptr);
}

void tst_QoPekMachineModel::controlTypeTable_data()
{
    // The column type must be the same type that QFETCH names in the test, otherwise Qt Test
    // aborts at run time. That is why the numbers below carry the ul suffix.
    QTest::addColumn<unsigned long>("type");
    QTest::addColumn<QString>("name");
    QTest::newRow("10700") << 10700ul << "KORVAN Ravn5";
    QTest::newRow("16000") << 16000ul << "KORVAN K5L";
    QTest::newRow("21000") << 21000ul << "KORVAN Aurum";
    QTest::newRow("30000") << 30000ul << "KORVAN Tesk";
    QTest::newRow("unknown 12") << 12ul << "UNKNOWN";
    // Setting 0 explicitly gives UNKNOWN, whereas a fresh record, which also reports type 0, has
    // an empty name in freshRecords(). The name therefore depends on setType() having been called
    // and not on the number alone.
    QTest::newRow("unknown 0") << 0ul << "UNKNOWN";
}

void tst_QoPekMachineModel::controlTypeTable()
{
    QFETCH(unsigned long, type);
    QFETCH(QString, name);
    QoPekNCK_IO record;
    record.setType(type);
    QCOMPARE(record.getType(), type);
    QCOMPARE(record.getTypeName(), name);
}

void tst_QoPekMachineModel::driveFromRecord()
{
    QoPekIODrive record;
    record.setHandle(11);
    record.setCuHandle(1234);
    // The three parts of the address get the different values 3, 4 and 5, so a constructor that
    // swaps two of them fails the checks below.
    record.setBusNo(3);
    record.setBusAddr(4);
    record.setDoId(5);
    record.setDoType(70);
    record.setDoName(QStringLiteral("SERVO_3.4:5"));
    record.setLabel(QStringLiteral("X1 drive"));
    record.setIdentifier(QStringLiteral("DRV_X1"));
    record.setAxisNumber(2);
    record.setTypeId(11);
    record.setModuleType(QStringLiteral("#"));
    record.setDoView(50);
    record.setSafetyDrive();
    record.setData(QStringLiteral("9601"), 1);
    record.setAttribute(QStringLiteral("9601"), QStringLiteral("unit"), QStringLiteral("0"));

    const QoPekDrive drive(&record);
    QCOMPARE(drive.getHandle(), 11ul);
    QCOMPARE(drive.getBusNo(), 3ul);
    QCOMPARE(drive.getBusAddr(), 4ul);
    QCOMPARE(drive.getDoId(), 5ul);
    QCOMPARE(drive.getDoName(), QStringLiteral("SERVO_3.4:5"));
    QCOMPARE(drive.getLabel(), QStringLiteral("X1 drive"));
    QCOMPARE(drive.getIdentifier(), QStringLiteral("DRV_X1"));
    QCOMPARE(drive.getAxisNumber(), 2ul);
    QCOMPARE(drive.getTypeId(), 11);
    QCOMPARE(drive.getModuleType(), QStringLiteral("#"));
    QCOMPARE(drive.getDoView(), 50ul);
    QVERIFY(drive.isSafetyDrive());
    QCOMPARE(drive.getData(QStringLiteral("9601")).toInt(), 1);
    QCOMPARE(drive.getAttribute(QStringLiteral("9601"), QStringLiteral("unit")), QStringLiteral("0"));
    // Links are the read's business: the record's CU handle is not a CU.
    QCOMPARE(drive.getCU(), nullptr);
    QCOMPARE(drive.getAxis(), nullptr);

    // The cast gives the null pointer a type and so selects the constructor that takes a record. A
    // null record must give an object with zero numbers and no data, not a crash.
    const QoPekDrive empty(static_cast<QoPekIODrive*>(nullptr));
    QCOMPARE(empty.getHandle(), 0ul);
    QVERIFY(empty.getData().isEmpty());
}

void tst_QoPekMachineModel::axisFromRecord()
{
    QoPekIOAxis record;
    record.setAxisNumber(3);
    record.setChannel(1);
    record.setAxisType(1);
    record.setName(QStringLiteral("Z1"));
    record.setLabel(QStringLiteral("Z1 label"));
    record.setNcGlSafetyAxis();
    record.setData(QStringLiteral("$MA_SAFE_FUNCTION_ENABLE"), 1);
    record.setAttribute(QStringLiteral("$MA_SAFE_FUNCTION_ENABLE"), QStringLiteral("displaytype"), QStringLiteral("2"));

    QoPekAxis axis(&record);
    QCOMPARE(axis.getAxisNumber(), 3ul);
    QCOMPARE(axis.getChannel(), 1ul);
    QCOMPARE(axis.getAxisType(), 1ul);
    QCOMPARE(axis.getName(), QStringLiteral("Z1"));
    // The alarm identifier has no setter call in this test. For an axis built from this record it
    // is the same text as the name.
    QCOMPARE(axis.getAlarmUsedID(), QStringLiteral("Z1"));
    QCOMPARE(axis.getLabel(), QStringLiteral("Z1 label"));
    QCOMPARE(axis.getData(QStringLiteral("$MA_SAFE_FUNCTION_ENABLE")).toInt(), 1);
    QCOMPARE(axis.getAttribute(QStringLiteral("$MA_SAFE_FUNCTION_ENABLE"), QStringLiteral("displaytype")),
             QStringLiteral("2"));
    // The record carries no stop group, so label and list stay empty until setAxStopGroup() is
    // called, as driveStopGroupLabel() does.
    QVERIFY(axis.getAxStopGroupLabel().isEmpty());
    QVERIFY(axis.getAxStopGroupLabelList().isEmpty());
    QCOMPARE(axis.getAssignedDrive(), nullptr);

    QoPekDrive drive;
    axis.setAssignedDrive(&drive);
    QCOMPARE(axis.getAssignedDrive(), &drive);
    // The axis keeps a plain pointer to a drive that it does not own. The local drive is destroyed
    // before the axis, so the link is dropped while both still exist.
    axis.unassignDrive();
    QCOMPARE(axis.getAssignedDrive(), nullptr);

    const QoPekAxis empty(nullptr);
    QCOMPARE(empty.getAxisNumber(), 0ul);
    QVERIFY(empty.getName().isEmpty());
    QVERIFY(empty.getData().isEmpty());
}

void tst_QoPekMachineModel::nckFromRecord()
{
    QoPekNCK_IO record;
    record.setType(21000);
    record.setSerialNumber(QStringLiteral("ZVB12345"));
    QoPekNCK nck(&record);
    QCOMPARE(nck.getType(), 21000ul);
    QCOMPARE(nck.getTypeName(), QStringLiteral("KORVAN Aurum"));
    QCOMPARE(nck.getSerialNumber(), QStringLiteral("ZVB12345"));

    QoPekNCK copy(nck);
    // After the move only the new object is read, because the moved-from one is left in an
    // unspecified state. The type name has to travel along with the type through copy, move and
    // assignment.
    QoPekNCK moved(std::move(copy));
    QCOMPARE(moved.getSerialNumber(), QStringLiteral("ZVB12345"));
    QoPekNCK assigned;
    assigned = moved;
    QCOMPARE(assigned.getTypeName(), QStringLiteral("KORVAN Aurum"));
}

void tst_QoPekMachineModel::generalDataAndSysInfoFromRecords()
{
    QoPekGeneralMachineDataIO mdRecord;
    mdRecord.setData(QStringLiteral("$ON_SAFE_PLC_LOGIC"), 1);
    mdRecord.setAttribute(QStringLiteral("$ON_SAFE_PLC_LOGIC"), QStringLiteral("unit"), QStringLiteral("5"));
    const QoPekGeneralMachineData md(&mdRecord);
    QCOMPARE(md.getData(QStringLiteral("$ON_SAFE_PLC_LOGIC")).toInt(), 1);
    QCOMPARE(md.getAttribute(QStringLiteral("$ON_SAFE_PLC_LOGIC"), QStringLiteral("unit")), QStringLiteral("5"));

    QoPekSysInfoIO infoRecord;
    infoRecord.setData(QStringLiteral("ControlSoftwareRelease"), QStringLiteral("06.20"));
    infoRecord.setData(QStringLiteral("ControlNCUType"), QStringLiteral("NCU 3"));
    infoRecord.setData(QStringLiteral("ControlPLCType"), QStringLiteral("---"));
    infoRecord.setAttribute(QStringLiteral("ControlPLCType"), QStringLiteral("textid"), QStringLiteral("True"));
    const QoPekSysInfo info(&infoRecord);
    QCOMPARE(info.getData(), infoRecord.getData());
    QVERIFY(info.getSectionName().isEmpty());
    // The record has an attribute for ControlPLCType, but the system information takes over only
    // the data. The general machine data above differs in this: it keeps the attributes of its
    // record.
    QVERIFY(info.getAllAttributes().isEmpty());
}

void tst_QoPekMachineModel::copiesAreIndependent()
{
    QoPekIODrive record;
    record.setData(QStringLiteral("9501"), 1);
    QoPekDrive drive(&record);
    QoPekCU cu;
    drive.setCU(&cu);

    // From here on three states of 9501 exist side by side: the copy keeps 1, the original drive
    // goes to 2 and the record later goes to 3. Each write must stay invisible to the other
    // objects.
    QoPekDrive copy(drive);
    drive.setData(QStringLiteral("9501"), 2);
    drive.setAttribute(QStringLiteral("9501"), QStringLiteral("unit"), QStringLiteral("1"));
    copy.setData(QStringLiteral("945[0]"), 7);
    QCOMPARE(copy.getData(QStringLiteral("9501")).toInt(), 1);
    QVERIFY(copy.getAttributes(QStringLiteral("9501")).isEmpty());
    // The check in the other direction: a key added to the copy must not appear in the original,
    // where reading it gives an invalid QVariant.
    QVERIFY(!drive.getData(QStringLiteral("945[0]")).isValid());
    QCOMPARE(copy.getCU(), &cu); // links are copied as they are

    // A change of the record after the build is not seen by the model object.
    record.setData(QStringLiteral("9501"), 3);
    QCOMPARE(QoPekDrive(&record).getData(QStringLiteral("9501")).toInt(), 3);
    QCOMPARE(copy.getData(QStringLiteral("9501")).toInt(), 1);
}

void tst_QoPekMachineModel::cuFromPointerCopiesModules()
{
    // The smart pointer owns the unit and, through it, the two modules. The copy below must own
    // separate ones, since both units are destroyed at the end of the test.
    std::unique_ptr<QoPekCU> source(unitWithTwoModules());
    QoPekCU copy(source.get());
    QCOMPARE(copy.getName(), QStringLiteral("CU_1"));
    QCOMPARE(copy.getHandle(), 1234ul);
    QCOMPARE(copy.getTypeId(), 5ul);
    QCOMPARE(copy.getData(QStringLiteral("18")).toInt(), 4711);
    QVERIFY(!copy.hasDbglDrive()); // not copied by the read's copy
    QVERIFY(copy.hasKX31());
    verifyModulesCopied(copy, source->getKX31List());

    // A null source is allowed and gives a unit without modules. The cast selects the constructor
    // from a unit pointer.
    const QoPekCU fromNull(static_cast<QoPekCU*>(nullptr));
    QVERIFY(!fromNull.hasKX31());
}

void tst_QoPekMachineModel::cuCopyAndAssignment()
{
    std::unique_ptr<QoPekCU> source(unitWithTwoModules());
    const QoPekCU copy(*source);
    QVERIFY(copy.hasDbglDrive());
    verifyModulesCopied(copy, source->getKX31List());

    QoPekCU target;
    target.setName(QStringLiteral("old"));
    // The target already owns a module, so the assignment has to replace the list and not extend
    // it. Appending would leave three modules and fail the size check against the two of the
    // source.
    target.addKX31(module(QStringLiteral("OLD"), 205, QStringLiteral("158"), 0));
    target = *source;
    QCOMPARE(target.getName(), QStringLiteral("CU_1"));
    QVERIFY(target.hasDbglDrive());
    verifyModulesCopied(target, source->getKX31List());

    // The source going away leaves the copies intact.
    const QVector<QoPekKX31*> sourceModules = source->getKX31List();
    // The names are collected before the reset, because the pointers in sourceModules dangle once
    // the unit has deleted its modules.
    QStringList names;
    for (QoPekKX31* pModule : sourceModules)
        names.append(pModule->getName());
    // Deletes the source together with its modules. If the target shared them, the loop below
    // would read freed memory.
    source.reset();
    QStringList copiedNames;
    for (QoPekKX31* pModule : target.getKX31List())
        copiedNames.append(pModule->getName());
    QCOMPARE(copiedNames, names);
}

void tst_QoPekMachineModel::cuSelfAssignment()
{
    std::unique_ptr<QoPekCU> cu(unitWithTwoModules());
    const QVector<QoPekKX31*> before = cu->getKX31List();
    // The reference makes both sides of the assignment the same object without writing *cu = *cu,
    // which some compilers warn about.
    QoPekCU& alias = *cu;
    *cu = alias;
    // The very same pointers must still be there. An assignment that frees the modules of its
    // target first would also destroy those of its source, as they are one object here.
    QCOMPARE(cu->getKX31List(), before);
    QCOMPARE(cu->getKX31List().at(1)->getName(), QStringLiteral("KX31_2"));
    QCOMPARE(cu->getKX31List().at(0)->getCU(), cu.get());
}

void tst_QoPekMachineModel::cuDeletesEachModuleOnce()
{
    int iDeleted = 0;
    QoPekCU* pCU = new QoPekCU;
    CountedKX31* pFirst = new CountedKX31(&iDeleted);
    pCU->addKX31(pFirst);
    pCU->addKX31(new CountedKX31(&iDeleted));
    pCU->addKX31(pFirst); // already owned: not taken twice
    // A null pointer is ignored and leaves no entry, so after four calls the list holds two
    // modules.
    pCU->addKX31(nullptr);
    QCOMPARE(pCU->getKX31List().size(), 2);
    delete pCU;
    // Two modules were created and two deletions are expected. A second entry for pFirst would
    // have deleted it twice.
    QCOMPARE(iDeleted, 2);

    // Assignment frees what the target owned, once.
    iDeleted = 0;
    // Declared after the counter, so it is destroyed before it. The count is checked while the
    // target still exists, which proves that the assignment freed the module and not the
    // destructor.
    QoPekCU target;
    target.addKX31(new CountedKX31(&iDeleted));
    target = QoPekCU();
    QCOMPARE(iDeleted, 1);
    QVERIFY(!target.hasKX31());
}

void tst_QoPekMachineModel::kx31Copies()
{
    QoPekCU cu;
    QoPekKX31 source;
    source.setName(QStringLiteral("KX31_1"));
    source.setTypeId(205);
    source.setCU(&cu);
    source.setData(QStringLiteral("10005[0]"), 3);

    // The constructor from a pointer leaves the unit link null, so a new owner has to set it. The
    // copy constructor further down takes the link over as it is.
    const QoPekKX31 fromPointer(&source);
    QCOMPARE(fromPointer.getCU(), nullptr);
    QCOMPARE(fromPointer.getName(), QStringLiteral("KX31_1"));
    QCOMPARE(fromPointer.getTypeId(), 205ul);
    QCOMPARE(fromPointer.getData(QStringLiteral("10005[0]")).toInt(), 3);
    // The index is part of the key: data stored for [0] does not answer a request for [1].
    QVERIFY(!fromPointer.getData(QStringLiteral("10005[1]")).isValid());

    const QoPekKX31 copy(source);
    QCOMPARE(copy.getCU(), &cu);
    QCOMPARE(copy.getName(), QStringLiteral("KX31_1"));
}

void tst_QoPekMachineModel::stopGroupKey_data()
{
    QTest::addColumn<QVariantList>("inputs"); // invalid entries stay absent
    QTest::addColumn<QString>("key");
    QTest::newRow("no inputs") << QVariantList{QVariant(), QVariant(), QVariant(), QVariant()} << "||||";
    QTest::newRow("four inputs") << QVariantList{1, 2, 3, 4} << "1|2|3|4|";
    // Each of the four positions contributes its value and a closing bar, so an absent one leaves
    // just the bar. Absent, 7, absent, x become "|", "7|", "|" and "x|", together "|7||x|". Axes
    // with the same values at different positions thus get different keys.
    QTest::newRow("gaps stay empty") << QVariantList{QVariant(), 7, QVariant(), QStringLiteral("x")} << "|7||x|";
}

void tst_QoPekMachineModel::stopGroupKey()
{
    QFETCH(QVariantList, inputs);
    QFETCH(QString, key);
    QoPekAxis axis;
    for (int i = 0; i < inputs.size(); ++i)
        if (inputs.at(i).isValid())
            axis.setData(QStringLiteral("$MA_SAFE_EXT_STOP_INPUT[%1]").arg(i), inputs.at(i));
    QCOMPARE(axis.readStopGroupValues(), key);
    // Computed once per axis object.
    axis.setData(QStringLiteral("$MA_SAFE_EXT_STOP_INPUT[0]"), 99);
    // Input 0 now holds 99, yet the key is unchanged, even in the row that had no inputs at all.
    // setData() does not discard the stored key, so the inputs must be complete before the first
    // call.
    QCOMPARE(axis.readStopGroupValues(), key);
}

void tst_QoPekMachineModel::identityTexts_data()
{
    QTest::addColumn<unsigned long>("number");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("nameWithNumber");
    QTest::newRow("axis 3") << 3ul << "Z1"
                            << "AX3:Z1";
    QTest::newRow("axis 12, no padding") << 12ul << "C1"
                                         << "AX12:C1";
    QTest::newRow("no name") << 1ul << ""
                             << "AX1:";
}

void tst_QoPekMachineModel::identityTexts()
{
    QFETCH(unsigned long, number);
    QFETCH(QString, name);
    QFETCH(QString, nameWithNumber);
    QoPekAxis axis;
    axis.setAxisNumber(number);
    axis.setName(name);
    QCOMPARE(axis.getNameWithNumber(), nameWithNumber);

    QoPekDrive drive;
    drive.setBusNo(3);
    drive.setBusAddr(number);
    drive.setDoId(2);
    // The row's number serves as the bus address, between the fixed 3 and 2. For 12 the expected
    // text is "3.12:2", again without padding.
    QCOMPARE(drive.getIdString(), QStringLiteral("3.%1:2").arg(number));
}

void tst_QoPekMachineModel::driveStopGroupLabel()
{
    QoPekDrive drive;
    // Without a linked axis the label is empty. Once setAxis() has been called, the drive passes
    // on the text of its axis.
    QVERIFY(drive.getStopGroupLabel().isEmpty());
    QoPekAxis axis;
    axis.setAxStopGroup(QStringLiteral("X1 (AX1:MX1, AX2:MY1)"), {QStringLiteral("X1"), QStringLiteral("Y1")});
    drive.setAxis(&axis);
    QCOMPARE(drive.getStopGroupLabel(), QStringLiteral("X1 (AX1:MX1, AX2:MY1)"));
    // The extra parentheses keep the comma inside the braces from splitting the macro argument.
    QCOMPARE(axis.getAxStopGroupLabelList(), (QStringList{"X1", "Y1"}));
}

void tst_QoPekMachineModel::createLinkItems_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<bool>("withService");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QStringList>("items");

    // The item text is made of the area, the parameter number, the unit and, if present, the
    // index. With unit 3, the name 945[1] becomes "945[u3, 1]", while 9501 has no index and
    // becomes "9501[u3]".
    QTest::newRow("drive") << "drive" << true << "" << QStringList{"/Md/A5/9501[u3]", "/Md/A5/945[u3, 1]"};
    QTest::newRow("drive without service") << "drive" << false << "" << QStringList();
    QTest::newRow("drive of unknown handle") << "unknown drive" << true << "" << QStringList();
    QTest::newRow("drive, handle query fails")
        << "drive" << true << "QoMd::GetAccTypeAndUnitFromHandle" << QStringList();
    // A failing item query must give an empty list, the same result as a missing service or an
    // unknown handle.
    QTest::newRow("drive, items fail") << "drive" << true << "QoMd::GetLinkItem" << QStringList();
    QTest::newRow("axis") << "axis" << true << "" << QStringList{"/Md/A4/9501[u3]", "/Md/A4/945[u3, 1]"};
    QTest::newRow("axis without service") << "axis" << false << "" << QStringList();
    QTest::newRow("axis, items fail") << "axis" << true << "QoMd::GetLinkItem" << QStringList();
    QTest::newRow("general data") << "general" << true << "" << QStringList{"/Md/A2/9501[u0]", "/Md/A2/945[u0, 1]"};
    QTest::newRow("general data without service") << "general" << false << "" << QStringList();
    QTest::newRow("general data, items fail") << "general" << true << "QoMd::GetLinkItem" << QStringList();
}

void tst_QoPekMachineModel::createLinkItems()
{
    QFETCH(QString, object);
    QFETCH(bool, withService);
    QFETCH(QString, fault);
    QFETCH(QStringList, items);

    // The simulation is shared by the whole process, so it is reset before the handle and the
    // fault are set up. A reset after them could undo the setup.
    QoSim::control().reset();
    QoSim::machineData().setHandle(77, QoSim::MD_AREA_DRIVE, 3);
    if (!fault.isEmpty())
        QoSim::control().injectFault(fault, QoSim::SIM_ERR_GENERAL, 1);
    QoMd* pMd = withService ? QoMd::createObject("tst_QoPekMachineModel") : nullptr;
    // Rows without a service pass a null pointer on purpose. In the other rows creation must
    // succeed, or an empty result would prove nothing.
    QVERIFY(!withService || pMd);
    const QStringList names{QStringLiteral("9501"), QStringLiteral("945[1]")};

    QStringList result;
    // Matches both "drive" and "unknown drive". The exact comparison below then selects handle 77,
    // which is registered as unit 3, or 78, which is not registered.
    if (object.endsWith(QLatin1String("drive"))) {
        LinkedDrive drive;
        drive.setHandle(object == QLatin1String("drive") ? 77 : 78);
        result = drive.createLinkItems(pMd, names);
    } else if (object == QLatin1String("axis")) {
        LinkedAxis axis;
        // The axis number supplies the unit in the expected items, so 3 gives u3. The general data
        // in the last branch has no number and expects u0.
        axis.setAxisNumber(3);
        result = axis.createLinkItems(pMd, names);
    } else {
        LinkedGeneralMD md;
        result = md.createLinkItems(pMd, names);
    }
    QCOMPARE(result, items);
    if (pMd)
        QoMd::deleteObject(pMd);
    QoSim::control().reset();
}

// Runs the tests with a QCoreApplication and no GUI. The moc file has to be included below because
// the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(tst_QoPekMachineModel)
#include "tst_qopekmachinemodel.moc"
