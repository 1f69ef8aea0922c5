// Report sections of the configuration: each section kind built from model
// objects and written as the session writer writes it, compared with its
// golden file; element counts, key order, composite texts and the checksum run.

#include "config/qopekconfsections_p.h"
#include "qopekconfdata.h"
#include "qopekdataio.h"
#include "qopekmachinemodel.h"
#include "qopekreaderrecords.h"
#include "qopekxmlutils.h"

#include "hmitree.h"
#include "qopeklogic.h"
#include "qopeklogicbasics.h"

#include <qosimchecksums.h>
#include <qosimcontrol.h>
#include <qosimmachine.h>
#include <qosimmd.h>

#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <functional>
#include <memory>
#include <vector>

namespace {

using Attributes = QVector<QoPekXmlAttribute>;
using Section = std::unique_ptr<QoPekStringBasedMap>;
using Sections = std::vector<Section>;

// Display type 2 makes a copied number come out in hexadecimal: the sections use the attribute
// while formatting and do not pass it on.
const Attributes s_hex{QoPekXmlAttribute(QStringLiteral("displaytype"), QStringLiteral("2"))};
// With these three attributes 1000.5 is written as "1000.500". The display type and the number of
// decimal places are used up by the formatting, so the element keeps just unit=mm/min, as
// speedLimits() checks.
const Attributes s_speed{QoPekXmlAttribute(QStringLiteral("unit"), QStringLiteral("mm/min")),
                         QoPekXmlAttribute(QStringLiteral("displaytype"), QStringLiteral("1")),
                         QoPekXmlAttribute(QStringLiteral("decimalplaces"), QStringLiteral("3"))};
// A unit but no display type: the copy gives no text.
const Attributes s_unitOnly{QoPekXmlAttribute(QStringLiteral("unit"), QStringLiteral("ms"))};

// The trailing slash is part of the result because callers append the bare file name. The macro
// has to expand to a string literal, since it is joined with the next literal at compile time.
QString goldenDir()
{
    return QStringLiteral(QOPEK_TEST_DATA_DIR "/config/sections/");
}

// Replaces the value and the attributes of the key.
void put(QoPekVariantBasedMap& map, const QString& key, const QVariant& value, const Attributes& attributes = {})
{
    // Attributes are edited in a copy and set back before the new value, so nothing from an
    // earlier put() on the same key survives. The rows rely on this: 9602 first gets s_hex in
    // drive() and then s_unitOnly, and a leftover display type would give it a text again.
    QoPekAttributeMap all = map.getAllAttributes();
    all.remove(key);
    map.setAttributes(all);
    map.setData(key, value);
    for (const QoPekXmlAttribute& attribute : attributes)
        map.setAttribute(key, attribute.m_szName, attribute.m_szValue);
}

// The model objects of one test; the links between them are set by the rows.
struct Model
{
    // The objects sit on the heap, so the raw pointers handed out by the builders stay valid while
    // these vectors grow. A fresh Model assigned in cleanup() releases the control units first,
    // then drives, axes and modules, which ends the life of every pointer a row took from here.
    std::vector<std::unique_ptr<QoPekCU>> cus;
    std::vector<std::unique_ptr<QoPekDrive>> drives;
    std::vector<std::unique_ptr<QoPekAxis>> axes;
    std::vector<std::unique_ptr<QoPekKX31>> modules; // those of no control unit

    QoPekCU* cu(const QString& name, bool bDbGlDrive)
    {
        cus.emplace_back(new QoPekCU);
        QoPekCU* pCU = cus.back().get();
        pCU->setName(name);
        // This flag decides how the drive device section treats the r9782 values: with false they
        // are present but not applicable, which attributesOfElements() checks.
        pCU->setDbglDrive(bDbGlDrive);
        put(*pCU, QStringLiteral("18"), 4711001);
        // The four checksums differ from one another, so a section that mixes up 9781 with 9782 or
        // index 0 with index 1 no longer matches its golden file.
        put(*pCU, QStringLiteral("9781[0]"), 0x1A2Bu, s_hex);
        put(*pCU, QStringLiteral("9781[1]"), 0x3C4Du, s_hex);
        put(*pCU, QStringLiteral("9782[0]"), 0x5E6Fu, s_hex);
        put(*pCU, QStringLiteral("9782[1]"), 0x7081u, s_hex);
        put(*pCU, QStringLiteral("CtrlDrvDevCUType"), QStringLiteral("CU-2 PN"));
        return pCU;
    }
    // A module with every parameter of the KX31 section but 10040.
    QoPekKX31* module(QoPekCU* pCU, const QString& name, unsigned long ulTypeId = 205)
    {
        // The raw pointer is owned by nobody until the end of this method, where it goes either to
        // the control unit or to the modules vector.
        QoPekKX31* pModule = new QoPekKX31;
        pModule->setName(name);
        pModule->setTypeId(ulTypeId);
        // Every number gets a plain value and six indexed ones that are all different: 10012 holds
        // 12 and 10012[3] holds 12 * 10 + 3 = 123. A section that reads the wrong parameter or
        // index therefore shows a different number. The puts after the loop replace some of these
        // values, so they must stay after it.
        for (int number = 10001; number <= 10047; ++number) {
            put(*pModule, QString::number(number), number - 10000);
            for (int i = 0; i < 6; ++i)
                put(*pModule, QStringLiteral("%1[%2]").arg(number).arg(i), (number - 10000) * 10 + i);
        }
        // An invalid variant stands for a parameter that was not read. It affects the plain key
        // alone; 10040[0] to 10040[5] keep the values 400 to 405 from the loop.
        pModule->setData(QStringLiteral("10040"), QVariant());
        // Replaces the 50 that the loop stored with a value shown in hexadecimal.
        put(*pModule, QStringLiteral("10005[0]"), 0xABCDu, s_hex);
        put(*pModule, QStringLiteral("158"), QStringLiteral("V1.2"));
        put(*pModule, QStringLiteral("10000"), 1);
        // The version parts are 2, 3, 4 and 5. The section joins them with dots, which is why a
        // module without these values gives "..." in compositeTexts_data().
        for (int i = 0; i < 4; ++i)
            put(*pModule, QStringLiteral("10090[%1]").arg(i), i + 2);
        // The link is set in both directions, since one section starts at the control unit and
        // lists its modules while another starts at the module and looks up its control unit. A
        // linked module is left out of the modules vector, so the model does not act as a second
        // owner.
        if (pCU) {
            pCU->addKX31(pModule);
            pModule->setCU(pCU);
        } else {
            modules.emplace_back(pModule);
        }
        return pModule;
    }
    QoPekDrive* drive(const QString& identifier, QoPekCU* pCU, int iTypeId = 11)
    {
        // The control unit may be null: that is the drive of a PLC axis in these tests, and the
        // sections then leave out the elements of the control unit. The type defaults to 11; 70 is
        // used for an HLA drive, whose control text is a text id.
        drives.emplace_back(new QoPekDrive);
        QoPekDrive* pDrive = drives.back().get();
        pDrive->setIdentifier(identifier);
        pDrive->setTypeId(iTypeId);
        pDrive->setModuleType(QStringLiteral("Single Motor Module 9A"));
        // Just the drive knows its control unit here; the unit is not told about the drive. The
        // link to an axis is made later by axis().
        pDrive->setCU(pCU);
        // Every parameter a section copies, so that every copied element exists.
        for (const char* key :
             {"9301", "9302", "9306", "9307", "9309", "9311", "9312", "9315", "9316", "9317",  "9318",  "9319",  "9320",
              "9323", "9324", "9325", "9326", "9329", "9305", "9330", "9342", "9344", "9345",  "9346",  "9347",  "9348",
              "9368", "9349", "9351", "9352", "9353", "9354", "9355", "9356", "9360", "9364",  "9365",  "9366",  "9380",
              "9381", "9382", "9383", "9385", "9386", "9387", "9388", "9389", "9705", "9357",  "9559",  "9358",  "9801",
              "9802", "9810", "9850", "9851", "9852", "9653", "9821", "9858", "9659", "10032", "10033", "10009", "128",
              "9780", "9880", "9500", "9300", "9511", "9503", "9601", "9799", "9899"})
            put(*pDrive, QString::fromLatin1(key), QString::fromLatin1(key).toInt() % 97);
        // The list above stored the parameter number modulo 97, so 9302 holds 87 and 128 holds 31;
        // these indexed keys share the plain value 7. Tests that care about one of them overwrite
        // it afterwards.
        for (const char* key : {"9321[0]", "9322[0]", "9331[0]", "9331[1]", "9331[2]", "9331[3]", "9334[0]", "9334[1]",
                                "9335[0]", "9335[1]", "9362[0]", "9362[1]", "9363[0]", "9363[1]", "9363[2]", "9363[3]",
                                "9822[0]", "9822[1]", "9399[0]", "9399[1]", "9729[0]", "9729[1]", "9729[2]"})
            put(*pDrive, QString::fromLatin1(key), 7);
        // From here on single parameters get the values the expected texts are based on. Some
        // replace entries of the lists above: 9301 held 86 and becomes 1500.25 with a unit, so
        // these lines must follow the loops.
        put(*pDrive, QStringLiteral("9501"), 255, s_hex);
        put(*pDrive, QStringLiteral("9602"), 0x11, s_hex);
        put(*pDrive, QStringLiteral("9301"), 1500.25, s_speed);
        put(*pDrive, QStringLiteral("148"), 3);
        // Four address-like groups with ranges that do not overlap: 4 to 7, 10 to 13, 20 to 23 and
        // 30 to 33. A section that swaps two groups is noticed by its numbers.
        for (int i = 0; i < 4; ++i) {
            put(*pDrive, QStringLiteral("9770[%1]").arg(i), 4 + i);
            put(*pDrive, QStringLiteral("9870[%1]").arg(i), 10 + i);
            put(*pDrive, QStringLiteral("9590[%1]").arg(i), 20 + i);
            put(*pDrive, QStringLiteral("9390[%1]").arg(i), 30 + i);
        }
        // The values 0, 1 and 2 are not all zero, so the plan section prints them as numbers;
        // three zeros would give "---.---.---".
        for (int i = 0; i < 3; ++i)
            put(*pDrive, QStringLiteral("9890[%1]").arg(i), i);
        // Two of the twelve entries of 9328 are set. In hexadecimal 26 is 1A and 255 is FF, and
        // the ten without a value show 0, which gives "1A, 0, FF, 0, ...".
        put(*pDrive, QStringLiteral("9328[0]"), 26);
        put(*pDrive, QStringLiteral("9328[2]"), 255);
        // 65536 is 1 in the upper 16 bits and 0 below, the interconnection with the constant one,
        // shown as "1-BICO".
        put(*pDrive, QStringLiteral("9620[1]"), 65536);
        // The upper 16 bits hold 722, the bits from 10 upwards hold 1 and the low ten bits hold 3.
        // The sections show this as "BICO 1:722.3", object first, then parameter and bit.
        put(*pDrive, QStringLiteral("9620[2]"), (722u << 16) | (1u << 10) | 3u);
        return pDrive;
    }
    QoPekAxis* axis(unsigned long ulNumber, const QString& name, QoPekDrive* pDrive, unsigned int uiType = 0)
    {
        // The drive may be null, which gives an axis without drive elements. Type 0 is used for a
        // linear axis and 1 for a rotary one.
        axes.emplace_back(new QoPekAxis);
        QoPekAxis* pAxis = axes.back().get();
        pAxis->setAxisNumber(ulNumber);
        pAxis->setName(name);
        pAxis->setChannel(1);
        pAxis->setAxisType(uiType);
        // Both ends must know each other: the NC-based sections start at the axis and reach the
        // drive, while the drive-based ones start at the drive and reach the axis, for example for
        // the measuring system.
        if (pDrive) {
            pAxis->setAssignedDrive(pDrive);
            pDrive->setAxis(pAxis);
        }
        // Shown as "1A2B, 0, FFFF": no leading zeros and no trailing H, unlike the global
        // checksums. The middle zero proves that a zero is printed and not skipped.
        put(*pAxis, QStringLiteral("$MA_SAFE_ACT_CHECKSUM[0]"), 0x1a2bu);
        put(*pAxis, QStringLiteral("$MA_SAFE_ACT_CHECKSUM[1]"), 0u);
        put(*pAxis, QStringLiteral("$MA_SAFE_ACT_CHECKSUM[2]"), 0xffffu);
        // One text holds date and time; the sections split it at the blank between them.
        put(*pAxis, QStringLiteral("$MA_SAFE_CONFIG_CHANGE_DATE[0]"), QStringLiteral("03.05.21 14:22:10"));
        // One encoder that is not direct and has type 1 reads "IMS_INC". Rows with two encoders
        // add the values of index 1 themselves.
        put(*pAxis, QStringLiteral("$MA_NUM_ENCS"), 1);
        put(*pAxis, QStringLiteral("$MA_ENC_TYPE[0]"), 1);
        put(*pAxis, QStringLiteral("$MA_ENC_IS_DIRECT[0]"), 0);
        // The sum is 4353. Bit 1 switches the speed limits and the limit block on, and 256 enables
        // the plus side of cam 1. 512 is not set, so the minus side of cam 1 reads False.
        put(*pAxis, QStringLiteral("$MA_SAFE_FUNCTION_ENABLE"), 1 | 256 | 4096);
        // With both selection inputs assigned all four speed limits are shown; speedLimits_data()
        // lists what remains when one is missing.
        put(*pAxis, QStringLiteral("$MA_SAFE_VELO_SELECT_INPUT[0]"), 1);
        put(*pAxis, QStringLiteral("$MA_SAFE_VELO_SELECT_INPUT[1]"), 1);
        // All limits and cam positions share one value with a unit, so a shown limit reads
        // "1000.500" and can be told from "N.A." at once.
        for (const char* key :
             {"$MA_SAFE_VELO_LIMIT[0]", "$MA_SAFE_VELO_LIMIT[1]", "$MA_SAFE_VELO_LIMIT[2]", "$MA_SAFE_VELO_LIMIT[3]",
              "$MA_SAFE_STANDSTILL_TOL", "$MA_SAFE_POS_LIMIT_PLUS[0]", "$MA_SAFE_POS_LIMIT_MINUS[0]",
              "$MA_SAFE_POS_LIMIT_PLUS[1]", "$MA_SAFE_POS_LIMIT_MINUS[1]", "$MA_SAFE_BRAKETEST_POS_TOL",
              "$MA_SAFE_BRAKETEST_TORQUE", "$MA_SAFE_CAM_POS_PLUS[0]", "$MA_SAFE_CAM_POS_MINUS[0]",
              "$MA_SAFE_CAM_POS_PLUS[1]", "$MA_SAFE_CAM_POS_MINUS[1]", "$MA_SAFE_CAM_POS_PLUS[2]",
              "$MA_SAFE_CAM_POS_MINUS[2]", "$MA_SAFE_CAM_POS_PLUS[3]", "$MA_SAFE_CAM_POS_MINUS[3]"})
            put(*pAxis, QString::fromLatin1(key), 1000.5, s_speed);
        return pAxis;
    }
};

// The type number selects the text of the control type: 16000 and 21000 are known types, and 4711
// serves as the unknown one. The serial number is the same for every type.
std::unique_ptr<QoPekNCK> nck(unsigned long ulType)
{
    QoPekNCK_IO record;
    record.setType(ulType);
    record.setSerialNumber(QStringLiteral("T-K1234"));
    return std::unique_ptr<QoPekNCK>(new QoPekNCK(&record));
}

std::unique_ptr<QoPekGeneralMachineData> generalMd()
{
    // No record is passed, so the object starts without values and holds what the puts below add.
    // Other tests build the same empty object to check the texts for missing data.
    std::unique_ptr<QoPekGeneralMachineData> pMd(new QoPekGeneralMachineData(nullptr));
    put(*pMd, QStringLiteral("$MN_VERSION_INFO[3]"), QStringLiteral("6.15"));
    put(*pMd, QStringLiteral("$MN_SYSCLOCK_CYCLE_TIME"), 0.002, s_speed);
    put(*pMd, QStringLiteral("$MN_IPO_CYCLE_TIME"), 0.004);
    put(*pMd, QStringLiteral("$MN_INFO_SAFETY_CYCLE_TIME"), 0.012, s_speed);
    put(*pMd, QStringLiteral("$MN_PREVENT_SYNACT_LOCK[0]"), 1);
    put(*pMd, QStringLiteral("$MN_PREVENT_SYNACT_LOCK[1]"), 2);
    // Index 1 is left out on purpose while index 3 holds a zero. Both come out as "00000000H", so
    // the expected line is "0000ABCDH, 00000000H, 7E0C9A21H, 00000000H".
    put(*pMd, QStringLiteral("$MN_SAFE_GLOB_ACT_CHECKSUM[0]"), 0xABCDu);
    put(*pMd, QStringLiteral("$MN_SAFE_GLOB_ACT_CHECKSUM[2]"), 0x7E0C9A21u);
    put(*pMd, QStringLiteral("$MN_SAFE_GLOB_ACT_CHECKSUM[3]"), 0u);
    put(*pMd, QStringLiteral("$MN_SAFE_GLOB_CFG_CHANGE_DATE[0]"), QStringLiteral("12.04.22 08:15:00"));
    return pMd;
}

std::unique_ptr<QoPekSysInfo> sysInfo()
{
    // The values contain an ampersand and angle brackets, for example "ControlPLCType & <text>".
    // The golden files thus show whether the writer escapes them; without escaping, xmllint would
    // reject the file.
    QoPekSysInfoIO record;
    for (const char* key :
         {"ControlNCUType", "ControlPLCType", "ControlNCKSoftwareRelease", "ControlPLCSoftwareRelease",
          "ControlGPSoftwareRelease", "ControlSoftwareRelease", "CtrlDrvDevDREVIASoftwareRelease"})
        record.setData(QString::fromLatin1(key), QStringLiteral("%1 & <text>").arg(QLatin1String(key)));
    return std::unique_ptr<QoPekSysInfo>(new QoPekSysInfo(&record));
}

// Global checksums: all valid (with every master), or one global type left out.
GlobalChecksums checksums(bool bMasters, int iMissingGlobal = -1)
{
    // Types that are not set below stay as they are in a default object, which the sections treat
    // as not valid.
    GlobalChecksums result;
    for (int type = 0; type < 4; ++type) {
        if (type == iMissingGlobal)
            continue;
        // The values exceed 32 bits and differ in their low part: type 0 gives 0x11A2B3C4D and
        // type 3 gives 0x41A2B3C50. Since the text keeps eight digits, type 0 shows as
        // "1A2B3C4DH", and a mix-up of types is still visible.
        GlobalChecksum global(0x100000000ull * (type + 1) + 0x1A2B3C4Du + static_cast<quint64>(type), true);
        if (bMasters) {
            // Eleven masters, numbered 0 to 10, each with its own name and value: master 3 is "M3"
            // with 0xC0DE0003.
            for (int master = 0; master <= 10; ++master)
                global.setMasterChecksum(master, MasterChecksum(QStringLiteral("M%1").arg(master),
                                                                0xC0DE0000u + static_cast<quint64>(master), true));
        }
        // Stored after the masters are added, because the global checksum is built up in a local
        // object first.
        result.setChecksum(type, global);
    }
    return result;
}

// Written as the session writer writes sections: one element per section, one
// child per element key in key order, with the element's attributes.
bool writeSections(const QString& fileName, const Sections& sections)
{
    // Returns false if the file cannot be opened or closed; the caller checks this before it reads
    // the file back.
    QoPekXmlUtils utils;
    if (!utils.openFile(fileName, true))
        return false;
    utils.writeLine(g_szPekXmlDeclaration);
    utils.writeElement(QoPekXmlUtils::PEK_XML_START_TAG, g_szPekSessionRootName, 0, QString(), false);
    for (const Section& pSection : sections) {
        utils.writeElement(QoPekXmlUtils::PEK_XML_START_TAG, pSection->getSectionName(), 0, QString(), false);
        // Held in a local map so that both iterators belong to the same container whatever
        // getData() returns. QMap iterates in ascending key order, which gives the order of the
        // elements in the file. A key that has attributes but no text is not in this map, so
        // nothing of it is written.
        const QMap<QString, QString> data = pSection->getData();
        for (auto it = data.constBegin(); it != data.constEnd(); ++it)
            utils.writeElementWithAttributes(QoPekXmlUtils::PEK_XML_LEAF, it.key(), pSection->getAttributes(it.key()),
                                             it.value(), false);
        utils.writeElement(QoPekXmlUtils::PEK_XML_END_TAG, pSection->getSectionName(), 0, QString(), false);
    }
    utils.writeElement(QoPekXmlUtils::PEK_XML_END_TAG, g_szPekSessionRootName, 0, QString(), false);
    return utils.closeFile();
}

// A file that cannot be opened gives an empty array, the same as an empty file. goldenFiles()
// therefore checks the expected text for being empty before it compares.
QByteArray readAll(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Joins name and value as "unit=mm/min" in stored order. Comparing the lists checks number, order
// and content at once, and a failing comparison prints readable text.
QStringList attributeTexts(const Attributes& attributes)
{
    QStringList texts;
    for (const QoPekXmlAttribute& attribute : attributes)
        texts.append(attribute.m_szName + QLatin1Char('=') + attribute.m_szValue);
    return texts;
}

using Builder = std::function<Sections()>;

// Builds the concrete section and returns it as a pointer to the base class, so sections of
// different kinds fit in one vector. T must derive from QoPekStringBasedMap.
template <typename T, typename... Args> Section make(Args&&... args)
{
    return Section(new T(std::forward<Args>(args)...));
}

// An initializer list would copy its elements, and a unique_ptr cannot be copied, so the single
// section is moved in.
Sections one(Section pSection)
{
    Sections sections;
    sections.push_back(std::move(pSection));
    return sections;
}

} // namespace

// Lets a Builder be stored in a QVariant, which addColumn() and QFETCH need. The macro must stand
// at global scope, so it follows the unnamed namespace and comes before the first use in a test
// table.
Q_DECLARE_METATYPE(Builder)

class tst_QoPekConfSections : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    // Qt Test calls the slot with the _data suffix once before the test of the same name, then
    // runs the test once per row with cleanup() after each run. What a row needs must therefore be
    // built inside the run and not in the table.
    void goldenFiles_data();
    void goldenFiles();
    void goldenFilesPassXmllint();
    void elementCounts_data();
    void elementCounts();
    void keyOrderIsByCodeUnit();

    void formatChecksum_data();
    void formatChecksum();
    void compositeTexts_data();
    void compositeTexts();
    void speedLimits_data();
    void speedLimits();
    void limitBlockInDebugMode();
    void measuringSystem_data();
    void measuringSystem();
    void changeStamps_data();
    void changeStamps();
    void attributesOfElements_data();
    void attributesOfElements();

    void plcCommissioning_data();
    void plcCommissioning();

    void globalChecksumFlags_data();
    void globalChecksumFlags();
    void readCheckSumsStoresTheResult();
    void readCheckSumsOnTheReadThread();
    void failedChecksumRunShowsNoData();

private:
    // Shared by the builders of all rows, which keep a pointer to this member. cleanup() replaces
    // the contents and not the member, so that pointer remains usable from row to row.
    Model m_model;
};

// The log is switched on once for the whole run, because plcCommissioning() and
// readCheckSumsStoresTheResult() compare the calls made to the simulation. The reset gives the
// first test the same starting state that cleanup() gives the later ones.
void tst_QoPekConfSections::initTestCase()
{
    QoSim::control().setCallLogEnabled(true);
    QoSim::control().reset();
}

// Runs after each row, also when a failing QVERIFY has left the test early, so faults, lost
// communication and loaded machines must be undone here and not at the end of a test. Destroying
// the configuration object makes the next getInstance() start without earlier checksums.
void tst_QoPekConfSections::cleanup()
{
    m_model = Model();
    QoPekConfigData::destroyInstance();
    QoSim::control().reset();
}

// Rows hold functions and not finished sections. Objects created here would belong to m_model and
// be deleted by cleanup() after the first row, so each builder creates its model when
// goldenFiles() calls it.
void tst_QoPekConfSections::goldenFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<Builder>("build");
    Model* m = &m_model;

    // A control unit with two modules next to one without modules and without drive-based safety:
    // one file covers the repeated module elements as well as the texts for what does not apply.
    QTest::newRow("checksums of the drive devices") << "checksumdrvdev.xml" << Builder([m] {
        QoPekCU* pWithModules = m->cu(QStringLiteral("CU_3.3:1"), true);
        m->module(pWithModules, QStringLiteral("TM_3.3:6"));
        m->module(pWithModules, QStringLiteral("TM_3.3:7"));
        Sections s;
        s.push_back(make<QoPekCheckSumDrvDev>(pWithModules));
        s.push_back(make<QoPekCheckSumDrvDev>(m->cu(QStringLiteral("CU_3.4:1"), false)));
        return s;
    });
    // The first drive has a control unit and an axis, the second has neither, so the file shows
    // both the filled elements and their replacements.
    QTest::newRow("checksums of drives with drive-based safety") << "checksums_axis_drive_dbgl.xml" << Builder([m] {
        QoPekDrive* pDrive = m->drive(QStringLiteral("SERVO_X1"), m->cu(QStringLiteral("CU_3.3:1"), true));
        m->axis(1, QStringLiteral("X1"), pDrive);
        Sections s;
        s.push_back(make<QoPekCheckSumsAxDrvSpecDbGL>(pDrive));
        s.push_back(make<QoPekCheckSumsAxDrvSpecDbGL>(m->drive(QStringLiteral("SERVO_PLC"), nullptr)));
        return s;
    });
    QTest::newRow("checksums of axes with NC-based safety") << "checksums_axis_ncgl.xml" << Builder([m] {
        QoPekDrive* pDrive = m->drive(QStringLiteral("SERVO_Y1"), m->cu(QStringLiteral("CU_3.3:1"), true));
        Sections s;
        s.push_back(make<QoPekCheckSumsAxisSpecNcGL>(m->axis(2, QStringLiteral("Y1"), pDrive)));
        s.push_back(make<QoPekCheckSumsAxisSpecNcGL>(m->axis(3, QStringLiteral("Z1"), nullptr)));
        return s;
    });
    // Three cases in one file: all checksums valid with every master, none valid, and a mixture.
    // In the mixture type 1 is missing and the drive-based engineering checksum has one valid
    // master and one marked invalid although it carries a value.
    QTest::newRow("global checksums") << "checksumglobal.xml" << Builder([] {
        GlobalChecksums someMasters = checksums(false, 1);
        // This is a copy, so the masters set on it have no effect until setChecksum() stores it
        // again below.
        GlobalChecksum eng = someMasters.getChecksum(GLOBAL_CHECKSUM_DBGL_ENGINEERING);
        eng.setMasterChecksum(MASTER_CHECKSUM_FCPU, MasterChecksum(QStringLiteral("F"), 0xFACEu, true));
        eng.setMasterChecksum(MASTER_CHECKSUM_KX31, MasterChecksum(QStringLiteral("K"), 0xBEEFu, false));
        someMasters.setChecksum(GLOBAL_CHECKSUM_DBGL_ENGINEERING, eng);
        Sections s;
        s.push_back(make<QoPekCheckSumGlobal>(checksums(true)));
        s.push_back(make<QoPekCheckSumGlobal>(GlobalChecksums()));
        s.push_back(make<QoPekCheckSumGlobal>(someMasters));
        return s;
    });
    // The second section gets a stamp with a date but no time, which the NC section shows as "---"
    // for both, and checksums without masters, so its SPL value is "00000000H".
    QTest::newRow("NC and SPL checksums") << "checksumnckspl.xml" << Builder([] {
        auto pMd = generalMd();
        QoPekGeneralMachineData withoutStamp(nullptr);
        put(withoutStamp, QStringLiteral("$MN_SAFE_GLOB_CFG_CHANGE_DATE[0]"), QStringLiteral("12.04.22"));
        Sections s;
        s.push_back(make<QoPekCheckSumsNckSpl>(pMd.get(), checksums(true)));
        s.push_back(make<QoPekCheckSumsNckSpl>(&withoutStamp, checksums(false)));
        return s;
    });
    // The machine data and system information die when the builder returns, and the NCK object at
    // the end of its own statement, while the sections are written later. A section must therefore
    // take everything it needs in its constructor. Type 16000 appears twice, with and without a
    // version, since the version is part of its text.
    QTest::newRow("control information per NC type") << "controlinformation.xml" << Builder([] {
        auto pMd = generalMd();
        auto pInfo = sysInfo();
        QoPekGeneralMachineData noVersion(nullptr);
        Sections s;
        s.push_back(make<QoPekControlInformation>(nck(16000).get(), pMd.get(), pInfo.get()));
        s.push_back(make<QoPekControlInformation>(nck(16000).get(), &noVersion, pInfo.get()));
        s.push_back(make<QoPekControlInformation>(nck(21000).get(), &noVersion, pInfo.get()));
        s.push_back(make<QoPekControlInformation>(nck(30000).get(), &noVersion, pInfo.get()));
        s.push_back(make<QoPekControlInformation>(nck(4711).get(), &noVersion, pInfo.get()));
        return s;
    });
    // Runs the same data with 0, 1 and 2 as second argument, and 1 also with machine data that has
    // no values, so a missing value can be compared with a read one.
    QTest::newRow("NC commissioning") << "commissioninginformationnck.xml" << Builder([] {
        auto pMd = generalMd();
        QoPekGeneralMachineData empty(nullptr);
        Sections s;
        s.push_back(make<QoPekCommissioningInformationNCK>(pMd.get(), 0));
        s.push_back(make<QoPekCommissioningInformationNCK>(pMd.get(), 1));
        s.push_back(make<QoPekCommissioningInformationNCK>(&empty, 1));
        s.push_back(make<QoPekCommissioningInformationNCK>(pMd.get(), 2));
        return s;
    });
    // The constructor of the section does the reading, so the variable or the fault has to be set
    // up before each make(). The fault comes last and is meant for one call: the third section
    // fails while the variable still holds false.
    QTest::newRow("PLC commissioning read as 1, as 0 and failing") << "commissioninginformationplc.xml" << Builder([] {
        const QString bit = QStringLiteral("/PLC/DB18.DBX36.0");
        QoPekDataIO reader(nullptr, QStringLiteral("eng"), true);
        Sections s;
        QoSim::machineData().setVar(bit, true);
        s.push_back(make<QoPekCommissioningInformationPLC>(&reader));
        QoSim::machineData().setVar(bit, false);
        s.push_back(make<QoPekCommissioningInformationPLC>(&reader));
        QoSim::control().injectFault(QStringLiteral("QoMd::GetVar"), QoSim::SIM_ERR_GENERAL, 1);
        s.push_back(make<QoPekCommissioningInformationPLC>(&reader));
        return s;
    });
    // The third control unit has a module without any parameter, which differs from having no
    // module: its version is still composed, but reads "...".
    QTest::newRow("control units and drive devices") << "ctrldrvdev.xml" << Builder([m] {
        auto pInfo = sysInfo();
        QoPekCU* pWithModule = m->cu(QStringLiteral("CU_3.3:1"), true);
        m->module(pWithModule, QStringLiteral("TM_3.3:6"));
        QoPekCU* pEmptyModule = m->cu(QStringLiteral("CU_3.5:1"), true);
        pEmptyModule->addKX31(new QoPekKX31);
        Sections s;
        s.push_back(make<QoPekCtrlDrvDev>(pWithModule, pInfo.get()));
        s.push_back(make<QoPekCtrlDrvDev>(m->cu(QStringLiteral("CU_3.4:1"), false), pInfo.get()));
        s.push_back(make<QoPekCtrlDrvDev>(pEmptyModule, pInfo.get()));
        return s;
    });
    // Three axes cover the measuring system texts: one encoder gives "IMS_INC", two give
    // "IMS_INC/DMS_ABS" as the second is direct with type 4, and none gives "---". They also cover
    // a drive with control unit, an HLA drive without one, and no drive.
    QTest::newRow("configuration plans of NC-based axes") << "configurationplanncgl.xml" << Builder([m] {
        QoPekDrive* pDrive = m->drive(QStringLiteral("SERVO_X1"), m->cu(QStringLiteral("CU_3.3:1"), true));
        QoPekAxis* pOne = m->axis(1, QStringLiteral("X1"), pDrive);
        QoPekDrive* pHla = m->drive(QStringLiteral("HLA_Z1"), nullptr, 70);
        QoPekAxis* pTwo = m->axis(2, QStringLiteral("Z1"), pHla);
        put(*pTwo, QStringLiteral("$MA_NUM_ENCS"), 2);
        put(*pTwo, QStringLiteral("$MA_ENC_IS_DIRECT[1]"), 1);
        put(*pTwo, QStringLiteral("$MA_ENC_TYPE[1]"), 4);
        QoPekAxis* pNone = m->axis(3, QStringLiteral("C1"), nullptr);
        put(*pNone, QStringLiteral("$MA_NUM_ENCS"), 0);
        Sections s;
        s.push_back(make<QoPekConfigurationPlanNcGL>(pOne));
        s.push_back(make<QoPekConfigurationPlanNcGL>(pTwo));
        s.push_back(make<QoPekConfigurationPlanNcGL>(pNone));
        return s;
    });
    // Encoder type 6 has no text of its own and reads "UNKNOWN". The second drive has zeros in
    // 9890 and 148, which the plan shows as dashes and not as numbers.
    QTest::newRow("configuration plans of drive-based drives") << "configurationplandbgl.xml" << Builder([m] {
        QoPekDrive* pDrive = m->drive(QStringLiteral("SERVO_X1"), m->cu(QStringLiteral("CU_3.3:1"), true));
        QoPekAxis* pAxis = m->axis(1, QStringLiteral("X1"), pDrive);
        put(*pAxis, QStringLiteral("$MA_NUM_ENCS"), 2);
        put(*pAxis, QStringLiteral("$MA_ENC_TYPE[0]"), 6);
        QoPekDrive* pPlc = m->drive(QStringLiteral("SERVO_PLC"), nullptr, 12);
        for (int i = 0; i < 3; ++i)
            put(*pPlc, QStringLiteral("9890[%1]").arg(i), 0);
        put(*pPlc, QStringLiteral("148"), 0);
        Sections s;
        s.push_back(make<QoPekConfigurationPlanDbGL>(pDrive));
        s.push_back(make<QoPekConfigurationPlanDbGL>(pPlc));
        return s;
    });
    // The rotary axis keeps the first selection input and loses the second, so limits 1 and 2 are
    // shown and 3 and 4 are "N.A.". The third axis has 768, which is 256 + 512: both sides of cam
    // 1 are enabled, but the block of limits is missing.
    QTest::newRow("functions per NC-based axis") << "functionsperaxisncgl.xml" << Builder([m] {
        QoPekDrive* pDrive = m->drive(QStringLiteral("SERVO_X1"), m->cu(QStringLiteral("CU_3.3:1"), true));
        QoPekAxis* pLinear = m->axis(1, QStringLiteral("X1"), pDrive);
        QoPekAxis* pRotary = m->axis(2, QStringLiteral("C1"), m->drive(QStringLiteral("SERVO_C1"), nullptr), 1);
        put(*pRotary, QStringLiteral("$MA_SAFE_VELO_SELECT_INPUT[1]"), 0);
        QoPekAxis* pNoLimits = m->axis(3, QStringLiteral("Z1"), nullptr);
        put(*pNoLimits, QStringLiteral("$MA_SAFE_FUNCTION_ENABLE"), 768);
        Sections s;
        s.push_back(make<QoPekFunctionsPerAxisNcGL>(pLinear));
        s.push_back(make<QoPekFunctionsPerAxisNcGL>(pRotary));
        s.push_back(make<QoPekFunctionsPerAxisNcGL>(pNoLimits));
        return s;
    });
    // Two kinds of missing value are compared: 9501 was not read and shows "#", whereas 9602 has a
    // value and a unit but no display type, so it gets no element at all.
    QTest::newRow("short drive-based functions") << "fctdbgl.xml" << Builder([m] {
        QoPekDrive* pDrive = m->drive(QStringLiteral("SERVO_X1"), m->cu(QStringLiteral("CU_3.3:1"), true));
        m->axis(1, QStringLiteral("X1"), pDrive);
        QoPekDrive* pPlc = m->drive(QStringLiteral("SERVO_PLC"), nullptr);
        pPlc->setData(QStringLiteral("9501"), QVariant());
        put(*pPlc, QStringLiteral("9602"), 3, s_unitOnly);
        Sections s;
        s.push_back(make<QoPekFunctionsPerAxisDBGL>(pDrive));
        s.push_back(make<QoPekFunctionsPerAxisDBGL>(pPlc));
        return s;
    });
    // Without 10032 the second drive shows "NO_Kolt-2" in the element of 10009.
    QTest::newRow("long drive-based functions") << "functionsperaxisdbgl.xml" << Builder([m] {
        QoPekDrive* pDrive = m->drive(QStringLiteral("SERVO_X1"), m->cu(QStringLiteral("CU_3.3:1"), true));
        m->axis(1, QStringLiteral("X1"), pDrive);
        QoPekDrive* pPlc = m->drive(QStringLiteral("SERVO_PLC"), nullptr);
        pPlc->setData(QStringLiteral("10032"), QVariant());
        Sections s;
        s.push_back(make<QoPekFunctionsPerAxisDbGL>(pDrive));
        s.push_back(make<QoPekFunctionsPerAxisDbGL>(pPlc));
        return s;
    });
    // The module without a control unit is created first but written second; the order in the file
    // follows the push_back calls.
    QTest::newRow("KX31 functions") << "functionsperaxiskx31.xml" << Builder([m] {
        QoPekKX31* pAlone = m->module(nullptr, QStringLiteral("TM_ALONE"));
        Sections s;
        s.push_back(make<QoPekFunctionsPerAxisKX31>(
            m->module(m->cu(QStringLiteral("CU_3.3:1"), true), QStringLiteral("TM_3.3:6"))));
        s.push_back(make<QoPekFunctionsPerAxisKX31>(pAlone));
        return s;
    });
}

void tst_QoPekConfSections::goldenFiles()
{
    QFETCH(QString, file);
    QFETCH(Builder, build);
    // Built inside the test so that the model objects exist for this row and are released by the
    // cleanup() that follows.
    const Sections sections = build();
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString written = dir.filePath(file);
    QVERIFY(writeSections(written, sections));
    const QString golden = goldenDir() + file;
    // With this variable set the golden file is replaced by the output just written, so the
    // comparison below passes by construction; such a run is for renewing files whose differences
    // are then looked at by hand. QFile::copy() does not overwrite, hence the remove before it,
    // whose result is ignored because a new row has no file yet.
    if (qEnvironmentVariableIsSet("QOPEK_UPDATE_GOLDEN")) {
        QFile::remove(golden);
        QVERIFY(QFile::copy(written, golden));
    }
    const QByteArray expected = readAll(golden);
    // A missing golden file stops here with its path in the message.
    QVERIFY2(!expected.isEmpty(), qPrintable(golden));
    QCOMPARE(QString::fromUtf8(readAll(written)), QString::fromUtf8(expected));
}

// Checks the stored golden files with an independent parser, because comparing our output with a
// file written by the same code would not notice XML that is malformed in both. A missing xmllint
// fails the test and does not skip it.
void tst_QoPekConfSections::goldenFilesPassXmllint()
{
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    QVERIFY2(!xmllint.isEmpty(), "xmllint (libxml2-utils) is not installed");
    const QStringList files = QDir(goldenDir()).entryList({QStringLiteral("*.xml")}, QDir::Files);
    // A lower bound, so that a wrong or empty directory does not pass as a loop with nothing to
    // do.
    QVERIFY(files.size() >= 14);
    for (const QString& file : files) {
        QProcess process;
        // --noout parses the file without printing it, so the exit code tells whether it is
        // well-formed. One process per file lets the message name the file concerned.
        process.start(xmllint, {QStringLiteral("--noout"), goldenDir() + file});
        QVERIFY(process.waitForFinished(60000));
        // The exit status is tested first because the exit code means something only after a
        // normal end.
        QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
                 qPrintable(file + QLatin1Char(' ') + QString::fromLocal8Bit(process.readAllStandardError())));
    }
}

// The counts catch an element that is added or lost even when its text is not compared anywhere.
// Pairs of rows with and without a control unit show how many elements depend on it.
void tst_QoPekConfSections::elementCounts_data()
{
    QTest::addColumn<Builder>("build");
    QTest::addColumn<int>("count");
    Model* m = &m_model;
    QTest::newRow("CheckSumGlobal all valid")
        << Builder([=] { return one(make<QoPekCheckSumGlobal>(checksums(true))); }) << 15;
    // The five that remain are the four NoData elements and GlobChkSumDbGLHW, which is present
    // even without a checksum; failedChecksumRunShowsNoData() lists them by name.
    QTest::newRow("CheckSumGlobal none valid")
        << Builder([=] { return one(make<QoPekCheckSumGlobal>(GlobalChecksums())); }) << 5;
    // Two more than the same drive without a control unit in the next row, and twelve more than an
    // axis without a drive.
    QTest::newRow("plan NcGL, drive with CU") << Builder([=] {
        return one(make<QoPekConfigurationPlanNcGL>(
            m->axis(1, QStringLiteral("X1"), m->drive(QStringLiteral("D"), m->cu(QStringLiteral("CU"), true)))));
    }) << 15;
    QTest::newRow("plan NcGL, drive without CU") << Builder([=] {
        return one(make<QoPekConfigurationPlanNcGL>(m->axis(1, QStringLiteral("X1"), m->drive("D", nullptr))));
    }) << 13;
    QTest::newRow("plan NcGL, no drive") << Builder([=] {
        return one(make<QoPekConfigurationPlanNcGL>(m->axis(1, QStringLiteral("X1"), nullptr)));
    }) << 3;
    // The control unit again accounts for two elements, 20 against 18. Neither of these drives has
    // an axis, so the section must cope with a missing one.
    QTest::newRow("plan DbGL, with CU, no axis") << Builder([=] {
        return one(make<QoPekConfigurationPlanDbGL>(m->drive(QStringLiteral("D"), m->cu(QStringLiteral("CU"), true))));
    }) << 20;
    QTest::newRow("plan DbGL, without CU")
        << Builder([=] { return one(make<QoPekConfigurationPlanDbGL>(m->drive(QStringLiteral("D"), nullptr))); }) << 18;
    // Made up of 13 elements that every axis has, 16 of the limit block and 16 that come with the
    // drive and its control unit. limitBlockInDebugMode() shows the middle step, 13 + 16 = 29 for
    // an axis without a drive.
    QTest::newRow("functions NcGL, drive with CU, limits shown") << Builder([=] {
        return one(make<QoPekFunctionsPerAxisNcGL>(
            m->axis(1, QStringLiteral("X1"), m->drive(QStringLiteral("D"), m->cu(QStringLiteral("CU"), true)))));
    }) << 45;
    // Clearing the enable value removes the limit block, and the missing drive removes its
    // elements, which leaves the smallest form of this section.
    QTest::newRow("functions NcGL, no drive, no limits") << Builder([=] {
        QoPekAxis* pAxis = m->axis(1, QStringLiteral("X1"), nullptr);
        put(*pAxis, QStringLiteral("$MA_SAFE_FUNCTION_ENABLE"), 0);
        return one(make<QoPekFunctionsPerAxisNcGL>(pAxis));
    }) << 13;
    QTest::newRow("FctDbGL with CU") << Builder([=] {
        return one(make<QoPekFunctionsPerAxisDBGL>(m->drive(QStringLiteral("D"), m->cu(QStringLiteral("CU"), true))));
    }) << 8;
    QTest::newRow("FctDbGL without CU") << Builder([=] {
        return one(make<QoPekFunctionsPerAxisDBGL>(m->drive(QStringLiteral("D"), nullptr)));
    }) << 7;
    QTest::newRow("FunctionsPerAxisDbGL with CU") << Builder([=] {
        return one(make<QoPekFunctionsPerAxisDbGL>(m->drive(QStringLiteral("D"), m->cu(QStringLiteral("CU"), true))));
    }) << 89;
    QTest::newRow("FunctionsPerAxisDbGL without CU")
        << Builder([=] { return one(make<QoPekFunctionsPerAxisDbGL>(m->drive(QStringLiteral("D"), nullptr))); }) << 88;
    QTest::newRow("KX31 with CU") << Builder([=] {
        return one(make<QoPekFunctionsPerAxisKX31>(m->module(m->cu(QStringLiteral("CU"), true), QStringLiteral("TM"))));
    }) << 101;
    QTest::newRow("KX31 without CU") << Builder([=] {
        return one(make<QoPekFunctionsPerAxisKX31>(m->module(nullptr, QStringLiteral("TM"))));
    }) << 100;
}

void tst_QoPekConfSections::elementCounts()
{
    QFETCH(Builder, build);
    QFETCH(int, count);
    const Sections sections = build();
    // Looks at the first section alone, so builders in this table return exactly one through
    // one().
    QCOMPARE(sections.front()->getData().size(), count);
}

// Fixes the order of the elements in the written file. After the common "Glob" the two keys go on
// with C and a; by code unit the capital comes first, while an order that ignores case would put
// GlobalEngChecksum in front.
void tst_QoPekConfSections::keyOrderIsByCodeUnit()
{
    const QoPekCheckSumGlobal section(checksums(true));
    const QStringList keys = section.getData().keys();
    QVERIFY(keys.indexOf(QStringLiteral("GlobChkSumNcGLHW")) < keys.indexOf(QStringLiteral("GlobalEngChecksum")));
    QStringList sorted = keys;
    // operator< of QString compares code units and takes no notice of the locale, so the expected
    // order is the same on every machine.
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) { return a < b; });
    QCOMPARE(keys, sorted);
}

// The text has eight upper-case hexadecimal digits followed by H. Shorter values are padded, 6699
// is 1A2B and becomes "00001A2BH", and from longer ones the upper digits are dropped.
void tst_QoPekConfSections::formatChecksum_data()
{
    QTest::addColumn<quint64>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << quint64(0) << "00000000H";
    QTest::newRow("0xABC") << quint64(0xABC) << "00000ABCH";
    QTest::newRow("6699") << quint64(6699) << "00001A2BH";
    QTest::newRow("0xFFFFFFFF") << quint64(0xFFFFFFFFu) << "FFFFFFFFH";
    QTest::newRow("nine digits keep the last eight") << quint64(0x1FFFFFFFFull) << "FFFFFFFFH";
    QTest::newRow("64 bits") << quint64(0xFEDCBA9876543210ull) << "76543210H";
}

void tst_QoPekConfSections::formatChecksum()
{
    QFETCH(quint64, value);
    QFETCH(QString, text);
    // The scope operator is needed because the test slot has the same name and would hide the free
    // function inside the class.
    QCOMPARE(::formatChecksum(value), text);
}

// Each row checks one element whose text is put together from several values or replaced in a
// special case. An expected text is that of the whole element, including separators and line
// breaks.
void tst_QoPekConfSections::compositeTexts_data()
{
    QTest::addColumn<Builder>("build");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    Model* m = &m_model;
    // Returns a builder that creates a drive with the standard values, applies the change and then
    // builds the long drive-based section. The order matters, since the section reads the drive in
    // its constructor and would not see a later change.
    auto dbgl = [=](std::function<void(QoPekDrive*)> change) {
        return Builder([=] {
            QoPekDrive* pDrive = m->drive(QStringLiteral("D"), nullptr);
            change(pDrive);
            return one(make<QoPekFunctionsPerAxisDbGL>(pDrive));
        });
    };
    // The same steps for the configuration plan; the change is captured by value because the
    // function outlives this table.
    auto plan = [=](std::function<void(QoPekDrive*)> change) {
        return Builder([=] {
            QoPekDrive* pDrive = m->drive(QStringLiteral("D"), nullptr);
            change(pDrive);
            return one(make<QoPekConfigurationPlanDbGL>(pDrive));
        });
    };
    const QString bicoKey = QStringLiteral("FctDbGLDrive_p9620_0to7");
    QTest::newRow("9328 in hexadecimal") << dbgl([](QoPekDrive*) {}) << "FctDbGLDrive_p9328_0to11"
                                         << "1A, 0, FF, 0, 0, 0, 0, 0, 0, 0, 0, 0";
    // Eight entries separated by a comma and a line break, none after the last. Indexes without a
    // value read "0-BICO", 65536 at index 1 reads "1-BICO", and index 2 is taken apart into
    // 1:722.3.
    QTest::newRow("BICO list with line breaks") << dbgl([](QoPekDrive*) {}) << bicoKey
                                                << "0-BICO,\n1-BICO,\nBICO 1:722.3,\n0-BICO,\n0-BICO,\n0-BICO,\n"
                                                   "0-BICO,\n0-BICO";
    // The 5 above bit 32 must not count: the low half is 722 in the upper 16 bits, 3 from bit 10
    // and 5 below, so the last entry reads "BICO 3:722.5".
    QTest::newRow("BICO list, low 32 bits") << dbgl([](QoPekDrive* p) {
        put(*p, QStringLiteral("9620[7]"), QVariant(qulonglong(0x500000000ull | (722u << 16) | (3u << 10) | 5u)));
    }) << bicoKey << "0-BICO,\n1-BICO,\nBICO 1:722.3,\n0-BICO,\n0-BICO,\n0-BICO,\n0-BICO,\nBICO 3:722.5";
    // 2^32 has nothing in its low 32 bits; 2^32 + 2^16 is the interconnection 1.
    QTest::newRow("BICO list, bits above 32 only") << dbgl([](QoPekDrive* p) {
        put(*p, QStringLiteral("9620[6]"), QVariant(qulonglong(0x100000000ull)));
        put(*p, QStringLiteral("9620[7]"), QVariant(qulonglong(0x100010000ull)));
    }) << bicoKey << "0-BICO,\n1-BICO,\nBICO 1:722.3,\n0-BICO,\n0-BICO,\n0-BICO,\n0-BICO,\n1-BICO";
    // The NC-based section reaches the values through the drive assigned to the axis. With all
    // eight missing the list keeps its length, and no value reads the same as zero.
    QTest::newRow("NC-based BICO list without values")
        << Builder([=] {
               QoPekDrive* pDrive = m->drive(QStringLiteral("D"), nullptr);
               for (int i = 0; i < 8; ++i)
                   pDrive->setData(QStringLiteral("9620[%1]").arg(i), QVariant());
               return one(make<QoPekFunctionsPerAxisNcGL>(m->axis(1, QStringLiteral("X"), pDrive)));
           })
        << "FctNcGLDrive_p9620_0to7"
        << "0-BICO,\n0-BICO,\n0-BICO,\n0-BICO,\n0-BICO,\n0-BICO,\n0-BICO,\n0-BICO";
    // Dashes appear only when all three parts are zero; the next two rows mark the limits of that
    // rule.
    QTest::newRow("9890 all zero") << plan([](QoPekDrive* p) {
        for (int i = 0; i < 3; ++i)
            put(*p, QStringLiteral("9890[%1]").arg(i), 0);
    }) << "ConfigDbGLDrive_r9890_0to2"
                                   << "---.---.---";
    // A single part other than zero is enough to print the numbers, leading zeros included.
    QTest::newRow("9890 not all zero") << plan([](QoPekDrive* p) {
        put(*p, QStringLiteral("9890[0]"), 0);
        put(*p, QStringLiteral("9890[1]"), 0);
        put(*p, QStringLiteral("9890[2]"), 1);
    }) << "ConfigDbGLDrive_r9890_0to2"
                                       << "0.0.1";
    // A missing part is an empty text and not a zero, so just the two dots remain and the dashes
    // do not appear.
    QTest::newRow("9890 missing") << plan([](QoPekDrive* p) {
        for (int i = 0; i < 3; ++i)
            p->setData(QStringLiteral("9890[%1]").arg(i), QVariant());
    }) << "ConfigDbGLDrive_r9890_0to2"
                                  << "..";
    QTest::newRow("9770 dotted") << plan([](QoPekDrive* p) {
        const int values[] = {4, 7, 0, 12};
        for (int i = 0; i < 4; ++i)
            put(*p, QStringLiteral("9770[%1]").arg(i), values[i]);
    }) << "ConfigDbGLDrive_r9770_0to3"
                                 << "4.7.0.12";
    // Zero is replaced by dashes, and the next row shows that 1 is already printed as a number.
    QTest::newRow("148 zero") << plan([](QoPekDrive* p) { put(*p, QStringLiteral("148"), 0); })
                              << "ConfigDbGLDrive_r0148"
                              << "---";
    QTest::newRow("148 one") << plan([](QoPekDrive* p) { put(*p, QStringLiteral("148"), 1); })
                             << "ConfigDbGLDrive_r0148"
                             << "1";
    // The three indexes are joined by a comma and a blank.
    QTest::newRow("axis checksums") << Builder([=] {
        return one(make<QoPekCheckSumsAxisSpecNcGL>(m->axis(1, QStringLiteral("X"), nullptr)));
    }) << "CheckSumsAxSpecNcGLNC"
                                    << "1A2B, 0, FFFF";
    // The control's checksums are 32-bit unsigned values; one stored negative shows its 32 bits.
    QTest::newRow("axis checksum stored negative") << Builder([=] {
        QoPekAxis* pAxis = m->axis(1, QStringLiteral("X"), nullptr);
        put(*pAxis, QStringLiteral("$MA_SAFE_ACT_CHECKSUM[1]"), QVariant(qlonglong(-2)));
        return one(make<QoPekCheckSumsAxisSpecNcGL>(pAxis));
    }) << "CheckSumsAxSpecNcGLNC"
                                                   << "1A2B, FFFFFFFE, FFFF";
    // Each value is cut to its low 32 bits: 0x10000ABCD loses its ninth digit and gives 0000ABCD,
    // and -1 has all bits set and gives FFFFFFFF.
    QTest::newRow("NC global checksums beyond 32 bits and negative") << Builder([] {
        auto pMd = generalMd();
        put(*pMd, QStringLiteral("$MN_SAFE_GLOB_ACT_CHECKSUM[0]"), QVariant(qlonglong(0x10000ABCDll)));
        put(*pMd, QStringLiteral("$MN_SAFE_GLOB_ACT_CHECKSUM[1]"), QVariant(qlonglong(-1)));
        return one(make<QoPekCheckSumsNckSpl>(pMd.get(), GlobalChecksums()));
    }) << "CheckSumNCK"
                                                                     << "0000ABCDH, FFFFFFFFH, 7E0C9A21H, 00000000H";
    // A null pointer is accepted and gives four zeros, the same text as machine data without
    // values.
    QTest::newRow("NC global checksums without general machine data")
        << Builder([] { return one(make<QoPekCheckSumsNckSpl>(nullptr, GlobalChecksums())); }) << "CheckSumNCK"
        << "00000000H, 00000000H, 00000000H, 00000000H";
    // The SPL master is valid, but the global checksum that holds it is not, and the outer flag
    // decides: 0x5A5A is not shown.
    QTest::newRow("SPL checksum of an invalid global checksum") << Builder([] {
        auto pMd = generalMd();
        GlobalChecksums sums;
        GlobalChecksum global(1, false);
        global.setMasterChecksum(MASTER_CHECKSUM_SPL, MasterChecksum(QString(), 0x5A5Au, true));
        sums.setChecksum(GLOBAL_CHECKSUM_NCGL_ENGINEERING, global);
        return one(make<QoPekCheckSumsNckSpl>(pMd.get(), sums));
    }) << "CheckSumNCKSPLValue"
                                                                << "00000000H";
    QTest::newRow("NC global checksums") << Builder([] {
        auto pMd = generalMd();
        return one(make<QoPekCheckSumsNckSpl>(pMd.get(), GlobalChecksums()));
    }) << "CheckSumNCK"
                                         << "0000ABCDH, 00000000H, 7E0C9A21H, 00000000H";
    // The global checksums are valid here but have no masters, which also gives eight zeros.
    QTest::newRow("SPL checksum missing") << Builder([] {
        auto pMd = generalMd();
        return one(make<QoPekCheckSumsNckSpl>(pMd.get(), checksums(false)));
    }) << "CheckSumNCKSPLValue"
                                          << "00000000H";
    // This element does not go by the eight-digit rule of formatChecksum(): nine digits stay nine
    // digits.
    QTest::newRow("SPL checksum not shortened") << Builder([] {
        auto pMd = generalMd();
        GlobalChecksums sums;
        GlobalChecksum global(1, true);
        global.setMasterChecksum(MASTER_CHECKSUM_SPL, MasterChecksum(QString(), 0x123456789ull, true));
        sums.setChecksum(GLOBAL_CHECKSUM_NCGL_ENGINEERING, global);
        return one(make<QoPekCheckSumsNckSpl>(pMd.get(), sums));
    }) << "CheckSumNCKSPLValue"
                                                << "123456789H";
    // The module has no parameters and the system information is built without a record, so just
    // the three separators of the version remain.
    QTest::newRow("KX31 version without values") << Builder([=] {
        QoPekCU* pCU = m->cu(QStringLiteral("CU"), false);
        pCU->addKX31(new QoPekKX31);
        std::unique_ptr<QoPekSysInfo> pInfo(new QoPekSysInfo(nullptr));
        return one(make<QoPekCtrlDrvDev>(pCU, pInfo.get()));
    }) << "CtrlDrvDevKX31_r10090_0to3"
                                                 << "...";
    // The text is made of a name for the type 16000 and the value of $MN_VERSION_INFO[3], which
    // generalMd() sets to 6.15.
    QTest::newRow("control type from the version") << Builder([] {
        auto pMd = generalMd();
        std::unique_ptr<QoPekSysInfo> pInfo(new QoPekSysInfo(nullptr));
        return one(make<QoPekControlInformation>(nck(16000).get(), pMd.get(), pInfo.get()));
    }) << "ControlType"
                                                   << "KORVAN 6.15";
    // The text appears in the element of 10009, although the parameter taken away is 10032.
    QTest::newRow("kolt-2 missing") << dbgl([](QoPekDrive* p) { p->setData(QStringLiteral("10032"), QVariant()); })
                                    << "FctDbGLDrive_p10009"
                                    << "NO_Kolt-2";
    QTest::newRow("parameter not read") << Builder([=] {
        QoPekDrive* pDrive = m->drive(QStringLiteral("D"), nullptr);
        pDrive->setData(QStringLiteral("9501"), QVariant());
        return one(make<QoPekFunctionsPerAxisDBGL>(pDrive));
    }) << "FctDbGL_p9501Bitmap"
                                        << "#";
}

void tst_QoPekConfSections::compositeTexts()
{
    QFETCH(Builder, build);
    QFETCH(QString, key);
    QFETCH(QString, text);
    const Sections sections = build();
    // An absent element is reported by its key here; otherwise it would look like a wrong text in
    // the comparison below.
    QVERIFY2(sections.front()->getData().contains(key), qPrintable(key));
    QCOMPARE(sections.front()->getData(key), text);
}

// Limit 1 depends on the enable value alone, limit 2 also needs selection input 0, limit 3 needs
// input 1 and limit 4 needs both. With the functions off all four are "N.A.", and the last row
// shows that cam bits (768 = 256 + 512) do not count as switching them on.
void tst_QoPekConfSections::speedLimits_data()
{
    QTest::addColumn<int>("enable");
    QTest::addColumn<int>("select0");
    QTest::addColumn<int>("select1");
    QTest::addColumn<QString>("limits");
    QTest::addColumn<bool>("limitBlock");
    QTest::newRow("functions off") << 0 << 1 << 1 << "N.A. N.A. N.A. N.A." << false;
    QTest::newRow("no selection") << 1 << 0 << 0 << "1000.500 N.A. N.A. N.A." << true;
    QTest::newRow("select 1 only") << 1 << 0 << 1 << "1000.500 N.A. 1000.500 N.A." << true;
    QTest::newRow("select 0 only") << 1 << 1 << 0 << "1000.500 1000.500 N.A. N.A." << true;
    QTest::newRow("both selected") << 1 << 1 << 1 << "1000.500 1000.500 1000.500 1000.500" << true;
    QTest::newRow("cams only") << 768 << 1 << 1 << "N.A. N.A. N.A. N.A." << false;
}

void tst_QoPekConfSections::speedLimits()
{
    QFETCH(int, enable);
    QFETCH(int, select0);
    QFETCH(int, select1);
    QFETCH(QString, limits);
    QFETCH(bool, limitBlock);
    // No drive is assigned, since limits and cams are taken from the axis data alone.
    QoPekAxis* pAxis = m_model.axis(1, QStringLiteral("X1"), nullptr);
    put(*pAxis, QStringLiteral("$MA_SAFE_FUNCTION_ENABLE"), enable);
    put(*pAxis, QStringLiteral("$MA_SAFE_VELO_SELECT_INPUT[0]"), select0);
    put(*pAxis, QStringLiteral("$MA_SAFE_VELO_SELECT_INPUT[1]"), select1);
    const QoPekFunctionsPerAxisNcGL section(pAxis);
    QStringList texts;
    for (int i = 1; i <= 4; ++i) {
        const QString key = QStringLiteral("FctNcGLSG%1Limit").arg(i);
        texts.append(section.getData(key));
        // The unit of the copy stays with "N.A." as well.
        QCOMPARE(attributeTexts(section.getAttributes(key)), QStringList{QStringLiteral("unit=mm/min")});
    }
    QCOMPARE(texts.join(QLatin1Char(' ')), limits);
    // The first and a late element of the block are checked, one for the standstill limit and one
    // for a cam position; the block is present or absent as a whole, although the four speed limit
    // elements exist either way.
    QCOMPARE(section.getData().contains(QStringLiteral("FctNcGLSBHLimit")), limitBlock);
    QCOMPARE(section.getData().contains(QStringLiteral("FctNcGLSafeCam4MinusPos")), limitBlock);
    // The enabled texts of the cams are independent of the limit block: with 768 both sides of cam
    // 1 read True while the block is missing. Bit 256 stands for plus and 512 for minus.
    const bool bCam1 = (enable & 256) != 0;
    QCOMPARE(section.getData(QStringLiteral("FctNcGLSafeCam1PlusEnabled")), bCam1 ? "True" : "False");
    QCOMPARE(section.getData(QStringLiteral("FctNcGLSafeCam1MinusEnabled")), (enable & 512) ? "True" : "False");
    QCOMPARE(section.getData(QStringLiteral("FctNcGLSafeCam4MinusEnabled")), QStringLiteral("False"));
}

// In debug mode the limit block is written even with the functions off, which this test checks on
// an axis whose enable value is 0.
void tst_QoPekConfSections::limitBlockInDebugMode()
{
    HmiTree tree;
    QVERIFY(tree.writeIni(QStringLiteral("oem"), "[debug]\nuseDebugSettings=1\n"));
    {
        // Constructing the logic object transfers the setting from the ini file to the global
        // g_pekLogicBasics. The file has to be written before, and the object is not needed
        // afterwards, hence the inner block.
        QoPekLogic logic(nullptr);
    }
    QVERIFY(g_pekLogicBasics.isUseDebugEnabled());
    QoPekAxis* pAxis = m_model.axis(1, QStringLiteral("X1"), nullptr);
    put(*pAxis, QStringLiteral("$MA_SAFE_FUNCTION_ENABLE"), 0);
    const QoPekFunctionsPerAxisNcGL section(pAxis);
    // The setting is global and cleanup() does not restore it. It is put back right after the
    // section is built and before the comparisons, because a failing QCOMPARE leaves the function
    // and the later tests would then run in debug mode.
    g_pekLogicBasics = QoPekLogicBasics();
    // Debug mode adds the block but does not switch the functions on: the speed limit stays "N.A."
    // while the element of the block shows its value.
    QCOMPARE(section.getData(QStringLiteral("FctNcGLSG1Limit")), QStringLiteral("N.A."));
    QCOMPARE(section.getData(QStringLiteral("FctNcGLSBHLimit")), QStringLiteral("1000.500"));
    // The 13 elements of an axis without drive and limits plus the 16 of the block.
    QCOMPARE(section.getData().size(), 29);
}

// Direct encoders give DMS and the others IMS; types 1 and 3 count as incremental, 4 and 5 as
// absolute, and 6 and -1 have no text. A single encoder is marked with textid and a pair with
// textidlist, so whoever reads the file knows whether to split at the slash.
void tst_QoPekConfSections::measuringSystem_data()
{
    QTest::addColumn<QVariant>("encoders");
    QTest::addColumn<QVariantList>("encoder0"); // is direct, type
    QTest::addColumn<QVariantList>("encoder1");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("attribute");
    const QVariantList ims{0, 1};
    // No value, zero and a text that is not a number are treated alike: dashes, and no attribute
    // because there is nothing to translate.
    QTest::newRow("no value") << QVariant() << ims << ims << "---"
                              << "";
    QTest::newRow("none") << QVariant(0) << ims << ims << "---"
                          << "";
    QTest::newRow("not a number") << QVariant(QStringLiteral("x")) << ims << ims << "---"
                                  << "";
    QTest::newRow("one indirect incremental") << QVariant(1) << ims << ims << "IMS_INC"
                                              << "textid=True";
    QTest::newRow("one direct absolute") << QVariant(1) << QVariantList{1, 5} << ims << "DMS_ABS"
                                         << "textid=True";
    QTest::newRow("two") << QVariant(2) << ims << QVariantList{1, 4} << "IMS_INC/DMS_ABS"
                         << "textidlist=True";
    // More than two encoders are cut to the first two.
    QTest::newRow("three show two") << QVariant(3) << QVariantList{1, 3} << QVariantList{0, 5} << "DMS_INC/IMS_ABS"
                                    << "textidlist=True";
    QTest::newRow("type 6 unknown") << QVariant(2) << QVariantList{1, 6} << ims << "UNKNOWN/IMS_INC"
                                    << "textidlist=True";
    QTest::newRow("type -1 unknown") << QVariant(1) << QVariantList{0, -1} << ims << "UNKNOWN"
                                     << "textid=True";
}

void tst_QoPekConfSections::measuringSystem()
{
    QFETCH(QVariant, encoders);
    QFETCH(QVariantList, encoder0);
    QFETCH(QVariantList, encoder1);
    QFETCH(QString, text);
    QFETCH(QString, attribute);
    QoPekDrive* pDrive = m_model.drive(QStringLiteral("D"), nullptr);
    QoPekAxis* pAxis = m_model.axis(1, QStringLiteral("X1"), pDrive);
    pAxis->setData(QStringLiteral("$MA_NUM_ENCS"), encoders);
    const QVariantList encoderValues[] = {encoder0, encoder1};
    for (int i = 0; i < 2; ++i) {
        put(*pAxis, QStringLiteral("$MA_ENC_IS_DIRECT[%1]").arg(i), encoderValues[i].at(0));
        put(*pAxis, QStringLiteral("$MA_ENC_TYPE[%1]").arg(i), encoderValues[i].at(1));
    }
    // Both plans must agree on the same axis; the drive-based one gets to it through the link that
    // axis() stored in the drive.
    const QoPekConfigurationPlanNcGL ncGl(pAxis);
    const QoPekConfigurationPlanDbGL dbGl(pDrive);
    // Splitting or comparing with an empty text would give a list of one entry, so the rows
    // without an attribute need an empty list.
    const QStringList attributes = attribute.isEmpty() ? QStringList() : QStringList{attribute};
    QCOMPARE(ncGl.getData(QStringLiteral("ConfigNcGLMeasuringSystem")), text);
    QCOMPARE(attributeTexts(ncGl.getAttributes(QStringLiteral("ConfigNcGLMeasuringSystem"))), attributes);
    QCOMPARE(dbGl.getData(QStringLiteral("ConfigDbGLMeasuringSystem")), text);
    QCOMPARE(attributeTexts(dbGl.getAttributes(QStringLiteral("ConfigDbGLMeasuringSystem"))), attributes);
}

// The two sections treat an incomplete stamp differently. The axis section passes on the parts it
// finds, and "#" for a value that was not read; the NC section needs a blank in the text and
// otherwise shows dashes for both parts.
void tst_QoPekConfSections::changeStamps_data()
{
    QTest::addColumn<QVariant>("stamp");
    QTest::addColumn<QString>("axisDateTime");
    QTest::addColumn<QString>("ncDateTime");
    QTest::newRow("date and time") << QVariant(QStringLiteral("03.05.21 14:22:10")) << "03.05.21|14:22:10"
                                   << "03.05.21|14:22:10";
    QTest::newRow("date only") << QVariant(QStringLiteral("03.05.21")) << "03.05.21|"
                               << "---|---";
    // The blank is at the start, so both sections find a separator and give an empty date with the
    // time.
    QTest::newRow("leading blank") << QVariant(QStringLiteral(" 14:22:10")) << "|14:22:10"
                                   << "|14:22:10";
    QTest::newRow("not read") << QVariant() << "#|#"
                              << "---|---";
}

void tst_QoPekConfSections::changeStamps()
{
    QFETCH(QVariant, stamp);
    QFETCH(QString, axisDateTime);
    QFETCH(QString, ncDateTime);
    QoPekAxis* pAxis = m_model.axis(1, QStringLiteral("X1"), nullptr);
    pAxis->setData(QStringLiteral("$MA_SAFE_CONFIG_CHANGE_DATE[0]"), stamp);
    // Date and time are separate elements; they are joined with a bar so that one comparison shows
    // which side is wrong.
    const QoPekCheckSumsAxisSpecNcGL axisSection(pAxis);
    QCOMPARE(axisSection.getData(QStringLiteral("CheckSumsAxSpecNcGLDate")) + QLatin1Char('|') +
                 axisSection.getData(QStringLiteral("CheckSumsAxSpecNcGLTime")),
             axisDateTime);
    QoPekGeneralMachineData md(nullptr);
    md.setData(QStringLiteral("$MN_SAFE_GLOB_CFG_CHANGE_DATE[0]"), stamp);
    const QoPekCheckSumsNckSpl ncSection(&md, GlobalChecksums());
    QCOMPARE(ncSection.getData(QStringLiteral("CheckSumNCKDate")) + QLatin1Char('|') +
                 ncSection.getData(QStringLiteral("CheckSumNCKTime")),
             ncDateTime);
}

// A key can have attributes without having a text, so both are checked on their own. The display
// type and decimal places should not appear in any row, since they are used up by the formatting.
void tst_QoPekConfSections::attributesOfElements_data()
{
    QTest::addColumn<Builder>("build");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("attributes");
    QTest::addColumn<bool>("hasText");
    Model* m = &m_model;
    QTest::newRow("bitmap of a copied value")
        << Builder([=] { return one(make<QoPekFunctionsPerAxisDBGL>(m->drive(QStringLiteral("D"), nullptr))); })
        << "FctDbGL_p9501Bitmap" << QStringList{"type=bitmap"} << true;
    // The copy gives no text because the display type is missing. The unit has been carried over,
    // but the bitmap mark is not added to an element that does not exist.
    QTest::newRow("bitmap of a value without text keeps only what the copy carried") << Builder([=] {
        QoPekDrive* pDrive = m->drive(QStringLiteral("D"), nullptr);
        put(*pDrive, QStringLiteral("9602"), 3, s_unitOnly);
        return one(make<QoPekFunctionsPerAxisDBGL>(pDrive));
    }) << "FctDbGL_p9602Bitmap" << QStringList{"unit=ms"} << false;
    // Without an axis the element holds a text id and is marked for translation.
    QTest::newRow("plc drive in the short section")
        << Builder([=] { return one(make<QoPekFunctionsPerAxisDBGL>(m->drive(QStringLiteral("D"), nullptr))); })
        << "FctDbGL_AxisSpindle" << QStringList{"textid=True"} << true;
    QTest::newRow("unit of a formatted value")
        << Builder([=] { return one(make<QoPekFunctionsPerAxisDbGL>(m->drive(QStringLiteral("D"), nullptr))); })
        << "FctDbGLDrive_p9301" << QStringList{"unit=mm/min"} << true;
    // The source values have a display type, but the control unit is without drive-based safety,
    // so the replacement text carries no attribute.
    QTest::newRow("r9782 not applicable") << Builder([=] {
        QoPekCU* pCU = m->cu(QStringLiteral("CU"), false);
        return one(make<QoPekCheckSumDrvDev>(pCU));
    }) << "CheckSumDrvDevCU_r9782_0" << QStringList()
                                          << true;
    // The unknown type is shown by a text id, the known one in the next row by a fixed name that
    // needs no translation and so has no mark.
    QTest::newRow("unknown control type") << Builder([] {
        QoPekGeneralMachineData md(nullptr);
        std::unique_ptr<QoPekSysInfo> pInfo(new QoPekSysInfo(nullptr));
        return one(make<QoPekControlInformation>(nck(4711).get(), &md, pInfo.get()));
    }) << "ControlType" << QStringList{"textid=True"}
                                          << true;
    QTest::newRow("known control type") << Builder([] {
        QoPekGeneralMachineData md(nullptr);
        std::unique_ptr<QoPekSysInfo> pInfo(new QoPekSysInfo(nullptr));
        return one(make<QoPekControlInformation>(nck(21000).get(), &md, pInfo.get()));
    }) << "ControlType" << QStringList() << true;
    // The machine data has no safety cycle time, so the element shows a text id in its place.
    QTest::newRow("no NC-based safety") << Builder([] {
        QoPekGeneralMachineData md(nullptr);
        std::unique_ptr<QoPekSysInfo> pInfo(new QoPekSysInfo(nullptr));
        return one(make<QoPekControlInformation>(nck(16000).get(), &md, pInfo.get()));
    }) << "ControlMonitoringClockCycle" << QStringList{"textid=True"}
                                        << true;
    QTest::newRow("HLA drive type") << Builder([=] {
        return one(make<QoPekConfigurationPlanDbGL>(m->drive(QStringLiteral("D"), nullptr, 70)));
    }) << "ConfigDbGLControl" << QStringList{"textid=True"}
                                    << true;
}

void tst_QoPekConfSections::attributesOfElements()
{
    QFETCH(Builder, build);
    QFETCH(QString, key);
    QFETCH(QStringList, attributes);
    QFETCH(bool, hasText);
    const Sections sections = build();
    QCOMPARE(attributeTexts(sections.front()->getAttributes(key)), attributes);
    QCOMPARE(sections.front()->getData().contains(key), hasText);
}

// The first text names the bit and the expected state, or BAD SIGNAL when no value could be read;
// the other two give the result. A failed read counts as not commissioned, just like a cleared
// bit, and only the first text tells them apart.
void tst_QoPekConfSections::plcCommissioning_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("texts");
    const QByteArray noIni;
    QTest::newRow("default bit set") << noIni << QVariant(true) << ""
                                     << "DB18.DBX36.0 = 1|True|SESS_ELEM_TYPE_YES";
    QTest::newRow("default bit clear") << noIni << QVariant(false) << ""
                                       << "DB18.DBX36.0 = 1|False|SESS_ELEM_TYPE_NO";
    // The address comes from the ini file, and the comment after the semicolon must not become
    // part of it.
    QTest::newRow("bit from the ini file")
        << QByteArray("[General]\nPLCCommCompleteBit=DB20.DBX0.1 ; comment\n") << QVariant(1) << ""
        << "DB20.DBX0.1 = 1|True|SESS_ELEM_TYPE_YES";
    // The read itself succeeds, so the first text is the normal one, but a value that is not a
    // number counts as not set.
    QTest::newRow("not a number") << noIni << QVariant(QStringLiteral("on")) << ""
                                  << "DB18.DBX36.0 = 1|False|SESS_ELEM_TYPE_NO";
    // Three ways to get no value: an error from the call, a call that succeeds with an empty
    // reply, and lost communication. All must end in the same texts.
    QTest::newRow("read fails") << noIni << QVariant(true) << "fault"
                                << "DB18.DBX36.0 BAD SIGNAL|False|SESS_ELEM_TYPE_NO";
    QTest::newRow("success without a value") << noIni << QVariant(true) << "empty"
                                             << "DB18.DBX36.0 BAD SIGNAL|False|SESS_ELEM_TYPE_NO";
    QTest::newRow("communication lost") << noIni << QVariant(true) << "offline"
                                        << "DB18.DBX36.0 BAD SIGNAL|False|SESS_ELEM_TYPE_NO";
}

void tst_QoPekConfSections::plcCommissioning()
{
    QFETCH(QByteArray, ini);
    QFETCH(QVariant, value);
    QFETCH(QString, failure);
    QFETCH(QString, texts);
    HmiTree tree;
    if (!ini.isEmpty())
        QVERIFY(tree.writeIni(QStringLiteral("oem"), ini));
    const QString address = ini.isEmpty() ? QStringLiteral("DB18.DBX36.0") : QStringLiteral("DB20.DBX0.1");
    // Set before the fault or the lost communication below, so a failing row has a true value that
    // must not show up in the result.
    QoSim::machineData().setVar(QStringLiteral("/PLC/") + address, value);
    QoPekDataIO reader(nullptr, QStringLiteral("eng"), true);
    if (failure == QLatin1String("fault"))
        QoSim::control().injectFault(QStringLiteral("QoMd::GetVar"), QoSim::SIM_ERR_GENERAL, 1);
    else if (failure == QLatin1String("empty"))
        QoSim::machineData().limitNextReplies(0);
    else if (failure == QLatin1String("offline"))
        QoSim::control().setCommunicationOk(false);
    // Cleared directly before the section is built, so the log compared below holds just the calls
    // of its constructor.
    QoSim::control().clearCallLog();
    const QoPekCommissioningInformationPLC section(&reader);
    // Exactly one read is expected, also in the failing rows: there is no second attempt.
    QCOMPARE(QoSim::control().callLog(QStringLiteral("QoMd::GetVar")),
             QStringList{QStringLiteral("QoMd::GetVar /PLC/") + address});
    QCOMPARE(section.getData().size(), 3);
    QCOMPARE(section.getData(QStringLiteral("CommissioningPLCAction")) + QLatin1Char('|') +
                 section.getData(QStringLiteral("CommissioningPLCResult")) + QLatin1Char('|') +
                 section.getData(QStringLiteral("CommissioningPLCResultText")),
             texts);
    QCOMPARE(attributeTexts(section.getAttributes(QStringLiteral("CommissioningPLCResultText"))),
             QStringList{QStringLiteral("textid=True")});
}

// The value -1 matches none of the four types and leaves all of them invalid.
void tst_QoPekConfSections::globalChecksumFlags_data()
{
    QTest::addColumn<int>("validType");
    QTest::addColumn<bool>("ncGl");
    QTest::addColumn<bool>("dbGl");
    QTest::newRow("none") << -1 << false << false;
    QTest::newRow("NC-based engineering") << int(GLOBAL_CHECKSUM_NCGL_ENGINEERING) << true << false;
    QTest::newRow("NC-based hardware") << int(GLOBAL_CHECKSUM_NCGL_HARDWARE) << true << false;
    QTest::newRow("drive-based engineering") << int(GLOBAL_CHECKSUM_DBGL_ENGINEERING) << false << true;
    QTest::newRow("drive-based hardware") << int(GLOBAL_CHECKSUM_DBGL_HARDWARE) << false << true;
}

// Each valid global checksum marks its own kind of safety, and only that.
void tst_QoPekConfSections::globalChecksumFlags()
{
    QFETCH(int, validType);
    QFETCH(bool, ncGl);
    QFETCH(bool, dbGl);
    GlobalChecksums sums;
    // All four types are set with the same value and differ only in validity, so the flags must
    // follow the validity and not the presence of a number.
    for (int type = 0; type < 4; ++type)
        sums.setChecksum(type, GlobalChecksum(0x1234u, type == validType));
    const QoPekCheckSumGlobal section(sums);
    QCOMPARE(section.m_bNcGlChecksumValid, ncGl);
    QCOMPARE(section.m_bDbGlChecksumValid, dbGl);
}

void tst_QoPekConfSections::readCheckSumsStoresTheResult()
{
    QString szError;
    QVERIFY2(QoSim::loadMachine(QStringLiteral(QOPEK_TEST_DATA_DIR "/sim/checksums.xml"), &szError),
             qPrintable(szError));
    QoPekConfigData* pConfig = QoPekConfigData::getInstance();
    // Created before the run, because a spy records only what is emitted while it exists.
    QSignalSpy progress(pConfig, SIGNAL(readProgressChanged(const QString&, int)));
    pConfig->readCheckSums();

    QStringList percents;
    for (const QList<QVariant>& entry : qAsConst(progress))
        percents.append(QString::number(entry.at(1).toInt()));
    // The percentages continue from 90 because the checksums are the last part of the whole
    // reading. The final 100 comes twice, the second time with an empty text that clears the
    // display.
    QCOMPARE(percents.join(QLatin1Char(' ')), QStringLiteral("90 92 95 97 100 100"));
    QCOMPARE(progress.last().at(0).toString(), QString());

    const GlobalChecksums sums = pConfig->getGlobalChecksums();
    QVERIFY(sums.getChecksum(GLOBAL_CHECKSUM_NCGL_ENGINEERING).isValid());
    // The stored value keeps all its digits. Shortening happens in the section, which shows the
    // last eight of 12345678ABCD as "5678ABCDH" further down.
    QCOMPARE(sums.getChecksum(GLOBAL_CHECKSUM_NCGL_ENGINEERING).getValue(), quint64(0x12345678ABCDull));
    QCOMPARE(sums.getChecksum(GLOBAL_CHECKSUM_NCGL_ENGINEERING).getMasterChecksum(MASTER_CHECKSUM_SPL).getValue(),
             quint64(0x5A5A5A5Au));
    // One drive-based checksum is missing in this machine, yet the drive-based flag of the section
    // is true below: one valid checksum of a kind is enough.
    QVERIFY(!sums.getChecksum(GLOBAL_CHECKSUM_DBGL_HARDWARE).isValid());
    const QoPekCheckSumGlobal section(sums);
    QCOMPARE(section.getData(QStringLiteral("GlobChkSumNcGLEng")), QStringLiteral("5678ABCDH"));
    QVERIFY(section.m_bNcGlChecksumValid);
    QVERIFY(section.m_bDbGlChecksumValid);
    // Lists the calls whose name starts with the reader class: one init followed by one
    // calculation, nothing repeated.
    QCOMPARE(QoSim::control().callLog(QStringLiteral("QoDgGlMasterChecksumReader::")),
             (QStringList{QStringLiteral("QoDgGlMasterChecksumReader::init"),
                          QStringLiteral("QoDgGlMasterChecksumReader::calcCheckSums")}));
}

// The read job runs the checksum reader on its own thread, while the
// configuration lives on the user interface's: result and progress are taken
// on the calling thread before the run returns.
void tst_QoPekConfSections::readCheckSumsOnTheReadThread()
{
    QString szError;
    QVERIFY2(QoSim::loadMachine(QStringLiteral(QOPEK_TEST_DATA_DIR "/sim/checksums.xml"), &szError),
             qPrintable(szError));
    QoPekConfigData* pConfig = QoPekConfigData::getInstance();
    QVector<QThread*> progressThreads;
    // A direct connection runs the function in the thread that emits. A queued one would need the
    // event loop of this thread, which is blocked in wait() below, and nothing would have been
    // recorded by then.
    connect(
        pConfig, &QoPekConfigData::readProgressChanged, this,
        [&](const QString&, int) { progressThreads.append(QThread::currentThread()); }, Qt::DirectConnection);
    // Written by the other thread and read here after wait() has returned, so no lock is needed
    // for it or for the vector of threads.
    bool bValidAtReturn = false;
    // The result is asked for inside the thread, immediately after the run, which shows that it is
    // already stored then and not delivered later.
    std::unique_ptr<QThread> reading(QThread::create([&] {
        pConfig->readCheckSums();
        bValidAtReturn = pConfig->getGlobalChecksums().getChecksum(GLOBAL_CHECKSUM_NCGL_ENGINEERING).isValid();
    }));
    reading->start();
    QVERIFY(reading->wait(60000));
    QVERIFY(bValidAtReturn);
    // As many as the percentages in readCheckSumsStoresTheResult().
    QCOMPARE(progressThreads.size(), 6);
    for (QThread* pThread : qAsConst(progressThreads))
        QCOMPARE(pThread, reading.get());
}

void tst_QoPekConfSections::failedChecksumRunShowsNoData()
{
    QString szError;
    QVERIFY2(QoSim::loadMachine(QStringLiteral(QOPEK_TEST_DATA_DIR "/sim/checksums.xml"), &szError),
             qPrintable(szError));
    QoPekConfigData* pConfig = QoPekConfigData::getInstance();
    // The first run must succeed, so that there are valid checksums which the failing second run
    // has to remove. Without it an empty result would prove nothing.
    pConfig->readCheckSums();
    QVERIFY(pConfig->getGlobalChecksums().getChecksum(GLOBAL_CHECKSUM_NCGL_ENGINEERING).isValid());

    QoSim::control().injectFault(QStringLiteral("QoDgGlMasterChecksumReader::calcCheckSums"), QoSim::SIM_ERR_GENERAL,
                                 1);
    // A new spy after the first run, so that the steps of that run are not counted.
    QSignalSpy progress(pConfig, SIGNAL(readProgressChanged(const QString&, int)));
    pConfig->readCheckSums();
    // A failed run goes straight to 100 with a single signal, which lets a progress display finish
    // although no step was done.
    QCOMPARE(progress.size(), 1);
    QCOMPARE(progress.first().at(1).toInt(), 100);
    const QoPekCheckSumGlobal section(pConfig->getGlobalChecksums());
    // The same five elements as for checksums that were never read, in key order. The comparison
    // of the full list also shows that no value of the first run is left.
    QCOMPARE(section.getData().keys(),
             (QStringList{QStringLiteral("GlobChkSumDbGLEngNoData"), QStringLiteral("GlobChkSumDbGLHW"),
                          QStringLiteral("GlobChkSumDbGLHWNoData"), QStringLiteral("GlobChkSumNcGLEngNoData"),
                          QStringLiteral("GlobChkSumNcGLHWNoData")}));
    QVERIFY(!section.m_bNcGlChecksumValid);
    QVERIFY(!section.m_bDbGlChecksumValid);

    // The next run reads again.
    pConfig->readCheckSums();
    // The fault was set for one call, so this run succeeds, and a failure does not block later
    // reading.
    QVERIFY(pConfig->getGlobalChecksums().getChecksum(GLOBAL_CHECKSUM_NCGL_ENGINEERING).isValid());
}

// No window is needed, so the test runs with a core application and works without a display. The
// moc file is included below because the class with Q_OBJECT is defined in this source file and
// not in a header.
QTEST_GUILESS_MAIN(tst_QoPekConfSections)
#include "tst_qopekconfsections.moc"
