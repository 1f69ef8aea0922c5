// The section model: elements added by name, their values and attributes,
// removal, prefixes and copies.

#include "foundation/qopektrace_p.h"
#include "qopekxmlfilebase.h"
#include "qopekxmlfileresultbase.h"
#include "qopekxmlfiletemplatebase.h"

#include <qotrc.h>

#include <QtTest>

namespace {

// A section as the test cases build them: the protected services made reachable.
class Section : public QoPekXmlFileBase
{
public:
    // The test pointer may be left out: the cases that build a section with no argument work on
    // its elements, prefixes and slots alone.
    explicit Section(QoPekTest* pTest = nullptr) : QoPekXmlFileBase(pTest) {}
    // Both update overrides do nothing and return 0, so the elements change only through the calls
    // a case makes itself.
    long updateDataFromXml() override { return 0; }
    long updateXmlFromData() override { return 0; }

    using QoPekXmlFileBase::addXmlElement;
    using QoPekXmlFileBase::isExistingElement;
    using QoPekXmlFileBase::m_mapXmlElements;
    using QoPekXmlFileBase::m_szConditionPrefix;
    using QoPekXmlFileBase::m_szProcedurePrefix;
    using QoPekXmlFileBase::m_szSuccessPrefix;
    using QoPekXmlFileBase::m_szTestPrefix;
    using QoPekXmlFileBase::m_vecXmlElements;
    using QoPekXmlFileBase::removeXmlElement;
    using QoPekXmlFileBase::setSlotValue;
    using QoPekXmlFileBase::setTestPrefix;
    using QoPekXmlFileBase::slotElement;
};

// Lets the cases copy and destroy a section through the result base; addXmlElement is made public
// so that there is an element whose copy can be checked.
class ResultSection : public QoPekXmlFileResultBase
{
public:
    explicit ResultSection(QoPekTest* pTest) : QoPekXmlFileResultBase(pTest) {}
    long updateDataFromXml() override { return 0; }
    long updateXmlFromData() override { return 0; }
    using QoPekXmlFileBase::addXmlElement;
};

class TemplateSection : public QoPekXmlFileTemplateBase
{
public:
    explicit TemplateSection(QoPekTest* pTest) : QoPekXmlFileTemplateBase(pTest) {}
    long updateDataFromXml() override { return 0; }
    long updateXmlFromData() override { return 0; }
    using QoPekXmlFileBase::addXmlElement;
};

// Joins the attributes as name=value in stored order, separated by semicolons. Order, repeated
// names and empty values therefore all show in a comparison: an attribute flag without a value
// gives "flag=", and an element without attributes gives an empty string.
QString attributesOf(const QoPekXmlTplElement* e)
{
    QStringList parts;
    for (const QoPekXmlAttribute& a : e->m_attributes)
        parts << a.m_szName + QLatin1Char('=') + a.m_szValue;
    return parts.join(QLatin1Char(';'));
}

// Name, value and attributes of every element, in list order.
QString dump(QoPekXmlFileBase& section)
{
    // Receives the section's own element pointers, not copies, so nothing is deleted here and the
    // vector must not outlive the elements.
    QVector<QoPekXmlTplElement*> elements;
    section.getXmlElements(elements);
    QStringList lines;
    // Each pointer is dereferenced, so the list must hold no null entry when a section is dumped.
    // The case that appends a null takes it out again before its next dump of that section.
    for (const QoPekXmlTplElement* e : elements)
        lines << QStringLiteral("%1=%2{%3}").arg(e->m_szName, e->m_szValue, attributesOf(e));
    return lines.join(QLatin1Char(' '));
}

// Switches the module's tracing on and starts with an empty capture. A failing QVERIFY leaves only
// this helper, not the calling case, though the case is still marked as failed.
void traceOn()
{
    QoTrc* module = pekTrcObj();
    QVERIFY(module);
    module->setBits(0x7FFFFFFF);
    // Drops the lines captured so far, so a later traced() call can only be satisfied by what the
    // case does after this point.
    QoTrc::clearCapture();
}

// Runs after each case, also after those that never traced, so a null module is accepted here
// while traceOn insists on one.
void traceOff()
{
    if (QoTrc* module = pekTrcObj())
        module->setBits(0);
}

// The trace lines are quoted exactly: detail goes into a line of its own.
bool traced(const QString& line)
{
    // Compares whole strings: a line that merely starts with the expected text does not count.
    // Where a case wants a partial match it uses filter() on the captured texts instead.
    return QoTrc::capturedTexts().contains(line);
}

// An address with no object behind it. Sections may store and copy this pointer, but code reached
// from these cases must not read through it.
QoPekTest* const s_someTest = reinterpret_cast<QoPekTest*>(uintptr_t(0x1000));

} // namespace

class TstQoPekXmlFileBase : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Capturing is enabled once for the whole run; what a case finds in it depends on traceOn,
    // which sets the bits and empties the capture.
    void initTestCase() { QoTrc::setCaptureEnabled(true); }
    // Qt Test calls this after every test function and data row, even a failed one, so the trace
    // bits set by one case do not carry over into the next.
    void cleanup() { traceOff(); }

    // The rows fix the attribute syntax: the text is cut at each dash, the part before the first
    // dash is dropped, and every remaining piece is split at blanks into a name and a value.
    void attributeSpecification_data()
    {
        QTest::addColumn<QString>("attributeText");
        QTest::addColumn<QString>("attributes");
        QTest::newRow("none") << ""
                              << "";
        QTest::newRow("textid") << "-textid True"
                                << "textid=True";
        QTest::newRow("skip element") << "-type SkipElement"
                                      << "type=SkipElement";
        QTest::newRow("png") << "-type PNG"
                             << "type=PNG";
        // With no dash in it, the whole text counts as the part before the first dash, so no
        // attribute results and the call still succeeds.
        QTest::newRow("without leading dash") << "textid True"
                                              << "";
        QTest::newRow("text before the first dash dropped") << "x-a 1"
                                                            << "a=1";
        QTest::newRow("two pieces in order") << "-type PNG-textid True"
                                             << "type=PNG;textid=True";
        // Splitting at single blanks gives "a", "" and "b". The value is the second part, which is
        // empty, and "b" is a further part that is ignored.
        QTest::newRow("two blanks give an empty value") << "-a  b"
                                                        << "a=";
        QTest::newRow("further pieces ignored") << "-a 1 2 3"
                                                << "a=1";
        QTest::newRow("no blank: empty value") << "-flag"
                                               << "flag=";
        // After the first dash the pieces are "", " v", "a 1" and "". The second starts with a
        // blank, so its name is empty too, and only "a 1" is left.
        QTest::newRow("empty names skipped") << "-- v-a 1-"
                                             << "a=1";
        // Repeated names are not merged, so an element can hold two attributes called a. Which of
        // them is read and which is written is checked in gettersAndSetters.
        QTest::newRow("names case-sensitive, kept twice") << "-a 1-A 2-a 3"
                                                          << "a=1;A=2;a=3";
    }

    void attributeSpecification()
    {
        QFETCH(QString, attributeText);
        QFETCH(QString, attributes);
        Section section;
        QCOMPARE(section.addXmlElement(QStringLiteral("E"), QStringLiteral("v"), attributeText, 42), 0L);
        QCOMPARE(section.m_vecXmlElements.size(), 1);
        const QoPekXmlTplElement* e = section.m_vecXmlElements.first();
        QCOMPARE(attributesOf(e), attributes);
        // The call is given no level and the element gets 0, while the type 42 must arrive
        // unchanged.
        QCOMPARE(e->m_iLevel, 0);
        QCOMPARE(e->m_iType, 42);
        QCOMPARE(e->m_szValue, QStringLiteral("v"));
        // The list and the map must hold the same pointer: the list gives the order, the map the
        // access by name, and a value set through one has to show in the other.
        QCOMPARE(section.m_mapXmlElements.value(QStringLiteral("E")), e);
    }

    void duplicateAddKeepsTheFirst()
    {
        Section section;
        traceOn();
        QCOMPARE(section.addXmlElement(QStringLiteral("Key"), QStringLiteral("first"), QString(), -1), 0L);
        // The repeated add returns 0 as well and discards both its value and its "-a 1", so a
        // caller can't tell from the result that nothing was added; the trace line below is the
        // sign of it.
        QCOMPARE(section.addXmlElement(QStringLiteral("Key"), QStringLiteral("second"), "-a 1", -1), 0L);
        // Names are case-sensitive, so "key" is an element of its own beside "Key".
        QCOMPARE(section.addXmlElement(QStringLiteral("key"), QStringLiteral("other"), QString(), -1), 0L);
        QCOMPARE(dump(section), QStringLiteral("Key=first{} key=other{}"));
        QVERIFY(traced(QStringLiteral("<-QoPekXmlFileBase::addXmlElement: elem already exist")));
    }

    void gettersAndSetters()
    {
        Section section;
        // An empty name is accepted like any other. As this element comes first, its name is what
        // getFirstXmlKey returns, the same result an empty section gives.
        section.addXmlElement(QString(), QString(), QString(), -1);
        section.addXmlElement(QStringLiteral("Info"), QString(), "-textid True-a 1-a 2", -1);
        section.addXmlElement(QStringLiteral("Plain"), QStringLiteral("p"), QString(), -1);
        QCOMPARE(section.getFirstXmlKey(), QString());

        QCOMPARE(section.setXmlValue(QStringLiteral("Plain"), QStringLiteral("q")), 0L);
        QCOMPARE(section.getXmlValue(QStringLiteral("Plain")), QStringLiteral("q"));

        // Four arguments: value and the first attribute of that name.
        QCOMPARE(
            section.setXmlValue(QStringLiteral("Info"), QStringLiteral("v"), QStringLiteral("a"), QStringLiteral("x")),
            0L);
        // Of the two attributes called a, the first went from 1 to x and the second kept its 2.
        // The element with the empty name is printed as "={}".
        QCOMPARE(dump(section), QStringLiteral("={} Info=v{textid=True;a=x;a=2} Plain=q{}"));
        // The last attribute of the name is read.
        QString value = QStringLiteral("stale");
        // After the write above, reading a gives 2 and not the x just written, since writing and
        // reading pick different attributes when a name occurs twice.
        QVERIFY(section.getXmlAttribute(QStringLiteral("Info"), QStringLiteral("a"), value));
        QCOMPARE(value, QStringLiteral("2"));
        QCOMPARE(section.setXmlAttribute(QStringLiteral("Info"), QStringLiteral("textid"), QStringLiteral("False")),
                 0L);
        QVERIFY(section.getXmlAttribute(QStringLiteral("Info"), QStringLiteral("textid"), value));
        QCOMPARE(value, QStringLiteral("False"));

        // The base has no defaults to offer: the result is empty although the element exists and
        // holds "q".
        QCOMPARE(section.getXmlDefaultValue(QStringLiteral("Plain")), QString());
    }

    // Nothing is ever created by a name or attribute the section lacks.
    void unknownNames()
    {
        Section section;
        section.addXmlElement(QStringLiteral("Info"), QStringLiteral("v"), "-textid True", -1);
        // Taken before the failing calls, so one comparison after them proves that none changed a
        // value, an attribute or the list.
        const QString before = dump(section);
        traceOn();

        QCOMPARE(section.getXmlValue(QStringLiteral("Missing")), QString());
        QVERIFY(traced(QStringLiteral("QoPekXmlFileBase::getXmlValue : Error: Element not found")));
        QString value = QStringLiteral("stale");
        QVERIFY(!section.getXmlAttribute(QStringLiteral("Missing"), QStringLiteral("textid"), value));
        // A failed read empties the output string instead of leaving "stale" in it, so the
        // caller's earlier content can't pass for a result.
        QCOMPARE(value, QString());
        QVERIFY(traced(QStringLiteral("QoPekXmlFileBase::getXmlAttribute : Error: Element not found")));
        value = QStringLiteral("stale");
        QVERIFY(!section.getXmlAttribute(QStringLiteral("Info"), QStringLiteral("other"), value));
        QCOMPARE(value, QString());

        QCOMPARE(section.setXmlValue(QStringLiteral("Missing"), QStringLiteral("x")), -1L);
        QVERIFY(traced(QStringLiteral("QoPekXmlFileBase::setXmlValue : Error: Element not found")));
        QCOMPARE(section.setXmlValue(QStringLiteral("Missing"), QStringLiteral("x"), QStringLiteral("textid"),
                                     QStringLiteral("y")),
                 -1L);
        QCOMPARE(section.setXmlAttribute(QStringLiteral("Missing"), QStringLiteral("textid"), QStringLiteral("y")),
                 -1L);
        QVERIFY(traced(QStringLiteral("QoPekXmlFileBase::setXmlAttribute : Error: Element not found")));
        QCOMPARE(section.setXmlAttribute(QStringLiteral("Info"), QStringLiteral("other"), QStringLiteral("y")), -1L);
        QVERIFY(traced(QStringLiteral("QoPekXmlFileBase::setXmlAttribute : Error: attribute not found")));
        // The element lookup is case-sensitive as well: "info" does not reach "Info", even though
        // the attribute exists there.
        QCOMPARE(section.setXmlAttribute(QStringLiteral("info"), QStringLiteral("textid"), QStringLiteral("y")), -1L);
        QCOMPARE(dump(section), before);
        // Asking for a name, or trying to set it, must not have left an entry for it in the map.
        QVERIFY(!section.isExistingElement(QStringLiteral("Missing")));

        // Four arguments with a missing attribute: the value is set all the same.
        QCOMPARE(section.setXmlValue(QStringLiteral("Info"), QStringLiteral("new"), QStringLiteral("other"),
                                     QStringLiteral("y")),
                 -1L);
        QVERIFY(traced(QStringLiteral("QoPekXmlFileBase::setXmlValue : Error: attribute not found")));
        // The value is written before the attribute is looked up, so -1 does not mean that nothing
        // happened: "v" has become "new" while the attributes are as before.
        QCOMPARE(dump(section), QStringLiteral("Info=new{textid=True}"));

        // A map entry without an element counts as missing.
        section.m_mapXmlElements.insert(QStringLiteral("Hollow"), nullptr);
        // This check only asks whether the map has the key, so it says yes to a null entry that
        // the getters and setters treat as missing.
        QVERIFY(section.isExistingElement(QStringLiteral("Hollow")));
        QCOMPARE(section.getXmlValue(QStringLiteral("Hollow")), QString());
        QCOMPARE(section.setXmlValue(QStringLiteral("Hollow"), QStringLiteral("x")), -1L);
        QVERIFY(!section.getXmlAttribute(QStringLiteral("Hollow"), QStringLiteral("a"), value));
        // Removal tells the two apart: a name the map does not know gives 0, as removeAndReAdd
        // shows, but a known name without an element gives -1 and the entry stays.
        QCOMPARE(section.removeXmlElement(QStringLiteral("Hollow")), -1L);
        section.m_mapXmlElements.remove(QStringLiteral("Hollow"));
    }

    void removeAndReAdd()
    {
        Section section;
        QCOMPARE(section.getFirstXmlKey(), QString());
        for (const char* name : {"A", "B", "C"})
            section.addXmlElement(QString::fromLatin1(name), QString::fromLatin1(name).toLower(), QString(), -1);
        QCOMPARE(section.getFirstXmlKey(), QStringLiteral("A"));

        traceOn();
        // Removing an unknown name counts as success, since the section lacks it afterwards either
        // way.
        QCOMPARE(section.removeXmlElement(QStringLiteral("Missing")), 0L);
        QCOMPARE(section.removeXmlElement(QStringLiteral("B")), 0L);
        QVERIFY(traced(QStringLiteral("<-QoPekXmlFileBase::removeXmlElement, name=B, lError=0x00000000")));
        QVERIFY(!section.isExistingElement(QStringLiteral("B")));
        QCOMPARE(dump(section), QStringLiteral("A=a{} C=c{}"));
        section.addXmlElement(QStringLiteral("B"), QStringLiteral("again"), QString(), -1);
        // The name is free again after the removal, and the new element goes to the end of the
        // list, not back to its former place between A and C.
        QCOMPARE(dump(section), QStringLiteral("A=a{} C=c{} B=again{}"));
        // Three names for three elements: the removed B left no second entry behind.
        QCOMPARE(section.m_mapXmlElements.size(), 3);

        // The map knows a name whose element the list does not hold: nothing changes.
        QoPekXmlTplElement stray(0, QStringLiteral("Stray"), QString(), -1);
        section.m_mapXmlElements.insert(QStringLiteral("Stray"), &stray);
        // The element lives on this function's stack, so the failing removal must neither delete
        // it nor drop its map entry.
        QCOMPARE(section.removeXmlElement(QStringLiteral("Stray")), -1L);
        // The error is traced as eight hexadecimal digits, so -1 reads 0xFFFFFFFF even where long
        // has 64 bits.
        QVERIFY(traced(QStringLiteral("<-QoPekXmlFileBase::removeXmlElement, name=Stray, lError=0xFFFFFFFF")));
        QVERIFY(section.isExistingElement(QStringLiteral("Stray")));
        // The stray element is declared after the section and destroyed before it, so its entry
        // must go first or the map would be left with a dangling pointer.
        section.m_mapXmlElements.remove(QStringLiteral("Stray"));
        QCOMPARE(dump(section), QStringLiteral("A=a{} C=c{} B=again{}"));
    }

    // A remembered element is forgotten when elements are removed or the
    // prefixes change: the slot then finds the element the name has now, never
    // one that was removed (or one of the section a copy came from).
    void slotsFollowTheElements()
    {
        Section section;
        section.setTestPrefix(QStringLiteral("P"), false, false);
        for (const char* name : {"PA", "PB", "QA"})
            section.addXmlElement(QString::fromLatin1(name), QString(), QString(), -1);
        const QString P = section.getTestPrefix(QString());
        // The name looked up is the prefix followed by the suffix: "P" and "A" lead to "PA", the
        // first element. From here on slot 0 may remember that element.
        QCOMPARE(section.slotElement(0, P, QLatin1String("A")), section.m_vecXmlElements.at(0));
        section.setSlotValue(1, P, QLatin1String("B"), QStringLiteral("b"));
        // Slot 1 was filled by setSlotValue with a Latin-1 suffix; asking again with a QString
        // must give the same element.
        QCOMPARE(section.slotElement(1, P, QStringLiteral("B")), section.m_vecXmlElements.at(1));
        QCOMPARE(section.slotElement(2, P, QLatin1String("Missing")), nullptr);
        // A negative slot number gives null even though "PA" exists.
        QCOMPARE(section.slotElement(-1, P, QLatin1String("A")), nullptr);
        QCOMPARE(dump(section), QStringLiteral("PA={} PB=b{} QA={}"));

        // (Another element comes first, so that it may take the removed one's memory.)
        section.removeXmlElement(QStringLiteral("PA"));
        // Slot 0 found this element before it was removed, so a pointer kept in the slot would now
        // lead to freed memory.
        QCOMPARE(section.slotElement(0, P, QLatin1String("A")), nullptr);
        section.addXmlElement(QStringLiteral("PX"), QString(), QString(), -1);
        section.addXmlElement(QStringLiteral("PA"), QString(), QString(), -1);
        section.setSlotValue(0, P, QLatin1String("A"), QStringLiteral("x"));
        QCOMPARE(dump(section), QStringLiteral("PB=b{} QA={} PX={} PA=x{}"));
        section.removeXmlElement(QStringLiteral("PX"));
        // Removing PX clears the slots although PA itself was not touched; the slot must find PA
        // again by name and write to it.
        section.setSlotValue(0, P, QLatin1String("A"), QStringLiteral("new"));

        section.setTestPrefix(QStringLiteral("Q"), false, false);
        // The same slot and suffix now stand for "QA". Had slot 0 kept its element across the
        // prefix change, "q" would have landed in PA.
        section.setSlotValue(0, section.getTestPrefix(QString()), QLatin1String("A"), QStringLiteral("q"));
        QCOMPARE(dump(section), QStringLiteral("PB=b{} QA=q{} PA=new{}"));

        // A copy remembers nothing of its source; an assigned section forgets what it had.
        Section copy(section);
        // Slot 0 of the source has just been used for its own QA. If the copy took that pointer
        // over, this write would change the source.
        copy.setSlotValue(0, QStringLiteral("Q"), QLatin1String("A"), QStringLiteral("copy"));
        QCOMPARE(dump(section), QStringLiteral("PB=b{} QA=q{} PA=new{}"));
        QCOMPARE(dump(copy), QStringLiteral("PB=b{} QA=copy{} PA=new{}"));
        section = copy;
        // The section's elements were replaced by the assignment, so slot 0 must lead to its new
        // QA, neither to the old one nor to the one in the copy.
        section.setSlotValue(0, QStringLiteral("Q"), QLatin1String("A"), QStringLiteral("assigned"));
        QCOMPARE(dump(copy), QStringLiteral("PB=b{} QA=copy{} PA=new{}"));
        QCOMPARE(dump(section), QStringLiteral("PB=b{} QA=assigned{} PA=new{}"));
    }

    void getXmlElementsReplacesTheVector()
    {
        Section section;
        section.addXmlElement(QStringLiteral("A"), QString(), QString(), -1);
        QoPekXmlTplElement other;
        // Starts with two foreign pointers, so a call that appended would return three entries
        // instead of the one the section has. The two elements still belong to this function.
        QVector<QoPekXmlTplElement*> elements{&other, &other};
        QCOMPARE(section.getXmlElements(elements), 0L);
        QCOMPARE(elements, section.m_vecXmlElements);
    }

    void prefixes_data()
    {
        // Each flag adds "Test" to one prefix: with "SBC", bCondition makes the condition prefix
        // "SBCTest" and bSuccess does the same for the success prefix, independently of each
        // other.
        QTest::addColumn<bool>("bCondition");
        QTest::addColumn<bool>("bSuccess");
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QString>("success");
        QTest::newRow("neither") << false << false << "SBC"
                                 << "SBC";
        QTest::newRow("condition") << true << false << "SBCTest"
                                   << "SBC";
        QTest::newRow("success") << false << true << "SBC"
                                 << "SBCTest";
        QTest::newRow("both") << true << true << "SBCTest"
                              << "SBCTest";
    }

    void prefixes()
    {
        QFETCH(bool, bCondition);
        QFETCH(bool, bSuccess);
        QFETCH(QString, condition);
        QFETCH(QString, success);
        Section section;
        QCOMPARE(section.getTestPrefix(QStringLiteral("Procedure")), QString());
        section.setTestPrefix(QStringLiteral("SBC"), bCondition, bSuccess);
        QCOMPARE(section.getTestPrefix(QStringLiteral("Procedure")), QStringLiteral("SBC"));
        // The argument makes no difference: another spelling or an empty string gives the same
        // prefix.
        QCOMPARE(section.getTestPrefix(QStringLiteral("procedure")), QStringLiteral("SBC"));
        QCOMPARE(section.getTestPrefix(QString()), QStringLiteral("SBC"));
        QCOMPARE(section.m_szConditionPrefix, condition);
        QCOMPARE(section.m_szSuccessPrefix, success);
        QCOMPARE(section.m_szProcedurePrefix, QStringLiteral("SBC"));
        QCOMPARE(section.m_szTestPrefix, QStringLiteral("SBC"));
    }

    // Copies own elements of their own; both can be changed and destroyed alone.
    void copiesAreDeep()
    {
        Section source(s_someTest);
        source.setTestPrefix(QStringLiteral("P"), true, false);
        source.addXmlElement(QStringLiteral("A"), QStringLiteral("a"), "-textid True", 3);
        source.addXmlElement(QStringLiteral("B"), QStringLiteral("b"), QString(), -1);

        // Created on the heap so that it can be destroyed in mid-case while the source is still in
        // use.
        auto* pCopy = new Section(source);
        pCopy->setXmlValue(QStringLiteral("A"), QStringLiteral("changed"));
        pCopy->setXmlAttribute(QStringLiteral("A"), QStringLiteral("textid"), QStringLiteral("False"));
        QCOMPARE(dump(source), QStringLiteral("A=a{textid=True} B=b{}"));
        QCOMPARE(dump(*pCopy), QStringLiteral("A=changed{textid=False} B=b{}"));
        QCOMPARE(pCopy->getTestPrefix(QStringLiteral("x")), QStringLiteral("P"));
        QCOMPARE(pCopy->m_szConditionPrefix, QStringLiteral("PTest"));
        QCOMPARE(pCopy->m_vecXmlElements.first()->m_iType, 3);
        QVERIFY(pCopy->m_vecXmlElements.first() != source.m_vecXmlElements.first());
        // The copied map has to lead to the copy's own elements. Pointers taken over from the
        // source would make a change by name hit the source.
        QCOMPARE(pCopy->m_mapXmlElements.value(QStringLiteral("B")), pCopy->m_vecXmlElements.at(1));
        delete pCopy;
        // Had the two shared any element, deleting the copy would have freed it and this read
        // would touch dead memory.
        QCOMPARE(source.getXmlValue(QStringLiteral("B")), QStringLiteral("b"));

        Section target;
        target.addXmlElement(QStringLiteral("Old"), QString(), QString(), -1);
        target = source;
        Section& alias = target;
        // Self-assignment must keep the elements: an operator that deleted its own before copying
        // would have nothing left to copy.
        target = alias;
        QVERIFY(!target.isExistingElement(QStringLiteral("Old")));
        // A removal after the assignment shows that the target's list and map fit together again,
        // and the source keeps its A.
        target.removeXmlElement(QStringLiteral("A"));
        QCOMPARE(dump(target), QStringLiteral("B=b{}"));
        QCOMPARE(dump(source), QStringLiteral("A=a{textid=True} B=b{}"));
    }

    // Read elements go onto the section's elements of their names, in the
    // list's order or not; the file's marks (type, textid) stay as the section
    // has them, the other attributes must exist.
    void readElementsSet()
    {
        Section section;
        section.addXmlElement(QStringLiteral("A"), QString(), QStringLiteral("-textid True"), -1);
        // The piece "unit " ends in a blank, so unit exists with an empty value. It has to exist,
        // because reading fills in attributes but does not add them.
        section.addXmlElement(QStringLiteral("B"), QString(), QStringLiteral("-unit -errorFlag False"), -1);
        section.addXmlElement(QStringLiteral("C"), QString(), QStringLiteral("-type PNG"), -1);
        section.addXmlElement(QStringLiteral("D"), QStringLiteral("old"), QString(), -1);
        const auto read = [](const char* szName, const char* szValue, const QVector<QoPekXmlAttribute>& attributes) {
            return QoPekXmlTplElement(1, QString::fromLatin1(szName), QString::fromLatin1(szValue), attributes, -1);
        };
        traceOn();
        // The position is passed along through all calls of one pass. The order A, C, D, B departs
        // from the section's, so C is found past B and B is found after D.
        int iNext = 0;
        QCOMPARE(section.setReadXmlElement(read("A", "a", {{"textid", "False"}}), iNext), 0L);
        QCOMPARE(section.setReadXmlElement(read("C", "c", {{"type", "TestResult"}}), iNext), 0L);
        QCOMPARE(section.setReadXmlElement(read("D", "d", {}), iNext), 0L);
        QCOMPARE(section.setReadXmlElement(read("B", "b", {{"unit", "mm"}, {"errorFlag", "True"}}), iNext), 0L);
        QCOMPARE(dump(section), QStringLiteral("A=a{textid=True} B=b{unit=mm;errorFlag=True} C=c{type=PNG} D=d{}"));
        // Leaving out the differing textid and type is not an error, so no trace line may mention
        // one.
        QCOMPARE(QoTrc::capturedTexts().filter(QStringLiteral("Error")), QStringList());

        // Again from the start, in order; then what the section lacks.
        iNext = 0;
        for (const char* szName : {"A", "B", "C", "D"})
            QCOMPARE(section.setReadXmlElement(read(szName, "again", {}), iNext), 0L);
        // One unknown attribute makes the result -1 but does not undo the rest: value "b" and
        // errorFlag "False" are set, and unit keeps "mm" because the read element does not mention
        // it.
        QCOMPARE(section.setReadXmlElement(read("B", "b", {{"errorFlag", "False"}, {"other", "x"}}), iNext), -1L);
        QVERIFY(traced(QStringLiteral("QoPekXmlFileBase::setXmlAttribute : name=B, attribute=other")));
        QCOMPARE(section.setReadXmlElement(read("Missing", "m", {{"textid", "True"}, {"unit", "mm"}}), iNext), -1L);
        QVERIFY(traced(QStringLiteral("QoPekXmlFileBase::setXmlValue : name=Missing")));
        // Once, for the unit: the text id is the file's mark.
        QCOMPARE(
            QoTrc::capturedTexts().filter(QStringLiteral("QoPekXmlFileBase::setXmlAttribute : name=Missing")).size(),
            1);
        QCOMPARE(dump(section),
                 QStringLiteral("A=again{textid=True} B=b{unit=mm;errorFlag=False} C=again{type=PNG} D=again{}"));
    }

    // The instances of a test type are copies of one section: each finds its
    // own elements by name, also after it or another copy added or removed some.
    void copiesFindTheirOwnElements()
    {
        Section source(s_someTest);
        for (const char* name : {"A", "B", "C", "D"})
            source.addXmlElement(QString::fromLatin1(name), QString::fromLatin1(name).toLower(), QString(), -1);
        Section first(source);
        Section second(source);
        // Removing B shifts C and D forward in this copy only; lookups by name in the other copy
        // and in the source must not be affected by the new positions.
        QCOMPARE(first.removeXmlElement(QStringLiteral("B")), 0L);
        first.addXmlElement(QStringLiteral("E"), QStringLiteral("e"), QString(), -1);
        for (const char* name : {"A", "C", "D", "E"})
            QCOMPARE(first.setXmlValue(QString::fromLatin1(name), QStringLiteral("first %1").arg(name)), 0L);
        QCOMPARE(dump(first), QStringLiteral("A=first A{} C=first C{} D=first D{} E=first E{}"));
        // A, C, D and E: the name of the removed element is gone from the map and the added one is
        // in it.
        QCOMPARE(first.m_mapXmlElements.size(), 4);
        QVERIFY(!first.isExistingElement(QStringLiteral("B")));
        QCOMPARE(dump(second), QStringLiteral("A=a{} B=b{} C=c{} D=d{}"));
        QVERIFY(!second.isExistingElement(QStringLiteral("E")));
        QCOMPARE(second.getXmlValue(QStringLiteral("B")), QStringLiteral("b"));
        QCOMPARE(dump(source), QStringLiteral("A=a{} B=b{} C=c{} D=d{}"));

        // A copy of the changed copy, and elements removed that came with a copy.
        Section third(first);
        QCOMPARE(third.getXmlValue(QStringLiteral("E")), QStringLiteral("first E"));
        for (const char* name : {"A", "D", "E"})
            QCOMPARE(third.removeXmlElement(QString::fromLatin1(name)), 0L);
        QCOMPARE(third.setXmlValue(QStringLiteral("C"), QStringLiteral("third C")), 0L);
        third.addXmlElement(QStringLiteral("A"), QStringLiteral("again"), QString(), -1);
        QCOMPARE(dump(third), QStringLiteral("C=third C{} A=again{}"));
        // Only C was left when A was added again, so the new A stands at index 1 and its name must
        // lead there, not to the removed element.
        QCOMPARE(third.m_mapXmlElements.value(QStringLiteral("A")), third.m_vecXmlElements.at(1));
        // Replaces four elements by two in another order, so the target's names must be matched to
        // the new list.
        second = third;
        QCOMPARE(dump(second), QStringLiteral("C=third C{} A=again{}"));
        QCOMPARE(dump(first), QStringLiteral("A=first A{} C=first C{} D=first D{} E=first E{}"));

        // Names without an element in the list are not copied.
        source.m_mapXmlElements.insert(QStringLiteral("Hollow"), nullptr);
        source.m_vecXmlElements.append(nullptr);
        Section fourth(source);
        // The null entry is needed only for the copy just made and has to go before the source is
        // dumped or copied again.
        source.m_vecXmlElements.removeLast();
        source.m_mapXmlElements.remove(QStringLiteral("Hollow"));
        QVERIFY(!fourth.isExistingElement(QStringLiteral("Hollow")));
        QCOMPARE(dump(fourth), QStringLiteral("A=a{} B=b{} C=c{} D=d{}"));
        // The null was skipped rather than copied as a gap, and D is still found at index 3.
        QCOMPARE(fourth.m_mapXmlElements.value(QStringLiteral("D")), fourth.m_vecXmlElements.at(3));
        QoPekXmlTplElement stray(0, QStringLiteral("Stray"), QString(), -1);
        source.m_mapXmlElements.insert(QStringLiteral("Stray"), &stray);
        Section fifth(source);
        source.m_mapXmlElements.remove(QStringLiteral("Stray"));
        QVERIFY(!fifth.isExistingElement(QStringLiteral("Stray")));
        // A copy takes the names from the elements in the list, so an entry that only the map
        // knows is dropped and four remain.
        QCOMPARE(fifth.m_mapXmlElements.size(), 4);
        QCOMPARE(dump(fifth), QStringLiteral("A=a{} B=b{} C=c{} D=d{}"));
        // A name set to another element leads to that one; a copy takes the list's.
        QoPekXmlTplElement* pA = source.m_mapXmlElements.value(QStringLiteral("A"));
        source.m_mapXmlElements.insert(QStringLiteral("A"), &stray);
        QCOMPARE(source.m_mapXmlElements.value(QStringLiteral("A")), &stray);
        // Inserting under a known name replaces its entry, so the count stays at 4 while A now
        // leads outside the list.
        QCOMPARE(source.m_mapXmlElements.size(), 4);
        Section sixth(source);
        // Puts the source's own element back, since the stray one is destroyed before the source
        // is.
        source.m_mapXmlElements.insert(QStringLiteral("A"), pA);
        // The stray element has an empty value, so "a" proves that the copy followed the list and
        // not the changed map entry.
        QCOMPARE(sixth.getXmlValue(QStringLiteral("A")), QStringLiteral("a"));
    }

    void sectionBases()
    {
        ResultSection result(s_someTest);
        result.addXmlElement(QStringLiteral("Key"), QStringLiteral("k"), QString(), -1);
        ResultSection resultCopy(result);
        QCOMPARE(dump(resultCopy), QStringLiteral("Key=k{}"));
        // The result base also returns an empty default for a name that exists and has a value.
        QCOMPARE(resultCopy.getXmlDefaultValue(QStringLiteral("Key")), QString());

        TemplateSection tpl(s_someTest);
        tpl.addXmlElement(QStringLiteral("Name"), QStringLiteral("n"), QString(), -1);
        TemplateSection tplCopy(s_someTest);
        tplCopy = tpl;
        QCOMPARE(dump(tplCopy), QStringLiteral("Name=n{}"));

        // Destroyed through the base, as the logic does.
        QoPekXmlFileBase* pSection = new ResultSection(result);
        // Deleting through a base pointer is only defined with a virtual destructor; without one
        // the derived part would not be destroyed properly.
        delete pSection;
        QCOMPARE(dump(result), QStringLiteral("Key=k{}"));
    }
};

// Provides a main() with a QCoreApplication and no GUI. The moc output is included after it
// because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(TstQoPekXmlFileBase)
#include "tst_qopekxmlfilebase.moc"
