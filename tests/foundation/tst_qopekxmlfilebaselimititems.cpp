// Limit items in section elements: value with its unit in the text or in an
// attribute, the error flag, the limit, and items the test does not have.

#include "qopeklimititems.h"
#include "qopektest.h"
#include "qopekxmlfilebase.h"

#include <QtTest>

namespace {

// Republishes the limit item methods of the base class through using declarations so the tests can
// call them directly. Both update overrides do nothing, so the element contents change just where
// a test asks for it.
class Section : public QoPekXmlFileBase
{
public:
    explicit Section(QoPekTest* pTest) : QoPekXmlFileBase(pTest)
    {
        // The four elements differ in the attributes they declare: ValueText has an error flag and
        // keeps the unit in its text, ValueAttr has both attributes, ValuePlain and Limit have
        // none. In the attribute string a name with a leading dash may be followed by its initial
        // value, so errorFlag starts as False and unit starts empty.
        addXmlElement(QStringLiteral("ValueText"), QString(), QStringLiteral("-errorFlag False"), -1);
        addXmlElement(QStringLiteral("ValueAttr"), QString(), QStringLiteral("-unit -errorFlag False"), -1);
        addXmlElement(QStringLiteral("ValuePlain"), QString(), QString(), -1);
        addXmlElement(QStringLiteral("Limit"), QString(), QString(), -1);
    }
    long updateDataFromXml() override { return 0; }
    long updateXmlFromData() override { return 0; }

    using QoPekXmlFileBase::updateLimitItemFromXml;
    using QoPekXmlFileBase::updateLimitItemLimitFromXml;
    using QoPekXmlFileBase::updateLimitItemValueFromXml;
    using QoPekXmlFileBase::updateXmlFromLimitItemLimit;
    using QoPekXmlFileBase::updateXmlFromLimitItemValue;

    // Turns a failed lookup into a marker text, so a test can tell an attribute the element does
    // not have from one that is there but empty. missingItem expects an empty unit,
    // elementWithoutUnitAttribute expects the marker.
    QString attribute(const QString& element, const QString& name)
    {
        QString value;
        return getXmlAttribute(element, name, value) ? value : QStringLiteral("<none>");
    }
};

// One test with a single limit item, LIMIT_X, and a section working on that test. The section is
// built from the address of the test, so the test has to stay declared before it: members are
// constructed in that order and destroyed in reverse.
struct Fixture
{
    Fixture() : test(QStringLiteral("SBH"), true, QOPEKTEST_ROOT_ELEMENT), section(&test)
    {
        item = new QoPekLimitItem;
        // The text id is the key by which the section methods are told which item to use.
        // LIMIT_NONE, used further down, matches nothing here.
        item->setTextId(QStringLiteral("LIMIT_X"));
        test.appendNewLimitItem(item);
    }
    // getData fills the parts whose pointer is not null; the second is the value, the third the
    // unit and the fourth the limit. The three helpers each ask for one part and leave the others
    // out.
    QString value() const
    {
        QString v;
        item->getData(nullptr, &v, nullptr, nullptr);
        return v;
    }
    QString unit() const
    {
        QString u;
        item->getData(nullptr, nullptr, &u, nullptr);
        return u;
    }
    QString limit() const
    {
        QString l;
        item->getData(nullptr, nullptr, nullptr, &l);
        return l;
    }
    QoPekTest test;
    Section section;
    QoPekLimitItem* item; // owned by the test
};

} // namespace

// QtTest runs each private slot as a test, and a slot whose name ends in _data supplies the rows
// for the slot it is named after. Every test builds its own Fixture, so no item or element state
// carries over between rows or tests.
class TstQoPekXmlFileBaseLimitItems : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void valueWritten_data()
    {
        QTest::addColumn<QString>("given"); // split at the first blank
        QTest::addColumn<bool>("errorFlag");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("attrText");
        QTest::addColumn<QString>("attrUnit");
        QTest::newRow("with unit") << "12.5 mm" << true << "12.5 mm"
                                   << "12.5"
                                   << "mm";
        QTest::newRow("without unit") << "12.5" << false << "12.5"
                                      << "12.5"
                                      << "";
        // Just the first blank separates value and unit: "3 mm/min s" becomes the value "3" and
        // the unit "mm/min s", and joining the two again gives the text it started from.
        QTest::newRow("unit of two words") << "3 mm/min s" << false << "3 mm/min s"
                                           << "3"
                                           << "mm/min s";
    }

    void valueWritten()
    {
        QFETCH(QString, given);
        QFETCH(bool, errorFlag);
        QFETCH(QString, text);
        QFETCH(QString, attrText);
        QFETCH(QString, attrUnit);
        Fixture f;
        f.item->setValue(given, true);
        f.item->setErrorFlag(errorFlag);
        // The same item is written twice, first with the unit joined to the text, then, with the
        // third argument true, with the unit in the attribute. For "12.5 mm" this gives the text
        // "12.5 mm" in one element and "12.5" plus unit "mm" in the other.
        f.section.updateXmlFromLimitItemValue(QStringLiteral("LIMIT_X"), QStringLiteral("ValueText"), false, true);
        f.section.updateXmlFromLimitItemValue(QStringLiteral("LIMIT_X"), QStringLiteral("ValueAttr"), true, true);
        QCOMPARE(f.section.getXmlValue(QStringLiteral("ValueText")), text);
        QCOMPARE(f.section.attribute(QStringLiteral("ValueText"), QStringLiteral("errorFlag")),
                 errorFlag ? QStringLiteral("True") : QStringLiteral("False"));
        QCOMPARE(f.section.getXmlValue(QStringLiteral("ValueAttr")), attrText);
        QCOMPARE(f.section.attribute(QStringLiteral("ValueAttr"), QStringLiteral("unit")), attrUnit);
    }

    void valueRead_data()
    {
        QTest::addColumn<QString>("element");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("unitAttribute");
        QTest::addColumn<bool>("unitAsAttribute");
        QTest::addColumn<bool>("splitUnit");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("unit");
        QTest::newRow("split") << "ValueText"
                               << "12.5 mm"
                               << "" << false << true << "12.5"
                               << "mm";
        // With splitting off and no unit attribute asked for, the whole text counts as the value
        // and the unit ends up empty, even though the text holds a blank.
        QTest::newRow("not split") << "ValueText"
                                   << "12.5 mm"
                                   << "" << false << false << "12.5 mm"
                                   << "";
        // Blanks in front must not count as the separator. Splitting "   5 mm" at its very first
        // blank would give an empty value instead of "5".
        QTest::newRow("blanks before the number") << "ValueText"
                                                  << "   5 mm"
                                                  << "" << false << true << "5"
                                                  << "mm";
        QTest::newRow("number alone") << "ValueText"
                                      << "5"
                                      << "" << false << true << "5"
                                      << "";
        QTest::newRow("unit attribute") << "ValueAttr"
                                        << "12.5"
                                        << "mm" << true << false << "12.5"
                                        << "mm";
        // The value is handled as text, so something that is no number arrives unchanged and still
        // gets its unit.
        QTest::newRow("text kept as text") << "ValueAttr"
                                           << "n/a"
                                           << "mm" << true << false << "n/a"
                                           << "mm";
        // The unit is asked for as an attribute of an element that declares none. The number is
        // still read and the unit becomes empty.
        QTest::newRow("no unit attribute") << "ValuePlain"
                                           << "12.5"
                                           << "" << true << false << "12.5"
                                           << "";
    }

    void valueRead()
    {
        QFETCH(QString, element);
        QFETCH(QString, text);
        QFETCH(QString, unitAttribute);
        QFETCH(bool, unitAsAttribute);
        QFETCH(bool, splitUnit);
        QFETCH(QString, value);
        QFETCH(QString, unit);
        Fixture f;
        // The item starts with a value and a unit that occur in no row. A read that left either
        // untouched would show; in the row "number alone" the unit must go from "old" to empty.
        f.item->setValue(QStringLiteral("1 old"), true);
        f.section.setXmlValue(element, text);
        f.section.setXmlAttribute(element, QStringLiteral("unit"), unitAttribute);
        // The last argument decides whether the error flag is read as well. It is off here and on
        // in errorFlagRead.
        f.section.updateLimitItemValueFromXml(QStringLiteral("LIMIT_X"), element, unitAsAttribute, splitUnit, false);
        QCOMPARE(f.value(), value);
        QCOMPARE(f.unit(), unit);
    }

    void errorFlagRead_data()
    {
        QTest::addColumn<QString>("element");
        QTest::addColumn<QString>("flag");
        QTest::addColumn<bool>("set");
        QTest::newRow("True") << "ValueAttr"
                              << "True" << true;
        QTest::newRow("true") << "ValueAttr"
                              << "true" << true;
        // Case does not matter for the word true, but no other word sets the flag: "yes" and an
        // empty text both read as false.
        QTest::newRow("TRUE") << "ValueAttr"
                              << "TRUE" << true;
        QTest::newRow("yes") << "ValueAttr"
                             << "yes" << false;
        QTest::newRow("empty") << "ValueAttr"
                               << "" << false;
        // ValuePlain declares no errorFlag, so setting "True" on it must not create one, and
        // reading has to clear the flag of the item.
        QTest::newRow("no attribute") << "ValuePlain"
                                      << "True" << false;
    }

    void errorFlagRead()
    {
        QFETCH(QString, element);
        QFETCH(QString, flag);
        QFETCH(bool, set);
        Fixture f;
        // Starting from the opposite of the expected flag means the row fails if the read does
        // nothing. For "yes" the item starts flagged and must end unflagged.
        f.item->setErrorFlag(!set);
        f.section.setXmlValue(element, QStringLiteral("1"));
        f.section.setXmlAttribute(element, QStringLiteral("errorFlag"), flag);
        f.section.updateLimitItemValueFromXml(QStringLiteral("LIMIT_X"), element, false, false, true);
        QCOMPARE(f.item->getErrorFlag(), set);
    }

    void limitRead_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("limit");
        // A limit that is a number loses its sign and is formatted anew: "-7.5" gives "7.5", "1e3"
        // gives "1000" and "-0.00001" gives "1e-05". A text that is no number, such as "SLS1", is
        // taken over as it is.
        QTest::newRow("negative") << "-7.5"
                                  << "7.5";
        QTest::newRow("exponent") << "1e3"
                                  << "1000";
        QTest::newRow("small") << "-0.00001"
                               << "1e-05";
        QTest::newRow("word") << "SLS1"
                              << "SLS1";
        QTest::newRow("empty") << ""
                               << "";
    }

    void limitRead()
    {
        QFETCH(QString, text);
        QFETCH(QString, limit);
        Fixture f;
        // The old limit of 42 matters for the row "empty": an empty element has to clear the
        // limit, not leave the previous one in place.
        f.item->setLimit(QVariant(42));
        f.section.setXmlValue(QStringLiteral("Limit"), text);
        f.section.updateLimitItemLimitFromXml(QStringLiteral("LIMIT_X"), QStringLiteral("Limit"));
        QCOMPARE(f.limit(), limit);
    }

    void limitRoundTrip()
    {
        Fixture f;
        f.item->setLimit(QVariant(QStringLiteral("0.5")));
        f.section.updateXmlFromLimitItemLimit(QStringLiteral("LIMIT_X"), QStringLiteral("Limit"));
        QCOMPARE(f.section.getXmlValue(QStringLiteral("Limit")), QStringLiteral("0.5"));
        // Clearing the limit first ensures that the 0.5 compared below can come from nowhere but
        // the element.
        f.item->setLimit(QVariant());
        f.section.updateLimitItemLimitFromXml(QStringLiteral("LIMIT_X"), QStringLiteral("Limit"));
        QCOMPARE(f.limit(), QStringLiteral("0.5"));
    }

    // Writing for an item the test lacks empties the element; reading for it
    // changes nothing.
    void missingItem()
    {
        Fixture f;
        f.item->setValue(QStringLiteral("3 mm"), true);
        f.item->setLimit(QVariant(4));
        // Text, unit, error flag and limit are filled beforehand so that emptying them is visible.
        // The flag starts as "True" because its expected end state is "False", not an empty text.
        f.section.setXmlValue(QStringLiteral("ValueAttr"), QStringLiteral("9"), QStringLiteral("unit"),
                              QStringLiteral("mm"));
        f.section.setXmlAttribute(QStringLiteral("ValueAttr"), QStringLiteral("errorFlag"), QStringLiteral("True"));
        f.section.setXmlValue(QStringLiteral("Limit"), QStringLiteral("9"));
        f.section.updateXmlFromLimitItemValue(QStringLiteral("LIMIT_NONE"), QStringLiteral("ValueAttr"), true, true);
        f.section.updateXmlFromLimitItemLimit(QStringLiteral("LIMIT_NONE"), QStringLiteral("Limit"));
        QVERIFY(f.section.getXmlValue(QStringLiteral("ValueAttr")).isEmpty());
        // The unit attribute is emptied but stays on the element; a removed one would give the
        // marker text of the helper.
        QCOMPARE(f.section.attribute(QStringLiteral("ValueAttr"), QStringLiteral("unit")), QString());
        QCOMPARE(f.section.attribute(QStringLiteral("ValueAttr"), QStringLiteral("errorFlag")),
                 QStringLiteral("False"));
        QVERIFY(f.section.getXmlValue(QStringLiteral("Limit")).isEmpty());

        // The element gets an 8 so that a read landing in the wrong item would show. LIMIT_X has
        // to keep its 3 mm and its limit 4.
        f.section.setXmlValue(QStringLiteral("ValueAttr"), QStringLiteral("8"));
        f.section.updateLimitItemValueFromXml(QStringLiteral("LIMIT_NONE"), QStringLiteral("ValueAttr"), true, false,
                                              true);
        f.section.updateLimitItemLimitFromXml(QStringLiteral("LIMIT_NONE"), QStringLiteral("Limit"));
        QCOMPARE(f.value(), QStringLiteral("3"));
        QCOMPARE(f.unit(), QStringLiteral("mm"));
        QCOMPARE(f.limit(), QStringLiteral("4"));
    }

    // Value, unit, error flag and limit in one: as the two readers give them,
    // also for an element or an item that is missing.
    void valueAndLimitTogether()
    {
        Fixture f;
        // Value and limit are both negative to show the difference: the value keeps its sign and
        // stays "-2.5", the limit loses it and becomes "7.5".
        f.section.setXmlValue(QStringLiteral("ValueAttr"), QStringLiteral("-2.5"), QStringLiteral("unit"),
                              QStringLiteral("mm"));
        f.section.setXmlAttribute(QStringLiteral("ValueAttr"), QStringLiteral("errorFlag"), QStringLiteral("true"));
        f.section.setXmlValue(QStringLiteral("Limit"), QStringLiteral("-7.5"));
        f.section.updateLimitItemFromXml(QStringLiteral("LIMIT_X"), QStringLiteral("ValueAttr"),
                                         QStringLiteral("Limit"));
        QCOMPARE(f.value(), QStringLiteral("-2.5"));
        QCOMPARE(f.unit(), QStringLiteral("mm"));
        QVERIFY(f.item->getErrorFlag());
        QCOMPARE(f.limit(), QStringLiteral("7.5"));

        // With an unknown item the call must leave LIMIT_X alone, although both elements named
        // here are empty and would clear it.
        f.section.updateLimitItemFromXml(QStringLiteral("LIMIT_NONE"), QStringLiteral("ValuePlain"),
                                         QStringLiteral("ValueText"));
        QCOMPARE(f.value(), QStringLiteral("-2.5"));
        QCOMPARE(f.limit(), QStringLiteral("7.5"));

        // A missing element is not treated like a missing item: value and unit become empty and
        // the error flag is cleared, while the limit is still read from its own element.
        f.section.updateLimitItemFromXml(QStringLiteral("LIMIT_X"), QStringLiteral("Missing"), QStringLiteral("Limit"));
        QCOMPARE(f.value(), QString());
        QCOMPARE(f.unit(), QString());
        QVERIFY(!f.item->getErrorFlag());
        QCOMPARE(f.limit(), QStringLiteral("7.5"));
        // The other way round, the value comes back from ValueAttr and the missing limit element
        // empties the limit.
        f.section.updateLimitItemFromXml(QStringLiteral("LIMIT_X"), QStringLiteral("ValueAttr"),
                                         QStringLiteral("Missing"));
        QCOMPARE(f.value(), QStringLiteral("-2.5"));
        QCOMPARE(f.limit(), QString());
    }

    void invisibleItem()
    {
        Fixture f;
        // Being invisible must not keep an item out of the exchange. It is written as "2 s" and
        // afterwards takes over "5 min" from the element.
        f.item->setVisible(false);
        f.item->setValue(QStringLiteral("2 s"), true);
        f.section.updateXmlFromLimitItemValue(QStringLiteral("LIMIT_X"), QStringLiteral("ValueText"), false, false);
        QCOMPARE(f.section.getXmlValue(QStringLiteral("ValueText")), QStringLiteral("2 s"));
        f.section.setXmlValue(QStringLiteral("ValueText"), QStringLiteral("5 min"));
        f.section.updateLimitItemValueFromXml(QStringLiteral("LIMIT_X"), QStringLiteral("ValueText"), false, true,
                                              false);
        QCOMPARE(f.value(), QStringLiteral("5"));
        QCOMPARE(f.unit(), QStringLiteral("min"));
    }

    // An element made without the unit attribute keeps the text but not the unit.
    void elementWithoutUnitAttribute()
    {
        Fixture f;
        f.item->setValue(QStringLiteral("12.5 mm"), true);
        // The unit is requested as an attribute ValuePlain does not have. It is dropped and not
        // put into the text instead, so the element holds "12.5" alone.
        f.section.updateXmlFromLimitItemValue(QStringLiteral("LIMIT_X"), QStringLiteral("ValuePlain"), true, true);
        QCOMPARE(f.section.getXmlValue(QStringLiteral("ValuePlain")), QStringLiteral("12.5"));
        QCOMPARE(f.section.attribute(QStringLiteral("ValuePlain"), QStringLiteral("unit")), QStringLiteral("<none>"));
        // The item still holds "mm" from above, so an empty unit afterwards shows that the read
        // cleared it. The error flag is asked for too and reads as false without its attribute.
        f.section.updateLimitItemValueFromXml(QStringLiteral("LIMIT_X"), QStringLiteral("ValuePlain"), true, false,
                                              true);
        QCOMPARE(f.value(), QStringLiteral("12.5"));
        QVERIFY(f.unit().isEmpty());
        QVERIFY(!f.item->getErrorFlag());
    }
};

// The guiless main creates a core application without a window system. Q_OBJECT in a source file
// also needs the generated moc file included after the class, as on the next line.
QTEST_GUILESS_MAIN(TstQoPekXmlFileBaseLimitItems)
#include "tst_qopekxmlfilebaselimititems.moc"
