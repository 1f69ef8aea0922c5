// Value maps: the formatter, the copy of model values into section texts and
// the comparison of sections.

#include "config/qopekvaluemaps_p.h"
#include "qopekconfdata.h"
#include "qopekvaluemaps.h"

#include <QtTest>

#include <limits>

namespace {

using Attributes = QVector<QoPekXmlAttribute>;

// Keeps the order and any repeated names of the list. Several rows depend on that, for example
// those with two "decimalplaces" or two "displaytype" attributes, which a map would merge into
// one.
Attributes attrs(std::initializer_list<std::pair<const char*, const char*>> list)
{
    Attributes result;
    for (const auto& entry : list)
        result.append(QoPekXmlAttribute(QString::fromLatin1(entry.first), QString::fromLatin1(entry.second)));
    return result;
}

// Writes attributes as "name=value" in their stored order, so that one comparison covers names,
// values, order and repetitions, and a failure prints readable texts.
QStringList attributeTexts(const Attributes& attributes)
{
    QStringList texts;
    for (const QoPekXmlAttribute& attribute : attributes)
        texts.append(attribute.m_szName + QLatin1Char('=') + attribute.m_szValue);
    return texts;
}

// A section that lets the test fill it the way the section constructors do.
class TestSection : public QoPekStringBasedMap
{
public:
    // Sets the section name directly in the base class's member. The using line makes copyData
    // callable from the tests.
    explicit TestSection(const QString& szName = QString()) { m_sectionName = szName; }
    using QoPekStringBasedMap::copyData;
};

} // namespace

// Needed for the test columns of this type. The macro has to stand outside the unnamed namespace
// and ahead of the first addColumn<Attributes>.
Q_DECLARE_METATYPE(Attributes)

class tst_QoPekValueMaps : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void formatValue_data();
    void formatValue();
    void copyData_data();
    void copyData();
    void copyDataNullSource();
    void plainTexts_data();
    void plainTexts();
    void plainTextsOfManyValues();
    void orderedInsertAndFind_data();
    void orderedInsertAndFind();
    void orderedFindFromItsPlace();
    void keyOrderOfNames();
    void settleMap_data();
    void settleMap();
    void settleMapLeavesACopyAlone();
    void isEqual_data();
    void isEqual();
    void isEqualNull();
    void variantMapAttributes();
    void variantMapCopies();
    void stringMapAttributes();
    void stringMapData();
};

// The row names begin with the display type. Type 0 writes doubles in 14 significant digits, 1 and
// 7 use fixed decimals, 2 and 3 are hexadecimal, 5 is BICO, and the other types tried here give
// the value's plain text.
void tst_QoPekValueMaps::formatValue_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<Attributes>("attributes");
    QTest::addColumn<int>("displayType");
    QTest::addColumn<QString>("expected");

    // Parameter 722 sits in the upper 16 bits, drive object 1 starts at bit 10 and index 3 fills
    // the low bits, which reads as "BICO 1:722.3".
    const qulonglong bico = (722ull << 16) | (1ull << 10) | 3ull;
    QTest::newRow("0: double in 14 digits") << QVariant(100.0 / 7.0) << Attributes() << 0 << "14.285714285714";
    QTest::newRow("0: small double in exponent form") << QVariant(0.00001) << Attributes() << 0 << "1e-05";
    QTest::newRow("0: double 0.1") << QVariant(0.1) << Attributes() << 0 << "0.1";
    QTest::newRow("0: int as text") << QVariant(5) << Attributes() << 0 << "5";
    QTest::newRow("0: text as text") << QVariant(QStringLiteral("abc")) << Attributes() << 0 << "abc";
    QTest::newRow("0: invalid is empty") << QVariant() << Attributes() << 0 << "";
    QTest::newRow("1: three decimals") << QVariant(12.5) << attrs({{"decimalplaces", "3"}}) << 1 << "12.500";
    // With "decimalplaces" given as 1 and later as 2 the text is "12.50". The scan must therefore
    // not stop at the first match.
    QTest::newRow("1: last decimalplaces wins")
        << QVariant(12.5) << attrs({{"decimalplaces", "1"}, {"unit", "2"}, {"decimalplaces", "2"}}) << 1 << "12.50";
    // A negative number of decimals switches from fixed decimals to 14 significant digits, the
    // same form as display type 0.
    QTest::newRow("1: negative decimals, 14 digits")
        << QVariant(100.0 / 7.0) << attrs({{"decimalplaces", "-1"}}) << 1 << "14.285714285714";
    QTest::newRow("1: negative decimals of an int") << QVariant(7) << attrs({{"decimalplaces", "-1"}}) << 1 << "7";
    // A "decimalplaces" that is no number is read as 0 decimals, which differs from a missing one:
    // missing means plain text, so 2.5 stays "2.5" in the row without decimals.
    QTest::newRow("1: decimals not a number count as 0")
        << QVariant(7.0) << attrs({{"decimalplaces", "x"}}) << 1 << "7";
    QTest::newRow("1: int with decimals") << QVariant(5) << attrs({{"decimalplaces", "2"}}) << 1 << "5.00";
    QTest::newRow("1: without decimals plain text") << QVariant(2.5) << attrs({{"unit", "1"}}) << 1 << "2.5";
    QTest::newRow("7: like 1") << QVariant(12.5) << attrs({{"decimalplaces", "3"}}) << 7 << "12.500";
    QTest::newRow("7: without decimals plain text") << QVariant(12.5) << Attributes() << 7 << "12.5";
    QTest::newRow("2: hex upper case") << QVariant(255) << Attributes() << 2 << "FFH";
    QTest::newRow("3: zero") << QVariant(0) << Attributes() << 3 << "0H";
    // Negative numbers are written as a sign and the hexadecimal magnitude, not in two's
    // complement: -26 is minus 0x1A, so "-1AH".
    QTest::newRow("2: negative hex") << QVariant(-26) << Attributes() << 2 << "-1AH";
    // The magnitude of this value, 2 to the power of 63, does not fit into a signed 64-bit
    // integer. Negating it there would overflow, so the magnitude has to be formed unsigned.
    QTest::newRow("2: most negative 64-bit")
        << QVariant(std::numeric_limits<qlonglong>::min()) << Attributes() << 2 << "-8000000000000000H";
    QTest::newRow("3: 64-bit value") << QVariant(qlonglong(0x1234567890LL)) << Attributes() << 3 << "1234567890H";
    QTest::newRow("2: double value") << QVariant(255.0) << Attributes() << 2 << "FFH";
    QTest::newRow("5: zero BICO") << QVariant(0) << Attributes() << 5 << "0-BICO";
    QTest::newRow("5: one BICO") << QVariant(65536) << Attributes() << 5 << "1-BICO";
    QTest::newRow("5: BICO parts") << QVariant(bico) << Attributes() << 5 << "BICO 1:722.3";
    // Bit 32 lies above the BICO value. With it cut off, 0 is left and the text is "0-BICO".
    QTest::newRow("5: low 32 bits only") << QVariant(qulonglong(1) << 32) << Attributes() << 5 << "0-BICO";
    // Plain text keeps the 16 digits that type 0 would shorten to 14, which makes the two forms
    // easy to tell apart.
    QTest::newRow("4: plain text") << QVariant(0.1234567890123456) << Attributes() << 4 << "0.1234567890123456";
    QTest::newRow("6: plain text") << QVariant(255) << Attributes() << 6 << "255";
    QTest::newRow("9: plain text") << QVariant(255) << Attributes() << 9 << "255";
    // The attribute "decimalplaces" has no effect here; it counts for types 1 and 7.
    QTest::newRow("-1: plain text") << QVariant(0.1234567890123456) << attrs({{"decimalplaces", "2"}}) << -1
                                    << "0.1234567890123456";
}

void tst_QoPekValueMaps::formatValue()
{
    QFETCH(QVariant, value);
    QFETCH(Attributes, attributes);
    QFETCH(int, displayType);
    QFETCH(QString, expected);
    // The leading colons are necessary: inside this class the plain name would find the test
    // method instead of the formatter.
    QCOMPARE(::formatValue(value, attributes, displayType), expected);
}

// "#" stands for a value that is not there. hasText tells a key without a text from a key with an
// empty text, which getData alone cannot do, since it returns an empty string for both.
void tst_QoPekValueMaps::copyData_data()
{
    QTest::addColumn<bool>("hasValue");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<Attributes>("sourceAttributes");
    QTest::addColumn<bool>("hasText");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("destAttributes");

    // For a missing value the text is "#" and the attributes are not carried over, even though the
    // source has a "unit" for the key. The next row expects the same when the key exists but holds
    // an invalid value.
    QTest::newRow("absent key") << false << QVariant() << attrs({{"unit", "1"}}) << true << "#" << QStringList();
    QTest::newRow("invalid stored value")
        << true << QVariant() << attrs({{"displaytype", "0"}}) << true << "#" << QStringList();
    // No attributes at all gives the plain text. Compare the row with "unit" alone further down:
    // there are attributes, but without a "displaytype" no text is written.
    QTest::newRow("no attributes: plain text")
        << true << QVariant(0.1) << Attributes() << true << "0.1" << QStringList();
    QTest::newRow("displaytype 0 double")
        << true << QVariant(0.1) << attrs({{"displaytype", "0"}}) << true << "0.1" << QStringList();
    QTest::newRow("displaytype 2 int") << true << QVariant(255) << attrs({{"displaytype", "2"}}) << true << "FFH"
                                       << QStringList();
    QTest::newRow("displaytype 1 decimals 3")
        << true << QVariant(2.5) << attrs({{"displaytype", "1"}, {"decimalplaces", "3"}}) << true << "2.500"
        << QStringList();
    QTest::newRow("displaytype 1 decimals -1")
        << true << QVariant(2.5) << attrs({{"displaytype", "1"}, {"decimalplaces", "-1"}}) << true << "2.5"
        << QStringList();
    QTest::newRow("displaytype 1 without decimals")
        << true << QVariant(2.5) << attrs({{"displaytype", "1"}}) << true << "2.5" << QStringList();
    QTest::newRow("displaytype 5 BICO") << true << QVariant(65536) << attrs({{"displaytype", "5"}}) << true << "1-BICO"
                                        << QStringList();
    // The text is written on meeting "displaytype". With "unit" alone the attribute reaches the
    // section while the key gets no text.
    QTest::newRow("only unit: attribute, no text")
        << true << QVariant(5) << attrs({{"unit", "3"}}) << false << "" << QStringList{"unit=3"};
    // "displaytype" and "decimalplaces" are used up by the formatting and do not reach the
    // section. The decimals take effect although they stand after the display type in the list:
    // 2.5 becomes "2.50".
    QTest::newRow("unit kept, display attributes consumed")
        << true << QVariant(2.5) << attrs({{"unit", "7"}, {"displaytype", "1"}, {"decimalplaces", "2"}}) << true
        << "2.50" << QStringList{"unit=7"};
    QTest::newRow("enum and others carried in order")
        << true << QVariant(3) << attrs({{"enum", "4_1_9"}, {"displaytype", "0"}, {"unit", "2"}, {"x", "y"}}) << true
        << "3" << QStringList{"enum=4_1_9", "unit=2", "x=y"};
    // "hex" is no number and counts as display type 0, so 255 is written in decimal and not as
    // "FFH".
    QTest::newRow("displaytype not a number is 0")
        << true << QVariant(255) << attrs({{"displaytype", "hex"}}) << true << "255" << QStringList();
    // Each "displaytype" formats the value anew and overwrites the text before it: first "FFH" for
    // type 2, then "255" for type 0, which stays.
    QTest::newRow("second displaytype formats again")
        << true << QVariant(255) << attrs({{"displaytype", "2"}, {"displaytype", "0"}}) << true << "255"
        << QStringList();
}

void tst_QoPekValueMaps::copyData()
{
    QFETCH(bool, hasValue);
    QFETCH(QVariant, value);
    QFETCH(Attributes, sourceAttributes);
    QFETCH(bool, hasText);
    QFETCH(QString, text);
    QFETCH(QStringList, destAttributes);

    QoPekVariantBasedMap source;
    if (hasValue)
        source.setData(QStringLiteral("9501"), value);
    QoPekAttributeMap attributeMap;
    // The attributes are put in as a whole map because setAttribute refuses a key without a value.
    // The row with the absent key needs just that state: attributes present, value missing.
    attributeMap.insert(QStringLiteral("9501"), sourceAttributes);
    source.setAttributes(attributeMap);

    TestSection section;
    section.copyData(QStringLiteral("FctDbGLDrive_p9501"), &source, QStringLiteral("9501"));

    // Four checks together: whether the key has a text, what it is, which attributes arrived, and
    // that no second key was added to the section.
    QCOMPARE(section.getData().contains(QStringLiteral("FctDbGLDrive_p9501")), hasText);
    QCOMPARE(section.getData(QStringLiteral("FctDbGLDrive_p9501")), text);
    QCOMPARE(attributeTexts(section.getAttributes(QStringLiteral("FctDbGLDrive_p9501"))), destAttributes);
    QCOMPARE(section.getData().size(), hasText ? 1 : 0);
}

// A null source is treated like a missing value: the section gets "#" under the key and nothing is
// read through the pointer.
void tst_QoPekValueMaps::copyDataNullSource()
{
    TestSection section;
    section.copyData(QStringLiteral("key"), nullptr, QStringLiteral("9501"));
    QCOMPARE(section.getData(QStringLiteral("key")), QStringLiteral("#"));
}

// Without attributes the text is the value's own, as QVariant writes it;
// integers and short doubles are written without QVariant.
void tst_QoPekValueMaps::plainTexts_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::newRow("int") << QVariant(-42);
    QTest::newRow("int min") << QVariant(std::numeric_limits<int>::min());
    QTest::newRow("uint max") << QVariant(std::numeric_limits<uint>::max());
    QTest::newRow("long long min") << QVariant(std::numeric_limits<qlonglong>::min());
    QTest::newRow("unsigned long long max") << QVariant(std::numeric_limits<qulonglong>::max());
    QTest::newRow("bool") << QVariant(true);
    QTest::newRow("text") << QVariant(QStringLiteral("2026-01-02 12:00:00"));
    // A mix of doubles with short decimal texts and ones that need many digits, such as 0.1 + 0.2
    // and 1.0 / 3, along with negative zero, whole numbers and values small enough for the
    // exponent form. A shortcut for short doubles has to notice when a value does not qualify.
    const double adValues[] = {2.5,    -0.125,  0.001,   99999.999, -83886.07, 1e5,   100000.0, 1234567.0,
                               0.0,    -0.0,    1e-7,    0.1 + 0.2, 2000.0,    -17.0, 1.0 / 3,  83886.0,
                               0.3,    -0.7,    1.1,     4.35,      255.0,     256.0, -255.0,   -4096.0};
    // The row names use 17 digits, enough to tell 0.1 + 0.2 from 0.3; fewer digits could give both
    // the same name.
    for (double dValue : adValues)
        QTest::newRow(qPrintable(QStringLiteral("double %1").arg(dValue, 0, 'g', 17))) << QVariant(dValue);
    // The test compares texts and not numbers, so the row also works for NaN, which is not equal
    // to itself.
    QTest::newRow("nan") << QVariant(std::numeric_limits<double>::quiet_NaN());
    QTest::newRow("infinity") << QVariant(-std::numeric_limits<double>::infinity());
}

void tst_QoPekValueMaps::plainTexts()
{
    QFETCH(QVariant, value);
    QoPekVariantBasedMap source;
    source.setData(QStringLiteral("9501"), value);
    TestSection section;
    section.copyData(QStringLiteral("key"), &source, QStringLiteral("9501"));
    // The expected text is taken from QVariant at run time and not written down, so the shortcuts
    // are held to whatever the Qt in use produces.
    QCOMPARE(section.getData(QStringLiteral("key")), value.toString());
}

// Texts of values written before are shared, never handed to another value:
// many values, each written again after the others, keep their own texts.
void tst_QoPekValueMaps::plainTextsOfManyValues()
{
    QoPekVariantBasedMap source;
    QVector<QVariant> values;
    // Makes 800 values, four per step. Some numbers occur more than once and in different types: 5
    // appears as 50 * 0.5 - 20 and as 4 * 1.25, and 0 as a double and as an int.
    for (int i = 0; i < 200; ++i)
        values << QVariant(i * 0.5 - 20) << QVariant(i * 1.25) << QVariant(1e6 + i) << QVariant(-i);
    for (int i = 0; i < values.size(); ++i)
        source.setData(QString::number(i), values.at(i));
    TestSection section;
    // The first round goes forward, the second backward: i = 0 then asks for key 799. Values last
    // written long ago thus come up again after many others, which is when a text kept for another
    // value would show.
    for (int iRound = 0; iRound < 2; ++iRound) {
        for (int i = 0; i < values.size(); ++i) {
            const int iKey = iRound == 0 ? i : values.size() - 1 - i;
            section.copyData(QStringLiteral("key"), &source, QString::number(iKey));
            QCOMPARE(section.getData(QStringLiteral("key")), values.at(iKey).toString());
        }
    }
}

// The bulk inserter and finder give what QMap's own insert and find give,
// whatever the order of the keys, and leave a shared copy alone.
void tst_QoPekValueMaps::orderedInsertAndFind_data()
{
    // Keys are compared as strings, so "10" comes before "7" and the list "9", "8", "7", "10", "1"
    // really is descending. The other rows overwrite present keys, repeat new ones, and insert
    // before the first and behind the last key.
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("keys");
    QTest::newRow("ascending into empty") << QStringList() << QStringList{"121[0]", "128", "148", "9300", "9301"};
    QTest::newRow("descending") << QStringList() << QStringList{"9", "8", "7", "10", "1"};
    QTest::newRow("between present keys, repeated")
        << QStringList{"108", "9501", "9601"} << QStringList{"121[0]", "9501", "9501", "9305", "9329", "9305", "9700"};
    QTest::newRow("around the ends") << QStringList{"m"} << QStringList{"a", "z", "m", "a", "zz", "b"};
}

void tst_QoPekValueMaps::orderedInsertAndFind()
{
    QFETCH(QStringList, present);
    QFETCH(QStringList, keys);
    QMap<QString, QVariant> expected;
    for (const QString& key : present)
        expected.insert(key, QStringLiteral("old"));
    QMap<QString, QVariant> actual = expected;
    // A further holder of the same map data. The inserter works on "actual" and must separate it
    // first; otherwise the new keys would appear in this copy too, and the size check below would
    // fail.
    const QMap<QString, QVariant> shared = actual;
    QoPekOrderedInsert<QVariant> inserter(actual);
    for (int i = 0; i < keys.size(); ++i) {
        // The position serves as the value, so a repeated key shows which insert won. "9501" at
        // positions 1 and 2 has to end with 2, as with QMap's own insert.
        expected.insert(keys.at(i), i);
        QCOMPARE(inserter.insert(keys.at(i), i).key(), keys.at(i));
    }
    QCOMPARE(actual, expected);
    QCOMPARE(shared.size(), present.size());

    // Adds keys that are not in the map, among them "0" and "~" for the two ends. Reversing the
    // second half makes the finder first go forward and then back, so it cannot rely on rising
    // keys.
    QStringList lookups = keys + QStringList{"absent", "0", "~"};
    std::reverse(lookups.begin() + lookups.size() / 2, lookups.end());
    QoPekOrderedFind<QVariant> finder(actual);
    for (const QString& key : qAsConst(lookups)) {
        const auto it = finder.find(key);
        // The finder must report its end exactly when the key is missing. The key is read only
        // after that, because the end iterator may not be dereferenced.
        QCOMPARE(it == finder.end(), !expected.contains(key));
        if (it != finder.end())
            QCOMPARE(it.key(), key);
    }
}

// Keys asked one after the other, forward with gaps of every width, keys
// that are not there, and backwards: the finder gives what QMap's find gives.
// The keys share long beginnings and differ in any place.
// "a=1 b=2" as a map; keys with long common beginnings as the reader's are.
QMap<QString, QString> textMap(const char* szEntries)
{
    // An empty input gives an empty map, since empty parts are skipped. "b=" still makes an entry,
    // with an empty text, which differs from having no entry at all.
    QMap<QString, QString> map;
    for (const QString& entry : QString::fromLatin1(szEntries).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        map.insert(QStringLiteral("$MA_SAFE_") + entry.section(QLatin1Char('='), 0, 0),
                   entry.section(QLatin1Char('='), 1));
    return map;
}

// The rows walk two sorted maps against each other: keys in both, keys in the target that have to
// go, and keys in the fresh map that have to come in, each at the front, in the middle and at the
// end.
void tst_QoPekValueMaps::settleMap_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("fresh");
    QTest::newRow("same keys, other values") << "a=1 b=2 c=3"
                                             << "a=1 b=5 c=6";
    QTest::newRow("keys gone before, between and after") << "a=1 b=2 c=3 d=4 e=5"
                                                         << "b=2 d=4";
    QTest::newRow("keys new before, between and after") << "b=2 d=4"
                                                        << "a=1 b=2 c=3 d=4 e=5";
    QTest::newRow("no key in common") << "a=1 c=3 e=5"
                                      << "b=2 d=4 f=6";
    // "AB" is the beginning of "ABC" and "ABCD". Comparing just the common part would take them
    // for the same key; here AB stays, ABC goes, and A and ABCD are new.
    QTest::newRow("a key that is a beginning of the next") << "AB=1 ABC=2"
                                                           << "A=0 AB=1 ABCD=3";
    QTest::newRow("fresh empty") << "a=1 b=2"
                                 << "";
    QTest::newRow("target empty") << ""
                                  << "a=1";
    // An empty text is a value like others: the keys a, b and c all stay, and the texts of a and c
    // become empty.
    QTest::newRow("empty texts") << "a=1 b= c=3"
                                 << "a= b= c=";
}

// Settling brings the target to the content of the fresh map, with the function passed in deciding
// whether two values are the same and may stay.
void tst_QoPekValueMaps::settleMap()
{
    QFETCH(QString, target);
    QFETCH(QString, fresh);
    QMap<QString, QString> settled = textMap(qPrintable(target));
    const QMap<QString, QString> freshMap = textMap(qPrintable(fresh));
    const QMap<QString, QString> before = settled;
    // "before" shares the data with "settled" until this call. Detaching gives the target data of
    // its own, so the settling runs on an unshared map; the shared case is tested separately
    // below.
    settled.detach();
    qopekSettleMap(settled, freshMap, [](const QString& a, const QString& b) { return a == b; });
    QCOMPARE(settled, freshMap);
    // Reads the keys by walking through the map, so a key in the wrong place or listed twice would
    // be noticed here. The last check makes sure the earlier copy kept the old content.
    QCOMPARE(settled.keys(), freshMap.keys());
    QCOMPARE(before, textMap(qPrintable(target)));
}

// A map someone else holds a copy of is replaced, never changed under the copy.
void tst_QoPekValueMaps::settleMapLeavesACopyAlone()
{
    QMap<QString, QString> target = textMap("a=1 b=2 c=3");
    const QMap<QString, QString> copy = target;
    // There is no detach() in this test, so target and copy still share their data when the
    // settling starts. Compared with "a=1 b=2 c=3", the fresh map has a and c gone, b changed and
    // d new.
    const QMap<QString, QString> fresh = textMap("b=7 d=4");
    qopekSettleMap(target, fresh, [](const QString& a, const QString& b) { return a == b; });
    QCOMPARE(target, fresh);
    QCOMPARE(copy, textMap("a=1 b=2 c=3"));
}

// The finder remembers where the last search ended and goes on from there, so the sequence of the
// questions matters here and not just the keys. The answers have to match QMap's for each step.
void tst_QoPekValueMaps::orderedFindFromItsPlace()
{
    QMap<QString, QVariant> map;
    QStringList keys;
    // Five stems with the even indices 0 to 10 make 30 keys. In string order "[10]" stands before
    // "[2]", so even the forward pass contains small steps back.
    for (const char* szStem : {"$MA_SAFE_POS_LIMIT", "$MA_SAFE_VELO_LIMIT", "$MB_SAFE", "9328", "9329"})
        for (int i = 0; i < 12; i += 2)
            keys << QStringLiteral("%1[%2]").arg(QLatin1String(szStem)).arg(i);
    for (const QString& key : qAsConst(keys))
        map.insert(key, key);
    QStringList lookups;
    // Steps of 1 to 7 keys vary the distance between two searches. Each hit is followed by the
    // same key with a "0" added, which is not in the map and lies just behind the hit.
    for (int iGap = 1; iGap < 8; ++iGap)
        for (int i = 0; i < keys.size(); i += iGap)
            lookups << keys.at(i) << keys.at(i) + QLatin1Char('0');
    // Jumps to both ends and back: "$" sorts before the keys, "~" after them. "93281" lies in
    // front of "9328[0]", because "1" sorts before "[".
    lookups << QStringLiteral("$") << QStringLiteral("~") << keys.first() << QStringLiteral("93281");
    // The way back, three keys at a time. Each key is then asked without its closing bracket:
    // "9328[10" is missing from the map and sorts directly before "9328[10]".
    for (int i = keys.size() - 1; i >= 0; i -= 3)
        lookups << keys.at(i) << keys.at(i).left(keys.at(i).size() - 1);
    QoPekOrderedFind<QVariant> finder(map);
    for (const QString& key : qAsConst(lookups)) {
        const auto it = finder.find(key);
        QCOMPARE(it == finder.end(), !map.contains(key));
        if (it != finder.end())
            QCOMPARE(it.key(), key);
    }
    // An empty map has no place to start from. The first search must return the end, and so must
    // one that follows it.
    const QMap<QString, QVariant> none;
    QoPekOrderedFind<QVariant> empty(none);
    QVERIFY(empty.find(keys.first()) == empty.end());
    QVERIFY(empty.find(keys.last()) == empty.end());
}

// The order a reader inserts and looks up names in: the map's order, equal
// names in the order asked; lists asked again, or lists that differ from a
// kept one in one name only, get their own order.
void tst_QoPekValueMaps::keyOrderOfNames()
{
    // The function under test returns positions, not names. Reading the names at these positions
    // gives the sorted list that can be compared with the map's keys.
    const auto sortedBy = [](const QStringList& names) {
        QStringList sorted;
        for (const int i : qopekKeyOrderOf(names))
            sorted << names.at(i);
        return sorted;
    };
    // QMap itself supplies the expected order. It merges equal names, so this helper suits lists
    // without repetitions; the ones with repeated names are checked in another way below.
    const auto mapOrder = [](const QStringList& names) {
        QMap<QString, int> map;
        for (const QString& name : names)
            map.insert(name, 0);
        return map.keys();
    };
    const QStringList table = {QStringLiteral("$MA_SAFE_VELO_LIMIT[1]"), QStringLiteral("$MA_SAFE_VELO_LIMIT[0]"),
                               QStringLiteral("$MA_SAFE_POS_LIMIT_PLUS"), QStringLiteral("$MA_SAFE_POS_LIMIT"),
                               QStringLiteral("$MA_NUM_ENCS"),           QStringLiteral("9328[10]"),
                               QStringLiteral("9328[1]"),                QStringLiteral("$MA_FIXED_STOP_MODE")};
    QCOMPARE(sortedBy(table), mapOrder(table));
    // Has the same length as the table and differs in one place: "$MA_NUM_ENCS" near the front
    // becomes "~", which sorts last. An order kept for the table would be wrong for it, so each
    // name has to be compared before a kept order is used again.
    QStringList changed = table;
    changed[4] = QStringLiteral("~");
    QCOMPARE(sortedBy(changed), mapOrder(changed));
    QCOMPARE(sortedBy(table), mapOrder(table));
    // More lists than are kept, then the first again.
    for (int i = 0; i < 6; ++i) {
        // Each list is the table with one more name, "0" to "5". Asking for six of them and then
        // for the table once more shows that a result is right whether it was kept or worked out
        // anew.
        QStringList other = table;
        other.append(QString::number(i));
        QCOMPARE(sortedBy(other), mapOrder(other));
    }
    QCOMPARE(sortedBy(table.mid(1)), mapOrder(table.mid(1)));
    QCOMPARE(sortedBy(table), mapOrder(table));

    // A name asked twice: both places, in the order asked.
    const QStringList twice = {QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("a")};
    // "a" stands at places 1 and 3 and "b" at 0 and 2. Equal names keep the order of their places,
    // so the result is 1, 3, 0, 2.
    QCOMPARE(qopekKeyOrderOf(twice), (QVector<int>{1, 3, 0, 2}));
    // The same over a list long enough to be sorted in parts.
    QStringList many;
    // Gives 80 entries made of just the names "0" to "6", so there are many equal neighbours after
    // sorting.
    for (int i = 0; i < 40; ++i)
        many << QStringLiteral("%1").arg(i % 7) << QStringLiteral("%1").arg((i * 3) % 5);
    const QVector<int> order = qopekKeyOrderOf(many);
    for (int i = 1; i < order.size(); ++i) {
        const QString& before = many.at(order.at(i - 1));
        const QString& after = many.at(order.at(i));
        // Neighbours must either rise by name or, for equal names, by place. The strict comparison
        // of the places would also catch a place returned twice in a row.
        QVERIFY(before < after || (before == after && order.at(i - 1) < order.at(i)));
    }
    QVERIFY(qopekKeyOrderOf(QStringList()).isEmpty());
}

// Two differences are tolerated: carriage returns in the texts, and whatever stands under a key
// containing "CheckSumDrvDevCU_r9782". The remaining rows make sure that neither exception reaches
// further than that.
void tst_QoPekValueMaps::isEqual_data()
{
    using Texts = QMap<QString, QString>;
    QTest::addColumn<Texts>("left");
    QTest::addColumn<Texts>("right");
    QTest::addColumn<bool>("equal");

    const Texts base{{"A", "1"}, {"B", "2"}};
    QTest::newRow("same texts") << base << base << true;
    QTest::newRow("both empty") << Texts() << Texts() << true;
    QTest::newRow("one entry more") << base << Texts{{"A", "1"}, {"B", "2"}, {"C", "3"}} << false;
    QTest::newRow("other key") << base << Texts{{"A", "1"}, {"C", "2"}} << false;
    QTest::newRow("other text") << base << Texts{{"A", "1"}, {"B", "3"}} << false;
    // Without the carriage returns both texts read "x\ny". The next row leaves a real difference,
    // y against z, after they are removed.
    QTest::newRow("carriage returns only") << Texts{{"A", "x\r\ny\r"}} << Texts{{"A", "x\ny"}} << true;
    QTest::newRow("carriage returns and more") << Texts{{"A", "x\r\ny"}} << Texts{{"A", "x\nz"}} << false;
    QTest::newRow("drive device checksum tolerated")
        << Texts{{"CheckSumDrvDevCU_r9782_1", "1A"}} << Texts{{"CheckSumDrvDevCU_r9782_1", "2B"}} << true;
    QTest::newRow("tolerated anywhere in the key")
        << Texts{{"XCheckSumDrvDevCU_r9782", "1"}} << Texts{{"XCheckSumDrvDevCU_r9782", "2"}} << true;
    // The same key in lower case is no exception, and neither is the neighbouring number r9781 in
    // the row after it.
    QTest::newRow("tolerance is case-sensitive")
        << Texts{{"checksumdrvdevcu_r9782_1", "1"}} << Texts{{"checksumdrvdevcu_r9782_1", "2"}} << false;
    QTest::newRow("other checksum not tolerated")
        << Texts{{"CheckSumDrvDevCU_r9781_1", "1"}} << Texts{{"CheckSumDrvDevCU_r9781_1", "2"}} << false;
    // The tolerated key comes first in map order. The comparison has to go on after it and find
    // the difference under "Z".
    QTest::newRow("difference after a tolerated one") << Texts{{"CheckSumDrvDevCU_r9782_0", "1"}, {"Z", "a"}}
                                                      << Texts{{"CheckSumDrvDevCU_r9782_0", "2"}, {"Z", "b"}} << false;
}

void tst_QoPekValueMaps::isEqual()
{
    using Texts = QMap<QString, QString>;
    QFETCH(Texts, left);
    QFETCH(Texts, right);
    QFETCH(bool, equal);

    // Names and attributes never count.
    TestSection leftSection(QStringLiteral("Left"));
    TestSection rightSection(QStringLiteral("Right"));
    for (auto it = left.constBegin(); it != left.constEnd(); ++it) {
        leftSection.setData(it.key(), it.value());
        leftSection.setAttribute(it.key(), QStringLiteral("textid"), QStringLiteral("True"));
    }
    for (auto it = right.constBegin(); it != right.constEnd(); ++it)
        rightSection.setData(it.key(), it.value());

    // Checked in both directions, since an extra entry could go unnoticed if the walk covered the
    // keys of one side only.
    QCOMPARE(leftSection.isEqual(&rightSection), equal);
    QCOMPARE(rightSection.isEqual(&leftSection), equal);
}

void tst_QoPekValueMaps::isEqualNull()
{
    TestSection section;
    QVERIFY(!section.isEqual(nullptr));
}

void tst_QoPekValueMaps::variantMapAttributes()
{
    QoPekVariantBasedMap map;
    // An attribute needs an existing value. The refused call must not leave an empty entry behind
    // either, as the next check shows.
    QVERIFY(!map.setAttribute(QStringLiteral("9501"), QStringLiteral("unit"), QStringLiteral("1")));
    QVERIFY(map.getAllAttributes().isEmpty());

    map.setData(QStringLiteral("9501"), 4);
    QVERIFY(map.setAttribute(QStringLiteral("9501"), QStringLiteral("unit"), QStringLiteral("1")));
    QVERIFY(map.setAttribute(QStringLiteral("9501"), QStringLiteral("unit"), QStringLiteral("2")));
    // The value map always appends; the last one of a name is the answer.
    QCOMPARE(attributeTexts(map.getAttributes(QStringLiteral("9501"))), (QStringList{"unit=1", "unit=2"}));
    QCOMPARE(map.getAttribute(QStringLiteral("9501"), QStringLiteral("unit")), QStringLiteral("2"));
    QCOMPARE(map.getAttribute(QStringLiteral("9501"), QStringLiteral("enum")), QString());
    QCOMPARE(map.getAttribute(QStringLiteral("9502"), QStringLiteral("unit")), QString());

    // Reading an absent key leaves the map as it was.
    QVERIFY(!map.getData(QStringLiteral("9502")).isValid());
    QVERIFY(map.getAttributes(QStringLiteral("9502")).isEmpty());
    // Reading through QMap's operator[] on a map that can be changed would have inserted "9502".
    // The key lists prove that neither the value nor the attribute lookup did so.
    QCOMPARE(map.getData().keys(), QStringList{"9501"});
    QCOMPARE(map.getAllAttributes().keys(), QStringList{"9501"});

    map.setData(QStringLiteral("9501"), 5);
    QCOMPARE(map.getData(QStringLiteral("9501")).toInt(), 5);
    // Handing over a whole map replaces the values instead of merging them: "9501" is gone and "1"
    // is left.
    map.setData(QMap<QString, QVariant>{{"1", 1}});
    QCOMPARE(map.getData().keys(), QStringList{"1"});
}

void tst_QoPekValueMaps::variantMapCopies()
{
    QoPekVariantBasedMap source;
    source.setData(QStringLiteral("9501"), 4);
    source.setAttribute(QStringLiteral("9501"), QStringLiteral("unit"), QStringLiteral("1"));

    // Both ways of copying must yield a map independent of the source. The changes made to the
    // source afterwards, value 7 and a second attribute, may not show in either copy.
    QoPekVariantBasedMap fromPointer(&source);
    QoPekVariantBasedMap copy(source);
    source.setData(QStringLiteral("9501"), 7);
    source.setAttribute(QStringLiteral("9501"), QStringLiteral("enum"), QStringLiteral("x"));
    for (const QoPekVariantBasedMap* pMap : {&fromPointer, &copy}) {
        QCOMPARE(pMap->getData(QStringLiteral("9501")).toInt(), 4);
        QCOMPARE(pMap->getAttributes(QStringLiteral("9501")).size(), 1);
    }

    // A null pointer as source gives an empty map. The cast settles that the constructor taking a
    // pointer is meant.
    QoPekVariantBasedMap fromNull(static_cast<QoPekVariantBasedMap*>(nullptr));
    QVERIFY(fromNull.getData().isEmpty());
    QVERIFY(fromNull.getAllAttributes().isEmpty());
}

void tst_QoPekValueMaps::stringMapAttributes()
{
    TestSection section;
    // As in the value map, a key without a text takes no attributes, and this holds for a single
    // attribute as well as for a whole list.
    QVERIFY(!section.setAttribute(QStringLiteral("A"), QStringLiteral("textid"), QStringLiteral("True")));
    QVERIFY(!section.setAttributes(QStringLiteral("A"), attrs({{"unit", "1"}})));
    QVERIFY(section.getAllAttributes().isEmpty());

    section.setData(QStringLiteral("A"), QStringLiteral("1"));
    QVERIFY(section.setAttribute(QStringLiteral("A"), QStringLiteral("type"), QStringLiteral("x")));
    QVERIFY(section.setAttribute(QStringLiteral("A"), QStringLiteral("type"), QStringLiteral("bitmap")));
    // The section map updates an attribute that is there.
    QCOMPARE(attributeTexts(section.getAttributes(QStringLiteral("A"))), QStringList{"type=bitmap"});

    // Setting a list appends it without looking for names already present, so "type" is there
    // twice afterwards. That is the starting point for the next call.
    QVERIFY(section.setAttributes(QStringLiteral("A"), attrs({{"unit", "1"}, {"type", "bitmap"}})));
    QCOMPARE(attributeTexts(section.getAttributes(QStringLiteral("A"))),
             (QStringList{"type=bitmap", "unit=1", "type=bitmap"}));
    // A single attribute is written to each entry with its name. Both "type" entries become "y",
    // while "unit" between them keeps its value and place.
    QVERIFY(section.setAttribute(QStringLiteral("A"), QStringLiteral("type"), QStringLiteral("y")));
    QCOMPARE(attributeTexts(section.getAttributes(QStringLiteral("A"))), (QStringList{"type=y", "unit=1", "type=y"}));
}

void tst_QoPekValueMaps::stringMapData()
{
    TestSection section(QStringLiteral("FctDbGL"));
    QCOMPARE(section.getSectionName(), QStringLiteral("FctDbGL"));
    // Asking for a missing key returns an empty text and must not create the key, which the
    // following check on the whole map confirms.
    QCOMPARE(section.getData(QStringLiteral("A")), QString());
    QVERIFY(section.getData().isEmpty());

    section.setData(QStringLiteral("A"), QStringLiteral("1"));
    section.setAttribute(QStringLiteral("A"), QStringLiteral("textid"), QStringLiteral("True"));
    section.setData(QStringLiteral("A"), QStringLiteral("2"));
    QCOMPARE(section.getData(QStringLiteral("A")), QStringLiteral("2"));

    // Clearing removes the texts alone; the section name stays. Code that reuses a cleared section
    // has to reckon with attributes from before.
    section.clearData();
    QVERIFY(section.getData().isEmpty());
    QCOMPARE(section.getSectionName(), QStringLiteral("FctDbGL"));
    // Attributes outlive the texts: a later text of the key finds them again.
    section.setData(QStringLiteral("A"), QStringLiteral("3"));
    QCOMPARE(attributeTexts(section.getAttributes(QStringLiteral("A"))), QStringList{"textid=True"});

    // The copy is taken while "A" is "3". Writing "4" to the original afterwards must not reach
    // it.
    TestSection copy(section);
    section.setData(QStringLiteral("A"), QStringLiteral("4"));
    QCOMPARE(copy.getData(QStringLiteral("A")), QStringLiteral("3"));
    QCOMPARE(copy.getSectionName(), QStringLiteral("FctDbGL"));
}

// Runs without a window system. The moc output is included below, as the class with Q_OBJECT is
// declared in this source file.
QTEST_GUILESS_MAIN(tst_QoPekValueMaps)
#include "tst_qopekvaluemaps.moc"
