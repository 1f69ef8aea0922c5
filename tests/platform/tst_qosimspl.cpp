// The simulated control's safe programmable logic: its program from the
// machine description, and a scenario's run of its inputs and outputs.

#include <qosimcontrol.h>
#include <qosimmachine.h>
#include <qosimmotion.h>
#include <qosimscenario.h>
#include <qosimspl.h>

#include <QtTest>

using QoSim::Spl;

namespace {

// Reads one of the logic's 32-bit words at a time of the motion's timeline. The words are recorded
// there as doubles, which represent each 32-bit integer exactly. They are filed under axis 0, also
// when the scenario is played for axis 1.
quint32 word(const QString& path, double t)
{
    return quint32(QoSim::motion().value(0, path, t));
}

} // namespace

// The words are addressed bit by bit: input or output n is bit n-1, so number 1 is 0x1 and number
// 4 is 0x8.
class tst_QoSimSpl : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void programFromTheMachine();
    void scenarioRun_data();
    void scenarioRun();
    void badDescriptions_data();
    void badDescriptions();
};

void tst_QoSimSpl::programFromTheMachine()
{
    QString szError;
    QVERIFY2(QoSim::loadMachine(QStringLiteral(QOPEK_SOURCE_DIR "/data/sim/machine.xml"), &szError),
             qPrintable(szError));
    QCOMPARE(QoSim::spl().program().size(), 4);
    // outputsFor() evaluates the program directly, without the clock or the delays that
    // scenarioRun() looks at.
    QCOMPARE(QoSim::spl().outputsFor(0x0), 0x0u);
    QCOMPARE(QoSim::spl().outputsFor(0x4), 0x4u); // input 3 switches output 3
    // Bit 3 is input 4, and 0xC is bits 2 and 3. Output 3 is thus switched by input 3 or by input
    // 4, either one alone being enough.
    QCOMPARE(QoSim::spl().outputsFor(0x8), 0xCu); // input 4 switches outputs 3 and 4
    QCOMPARE(QoSim::spl().cycle(), 0.008);
    // A new machine brings its own program.
    QoSim::control().reset();
    QVERIFY(QoSim::spl().program().isEmpty());
}

void tst_QoSimSpl::scenarioRun_data()
{
    QTest::addColumn<QString>("faults");
    QTest::addColumn<quint32>("inputsSeen");   // the logic's inputs while input 2 is on
    QTest::addColumn<quint32>("terminalsOut"); // the output terminals then
    QTest::newRow("sound") << "" << 0x2u << 0x2u;
    // The switch itself still closes, so the input terminal shows it; the logic behind it sees
    // nothing and switches no output.
    QTest::newRow("input 2 cut off") << R"(<splFault input="2"/>)" << 0x0u << 0x0u;
    // The logic works and sets its output word. Only the terminal behind it stays off, so the
    // fault shows in the last word alone.
    QTest::newRow("output 2 stuck") << R"(<splFault output="2"/>)" << 0x2u << 0x0u;
}

// Each word follows the one before it a cycle later; a fault stops one.
void tst_QoSimSpl::scenarioRun()
{
    QFETCH(QString, faults);
    QFETCH(quint32, inputsSeen);
    QFETCH(quint32, terminalsOut);
    // The faults of the row are inserted at %1 as further steps of the scenario. Each output has
    // the input of the same number, so a sound run gives equal words all along the chain.
    const QString machine = QStringLiteral(R"(<machine name="spl">
  <axis number="1" name="X1"/>
  <spl cycle="0.01"><output number="1" inputs="1"/><output number="2" inputs="2"/></spl>
  <scenario test="SPL" text="one after the other">
    <splInput at="0.1" number="1"/><splInput at="0.3" number="1" on="false"/>
    <splInput at="0.5" number="2"/><splInput at="0.7" number="2" on="false"/>%1
  </scenario>
</machine>)")
                                .arg(faults);
    QString szError;
    QVERIFY2(QoSim::loadMachineData(machine.toUtf8(), QStringLiteral("spl.xml"), &szError), qPrintable(szError));
    // The scenario's times are added to this value: the switch at 0.1 closes at 10.1.
    QoSim::motion().setNow(10.0);
    QVERIFY(QoSim::scenarios().play(QStringLiteral("SPL"), 1, 0));
    QCOMPARE(word(Spl::inputTerminalsPath(), 10.05), 0x0u);
    QCOMPARE(word(Spl::inputTerminalsPath(), 10.15), 0x1u);
    // One cycle to the logic, one to its outputs, one to the terminals.
    QCOMPARE(word(Spl::inputsPath(), 10.105), 0x0u);
    // With a cycle of 0.01 the closing at 10.1 reaches the logic's inputs at 10.11, its outputs at
    // 10.12 and the terminals at 10.13. The samples lie halfway between these steps, so rounding
    // of the times cannot decide the result.
    QCOMPARE(word(Spl::inputsPath(), 10.115), 0x1u);
    QCOMPARE(word(Spl::outputsPath(), 10.125), 0x1u);
    QCOMPARE(word(Spl::outputTerminalsPath(), 10.125), 0x0u);
    QCOMPARE(word(Spl::outputTerminalsPath(), 10.135), 0x1u);
    // At 10.6 input 1 has been off since 10.3 and input 2 on since 10.5, long enough for the three
    // cycles, so only bit 1 is left.
    QCOMPARE(word(Spl::inputTerminalsPath(), 10.6), 0x2u);
    QCOMPARE(word(Spl::inputsPath(), 10.6), inputsSeen);
    // The program copies inputs to outputs of the same number, so this word must equal the one
    // before it, with a fault or without.
    QCOMPARE(word(Spl::outputsPath(), 10.6), inputsSeen);
    QCOMPARE(word(Spl::outputTerminalsPath(), 10.6), terminalsOut);
    // Input 2 opens at 10.7 and the terminals follow by 10.73, so all is off again.
    QCOMPARE(word(Spl::outputTerminalsPath(), 10.9), 0x0u);
}

void tst_QoSimSpl::badDescriptions_data()
{
    // A row holds one element, which the test wraps in a machine, and a part of the message it
    // must cause.
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("error");
    QTest::newRow("output 0") << R"(<spl><output number="0" inputs="1"/></spl>)"
                              << "not 1 to 32";
    // Inputs and outputs are bits of a 32-bit word, so 33 has no place, just as 0 has none in a
    // count that starts at 1.
    QTest::newRow("input 33") << R"(<spl><output number="1" inputs="33"/></spl>)"
                              << "not 1 to 32";
    QTest::newRow("inputs no numbers") << R"(<spl><output number="1" inputs="a"/></spl>)"
                                       << "no input numbers";
    QTest::newRow("no cycle") << R"(<spl cycle="0"/>)"
                              << "no time";
    QTest::newRow("unknown child") << R"(<spl><input number="1"/></spl>)"
                                   << "unknown element";
    // A fault names exactly one end of the logic; this row gives both and the next one neither.
    QTest::newRow("fault of both") << R"(<scenario test="SPL"><splFault input="1" output="1"/></scenario>)"
                                   << "either an input or an output";
    QTest::newRow("fault of neither") << R"(<scenario test="SPL"><splFault/></scenario>)"
                                      << "either an input or an output";
    QTest::newRow("switch input 0") << R"(<scenario test="SPL"><splInput number="0"/></scenario>)"
                                    << "not 1 to 32";
}

void tst_QoSimSpl::badDescriptions()
{
    QFETCH(QString, element);
    QFETCH(QString, error);
    QString szError;
    // The machine element is added here, so the rows show only the part that is wrong.
    QVERIFY(!QoSim::loadMachineData(QStringLiteral("<machine>%1</machine>").arg(element).toUtf8(),
                                    QStringLiteral("bad.xml"), &szError));
    QVERIFY2(szError.contains(error), qPrintable(szError));
}

QTEST_GUILESS_MAIN(tst_QoSimSpl)
#include "tst_qosimspl.moc"
