// Test subtypes, axis and safe directions, SG and SLS levels.

#include "qopeksubtypes.h"

#include <QtTest>

namespace {

// The six static conversions of one direction kind.
struct DirectionOps
{
    // The pointers are plain function pointers, which works because the conversions are static
    // members. Both direction classes have to offer the same six signatures, or the tables below
    // stop compiling.
    QString (*idFromIndex)(int);
    int (*indexFromId)(const QString&);
    QString (*comboTextFromIndex)(int);
    QString (*comboTextFromId)(const QString&);
    QString (*templateTextFromId)(const QString&);
    QString (*idFromTemplateText)(const QString&);
};

// The entries fill the struct by position. The members that turn a text into a text share one
// pointer type, as do the two that turn an index into a text, so swapping two of them still
// compiles and shows up only as failing rows.
const DirectionOps s_axisOps = {
    &QoPekAxisDirections::getIdFromIndex,        &QoPekAxisDirections::getIndexFromId,
    &QoPekAxisDirections::getComboTextFromIndex, &QoPekAxisDirections::getComboTextFromId,
    &QoPekAxisDirections::getTemplateTextFromId, &QoPekAxisDirections::getIdFromTemplateText};
const DirectionOps s_safeOps = {
    &QoPekSafeDirections::getIdFromIndex,        &QoPekSafeDirections::getIndexFromId,
    &QoPekSafeDirections::getComboTextFromIndex, &QoPekSafeDirections::getComboTextFromId,
    &QoPekSafeDirections::getTemplateTextFromId, &QoPekSafeDirections::getIdFromTemplateText};

const DirectionOps& opsOf(const QString& kind)
{
    // Just the exact text "axis" selects the axis table; anything else falls through to the safe
    // directions. A third kind would need its own branch here before rows could use it.
    return kind == QLatin1String("axis") ? s_axisOps : s_safeOps;
}

} // namespace

// The tests are pairs: Qt Test calls a function ending in _data first, then runs the function of
// the same name once per row. The subtype tests go through the shared QoPekSubTypes object, while
// the direction and level tests call static conversions and need no object. Rows carry the
// out-of-range and unknown inputs next to the valid ones, so the fallback answers are pinned down
// too.
class TstQoPekSubTypes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after each test function and after each data row, so getInstance() in the next one
    // builds its tables anew. The direction and level tests create no object, so this call also
    // has to work without one.
    void cleanup() { QoPekSubTypes::destroyInstance(); }

    void subTypeTable_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("name");
        // The position in this list is the expected enum value: SPL is 0, E_PS is 5 and
        // E_KX31_ENC_SBC is 12. Inserting a subtype in the middle of the enum shifts the later
        // ones and has to be mirrored here.
        const char* const names[] = {"SPL",        "B_CU",       "B_PS",          "B_CU_SBC",     "B_PS_SBC",
                                     "E_PS",       "E_PS_ENC",   "E_PS_SBC",      "E_PS_ENC_SBC", "E_KX31",
                                     "E_KX31_ENC", "E_KX31_SBC", "E_KX31_ENC_SBC"};
        // The bound is the length of the list above and has to grow with it. The name serves both
        // as row tag and as expected text.
        for (int i = 0; i < 13; ++i)
            QTest::newRow(names[i]) << i << QString::fromLatin1(names[i]);
    }

    void subTypeTable()
    {
        QFETCH(int, value);
        QFETCH(QString, name);
        QoPekSubTypes* pSubTypes = QoPekSubTypes::getInstance();
        QCOMPARE(pSubTypes->getName(static_cast<QoPekSubTypes::SubType>(value)), name);
        // Checks the way back, so that name and value map onto each other in both directions. The
        // int() cast is needed because QCOMPARE wants the same type on both sides.
        QCOMPARE(int(pSubTypes->getSubType(name)), value);
    }

    void subTypeOutsideTable_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("lower case") << QStringLiteral("spl");
        // This row proves that the lookup respects case. A lookup that ignored case would return
        // E_PS here, whereas "spl" gives SPL either way.
        QTest::newRow("lower case of another") << QStringLiteral("e_ps");
        QTest::newRow("empty") << QString();
        // The name is not trimmed before the lookup; otherwise this would find B_CU.
        QTest::newRow("trailing blank") << QStringLiteral("B_CU ");
        // The text occurs as the end of real names such as B_CU_SBC, so the row rules out a match
        // on part of a name.
        QTest::newRow("unknown") << QStringLiteral("SBC");
    }

    void subTypeOutsideTable()
    {
        QFETCH(QString, name);
        // SPL is both a real subtype and the answer for an unknown name. A caller cannot tell the
        // two apart from the result alone.
        QCOMPARE(QoPekSubTypes::getInstance()->getSubType(name), QoPekSubTypes::SPL);
    }

    void subTypeNameOutsideRange()
    {
        QoPekSubTypes* pSubTypes = QoPekSubTypes::getInstance();
        // 13 is the first value past the table and -1 the last one before it. Both must give an
        // empty name instead of reading outside the table.
        QCOMPARE(pSubTypes->getName(static_cast<QoPekSubTypes::SubType>(13)), QString());
        QCOMPARE(pSubTypes->getName(static_cast<QoPekSubTypes::SubType>(-1)), QString());
    }

    void singletonLifecycle()
    {
        QoPekSubTypes* pFirst = QoPekSubTypes::getInstance();
        QVERIFY(pFirst);
        QCOMPARE(QoPekSubTypes::getInstance(), pFirst);

        // The copy has to be taken while the object still exists, because the next call destroys
        // the source. The lookups that follow then run on the copy alone, once in each direction.
        QoPekSubTypes copy(*pFirst);
        QoPekSubTypes::destroyInstance();
        QoPekSubTypes::destroyInstance(); // harmless without an object
        // The copy holds its own tables.
        QCOMPARE(copy.getName(QoPekSubTypes::E_KX31_ENC_SBC), QStringLiteral("E_KX31_ENC_SBC"));
        QCOMPARE(copy.getSubType(QStringLiteral("B_PS_SBC")), QoPekSubTypes::B_PS_SBC);

        // After the destruction getInstance() must build a new, filled object. Its address is not
        // compared with pFirst, since the allocator may hand out the same memory again.
        QoPekSubTypes* pSecond = QoPekSubTypes::getInstance();
        QVERIFY(pSecond);
        QCOMPARE(pSecond->getName(QoPekSubTypes::E_PS), QStringLiteral("E_PS"));
        // Assigns over a copy that already holds tables, which is a different path from the copy
        // constructor above.
        copy = *pSecond;
        QCOMPARE(copy.getSubType(QStringLiteral("E_PS_ENC")), QoPekSubTypes::E_PS_ENC);
    }

    void directionsByIndex_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("comboText");

        // For an axis the id and the combo text differ by the prefix AXDIR_, while the safe
        // directions use one text for both. Index 2 is the first past the end and gives empty
        // texts for either kind.
        QTest::newRow("axis 0") << "axis" << 0 << "POSITIVE"
                                << "AXDIR_POSITIVE";
        QTest::newRow("axis 1") << "axis" << 1 << "NEGATIVE"
                                << "AXDIR_NEGATIVE";
        QTest::newRow("axis 2") << "axis" << 2 << ""
                                << "";
        QTest::newRow("axis -1") << "axis" << -1 << ""
                                 << "";
        QTest::newRow("safe 0") << "safe" << 0 << "SDI_POSITIVE"
                                << "SDI_POSITIVE";
        QTest::newRow("safe 1") << "safe" << 1 << "SDI_NEGATIVE"
                                << "SDI_NEGATIVE";
        QTest::newRow("safe 2") << "safe" << 2 << ""
                                << "";
    }

    void directionsByIndex()
    {
        QFETCH(QString, kind);
        QFETCH(int, index);
        QFETCH(QString, id);
        QFETCH(QString, comboText);
        const DirectionOps& ops = opsOf(kind);
        QCOMPARE(ops.idFromIndex(index), id);
        QCOMPARE(ops.comboTextFromIndex(index), comboText);
    }

    void directionsById_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("comboText");
        QTest::addColumn<QString>("templateText");

        QTest::newRow("axis positive") << "axis"
                                       << "POSITIVE" << 0 << "AXDIR_POSITIVE"
                                       << "True";
        QTest::newRow("axis negative") << "axis"
                                       << "NEGATIVE" << 1 << "AXDIR_NEGATIVE"
                                       << "False";
        // An unknown id gives index -1 and an empty combo text, but the template text still falls
        // back to the negative one. "positive" therefore yields "False", and reading that back
        // gives NEGATIVE.
        QTest::newRow("axis lower case") << "axis"
                                         << "positive" << -1 << ""
                                         << "False";
        QTest::newRow("axis empty") << "axis"
                                    << "" << -1 << ""
                                    << "False";
        // The combo text is not accepted in place of the id, although it names the same direction.
        QTest::newRow("axis combo text as id") << "axis"
                                               << "AXDIR_POSITIVE" << -1 << ""
                                               << "False";
        QTest::newRow("safe positive") << "safe"
                                       << "SDI_POSITIVE" << 0 << "SDI_POSITIVE"
                                       << "SDI+";
        QTest::newRow("safe negative") << "safe"
                                       << "SDI_NEGATIVE" << 1 << "SDI_NEGATIVE"
                                       << "SDI-";
        QTest::newRow("safe lower case") << "safe"
                                         << "sdi_positive" << -1 << ""
                                         << "SDI-";
        // POSITIVE is a valid axis id but not a safe one, so the two kinds do not accept each
        // other's ids.
        QTest::newRow("safe unknown") << "safe"
                                      << "POSITIVE" << -1 << ""
                                      << "SDI-";
    }

    void directionsById()
    {
        QFETCH(QString, kind);
        QFETCH(QString, id);
        QFETCH(int, index);
        QFETCH(QString, comboText);
        QFETCH(QString, templateText);
        const DirectionOps& ops = opsOf(kind);
        QCOMPARE(ops.indexFromId(id), index);
        QCOMPARE(ops.comboTextFromId(id), comboText);
        QCOMPARE(ops.templateTextFromId(id), templateText);
    }

    void directionsFromTemplateText_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("templateText");
        QTest::addColumn<QString>("id");

        QTest::newRow("axis True") << "axis"
                                   << "True"
                                   << "POSITIVE";
        // Template texts are compared without regard to case, unlike the ids above. The positive
        // text has to match; the other texts in this table, including the empty one and the id
        // itself, give the negative direction.
        QTest::newRow("axis TRUE") << "axis"
                                   << "TRUE"
                                   << "POSITIVE";
        QTest::newRow("axis true") << "axis"
                                   << "true"
                                   << "POSITIVE";
        QTest::newRow("axis False") << "axis"
                                    << "False"
                                    << "NEGATIVE";
        QTest::newRow("axis id as text") << "axis"
                                         << "POSITIVE"
                                         << "NEGATIVE";
        QTest::newRow("axis empty") << "axis"
                                    << ""
                                    << "NEGATIVE";
        QTest::newRow("safe SDI+") << "safe"
                                   << "SDI+"
                                   << "SDI_POSITIVE";
        QTest::newRow("safe sdi+") << "safe"
                                   << "sdi+"
                                   << "SDI_POSITIVE";
        QTest::newRow("safe SDI-") << "safe"
                                   << "SDI-"
                                   << "SDI_NEGATIVE";
        QTest::newRow("safe id as text") << "safe"
                                         << "SDI_POSITIVE"
                                         << "SDI_NEGATIVE";
        QTest::newRow("safe empty") << "safe"
                                    << ""
                                    << "SDI_NEGATIVE";
    }

    void directionsFromTemplateText()
    {
        QFETCH(QString, kind);
        QFETCH(QString, templateText);
        QFETCH(QString, id);
        QCOMPARE(opsOf(kind).idFromTemplateText(templateText), id);
    }

    void levelToString_data()
    {
        QTest::addColumn<bool>("sls");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("text");

        // The rows sit on the edges of the ranges: SG has texts for 1 to 3 and SLS for 1 to 4.
        // Level 0 and the first level above the range give an empty text.
        QTest::newRow("SG 0") << false << 0 << "";
        QTest::newRow("SG 1") << false << 1 << "SG1";
        QTest::newRow("SG 3") << false << 3 << "SG3";
        QTest::newRow("SG 4") << false << 4 << "";
        QTest::newRow("SG -1") << false << -1 << "";
        QTest::newRow("SLS 0") << true << 0 << "";
        QTest::newRow("SLS 1") << true << 1 << "SLS1";
        QTest::newRow("SLS 4") << true << 4 << "SLS4";
        QTest::newRow("SLS 5") << true << 5 << "";
    }

    void levelToString()
    {
        QFETCH(bool, sls);
        QFETCH(int, level);
        QFETCH(QString, text);
        QCOMPARE(sls ? QoPekSlsLevel::getStringFromLevel(level) : QoPekSgLevel::getStringFromLevel(level), text);
    }

    void levelFromString_data()
    {
        QTest::addColumn<bool>("sls");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("level");

        QTest::newRow("SG1") << false << "SG1" << 1;
        // Parsing does not apply the range of levelToString: SG0 gives 0 and SG9 gives 9, though
        // levels 0 and 4 have no text. Code that needs an existing level has to check the number
        // itself.
        QTest::newRow("SG0") << false << "SG0" << 0;
        QTest::newRow("SG9") << false << "SG9" << 9;
        // The prefix must be followed by exactly one digit, so a second digit makes the text
        // invalid and gives -1 instead of 1 or 10.
        QTest::newRow("SG10") << false << "SG10" << -1;
        QTest::newRow("sg1") << false << "sg1" << -1;
        QTest::newRow("SG") << false << "SG" << -1;
        QTest::newRow("SGx") << false << "SGx" << -1;
        QTest::newRow("SG blank") << false << "SG " << -1;
        // U+0663 is a decimal digit in Unicode, and QChar::isDigit() would accept it. The expected
        // -1 means that just the ASCII digits count.
        QTest::newRow("SG arabic-indic digit") << false << QStringLiteral("SG\u0663") << -1;
        QTest::newRow("SLS3 as SG") << false << "SLS3" << -1;
        QTest::newRow("empty SG") << false << "" << -1;
        QTest::newRow("SLS1") << true << "SLS1" << 1;
        QTest::newRow("SLS7") << true << "SLS7" << 7;
        QTest::newRow("SLS10") << true << "SLS10" << -1;
        QTest::newRow("Sls1") << true << "Sls1" << -1;
        QTest::newRow("SG1 as SLS") << true << "SG1" << -1;
        QTest::newRow("empty SLS") << true << "" << -1;
    }

    void levelFromString()
    {
        QFETCH(bool, sls);
        QFETCH(QString, text);
        QFETCH(int, level);
        QCOMPARE(sls ? QoPekSlsLevel::getLevelFromString(text) : QoPekSgLevel::getLevelFromString(text), level);
    }

    void levelTextsIgnoreLocale()
    {
        // With this default locale, number formatting that follows the locale could write other
        // digits than 0 to 9. The level texts must not depend on it, since levelFromString accepts
        // ASCII digits.
        QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
        const QString szSg = QoPekSgLevel::getStringFromLevel(2);
        const QString szSls = QoPekSlsLevel::getStringFromLevel(3);
        // The locale is put back before the comparisons because QCOMPARE returns from the function
        // when it fails. Otherwise a failure here would leave the Arabic locale set for whatever
        // runs next.
        QLocale::setDefault(QLocale::c());
        QCOMPARE(szSg, QStringLiteral("SG2"));
        QCOMPARE(szSls, QStringLiteral("SLS3"));
    }
};

// Supplies main() with a QCoreApplication, so the test runs without a display. The moc file is
// included below it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TstQoPekSubTypes)
#include "tst_qopeksubtypes.moc"
