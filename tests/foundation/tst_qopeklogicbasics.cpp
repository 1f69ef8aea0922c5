// Global access point, trace-module glue and version record.

#include "foundation/qopektrace_p.h"
#include "hmitree.h"
#include "qopeklogic.h"
#include "qopeklogicbasics.h"
#include "recordingcallback.h"

#include <qotrc.h>

#include <QtTest>

namespace {

// Checks how the trace module registers itself on first use and decides which lines to write, how
// g_pekLogicBasics follows QoPekLogic objects as they come and go, and how the version record is
// laid out. Trace module, capture and g_pekLogicBasics are shared by the whole process. Qt Test
// runs the slots in the order of their declaration, and the registration test depends on that. The
// counter below shows whether a trace macro evaluated its arguments.
int s_formatCalls = 0;

// Stands for an expensive argument: counts how often a line formats it.
const char* countedArgument()
{
    // The side effect is the point: a macro that skips its line must not evaluate the argument, so
    // the count stays the same.
    ++s_formatCalls;
    return "counted";
}

// Looks the module up by name without registering it, so it can be asked before first use and then
// gives null. Calling pekTrcObj instead would trigger the registration.
QoTrc* pekModule()
{
    return QoTrc::findModule(QStringLiteral("QoPek"));
}

} // namespace

class TstQoPekLogicBasics : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Switched on before the first traced line, because the first test compares the captured
        // text of exactly that line.
        QoTrc::setCaptureEnabled(true);
    }
    // Must run first: nothing in the process has traced through the module yet.
    void registrationIsLazyAndSilentInside()
    {
        // The word goes through three states: 0 before first use, 1 while the module registers,
        // and then the address of the module object.
        QCOMPARE(pekTrcObjWord, uintptr_t(0));
        QCOMPARE(pekModule(), static_cast<QoTrc*>(nullptr));

        uintptr_t wordSeenInside = 0;
        // Starts as an address that can't be a real object, so the null checked below must have
        // been stored by the hook. In the same way the word starts at 0, which differs from the 1
        // expected inside.
        QoTrc* objectSeenInside = reinterpret_cast<QoTrc*>(uintptr_t(-1));
        QoTrc::setDefaultBits(0x7FFFFFFF);
        QoTrc::clearCapture();
        // The hook runs in the middle of the registration and traces again from there. The word
        // value 1 makes that inner call find no object, so it neither registers a second time nor
        // formats or writes its line.
        QoTrc::setInitHook([&] {
            wordSeenInside = pekTrcObjWord;
            objectSeenInside = pekTrcObj();
            PEK_TRC1("line written while the module registers %s", countedArgument());
        });
        const int initsBefore = QoTrc::initCount();
        s_formatCalls = 0;

        // This first use starts the registration and is still written itself, so the line that
        // triggers it is not lost.
        PEK_TRC1("first line %d", 1);
        // The hook refers to local variables of this function, so it must be removed before they
        // go out of scope.
        QoTrc::setInitHook(nullptr);

        QCOMPARE(QoTrc::initCount(), initsBefore + 1);
        QCOMPARE(wordSeenInside, uintptr_t(1));
        QCOMPARE(objectSeenInside, static_cast<QoTrc*>(nullptr));
        QCOMPARE(s_formatCalls, 0);
        QCOMPARE(QoTrc::capturedTexts(), QStringList{QStringLiteral("first line 1")});

        QoTrc* module = pekModule();
        QVERIFY(module);
        QCOMPARE(pekTrcObj(), module);
        QCOMPARE(pekTrcObjWord, reinterpret_cast<uintptr_t>(module));
        // The quick test now reads the module's own words.
        QVERIFY(pekTrcCache.pBits == module->bitsWord());
        // The cached pointers have to lead to the words of this very module. Otherwise a later
        // setBits or setSuspended would not reach the quick test.
        QVERIFY(pekTrcCache.pFlags == module->flagsWord());

        // A second use registers nothing more.
        PEK_TRC1("second line");
        QCOMPARE(QoTrc::initCount(), initsBefore + 1);
    }

    void registrationTable()
    {
        QoTrc* module = pekTrcObj();
        QVERIFY(module);
        QCOMPARE(module->moduleName(), QStringLiteral("QoPek"));
        const QStringList names = module->componentNames();
        const QStringList descriptions = module->componentDescriptions();
        // The 28 slots are made up of 5 named ones, 11 holding "?" and 12 left empty. The loops
        // below go through the last two groups by index, so adding a component changes the index
        // lists as well.
        QCOMPARE(names.size(), 28);
        QCOMPARE(descriptions.size(), 28);
        QCOMPARE(names.mid(0, 5), (QStringList{"QoPek", "QoPekDialog", "QoPekAtcGen", "QoPekPollingBase",
                                               "QoPekAutomated"}));
        QCOMPARE(descriptions.at(4), QStringLiteral("PEK - Automatio Client"));
        for (int slot : {5, 6, 7, 8, 9, 13, 23, 24, 25, 26, 27})
            QCOMPARE(names.at(slot), QStringLiteral("?"));
        for (int slot : {10, 11, 12, 14, 15, 16, 17, 18, 19, 20, 21, 22})
            QCOMPARE(names.at(slot), QString());
        for (int slot = 5; slot < 28; ++slot)
            QCOMPARE(descriptions.at(slot), QString());
    }

    // The low bits of the switch word select components and the top digit sets the highest level
    // written. With 0x20000001 and mask 0x1, level 2 passes; with 0x10000001 it does not. A clear
    // component bit blocks the line whatever the level is, as 0x3FFFFFFE does for mask 0x1.
    void traceTest_data()
    {
        QTest::addColumn<unsigned>("switchWord");
        QTest::addColumn<bool>("suspended");
        QTest::addColumn<unsigned>("level");
        QTest::addColumn<unsigned>("mask");
        QTest::addColumn<bool>("written");

        QTest::newRow("all on, level 1") << 0x7FFFFFFFu << false << unsigned(PEK_LVL1) << 0x1u << true;
        QTest::newRow("switched off") << 0u << false << unsigned(PEK_LVL0) << 0x1u << false;
        QTest::newRow("component off") << 0x3FFFFFFEu << false << unsigned(PEK_LVL1) << 0x1u << false;
        QTest::newRow("other component on") << 0x30000002u << false << unsigned(PEK_LVL2) << 0x2u << true;
        QTest::newRow("level above switch") << 0x10000001u << false << unsigned(PEK_LVL2) << 0x1u << false;
        QTest::newRow("level equal to switch") << 0x20000001u << false << unsigned(PEK_LVL2) << 0x1u << true;
        QTest::newRow("level 0 with level 0 switch") << 0x00000001u << false << unsigned(PEK_LVL0) << 0x1u
                                                     << true;
        // Suspending overrides a switch word that would let everything through, even for level 0.
        QTest::newRow("suspended") << 0x7FFFFFFFu << true << unsigned(PEK_LVL0) << 0x1u << false;
        // Mask 0x11 asks for bits 0 and 4, but the word ends in 0F and so has bit 4 clear. One
        // missing component is enough to drop the line.
        QTest::newRow("two components, one on") << 0x7000000Fu << false << unsigned(PEK_LVL1) << 0x11u << false;
    }

    void traceTest()
    {
        QFETCH(unsigned, switchWord);
        QFETCH(bool, suspended);
        QFETCH(unsigned, level);
        QFETCH(unsigned, mask);
        QFETCH(bool, written);

        QoTrc* module = pekTrcObj();
        QVERIFY(module);
        module->setBits(switchWord);
        module->setSuspended(suspended);
        QoTrc::clearCapture();
        s_formatCalls = 0;

        // The bare test and the macro are both checked, so they can't drift apart in what they let
        // through.
        QCOMPARE(pekTrcIf(level, mask), written);
        PEK_TRACE(level, mask, "traced %s", countedArgument());

        // Restored before the comparisons, because a failing one leaves the function at once and
        // would otherwise hand a suspended or muted module to the following tests.
        module->setSuspended(false);
        module->setBits(0x7FFFFFFF);
        // A line that is not written formats nothing.
        QCOMPARE(s_formatCalls, written ? 1 : 0);
        QCOMPARE(QoTrc::capturedTexts().size(), written ? 1 : 0);
        if (written) {
            const QString line = QoTrc::capturedLines().first();
            QVERIFY2(line.contains(QStringLiteral("tst_qopeklogicbasics.cpp:")), qPrintable(line));
            // The captured line carries level and mask combined into one word, printed as eight
            // hex digits with leading zeros.
            QVERIFY2(line.contains(QString::number(level | mask, 16).rightJustified(8, QLatin1Char('0'))),
                     qPrintable(line));
        }
    }

    // The sharp s is U+00DF, a single byte in Latin-1. It must survive the way through PEK_CZ and
    // the %s format into the captured text.
    void qstringArgumentsAreLatin1()
    {
        QoTrc::clearCapture();
        const QString text = QStringLiteral("Stra\u00dfe");
        PEK_TRC1("->Some::op, szName=%s", PEK_CZ(text));
        QCOMPARE(QoTrc::capturedTexts(), QStringList{QStringLiteral("->Some::op, szName=Stra\u00dfe")});
    }

    // The flag is on for any decimal number other than 0, negative ones included. Text that is no
    // decimal number counts as off, and so does a missing key. In "1 ; on for the lab" the comment
    // is dropped first, which leaves 1.
    void debugFlag_data()
    {
        QTest::addColumn<QByteArray>("iniLine");
        QTest::addColumn<bool>("debug");

        QTest::newRow("1") << QByteArray("useDebugSettings=1") << true;
        QTest::newRow("2") << QByteArray("useDebugSettings=2") << true;
        QTest::newRow("-1") << QByteArray("useDebugSettings=-1") << true;
        QTest::newRow("1 with comment") << QByteArray("useDebugSettings=1 ; on for the lab") << true;
        QTest::newRow("blanks around") << QByteArray("useDebugSettings=  7  ") << true;
        QTest::newRow("0") << QByteArray("useDebugSettings=0") << false;
        QTest::newRow("empty") << QByteArray("useDebugSettings=") << false;
        QTest::newRow("yes") << QByteArray("useDebugSettings=yes") << false;
        QTest::newRow("hex is not decimal") << QByteArray("useDebugSettings=0x1") << false;
        QTest::newRow("missing key") << QByteArray("otherKey=1") << false;
    }

    void debugFlag()
    {
        QFETCH(QByteArray, iniLine);
        QFETCH(bool, debug);

        HmiTree tree;
        // The ini is in place before the logic object is built, as the setting has to be there
        // when the logic registers.
        QVERIFY(tree.writeIni(QStringLiteral("user"), "[debug]\n" + iniLine + "\n"));
        QoPekLogicBasics basics;
        QoPekLogic logic(nullptr);
        // The local object gets its logic by hand, while g_pekLogicBasics is served by the
        // constructor of QoPekLogic. Both have to arrive at the same flag.
        basics.setLogicPtr(&logic);
        QCOMPARE(basics.isUseDebugEnabled(), debug);
        QCOMPARE(g_pekLogicBasics.isUseDebugEnabled(), debug);
    }

    void unregisteringKeepsTheDebugFlag()
    {
        HmiTree tree;
        QVERIFY(tree.writeIni(QStringLiteral("user"), "[debug]\nuseDebugSettings=1\n"));
        RecordingCallback callback;
        {
            // The inner block ends the life of the logic. Its destructor takes it out of
            // g_pekLogicBasics, so the pointers asked for afterwards are null and not dangling,
            // while the flag keeps its last value.
            QoPekLogic logic(&callback);
            QCOMPARE(g_pekLogicBasics.getLogicPtr(), &logic);
            QVERIFY(g_pekLogicBasics.isUseDebugEnabled());
            QVERIFY(g_pekLogicBasics.getConfigurationPtr());
        }
        QCOMPARE(g_pekLogicBasics.getLogicPtr(), static_cast<QoPekLogic*>(nullptr));
        QVERIFY(g_pekLogicBasics.isUseDebugEnabled());
        QCOMPARE(g_pekLogicBasics.getConfigurationPtr(), static_cast<QoPekConfigData*>(nullptr));
        QCOMPARE(g_pekLogicBasics.getTestBasePtr(), static_cast<QoPekTestBase*>(nullptr));
    }

    void getText()
    {
        HmiTree tree;
        // Without a logic the id itself is the text, and the same holds for a logic whose callback
        // is null. Callers thus get something to show in either case.
        QCOMPARE(g_pekLogicBasics.getText(QStringLiteral("PEK_ERROR"), 1), QStringLiteral("PEK_ERROR"));
        {
            QoPekLogic logic(nullptr);
            QCOMPARE(g_pekLogicBasics.getText(QStringLiteral("PEK_ERROR"), 1), QStringLiteral("PEK_ERROR"));
        }
        RecordingCallback callback;
        callback.texts.insert(QStringLiteral("PEK_ERROR"), QStringLiteral("Fehler"));
        QoPekLogic logic(&callback);
        // Drops whatever the constructor of the logic called, so the list compared below holds the
        // two text requests alone.
        callback.calls.clear();
        QCOMPARE(g_pekLogicBasics.getText(QStringLiteral("PEK_ERROR"), 1), QStringLiteral("Fehler"));
        // The callback has no text for this id, and its answer is passed on as it is. The angle
        // brackets set it apart from the bare id returned when there is no callback.
        QCOMPARE(g_pekLogicBasics.getText(QStringLiteral("OVW_X"), 3), QStringLiteral("<OVW_X>"));
        QCOMPARE(callback.calls,
                 (QStringList{QStringLiteral("getTextForId:PEK_ERROR|1|0|"), QStringLiteral("getTextForId:OVW_X|3|0|")}));
    }

    void testBaseWithoutCurrentTest()
    {
        HmiTree tree;
        QoPekLogic logic(nullptr);
        QCOMPARE(logic.getCurrentTest(), static_cast<QoPekTest*>(nullptr));
        // A registered logic is not enough: with no current test there is no test base either, so
        // callers must check for null.
        QCOMPARE(g_pekLogicBasics.getTestBasePtr(), static_cast<QoPekTestBase*>(nullptr));
    }

    void assignmentCopiesBothFields()
    {
        HmiTree tree;
        QVERIFY(tree.writeIni(QStringLiteral("user"), "[debug]\nuseDebugSettings=1\n"));
        QoPekLogic logic(nullptr);
        QoPekLogicBasics copy;
        // The logic pointer is copied, not the object, so both now refer to the same logic. The
        // flag comes along without the ini being read through setLogicPtr on the copy.
        copy = g_pekLogicBasics;
        QCOMPARE(copy.getLogicPtr(), &logic);
        QVERIFY(copy.isUseDebugEnabled());
    }

    void versionRecord()
    {
        const char* first = qoVerGetVersion();
        // QCOMPARE compares C strings by content, so this asks for the same text on a second call,
        // not for the same address.
        QCOMPARE(qoVerGetVersion(), first);
        const QString record = QString::fromLatin1(first);
        QVERIFY(!record.endsWith(QLatin1Char('\n')));
        const QStringList lines = record.split(QLatin1Char('\n'));
        // A line break at the end would give split a ninth, empty part, so the count also depends
        // on the check above.
        QCOMPARE(lines.size(), 8);
        QCOMPARE(lines.at(0), QStringLiteral("@(#) $program_version_id:"));
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d\\d\\.\\d\\d$")).match(lines.at(1)).hasMatch(),
                 qPrintable(lines.at(1)));
        // The third line repeats the four two-digit groups of the second and goes on with a dot
        // and more.
        QVERIFY(lines.at(2).startsWith(lines.at(1) + QLatin1Char('.')));
        // The day may be padded with a blank, as in the __DATE__ macro: "Jan  5 2020" matches,
        // with two blanks before the 5.
        QVERIFY2(QRegularExpression(QStringLiteral("^[A-Z][a-z]{2} [ \\d]\\d \\d{4}$")).match(lines.at(3)).hasMatch(),
                 qPrintable(lines.at(3)));
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$")).match(lines.at(4)).hasMatch(),
                 qPrintable(lines.at(4)));
        QCOMPARE(lines.at(5), QString());
        QVERIFY(!lines.at(6).isEmpty());
        QCOMPARE(lines.at(7), QStringLiteral("qopeklogic"));
    }
};

// No window is needed, so the main made here sets up a QCoreApplication only.
QTEST_GUILESS_MAIN(TstQoPekLogicBasics)
#include "tst_qopeklogicbasics.moc"
