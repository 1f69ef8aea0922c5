/*
 * Reads the XML description of a simulated machine and brings it into the simulator in two phases.
 * A Loader walks the document once, checks it strictly and queues closures in m_ops instead of
 * touching the areas. Only after the whole document has passed does loadMachineData() reset the
 * control and run the closures, so a faulty document leaves the running state as it was. The parse
 * methods start with the reader on their element's start tag and return true with it on the
 * matching end tag. loadOverviewData() uses the same class for a lone <overview> and applies
 * nothing.
 */
#include "qosimmachine.h"

#include "qosimalarms.h"
#include "qosimchecksums.h"
#include "qosimcontrol.h"
#include "qosimdrives.h"
#include "qosimmd.h"
#include "qosimtexts.h"
#include "qosimtrace.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QVector>
#include <QXmlStreamReader>

#include "qosimscenario.h"
#include "qosimspl.h"

#include <functional>
#include <utility>

namespace QoSim {

namespace {

// Access areas of the machine-data service, as the stand-in numbers them.
constexpr long s_lAreaGeneral = 2;
// For the <md> elements inside an <axis>; the unit within this area is the axis number.
constexpr long s_lAreaAxis = 4;
// Default for drives and modules; like the control unit's default below, it can be overridden by
// an "area" attribute.
constexpr long s_lAreaDrive = 5;
constexpr long s_lAreaCu = 6;
// Largest number of paths one ranged <var> may expand to: 1 to 4096 gives 4096 paths and passes, 0
// to 4096 gives 4097 and is refused.
constexpr int s_iMaxRange = 4096;

// Unsigned numbers are decimal or "0x" hexadecimal, never octal.
bool toULong(const QString& text, unsigned long* out)
{
    const QString t = text.trimmed();
    // Starts as false so that a signed text, which neither branch converts, is refused just like
    // an empty one. " 0x1F " gives 31 and "010" gives 10.
    bool ok = false;
    qulonglong value = 0;
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = t.mid(2).toULongLong(&ok, 16);
    else if (!t.startsWith(QLatin1Char('-')) && !t.startsWith(QLatin1Char('+')))
        value = t.toULongLong(&ok, 10);
    // Holds the result to 32 bits whatever the width of unsigned long: 4294967295 passes,
    // 4294967296 does not. On failure *out keeps its old value.
    if (!ok || value > 0xFFFFFFFFull)
        return false;
    *out = static_cast<unsigned long>(value);
    return true;
}

// Signed counterpart of toULong(), also limited to 32 bits and also leaving *out alone on failure.
bool toLong(const QString& text, long* out)
{
    const QString t = text.trimmed();
    // A hexadecimal text is taken as a 32-bit pattern, not as a magnitude: 0xFFFFFFFF is read as
    // 4294967295 and the casts turn it into -1. The same number in decimal is refused below
    // because it exceeds INT32_MAX.
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        unsigned long value = 0;
        if (!toULong(t, &value))
            return false;
        *out = static_cast<long>(static_cast<int32_t>(static_cast<uint32_t>(value)));
        return true;
    }
    bool ok = false;
    const qlonglong value = t.toLongLong(&ok, 10);
    if (!ok || value < INT32_MIN || value > INT32_MAX)
        return false;
    *out = static_cast<long>(value);
    return true;
}

// A value as the control would deliver it: typed by `type`, or by its look.
bool toValue(const QString& text, const QString& type, QVariant* out)
{
    static const QRegularExpression integer(QStringLiteral("^[+-]?\\d+$"));
    // Accepts "5.", ".5" and "1e3". It also matches plain digits, which is why the integer pattern
    // has to be tried first.
    static const QRegularExpression real(QStringLiteral("^[+-]?(\\d+\\.\\d*|\\.\\d+|\\d+)([eE][+-]?\\d+)?$"));
    bool ok = true;
    // Without a type the look decides. Neither pattern allows spaces or a "0x" prefix, so "0x10"
    // stays a string here, while type "int" makes it 16.
    if (type.isEmpty()) {
        if (integer.match(text).hasMatch()) {
            // A number beyond 32 bits is kept as a 64-bit value, so 3000000000 becomes a
            // qlonglong. Digits that do not fit 64 bits make the conversion fail, and the value is
            // refused rather than turned into a double.
            const qlonglong value = text.toLongLong(&ok, 10);
            if (ok && value >= INT32_MIN && value <= INT32_MAX)
                *out = QVariant(static_cast<int>(value));
            else if (ok)
                *out = QVariant(value);
            return ok;
        }
        if (real.match(text).hasMatch()) {
            *out = QVariant(text.toDouble(&ok));
            return ok;
        }
        *out = QVariant(text);
        return true;
    }
    if (type == QLatin1String("string")) {
        *out = QVariant(text);
    } else if (type == QLatin1String("int")) {
        long value = 0;
        // On failure value stays 0 and is still written to *out, so the caller must go by the
        // return value. The other numeric types work the same way.
        ok = toLong(text, &value);
        *out = QVariant(static_cast<int>(value));
    } else if (type == QLatin1String("uint")) {
        unsigned long value = 0;
        ok = toULong(text, &value);
        *out = QVariant(static_cast<uint>(value));
    } else if (type == QLatin1String("double")) {
        *out = QVariant(text.trimmed().toDouble(&ok));
    } else if (type == QLatin1String("bool")) {
        // Takes four exact spellings without trimming, so " true" is refused. The flags read by
        // boolAttr() are narrower and do not accept 1 or 0.
        ok = text == QLatin1String("true") || text == QLatin1String("false") || text == QLatin1String("1") ||
             text == QLatin1String("0");
        *out = QVariant(text == QLatin1String("true") || text == QLatin1String("1"));
    } else if (type == QLatin1String("list")) {
        QVariantList list;
        // Splitting an empty text would give one empty entry, so it is kept out to yield an empty
        // list. Empty parts between bars do count: "a||b" has three entries, and they all stay
        // strings.
        if (!text.isEmpty())
            for (const QString& part : text.split(QLatin1Char('|')))
                list.append(part);
        *out = list;
    } else if (type == QLatin1String("bytes")) {
        QByteArray bytes;
        if (!text.trimmed().isEmpty()) {
            // Each part goes through toULong(), so "1, 0x1F,255" gives three bytes. A part of 256
            // or an empty part, as in "1,,2", refuses the whole value.
            for (const QString& part : text.split(QLatin1Char(','))) {
                unsigned long byte = 0;
                if (!toULong(part, &byte) || byte > 255)
                    return false;
                bytes.append(static_cast<char>(byte));
            }
        }
        *out = bytes;
    } else {
        // An unknown type name is an error, not a fallback to guessing by look; valueAttr() puts
        // the name into its message.
        return false;
    }
    return ok;
}

// Serves one document: the reader only moves forward, and the sets of handles, axis numbers and
// units collect what has been seen so far. Call run() or runOverview() once; after false ask
// error(), after true use apply() and summary().
class Loader
{
public:
    Loader(const QByteArray& data, const QString& source) : m_xml(data), m_szSource(source) {}

    bool run();
    // A document whose root is <overview>.
    bool runOverview();
    QString error() const { return m_szError; }
    // Runs the operations in the order they were queued, which is document order except for the
    // two drive-object lists that run() appends at the end.
    void apply() const
    {
        for (const auto& op : m_ops)
            op();
    }
    MachineSummary summary() const { return m_summary; }

private:
    // Returns false so that callers can write return fail(...). The first message is kept, because
    // it names the innermost cause and the line where the reader stood; later calls on the way out
    // change nothing. A message looks like "source:12: text".
    bool fail(const QString& what)
    {
        if (m_szError.isEmpty())
            m_szError = QStringLiteral("%1:%2: %3").arg(m_szSource).arg(m_xml.lineNumber()).arg(what);
        return false;
    }
    QString name() const { return m_xml.name().toString(); }
    // Attributes can be read only while the reader stands on the start tag. Once a child or the
    // end tag has been read they are gone, so the parse methods copy what they need into locals
    // first.
    bool has(const char* attribute) const { return m_xml.attributes().hasAttribute(QLatin1String(attribute)); }
    // A missing attribute gives an empty string, the same as an empty one; where the difference
    // matters the code asks has() as well.
    QString attr(const char* attribute) const { return m_xml.attributes().value(QLatin1String(attribute)).toString(); }
    bool checkAttributes(const QStringList& allowed);
    bool requireAttribute(const char* attribute);
    bool ulongAttr(const char* attribute, unsigned long* out, unsigned long fallback);
    bool longAttr(const char* attribute, long* out, long fallback);
    bool valueAttr(QVariant* out);
    bool noChildren();
    bool unknownChild(const QString& parent)
    {
        return fail(QStringLiteral("unknown element <%1> in <%2>").arg(name(), parent));
    }
    // readNextStartElement() returns false both at the end tag and on malformed XML. This check
    // tells the two apart, so every loop over children has to end with it.
    bool endOfElement() { return !m_xml.hasError() || fail(m_xml.errorString()); }

    bool parseMachine();
    bool parseOverview();
    bool parseControl();
    bool parseTraceClient();
    bool parseScenario();
    bool parseSpl();
    bool splNumber(unsigned long ulNumber, int* pNumber);
    bool doubleAttr(const char* attribute, double* out, double fallback);
    bool parseAxis();
    bool parseUnit();
    bool parseObject(const DriveObject& unit, long lDefaultArea, unsigned long ulDefaultType, bool bDrive,
                     DriveObject* pObject);
    bool boolAttr(const char* attribute, bool* out);
    bool parseParam(unsigned long ulHandle);
    bool parseComponent(unsigned long ulHandle);
    bool parseMd(long lArea, long lUnit, bool bAreaGiven);
    bool parseVar();
    bool parseTexts();
    bool parseUnits();
    bool parseDescriptions();
    bool parseChecksums();
    bool parseChecksumAttributes(unsigned long* pType, quint64* pValue, bool* pValid);
    bool parseAlarms();
    bool assignUnit(unsigned long ulHandle, long lArea, long* pUnit);

    QXmlStreamReader m_xml;
    QString m_szSource;
    QString m_szError;
    // The closures run long after the parse methods have returned, so they capture their data by
    // value and hold no reference to the reader or to locals.
    QVector<std::function<void()>> m_ops;
    MachineSummary m_summary;
    // Refuses a second <overview>, whose attributes would otherwise overwrite those of the first.
    bool m_bOverviewSeen = false;
    // Shared by control units, drives and modules, which makes a handle unique across both object
    // lists. Drives::object() searches by handle alone and relies on that.
    QSet<unsigned long> m_handles;
    QSet<unsigned long> m_axisNumbers;
    // Pairs of area and unit already taken, whether given in the document or counted.
    QSet<QPair<long, long>> m_usedUnits;
    // Next unit to try for each area; an area without an entry starts at 1.
    QMap<long, long> m_nextUnit;
    // Filled in document order together with m_driveObjects and handed over as whole lists at the
    // end of run().
    QVector<DriveObject> m_controlUnits;
    QVector<DriveObject> m_driveObjects;
};

// Refuses any attribute not in the list, so a misspelled optional attribute is reported instead of
// silently leaving its default in force.
bool Loader::checkAttributes(const QStringList& allowed)
{
    for (const QXmlStreamAttribute& attribute : m_xml.attributes()) {
        const QString attributeName = attribute.name().toString();
        if (!allowed.contains(attributeName))
            return fail(QStringLiteral("unknown attribute \"%1\" of <%2>").arg(attributeName, name()));
    }
    return true;
}

// Looks at presence only: name="" passes.
bool Loader::requireAttribute(const char* attribute)
{
    if (has(attribute))
        return true;
    return fail(QStringLiteral("<%1> needs the attribute \"%2\"").arg(name(), QLatin1String(attribute)));
}

// The fallback stands in for a missing attribute only. One that is present but empty or malformed
// is an error, so a typing mistake cannot turn into the default. longAttr() keeps the same rule.
bool Loader::ulongAttr(const char* attribute, unsigned long* out, unsigned long fallback)
{
    if (!has(attribute)) {
        *out = fallback;
        return true;
    }
    if (toULong(attr(attribute), out))
        return true;
    return fail(QStringLiteral("attribute \"%1\" of <%2> is no unsigned number: \"%3\"")
                    .arg(QLatin1String(attribute), name(), attr(attribute)));
}

bool Loader::longAttr(const char* attribute, long* out, long fallback)
{
    if (!has(attribute)) {
        *out = fallback;
        return true;
    }
    if (toLong(attr(attribute), out))
        return true;
    return fail(QStringLiteral("attribute \"%1\" of <%2> is no number: \"%3\"")
                    .arg(QLatin1String(attribute), name(), attr(attribute)));
}

// Reads "value" and the optional "type" of the current element. The caller's checkAttributes()
// must allow both names, or a typed value is refused before it gets here.
bool Loader::valueAttr(QVariant* out)
{
    if (!requireAttribute("value"))
        return false;
    if (toValue(attr("value"), attr("type"), out))
        return true;
    return fail(QStringLiteral("value \"%1\" of <%2> is no %3")
                    .arg(attr("value"), name(), attr("type").isEmpty() ? QStringLiteral("value") : attr("type")));
}

// Ends a leaf element by moving the reader to its end tag. Without this step the parent's next
// readNextStartElement() would stop at the leaf's end tag and take it for the end of the parent,
// dropping the remaining children.
bool Loader::noChildren()
{
    if (m_xml.readNextStartElement())
        return fail(QStringLiteral("<%1> may not stand here").arg(name()));
    return endOfElement();
}

// Gives an object its unit within an area and queues the link from its handle to that pair. It
// reads the "unit" attribute, so it must run before the object's children are read.
bool Loader::assignUnit(unsigned long ulHandle, long lArea, long* pUnit)
{
    long lUnit = 0;
    if (has("unit")) {
        if (!longAttr("unit", &lUnit, 0))
            return false;
    } else {
        // Counted within the area, past the units given explicitly.
        lUnit = m_nextUnit.value(lArea, 1);
        // If unit 1 of area 5 was given explicitly, the next object without a unit skips 1, gets
        // 2, and 3 is remembered for the one after. The count knows only what came earlier: a
        // later explicit unit 2 in that area is then refused as taken.
        while (m_usedUnits.contains(qMakePair(lArea, lUnit)))
            ++lUnit;
        m_nextUnit.insert(lArea, lUnit + 1);
    }
    // Can only strike for an explicit unit, since the counted one was just chosen to be free.
    if (m_usedUnits.contains(qMakePair(lArea, lUnit)))
        return fail(QStringLiteral("area %1 unit %2 already belongs to another object").arg(lArea).arg(lUnit));
    m_usedUnits.insert(qMakePair(lArea, lUnit));
    m_ops.append([ulHandle, lArea, lUnit] { machineData().setHandle(static_cast<long>(ulHandle), lArea, lUnit); });
    *pUnit = lUnit;
    return true;
}

bool Loader::run()
{
    // False here means either broken XML or a document without any element; the reader's own
    // message is preferred when there is one.
    if (!m_xml.readNextStartElement()) {
        if (m_xml.hasError())
            return fail(m_xml.errorString());
        return fail(QStringLiteral("no <machine> element"));
    }
    if (name() != QLatin1String("machine"))
        return fail(QStringLiteral("the root element is <%1>, not <machine>").arg(name()));
    if (!parseMachine())
        return false;
    // Nothing may follow the root but comments and white space.
    while (!m_xml.atEnd()) {
        m_xml.readNext();
        if (m_xml.isStartElement())
            return fail(QStringLiteral("<%1> after the end of <machine>").arg(name()));
    }
    // The loop above also stops on an XML error, so damage after the closing tag still refuses the
    // document.
    if (m_xml.hasError())
        return fail(m_xml.errorString());
    // Copied into locals because a closure that captured the members would depend on this Loader.
    const QVector<DriveObject> units = m_controlUnits;
    const QVector<DriveObject> objects = m_driveObjects;
    // Queued even when both lists are empty. setObjects() replaces the lists as a whole, so the
    // objects appear together and not one by one.
    m_ops.append([units, objects] {
        drives().setObjects(Drives::ControlUnitList, units);
        drives().setObjects(Drives::DriveObjectList, objects);
    });
    return true;
}

bool Loader::parseMachine()
{
    if (!checkAttributes({QStringLiteral("name"), QStringLiteral("format")}))
        return false;
    // A document without a "format" attribute is read as format 1.
    if (has("format") && attr("format") != QLatin1String("1"))
        return fail(QStringLiteral("format \"%1\" is not known; this loader reads format 1").arg(attr("format")));
    m_summary.name = attr("name");
    while (m_xml.readNextStartElement()) {
        // Copied because name() follows the reader and would give a child's name once the element
        // has been read into.
        const QString element = name();
        bool ok = false;
        if (element == QLatin1String("control"))
            ok = parseControl();
        else if (element == QLatin1String("axis"))
            ok = parseAxis();
        else if (element == QLatin1String("cu"))
            ok = parseUnit();
        else if (element == QLatin1String("general")) {
            // The only container handled in place: its <md> children belong to the general area
            // with unit 0. ok ends the loop at the first failure, and endOfElement() is then
            // skipped because the error is already recorded.
            ok = checkAttributes({});
            while (ok && m_xml.readNextStartElement())
                ok = name() == QLatin1String("md") ? parseMd(s_lAreaGeneral, 0, true) : unknownChild(element);
            ok = ok && endOfElement();
        } else if (element == QLatin1String("md"))
            ok = parseMd(0, 0, false);
        else if (element == QLatin1String("var"))
            ok = parseVar();
        else if (element == QLatin1String("texts"))
            ok = parseTexts();
        else if (element == QLatin1String("units"))
            ok = parseUnits();
        else if (element == QLatin1String("descriptions"))
            ok = parseDescriptions();
        else if (element == QLatin1String("checksums"))
            ok = parseChecksums();
        else if (element == QLatin1String("alarms"))
            ok = parseAlarms();
        else if (element == QLatin1String("traceClient"))
            ok = parseTraceClient();
        else if (element == QLatin1String("scenario"))
            ok = parseScenario();
        else if (element == QLatin1String("spl"))
            ok = parseSpl();
        else if (element == QLatin1String("overview"))
            ok = parseOverview();
        else
            ok = unknownChild(QStringLiteral("machine"));
        if (!ok)
            return false;
    }
    return endOfElement();
}

bool Loader::parseControl()
{
    if (!checkAttributes({QStringLiteral("nckType"), QStringLiteral("cfgState"), QStringLiteral("changeCounter"),
                          QStringLiteral("drivesAccessible"), QStringLiteral("serial")}))
        return false;
    // The drive defaults equal what Drives::reset() sets, so leaving one of these attributes out
    // gives the same value as leaving out <control>.
    unsigned long ulType = 0, ulCounter = 1;
    long lState = Drives::CfgStateUsable, lAccessible = 1;
    if (!ulongAttr("nckType", &ulType, 0) || !longAttr("cfgState", &lState, Drives::CfgStateUsable) ||
        !ulongAttr("changeCounter", &ulCounter, 1) || !longAttr("drivesAccessible", &lAccessible, 1))
        return false;
    // Tells serial="" from no serial at all: the empty text is still stored as a variable, a
    // missing one stores nothing.
    const bool bSerial = has("serial");
    const QString szSerial = attr("serial");
    // setCfgState() and setChangeCounter() notify the drive observers when this runs, also when
    // the values are the defaults. Observers can therefore be called in the middle of loading,
    // before later elements and the object lists have been applied.
    m_ops.append([=] {
        control().setNcType(ulType);
        drives().setCfgState(lState);
        drives().setChangeCounter(ulCounter);
        drives().setDrivesAccessible(lAccessible);
        if (bSerial)
            machineData().setVar(QStringLiteral("/Nck/State/hwProductSerialNrL"), szSerial);
    });
    if (bSerial)
        ++m_summary.variables;
    return noChildren();
}

// The overview page's entries: every attribute is optional, none may stand twice.
bool Loader::parseOverview()
{
    // The result goes straight into the summary and not through m_ops, which is why runOverview()
    // needs no apply().
    MachineOverview& overview = m_summary.overview;
    // One table gives both the permitted attribute names and their targets, so a new entry needs a
    // single row here.
    const std::pair<const char*, QString*> fields[] = {
        {"designation", &overview.designation},   {"type", &overview.type},
        {"serialNumber", &overview.serialNumber}, {"manufacturer", &overview.manufacturer},
        {"plcManufacturer", &overview.plcManufacturer}, {"customer", &overview.customer},
        {"tester", &overview.tester}};
    if (m_bOverviewSeen)
        return fail(QStringLiteral("<overview> stands more than once"));
    m_bOverviewSeen = true;
    QStringList allowed;
    for (const auto& field : fields)
        allowed << QLatin1String(field.first);
    if (!checkAttributes(allowed))
        return false;
    // A missing attribute leaves an empty string, and surrounding spaces are cut off.
    for (const auto& field : fields)
        *field.second = attr(field.first).trimmed();
    return noChildren();
}

// Differs from run() in the expected root and in queuing nothing. Content after the root is
// checked in the same way.
bool Loader::runOverview()
{
    if (!m_xml.readNextStartElement())
        return fail(m_xml.hasError() ? m_xml.errorString() : QStringLiteral("no <overview> element"));
    if (name() != QLatin1String("overview"))
        return fail(QStringLiteral("the root element is <%1>, not <overview>").arg(name()));
    if (!parseOverview())
        return false;
    while (!m_xml.atEnd()) {
        m_xml.readNext();
        if (m_xml.isStartElement())
            return fail(QStringLiteral("<%1> after the end of <overview>").arg(name()));
    }
    return !m_xml.hasError() || fail(m_xml.errorString());
}

// A client the trace service accepts, with the password set up for it.
bool Loader::parseTraceClient()
{
    // Both attributes must be present, though either may be empty.
    if (!checkAttributes({QStringLiteral("name"), QStringLiteral("password")}) || !requireAttribute("name") ||
        !requireAttribute("password"))
        return false;
    const QString szName = attr("name");
    const QString szPassword = attr("password");
    m_ops.append([=] { trace().setClientPassword(szName, szPassword); });
    return noChildren();
}

bool Loader::doubleAttr(const char* attribute, double* out, double fallback)
{
    *out = fallback;
    if (!has(attribute))
        return true;
    bool ok = false;
    *out = attr(attribute).toDouble(&ok);
    return ok || fail(QStringLiteral("%1=\"%2\" is no number").arg(QLatin1String(attribute), attr(attribute)));
}

// Inputs and outputs share the range 1 to 32 because each input takes one bit of a 32-bit mask.
// *pNumber is written even when the number is refused.
bool Loader::splNumber(unsigned long ulNumber, int* pNumber)
{
    *pNumber = int(ulNumber);
    return (ulNumber >= 1 && ulNumber <= 32) ||
           fail(QStringLiteral("safe logic input or output %1 is not 1 to 32").arg(ulNumber));
}

// The safe logic's program: which inputs switch each output, and its cycle.
bool Loader::parseSpl()
{
    double dCycle = 0.0;
    if (!checkAttributes({QStringLiteral("cycle")}) || !doubleAttr("cycle", &dCycle, 0.008))
        return false;
    // Refuses 0 and negative times; a missing attribute gives 0.008 and passes.
    if (dCycle <= 0.0)
        return fail(QStringLiteral("cycle=\"%1\" is no time").arg(attr("cycle")));
    m_ops.append([=] { spl().setCycle(dCycle); });
    while (m_xml.readNextStartElement()) {
        if (name() != QLatin1String("output"))
            return unknownChild(QStringLiteral("spl"));
        unsigned long ulNumber = 0;
        int iOutput = 0;
        if (!checkAttributes({QStringLiteral("number"), QStringLiteral("inputs")}) || !requireAttribute("number") ||
            !requireAttribute("inputs") || !ulongAttr("number", &ulNumber, 0) || !splNumber(ulNumber, &iOutput))
            return false;
        quint32 mask = 0;
        // "1 3" sets bits 0 and 2, so the mask is 5. An empty text gives mask 0, and a number
        // named twice changes nothing. These numbers are decimal only, unlike attributes read by
        // ulongAttr().
        for (const QString& szInput : attr("inputs").split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            bool bNumber = false;
            const unsigned long ulInput = szInput.toULong(&bNumber);
            int iInput = 0;
            if (!bNumber)
                return fail(QStringLiteral("inputs=\"%1\" names no input numbers").arg(attr("inputs")));
            if (!splNumber(ulInput, &iInput))
                return false;
            // splNumber() has to come first: it keeps the shift between 0 and 31, and a shift by
            // 32 or more would be undefined.
            mask |= 1u << (iInput - 1);
        }
        m_ops.append([=] { spl().setProgram(iOutput, mask); });
        if (!noChildren())
            return false;
    }
    return endOfElement();
}

bool Loader::parseScenario()
{
    if (!checkAttributes({QStringLiteral("test"), QStringLiteral("set"), QStringLiteral("expect"),
                          QStringLiteral("message"), QStringLiteral("text"), QStringLiteral("position")}) ||
        !requireAttribute("test"))
        return false;
    Scenario scenario;
    // Keeps an explicit position of 0 apart from no position.
    scenario.hasPosition = has("position");
    if (scenario.hasPosition && !doubleAttr("position", &scenario.position, 0.0))
        return false;
    scenario.test = attr("test");
    // The outcome and the set have defaults when the attribute is missing. Given but empty they
    // are refused below, as an empty text is neither an outcome nor a set name.
    scenario.expect = has("expect") ? attr("expect") : QStringLiteral("passed");
    scenario.set = has("set") ? attr("set") : Scenarios::defaultSet();
    scenario.message = attr("message");
    scenario.text = attr("text");
    if (scenario.set.trimmed().isEmpty())
        return fail(QStringLiteral("set=\"\" names no set"));
    if (scenario.expect != QLatin1String("passed") && scenario.expect != QLatin1String("failed"))
        return fail(QStringLiteral("expect=\"%1\" is neither passed nor failed").arg(scenario.expect));
    // Each child becomes one step, kept in document order. ok collects the checks of the chosen
    // branch, and a step is appended only after its element has been read to the end.
    while (m_xml.readNextStartElement()) {
        const QString element = name();
        ScenarioStep step;
        bool ok = false;
        if (element == QLatin1String("select")) {
            // The operator's choice on a step of the test, not something the machine does.
            if (!checkAttributes({QStringLiteral("step"), QStringLiteral("entry")}) || !requireAttribute("step") ||
                !requireAttribute("entry"))
                return false;
            // Selections go into a list of their own, and the continue below keeps the empty step
            // from being appended.
            scenario.selections.append(qMakePair(attr("step"), attr("entry")));
            if (!noChildren())
                return false;
            continue;
        }
        if (element == QLatin1String("move")) {
            step.kind = ScenarioStep::Move;
            // The && chain stops at the first failed check, so fail() reports the earliest
            // problem. A move without "at" or "duration" gets 0 for them, but the speed must be
            // given.
            ok = checkAttributes({QStringLiteral("at"), QStringLiteral("speed"), QStringLiteral("duration")}) &&
                 requireAttribute("speed") && doubleAttr("at", &step.at, 0.0) &&
                 doubleAttr("speed", &step.value, 0.0) && doubleAttr("duration", &step.duration, 0.0);
        } else if (element == QLatin1String("status")) {
            step.kind = ScenarioStep::Status;
            unsigned long ulMask = 0;
            // has("on") is asked first because boolAttr() turns a missing attribute into false.
            // Left out, step.on keeps the value a new ScenarioStep starts with.
            ok = checkAttributes({QStringLiteral("at"), QStringLiteral("mask"), QStringLiteral("on")}) &&
                 requireAttribute("mask") && doubleAttr("at", &step.at, 0.0) && ulongAttr("mask", &ulMask, 0) &&
                 (!has("on") || boolAttr("on", &step.on));
            // Loses nothing, since ulongAttr() accepts no value above 32 bits.
            step.mask = quint32(ulMask);
        } else if (element == QLatin1String("stopReaction")) {
            step.kind = ScenarioStep::StopReaction;
            const QString szReaction = attr("reaction");
            ok = checkAttributes({QStringLiteral("reaction")}) && requireAttribute("reaction");
            // The length is tested first, so at(0) is not reached for an empty text. "AB" is
            // refused by its length, "G" by the range.
            if (ok && (szReaction.size() != 1 || szReaction.at(0) < QLatin1Char('A') || szReaction.at(0) > QLatin1Char('F')))
                ok = fail(QStringLiteral("reaction \"%1\" is not A to F").arg(szReaction));
            // Runs even after a failed check, hence the guard against an empty text.
            step.reaction = szReaction.isEmpty() ? QChar() : szReaction.at(0);
        } else if (element == QLatin1String("value")) {
            step.kind = ScenarioStep::Value;
            step.key = attr("key");
            ok = checkAttributes({QStringLiteral("at"), QStringLiteral("key"), QStringLiteral("value")}) &&
                 requireAttribute("key") && requireAttribute("value") && doubleAttr("at", &step.at, 0.0) &&
                 doubleAttr("value", &step.value, 0.0);
        } else if (element == QLatin1String("splInput")) {
            step.kind = ScenarioStep::SplInput;
            unsigned long ulNumber = 0;
            ok = checkAttributes({QStringLiteral("at"), QStringLiteral("number"), QStringLiteral("on")}) &&
                 requireAttribute("number") && doubleAttr("at", &step.at, 0.0) && ulongAttr("number", &ulNumber, 0) &&
                 (!has("on") || boolAttr("on", &step.on)) && splNumber(ulNumber, &step.number);
        } else if (element == QLatin1String("splFault")) {
            step.kind = ScenarioStep::SplFault;
            unsigned long ulNumber = 0;
            ok = checkAttributes({QStringLiteral("input"), QStringLiteral("output")});
            // The two are equal when both attributes are present or both are missing, and either
            // case is refused.
            if (ok && has("input") == has("output"))
                ok = fail(QStringLiteral("<splFault> names either an input or an output"));
            step.output = has("output");
            // The number is read from whichever attribute was given and has the same range of 1 to
            // 32 for inputs and outputs.
            ok = ok && ulongAttr(step.output ? "output" : "input", &ulNumber, 0) && splNumber(ulNumber, &step.number);
        } else if (element == QLatin1String("alarm")) {
            step.kind = ScenarioStep::Alarm;
            ok = checkAttributes({QStringLiteral("number")}) && requireAttribute("number") &&
                 ulongAttr("number", &step.alarm, 0);
        } else
            ok = unknownChild(QStringLiteral("scenario"));
        if (!ok || !noChildren())
            return false;
        scenario.steps.append(step);
    }
    // Queued after the loop so that the closure copies the scenario with all its steps.
    m_ops.append([scenario] { scenarios().add(scenario); });
    return endOfElement();
}

bool Loader::parseAxis()
{
    if (!checkAttributes({QStringLiteral("number"), QStringLiteral("name"), QStringLiteral("label"),
                          QStringLiteral("type"), QStringLiteral("class"), QStringLiteral("channel")}) ||
        !requireAttribute("number") || !requireAttribute("name"))
        return false;
    Axis axis;
    unsigned long ulChannel = 0;
    if (!ulongAttr("number", &axis.number, 0) || !ulongAttr("type", &axis.type, 0) ||
        !ulongAttr("channel", &ulChannel, 0))
        return false;
    // 0 is reserved: a drive whose axis number is 0 serves no axis.
    if (axis.number == 0)
        return fail(QStringLiteral("axis number 0 is no axis"));
    if (m_axisNumbers.contains(axis.number))
        return fail(QStringLiteral("axis %1 is described twice").arg(axis.number));
    m_axisNumbers.insert(axis.number);
    axis.name = attr("name");
    // Only a missing label falls back to the name; label="" stays empty.
    axis.label = has("label") ? attr("label") : axis.name;
    const QString szClass = has("class") ? attr("class") : QStringLiteral("machine");
    if (szClass == QLatin1String("machine"))
        axis.axisClass = AxisClassMachine;
    else if (szClass == QLatin1String("electronic"))
        axis.axisClass = AxisClassElectronic;
    else
        return fail(QStringLiteral("axis class \"%1\" is neither machine nor electronic").arg(szClass));
    const bool bChannel = has("channel");
    // The channel becomes a variable of its own: axis 3 writes to index 3 of the path. bChannel
    // keeps an explicit channel 0, which is stored, apart from a missing one, which is not.
    m_ops.append([axis, bChannel, ulChannel] {
        drives().addAxis(axis);
        if (bChannel)
            machineData().setVar(QStringLiteral("/nck/MachineAxis/ChanNoAxisIsActive[%1]").arg(axis.number),
                                 static_cast<int>(ulChannel));
    });
    ++m_summary.axes;
    if (bChannel)
        ++m_summary.variables;
    // The axis is queued before its machine data, so it exists by the time they are applied.
    while (m_xml.readNextStartElement()) {
        if (name() != QLatin1String("md"))
            return unknownChild(QStringLiteral("axis"));
        if (!parseMd(s_lAreaAxis, static_cast<long>(axis.number), true))
            return false;
    }
    return endOfElement();
}

bool Loader::parseUnit()
{
    DriveObject unit;
    // The empty DriveObject, with handle 0, marks this as the top level and gives bus number and
    // address a default of 0.
    if (!parseObject(DriveObject(), s_lAreaCu, 0, false, &unit))
        return false;
    ++m_summary.controlUnits;
    m_controlUnits.append(unit);
    return true;
}

// A control unit (unit.handle 0) or an object of the control unit `unit`.
bool Loader::parseObject(const DriveObject& unit, long lDefaultArea, unsigned long ulDefaultType, bool bDrive,
                         DriveObject* pObject)
{
    // Works as a mark because no real object can have handle 0; such a handle is refused further
    // down.
    const bool bUnit = unit.handle == 0;
    QStringList allowed{QStringLiteral("handle"),    QStringLiteral("name"),  QStringLiteral("typeId"),
                        QStringLiteral("doId"),      QStringLiteral("busNr"), QStringLiteral("busAddr"),
                        QStringLiteral("area"),      QStringLiteral("unit"),  QStringLiteral("texts"),
                        QStringLiteral("linkMapped")};
    if (bUnit)
        allowed << QStringLiteral("firmware");
    if (bDrive)
        allowed << QStringLiteral("axis") << QStringLiteral("label") << QStringLiteral("identifier")
                << QStringLiteral("view");
    // Has to precede the reading below, which asks for "firmware", "axis" and "view" whatever the
    // kind. Where an attribute is not permitted it has already been refused here, so that field
    // falls to 0.
    if (!checkAttributes(allowed) || !requireAttribute("handle") || !requireAttribute("name"))
        return false;
    DriveObject object;
    long lArea = 0;
    // Bus number and address are inherited: a drive without "busNr" in a unit with busNr 3 gets 3,
    // and its own attribute overrides that.
    if (!ulongAttr("handle", &object.handle, 0) || !ulongAttr("typeId", &object.typeId, ulDefaultType) ||
        !ulongAttr("doId", &object.doId, 0) || !ulongAttr("busNr", &object.cuBusNr, unit.cuBusNr) ||
        !ulongAttr("busAddr", &object.cuBusAddr, unit.cuBusAddr) || !longAttr("area", &lArea, lDefaultArea) ||
        !ulongAttr("firmware", &object.fwVersion, 0) || !ulongAttr("axis", &object.axisNumber, 0) ||
        !ulongAttr("view", &object.doView, 0))
        return false;
    if (object.handle == 0)
        return fail(QStringLiteral("handle 0 is no object"));
    if (m_handles.contains(object.handle))
        return fail(QStringLiteral("handle 0x%1 is described twice").arg(object.handle, 0, 16));
    m_handles.insert(object.handle);
    object.name = attr("name");
    object.cuHandle = unit.handle;
    object.label = attr("label");
    object.doLabel = attr("identifier");
    long lUnit = 0;
    // Called before the children are read, since it needs the start tag, and so a control unit
    // receives its unit before its members receive theirs.
    if (!assignUnit(object.handle, lArea, &lUnit))
        return false;
    const unsigned long ulHandle = object.handle;
    if (has("texts")) {
        const QString szSet = attr("texts");
        m_ops.append([ulHandle, szSet] { texts().assignTextSet(static_cast<long>(ulHandle), szSet); });
    }
    if (has("linkMapped")) {
        const QString szMapped = attr("linkMapped");
        // Tested by hand because boolAttr() would also accept a missing attribute as false; here a
        // missing one queues nothing and leaves the area's own setting.
        if (szMapped != QLatin1String("true") && szMapped != QLatin1String("false"))
            return fail(QStringLiteral("linkMapped is \"%1\", not true or false").arg(szMapped));
        const bool bMapped = szMapped == QLatin1String("true");
        m_ops.append([ulHandle, bMapped] { machineData().setLinkPrefixMapped(static_cast<long>(ulHandle), bMapped); });
    }
    const QString element = name();
    while (m_xml.readNextStartElement()) {
        const QString child = name();
        bool ok = false;
        if (child == QLatin1String("param"))
            ok = parseParam(ulHandle);
        else if (child == QLatin1String("component"))
            ok = parseComponent(ulHandle);
        else if (bUnit && (child == QLatin1String("drive") || child == QLatin1String("module"))) {
            const bool bIsDrive = child == QLatin1String("drive");
            DriveObject member;
            // Calls itself with the finished control unit, whose handle becomes the member's
            // cuHandle; Drives::objectsOfCu() later selects by it. The default type is 11 for a
            // drive and 205 for a module.
            ok = parseObject(object, s_lAreaDrive, bIsDrive ? 11 : 205, bIsDrive, &member);
            if (ok) {
                m_driveObjects.append(member);
                if (bIsDrive) {
                    ++m_summary.drives;
                    // Such a drive is counted in both numbers, so drives includes
                    // drivesWithoutAxis.
                    if (member.axisNumber == 0)
                        ++m_summary.drivesWithoutAxis;
                } else {
                    ++m_summary.modules;
                }
            }
        } else {
            ok = unknownChild(element);
        }
        if (!ok)
            return false;
    }
    *pObject = object;
    return endOfElement();
}

// A missing attribute gives false. Callers whose default is something else must ask has() first.
bool Loader::boolAttr(const char* attribute, bool* out)
{
    *out = false;
    if (!has(attribute))
        return true;
    if (attr(attribute) != QLatin1String("true") && attr(attribute) != QLatin1String("false"))
        return fail(QStringLiteral("%1 is \"%2\", not true or false").arg(QLatin1String(attribute), attr(attribute)));
    *out = attr(attribute) == QLatin1String("true");
    return true;
}

bool Loader::parseParam(unsigned long ulHandle)
{
    QVariant value;
    bool bUnreadable = false;
    if (!checkAttributes({QStringLiteral("name"), QStringLiteral("value"), QStringLiteral("type"),
                          QStringLiteral("unreadable")}) ||
        !requireAttribute("name") || !valueAttr(&value) || !boolAttr("unreadable", &bUnreadable))
        return false;
    const QString szName = attr("name");
    // The value is stored even for an unreadable parameter; the mark is set after it.
    m_ops.append([ulHandle, szName, value, bUnreadable] {
        machineData().setParam(static_cast<long>(ulHandle), szName, value);
        if (bUnreadable)
            machineData().setParamUnreadable(static_cast<long>(ulHandle), szName);
    });
    return noChildren();
}

bool Loader::parseComponent(unsigned long ulHandle)
{
    long lId = 0;
    if (!checkAttributes({QStringLiteral("id"), QStringLiteral("text")}) || !requireAttribute("id") ||
        !requireAttribute("text") || !longAttr("id", &lId, 0))
        return false;
    const QString szText = attr("text");
    // Handle and id form the key, so a component described twice for one object keeps the later
    // text.
    m_ops.append([ulHandle, lId, szText] { drives().setTopologyText(ulHandle, lId, szText); });
    return noChildren();
}

// With bAreaGiven the caller's area and unit are final, and naming them again in the element is
// refused as an unknown attribute. Otherwise both parameters are overwritten from the element,
// where "area" is required and "unit" defaults to 0.
bool Loader::parseMd(long lArea, long lUnit, bool bAreaGiven)
{
    QStringList allowed{QStringLiteral("name"), QStringLiteral("value"), QStringLiteral("type"),
                        QStringLiteral("unreadable")};
    if (!bAreaGiven)
        allowed << QStringLiteral("area") << QStringLiteral("unit");
    QVariant value;
    bool bUnreadable = false;
    if (!checkAttributes(allowed) || !requireAttribute("name") || !boolAttr("unreadable", &bUnreadable))
        return false;
    if (!bAreaGiven && (!requireAttribute("area") || !longAttr("area", &lArea, 0) || !longAttr("unit", &lUnit, 0)))
        return false;
    if (!valueAttr(&value))
        return false;
    const QString szName = attr("name");
    m_ops.append([lArea, lUnit, szName, value, bUnreadable] {
        machineData().setMd(lArea, lUnit, szName, value);
        if (bUnreadable)
            machineData().setMdUnreadable(lArea, lUnit, szName);
    });
    return noChildren();
}

bool Loader::parseVar()
{
    QVariant value;
    if (!checkAttributes({QStringLiteral("path"), QStringLiteral("value"), QStringLiteral("type"),
                          QStringLiteral("from"), QStringLiteral("to"), QStringLiteral("readonly"),
                          QStringLiteral("unreadable")}) ||
        !requireAttribute("path") || !valueAttr(&value))
        return false;
    const QString szPath = attr("path");
    // Without a range the path is used as it stands, even if it contains "%1".
    QStringList paths{szPath};
    // Either attribute announces a range, and the other is then required.
    if (has("from") || has("to")) {
        long lFrom = 0, lTo = 0;
        if (!requireAttribute("from") || !requireAttribute("to") || !longAttr("from", &lFrom, 0) ||
            !longAttr("to", &lTo, 0))
            return false;
        if (!szPath.contains(QLatin1String("%1")))
            return fail(QStringLiteral("a range needs %1 in the path \"%2\"").arg(QStringLiteral("%1"), szPath));
        if (lFrom > lTo || lTo - lFrom >= s_iMaxRange)
            return fail(
                QStringLiteral("range %1 to %2 is empty or longer than %3").arg(lFrom).arg(lTo).arg(s_iMaxRange));
        // Drops the template, which would otherwise be set as a variable too.
        paths.clear();
        // replace() works in place, so each round starts from a fresh copy. From 1 to 3 the path
        // "/a[%1]" becomes "/a[1]", "/a[2]" and "/a[3]", all with the same value and the same
        // marks.
        for (long i = lFrom; i <= lTo; ++i)
            paths.append(QString(szPath).replace(QLatin1String("%1"), QString::number(i)));
    }
    bool bReadOnly = false, bUnreadable = false;
    if (!boolAttr("readonly", &bReadOnly) || !boolAttr("unreadable", &bUnreadable))
        return false;
    m_ops.append([paths, value, bReadOnly, bUnreadable] {
        for (const QString& path : paths) {
            machineData().setVar(path, value);
            if (bReadOnly)
                machineData().setReadOnly(path, true);
            if (bUnreadable)
                machineData().setVarUnreadable(path);
        }
    });
    // Counts every expanded path: the range 1 to 3 adds three.
    m_summary.variables += paths.size();
    return noChildren();
}

// Type, 64-bit value and validity of a <global> or <master> checksum.
bool Loader::parseChecksumAttributes(unsigned long* pType, quint64* pValue, bool* pValid)
{
    if (!requireAttribute("type") || !requireAttribute("value") || !ulongAttr("type", pType, 0))
        return false;
    // Not read by ulongAttr(), which stops at 32 bits: 0x1FFFFFFFF is valid here and would be
    // refused there. The rules for signs and the "0x" prefix are the same.
    const QString szValue = attr("value").trimmed();
    bool ok = false;
    if (szValue.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        *pValue = szValue.mid(2).toULongLong(&ok, 16);
    else if (!szValue.startsWith(QLatin1Char('-')) && !szValue.startsWith(QLatin1Char('+')))
        *pValue = szValue.toULongLong(&ok, 10);
    if (!ok)
        return fail(QStringLiteral("checksum value \"%1\" is no unsigned 64-bit number").arg(szValue));
    *pValid = true;
    // A checksum counts as valid unless the document says otherwise. boolAttr() would make a
    // missing attribute false, so the check is written out here.
    if (has("valid")) {
        if (attr("valid") != QLatin1String("true") && attr("valid") != QLatin1String("false"))
            return fail(QStringLiteral("valid is \"%1\", not true or false").arg(attr("valid")));
        *pValid = attr("valid") == QLatin1String("true");
    }
    return true;
}

bool Loader::parseChecksums()
{
    if (!checkAttributes({}))
        return false;
    while (m_xml.readNextStartElement()) {
        if (name() != QLatin1String("global"))
            return unknownChild(QStringLiteral("checksums"));
        unsigned long ulGlobal = 0;
        quint64 value = 0;
        bool bValid = true;
        if (!checkAttributes({QStringLiteral("type"), QStringLiteral("value"), QStringLiteral("valid")}) ||
            !parseChecksumAttributes(&ulGlobal, &value, &bValid))
            return false;
        // Queued with copies, because value and bValid are used again for the masters below. The
        // global checksum is thereby set before its masters.
        m_ops.append([ulGlobal, value, bValid] { checksums().setGlobal(static_cast<int>(ulGlobal), value, bValid); });
        while (m_xml.readNextStartElement()) {
            if (name() != QLatin1String("master"))
                return unknownChild(QStringLiteral("global"));
            unsigned long ulMaster = 0;
            // Nothing carries over from the global: parseChecksumAttributes() either sets value
            // and validity anew or fails. The name is optional and may be empty.
            if (!checkAttributes({QStringLiteral("type"), QStringLiteral("name"), QStringLiteral("value"),
                                  QStringLiteral("valid")}) ||
                !parseChecksumAttributes(&ulMaster, &value, &bValid))
                return false;
            const QString szName = attr("name");
            m_ops.append([ulGlobal, ulMaster, szName, value, bValid] {
                checksums().setMaster(static_cast<int>(ulGlobal), static_cast<int>(ulMaster), szName, value, bValid);
            });
            if (!noChildren())
                return false;
        }
        // Closes <global>; the check after the outer loop closes <checksums>.
        if (!endOfElement())
            return false;
    }
    return endOfElement();
}

bool Loader::parseTexts()
{
    if (!checkAttributes({QStringLiteral("language"), QStringLiteral("set")}) || !requireAttribute("language"))
        return false;
    const QString szLanguage = attr("language");
    const QString szSet = attr("set");
    while (m_xml.readNextStartElement()) {
        const QString child = name();
        long lNumber = 0, lSub = 0;
        if (child == QLatin1String("param") || child == QLatin1String("array") || child == QLatin1String("enum")) {
            // The second key is called "index" for an array text and "value" for an enum text. A
            // param text has none, and both uses below leave it out.
            const char* sub = child == QLatin1String("array") ? "index" : "value";
            QStringList allowed{QStringLiteral("number"), QStringLiteral("text")};
            if (child != QLatin1String("param"))
                allowed << QString::fromLatin1(sub);
            if (!checkAttributes(allowed) || !requireAttribute("number") || !requireAttribute("text") ||
                !longAttr("number", &lNumber, 0))
                return false;
            if (child != QLatin1String("param") && (!requireAttribute(sub) || !longAttr(sub, &lSub, 0)))
                return false;
            const QString szText = attr("text");
            if (child == QLatin1String("param"))
                m_ops.append([=] { texts().setParamText(szSet, szLanguage, lNumber, szText); });
            else if (child == QLatin1String("array"))
                m_ops.append([=] { texts().setArrayText(szSet, szLanguage, lNumber, lSub, szText); });
            else
                m_ops.append([=] { texts().setEnumText(szSet, szLanguage, lNumber, lSub, szText); });
        } else if (child == QLatin1String("plcError")) {
            // Stored by language and code only; the "set" of the surrounding <texts> has no effect
            // on these.
            long lCode = 0;
            if (!checkAttributes({QStringLiteral("code"), QStringLiteral("text"), QStringLiteral("detail")}) ||
                !requireAttribute("code") || !requireAttribute("text") || !longAttr("code", &lCode, 0))
                return false;
            const QString szText = attr("text");
            const QString szDetail = attr("detail");
            m_ops.append([=] { texts().setPlcErrorText(szLanguage, lCode, szText, szDetail); });
        } else {
            return unknownChild(QStringLiteral("texts"));
        }
        if (!noChildren())
            return false;
    }
    return endOfElement();
}

// Assigns unit numbers: for a parameter within the text set named by "set", for a machine datum by
// its area, independent of the set.
bool Loader::parseUnits()
{
    if (!checkAttributes({QStringLiteral("set")}))
        return false;
    const QString szSet = attr("set");
    while (m_xml.readNextStartElement()) {
        const QString child = name();
        long lArea = 0, lNumber = 0, lUnit = 0;
        if (child == QLatin1String("param")) {
            if (!checkAttributes({QStringLiteral("number"), QStringLiteral("unit")}) || !requireAttribute("number") ||
                !requireAttribute("unit") || !longAttr("number", &lNumber, 0) || !longAttr("unit", &lUnit, 0))
                return false;
            m_ops.append([=] { texts().setUnitNr(szSet, lNumber, lUnit); });
        } else if (child == QLatin1String("md")) {
            if (!checkAttributes({QStringLiteral("area"), QStringLiteral("number"), QStringLiteral("unit")}) ||
                !requireAttribute("area") || !requireAttribute("number") || !requireAttribute("unit") ||
                !longAttr("area", &lArea, 0) || !longAttr("number", &lNumber, 0) || !longAttr("unit", &lUnit, 0))
                return false;
            m_ops.append([=] { texts().setMdUnitNr(lArea, lNumber, lUnit); });
        } else {
            return unknownChild(QStringLiteral("units"));
        }
        if (!noChildren())
            return false;
    }
    return endOfElement();
}

bool Loader::parseDescriptions()
{
    if (!checkAttributes({}))
        return false;
    while (m_xml.readNextStartElement()) {
        const QString child = name();
        long lArea = 0, lNumber = 0;
        unsigned long ulDisplay = 0, ulDecimals = 0;
        const bool bParam = child == QLatin1String("param");
        if (!bParam && child != QLatin1String("md"))
            return unknownChild(QStringLiteral("descriptions"));
        QStringList allowed{QStringLiteral("area"), QStringLiteral("number"), QStringLiteral("displayType")};
        if (bParam)
            allowed << QStringLiteral("decimals");
        // "decimals" is read for both kinds, but for <md> checkAttributes() has already refused
        // it, so it is 0 there.
        if (!checkAttributes(allowed) || !requireAttribute("area") || !requireAttribute("number") ||
            !requireAttribute("displayType") || !longAttr("area", &lArea, 0) || !longAttr("number", &lNumber, 0) ||
            !ulongAttr("displayType", &ulDisplay, 0) || !ulongAttr("decimals", &ulDecimals, 0))
            return false;
        // The limit depends on the kind: display type 256 passes for a parameter and is refused
        // for a machine datum, whose highest is 255. More than 7 decimals are refused. Within
        // these bounds the casts to unsigned below lose nothing.
        if (ulDisplay > (bParam ? 0xFFFFul : 0xFFul) || ulDecimals > 7)
            return fail(QStringLiteral("display type %1 or decimals %2 out of range").arg(ulDisplay).arg(ulDecimals));
        if (bParam)
            m_ops.append([=] {
                texts().setDriveParamDescription(lArea, lNumber, static_cast<unsigned>(ulDisplay),
                                                 static_cast<unsigned>(ulDecimals));
            });
        else
            m_ops.append([=] { texts().setMdDescription(lArea, lNumber, static_cast<unsigned>(ulDisplay)); });
        if (!noChildren())
            return false;
    }
    return endOfElement();
}

} // namespace

// The arguments fill the placeholders in the order of the calls, so the chain must follow the
// numbers in the text.
QString MachineSummary::text() const
{
    return QStringLiteral("machine \"%1\": axes %2, control units %3, drives %4 (%5 without axis), modules %6, "
                          "variables %7")
        .arg(name)
        .arg(axes)
        .arg(controlUnits)
        .arg(drives)
        .arg(drivesWithoutAxis)
        .arg(modules)
        .arg(variables);
}

// Alarm texts, the stop table and the alarms active when the machine starts.
bool Loader::parseAlarms()
{
    if (!checkAttributes({}))
        return false;
    while (m_xml.readNextStartElement()) {
        const QString child = name();
        unsigned long ulNumber = 0;
        if (child == QLatin1String("text")) {
            if (!checkAttributes({QStringLiteral("number"), QStringLiteral("text")}) || !requireAttribute("number") ||
                !requireAttribute("text") || !ulongAttr("number", &ulNumber, 0))
                return false;
            const QString szText = attr("text");
            m_ops.append([=] { alarms().setAlarmText(ulNumber, szText); });
        } else if (child == QLatin1String("stop")) {
            if (!checkAttributes({QStringLiteral("reaction"), QStringLiteral("number")}) ||
                !requireAttribute("reaction") || !requireAttribute("number") || !ulongAttr("number", &ulNumber, 0))
                return false;
            const QString szReaction = attr("reaction");
            // The length test is needed next to contains(), which would also accept "AB" as a part
            // of the list.
            if (szReaction.size() != 1 || !QStringLiteral("ABCDEF").contains(szReaction))
                return fail(QStringLiteral("stop reaction \"%1\" is none of A to F").arg(szReaction));
            const QChar reaction = szReaction.at(0);
            m_ops.append([=] { alarms().setStopAlarm(reaction, ulNumber); });
        } else if (child == QLatin1String("active")) {
            unsigned long ulSource = 0;
            if (!checkAttributes({QStringLiteral("number"), QStringLiteral("source"), QStringLiteral("text"),
                                  QStringLiteral("params")}) ||
                !requireAttribute("number") || !ulongAttr("number", &ulNumber, 0) || !ulongAttr("source", &ulSource, 0))
                return false;
            // A missing attribute means no parameters, whereas params="" splits into one empty
            // parameter. "a|b" gives two.
            const QStringList params = has("params") ? attr("params").split(QLatin1Char('|')) : QStringList();
            if (params.size() > 10)
                return fail(QStringLiteral("an alarm has at most 10 parameters, not %1").arg(params.size()));
            AlarmEvent event;
            event.alarmId = ulNumber;
            event.sourceId = ulSource;
            event.text = attr("text");
            event.attributes = params;
            // Raised while the operations run, in document order: an alarm placed before its
            // <text> is raised before that text has been set.
            m_ops.append([=] { alarms().raise(event); });
        } else {
            return unknownChild(QStringLiteral("alarms"));
        }
        if (!noChildren())
            return false;
    }
    return endOfElement();
}

bool loadMachineData(const QByteArray& data, const QString& sourceName, QString* error, MachineSummary* summary)
{
    Loader loader(data, sourceName);
    // On failure this returns before the reset, and *summary is left as it was.
    if (!loader.run()) {
        if (error)
            *error = loader.error();
        return false;
    }
    // Must stand between the check and apply(): earlier, a faulty document would wipe the running
    // state; later, the reset would discard what was just loaded.
    control().reset();
    loader.apply();
    if (summary)
        *summary = loader.summary();
    // Removes an old message, so a caller that reuses the string does not see a past error.
    if (error)
        error->clear();
    return true;
}

// Reads the whole file and passes its path on as the source name, so parse errors start with path
// and line. A file that cannot be opened is reported without a line, and the running state stays
// untouched.
bool loadMachine(const QString& path, QString* error, MachineSummary* summary)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("%1: cannot be read: %2").arg(path, file.errorString());
        return false;
    }
    return loadMachineData(file.readAll(), path, error, summary);
}

// Calls neither control().reset() nor apply(), so it can be used while a machine is loaded without
// changing it. *overview is written only on success.
bool loadOverviewData(const QByteArray& data, const QString& sourceName, MachineOverview* overview, QString* error)
{
    Loader loader(data, sourceName);
    if (!loader.runOverview()) {
        if (error)
            *error = loader.error();
        return false;
    }
    if (overview)
        *overview = loader.summary().overview;
    if (error)
        error->clear();
    return true;
}

// File version of loadOverviewData(), reporting an unreadable file the way loadMachine() does.
bool loadOverview(const QString& path, MachineOverview* overview, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("%1: cannot be read: %2").arg(path, file.errorString());
        return false;
    }
    return loadOverviewData(file.readAll(), path, overview, error);
}

} // namespace QoSim
