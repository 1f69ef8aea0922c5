// Alarm records: equality, newest-first insertion without duplicates, the
// result texts and the expectation entries.

#include "foundation/qopektrace_p.h"
#include "qopekalarmitem.h"

#include <qotrc.h>

#include "germannumbers.h"

#include <QtTest>

namespace {

// Builds a record with just the number, text, type and enabled flag set; the other fields keep the
// values that defaults() checks, such as empty strings and source id 0. Two records made here with
// the same number and text count as equal whatever their type and flag, because equality ignores
// both of those.
QoPekAlarmItem alarm(long lNumber, const QString& szText, int iType = QOPEKALARMTYP_OCCURRED, bool bEnabled = true)
{
    QoPekAlarmItem item;
    item.m_lAlarmNumber = lNumber;
    item.m_szAlarmText = szText;
    item.m_iAlarmType = iType;
    item.m_bEnabled = bEnabled;
    return item;
}

// equality() calls this twice and changes one field of the second result, so two calls must give
// equal records. The number 201707 and this text also serve insertNewestFirstWithoutDuplicates()
// as the oldest entry of its list.
QoPekAlarmItem fullAlarm()
{
    QoPekAlarmItem item = alarm(201707, QStringLiteral("Safety: defect in a monitoring channel"));
    item.m_szDevice = QStringLiteral("3.4:5");
    item.m_szAxis = QStringLiteral("0304000AH");
    item.m_szExtra = QStringLiteral("extra");
    // The third parameter is an empty string that still counts: the list has three entries, and
    // the insertion test later overwrites index 2.
    item.m_szParams = QStringList{QStringLiteral("1"), QStringLiteral("1000"), QStringLiteral("")};
    // Above 2147483647, the largest signed 32-bit value, so the id comes through unchanged only if
    // it stays unsigned on the whole way.
    item.m_uiSourceId = 4000000000u;
    return item;
}

// Reduces a list to its alarm numbers and keeps order and repeats, so that one QCOMPARE checks at
// once which records are there and in which sequence.
QList<long> numbers(const QVector<QoPekAlarmItem>& list)
{
    QList<long> result;
    for (const QoPekAlarmItem& item : list)
        result.append(item.m_lAlarmNumber);
    return result;
}

// Compares field by field instead of with ==, because that operator leaves out the axis, the type
// and the enabled flag. A failing QCOMPARE returns from this helper only: the test is marked as
// failed, but its function runs on after the call.
void verifySameFields(const QoPekAlarmItem& a, const QoPekAlarmItem& b)
{
    QCOMPARE(a.m_lAlarmNumber, b.m_lAlarmNumber);
    QCOMPARE(a.m_szAlarmText, b.m_szAlarmText);
    QCOMPARE(a.m_szDevice, b.m_szDevice);
    QCOMPARE(a.m_szAxis, b.m_szAxis);
    QCOMPARE(a.m_szExtra, b.m_szExtra);
    QCOMPARE(a.m_szParams, b.m_szParams);
    QCOMPARE(a.m_iAlarmType, b.m_iAlarmType);
    QCOMPARE(a.m_uiSourceId, b.m_uiSourceId);
    QCOMPARE(a.m_bEnabled, b.m_bEnabled);
}

} // namespace

// Lets QVector<QoPekAlarmItem> travel through QVariant, which the "list" column of
// resultTexts_data() needs. The macro has to stand outside any namespace and before the first use
// of the type in addColumn() or QFETCH.
Q_DECLARE_METATYPE(QoPekAlarmItem)

class TstQoPekAlarmItem : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after each test function and each data row, even a failed one. The number
    // format that alarmStringIgnoresLocale() switches to German therefore does not reach the rows
    // that follow.
    void cleanup() { setCNumbers(); }

    void defaults()
    {
        const QoPekAlarmItem item;
        // QCOMPARE wants the same type on both sides, hence 0L for a long here and the int() and
        // quint32() conversions below.
        QCOMPARE(item.m_lAlarmNumber, 0L);
        QVERIFY(item.m_szAlarmText.isEmpty() && item.m_szDevice.isEmpty() && item.m_szAxis.isEmpty());
        QVERIFY(item.m_szExtra.isEmpty() && item.m_szParams.isEmpty());
        QCOMPARE(item.m_iAlarmType, int(QOPEKALARMTYP_OCCURRED));
        QCOMPARE(item.m_uiSourceId, quint32(0));
        QVERIFY(item.m_bEnabled);

        const QoPekAlarmResultData result;
        QVERIFY(result.m_szAlarms.isEmpty() && result.m_szFailAlarms.isEmpty());
        QVERIFY(result.m_szMissingAlarms.isEmpty() && result.m_alarmList.isEmpty());

        const QoPekAlarmTemplateData templ;
        QVERIFY(templ.m_mustOccurAlarms.isEmpty() && templ.m_cannotOccurAlarms.isEmpty());
        QVERIFY(templ.m_filteredAlarms.isEmpty());
    }

    // Each block copies a record and then changes or clears the original, so a copy that still
    // depended on its source would lose its contents here.
    void copiesCarryEveryField()
    {
        const QoPekAlarmItem source = fullAlarm();
        QoPekAlarmItem constructed(source);
        verifySameFields(constructed, source);
        // Built empty first and assigned in a second statement, so that the assignment operator
        // runs and not the copy constructor again.
        QoPekAlarmItem assigned;
        assigned = source;
        verifySameFields(assigned, source);

        QoPekAlarmInfoItem info;
        info.m_szNumber = QStringLiteral("27001");
        info.m_szChannel = QStringLiteral("1");
        info.m_szAxis = QStringLiteral("X1");
        QoPekAlarmTemplateData templ;
        templ.m_mustOccurAlarms.append(info);
        templ.m_filteredAlarms.append(info);
        // The vectors already hold their own copies of info, so the two entries appended before
        // keep 27001 and only the next one gets 27002.
        info.m_szNumber = QStringLiteral("27002");
        templ.m_cannotOccurAlarms.append(info);
        QoPekAlarmTemplateData templCopy(templ);
        // The original is emptied after the copy was made; the copy must still have one entry in
        // each of its lists.
        templ.m_mustOccurAlarms.clear();
        templ.m_cannotOccurAlarms.clear();
        QCOMPARE(templCopy.m_mustOccurAlarms.size(), 1);
        QCOMPARE(templCopy.m_mustOccurAlarms.first().m_szAxis, QStringLiteral("X1"));
        QCOMPARE(templCopy.m_cannotOccurAlarms.size(), 1);
        QCOMPARE(templCopy.m_cannotOccurAlarms.first().m_szNumber, QStringLiteral("27002"));
        QCOMPARE(templCopy.m_filteredAlarms.size(), 1);

        QoPekAlarmResultData result;
        // setAlarmList() rebuilds all three texts from the list, so the two texts below have to be
        // set after it. Set earlier, they would be replaced by empty strings, since the only
        // record is neither failed nor missing.
        result.setAlarmList({source});
        result.m_szFailAlarms = QStringLiteral("fail");
        result.m_szMissingAlarms = QStringLiteral("missing");
        QoPekAlarmResultData resultCopy;
        resultCopy = result;
        const QoPekAlarmResultData resultConstructed(result);
        result.clearAlarmList();
        // The cast gives both pointers in the braced list the same const type; with one pointer to
        // non-const and one to const, the list type could not be deduced.
        for (const QoPekAlarmResultData* pCopy : {static_cast<const QoPekAlarmResultData*>(&resultCopy), &resultConstructed}) {
            QCOMPARE(pCopy->m_alarmList.size(), 1);
            // The only record is enabled and of the occurred type, so its own string is the
            // complete plain text.
            QCOMPARE(pCopy->m_szAlarms, source.getAlarmString());
            QCOMPARE(pCopy->m_szFailAlarms, QStringLiteral("fail"));
            QCOMPARE(pCopy->m_szMissingAlarms, QStringLiteral("missing"));
        }
    }

    // The first column names the field that equality() changes in one of two equal records; an
    // empty name changes nothing. The last three rows name the fields that may differ without
    // making the alarms different.
    void equality_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("equal");

        QTest::newRow("same") << "" << true;
        QTest::newRow("number") << "number" << false;
        QTest::newRow("text") << "text" << false;
        QTest::newRow("text case") << "textCase" << false;
        QTest::newRow("device") << "device" << false;
        QTest::newRow("extra") << "extra" << false;
        QTest::newRow("source id") << "sourceId" << false;
        QTest::newRow("one parameter") << "param" << false;
        // The parameter added is an empty string, giving four entries against three, so the length
        // of the list counts as well as its visible contents.
        QTest::newRow("one parameter more") << "paramCount" << false;
        // Swapping turns 1, 1000 and the empty entry into 1000, 1 and the empty entry: the same
        // values in another order are another alarm.
        QTest::newRow("parameter order") << "paramOrder" << false;
        QTest::newRow("axis ignored") << "axis" << true;
        QTest::newRow("type ignored") << "type" << true;
        QTest::newRow("enabled ignored") << "enabled" << true;
    }

    void equality()
    {
        QFETCH(QString, field);
        QFETCH(bool, equal);

        const QoPekAlarmItem a = fullAlarm();
        QoPekAlarmItem b = fullAlarm();
        // A name without a branch here leaves b equal to a. A new row that expects true would then
        // pass without checking anything, so each row needs its branch.
        if (field == QLatin1String("number"))
            b.m_lAlarmNumber = 201708;
        else if (field == QLatin1String("text"))
            b.m_szAlarmText += QLatin1Char('!');
        else if (field == QLatin1String("textCase"))
            b.m_szAlarmText = b.m_szAlarmText.toUpper();
        else if (field == QLatin1String("device"))
            b.m_szDevice = QStringLiteral("3.4:6");
        else if (field == QLatin1String("extra"))
            b.m_szExtra.clear();
        else if (field == QLatin1String("sourceId"))
            b.m_uiSourceId = 1;
        else if (field == QLatin1String("param"))
            b.m_szParams[1] = QStringLiteral("1001");
        else if (field == QLatin1String("paramCount"))
            b.m_szParams.append(QString());
        else if (field == QLatin1String("paramOrder"))
            b.m_szParams.swapItemsAt(0, 1);
        else if (field == QLatin1String("axis"))
            b.m_szAxis = QStringLiteral("X1");
        else if (field == QLatin1String("type"))
            b.m_iAlarmType = QOPEKALARMTYP_FAILED;
        else if (field == QLatin1String("enabled"))
            b.m_bEnabled = false;

        QCOMPARE(a == b, equal);
        // The reversed comparison makes sure that the result does not depend on which record
        // stands on the left.
        QCOMPARE(b == a, equal);
    }

    void insertNewestFirstWithoutDuplicates()
    {
        QoPekAlarmResultData result;
        const QoPekAlarmItem a = fullAlarm();
        QoPekAlarmItem b = alarm(27001, QStringLiteral("B"));
        QoPekAlarmItem c = alarm(27002, QStringLiteral("C"));

        // Each new record goes to the front, so inserting 201707, 27001 and 27002 in this order
        // gives 27002, 27001, 201707.
        result.insertAlarm(a);
        result.insertAlarm(b);
        result.insertAlarm(c);
        QCOMPARE(numbers(result.m_alarmList), (QList<long>{27002, 27001, 201707}));

        // The same alarm again, even with another verdict, is not added.
        result.insertAlarm(a);
        // This copy differs from a only in fields that equality ignores. exist() therefore finds
        // it, and insertAlarm() leaves the list as it is.
        QoPekAlarmItem again = a;
        again.m_iAlarmType = QOPEKALARMTYP_FAILED;
        again.m_bEnabled = false;
        again.m_szAxis = QStringLiteral("X1");
        QVERIFY(result.exist(again));
        result.insertAlarm(again);
        QCOMPARE(result.m_alarmList.size(), 3);
        // a was inserted first and so stands last. It must still carry its first type, flag and
        // axis: the repeated insertion does not update the stored record either.
        verifySameFields(result.m_alarmList.last(), a);

        // A parameter of its own makes it another alarm.
        QoPekAlarmItem other = a;
        // Changes the empty third parameter to 7 in this record only; a keeps its own list.
        other.m_szParams[2] = QStringLiteral("7");
        QVERIFY(!result.exist(other));
        result.insertAlarm(other);
        QCOMPARE(result.m_alarmList.size(), 4);
        // The new alarm has the same number and text as the last entry, yet it stands in front as
        // the newest of four.
        QCOMPARE(result.m_alarmList.first().m_szParams.at(2), QStringLiteral("7"));

        // Inserting a stored record itself changes nothing.
        result.insertAlarm(result.m_alarmList.at(1));
        // at() returns a reference into the very list that is being inserted to. Index 1 is 27002
        // by now, because the record with parameter 7 took the front.
        QCOMPARE(result.m_alarmList.size(), 4);
    }

    // Each row gives a list and the three texts expected from it. An enabled record adds one
    // "number : text," line to the text that belongs to its type, in list order.
    void resultTexts_data()
    {
        QTest::addColumn<QVector<QoPekAlarmItem>>("list");
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("failed");
        QTest::addColumn<QString>("missing");

        QTest::newRow("empty") << QVector<QoPekAlarmItem>() << ""
                               << ""
                               << "";
        QTest::newRow("two plain") << QVector<QoPekAlarmItem>{alarm(27001, "A"), alarm(27002, "B")}
                                   << "27001 : A,\n27002 : B,\n"
                                   << ""
                                   << "";
        // The missing alarm stands before the plain and the failed one, so the records must be
        // sorted out by type and not by position.
        QTest::newRow("one of each") << QVector<QoPekAlarmItem>{alarm(3, "missing", QOPEKALARMTYP_MISSING),
                                                                alarm(1, "plain"),
                                                                alarm(2, "failed", QOPEKALARMTYP_FAILED)}
                                     << "1 : plain,\n"
                                     << "2 : failed,\n"
                                     << "3 : missing,\n";
        // Neither record shows up in a text: the first is disabled, and type 5 is none of the
        // three known types. Both still stay in the list, as resultTexts() checks.
        QTest::newRow("disabled and unknown type")
            << QVector<QoPekAlarmItem>{alarm(3, "off", QOPEKALARMTYP_MISSING, false), alarm(5, "five", 5)} << ""
            << ""
            << "";
        QTest::newRow("disabled plain skipped")
            << QVector<QoPekAlarmItem>{alarm(1, "on"), alarm(2, "off", QOPEKALARMTYP_OCCURRED, false)} << "1 : on,\n"
            << ""
            << "";
        // An empty text still gives a complete line, and 0 and -1 are written like other numbers.
        // The %1 and %2 belong to the alarm text and must come out unchanged, which a further
        // arg() call on the finished line would break.
        QTest::newRow("empty text and placeholder")
            << QVector<QoPekAlarmItem>{alarm(0, ""), alarm(-1, "%1 %2")} << "0 : ,\n-1 : %1 %2,\n"
            << ""
            << "";
    }

    // Runs one list through setAlarmList(), getAlarmList() and clearAlarmList(), on a record that
    // was already in use.
    void resultTexts()
    {
        QFETCH(QVector<QoPekAlarmItem>, list);
        QFETCH(QString, plain);
        QFETCH(QString, failed);
        QFETCH(QString, missing);

        QoPekAlarmResultData result;
        // Leaves an old record and an old text behind, so that setAlarmList() has to replace the
        // list and rebuild even those texts that end up empty.
        result.insertAlarm(alarm(99999, QStringLiteral("stale")));
        result.m_szFailAlarms = QStringLiteral("stale text");
        result.setAlarmList(list);
        QCOMPARE(result.m_szAlarms, plain);
        QCOMPARE(result.m_szFailAlarms, failed);
        QCOMPARE(result.m_szMissingAlarms, missing);
        QCOMPARE(numbers(result.m_alarmList), numbers(list)); // in list order, every record kept

        // The output list starts with a record of its own, which must be gone afterwards:
        // getAlarmList() replaces the contents and returns the number of records.
        QVector<QoPekAlarmItem> out{alarm(1, QStringLiteral("replaced"))};
        QCOMPARE(result.getAlarmList(out), long(list.size()));
        QCOMPARE(numbers(out), numbers(list));

        result.clearAlarmList();
        QVERIFY(result.m_szAlarms.isEmpty() && result.m_szFailAlarms.isEmpty());
        QVERIFY(result.m_szMissingAlarms.isEmpty() && result.m_alarmList.isEmpty());
    }

    void setAlarmListFromItsOwnList()
    {
        QoPekAlarmResultData result;
        result.insertAlarm(alarm(27002, QStringLiteral("B")));
        result.insertAlarm(alarm(27001, QStringLiteral("A"), QOPEKALARMTYP_FAILED));
        // The argument is the member that is being replaced. Emptying the member before reading
        // the argument would leave nothing to take over.
        result.setAlarmList(result.m_alarmList);
        // 27001 was inserted last and so comes first, and setAlarmList() keeps the order it is
        // given instead of inserting each record at the front.
        QCOMPARE(numbers(result.m_alarmList), (QList<long>{27001, 27002}));
        QCOMPARE(result.m_szAlarms, QStringLiteral("27002 : B,\n"));
        QCOMPARE(result.m_szFailAlarms, QStringLiteral("27001 : A,\n"));
    }

    // With no alarms stored, 0 is returned and the caller's list is still emptied, so no old
    // entries remain in it.
    void getAlarmListOfEmptyRecord()
    {
        const QoPekAlarmResultData result;
        QVector<QoPekAlarmItem> out{alarm(1, QStringLiteral("x"))};
        QCOMPARE(result.getAlarmList(out), 0L);
        QVERIFY(out.isEmpty());
    }

    void alarmStringIgnoresLocale_data()
    {
        QTest::addColumn<bool>("german");
        QTest::newRow("C") << false;
        QTest::newRow("German") << true;
    }

    void alarmStringIgnoresLocale()
    {
        QFETCH(bool, german);
        // If the German format cannot be set, the row fails here instead of passing without having
        // tested anything.
        if (german)
            QVERIFY(setGermanNumbers());
        // The largest value that fits into a long on platforms where long has 32 bits.
        QCOMPARE(alarm(2147483647L, QStringLiteral("T")).getAlarmString(), QStringLiteral("2147483647 : T,\n"));
        QCOMPARE(alarm(201707, QStringLiteral("Fehler")).getAlarmString(), QStringLiteral("201707 : Fehler,\n"));
    }

    // One filled field out of the three is enough for an entry to count as changed; the number is
    // not required.
    void expectationEntries_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("channel");
        QTest::addColumn<QString>("axis");
        QTest::addColumn<bool>("changed");

        QTest::newRow("default") << ""
                                 << ""
                                 << "" << false;
        QTest::newRow("number") << "27001"
                                << ""
                                << "" << true;
        QTest::newRow("channel only") << ""
                                      << "1"
                                      << "" << true;
        QTest::newRow("axis only") << ""
                                   << ""
                                   << "X1" << true;
        QTest::newRow("all") << "27001"
                             << "1"
                             << "X1" << true;
    }

    void expectationEntries()
    {
        QFETCH(QString, number);
        QFETCH(QString, channel);
        QFETCH(QString, axis);
        QFETCH(bool, changed);

        QoPekAlarmInfoItem info;
        // Checked before the fields are filled, so a new entry is known to start as unchanged in
        // each row.
        QVERIFY(!info.isChanged());
        info.m_szNumber = number;
        info.m_szChannel = channel;
        info.m_szAxis = axis;
        QCOMPARE(info.isChanged(), changed);

        QoTrc* pModule = pekTrcObj();
        const unsigned oldBits = pModule->bits();
        // The module's trace bits are widened so that the text of dumpAlarmItem() gets through to
        // the capture.
        pModule->setBits(0x7FFFFFFF);
        QoTrc::setCaptureEnabled(true);
        // Drops texts captured earlier, because the comparison below expects exactly one text in
        // the whole list.
        QoTrc::clearCapture();
        info.dumpAlarmItem();
        const QStringList texts = QoTrc::capturedTexts();
        // Put back before the comparison: a failing QCOMPARE leaves the function at once and would
        // skip a later restore.
        pModule->setBits(oldBits);
        // The axis is the second argument and the channel the third, so the last row gives "Alarm:
        // Number=27001 Axis=X1, Channel=1". Passing all three in one arg() call keeps a percent
        // sign in one value from being taken as a placeholder for the next.
        QCOMPARE(texts, QStringList{QStringLiteral("Alarm: Number=%1 Axis=%2, Channel=%3").arg(number, axis, channel)});
    }
};

QTEST_GUILESS_MAIN(TstQoPekAlarmItem)
#include "tst_qopekalarmitem.moc"
