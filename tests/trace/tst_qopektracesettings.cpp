// Trace settings record: defaults, copies and the member dump.

#include "qopektracesettings.h"

#include "germannumbers.h"

#include <QtTest>

namespace {

// Checks a trace settings record through its text dump, compared character by character with the
// two literals below, one for a default-constructed record and one for a filled one.
// filledSettings() builds the filled record that the dump and copy tests share, so its values and
// s_filledDump must change together. Members the dump leaves out are compared directly. Some rows
// switch the number format before dumping, and cleanup() resets it afterwards so that the next row
// starts from the same state.
const char s_defaultDump[] = "\nm_bDontReplaceSettings 0 ,"
                             " m_lDriveHdl        0 ,"
                             " m_bDirIsPositive 0 ,"
                             " m_dDriveSampleRate 0.000125 ,"
                             " m_dServoSampleRate 0.004 ,"
                             " m_dIpoSampleRate 0.006 ,\n"
                             " m_dTimeLimit 0 ,"
                             " m_dStartTriggerDelay 0 ,"
                             " m_dTriggerLevel 0 ,"
                             " m_dTriggerLevel2 0 ,"
                             " m_bUseTriggerLevel2 0 ,"
                             " m_dPositionScalingFactor 1 ,"
                             " m_dSpeedScalingFactor 1 ,\n"
                             " m_bIsNcGl 0 ,"
                             " m_iEncChoice -1 , "
                             " m_iMemoryLimit -1 , "
                             " m_bShowMarker 0 ,"
                             " m_bScaleTogether 0 ,"
                             " m_bScaleAllWithinTrace 0 ,"
                             " m_iTextsize 10"
                             " m_iSpeedSignalId -1 ,\n"
                             " m_iPositionSignalId -1 , "
                             " m_dStartPosition 0 , "
                             " m_iMarker_Y_SignalId -1 , "
                             " m_iMarker_C_SignalId -1 , "
                             " m_iMarker_C2_SignalId -1 ,"
                             " m_dMarker_Y_Value 0 ,\n"
                             " m_szMarker_color 000000ff , "
                             " m_iTextsize 10 , "
                             " m_bIsLinearAxis 0 , "
                             " m_bIsHLADrive 0 , \n"
                             " m_bDoModuloCorrection 0 , "
                             " m_dModuloRange 0 , "
                             " m_dModuloStartRange 0 , ";

// Unlike the default dump, this one has m_szStopTriggerItems entries, one per list element with
// its index; an empty list adds no text at all. Doubles appear with six significant digits:
// -123.456789 becomes -123.457, 1234567.0 becomes 1.23457e+06 and 0.00001 becomes 1e-05.
// m_iTextsize is expected twice, the first time with no comma after it, so a change to that member
// alters two places.
const char s_filledDump[] = "\nm_bDontReplaceSettings 1 ,"
                            " m_lDriveHdl     1a2b ,"
                            " m_bDirIsPositive 1 ,"
                            " m_dDriveSampleRate 0.00025 ,"
                            " m_dServoSampleRate 0.002 ,"
                            " m_dIpoSampleRate 0.004 ,\n"
                            " m_dTimeLimit 12.5 ,"
                            " m_dStartTriggerDelay 0.1 ,"
                            " m_dTriggerLevel 0.5 ,"
                            " m_dTriggerLevel2 0.5 ,"
                            " m_bUseTriggerLevel2 1 ,"
                            " m_dPositionScalingFactor 1000 ,"
                            " m_dSpeedScalingFactor 0.001 ,\n"
                            " m_bIsNcGl 1 ,"
                            " m_iEncChoice 2 , "
                            " m_iMemoryLimit 4096 , "
                            " m_szStopTriggerItems[0] DB11.DBX1.0 ,"
                            " m_szStopTriggerItems[1] /Channel/State/progStatus[u1] ,"
                            " m_bShowMarker 1 ,"
                            " m_bScaleTogether 1 ,"
                            " m_bScaleAllWithinTrace 1 ,"
                            " m_iTextsize 12"
                            " m_iSpeedSignalId 0 ,\n"
                            " m_iPositionSignalId 1 , "
                            " m_dStartPosition -123.457 , "
                            " m_iMarker_Y_SignalId 2 , "
                            " m_iMarker_C_SignalId 3 , "
                            " m_iMarker_C2_SignalId 4 ,"
                            " m_dMarker_Y_Value 1e-05 ,\n"
                            " m_szMarker_color ff0000ff , "
                            " m_iTextsize 12 , "
                            " m_bIsLinearAxis 1 , "
                            " m_bIsHLADrive 1 , \n"
                            " m_bDoModuloCorrection 1 , "
                            " m_dModuloRange 360 , "
                            " m_dModuloStartRange 1.23457e+06 , ";

// Every member set here gets a value that differs from its default, so one that the dump or a copy
// fails to carry over shows up as the default. The signal ids run from 0 to 9 without repeats,
// which also exposes two ids being swapped.
QoPekTraceSettings filledSettings()
{
    QoPekTraceSettings s;
    s.m_bDontReplaceSettings = true;
    s.m_lDriveHdl = 0x1a2b;
    s.m_bDirIsPositive = true;
    s.m_bDoModuloCorrection = true;
    s.m_dModuloRange = 360.0;
    s.m_dModuloStartRange = 1234567.0;
    s.m_dDriveSampleRate = 0.00025;
    s.m_dServoSampleRate = 0.002;
    s.m_dIpoSampleRate = 0.004;
    s.m_dTimeLimit = 12.5;
    s.m_dStartTriggerDelay = 0.1;
    s.m_dTriggerLevel = 0.5;
    s.m_dTriggerLevel2 = 0.5;
    s.m_bUseTriggerLevel2 = true;
    s.m_dPositionScalingFactor = 1000.0;
    s.m_dSpeedScalingFactor = 0.001;
    s.m_bIsNcGl = true;
    s.m_iEncChoice = 2;
    s.m_iMemoryLimit = 4096;
    s.m_szStopTriggerItems =
        QStringList{QStringLiteral("DB11.DBX1.0"), QStringLiteral("/Channel/State/progStatus[u1]")};
    s.m_bShowMarker = true;
    s.m_bScaleTogether = true;
    s.m_bScaleAllWithinTrace = true;
    s.m_iSpeedSignalId = 0;
    s.m_iPositionSignalId = 1;
    s.m_iMarker_Y_SignalId = 2;
    s.m_iMarker_C_SignalId = 3;
    s.m_iMarker_C2_SignalId = 4;
    // Not part of the dump.
    s.m_iTorqueSignalId = 5;
    s.m_iBreakSignalId = 6;
    s.m_iSequenceSignalId = 7;
    s.m_TorqueSignSignalId = 8;
    s.m_SSM_StatusSignalId = 9;
    // The legend texts are missing from the dump as well, so copies() has to compare them on their
    // own.
    s.m_szMarker_legendTexts = QStringList{"Start", "Fehler", "Reaktion", "Ende"};
    s.m_dMarker_Y_Value = 0.00001;
    s.m_szMarker_color = QStringLiteral("ff0000ff");
    s.m_iTextsize = 12;
    s.m_dStartPosition = -123.456789;
    s.m_bIsLinearAxis = true;
    s.m_bIsHLADrive = true;
    return s;
}

} // namespace

class TstQoPekTraceSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after each test function and after each data row, even when a failed
    // QVERIFY or QCOMPARE has returned early. Without it, the number format set by a German row
    // would carry over into later tests.
    void cleanup() { setCNumbers(); }

    // These members do not appear in the dump, apart from the stop trigger items, which show there
    // only when the list has entries. A wrong default for the others would therefore pass the dump
    // comparison unnoticed.
    void defaultsNotInTheDump()
    {
        const QoPekTraceSettings s;
        QCOMPARE(s.m_iTorqueSignalId, -1);
        QCOMPARE(s.m_iBreakSignalId, -1);
        QCOMPARE(s.m_iSequenceSignalId, -1);
        QCOMPARE(s.m_TorqueSignSignalId, -1);
        QCOMPARE(s.m_SSM_StatusSignalId, -1);
        QVERIFY(s.m_szMarker_legendTexts.isEmpty());
        QVERIFY(s.m_szStopTriggerItems.isEmpty());
    }

    // Qt Test pairs this with dump() through the _data suffix. Column names and types must match
    // the QFETCH calls there.
    void dump_data()
    {
        QTest::addColumn<bool>("filled");
        QTest::addColumn<bool>("german");
        QTest::addColumn<QString>("expected");

        QTest::newRow("default") << false << false << QString::fromLatin1(s_defaultDump);
        // The German rows expect the same text as the plain ones: 0.000125 must keep its point and
        // not turn into 0,000125.
        QTest::newRow("default, German locale") << false << true << QString::fromLatin1(s_defaultDump);
        QTest::newRow("filled") << true << false << QString::fromLatin1(s_filledDump);
        QTest::newRow("filled, German locale") << true << true << QString::fromLatin1(s_filledDump);
    }

    void dump()
    {
        QFETCH(bool, filled);
        QFETCH(bool, german);
        QFETCH(QString, expected);

        // The switch has to come before the dump is made. If it fails, the row fails too, instead
        // of passing without having tested the German format.
        if (german)
            QVERIFY(setGermanNumbers());
        const QoPekTraceSettings s = filled ? filledSettings() : QoPekTraceSettings();
        QCOMPARE(s.dumpTraceSettingsMembers(), expected);
    }

    // The handle is expected in lower-case hex, right-aligned with spaces to at least eight
    // characters, so 0x1a2b gets four leading spaces and zero gets seven.
    void driveHandleField_data()
    {
        QTest::addColumn<qlonglong>("handle");
        QTest::addColumn<QString>("field");

        QTest::newRow("0x1a2b") << qlonglong(0x1a2b) << "    1a2b";
        QTest::newRow("zero") << qlonglong(0) << "       0";
        QTest::newRow("eight digits") << qlonglong(0x7fabcdef) << "7fabcdef";
        // The cast to int32_t makes this value negative, and widening it to 64 bits gives
        // 0xffffffff83100905. The field must still show just the lower eight digits; likewise -1
        // gives ffffffff, not sixteen digits.
        QTest::newRow("sign-extended 32-bit") << qlonglong(int32_t(0x83100905u)) << "83100905";
        QTest::newRow("minus one") << qlonglong(-1) << "ffffffff";
        // Eight is a minimum width, not a limit: this row expects all nine digits.
        QTest::newRow("wider than 32 bits") << qlonglong(0x123456789LL) << "123456789";
    }

    void driveHandleField()
    {
        QFETCH(qlonglong, handle);
        QFETCH(QString, field);

        QoPekTraceSettings s;
        s.m_lDriveHdl = long(handle);
        const QString dump = s.dumpTraceSettingsMembers();
        // The prefix ends with the single separating space, so any padding after it stays in the
        // extracted field and is compared too.
        const QString prefix = QStringLiteral(" m_lDriveHdl ");
        const int iStart = dump.indexOf(prefix) + prefix.size();
        // Searching from iStart skips the " ," that already follows m_bDontReplaceSettings and
        // stops at the one that closes the handle field.
        const int iEnd = dump.indexOf(QStringLiteral(" ,"), iStart);
        QCOMPARE(dump.mid(iStart, iEnd - iStart), field);
    }

    void copies()
    {
        const QoPekTraceSettings filled = filledSettings();
        QoPekTraceSettings copy(filled);
        QCOMPARE(copy.dumpTraceSettingsMembers(), filled.dumpTraceSettingsMembers());
        QCOMPARE(copy.m_szMarker_legendTexts, filled.m_szMarker_legendTexts);
        // Equal dumps say nothing about members the dump omits, so one such id is checked directly
        // here, and another after the assignment below.
        QCOMPARE(copy.m_SSM_StatusSignalId, 9);

        // Constructing first and assigning in a separate statement exercises operator=; an
        // initialiser on the declaration would call the copy constructor again.
        QoPekTraceSettings assigned;
        assigned = filled;
        QCOMPARE(assigned.dumpTraceSettingsMembers(), filled.dumpTraceSettingsMembers());
        QCOMPARE(assigned.m_iTorqueSignalId, 5);

        // A copy is independent of its source.
        QoPekTraceSettings source = filledSettings();
        // The copy must be taken before the source is changed. The edits then touch both string
        // lists, a string and a number, so data still shared between the two objects would show up
        // in later.
        QoPekTraceSettings later(source);
        source.m_szStopTriggerItems.append(QStringLiteral("more"));
        source.m_szMarker_legendTexts[0] = QStringLiteral("changed");
        source.m_szMarker_color = QStringLiteral("00ff00ff");
        source.m_dTimeLimit = 1.0;
        // Compared with the literal because source no longer holds the filled values.
        QCOMPARE(later.dumpTraceSettingsMembers(), QString::fromLatin1(s_filledDump));
        QCOMPARE(later.m_szMarker_legendTexts.first(), QStringLiteral("Start"));

        // Self-assignment leaves it unchanged.
        QoPekTraceSettings& alias = later;
        later = alias;
        // An assignment that cleared its members before copying would lose the stop trigger items
        // here, and the dump would differ.
        QCOMPARE(later.dumpTraceSettingsMembers(), QString::fromLatin1(s_filledDump));
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The .moc include after it is
// required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TstQoPekTraceSettings)
#include "tst_qopektracesettings.moc"
