// The verdicts of the brake test and of the safe logic test: a table of
// recordings, passing and each way they fail, and the limits, units and
// error flags the result page and the session show for them.

#include "configmodelbuilder.h"
#include "hmitree.h"
#include "logiclists.h"
#include "recordingcallback.h"
#include "shippedtestcases.h"

#include "config/qopekconfdata_p.h"
#include "qopekconfdata.h"
#include "qopeklimititems.h"
#include "qopeklogic.h"
#include "qopekmachinemodel.h"
#include "qopekreaderrecords.h"
#include "qopektest.h"
#include "qopektestbase.h"
#include "qopektracesettings.h"
#include "qopektracesrvsignalinfos.h"

#include <qosimalarms.h>
#include <qosimscenario.h>
#include <qosimtrace.h>

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

using Values = QVariantMap;
using Results = QMap<int, QVariant>;

// Trace results as an evaluation gives them: "-----" where it found nothing.
class TraceResults : public QoPekTraceData
{
public:
    virtual ~TraceResults() = default;
    // Keyed by the trace data type. A missing key reads as "-----", so a row takes a value out of
    // its recording by removing the key instead of storing an empty string.
    Results results;
    void setTypKey(const QString&) override {}
    // The torque is tied to parameter "80" for its unit. The tests store the attribute "unit" =
    // "Nm" under that name on the drive, which is how the torque's limit item comes to show Nm.
    // Other types leave the string empty.
    QVariant getTraceData(int eTraceDataTyp, QString& szParForUnit) override
    {
        szParForUnit = eTraceDataTyp == PEK_TORQUE_DURING_TEST ? QStringLiteral("80") : QString();
        return results.value(eTraceDataTyp, QStringLiteral("-----"));
    }
};

// A fresh configuration with one drive-based drive on axis 1.
QoPekDrive* brakeDrive(const Values& driveValues)
{
    // The configuration is one shared instance, so it is destroyed before the builder takes a new
    // one. Otherwise the axis and drive of the row before would still be in it.
    QoPekConfigData::destroyInstance();
    ConfigModelBuilder builder(QoPekConfigData::getInstance());
    QoPekIOAxis axis = ConfigModelBuilder::axisRecord(1, QStringLiteral("X1"), QStringLiteral("X1"), false);
    builder.addAxis(axis);
    QoPekIODrive drive = ConfigModelBuilder::driveRecord(0x1000002, 1, QStringLiteral("X1"));
    drive.setBusNo(3);
    drive.setBusAddr(3);
    drive.setDoId(2);
    drive.setSafetyDrive();
    drive.setData(QStringLiteral("9601"), 5);
    // Applied after the preset values, so a test can also replace the 9601 set above. The drive
    // record has to be complete here, since addDrive below takes it into the configuration.
    for (auto it = driveValues.cbegin(); it != driveValues.cend(); ++it)
        drive.setData(it.key(), it.value());
    QoPekDrive* pDrive = builder.addDrive(drive);
    // Comes after both the axis and the drive have been added, because it connects the two
    // records, which share axis number 1.
    builder.assignAxes();
    return pDrive;
}

// A fresh configuration with one NC-safety axis and its drive, and the NC's
// number of safe logic inputs and outputs (invalid: not read).
QoPekDrive* splDrive(const QVariant& enable, const QVariant& numIo)
{
    // Same start as brakeDrive, but the axis record is made with true as its last argument, and
    // the safety functions are enabled by the axis value instead of by drive parameters.
    QoPekConfigData::destroyInstance();
    ConfigModelBuilder builder(QoPekConfigData::getInstance());
    QoPekIOAxis axis = ConfigModelBuilder::axisRecord(1, QStringLiteral("X1"), QStringLiteral("X1"), true);
    // An invalid QVariant is stored as it is. That is how the row "enable not readable" describes
    // an axis whose value could not be read.
    axis.setData(QStringLiteral("$MA_SAFE_FUNCTION_ENABLE"), enable);
    builder.addAxis(axis);
    QoPekIODrive drive = ConfigModelBuilder::driveRecord(0x1000002, 1, QStringLiteral("X1"));
    QoPekDrive* pDrive = builder.addDrive(drive);
    builder.assignAxes();
    // The list of NC-safety drives and its flag are filled by hand through the private data,
    // because the steps above add the records without entering the drive there.
    builder.priv()->m_ncGlSafetyDrives.append(pDrive);
    builder.priv()->m_hasNcGlSafetyAxes = true;
    QoPekGeneralMachineDataIO general;
    general.setData(QStringLiteral("$MN_IPO_CYCLE_TIME"), 0.004);
    general.setData(QStringLiteral("$MN_POSCTRL_CYCLE_TIME"), 0.002);
    // Left unset when invalid, so that "not known" and a number of 0 stay two different cases.
    // Both have a row in safeLogicVerdict_data.
    if (numIo.isValid())
        general.setData(QStringLiteral("$ON_NUM_SPL_IO"), numIo);
    builder.setGeneralMD(general);
    return pDrive;
}

// What a run of the safe logic leaves in a recorded-trace file: rows at
// each change, naming only the words that changed (as the logic writes it).
struct SplRun
{
    // The key is the output's number counted from 1, the value a bit mask in which bit 0 is input
    // 1. An output is on when at least one input of its mask is on: {3, 0xC} switches output 3
    // with input 3 or input 4.
    QMap<int, quint32> program;  // output to the inputs that switch it
    QList<int> switched;         // inputs switched on and off, one after the other
    // Bit mask like the ones in program. These inputs still show at their terminals in word 0 but
    // are cleared from word 1, and the outputs are worked out from word 1.
    quint32 broken = 0;          // inputs the logic does not see
    // Bit 0 is output 1. The logic still switches the output in word 2, and just the terminal in
    // word 3 stays off.
    quint32 stuck = 0;           // outputs whose terminal stays off
    double dOutputDelay = 0.008; // from the logic's outputs to their terminals
    double dPulse = 0.3;         // how long each input stays on
    quint32 heldOn = 0;          // inputs on at their terminals all the time
    // Counted from 0, while the file counts from 1: a 3 here leaves out the attribute f4, the
    // output terminals.
    int iOmittedWord = -1;       // a word the recording lacks

    // Builds the file from four words: 0 the input terminals, 1 the inputs the logic sees, 2 the
    // outputs it sets, 3 the output terminals. The changes are first gathered by time and then
    // written as rows, so the lambdas below need not run in the order of the file.
    QByteArray recording() const
    {
        const double dCycle = 0.008;
        // Sorted by time, which gives the rows their order. Words set for the same time share a
        // row, and a second value for the same time and word replaces the first.
        QMap<double, QMap<int, quint32>> changes;
        const auto at = [&changes](double t, int iWord, quint32 value) { changes[t][iWord] = value; };
        // Applies the program to one state of the inputs. With the program of the sound run,
        // inputs 0x8 (input 4) hit the masks of outputs 3 and 4 and give 0xC, while inputs 0x4
        // (input 3) give just output 3, 0x4.
        const auto outputsFor = [this](quint32 inputs) {
            quint32 outputs = 0;
            for (auto it = program.cbegin(); it != program.cend(); ++it)
                if (inputs & it.value())
                    outputs |= 1u << (it.key() - 1);
            return outputs;
        };
        // Sends one change at the input terminals through the chain. For t = 0.1 and the default
        // delay the terminals change at 0.100 s, the logic's inputs at 0.108 s, its outputs at
        // 0.116 s and the output terminals at 0.124 s. A delay of 0.15 moves the last step to
        // 0.266 s.
        const auto words = [&](double t, quint32 terminals) {
            const quint32 inputs = terminals & ~broken;
            at(t, 0, terminals);
            at(t + dCycle, 1, inputs);
            at(t + 2 * dCycle, 2, outputsFor(inputs));
            at(t + 2 * dCycle + dOutputDelay, 3, outputsFor(inputs) & ~stuck);
        };
        // Before the recording the words have settled; its first row names them all.
        at(0.0, 0, heldOn);
        at(0.0, 1, heldOn & ~broken);
        at(0.0, 2, outputsFor(heldOn & ~broken));
        at(0.0, 3, outputsFor(heldOn & ~broken) & ~stuck);
        double t = 0.1;
        // Each input gets its own slot of 0.5 s: input 1 is on from 0.1 s to 0.4 s, the next one
        // from 0.6 s. With four inputs the last pulse ends at 1.9 s, so even outputs delayed by
        // 0.15 s have settled before the closing row at 3 s. Inputs in heldOn stay on in both
        // states.
        for (int iInput : switched) {
            words(t, heldOn | 1u << (iInput - 1));
            words(t + dPulse, heldOn);
            t += 0.5;
        }
        QByteArray xml =
            "<?xml version=\"1.0\" encoding=\"iso-8859-1\" ?>\n<traceSession>\n<traceData dataFrames=\"1\">\n";
        // The value last written for each word. It turns the full set of words that the lambda
        // produces into rows naming just what changed.
        QMap<int, quint32> last;
        for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
            QByteArray row = "  <rec time=\"" + QByteArray::number(it.key(), 'f', 8) + "\" ";
            for (auto w = it.value().cbegin(); w != it.value().cend(); ++w) {
                // Skips the omitted word in the first row too, so it appears nowhere in the file.
                // A row whose words are all unchanged is still written, with its time alone: with
                // input 2 broken, words 1 to 3 stay at 0 during its pulse.
                if (w.key() == iOmittedWord || (last.contains(w.key()) && last.value(w.key()) == w.value()))
                    continue;
                last[w.key()] = w.value();
                row += " f" + QByteArray::number(w.key() + 1) + "=\"" + QByteArray::number(w.value()) + "\"";
            }
            xml += row + " />\n";
        }
        // Names no word, so the last states hold until 3 s and the recording does not end at the
        // last change.
        xml += "  <rec time=\"3.00000000\" />\n</traceData>\n</traceSession>\n";
        return xml;
    }
};

// What a limit item shows, copied out so that a test can compare the parts one by one.
struct ItemShown
{
    QString value;
    QString unit;
    QString limit;
    bool bError;
};

// An item that does not exist gives empty strings and no error flag, thanks to the initialisation
// with {}. Comparing the value or the unit therefore tells a missing item from one without an
// error.
ItemShown shown(QoPekTest& test, const char* szId)
{
    ItemShown item{};
    QoPekLimitItem* pItem = test.getLimitItem(QLatin1String(szId), false);
    if (pItem) {
        pItem->getData(nullptr, &item.value, &item.unit, &item.limit);
        item.bError = pItem->getErrorFlag();
    }
    return item;
}

} // namespace

// Needed for QTest::addColumn and QFETCH to carry these types. The macro specialises a Qt
// template, so it has to stand outside the unnamed namespace, and before the first use in the
// class.
Q_DECLARE_METATYPE(Results)
Q_DECLARE_METATYPE(SplRun)

class TstQoPekTcBrakeSpl : public QObject
{
    Q_OBJECT

    ShippedTestCases m_shipped;

private Q_SLOTS:
    // The shipped test cases are loaded once for all functions. If this fails, Qt Test does not
    // run the test functions.
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_shipped.load(&error), qPrintable(error));
    }

    void cleanupTestCase()
    {
        // Every test instance is local to its test function and gone by now, so nothing created
        // from the shipped cases outlives their release.
        m_shipped.release();
        QoPekConfigData::destroyInstance();
    }

    // The brake test passes only when the recording shows the selected brake
    // and sequence tested with the configured test torque.
    void brakeTestVerdict_data()
    {
        QTest::addColumn<QString>("brake");
        QTest::addColumn<QString>("sequence");
        QTest::addColumn<Results>("results");
        QTest::addColumn<QString>("message"); // empty: passed
        // The recording of a passing run: its torque equals 10209[0] = 30.0, set in
        // brakeTestVerdict. The other recordings are copies of it with one or two values changed,
        // so that a row breaks as few rules as possible.
        const Results brake1{{QoPekTraceData::PEK_SELECTED_BRAKE, 1},
                             {QoPekTraceData::PEK_TEST_SEQUENCE, 1},
                             {QoPekTraceData::PEK_TORQUE_DURING_TEST, QStringLiteral("30.000")},
                             {QoPekTraceData::PEK_BREAK_TEST_TIME, QStringLiteral("1.400")}};
        Results brake2 = brake1;
        brake2[QoPekTraceData::PEK_SELECTED_BRAKE] = 2;
        // Matches 10220[0] = -15.0, the torque of brake 2 in sequence 1. Together with the first
        // row this covers a positive and a negative torque.
        brake2[QoPekTraceData::PEK_TORQUE_DURING_TEST] = QStringLiteral("-15.000");
        QTest::newRow("brake 1, sequence 1") << "1"
                                             << "1" << brake1 << QString();
        QTest::newRow("brake 2 holds its own torque, either sign") << "2"
                                                                   << "1" << brake2 << QString();
        Results sequence2 = brake1;
        sequence2[QoPekTraceData::PEK_TEST_SEQUENCE] = 2;
        // The configured torque of sequence 2 is 20.0. Five percent of it is 1.0, so 19.5 lies
        // above the lower bound of 19.0 and passes.
        sequence2[QoPekTraceData::PEK_TORQUE_DURING_TEST] = QStringLiteral("19.500");
        QTest::newRow("sequence 2 within 5 % of its torque") << "1"
                                                             << "2" << sequence2 << QString();
        QTest::newRow("brake 2 selected, brake 1 tested") << "2"
                                                          << "1" << brake1 << "PEK_SBT_OTHER_BRAKE_TESTED";
        QTest::newRow("brake 1 selected, brake 2 tested") << "1"
                                                          << "1" << brake2 << "PEK_SBT_OTHER_BRAKE_TESTED";
        // The 19.5 of this recording would also miss the 30.0 of sequence 1. The expected message
        // names the sequence alone, so which sequence ran has to be judged before its torque.
        QTest::newRow("other sequence tested") << "1"
                                               << "1" << sequence2 << "PEK_SBT_OTHER_SEQUENCE_TESTED";
        Results noTest = brake1;
        // The torque stays at a passing 30.000, so the missing test time is the one thing this row
        // can fail on.
        noTest.remove(QoPekTraceData::PEK_BREAK_TEST_TIME);
        QTest::newRow("the torque never came: no test time") << "1"
                                                             << "1" << noTest << "PEK_SBT_NO_TEST";
        Results shortTorque = brake1;
        // Just outside the tolerance: 5 % of 30.0 is 1.5, which puts the bound at 28.5, and 28.4
        // is 0.1 below it.
        shortTorque[QoPekTraceData::PEK_TORQUE_DURING_TEST] = QStringLiteral("28.400");
        QTest::newRow("torque below the test torque") << "1"
                                                      << "1" << shortTorque << "PEK_SBT_TORQUE_NOT_HELD";
        Results noTorque = brake1;
        // A torque that is absent must not be reported as one that was too low, hence a message
        // different from that of the row before.
        noTorque.remove(QoPekTraceData::PEK_TORQUE_DURING_TEST);
        QTest::newRow("torque without value") << "1"
                                              << "1" << noTorque << "PEK_SBT_TORQUE_NOT_JUDGED";
        // The recording itself is a passing one, so an empty selection must fail whatever was
        // recorded.
        QTest::newRow("nothing selected") << ""
                                          << "" << brake1 << "PEK_SBT_NO_SELECTION";
    }

    void brakeTestVerdict()
    {
        QFETCH(QString, brake);
        QFETCH(QString, sequence);
        QFETCH(Results, results);
        QFETCH(QString, message);
        // 10209[0] and 10209[1] are the torques of brake 1 for sequences 1 and 2, 10220[0] and
        // 10220[1] those of brake 2. The expected messages rest on these numbers, so a change here
        // needs the recordings in the table checked again.
        QoPekDrive* pDrive = brakeDrive({{"9602", 1},
                                         {"10201", 3},
                                         {"10209[0]", 30.0},
                                         {"10209[1]", 20.0},
                                         {"10220[0]", -15.0},
                                         {"10220[1]", 0.0}});
        pDrive->setAttribute(QStringLiteral("80"), QStringLiteral("unit"), QStringLiteral("Nm"));
        const std::unique_ptr<QoPekTest> test = m_shipped.newInstance(QStringLiteral("SBT"));
        QoPekTestBase* pCase = test->getTestBasePtr();
        pCase->setSelection(QStringLiteral("AxList"), pDrive->getIdString());
        pCase->setSelection(QStringLiteral("BrakeList"), brake);
        pCase->setSelection(QStringLiteral("Sequence"), sequence);
        TraceResults trace;
        trace.results = results;
        // The test case gets a pointer to a local object. The object is declared after the test
        // and so is destroyed before it, which is why the pointer is taken back below while both
        // still exist.
        pCase->setTraceDataPtr(&trace);
        pCase->onTraceDataCollected();
        QString szMessage;
        const bool bPassed = pCase->checkTestResult(szMessage);
        pCase->setTraceDataPtr(nullptr);
        QCOMPARE(szMessage, message);
        // Result and message must agree: passed exactly when there is no message.
        QCOMPARE(bPassed, message.isEmpty());
    }

    // Each value carries its limit and unit; the value that broke the verdict its error flag.
    void brakeTestLimits()
    {
        QoPekDrive* pDrive = brakeDrive({{"9602", 1}, {"10201", 1}, {"10209[0]", 30.0}});
        pDrive->setAttribute(QStringLiteral("80"), QStringLiteral("unit"), QStringLiteral("Nm"));
        const std::unique_ptr<QoPekTest> test = m_shipped.newInstance(QStringLiteral("SBT"));
        QoPekTestBase* pCase = test->getTestBasePtr();
        pCase->setSelection(QStringLiteral("AxList"), pDrive->getIdString());
        pCase->setSelection(QStringLiteral("BrakeList"), QStringLiteral("1"));
        pCase->setSelection(QStringLiteral("Sequence"), QStringLiteral("1"));
        TraceResults trace;
        trace.results = {{QoPekTraceData::PEK_SELECTED_BRAKE, 1},
                         {QoPekTraceData::PEK_TEST_SEQUENCE, 1},
                         {QoPekTraceData::PEK_TORQUE_DURING_TEST, QStringLiteral("12.000")},
                         {QoPekTraceData::PEK_BREAK_TEST_TIME, QStringLiteral("1.400")}};
        pCase->setTraceDataPtr(&trace);
        // The flags checked below are already set by this call. checkTestResult is not called in
        // this function, so the values are compared with their limits when the data arrive.
        pCase->onTraceDataCollected();
        pCase->setTraceDataPtr(nullptr);

        // 12.000 is far below the configured 30.0. The limit is expected as text with three
        // decimals, and the unit comes from the attribute stored under parameter "80".
        const ItemShown torque = shown(*test, "LIMIT_SBT_TORQUE_DURING_TEST");
        QCOMPARE(torque.value, QStringLiteral("12.000"));
        QCOMPARE(torque.unit, QStringLiteral("Nm"));
        QCOMPARE(torque.limit, QStringLiteral("30.000"));
        QVERIFY(torque.bError);
        const ItemShown time = shown(*test, "LIMIT_SBT_TEST_TIME");
        QCOMPARE(time.value, QStringLiteral("1.400"));
        QCOMPARE(time.unit, QStringLiteral("s"));
        QVERIFY(!time.bError);
        const ItemShown brake = shown(*test, "LIMIT_SBT_BRAKE");
        QCOMPARE(brake.value, QStringLiteral("1"));
        QCOMPARE(brake.limit, QStringLiteral("1"));
        QVERIFY(!brake.bError);
        // Brake 1 was selected and brake 1 recorded, so value and limit must also compare as a
        // match, beyond looking alike as strings.
        QCOMPARE(test->getLimitItem(QStringLiteral("LIMIT_SBT_BRAKE"), false)->compareValueLimit(),
                 QoPekLimitItem::QOPEKLIMITCMP_MATCH);
    }

    // The test is offered exactly where the overview says the machine uses
    // safe programmable logic, whatever the number of its inputs and outputs.
    void splOfferedWhereTheOverviewSaysSo_data()
    {
        QTest::addColumn<QVariant>("enable");
        QTest::addColumn<QVariant>("numIo");
        QTest::addColumn<bool>("offered");
        // 0x41 has bit 0x40 set and 0x01 has not. The rows change the bit and the number of inputs
        // and outputs separately, so that a test looking at the number fails in the second or the
        // third row.
        QTest::newRow("bit 0x40 on an NC-safety axis") << QVariant(0x41) << QVariant(4) << true;
        QTest::newRow("inputs and outputs, the bit not set") << QVariant(0x01) << QVariant(4) << false;
        QTest::newRow("the bit set, no inputs and outputs") << QVariant(0x41) << QVariant(0) << true;
        QTest::newRow("enable not readable") << QVariant() << QVariant(4) << false;
    }

    void splOfferedWhereTheOverviewSaysSo()
    {
        QFETCH(QVariant, enable);
        QFETCH(QVariant, numIo);
        QFETCH(bool, offered);
        QoPekDrive* pDrive = splDrive(enable, numIo);
        // The configuration and the test type are held to the same expected value, so the two
        // cannot drift apart unnoticed.
        QCOMPARE(QoPekConfigData::getInstance()->usesSafeProgrammableLogic(), offered);
        const std::unique_ptr<QoPekTest> test = m_shipped.newInstance(QStringLiteral("SPL"));
        QCOMPARE(test->getTestBasePtr()->isTestAvailable(pDrive), offered);
    }

    // The safe logic test passes only when every input reached the logic and
    // every output switched and followed it at its terminal.
    void safeLogicVerdict_data()
    {
        QTest::addColumn<QVariant>("numIo");
        QTest::addColumn<SplRun>("run");
        QTest::addColumn<bool>("recorded");
        // The ids are separated by one space and compared as a whole, so their number and order
        // count: first those for the inputs, then those for the outputs.
        QTest::addColumn<QString>("messages"); // text ids in order; empty: passed
        QTest::addColumn<QString>("inputs");
        QTest::addColumn<QString>("outputs");
        SplRun sound;
        // Output 1 follows input 1, output 2 input 2, output 3 input 3 or 4, and output 4 input 4.
        // The two sources of output 3 decide what is expected when input 4 is held or not
        // switched.
        sound.program = {{1, 0x1}, {2, 0x2}, {3, 0xC}, {4, 0x8}};
        sound.switched = {1, 2, 3, 4};
        QTest::newRow("every input and output") << QVariant(4) << sound << true << QString() << "1 2 3 4"
                                                << "1 2 3 4";
        SplRun cutOff = sound;
        // Bit 1 is input 2. Output 2 has no other input in the program, so it stays off as well
        // and the row expects one message for each.
        cutOff.broken = 0x2;
        QTest::newRow("input 2 does not reach the logic")
            << QVariant(4) << cutOff << true << "PEK_SPL_INPUT_NOT_REACHED PEK_SPL_OUTPUT_NOT_SWITCHED"
            << "1 3 4"
            << "1 3 4";
        SplRun brief = sound;
        brief.broken = 0x2;
        brief.dPulse = 0.05;
        QTest::newRow("input 2 too brief for the logic to show it")
            << QVariant(4) << brief << true << "PEK_SPL_INPUT_NOT_REACHED PEK_SPL_OUTPUT_NOT_SWITCHED"
            << "1 3 4"
            << "1 3 4";
        SplRun held = sound;
        held.switched = {1, 2, 3};
        // Bit 3 is input 4. It keeps outputs 3 and 4 on from the first row. Pulsing input 3 then
        // changes nothing at output 3, whose mask 0xC is already met, so two outputs count as not
        // switched and just "1 2" remain.
        held.heldOn = 0x8;
        QTest::newRow("input 4 on all the time")
            << QVariant(4) << held << true
            << "PEK_SPL_INPUT_NOT_SWITCHED PEK_SPL_OUTPUT_NOT_SWITCHED PEK_SPL_OUTPUT_NOT_SWITCHED"
            << "1 2 3"
            << "1 2";
        SplRun stuck = sound;
        // Bit 2 is output 3. The logic switches it, so the input list is complete and the
        // complaint is about the terminal alone.
        stuck.stuck = 0x4;
        QTest::newRow("output 3 stays off at its terminal")
            << QVariant(4) << stuck << true << "PEK_SPL_OUTPUT_NOT_FOLLOWING"
            << "1 2 3 4"
            << "1 2 4";
        SplRun late = sound;
        // The outputs do reach their terminals within the 0.3 s pulse, yet 0.15 s after the logic
        // set them. That is too late for each of the four, so the message comes four times and no
        // output is listed as tested.
        late.dOutputDelay = 0.15;
        QTest::newRow("the output terminals follow too late")
            << QVariant(4) << late << true
            << "PEK_SPL_OUTPUT_NOT_FOLLOWING PEK_SPL_OUTPUT_NOT_FOLLOWING PEK_SPL_OUTPUT_NOT_FOLLOWING "
               "PEK_SPL_OUTPUT_NOT_FOLLOWING"
            << "1 2 3 4"
            << "";
        SplRun three = sound;
        // Input 3 alone still switches output 3, so output 4 is the one that drops out here,
        // unlike in the row with input 4 held on.
        three.switched = {1, 2, 3};
        QTest::newRow("input 4 never switched")
            << QVariant(4) << three << true << "PEK_SPL_INPUT_NOT_SWITCHED PEK_SPL_OUTPUT_NOT_SWITCHED"
            << "1 2 3"
            << "1 2 3";
        SplRun unprogrammed = sound;
        unprogrammed.program.remove(2);
        QTest::newRow("an output the program never switches")
            << QVariant(4) << unprogrammed << true << "PEK_SPL_OUTPUT_NOT_SWITCHED"
            << "1 2 3 4"
            << "1 3 4";
        // Inputs and outputs are numbered up to 5, but the recording stops at 4. Input 5 and
        // output 5 each give a message.
        QTest::newRow("more inputs and outputs than switched")
            << QVariant(5) << sound << true << "PEK_SPL_INPUT_NOT_SWITCHED PEK_SPL_OUTPUT_NOT_SWITCHED"
            << "1 2 3 4"
            << "1 2 3 4";
        QTest::newRow("inputs and outputs not known") << QVariant() << sound << true << "PEK_SPL_NO_IO"
                                                      << ""
                                                      << "";
        QTest::newRow("none") << QVariant(0) << sound << true << "PEK_SPL_NO_IO"
                              << ""
                              << "";
        QTest::newRow("no recording file") << QVariant(4) << sound << false << "PEK_SPL_NOT_RECORDED"
                                           << ""
                                           << "";
        SplRun noTerminals = sound;
        // Without f4 no output can be followed to its terminal. The whole recording then counts as
        // missing, with the same message and empty lists as when there is no file.
        noTerminals.iOmittedWord = 3;
        QTest::newRow("the recording lacks the output terminals")
            << QVariant(4) << noTerminals << true << "PEK_SPL_NOT_RECORDED"
            << ""
            << "";
    }

    void safeLogicVerdict()
    {
        QFETCH(QVariant, numIo);
        QFETCH(SplRun, run);
        QFETCH(bool, recorded);
        QFETCH(QString, messages);
        QFETCH(QString, inputs);
        QFETCH(QString, outputs);
        splDrive(QVariant(0x41), numIo);
        const std::unique_ptr<QoPekTest> test = m_shipped.newInstance(QStringLiteral("SPL"));
        QoPekTestBase* pCase = test->getTestBasePtr();
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile file(dir.filePath(QStringLiteral("pek_SPL_1.xml")));
        // Without this branch no file is created at all, which is the case of the row "no
        // recording file".
        if (recorded) {
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(run.recording()), qint64(run.recording().size()));
            file.close();
        }
        // The test case is given the path of the image. The recording written above has the same
        // name with the ending .xml, and the two names must stay in step for it to be found.
        test->setTraceGraphFile(dir.filePath(QStringLiteral("pek_SPL_1.png")));
        QoPekTraceSettings settings;
        QCOMPARE(pCase->getTraceSettings(settings), 0L);
        // Left empty, so each value asked for comes back as "-----". The verdict has to come from
        // the recording's file.
        TraceResults trace;
        pCase->setTraceDataPtr(&trace);
        pCase->onTraceDataCollected();
        // Taken back before the verdict this time, so checkTestResult has to work from what was
        // kept when the data were collected.
        pCase->setTraceDataPtr(nullptr);
        QString szMessage;
        const bool bPassed = pCase->checkTestResult(szMessage);
        QCOMPARE(szMessage, messages);
        QCOMPARE(bPassed, messages.isEmpty());
        // The tested inputs and outputs against all of them; a shortfall is an error.
        const QString szAll = numIo.toInt() > 0 ? QStringLiteral("1 2 3 4 5").left(2 * numIo.toInt() - 1) : QString();
        const ItemShown shownInputs = shown(*test, "LIMIT_SPL_INPUTS_TESTED");
        const ItemShown shownOutputs = shown(*test, "LIMIT_SPL_OUTPUTS_TESTED");
        QCOMPARE(shownInputs.value.isEmpty() ? QString() : shownInputs.value, inputs);
        QCOMPARE(shownOutputs.value.isEmpty() ? QString() : shownOutputs.value, outputs);
        // For 4 inputs the expected text is the first 2 * 4 - 1 = 7 characters, "1 2 3 4". An
        // invalid number converts to 0 and gives an empty text.
        QCOMPARE(shownInputs.limit, szAll);
        // With no inputs and outputs both texts are empty and equal, but nothing was tested. The
        // second condition makes that an error too.
        QCOMPARE(shownInputs.bError, inputs != szAll || szAll.isEmpty());
        QCOMPARE(shownOutputs.bError, outputs != szAll || szAll.isEmpty());
    }

    // A type that needs the acceptance-test mode, run without it: the drive
    // does nothing, the operator ends the collection, and the test is not OK.
    void withoutTheTestModeNothingHappens()
    {
        HmiTree tree;
        RecordingCallback callback;
        // The simulated machine needs the settings and the description files of the test types.
        // The latter are collected from the source directory, so a new pek_*.xml takes part
        // without a change here.
        QStringList files{QStringLiteral("cfg/qopek.ini")};
        for (const QString& szName :
             QDir(QStringLiteral(QOPEK_SOURCE_DIR "/data/appl")).entryList({QStringLiteral("pek_*.xml")}, QDir::Files))
            files << QStringLiteral("appl/") + szName;
        QString error;
        QVERIFY2(tree.setUpMachine(QStringLiteral("machine.xml"), files, QStringLiteral("mode-test"), &error),
                 qPrintable(error));
        QoSim::trace().setStepDelayMs(1);
        QoPekLogic logic(&callback);
        QVERIFY2(initAndReadConfiguration(logic, &error), qPrintable(error));
        QVector<QoPekTest*> tests;
        logic.getTests(tests);
        QoPekTest* pRoot = nullptr;
        // Searches the types, not the runs: root items are the entries from which insertInstance
        // below makes an instance to work on.
        for (QoPekTest* pTest : qAsConst(tests))
            if (pTest && pTest->getIsRootItem() && pTest->getTypKey() == QLatin1String("SBH"))
                pRoot = pTest;
        QVERIFY(pRoot);
        logic.setCurrentTestIdx(logic.insertInstance(pRoot, false, false));
        QoPekTest* pTest = logic.getCurrentTest();
        QoPekTestBase* pCase = pTest->getTestBasePtr();
        QStringList drives;
        // The list must be readable and not empty before its first entry is selected by index.
        QVERIFY(pCase->getSelectList(QStringLiteral("AxList"), drives, nullptr) == 0 && !drives.isEmpty());
        pCase->setSelection(QStringLiteral("AxList"), 0);
        QoPekDrive* pDrive = pCase->getCurrentDrive();
        QVERIFY(pDrive);
        // The rest of the function relies on this: a type that needs no test mode would not show
        // what happens without one.
        QVERIFY(pTest->getPekTestModeNeeded() > 0);

        // Set up before the start, so that the signal cannot be missed however early it comes.
        QSignalSpy started(&logic, &QoPekLogic::dataCollectionStartet);
        logic.startDataCollection();
        // The comma expression lets the simulator deliver its alarm reports on each poll and then
        // yields the comparison. The inner parentheses keep the macro from taking the comma as a
        // separator of its arguments.
        QTRY_VERIFY_WITH_TIMEOUT((QoSim::alarms().waitForReports(), started.size() == 1), 60000);
        QCOMPARE(started.first().first().toLongLong(), 0LL);
        const QoSim::Scenario* pScenario = QoSim::scenarios().find(QStringLiteral("SBH"));
        QVERIFY(pScenario);
        // play must return false here, as the needed test mode was not switched on.
        QVERIFY(!QoSim::scenarios().play(*pScenario, pDrive->getAxisNumber(), pTest->getPekTestModeNeeded()));
        // Stands for the operator ending the collection. Nothing stopped the axis, so it would not
        // end by a result.
        logic.stopDataCollection();
        QoSim::scenarios().end(*pScenario, pDrive->getAxisNumber());
        QString szMessage;
        QVERIFY(!pCase->checkTestResult(szMessage));
        QVERIFY(!szMessage.isEmpty());
    }

    // The recording names the brake and sequence by a signal of their own.
    void brakeTestRecordsItsSelection()
    {
        QoPekDrive* pDrive = brakeDrive({{"9602", 1}, {"10201", 1}, {"10209[0]", 30.0}});
        const std::unique_ptr<QoPekTest> test = m_shipped.newInstance(QStringLiteral("SBT"));
        QoPekTestBase* pCase = test->getTestBasePtr();
        pCase->setSelection(QStringLiteral("AxList"), pDrive->getIdString());
        QoPekTraceSettings settings;
        pCase->getTraceSettings(settings);
        // The two ids are settled by getTraceSettings from the selection, with no recording or
        // evaluation involved. A brake test needs both signals, and they must be different ones.
        QCOMPARE(settings.m_iSequenceSignalId, 4);
        QCOMPARE(settings.m_iTorqueSignalId, 2);
    }
};

QTEST_GUILESS_MAIN(TstQoPekTcBrakeSpl)
#include "tst_qopektcbrakespl.moc"
