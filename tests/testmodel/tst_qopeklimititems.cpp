// Limit items: comparison, value setting, dash-out, selection filters,
// factory and the owning item vector.

#include "foundation/qopektrace_p.h"
#include "qopeklimititems.h"
#include "qopektest.h"
#include "qopektestbase.h"

#include <qotrc.h>

#include "germannumbers.h"

#include <QtTest>

#include <memory>
#include <typeinfo>

namespace {

// Reaches the protected members of any limit item through pointers to members.
struct ItemAccess : QoPekLimitItem
{
    // A member that ItemAccess inherits has the type "pointer to member of QoPekLimitItem", so it
    // can be applied to any item. Naming it through the derived class is what meets the access
    // rule for protected members; no ItemAccess object is created.
    static QVariant value(const QoPekLimitItem& item) { return item.*(&ItemAccess::m_varValue); }
    static QString unit(const QoPekLimitItem& item) { return item.*(&ItemAccess::m_szUnit); }
    static bool processedByTrace(const QoPekLimitItem& item) { return item.*(&ItemAccess::m_bProcessedByTrace); }
    static bool dashOutEmpty(const QoPekLimitItem& item) { return item.*(&ItemAccess::m_bDashOutEmpty); }
    static QoPekLimitCompareType compareType(const QoPekLimitItem& item) { return item.*(&ItemAccess::m_eCompareType); }
    static QVector<QoPekLimitSelFilter> filters(const QoPekLimitItem& item)
    {
        return item.*(&ItemAccess::m_vecSelFilters);
    }
    // A call through a pointer to member still picks the override of the item's real class if the
    // function is virtual.
    static void dashOut(QoPekLimitItem& item) { (item.*(&ItemAccess::checkDashOut))(); }
    static bool visibleBy(QoPekLimitItem& item, QoPekTest* pTest)
    {
        return (item.*(&ItemAccess::isVisibleBySelectionFilter))(pTest);
    }
};

// A test case with an "AxList" desired selection and one further step type
// "TraceList" whose answer the test chooses.
class SelectionTestBase : public QoPekTestBase
{
public:
    explicit SelectionTestBase(QoPekTest* pParent) : QoPekTestBase(pParent) {}

    void setDesiredAxis(const QString& szId) { m_szDesiredSelId = szId; }
    void setCurrentAxis(const QString& szId) { m_szCurrentSelId = szId; }

    // The count rises for each question, whichever step type it names, so selectionFilter can
    // check how many filters were asked before the walk ended. "AxList" and unknown step types go
    // on to the base.
    bool getSelection(const QString& szStepTyp, QString& szSelectedItem, bool bDesired) const override
    {
        ++m_iCalls;
        if (szStepTyp == QLatin1String("TraceList")) {
            // A question about the current selection gets an empty text, so a filter that asked
            // for that instead of the desired one would not match "T2". The text is set even when
            // m_bTraceOk makes the call fail.
            szSelectedItem = bDesired ? m_szTrace : QString();
            return m_bTraceOk;
        }
        return QoPekTestBase::getSelection(szStepTyp, szSelectedItem, bDesired);
    }

    QString m_szTrace;
    bool m_bTraceOk = true;
    // Mutable because getSelection is const and still has to count.
    mutable int m_iCalls = 0;
};

// Lets the data rows carry the compare type as a plain int, including numbers such as 3 and 42
// that the rows expect to be treated as unknown.
QoPekLimitItem::QoPekLimitCompareType cmpType(int i)
{
    return static_cast<QoPekLimitItem::QoPekLimitCompareType>(i);
}

// Runs the action with capturing on and returns the texts traced meanwhile. They are copied out
// before the capture is cleared, and the module's bits go back to their old value.
QStringList traceTexts(const std::function<void()>& action)
{
    QoTrc* pModule = pekTrcObj();
    const unsigned oldBits = pModule->bits();
    // Sets the low 31 bits, so the captured texts do not depend on which bits were on before.
    pModule->setBits(0x7FFFFFFF);
    QoTrc::setCaptureEnabled(true);
    // Drops texts from earlier calls, so that the result holds those of the action alone.
    QoTrc::clearCapture();
    action();
    const QStringList texts = QoTrc::capturedTexts();
    pModule->setBits(oldBits);
    QoTrc::clearCapture();
    return texts;
}

// Names for the factory, used for the copy rows and to fill the vector in vectorDeepCopies. A name
// added here must be one the factory knows, because that test configures each new item straight
// away. It also needs a branch in ItemSnapshot and configure if its class has a source of its own.
const char* const s_typeNames[] = {"Value",        "ParamValue", "AxisMdValue", "TestSelection",
                                   "SbtSelection", "SbtBrake",   "StatusItem"};

// Every field of an item, the class-specific one included.
struct ItemSnapshot
{
    // The text of typeid().name() differs between compilers, so it is only compared with other
    // typeid names and never with a literal.
    QString className;
    // One source field serves all the classes: the constructor fills it from whichever getter the
    // item's class has.
    QString textId, value, unit, limit, source;
    QVariant valueVariant;
    bool visible, errorFlag, dashOut, processed;
    int compareType;
    int filterCount;
    QString firstFilter;

    explicit ItemSnapshot(const QoPekLimitItem& item)
        : className(QString::fromLatin1(typeid(item).name()))
        , valueVariant(ItemAccess::value(item))
        , visible(item.isItemVisible())
        , errorFlag(item.getErrorFlag())
        , dashOut(ItemAccess::dashOutEmpty(item))
        , processed(ItemAccess::processedByTrace(item))
        , compareType(ItemAccess::compareType(item))
    {
        item.getData(&textId, &value, &unit, &limit);
        // The first cast that succeeds decides. QoPekLimitSbtBrake has no branch of its own and is
        // caught by the one for QoPekLimitItemSelection. A plain QoPekLimitItem matches none and
        // leaves source empty, which copyKeepsClassAndFields checks.
        if (auto p = dynamic_cast<const QoPekLimitItemParam*>(&item))
            source = p->getValueSource();
        else if (auto p = dynamic_cast<const QoPekLimitItemAxisMdValue*>(&item))
            source = p->getValueSource();
        else if (auto p = dynamic_cast<const QoPekLimitItemSelection*>(&item))
            source = p->getTestSelection();
        else if (auto p = dynamic_cast<const QoPekLimitItemStatus*>(&item))
            source = p->getStatusItemId();
        // Only the first filter is kept as text, for example "AxList=1.3:4" after configure. Later
        // ones are covered by the count alone.
        const QVector<QoPekLimitSelFilter> filters = ItemAccess::filters(item);
        filterCount = filters.size();
        if (!filters.isEmpty())
            firstFilter = filters.first().szSelectionType + QLatin1Char('=') + filters.first().szSelectionValue;
    }

    // A field added to the snapshot has to be compared here too, otherwise a copy that loses it
    // still passes.
    bool operator==(const ItemSnapshot& o) const
    {
        return className == o.className && textId == o.textId && value == o.value && unit == o.unit &&
               limit == o.limit && source == o.source && valueVariant == o.valueVariant && visible == o.visible &&
               errorFlag == o.errorFlag && dashOut == o.dashOut && processed == o.processed &&
               compareType == o.compareType && filterCount == o.filterCount && firstFilter == o.firstFilter;
    }
};

// Sets every field of a fresh item to something other than its default.
void configure(QoPekLimitItem* pItem, const QString& szTag)
{
    pItem->setTextId(QStringLiteral("LIMIT_") + szTag);
    // Split at the blank, this gives the value "12.5" and the unit "mm", so neither is left empty.
    pItem->setValue(QStringLiteral("12.5 mm"), true);
    pItem->setLimit(QStringLiteral("10"));
    pItem->setCompareType(QoPekLimitItem::QOPEKLIMITCMPTYPE_STRINGFULL);
    // A fresh item is visible and has no error flag, so each flag here is turned the other way. A
    // copy that merely default-constructs its target is then noticed.
    pItem->setVisible(false);
    pItem->setErrorFlag(true);
    pItem->setDashOutEmpty(true);
    pItem->setProcessedByTrace(true);
    // Two filters, so that a copy which drops one of them shows in filterCount.
    pItem->appendSelFilter({QStringLiteral("AxList"), QStringLiteral("1.3:4")});
    pItem->appendSelFilter({QStringLiteral("TraceList"), QStringLiteral("T2")});
    // Follows the same order of casts as ItemSnapshot, so the source set here is the one the
    // snapshot reads back. A plain item gets none.
    if (auto p = dynamic_cast<QoPekLimitItemParam*>(pItem))
        p->setValueSource(QStringLiteral("p9500[0]"));
    else if (auto p = dynamic_cast<QoPekLimitItemAxisMdValue*>(pItem))
        p->setValueSource(QStringLiteral("$MA_SAFE_POS_LIMIT"));
    else if (auto p = dynamic_cast<QoPekLimitItemSelection*>(pItem))
        p->setTestSelection(QStringLiteral("GearList"));
    else if (auto p = dynamic_cast<QoPekLimitItemStatus*>(pItem))
        p->setStatusItemId(QStringLiteral("STATUS_SPEED"));
}

} // namespace

// Lets the enum be stored in a QVariant, which the "expected" column and QFETCH need. The macro
// has to stand at global scope and ahead of the first use of the type.
Q_DECLARE_METATYPE(QoPekLimitItem::QoPekLimitCompare)

class TstQoPekLimitItems : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after each test function and each data row, even when a check ended it
    // early. A row that switched to German numbers therefore does not affect the next one.
    void cleanup() { setCNumbers(); }

    void freshItem()
    {
        QoPekLimitItem item;
        QVERIFY(item.isItemVisible());
        QVERIFY(!item.getErrorFlag());
        QCOMPARE(item.getTextId(), QString());
        QVERIFY(!ItemAccess::value(item).isValid());
        QCOMPARE(ItemAccess::compareType(item), QoPekLimitItem::QOPEKLIMITCMPTYPE_NUMERIC);
        // The marker is exactly 13 hyphens. The rows with 12 and 14 hyphens in
        // compareValueLimit_data depend on this length.
        QCOMPARE(QoPekLimitItem::STR_DASHED_OUT, QString(13, QLatin1Char('-')));

        // Filled with "x" beforehand, so the checks below prove that getData overwrites its
        // outputs even when there is nothing to report.
        QString szTextId = QStringLiteral("x"), szValue = QStringLiteral("x"), szUnit = QStringLiteral("x"),
                szLimit = QStringLiteral("x");
        item.getData(&szTextId, &szValue, &szUnit, &szLimit);
        QCOMPARE(szTextId, QString());
        QCOMPARE(szValue, QString());
        QCOMPARE(szUnit, QString());
        QCOMPARE(szLimit, QString());
        // Null pointers are skipped.
        item.getData(nullptr, nullptr, nullptr, nullptr);
    }

    // In the compareType column 0 goes with the numeric rows, 1 with the "begin" rows and 2 with
    // the "full" rows; other numbers are unknown types. The first rows fix the order of the
    // answers: the error flag comes before a missing value, and a missing value before a missing
    // limit.
    void compareValueLimit_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("limit");
        QTest::addColumn<int>("compareType");
        QTest::addColumn<bool>("errorFlag");
        QTest::addColumn<bool>("german");
        QTest::addColumn<QoPekLimitItem::QoPekLimitCompare>("expected");

        // An invalid QVariant. As a value it makes the test skip setValue, so the item stays as
        // constructed.
        const QVariant none;
        const QString dashes = QoPekLimitItem::STR_DASHED_OUT;
        using C = QoPekLimitItem;

        QTest::newRow("no value, no limit") << none << none << 0 << false << false << C::QOPEKLIMITCMP_NO_VALUE;
        QTest::newRow("no value, limit") << none << QVariant("10") << 0 << false << false << C::QOPEKLIMITCMP_NO_VALUE;
        QTest::newRow("empty text value")
            << QVariant("") << QVariant("10") << 0 << false << false << C::QOPEKLIMITCMP_NO_VALUE;
        QTest::newRow("value, no limit") << QVariant("5") << none << 0 << false << false << C::QOPEKLIMITCMP_NO_LIMIT;
        QTest::newRow("value, empty limit")
            << QVariant("5") << QVariant("") << 1 << false << false << C::QOPEKLIMITCMP_NO_LIMIT;
        // The error flag wins over everything else: over a missing value here, and in the next row
        // over 10 against 10, which would otherwise match.
        QTest::newRow("error flag, no value") << none << none << 0 << true << false << C::QOPEKLIMITCMP_ERROR;
        QTest::newRow("error flag, matching")
            << QVariant("10") << QVariant("10") << 0 << true << false << C::QOPEKLIMITCMP_ERROR;
        // The dash marker is recognised before the limit is looked at. So this row does not report
        // a missing limit, and the next one is no match although both texts are equal.
        QTest::newRow("dashed, no limit")
            << QVariant(dashes) << none << 0 << false << false << C::QOPEKLIMITCMP_DASHED_OUT;
        QTest::newRow("dashed, full rule")
            << QVariant(dashes) << QVariant(dashes) << 2 << false << false << C::QOPEKLIMITCMP_DASHED_OUT;
        // One hyphen too few makes it ordinary text, which is no number and so cannot be compared
        // with 1. With 14 hyphens and no limit, the missing limit is reported instead.
        QTest::newRow("12 hyphens are text")
            << QVariant(QString(12, '-')) << QVariant("1") << 0 << false << false << C::QOPEKLIMITCMP_NOT_COMPARABLE;
        QTest::newRow("14 hyphens are text")
            << QVariant(QString(14, '-')) << none << 0 << false << false << C::QOPEKLIMITCMP_NO_LIMIT;

        QTest::newRow("numeric above") << QVariant("10.5") << QVariant("10") << 0 << false << false
                                       << C::QOPEKLIMITCMP_ABOVE_LIMIT;
        QTest::newRow("numeric below") << QVariant("9.99") << QVariant("10") << 0 << false << false
                                       << C::QOPEKLIMITCMP_BELOW_LIMIT;
        // Compared as numbers, "10.000" and "10" are equal. Under the full text rule further down,
        // "10.0" and "10" are not.
        QTest::newRow("numeric equal") << QVariant("10.000") << QVariant("10") << 0 << false << false
                                       << C::QOPEKLIMITCMP_MATCH;
        QTest::newRow("numeric negative")
            << QVariant("-3") << QVariant("-2.5") << 0 << false << false << C::QOPEKLIMITCMP_BELOW_LIMIT;
        // The exponent is understood: 1e3 is 1000 and lies above 999. As texts the two would not
        // even begin alike.
        QTest::newRow("numeric exponent")
            << QVariant("1e3") << QVariant("999") << 0 << false << false << C::QOPEKLIMITCMP_ABOVE_LIMIT;
        QTest::newRow("numeric double variants")
            << QVariant(2.5) << QVariant(2.5) << 0 << false << false << C::QOPEKLIMITCMP_MATCH;
        QTest::newRow("numeric int against text")
            << QVariant(7) << QVariant("6.5") << 0 << false << false << C::QOPEKLIMITCMP_ABOVE_LIMIT;
        QTest::newRow("numeric letters") << QVariant("abc") << QVariant("10") << 0 << false << false
                                         << C::QOPEKLIMITCMP_NOT_COMPARABLE;
        QTest::newRow("numeric limit letters")
            << QVariant("10") << QVariant("SBC") << 0 << false << false << C::QOPEKLIMITCMP_NOT_COMPARABLE;
        // The unit has to be split off before a numeric comparison; a value that still carries it
        // does not count as a number.
        QTest::newRow("numeric with unit text")
            << QVariant("10 mm") << QVariant("10") << 0 << false << false << C::QOPEKLIMITCMP_NOT_COMPARABLE;
        QTest::newRow("numeric nan value")
            << QVariant("nan") << QVariant("10") << 0 << false << false << C::QOPEKLIMITCMP_NOT_COMPARABLE;
        QTest::newRow("numeric nan limit")
            << QVariant("1") << QVariant("nan") << 0 << false << false << C::QOPEKLIMITCMP_NOT_COMPARABLE;
        QTest::newRow("numeric infinite value")
            << QVariant("inf") << QVariant("10") << 0 << false << false << C::QOPEKLIMITCMP_NOT_COMPARABLE;
        // The number format in force must not change the result: "10.5" still reads as 10.5 and
        // lies above 10, while "10,5" is no number even with German numbers set.
        QTest::newRow("german: point still decimal")
            << QVariant("10.5") << QVariant("10") << 0 << false << true << C::QOPEKLIMITCMP_ABOVE_LIMIT;
        QTest::newRow("german: comma is no decimal")
            << QVariant("10,5") << QVariant("10") << 0 << false << true << C::QOPEKLIMITCMP_NOT_COMPARABLE;

        QTest::newRow("begin: longer value")
            << QVariant("SBC1") << QVariant("SBC") << 1 << false << false << C::QOPEKLIMITCMP_MATCH;
        // The begin rule works both ways: the shorter text decides how much is compared. "SB"
        // matches the limit "SBC" just as "SBC1" does, whereas "SBX" differs at the third
        // character.
        QTest::newRow("begin: shorter value")
            << QVariant("SB") << QVariant("SBC") << 1 << false << false << C::QOPEKLIMITCMP_MATCH;
        QTest::newRow("begin: equal") << QVariant("SBC") << QVariant("SBC") << 1 << false << false
                                      << C::QOPEKLIMITCMP_MATCH;
        QTest::newRow("begin: differs") << QVariant("SBX") << QVariant("SBC") << 1 << false << false
                                        << C::QOPEKLIMITCMP_NO_MATCH;
        QTest::newRow("begin: case") << QVariant("sbc1") << QVariant("SBC") << 1 << false << false
                                     << C::QOPEKLIMITCMP_NO_MATCH;
        // No conversion to numbers under this rule: "10.0" matches because it begins with "10".
        QTest::newRow("begin: numbers are text")
            << QVariant("10.0") << QVariant("10") << 1 << false << false << C::QOPEKLIMITCMP_MATCH;

        QTest::newRow("full: equal") << QVariant("On") << QVariant("On") << 2 << false << false
                                     << C::QOPEKLIMITCMP_MATCH;
        QTest::newRow("full: case") << QVariant("On") << QVariant("on") << 2 << false << false
                                    << C::QOPEKLIMITCMP_NO_MATCH;
        QTest::newRow("full: prefix") << QVariant("SBC1") << QVariant("SBC") << 2 << false << false
                                      << C::QOPEKLIMITCMP_NO_MATCH;
        QTest::newRow("full: numbers are text")
            << QVariant("10.0") << QVariant("10") << 2 << false << false << C::QOPEKLIMITCMP_NO_MATCH;

        // An unknown type gives no match even for equal texts. Without a limit, as in the row with
        // type 42, the missing limit is reported before the type matters.
        QTest::newRow("unknown type 3") << QVariant("1") << QVariant("1") << 3 << false << false
                                        << C::QOPEKLIMITCMP_NOT_COMPARABLE;
        QTest::newRow("unknown type -1") << QVariant("1") << QVariant("1") << -1 << false << false
                                         << C::QOPEKLIMITCMP_NOT_COMPARABLE;
        QTest::newRow("unknown type, no limit")
            << QVariant("1") << none << 42 << false << false << C::QOPEKLIMITCMP_NO_LIMIT;
    }

    void compareValueLimit()
    {
        QFETCH(QVariant, value);
        QFETCH(QVariant, limit);
        QFETCH(int, compareType);
        QFETCH(bool, errorFlag);
        QFETCH(bool, german);
        QFETCH(QoPekLimitItem::QoPekLimitCompare, expected);

        // Switched before the item gets its value, so that both setting and comparing run under
        // German numbers. The row fails here if they cannot be set.
        if (german)
            QVERIFY(setGermanNumbers());
        QoPekLimitItem item;
        if (value.isValid())
            item.setValue(value, QString());
        item.setLimit(limit);
        item.setCompareType(cmpType(compareType));
        item.setErrorFlag(errorFlag);
        QCOMPARE(item.compareValueLimit(), expected);
    }

    // The text is trimmed at both ends first and then, if asked for, split at the first blank.
    // What follows that blank is the unit, taken as it stands.
    void setValueFromText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("split");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("unit");

        QTest::newRow("split") << " 12.5 mm " << true << "12.5"
                               << "mm";
        // Trimming happens without a split too; the inner blank stays in the value and the unit
        // becomes empty.
        QTest::newRow("no split") << " 12.5 mm " << false << "12.5 mm"
                                  << "";
        QTest::newRow("split, no blank") << "5" << true << "5"
                                         << "";
        QTest::newRow("split at first blank only") << "1 m/s per rev" << true << "1"
                                                   << "m/s per rev";
        // The split falls on the first of the two blanks, so the second one remains at the front
        // of the unit: " mm".
        QTest::newRow("rest not trimmed again") << "1  mm" << true << "1"
                                                << " mm";
        // Only a blank separates value and unit, so the tab stays inside the value.
        QTest::newRow("tab is no blank") << "1\tmm" << true << "1\tmm"
                                         << "";
        // Trimming leaves nothing, so there is no blank left to split at.
        QTest::newRow("blanks only") << "   " << true << ""
                                     << "";
        QTest::newRow("empty") << "" << false << ""
                               << "";
    }

    void setValueFromText()
    {
        QFETCH(QString, text);
        QFETCH(bool, split);
        QFETCH(QString, value);
        QFETCH(QString, unit);

        QoPekLimitItem item;
        // Gives the item an older value and unit, so that rows expecting an empty unit show it was
        // really replaced and not just never set.
        item.setValue(QVariant(3.0), QStringLiteral("old unit"));
        item.setValue(text, split);
        const QVariant stored = ItemAccess::value(item);
        // Text is stored as text even when it looks like a number, as "5" does.
        QCOMPARE(stored.type(), QVariant::String);
        QCOMPARE(stored.toString(), value);
        QCOMPARE(ItemAccess::unit(item), unit);
    }

    // Doubles are turned into text with three decimals when they are set, while ints, texts and an
    // invalid variant are stored unchanged. The type column of the stored variant matters as much
    // as its content.
    void setValueFromVariant_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("german");
        QTest::addColumn<QVariant>("stored");

        QTest::newRow("double 12.5") << QVariant(12.5) << false << QVariant(QStringLiteral("12.500"));
        QTest::newRow("double 3") << QVariant(3.0) << false << QVariant(QStringLiteral("3.000"));
        QTest::newRow("double rounds") << QVariant(0.12345) << false << QVariant(QStringLiteral("0.123"));
        // The double nearest to -1.0005 lies slightly closer to zero, so rounding to three
        // decimals gives -1.000 and not -1.001.
        QTest::newRow("double negative") << QVariant(-1.0005) << false << QVariant(QStringLiteral("-1.000"));
        // Large numbers get neither an exponent nor group separators. The German row below expects
        // the same text, with a point as the decimal sign.
        QTest::newRow("double large") << QVariant(1234567.0) << false << QVariant(QStringLiteral("1234567.000"));
        QTest::newRow("german double") << QVariant(12.5) << true << QVariant(QStringLiteral("12.500"));
        QTest::newRow("german large double") << QVariant(1234567.0) << true << QVariant(QStringLiteral("1234567.000"));
        QTest::newRow("int stays int") << QVariant(7) << false << QVariant(7);
        QTest::newRow("text stays text") << QVariant(QStringLiteral("12.5")) << false
                                         << QVariant(QStringLiteral("12.5"));
        QTest::newRow("invalid stays invalid") << QVariant() << false << QVariant();
    }

    void setValueFromVariant()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, german);
        QFETCH(QVariant, stored);

        if (german)
            QVERIFY(setGermanNumbers());
        QoPekLimitItem item;
        item.setValue(value, QStringLiteral("s"));
        const QVariant got = ItemAccess::value(item);
        // Types are checked on their own because QVariant equality may convert between number
        // types, so an int 7 could pass for a double 7.
        QCOMPARE(got.type(), stored.type());
        QCOMPARE(got, stored);
        QCOMPARE(ItemAccess::unit(item), QStringLiteral("s"));
    }

    // Separates the two ways of clearing: clearValue drops the value and unit only, while
    // clearResults also resets the error and trace flags. Neither touches what was configured.
    void clearing()
    {
        QoPekLimitItem item;
        configure(&item, QStringLiteral("A"));

        item.clearValue();
        QVERIFY(!ItemAccess::value(item).isValid());
        QCOMPARE(ItemAccess::unit(item), QString());
        QVERIFY(item.getErrorFlag());
        QVERIFY(ItemAccess::processedByTrace(item));

        // Gives the item a value and unit again, since clearValue has already removed the first
        // ones and clearResults would have nothing to clear.
        item.setValue(QStringLiteral("1 s"), true);
        item.clearResults();
        QVERIFY(!ItemAccess::value(item).isValid());
        QCOMPARE(ItemAccess::unit(item), QString());
        QVERIFY(!item.getErrorFlag());
        QVERIFY(!ItemAccess::processedByTrace(item));
        // The configuration stays.
        QString szLimit;
        item.getData(nullptr, nullptr, nullptr, &szLimit);
        QCOMPARE(szLimit, QStringLiteral("10"));
        QCOMPARE(item.getTextId(), QStringLiteral("LIMIT_A"));
        QVERIFY(!item.isItemVisible());
        QVERIFY(ItemAccess::dashOutEmpty(item));
        QCOMPARE(ItemAccess::compareType(item), QoPekLimitItem::QOPEKLIMITCMPTYPE_STRINGFULL);
        QCOMPARE(ItemAccess::filters(item).size(), 2);
    }

    // With the option on, an empty value is replaced by the dash marker and loses its unit. With
    // it off, the item is left as it was, including an invalid variant.
    void dashOut_data()
    {
        QTest::addColumn<bool>("dashOutEmpty");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("expectedValue");
        QTest::addColumn<QString>("expectedUnit");
        QTest::addColumn<bool>("expectedValid");

        const QString dashes = QoPekLimitItem::STR_DASHED_OUT;
        QTest::newRow("invalid, on") << true << QVariant() << dashes << "" << true;
        // Blanks count as empty here, although setting them through a variant keeps them, as the
        // "blanks, off" row shows.
        QTest::newRow("blanks, on") << true << QVariant(QStringLiteral("   ")) << dashes << "" << true;
        QTest::newRow("empty, on") << true << QVariant(QString()) << dashes << "" << true;
        // A zero is a value, so it keeps its text and its unit.
        QTest::newRow("value, on") << true << QVariant(QStringLiteral("0")) << "0"
                                   << "mm" << true;
        QTest::newRow("invalid, off") << false << QVariant() << ""
                                      << "mm" << false;
        QTest::newRow("blanks, off") << false << QVariant(QStringLiteral("   ")) << "   "
                                     << "mm" << true;
    }

    void dashOut()
    {
        QFETCH(bool, dashOutEmpty);
        QFETCH(QVariant, value);
        QFETCH(QString, expectedValue);
        QFETCH(QString, expectedUnit);
        QFETCH(bool, expectedValid);

        QoPekLimitItem item;
        item.setDashOutEmpty(dashOutEmpty);
        // Takes the variant form of setValue, which does not trim; the text form would turn the
        // blanks into an empty string before the dash-out saw them.
        item.setValue(value, QStringLiteral("mm"));
        ItemAccess::dashOut(item);
        QString szValue, szUnit;
        item.getData(nullptr, &szValue, &szUnit, nullptr);
        QCOMPARE(szValue, expectedValue);
        QCOMPARE(szUnit, expectedUnit);
        QCOMPARE(ItemAccess::value(item).isValid(), expectedValid);
        // Ties the marker to the comparison: the item has no limit, yet it reports a dashed-out
        // value and not a missing limit.
        if (expectedValue == QoPekLimitItem::STR_DASHED_OUT)
            QCOMPARE(item.compareValueLimit(), QoPekLimitItem::QOPEKLIMITCMP_DASHED_OUT);
    }

    // All filters have to match for the item to be visible. The calls column tells how many of
    // them led to a question to the test case, which separates a skipped filter from one that was
    // asked and matched.
    void selectionFilter_data()
    {
        QTest::addColumn<QStringList>("filters"); // "type=value" each
        QTest::addColumn<QString>("desiredAxis");
        QTest::addColumn<QString>("trace");
        QTest::addColumn<bool>("traceOk");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<int>("calls");

        QTest::newRow("no filters") << QStringList() << ""
                                    << "" << true << true << 0;
        QTest::newRow("axis matches") << QStringList{"AxList=1.3:4"} << "1.3:4"
                                      << "" << true << true << 1;
        QTest::newRow("axis differs") << QStringList{"AxList=1.3:4"} << "1.3:5"
                                      << "" << true << false << 1;
        // Ids are compared with regard to case.
        QTest::newRow("axis case differs") << QStringList{"AxList=PEK_NO_AXIS"} << "pek_no_axis"
                                           << "" << true << false << 1;
        QTest::newRow("axis not selected") << QStringList{"AxList=1.3:4"} << ""
                                           << "" << true << false << 1;
        // A filter with an empty value is passed over without a question. "T9" would not match it,
        // yet the item is visible after a single call.
        QTest::newRow("empty value skipped") << QStringList{"AxList=1.3:4", "TraceList="} << "1.3:4"
                                             << "T9" << true << true << 1;
        // The same holds for an empty type: nothing is asked, and the filter does not hide the
        // item.
        QTest::newRow("empty type skipped") << QStringList{"=1.3:4"} << ""
                                            << "" << true << true << 0;
        QTest::newRow("second matches") << QStringList{"AxList=1.3:4", "TraceList=T2"} << "1.3:4"
                                        << "T2" << true << true << 2;
        QTest::newRow("second differs") << QStringList{"AxList=1.3:4", "TraceList=T2"} << "1.3:4"
                                        << "T3" << true << false << 2;
        // The trace would match "T2", but the walk stops at the differing axis, so the second
        // question is never put.
        QTest::newRow("first false ends the walk") << QStringList{"AxList=1.3:4", "TraceList=T2"} << "1.3:5"
                                                   << "T2" << true << false << 1;
        // The answer "T2" would match, but the call returned false, and a failed call counts as no
        // match.
        QTest::newRow("selection call fails") << QStringList{"TraceList=T2"} << ""
                                              << "T2" << false << false << 1;
        // "GearList" is passed on to the base, which gives no matching answer, so the item is
        // hidden after one question.
        QTest::newRow("unknown step type") << QStringList{"GearList=G1"} << ""
                                           << "" << true << false << 1;
    }

    void selectionFilter()
    {
        QFETCH(QStringList, filters);
        QFETCH(QString, desiredAxis);
        QFETCH(QString, trace);
        QFETCH(bool, traceOk);
        QFETCH(bool, visible);
        QFETCH(int, calls);

        QoPekTest test(QStringLiteral("SBH"), false, QOPEKTEST_NOT_RUN);
        auto* pTestBase = new SelectionTestBase(&test);
        test.setTestBasePtr(pTestBase);
        pTestBase->setDesiredAxis(desiredAxis);
        // Differs from every axis in the rows. If the filter asked for the current selection
        // instead of the desired one, "axis matches" would fail.
        pTestBase->setCurrentAxis(QStringLiteral("not the desired one"));
        pTestBase->m_szTrace = trace;
        pTestBase->m_bTraceOk = traceOk;

        QoPekLimitItem item;
        for (const QString& filter : filters) {
            // split keeps empty parts, so "TraceList=" gives an empty value and "=1.3:4" an empty
            // type. That is how the two rows with skipped filters are written.
            const QStringList parts = filter.split(QLatin1Char('='));
            item.appendSelFilter({parts.at(0), parts.at(1)});
        }
        QCOMPARE(ItemAccess::visibleBy(item, &test), visible);
        // Read after the visibility check, since that check is what raises the count.
        QCOMPARE(pTestBase->m_iCalls, calls);
    }

    void selectionFilterWithoutTestCase()
    {
        QoPekLimitItem item;
        QVERIFY(ItemAccess::visibleBy(item, nullptr)); // no filters: nothing to ask

        item.appendSelFilter({QStringLiteral("AxList"), QStringLiteral("1.3:4")});
        QoPekTest test(QStringLiteral("SBH"), false, QOPEKTEST_NOT_RUN);
        const QString szError = QStringLiteral("QoPekLimitItem::isVisibleBySelectionFilter ERROR: no TestBase pointer");
        // Both start as true, so a false afterwards can only come from the calls in the action.
        bool bNoTest = true, bNoTestBase = true;
        const QStringList texts = traceTexts([&] {
            bNoTest = ItemAccess::visibleBy(item, nullptr);
            bNoTestBase = ItemAccess::visibleBy(item, &test);
        });
        QVERIFY(!bNoTest);
        QVERIFY(!bNoTestBase);
        // One message for the null test and one for a test that has no test case set. Both end in
        // the same error and hide the item.
        QCOMPARE(texts.filter(szError).size(), 2);
    }

    // An empty class name marks a row in which the factory must refuse the name. Names have to
    // match exactly: case and a trailing blank count, and the C++ class name is not accepted.
    void factoryCreates_data()
    {
        QTest::addColumn<QString>("typeName");
        QTest::addColumn<QString>("className");

        QTest::newRow("Value") << "Value" << typeid(QoPekLimitItem).name();
        QTest::newRow("ParamValue") << "ParamValue" << typeid(QoPekLimitItemParam).name();
        QTest::newRow("AxisMdValue") << "AxisMdValue" << typeid(QoPekLimitItemAxisMdValue).name();
        QTest::newRow("TestSelection") << "TestSelection" << typeid(QoPekLimitItemSelection).name();
        QTest::newRow("SbtSelection") << "SbtSelection" << typeid(QoPekLimitSbtSelect).name();
        QTest::newRow("SbtBrake") << "SbtBrake" << typeid(QoPekLimitSbtBrake).name();
        QTest::newRow("StatusItem") << "StatusItem" << typeid(QoPekLimitItemStatus).name();
        QTest::newRow("lower case") << "value"
                                    << "";
        QTest::newRow("trailing blank") << "Value "
                                        << "";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("class name") << "QoPekLimitItem"
                                    << "";
    }

    void factoryCreates()
    {
        QFETCH(QString, typeName);
        QFETCH(QString, className);

        std::unique_ptr<QoPekLimitItem> pItem;
        // The item is created inside the action so that messages from the factory are captured;
        // the unique_ptr outside keeps it for the checks below.
        const QStringList texts = traceTexts([&] { pItem.reset(QoPekLimitItemFactory::getNewLimitItem(typeName)); });
        const QString szError = QStringLiteral("QoPekLimitItemFactory::getNewLimitItem ERROR: unknown item type ");
        if (className.isEmpty()) {
            QVERIFY(!pItem);
            // Looks for the whole message including the rejected name, so "Value " has to appear
            // with its trailing blank. On failure the captured texts are printed.
            QVERIFY2(texts.contains(szError + typeName), qPrintable(texts.join(QLatin1Char('\n'))));
            // Leaves before the checks below, which dereference the item.
            return;
        }
        QVERIFY(pItem);
        // typeid on the dereferenced pointer gives the class of the object itself, not the
        // declared QoPekLimitItem.
        QCOMPARE(QString::fromLatin1(typeid(*pItem).name()), className);
        QVERIFY(texts.filter(szError).isEmpty());
        // Default-constructed.
        QCOMPARE(ItemSnapshot(*pItem).value, QString());
        QVERIFY(pItem->isItemVisible());
        QCOMPARE(ItemSnapshot(*pItem).source, QString());
    }

    void copyKeepsClassAndFields_data()
    {
        QTest::addColumn<QString>("typeName");
        for (const char* name : s_typeNames)
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void copyKeepsClassAndFields()
    {
        QFETCH(QString, typeName);
        std::unique_ptr<QoPekLimitItem> pSource(QoPekLimitItemFactory::getNewLimitItem(typeName));
        QVERIFY(pSource);
        configure(pSource.get(), typeName);
        // Taken before the copy is made. It later shows both that the copy is equal and that
        // changes to the source do not reach it.
        const ItemSnapshot before(*pSource);

        std::unique_ptr<QoPekLimitItem> pCopy(QoPekLimitItemFactory::copyLimitItem(pSource.get()));
        QVERIFY(pCopy);
        QVERIFY(pCopy.get() != pSource.get());
        QCOMPARE(ItemSnapshot(*pCopy).className, before.className);
        QVERIFY(ItemSnapshot(*pCopy) == before);
        // Only the plain item has no source of its own. For the other types this makes sure the
        // source was really set, so the equality above did not just compare two empty texts.
        QCOMPARE(ItemSnapshot(*pCopy).source.isEmpty(), typeName == QLatin1String("Value"));

        // The copy is independent of its source.
        pSource->setValue(QStringLiteral("99"), false);
        // If the copy shared its filter list with the source, its count would now be 3 instead of
        // 2.
        pSource->appendSelFilter({QStringLiteral("GearList"), QStringLiteral("G1")});
        QVERIFY(ItemSnapshot(*pCopy) == before);
    }

    // An item of a class derived from the library's (a test case's own) is
    // copied as the nearest class the library knows, its fields kept.
    void copyOfADerivedClass()
    {
        // Local classes the factory cannot know. Looking for an exact class would fail for them,
        // so the copy has to settle for the nearest base.
        class OwnBrake : public QoPekLimitSbtBrake
        {
        };
        class OwnItem : public QoPekLimitItem
        {
        };
        OwnBrake brake;
        brake.setTestSelection(QStringLiteral("BrakeList"));
        std::unique_ptr<QoPekLimitItem> pCopy(QoPekLimitItemFactory::copyLimitItem(&brake));
        QCOMPARE(QString::fromLatin1(typeid(*pCopy).name()), QString::fromLatin1(typeid(QoPekLimitSbtBrake).name()));
        // The cast relies on the line above: QCOMPARE returns from the test if the copy is of
        // another class.
        QCOMPARE(static_cast<QoPekLimitSbtBrake*>(pCopy.get())->getTestSelection(), QStringLiteral("BrakeList"));
        OwnItem item;
        item.setValue(QStringLiteral("12.5"), false);
        // Replaces the first copy, which reset deletes. OwnItem derives directly from the base
        // class, so a plain QoPekLimitItem is expected.
        pCopy.reset(QoPekLimitItemFactory::copyLimitItem(&item));
        QCOMPARE(QString::fromLatin1(typeid(*pCopy).name()), QString::fromLatin1(typeid(QoPekLimitItem).name()));
        QCOMPARE(ItemSnapshot(*pCopy).value, ItemSnapshot(item).value);
    }

    void copyOfNull()
    {
        // The cast gives both sides of QCOMPARE the same pointer type.
        QCOMPARE(QoPekLimitItemFactory::copyLimitItem(nullptr), static_cast<QoPekLimitItem*>(nullptr));
    }

    void copyOperatorsCopyEveryField()
    {
        QoPekLimitItemParam source;
        configure(&source, QStringLiteral("P"));
        const ItemSnapshot before(source);

        QoPekLimitItemParam constructed(source);
        QVERIFY(ItemSnapshot(constructed) == before);

        // Declared first and assigned on the next line, because an initialisation with "=" would
        // call the copy constructor a second time and leave the assignment operator untested.
        QoPekLimitItemParam assigned;
        assigned = source;
        QVERIFY(ItemSnapshot(assigned) == before);

        QoPekLimitSbtBrake brake;
        configure(&brake, QStringLiteral("B"));
        QoPekLimitSbtBrake brakeCopy;
        brakeCopy = brake;
        QVERIFY(ItemSnapshot(brakeCopy) == ItemSnapshot(brake));
        // "GearList" is what configure sets for selection items. Checking it by name shows that
        // the field of the base class went along when the derived class was assigned.
        QCOMPARE(brakeCopy.getTestSelection(), QStringLiteral("GearList"));
    }

    void vectorDeepCopies()
    {
        QoPekLimitItemVector source;
        for (const char* name : s_typeNames) {
            QoPekLimitItem* pItem = QoPekLimitItemFactory::getNewLimitItem(QString::fromLatin1(name));
            configure(pItem, QString::fromLatin1(name));
            // The vector takes over the item and deletes it, so nothing here frees it by hand.
            source.append(pItem);
        }
        // The source now has eight entries, seven of them items. Copying leaves out the null, so a
        // copy holds seven.
        source.insert(2, nullptr);
        const int iItems = int(sizeof(s_typeNames) / sizeof(s_typeNames[0]));

        // Snapshots of the items alone, in order and without the null, so the index fits the copy:
        // the item at 3 in the source is at 2 here and in the copy.
        QVector<ItemSnapshot> expected;
        for (const QoPekLimitItem* pItem : qAsConst(source)) {
            if (pItem)
                expected.append(ItemSnapshot(*pItem));
        }

        {
            QoPekLimitItemVector copy(source);
            QCOMPARE(copy.size(), iItems);
            for (int i = 0; i < copy.size(); ++i) {
                // No pointer of the copy may also be in the source, or both vectors would delete
                // the same item.
                QVERIFY(!source.contains(copy.at(i)));
                QVERIFY(ItemSnapshot(*copy.at(i)) == expected.at(i));
            }
            // Must not show in the source, whose items are compared with their old snapshots after
            // this block.
            copy.first()->setTextId(QStringLiteral("changed in the copy"));
        } // deleting the copy must leave the source's items alive

        QCOMPARE(source.size(), iItems + 1);
        int iIndex = 0;
        for (const QoPekLimitItem* pItem : qAsConst(source)) {
            // The index moves on only for real items, which keeps it in step with the snapshots
            // while the null is passed over.
            if (pItem)
                QVERIFY(ItemSnapshot(*pItem) == expected.at(iIndex++));
        }

        // Assignment deletes what the target held and copies the source.
        QoPekLimitItemVector target;
        // Two items of other classes than the first of the source, so leftovers would show in the
        // size or in the snapshots.
        target.append(new QoPekLimitItemStatus);
        target.append(new QoPekLimitItem);
        target = source;
        QCOMPARE(target.size(), iItems);
        QVERIFY(ItemSnapshot(*target.last()) == expected.last());

        // Self-assignment changes nothing.
        QoPekLimitItem* pFirst = target.first();
        // Naming the same vector through a reference makes the next line a true self-assignment.
        // Deleting the old items before copying would destroy the very items to be read.
        QoPekLimitItemVector& alias = target;
        target = alias;
        QCOMPARE(target.size(), iItems);
        // The same pointer as before: the items were neither deleted nor replaced by copies.
        QCOMPARE(target.first(), pFirst);
        QVERIFY(ItemSnapshot(*pFirst) == expected.first());

        // Assigning an empty vector deletes everything.
        target = QoPekLimitItemVector();
        QVERIFY(target.isEmpty());
    }

    void assignmentFromAVectorSharingAnItem()
    {
        // Held by both vectors on purpose, although each normally deletes its own items. This is
        // the case in which the order of copying and deleting inside the assignment matters.
        auto* pShared = new QoPekLimitItem;
        pShared->setValue(QVariant(QStringLiteral("12.5")), QStringLiteral("mm"));
        QoPekLimitItemVector target;
        target.append(pShared);
        QoPekLimitItemVector source;
        source.append(pShared);
        target = source;                                        // reads the shared item before it deletes it
        // Clearing through the base QVector only forgets the pointer. Without this, the destructor
        // of source would delete an item that the assignment has already deleted.
        static_cast<QVector<QoPekLimitItem*>&>(source).clear(); // the shared item was the target's
        QCOMPARE(target.size(), 1);
        // The copy was made while the shared item still existed, so it cannot have been given the
        // same address.
        QVERIFY(target.first() != pShared);
        QString szValue;
        target.first()->getData(nullptr, &szValue, nullptr, nullptr);
        QCOMPARE(szValue, QStringLiteral("12.5"));
    }

    void vectorOfThreeWithNull()
    {
        QoPekLimitItemVector source;
        source.append(new QoPekLimitItem);
        source.append(nullptr);
        source.append(new QoPekLimitSbtSelect);
        QoPekLimitItemVector target;
        target = source;
        // The null in the middle is dropped and the last item moves up, from index 2 in the source
        // to index 1 in the target.
        QCOMPARE(target.size(), 2);
        QCOMPARE(QString::fromLatin1(typeid(*target.at(1)).name()),
                 QString::fromLatin1(typeid(QoPekLimitSbtSelect).name()));
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included below
// because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TstQoPekLimitItems)
#include "tst_qopeklimititems.moc"
