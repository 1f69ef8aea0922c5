/*
 * Parses a session's XML into a tree of nodes and turns that tree into the nested hashes and lists
 * that the certificate template reads. The tree comes first; one builder then walks the root's
 * children in document order and sorts each into skip flags, tests, types not run, repeated
 * sections or plain sections. Whatever needs a translated text asks the shared text store, which
 * notes the ids it cannot answer. Building and rendering a context therefore also collects the ids
 * that the caller still has to supply. After they are set, the context has to be built again,
 * because it holds texts already resolved.
 */
#include "qopekcertificatesession_p.h"

#include "qopekatcgen.h"
#include "qopekrtf_p.h"

#include <grantlee/metatype.h>
#include <grantlee/safestring.h>
#include <grantlee/util.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <mutex>

namespace {

const char* const kSessionRoot = "AcceptanceTestResults";
// Deeper nesting than any session has is refused, so a hostile file cannot
// exhaust the stack or the memory of the tree.
const int kMaxDepth = 256;

// Only the word counts, in any case: "true" and "TRUE" pass, while "1" does not. A missing
// attribute or leaf arrives here as an empty string and so reads as false.
bool isTrue(const QString& szValue)
{
    return szValue.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

// A value that says nothing: empty, not readable ("#") or not present ("---").
bool isBlank(const QString& szValue)
{
    return szValue.isEmpty() || szValue == QLatin1String("#") || szValue == QLatin1String("---");
}

// A measured value that says something: not empty, not "#" and not only
// dashes ("-----" is the value the evaluation could not determine).
bool isJudged(const QString& szValue)
{
    // Static, so that the pattern is compiled once and not for every measured value.
    static const QRegularExpression dashes(QStringLiteral("^-+$"));
    return !szValue.isEmpty() && szValue != QLatin1String("#") && !dashes.match(szValue).hasMatch();
}

} // namespace

// The template reads texts as "text.TEXT_ID".
struct QoPekCertificateTextLookup
{
    // Borrowed, not owned: the text store must outlive every context that carries this lookup.
    // With a null pointer a lookup answers the id itself.
    const QoPekCertificateTexts* pTexts = nullptr;
};
// Lets the lookup travel inside a QVariant; it has to stand at global scope and before the first
// QVariant::fromValue of this type.
Q_DECLARE_METATYPE(QoPekCertificateTextLookup)

GRANTLEE_BEGIN_LOOKUP(QoPekCertificateTextLookup)
return object.pTexts ? object.pTexts->text(property) : property;
GRANTLEE_END_LOOKUP

const QoPekSessionNode* QoPekSessionNode::child(const QString& szName) const
{
    // The first match in document order wins, so later children of the same name are out of reach
    // here. The pointer returned leads into the children vector and is invalid once that vector
    // grows.
    for (const QoPekSessionNode& node : children) {
        if (node.name == szName)
            return &node;
    }
    return nullptr;
}

QString QoPekSessionNode::value(const QString& szName) const
{
    // An absent child and an empty one both give an empty string, and so does a child section,
    // because read() clears the text of elements that have children. Callers that must tell
    // presence apart use child() instead.
    const QoPekSessionNode* pNode = child(szName);
    return pNode ? pNode->text : QString();
}

// Const for its callers, yet it records each unanswered id in the mutable members. That is how a
// render through const references can still teach the caller which texts are needed.
QString QoPekCertificateTexts::text(const QString& szId) const
{
    const auto it = m_texts.constFind(szId);
    if (it != m_texts.constEnd())
        return *it;
    // The set keeps an id from being noted twice, and the list beside it keeps the order of first
    // use. An empty id is never noted, since there is nothing to ask for.
    if (!szId.isEmpty() && !m_missing.contains(szId)) {
        m_missing.insert(szId);
        m_missingOrder << szId;
    }
    return szId;
}

QStringList QoPekCertificateTexts::missing() const
{
    // set() does not take an id off the noted list, so the filter is applied here: an id noted
    // earlier disappears from the answer as soon as it has a text.
    QStringList ids;
    for (const QString& id : m_missingOrder) {
        if (!m_texts.contains(id))
            ids << id;
    }
    return ids;
}

namespace {

// ------------------------------------------------------------ labels

bool isParameterWord(const QString& szWord)
{
    // Lower case only: "r9501" and "p9501" match, "P9501" and "r" do not. label() uses this to
    // decide whether a following number is an index.
    static const QRegularExpression pattern(QStringLiteral("^[rp]\\d+$"));
    return pattern.match(szWord).hasMatch();
}

// "CUIdentifier" -> "CU", "Identifier"; "SE1MinusLimit" -> "SE1", "Minus", "Limit".
QStringList camelWords(const QString& szPart)
{
    QStringList words;
    QString word;
    for (int i = 0; i < szPart.size(); ++i) {
        const QChar c = szPart.at(i);
        if (c.isUpper() && !word.isEmpty()) {
            const QChar prev = szPart.at(i - 1);
            const bool nextLower = i + 1 < szPart.size() && szPart.at(i + 1).isLower();
            // A capital starts a new word after a lower-case letter or a digit, or when it ends a
            // run of capitals and a small letter follows. In "CUIdentifier" the "U" stays with "C"
            // because "I" follows it, while the "I" splits off because "d" follows. Digits never
            // start a word, so "Limit2" stays whole.
            if (prev.isLower() || prev.isDigit() || (prev.isUpper() && nextLower)) {
                words << word;
                word.clear();
            }
        }
        word += c;
    }
    if (!word.isEmpty())
        words << word;
    return words;
}

// One capital followed by small letters only. "Limit" passes; "CU", "SE1" and single letters fail,
// which keeps abbreviations in capitals when label() lowers the other words.
bool isPlainWord(const QString& szWord)
{
    if (szWord.size() < 2 || !szWord.at(0).isUpper())
        return false;
    for (int i = 1; i < szWord.size(); ++i) {
        if (!szWord.at(i).isLower())
            return false;
    }
    return true;
}

// The prefix every leaf of a section shares, ending where a word begins.
QString commonPrefix(const QoPekSessionNode& section)
{
    // First the longest run of characters that all leaf names share, then characters are chopped
    // off until every name continues with a new word. "MachineName" and "MachineNumber" share
    // "MachineN", which is cut back to "Machine". A section without leaves gives an empty prefix.
    QString prefix;
    bool first = true;
    for (const QoPekSessionNode& node : section.children) {
        if (!node.isLeaf())
            continue;
        if (first) {
            prefix = node.name;
            first = false;
            continue;
        }
        int n = 0;
        while (n < prefix.size() && n < node.name.size() && prefix.at(n) == node.name.at(n))
            ++n;
        prefix.truncate(n);
    }
    auto atBoundary = [&section](const QString& p) {
        for (const QoPekSessionNode& node : section.children) {
            if (!node.isLeaf())
                continue;
            // A name no longer than the prefix would leave nothing to label, so the prefix must
            // shrink further. This is also what shortens the prefix of a section with a single
            // leaf, where it starts out as the whole name.
            if (node.name.size() <= p.size())
                return false;
            const QChar next = node.name.at(p.size());
            if (!p.endsWith(QLatin1Char('_')) && !next.isUpper() && next != QLatin1Char('_'))
                return false;
        }
        return true;
    };
    while (!prefix.isEmpty() && !atBoundary(prefix))
        prefix.chop(1);
    return prefix;
}

// ------------------------------------------------------------ context

class ContextBuilder
{
public:
    ContextBuilder(const QoPekCertificateTexts& texts, const QoPekCertificatePage& page) : m_texts(texts), m_page(page)
    {
    }

    // Sorts the whole tree into the context; the private methods each build one entry of it.
    QVariantHash build(const QoPekSessionNode& root);

private:
    QString shown(const QoPekSessionNode& leaf) const;
    QVariantHash section(const QoPekSessionNode& node, const QString& szPrefix) const;
    QVariantHash section(const QoPekSessionNode& node) const { return section(node, commonPrefix(node)); }
    QString typeName(const QString& szType) const;
    QVariantHash test(const QoPekSessionNode& node) const;
    QVariantHash image(const QString& szGraph) const;
    QVariantHash notRun(const QoPekSessionNode& node, const QoPekSessionNode& skip) const;

    // One axis, drive or control unit while its parts are gathered. The keys of parts are the
    // names under which the template finds each section, such as "configPlan" or "checksums".
    struct Group
    {
        QString axis;
        QString drive;
        QVariantHash parts;
    };
    void addToGroups(std::vector<Group>& groups, const QoPekSessionNode& node, const QString& szPart,
                     const QVariantHash& part, const QString& szKeySuffix) const;
    static QVariantList groupList(const std::vector<Group>& groups);

    // References to the caller's objects; the builder lives only for the duration of one context()
    // call.
    const QoPekCertificateTexts& m_texts;
    const QoPekCertificatePage& m_page;
};

// A leaf's value as shown: text ids as their texts.
QString ContextBuilder::shown(const QoPekSessionNode& leaf) const
{
    if (leaf.text.isEmpty())
        return leaf.text;
    if (isTrue(leaf.attributes.value(QStringLiteral("textid"))))
        return m_texts.text(leaf.text);
    // A list holds several ids in one leaf: "A/B" becomes the text of A, a slash and the text of
    // B. Empty pieces stay empty, so the number of slashes does not change.
    if (isTrue(leaf.attributes.value(QStringLiteral("textidlist")))) {
        QStringList parts = leaf.text.split(QLatin1Char('/'));
        for (QString& part : parts)
            part = m_texts.text(part);
        return parts.join(QLatin1Char('/'));
    }
    return leaf.text;
}

QVariantHash ContextBuilder::section(const QoPekSessionNode& node, const QString& szPrefix) const
{
    // Each leaf is offered twice: under its own name for templates that want one value, and in
    // "rows" in document order for those that print the whole section. With duplicate names the
    // hash keeps the last value while the rows keep them all. Nested sections are passed over.
    QVariantHash out;
    QVariantList rows;
    for (const QoPekSessionNode& leaf : node.children) {
        if (!leaf.isLeaf())
            continue;
        const QString value = shown(leaf);
        out.insert(leaf.name, value);
        rows << QVariantHash{{QStringLiteral("name"), leaf.name},
                             {QStringLiteral("label"), QoPekCertificateSession::label(leaf.name, szPrefix)},
                             {QStringLiteral("value"), value}};
    }
    out.insert(QStringLiteral("rows"), rows);
    return out;
}

// The display name of a test type; its key where the installation has none.
QString ContextBuilder::typeName(const QString& szType) const
{
    // The store answers an unknown id with the id itself, so name == id means there is no text.
    // The lookup has still noted the id, and a later build can show the real name.
    const QString id = QStringLiteral("PEK_TREE_") + szType;
    const QString name = m_texts.text(id);
    return name.isEmpty() || name == id ? szType : name;
}

QVariantHash ContextBuilder::image(const QString& szGraph) const
{
    // "file" and "present" are set on every path. A missing image adds only "note"; a usable one
    // adds "width", "height" and "rtf", so a template has to test "present" before it reads those.
    QVariantHash out{{QStringLiteral("file"), szGraph}, {QStringLiteral("present"), false}};
    if (szGraph.isEmpty()) {
        out.insert(QStringLiteral("note"), m_texts.text(QStringLiteral("PEK_CERT_NO_RECORDING")));
        return out;
    }
    // The image lies in the session's own folder: a name that points
    // elsewhere is not followed.
    const bool plainName = !szGraph.contains(QLatin1Char('/')) && !szGraph.contains(QLatin1Char('\\')) &&
                           szGraph != QLatin1String("..") &&
                           szGraph.endsWith(QLatin1String(".png"), Qt::CaseInsensitive);
    // Stays empty when the name is refused or the file cannot be opened. These cases then share
    // the path of unreadable image data below, which counts on pngSize giving an invalid size for
    // empty data.
    QByteArray png;
    if (plainName) {
        QFile file(QDir(m_page.szImageFolder).filePath(szGraph));
        if (file.open(QIODevice::ReadOnly))
            png = file.readAll();
    }
    const QSize pixels = QoPekRtf::pngSize(png);
    if (!pixels.isValid()) {
        QString note = m_texts.text(QStringLiteral("PEK_CERT_IMAGE_MISSING"));
        // While the text is still unknown, the note is the bare id without a "%1". Appending the
        // file name then keeps it visible and avoids calling arg() on a string that has no place
        // for it.
        note = note.contains(QLatin1String("%1")) ? note.arg(szGraph) : note + QLatin1Char(' ') + szGraph;
        out.insert(QStringLiteral("note"), note);
        return out;
    }
    out.insert(QStringLiteral("present"), true);
    out.insert(QStringLiteral("width"), pixels.width());
    out.insert(QStringLiteral("height"), pixels.height());
    // The picture is finished RTF. Marking it safe stops the engine from escaping its control
    // words, which would otherwise be printed as text.
    out.insert(QStringLiteral("rtf"),
               QVariant::fromValue(Grantlee::markSafe(QoPekRtf::pictureGroup(
                   png, pixels, m_page.iTextWidthTwips, m_page.iImageMaxHeightTwips))));
    return out;
}

QVariantHash ContextBuilder::test(const QoPekSessionNode& node) const
{
    // The leaves of a test carry its type as prefix: "ProcedureSBH" gives "SBH", and its
    // description is then sought as "SBHTestDescription". build() only passes names longer than
    // "Procedure", so P is not empty.
    const QString P = node.name.mid(int(qstrlen("Procedure")));
    // Some leaf names have "Test" between the type and the rest. If "SBHTestSuccess" exists, Ps is
    // "SBHTest", otherwise "SBH". The condition is probed separately, because one form does not
    // imply the other.
    const QString Ps = node.child(P + QStringLiteral("TestSuccess")) ? P + QStringLiteral("Test") : P;
    const QString Pc = node.child(P + QStringLiteral("TestCondition")) ? P + QStringLiteral("Test") : P;
    QString type = node.attributes.value(QStringLiteral("testtype"));
    if (type.isEmpty())
        type = P;

    // Leaves that must not turn up among the settings, many of them because they get a key of
    // their own in the result. The set grows in the loop below, so it cannot be const.
    QSet<QString> common{QStringLiteral("CreatedByTemplate"),    QStringLiteral("Disabled"),
                         QStringLiteral("NotTested"),            QStringLiteral("AutomatedTestet"),
                         QStringLiteral("Key"),                  QStringLiteral("TraceRecordingTime"),
                         QStringLiteral("DriveId"),              P + QStringLiteral("AxisName"),
                         P + QStringLiteral("DriveIdentifier"),  P + QStringLiteral("TestDescription"),
                         P + QStringLiteral("TestDateTime"),     Ps + QStringLiteral("Success"),
                         Ps + QStringLiteral("SuccessText"),     P + QStringLiteral("FromLibrary"),
                         Pc + QStringLiteral("Condition"),       P + QStringLiteral("Alarms"),
                         P + QStringLiteral("FailAlarms"),       P + QStringLiteral("MissingAlarms"),
                         P + QStringLiteral("Graph"),            P + QStringLiteral("ResultText"),
                         P + QStringLiteral("NotTestedInfo")};

    QVariantList values;
    QVariantList settings;
    QVariantHash skip;
    QVariantList collected, failed, missing;
    for (const QoPekSessionNode& leaf : node.children) {
        // Alarm records have children of their own, so they must be handled before the leaf check
        // that would drop them.
        if (leaf.name == QLatin1String("AlarmInformation")) {
            // Only an explicit "0" hides an alarm; a record without the "Enabled" element is kept.
            if (leaf.value(QStringLiteral("Enabled")) == QLatin1String("0"))
                continue;
            const QVariantHash alarm{{QStringLiteral("number"), leaf.value(QStringLiteral("Number"))},
                                     {QStringLiteral("text"), leaf.value(QStringLiteral("Text"))},
                                     {QStringLiteral("device"), leaf.value(QStringLiteral("Device"))}};
            // "2" goes to the failed alarms and "3" to the missing ones. Any other type, an absent
            // one included, counts as collected.
            const QString kind = leaf.value(QStringLiteral("Type"));
            (kind == QLatin1String("2") ? failed : kind == QLatin1String("3") ? missing : collected) << alarm;
            continue;
        }
        if (!leaf.isLeaf() || common.contains(leaf.name))
            continue;
        // Caught before the settings are filled, so that a flag meant for the template's
        // conditions is not printed as a value.
        if (leaf.attributes.value(QStringLiteral("type")) == QLatin1String("SkipElement")) {
            skip.insert(leaf.name, true);
            continue;
        }
        if (leaf.attributes.contains(QStringLiteral("errorFlag")) && leaf.name.endsWith(QLatin1String("Value"))) {
            // Both "Value" and "Limit" have five letters, hence the 5 here and below.
            // "SBHReactionTimeValue" gives the stem "SBHReactionTime", the limit
            // "SBHReactionTimeLimit", the name "ReactionTime" and the label "Reaction time".
            const QString stem = leaf.name.chopped(5);
            const QString limitName = stem + QStringLiteral("Limit");
            // Keeps a limit that comes after its value out of the settings. A limit that comes
            // before its value is caught by the look-ahead further down.
            common.insert(limitName);
            const QString value = shown(leaf);
            values << QVariantHash{{QStringLiteral("name"), stem.mid(P.size())},
                                   {QStringLiteral("label"), QoPekCertificateSession::label(stem, P)},
                                   {QStringLiteral("value"), value},
                                   {QStringLiteral("unit"), leaf.attributes.value(QStringLiteral("unit"))},
                                   {QStringLiteral("limit"), node.value(limitName)},
                                   {QStringLiteral("error"), isTrue(leaf.attributes.value(QStringLiteral("errorFlag")))},
                                   {QStringLiteral("judged"), isJudged(value)}};
            continue;
        }
        if (leaf.name.endsWith(QLatin1String("Limit")) && node.child(leaf.name.chopped(5) + QStringLiteral("Value")))
            continue; // shown with its value
        settings << QVariantHash{{QStringLiteral("name"), leaf.name},
                                 {QStringLiteral("label"), QoPekCertificateSession::label(leaf.name, P)},
                                 {QStringLiteral("value"), shown(leaf)}};
    }

    const bool passed = isTrue(node.value(Ps + QStringLiteral("Success")));
    const bool notTested = isTrue(node.value(QStringLiteral("NotTested")));
    const bool disabled = isTrue(node.value(QStringLiteral("Disabled")));
    const bool automated = isTrue(node.value(QStringLiteral("AutomatedTestet")));
    // The order of the conditions is the precedence when several flags are set. A test both
    // disabled and not tested reads as deactivated, and a passed one reads as OK whatever else is
    // set.
    const char* verdictId = passed      ? "PEK_CERT_RESULT_OK"
                            : automated ? "PEK_CERT_RESULT_AUTO"
                            : disabled  ? "PEK_CERT_RESULT_DEACTIVATED"
                            : notTested ? "PEK_CERT_RESULT_NOT_RUN"
                                        : "PEK_CERT_RESULT_NOT_OK";
    // The node is needed rather than its value, because shown() looks at the attributes to see
    // whether the text is an id.
    const QoPekSessionNode* pSuccessText = node.child(Ps + QStringLiteral("SuccessText"));
    QVariantHash out{
        {QStringLiteral("type"), type},
        {QStringLiteral("typeName"), typeName(type)},
        {QStringLiteral("name"), node.value(P + QStringLiteral("TestDescription"))},
        {QStringLiteral("key"), node.value(QStringLiteral("Key"))},
        {QStringLiteral("axis"), node.value(P + QStringLiteral("AxisName"))},
        {QStringLiteral("drive"), node.value(P + QStringLiteral("DriveIdentifier"))},
        {QStringLiteral("driveId"), node.value(QStringLiteral("DriveId"))},
        {QStringLiteral("dateTime"), node.value(P + QStringLiteral("TestDateTime"))},
        {QStringLiteral("condition"), node.value(Pc + QStringLiteral("Condition"))},
        {QStringLiteral("message"), node.value(P + QStringLiteral("ResultText"))},
        {QStringLiteral("createdByTemplate"), isTrue(node.value(QStringLiteral("CreatedByTemplate")))},
        {QStringLiteral("passed"), passed},
        {QStringLiteral("failed"), !passed && !notTested && !automated},
        {QStringLiteral("notTested"), notTested},
        {QStringLiteral("disabled"), disabled},
        {QStringLiteral("automated"), automated},
        {QStringLiteral("successText"), pSuccessText ? shown(*pSuccessText) : QString()},
        {QStringLiteral("verdict"), m_texts.text(QLatin1String(verdictId))},
        {QStringLiteral("values"), values},
        {QStringLiteral("settings"), settings},
        {QStringLiteral("skip"), skip},
        {QStringLiteral("alarms"), collected},
        {QStringLiteral("failedAlarms"), failed},
        {QStringLiteral("missingAlarms"), missing},
        {QStringLiteral("graphFile"), node.value(P + QStringLiteral("Graph"))},
        {QStringLiteral("image"), image(node.value(P + QStringLiteral("Graph")))},
    };
    return out;
}

QVariantHash ContextBuilder::notRun(const QoPekSessionNode& node, const QoPekSessionNode& skip) const
{
    // The reason is given as readable text and as the raw content of the leaf, so that a template
    // can print one and compare the other.
    const QString type = node.name.mid(int(qstrlen("Procedure")));
    return QVariantHash{{QStringLiteral("type"), type},
                        {QStringLiteral("typeName"), typeName(type)},
                        {QStringLiteral("reason"), shown(skip)},
                        {QStringLiteral("reasonId"), skip.text}};
}

// The value of the first leaf named prefix + suffix, else of any leaf ending so.
QString leafEndingWith(const QoPekSessionNode& node, const QString& szPrefix, const QString& szSuffix)
{
    // The exact name takes precedence over the suffix search, which returns the first fitting leaf
    // in document order. The text is returned raw, without resolving text ids, since it serves as
    // a key for matching.
    if (const QoPekSessionNode* pLeaf = node.child(szPrefix + szSuffix))
        return pLeaf->text;
    for (const QoPekSessionNode& leaf : node.children) {
        if (leaf.isLeaf() && leaf.name.endsWith(szSuffix))
            return leaf.text;
    }
    return QString();
}

// The sections of one axis or drive come in separate lists; they are put
// together by the drive (szKeySuffix names its leaf), else by the axis name
// ("AX1:X1" is the axis "X1").
void ContextBuilder::addToGroups(std::vector<Group>& groups, const QoPekSessionNode& node, const QString& szPart,
                                 const QVariantHash& part, const QString& szKeySuffix) const
{
    const QString prefix = commonPrefix(node);
    QString axis = leafEndingWith(node, prefix, QStringLiteral("AxisSpindle"));
    // Without a colon indexOf gives -1, so mid(0) leaves the whole name.
    axis = axis.mid(axis.indexOf(QLatin1Char(':')) + 1);
    const QString drive = leafEndingWith(node, prefix, szKeySuffix);
    Group* pGroup = nullptr;
    for (Group& group : groups) {
        // A group that already has this part is passed over. A second section of the same kind for
        // the same drive thus opens or joins another group instead of overwriting the first.
        if (group.parts.contains(szPart))
            continue;
        // A readable drive decides alone; the axis is compared only when the section names no
        // drive. Two blank drives never match each other, or unrelated sections would be merged.
        if ((!isBlank(drive) && group.drive == drive) || (isBlank(drive) && !isBlank(axis) && group.axis == axis)) {
            pGroup = &group;
            break;
        }
    }
    if (!pGroup) {
        groups.push_back(Group{axis, drive, {}});
        pGroup = &groups.back();
    }
    if (isBlank(pGroup->drive))
        pGroup->drive = drive;
    // A group opened by a section without a usable axis takes the name from a later one. Sections
    // that can only be matched by axis then find the group too.
    if (isBlank(pGroup->axis) || pGroup->axis.startsWith(QLatin1String("N_A")))
        pGroup->axis = axis;
    pGroup->parts.insert(szPart, part);
}

QVariantList ContextBuilder::groupList(const std::vector<Group>& groups)
{
    QVariantList list;
    for (const Group& group : groups) {
        QVariantHash entry = group.parts;
        // Placeholders such as "#" and "---" become an empty string, so the template can test the
        // drive with a plain condition.
        entry.insert(QStringLiteral("drive"), isBlank(group.drive) ? QString() : group.drive);
        list << entry;
    }
    return list;
}

QVariantHash ContextBuilder::build(const QoPekSessionNode& root)
{
    QVariantHash skip, sections, lists, applicable;
    QVariantList tests, notRunList;
    // Filled in document order; a section is matched only against the groups opened before it, so
    // the order of the elements can affect the grouping.
    std::vector<Group> ncgl, dbgl, units;

    // Which list of an axis or drive a repeated section joins, under which name.
    static const QHash<QString, QPair<int, QString>> grouped{
        {QStringLiteral("ConfigurationPlanNcGL"), {0, QStringLiteral("configPlan")}},
        {QStringLiteral("FunctionsPerAxisNcGL"), {0, QStringLiteral("functions")}},
        {QStringLiteral("CheckSumsAxisSpecNcGL"), {0, QStringLiteral("checksums")}},
        {QStringLiteral("ConfigurationPlanDbGL"), {1, QStringLiteral("configPlan")}},
        {QStringLiteral("FunctionsPerAxisDbGL"), {1, QStringLiteral("functions")}},
        {QStringLiteral("CheckSumsAxDrvSpecDbGL"), {1, QStringLiteral("checksums")}},
        {QStringLiteral("FctDbGL"), {1, QStringLiteral("driveFunctions")}},
        {QStringLiteral("ListParameterDbGLDrv"), {1, QStringLiteral("parameters")}},
        {QStringLiteral("CtrlDrvDev"), {2, QStringLiteral("info")}},
        {QStringLiteral("CheckSumDrvDev"), {2, QStringLiteral("checksums")}},
    };
    // A repeated section always joins the list under its element name, and in addition a group
    // when the table above knows that name.
    auto addRepeated = [&](const QoPekSessionNode& node) {
        QVariantHash part = section(node);
        // The parameters are nested elements, which section() leaves out, so they are gathered
        // here and added as "list".
        if (node.name == QLatin1String("ListParameterDbGLDrv")) {
            QVariantList parameters;
            for (const QoPekSessionNode& entry : node.children) {
                if (entry.isLeaf())
                    continue;
                const QoPekSessionNode* pValue = entry.child(QStringLiteral("ListParameterValue"));
                parameters << QVariantHash{
                    {QStringLiteral("description"), entry.value(QStringLiteral("ListParameterDescription"))},
                    {QStringLiteral("number"), entry.value(QStringLiteral("ListParameterNumber"))},
                    {QStringLiteral("value"), pValue ? shown(*pValue) : QString()}};
            }
            part.insert(QStringLiteral("list"), parameters);
        }
        // value() returns a copy, so the extended list has to be put back under its name.
        QVariantList list = lists.value(node.name).toList();
        list << part;
        lists.insert(node.name, list);
        const auto it = grouped.constFind(node.name);
        if (it != grouped.constEnd()) {
            std::vector<Group>& groups = it->first == 0 ? ncgl : it->first == 1 ? dbgl : units;
            // Control units are told apart by their own identifier.
            addToGroups(groups, node, it->second, part,
                        it->first == 2 ? QStringLiteral("CUIdentifier") : QStringLiteral("DriveIdentifier"));
        }
    };

    for (const QoPekSessionNode& node : root.children) {
        const QString type = node.attributes.value(QStringLiteral("type"));
        // The order of these branches matters: a skip element is taken as a flag whatever its name
        // is, before any test by name can claim it.
        if (type == QLatin1String("SkipElement")) {
            skip.insert(node.name, true);
        } else if (node.name.startsWith(QLatin1String("Procedure")) && node.name.size() > 9 &&
                   (node.attributes.contains(QStringLiteral("testtype")) || node.child(QStringLiteral("Key")))) {
            // A test type or a "Key" child marks a procedure that has test data. Procedures with
            // neither fall to the next branch, which looks for the reason they were not run.
            tests << test(node);
        } else if (node.name.startsWith(QLatin1String("Procedure")) && node.name.size() > 9) {
            for (const QoPekSessionNode& leaf : node.children) {
                if (leaf.attributes.value(QStringLiteral("type")) == QLatin1String("TestNotRun"))
                    notRunList << notRun(node, leaf);
            }
        } else if (node.name == QLatin1String("TestApplicableForMachine")) {
            for (const QoPekSessionNode& leaf : node.children)
                applicable.insert(leaf.name, leaf.text);
        } else if (node.name == QLatin1String("FctDbGLBlock")) {
            // The block is only a wrapper; its children are treated like repeated sections
            // standing directly under the root. A child named "FctDbGL" thereby joins its drive as
            // "driveFunctions".
            for (const QoPekSessionNode& drive : node.children)
                addRepeated(drive);
        } else if (type == QLatin1String("TestResultIterated") || node.name == QLatin1String("ListParameterDbGLDrv")) {
            addRepeated(node);
        } else if (!node.isLeaf() || !sections.contains(node.name)) {
            // A section with children replaces an earlier one of the same name, while an empty
            // element is entered only if the name is new. An empty duplicate therefore cannot wipe
            // out a filled section.
            sections.insert(node.name, section(node));
        }
    }

    // A type's section is left out when every skip element that names it is
    // there; a test that was run is always shown.
    static const QHash<QString, QStringList> typeSections{
        {QStringLiteral("SBH"), {QStringLiteral("SafeOpStopTestSkipSection"), QStringLiteral("SafeOperatingStopSkipSection")}},
        {QStringLiteral("SBC"), {QStringLiteral("SBCTestSkipSection")}},
        {QStringLiteral("SG"), {QStringLiteral("SafeSpeedSkipSection")}},
        {QStringLiteral("SLS"), {QStringLiteral("SafeLimitedSpeedSkipSection")}},
        {QStringLiteral("SSM"), {QStringLiteral("SafeSpeedMonSkipSection")}},
        {QStringLiteral("SE"), {QStringLiteral("SafeLimitsSkipSection")}},
        {QStringLiteral("SLP"), {QStringLiteral("SafeLimitedPositionSkipSection")}},
        {QStringLiteral("SS2"), {QStringLiteral("SafeStop2SkipSection")}},
        {QStringLiteral("XS"), {QStringLiteral("ExternalStopSkipSection")}},
        {QStringLiteral("ES"), {QStringLiteral("EStopSkipSection")}},
        {QStringLiteral("SPL"), {QStringLiteral("SPLInputOutputSkipSection")}},
    };
    // Runs after the walk over the root, because skip elements may stand behind the procedures
    // they concern. With only one of the two names listed for "SBH" present, sectionSkipped stays
    // false; types without an entry in the table are never marked as skipped.
    for (QVariant& entry : notRunList) {
        QVariantHash type = entry.toHash();
        const QStringList names = typeSections.value(type.value(QStringLiteral("type")).toString());
        bool skipped = !names.isEmpty();
        for (const QString& name : names)
            skipped = skipped && skip.contains(name);
        type.insert(QStringLiteral("sectionSkipped"), skipped);
        entry = type;
    }

    QVariantHash ctx;
    // Stores the address of the caller's text store, not of the builder, which is gone by the time
    // the template is rendered.
    ctx.insert(QStringLiteral("text"), QVariant::fromValue(QoPekCertificateTextLookup{&m_texts}));
    ctx.insert(QStringLiteral("skip"), skip);
    ctx.insert(QStringLiteral("sections"), sections);
    ctx.insert(QStringLiteral("lists"), lists);
    static const QPair<const char*, const char*> shortcuts[] = {
        {"machine", "MachineInformation"},
        {"modification", "ModificationInformation"},
        {"general", "GeneralInformation"},
        {"control", "ControlInformation"},
        {"checksumGlobal", "CheckSumGlobal"},
        {"checksumSpl", "CheckSumNCKSPL"},
        {"commissioningPlc", "CommissioningInformationPLC"},
    };
    // Short names for frequently used sections, which stay reachable under "sections" too. If a
    // section is absent, the key holds an invalid variant.
    for (const auto& shortcut : shortcuts)
        ctx.insert(QLatin1String(shortcut.first), sections.value(QLatin1String(shortcut.second)));
    ctx.insert(QStringLiteral("commissioningNck"), lists.value(QStringLiteral("CommissioningInformationNCK")));
    ctx.insert(QStringLiteral("functionsKX31"), lists.value(QStringLiteral("FunctionsPerAxisKX31")));
    ctx.insert(QStringLiteral("axesNcGL"), groupList(ncgl));
    ctx.insert(QStringLiteral("axesDbGL"), groupList(dbgl));
    ctx.insert(QStringLiteral("controlUnits"), groupList(units));
    ctx.insert(QStringLiteral("tests"), tests);
    ctx.insert(QStringLiteral("notRun"), notRunList);
    ctx.insert(QStringLiteral("applicable"), applicable);
    return ctx;
}

} // namespace

namespace QoPekCertificateSession {

// When the file cannot be opened, *pRoot is left untouched. After a later error it holds the part
// read so far, so the tree may be used only if the result is 0.
long read(const QString& szFile, QoPekSessionNode* pRoot)
{
    QFile file(szFile);
    if (!file.open(QIODevice::ReadOnly))
        return QoPekAtcGen::ERR_FILE_NOT_FOUND;
    *pRoot = QoPekSessionNode();
    QXmlStreamReader xml(&file);
    // The path from the root to the element being read; the last entry receives new children and
    // text.
    std::vector<QoPekSessionNode*> open;
    bool rootSeen = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (!rootSeen) {
                // A different root element means another kind of file and gets its own code, apart
                // from malformed XML. The root's attributes are not kept.
                if (xml.name() != QLatin1String(kSessionRoot))
                    return QoPekAtcGen::ERR_VERSION;
                rootSeen = true;
                pRoot->name = xml.name().toString();
                open.push_back(pRoot);
                continue;
            }
            // The root counts as the first level, so 256 elements may be open at once and the next
            // one nested inside them is refused.
            if (open.empty() || open.size() >= size_t(kMaxDepth))
                return QoPekAtcGen::ERR_SYNTAX;
            // Only the innermost open element grows, so the pointers to its
            // ancestors stay valid.
            open.back()->children.emplace_back();
            QoPekSessionNode* pNode = &open.back()->children.back();
            pNode->name = xml.name().toString();
            for (const QXmlStreamAttribute& attribute : xml.attributes())
                pNode->attributes.insert(attribute.name().toString(), attribute.value().toString());
            open.push_back(pNode);
        } else if (xml.isCharacters() && !open.empty()) {
            // Appended, because the reader may deliver the text of one element in several pieces,
            // for instance around a comment.
            open.back()->text += xml.text();
        } else if (xml.isEndElement() && !open.empty()) {
            QoPekSessionNode* pNode = open.back();
            // Only at the end tag is it certain whether the element has children. A section's text
            // is just the white space between its children or stray text, and is dropped.
            pNode->text = pNode->isLeaf() ? pNode->text.trimmed() : QString();
            open.pop_back();
        }
    }
    // A file that breaks off also ends the loop with an error set, so a truncated session is
    // refused instead of giving a partial certificate.
    if (xml.hasError() || !rootSeen)
        return QoPekAtcGen::ERR_SYNTAX;
    return 0;
}

QVariantHash context(const QoPekSessionNode& root, const QoPekCertificateTexts& texts,
                     const QoPekCertificatePage& page)
{
    static std::once_flag registered;
    // The engine's type registry is shared by the whole process, so the lookup is registered once,
    // even when several threads build contexts. Without it the engine could not resolve
    // "text.TEXT_ID".
    std::call_once(registered, [] { Grantlee::registerMetaType<QoPekCertificateTextLookup>(); });
    return ContextBuilder(texts, page).build(root);
}

QString label(const QString& szName, const QString& szPrefix)
{
    QString rest = szName.startsWith(szPrefix) ? szName.mid(szPrefix.size()) : szName;
    const QStringList parts = rest.split(QLatin1Char('_'), Qt::SkipEmptyParts);
    static const QRegularExpression index(QStringLiteral("^(\\d+)(?:to(\\d+))?$"));
    QStringList words;
    // True while the last word is a parameter, so that a number after it becomes its index:
    // "r9501_2" reads "r9501[2]" and "r9501_0to3" reads "r9501[0..3]". It stays true after an
    // index, so "r9501_0_1" gives "r9501[0][1]". A number after another word remains a word of its
    // own.
    bool afterParameter = false;
    for (const QString& part : parts) {
        const auto match = index.match(part);
        if (afterParameter && match.hasMatch() && !words.isEmpty()) {
            words.last() += match.captured(2).isEmpty()
                                ? QStringLiteral("[%1]").arg(match.captured(1))
                                : QStringLiteral("[%1..%2]").arg(match.captured(1), match.captured(2));
            continue;
        }
        const QStringList partWords = camelWords(part);
        afterParameter = !partWords.isEmpty() && isParameterWord(partWords.last());
        words << partWords;
    }
    // Starts at the second word, so the label keeps its capital at the beginning: "SE1MinusLimit"
    // without a prefix reads "SE1 minus limit".
    for (int i = 1; i < words.size(); ++i) {
        if (isPlainWord(words.at(i)))
            words[i] = words.at(i).toLower();
    }
    // If nothing is left after the prefix, the full name is shown, so a row does not lose its
    // label.
    return words.isEmpty() ? szName : words.join(QLatin1Char(' '));
}

} // namespace QoPekCertificateSession
