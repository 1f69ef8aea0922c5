/*
 * Builds the sections of the configuration report: each constructor turns one model object, or a
 * set of checksums, into texts and attributes keyed by element name. Most values travel through
 * static row tables, which copyRows and copyKeys turn once into cached key pairs and copyPairs
 * then copies from the source into the section. Values that need joining, hexadecimal form or a
 * fallback are made by the small formatters at the top and stored with setText or setTextId.
 * Sources are read during construction, so the model must hold its values by then. Unit, drive,
 * axis and module pointers handed to a constructor are used unchecked, while links between them,
 * such as a drive's axis, are tested for null. reuseNodesOf is called on a finished section and
 * trades its maps for those of a predecessor.
 */
#include "qopekconfsections_p.h"

#include "../foundation/qopektrace_p.h"
#include "qopekconfdata.h"
#include "qopekdataio.h"
#include "qopekinifile.h"
#include "qopeklogicbasics.h"
#include "qopekmachinemodel.h"
#include "qopekvaluemaps_p.h"

#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <climits>
#include <iterator>
#include <map>
#include <string>
#include <tuple>

namespace {

// The fallback texts below are not interchangeable: "---" stands for what does not apply,
// s_szNotReadable for a value or link that was not found, "N.A." for a function that is not
// enabled or selectable. s_szPlcDrive and s_szUnknown are text ids and need the "textid" attribute
// beside them.
const QString s_szTrue = QStringLiteral("True");
const QString s_szFalse = QStringLiteral("False");
const QString s_szTextId = QStringLiteral("textid");
const QString& s_szNotReadable = qopekNotReadText();
const QString s_szNotApplicable = QStringLiteral("---");
const QString s_szPlcDrive = QStringLiteral("N_A-PLC-DRIVE");
const QString s_szNotAvailable = QStringLiteral("N.A.");
const QString s_szUnknown = QStringLiteral("UNKNOWN");

// The array is taken by reference, so the count follows the table when rows are added, and passing
// a mere pointer does not compile instead of giving a wrong count.
template <typename T, int N> constexpr int rowCount(const T (&)[N])
{
    return N;
}

// The stored value as text, without display formatting; empty when absent.
QString plainText(const QoPekVariantBasedMap* pSource, const QString& szKey)
{
    // pSource is used unchecked here, unlike in isValidValue, so a caller whose source may be null
    // has to test it first.
    return qopekValueText(pSource->getData(szKey));
}

// Asks whether a value is stored, not what it is: a stored 0 or empty string counts as valid. A
// null source simply gives false, which lets callers choose their fallback in one test.
bool isValidValue(const QoPekVariantBasedMap* pSource, const QString& szKey)
{
    return pSource && pSource->getData(szKey).isValid();
}

// "name[0]" to "name[count - 1]"; the call sites keep theirs in a static, made once.
QStringList indexedKeys(const char* szName, int iCount)
{
    QStringList keys;
    // The keys come in number order, which is not the sort order of a map once there are more than
    // ten: "9328[10]" sorts before "9328[1]" because '0' comes before ']'. Callers rely on the
    // number order, since they join the values as they come.
    for (int i = 0; i < iCount; ++i)
        keys.append(QLatin1String(szName) + QLatin1Char('[') + QString::number(i) + QLatin1Char(']'));
    return keys;
}

// The values of keys that follow each other in the map; invalid where absent.
QVector<QVariant> valuesOf(const QoPekVariantBasedMap* pSource, const QStringList& keys)
{
    // Works on the source's own value map, so pSource must not be null and the map must not change
    // while the loop runs.
    QoPekOrderedFind<QVariant> find(QoPekValueMapAccess::data(*pSource));
    QVector<QVariant> values;
    values.reserve(keys.size());
    for (const QString& szKey : keys) {
        const auto it = find.find(szKey);
        // An absent key still takes its place as an invalid value. The result therefore has
        // exactly one entry per key, and position i belongs to keys[i] for the joined texts built
        // from it.
        values.append(it == find.end() ? QVariant() : *it);
    }
    return values;
}

// "%1.%2..." over the plain texts of the keys.
QString dottedValues(const QoPekVariantBasedMap* pSource, const QStringList& keys)
{
    // An absent value leaves an empty part between the dots, so later parts keep their position:
    // the texts "5", "2", nothing and "10" give "5.2..10".
    QStringList parts;
    for (const QVariant& value : valuesOf(pSource, keys))
        parts.append(qopekValueText(value));
    return parts.join(QLatin1Char('.'));
}

// A checksum as "%1H", eight digits at least, not shortened.
QString paddedHex(quint64 value)
{
    // The width of 8 is a minimum: 0x1A2B becomes "00001A2BH", while 0x123456789 keeps its nine
    // digits as "123456789H". formatChecksum cuts such a longer text; callers that use this
    // function directly do not.
    return QStringLiteral("%1H").arg(value, 8, 16, QLatin1Char('0')).toUpper();
}

// The eight BICO interconnections of parameter 9620, one per line.
QString bicoList(const QoPekDrive* pDrive)
{
    // The result has eight entries whatever the drive holds: an absent value reads as 0 and is
    // passed to getBicoText like a stored 0. Values are cut to 32 bits before the conversion.
    static const QStringList s_keys = indexedKeys("9620", 8);
    QStringList texts;
    for (const QVariant& value : valuesOf(pDrive, s_keys))
        texts.append(QoPekConfigData::getBicoText(static_cast<quint32>(value.toULongLong())));
    return texts.join(QStringLiteral(",\n"));
}

// A change stamp "date time" split at every blank, empty parts kept.
QStringList stampParts(const QString& szStamp)
{
    // The list is never empty, because splitting an empty text with the empty parts kept gives one
    // empty part. Callers may thus use first() unchecked, but must check the size before taking
    // the time. Two blanks between date and time put an empty part at index 1.
    return szStamp.split(QLatin1Char(' '), Qt::KeepEmptyParts);
}

// Returns a text id, not a text to show, so the callers store it with setTextId. A type number
// outside the two cases gives the id "UNKNOWN".
QString driveTypeText(int iTypeId)
{
    switch (iTypeId) {
    case 11:
        return QStringLiteral("CFG_DO_TYPE_SERVO");
    case 70:
        return QStringLiteral("CFG_DO_TYPE_HLA");
    default:
        return s_szUnknown;
    }
}

// One encoder's measuring system: IMS or DMS, _INC or _ABS; UNKNOWN otherwise.
QString encoderText(const QoPekAxis* pAxis, int iEncoder)
{
    // iEncoder must be 0 or 1, since both key lists have two entries and at() does not accept an
    // index beyond them.
    static const QStringList s_typeKeys = indexedKeys("$MA_ENC_TYPE", 2);
    static const QStringList s_directKeys = indexedKeys("$MA_ENC_IS_DIRECT", 2);
    // A missing type reads as 0 and so falls in the "_INC" range. A type of 4 with a direct flag
    // of 1 gives "DMS_ABS", and a type of 6 or a negative one gives "UNKNOWN" without looking at
    // the direct flag.
    const int iType = pAxis->getData(s_typeKeys.at(iEncoder)).toInt();
    QString szSuffix;
    if (iType >= 0 && iType <= 3)
        szSuffix = QStringLiteral("_INC");
    else if (iType == 4 || iType == 5)
        szSuffix = QStringLiteral("_ABS");
    else
        return s_szUnknown;
    const bool bDirect = pAxis->getData(s_directKeys.at(iEncoder)).toInt() != 0;
    return (bDirect ? QStringLiteral("DMS") : QStringLiteral("IMS")) + szSuffix;
}

} // namespace

// Cuts a value wider than 32 bits to its low eight digits: 0x123456789 is first "123456789H" and
// then "23456789H". Shorter values arrive already padded, so the result is nine characters long in
// every case.
QString formatChecksum(quint64 value)
{
    // The last eight hexadecimal digits and the "H".
    return paddedHex(value).right(9);
}

// ---------------------------------------------------------------- fill rules

QoPekConfSection::QoPekConfSection(const QString& szSectionName)
{
    m_sectionName = szSectionName;
}

QoPekConfSection::~QoPekConfSection() = default;

// Keeps this section's content but moves it into the map nodes of previous, which saves freeing
// and allocating them. Call it when the section is complete. Afterwards previous holds the maps
// built here and no longer stands for the last read.
void QoPekConfSection::reuseNodesOf(QoPekConfSection& previous)
{
    qopekSettleMap(previous.m_data, m_data, [](const QString& a, const QString& b) { return a == b; });
    // The comparison tells qopekSettleMap which old values already equal the new ones. The section
    // stays correct only if that call leaves previous.m_data with the content of m_data, because
    // the swap below makes it this section's map.
    qopekSettleMap(previous.m_attributes, m_attributes,
                   [](const QVector<QoPekXmlAttribute>& a, const QVector<QoPekXmlAttribute>& b) {
                       // Attribute lists are equal when they have the same length and the same
                       // names and values in the same order. The size test must come first, as the
                       // loop indexes b with the length of a.
                       if (a.size() != b.size())
                           return false;
                       for (int i = 0; i < a.size(); ++i)
                           if (a.at(i).m_szName != b.at(i).m_szName || a.at(i).m_szValue != b.at(i).m_szValue)
                               return false;
                       return true;
                   });
    // Swapping exchanges the two maps as a whole without copying a node. It has to follow both
    // settle steps, which still need to know which map is old and which is new.
    m_data.swap(previous.m_data);
    m_attributes.swap(previous.m_attributes);
}

// A second call for the same key replaces the text but leaves the element's attributes alone.
// Constructors use this to set a fallback first and overwrite it when a value is found.
void QoPekConfSection::setText(const QString& szKey, const QString& szText)
{
    m_data.insert(szKey, szText);
}

// Creates the element's attribute list on first use, so the element needs no text yet. Nothing
// looks for an attribute of the same name: calling this twice with one name stores it twice.
void QoPekConfSection::appendAttribute(const QString& szKey, const QString& szName, const QString& szValue)
{
    m_attributes[szKey].append(QoPekXmlAttribute(szName, szValue));
}

// Stores the text together with the mark that it is an id. Call it at most once per element,
// because the mark is appended each time, and do not replace the text later with a plain one,
// because the mark would stay.
void QoPekConfSection::setTextId(const QString& szKey, const QString& szTextId)
{
    appendAttribute(szKey, s_szTextId, s_szTrue);
    setText(szKey, szTextId);
}

void QoPekConfSection::setMeasuringSystem(const QString& szKey, const QoPekAxis* pAxis)
{
    // A missing encoder count reads as 0 and gives "---", the same as an axis without encoders.
    // pAxis must not be null; the drive-based plan checks for an axis before it calls this.
    const int iEncoders = pAxis->getData(QStringLiteral("$MA_NUM_ENCS")).toInt();
    if (iEncoders <= 0) {
        setText(szKey, s_szNotApplicable);
    } else if (iEncoders == 1) {
        // One encoder gives a single id, which takes the ordinary "textid" mark. Two ids joined by
        // a slash are not an id themselves, so the branch below marks them as "textidlist"
        // instead.
        setTextId(szKey, encoderText(pAxis, 0));
    } else {
        // Encoders beyond the second are not shown.
        appendAttribute(szKey, QStringLiteral("textidlist"), s_szTrue);
        // With two or more encoders the text has exactly two parts, for example "IMS_INC/DMS_ABS".
        // An encoder whose type is out of range appears as "UNKNOWN" in its part.
        setText(szKey, encoderText(pAxis, 0) + QLatin1Char('/') + encoderText(pAxis, 1));
    }
}

namespace {

// (element key, source key) of a row table.
typedef QVector<QPair<QString, QString>> KeyPairs;

// The tables are static: their keys are made once and shared by every section
// of every read, instead of once per row and section.
template <typename Make>
const KeyPairs& cachedKeyPairs(const void* pTable, int iCount, const char* szPrefix, Make make)
{
    // Guards the cache and is held while make runs. A make function must therefore not call
    // cachedKeyPairs itself: the mutex is not recursive and the thread would wait for itself.
    static QMutex s_mutex;
    // The table by its object, the prefix by its text: equal literals need not
    // share one address, nor one literal keep the same address everywhere.
    static std::map<std::tuple<const void*, int, std::string>, KeyPairs> s_cache;
    QMutexLocker lock(&s_mutex);
    // copyRows passes no prefix, and std::string must not be built from a null pointer, so null
    // becomes the empty text. The count is part of the key, so one table used with two lengths
    // gets two entries.
    const auto key = std::make_tuple(pTable, iCount, std::string(szPrefix ? szPrefix : ""));
    auto it = s_cache.find(key);
    if (it == s_cache.end()) {
        // Copied in element order: each text goes in after the one before, and
        // the source keys, written alike, are mostly found next to each other.
        // Rows of one element keep their order, so the result is the same.
        KeyPairs pairs = make();
        std::stable_sort(pairs.begin(), pairs.end(),
                         [](const QPair<QString, QString>& a, const QPair<QString, QString>& b) {
                             return a.first < b.first;
                         });
        // make is called on this path alone, so later sections using the same table pay for a
        // lookup and not for building the strings again.
        it = s_cache.emplace(key, pairs).first;
    }
    // The reference stays good after the lock is released: a std::map does not move its entries
    // when others are added, and entries are neither changed nor erased once stored. Anyone who
    // adds clearing or updating must give up returning a reference.
    return it->second;
}

} // namespace

// pairs belongs to the shared cache and is only read here; the maps that change are this section's
// own. One copier object serves the whole list, so the pairs should arrive in the sorted order
// that cachedKeyPairs gives them.
void QoPekConfSection::copyPairs(const KeyPairs& pairs, QoPekVariantBasedMap* pSource)
{
    QoPekSectionCopy copy(m_data, m_attributes, pSource);
    for (const auto& pair : pairs)
        copy.copy(pair.first, pair.second);
}

// pRows must be a table that lives as long as the program and never changes, because its address
// is the cache key. A table on the stack would leave its pairs behind for a different table that
// later lands on the same address.
void QoPekConfSection::copyRows(const CopyRow* pRows, int iCount, QoPekVariantBasedMap* pSource)
{
    copyPairs(cachedKeyPairs(pRows, iCount, nullptr,
                             [&] {
                                 KeyPairs pairs;
                                 for (int i = 0; i < iCount; ++i)
                                     pairs.append(qMakePair(QString::fromLatin1(pRows[i].szElementKey),
                                                            QString::fromLatin1(pRows[i].szSourceKey)));
                                 return pairs;
                             }),
              pSource);
}

// For tables in which the element key follows from the source key, so that a row needs just one
// name. The source key table must be static for the same reason as in copyRows.
void QoPekConfSection::copyKeys(const char* szElementPrefix, const char* const* pSourceKeys, int iCount,
                                QoPekVariantBasedMap* pSource)
{
    copyPairs(cachedKeyPairs(pSourceKeys, iCount, szElementPrefix,
                             [&] {
                                 const QString szPrefix = QString::fromLatin1(szElementPrefix);
                                 KeyPairs pairs;
                                 for (int i = 0; i < iCount; ++i) {
                                     const QString szSourceKey = QString::fromLatin1(pSourceKeys[i]);
                                     QString szSuffix = szSourceKey;
                                     // Turns the index into a suffix, as element keys carry no
                                     // brackets: with the prefix "FctDbGLDrive_p" the source key
                                     // "9331[2]" gives "FctDbGLDrive_p9331_2", and "9301" without
                                     // an index gives "FctDbGLDrive_p9301".
                                     szSuffix.replace(QLatin1Char('['), QLatin1Char('_')).remove(QLatin1Char(']'));
                                     pairs.append(qMakePair(szPrefix + szSuffix, szSourceKey));
                                 }
                                 return pairs;
                             }),
              pSource);
}

// ---------------------------------------------------------------- checksums

QoPekCheckSumDrvDev::QoPekCheckSumDrvDev(QoPekCU* pCU) : QoPekConfSection(QStringLiteral("CheckSumDrvDev"))
{
    // The tables are static because copyRows caches by their address. They are split by source and
    // condition: the first two read from the unit, the second of them only when it has a matching
    // drive, and the third reads from the module.
    static const CopyRow s_unitRows[] = {
        {"CheckSumDrvDevCU_r9781_0", "9781[0]"},
        {"CheckSumDrvDevCU_r9781_1", "9781[1]"},
    };
    static const CopyRow s_dbGlRows[] = {
        {"CheckSumDrvDevCU_r9782_0", "9782[0]"},
        {"CheckSumDrvDevCU_r9782_1", "9782[1]"},
    };
    static const CopyRow s_moduleRows[] = {
        {"CheckSumDrvDevKX31_p10005_0", "10005[0]"},
        {"CheckSumDrvDevKX31_p10005_1", "10005[1]"},
    };
    setText(QStringLiteral("CheckSumDrvDevCUIdentifier"), pCU->getName());
    copyRows(s_unitRows, rowCount(s_unitRows), pCU);
    if (pCU->hasDbglDrive()) {
        copyRows(s_dbGlRows, rowCount(s_dbGlRows), pCU);
    } else {
        // Walks the same table as the copy above, so both elements exist in either case and a row
        // added to the table gets its "---" without further work.
        for (const CopyRow& row : s_dbGlRows)
            setText(QString::fromLatin1(row.szElementKey), s_szNotApplicable);
    }
    // Only the first module is documented, whatever its type.
    const QVector<QoPekKX31*> modules = pCU->getKX31List();
    // The list may be empty or may start with a null entry; both count as having no module.
    if (!modules.isEmpty() && modules.first()) {
        QoPekKX31* pModule = modules.first();
        setText(QStringLiteral("CheckSumDrvDevKX31Identifier"), pModule->getName());
        copyRows(s_moduleRows, rowCount(s_moduleRows), pModule);
    } else {
        // The presence of this element carries the message, not its text, which is empty. The
        // module's identifier and checksum elements are then left out altogether.
        setText(QStringLiteral("CheckSumDrvDevKX31NoData"), QString());
    }
}

QoPekCheckSumDrvDev::~QoPekCheckSumDrvDev() = default;

QoPekCheckSumsAxDrvSpecDbGL::QoPekCheckSumsAxDrvSpecDbGL(QoPekDrive* pDrive)
    : QoPekConfSection(QStringLiteral("CheckSumsAxDrvSpecDbGL"))
{
    static const CopyRow s_rows[] = {
        {"CheckSumsAxDrvSpecDbGLDrive_p9399_0", "9399[0]"}, {"CheckSumsAxDrvSpecDbGLDrive_p9399_1", "9399[1]"},
        {"CheckSumsAxDrvSpecDbGLDrive_p9799", "9799"},      {"CheckSumsAxDrvSpecDbGLDrive_p9899", "9899"},
        {"CheckSumsAxDrvSpecDbGLDrive_p9729_0", "9729[0]"}, {"CheckSumsAxDrvSpecDbGLDrive_p9729_1", "9729[1]"},
        {"CheckSumsAxDrvSpecDbGLDrive_p9729_2", "9729[2]"},
    };
    const QString szAxisKey = QStringLiteral("CheckSumsAxDrvSpecDbGLAxisSpindle");
    // A drive without an axis is shown as a PLC drive. That text is an id and needs setTextId,
    // whereas the axis name is shown as it is.
    if (pDrive->getAxis())
        setText(szAxisKey, pDrive->getAxis()->getNameWithNumber());
    else
        setTextId(szAxisKey, s_szPlcDrive);
    setText(QStringLiteral("CheckSumsAxDrvSpecDbGLDriveIdentifier"), pDrive->getIdentifier());
    // Without a unit the element is left out. The axis section below differs here: it writes the
    // "not readable" text for a missing unit.
    if (pDrive->getCU())
        setText(QStringLiteral("CheckSumsAxDrvSpecDbGLCUIdentifier"), pDrive->getCU()->getName());
    copyRows(s_rows, rowCount(s_rows), pDrive);
}

QoPekCheckSumsAxDrvSpecDbGL::~QoPekCheckSumsAxDrvSpecDbGL() = default;

QoPekCheckSumsAxisSpecNcGL::QoPekCheckSumsAxisSpecNcGL(QoPekAxis* pAxis)
    : QoPekConfSection(QStringLiteral("CheckSumsAxisSpecNcGL"))
{
    static const CopyRow s_driveRows[] = {
        {"CheckSumsAxSpecNcGLDrive_p9799", "9799"},      {"CheckSumsAxSpecNcGLDrive_p9899", "9899"},
        {"CheckSumsAxSpecNcGLDrive_p9729_0", "9729[0]"}, {"CheckSumsAxSpecNcGLDrive_p9729_1", "9729[1]"},
        {"CheckSumsAxSpecNcGLDrive_p9729_2", "9729[2]"},
    };
    setText(QStringLiteral("CheckSumsAxSpecNcGLAxisSpindle"), pAxis->getNameWithNumber());

    static const QStringList s_checksumKeys = indexedKeys("$MA_SAFE_ACT_CHECKSUM", 3);
    QStringList checksums;
    for (const QString& szChecksumKey : s_checksumKeys) {
        const QVariant stored = pAxis->getData(szChecksumKey);
        quint64 value = stored.toULongLong();
        // The control's checksums are 32-bit unsigned: one stored as a negative
        // number is shown as its 32 bits, not as a 64-bit two's complement.
        bool bNumber = false;
        // A stored -2 would otherwise appear as FFFFFFFFFFFFFFFE; cut to its 32 bits it is
        // FFFFFFFE. The flag is needed because a value that is no number also converts to 0, and
        // the lower bound leaves numbers that do not fit in 32 bits as they were.
        const qint64 llSigned = stored.toLongLong(&bNumber);
        if (bNumber && llSigned < 0 && llSigned >= INT32_MIN)
            value = static_cast<quint32>(llSigned);
        // These checksums are not padded and have no "H": 0x1F, 0 and 0xABC give "1F, 0, ABC". A
        // missing checksum reads as 0 and cannot be told from a stored 0.
        checksums.append(QString::number(value, 16));
    }
    setText(QStringLiteral("CheckSumsAxSpecNcGLNC"), checksums.join(QStringLiteral(", ")).toUpper());

    const QString szDateKey = QStringLiteral("CheckSumsAxSpecNcGLDate");
    const QString szTimeKey = QStringLiteral("CheckSumsAxSpecNcGLTime");
    // Both elements get the fallback first, so they exist even when no stamp is stored; a valid
    // stamp overwrites them below.
    setText(szDateKey, s_szNotReadable);
    setText(szTimeKey, s_szNotReadable);
    const QString szStampKey = QStringLiteral("$MA_SAFE_CONFIG_CHANGE_DATE[0]");
    if (isValidValue(pAxis, szStampKey)) {
        const QStringList parts = stampParts(plainText(pAxis, szStampKey));
        setText(szDateKey, parts.first());
        // A stamp with a single part keeps it as the date and gives an empty time, not the "not
        // readable" text, since a stamp was in fact read.
        setText(szTimeKey, parts.size() >= 2 ? parts.at(1) : QString());
    }

    QoPekDrive* pDrive = pAxis->getAssignedDrive();
    // The identifiers fall back separately: a drive without a unit still shows its own identifier.
    // Without a drive both stay "not readable" and the drive's checksum rows are not written at
    // all.
    QString szDriveIdentifier = s_szNotReadable;
    QString szCUIdentifier = s_szNotReadable;
    if (pDrive) {
        copyRows(s_driveRows, rowCount(s_driveRows), pDrive);
        szDriveIdentifier = pDrive->getIdentifier();
        if (pDrive->getCU())
            szCUIdentifier = pDrive->getCU()->getName();
    }
    setText(QStringLiteral("CheckSumsAxSpecNcGLDriveIdentifier"), szDriveIdentifier);
    setText(QStringLiteral("CheckSumsAxSpecNcGLCUIdentifier"), szCUIdentifier);
}

QoPekCheckSumsAxisSpecNcGL::~QoPekCheckSumsAxisSpecNcGL() = default;

namespace {

// Master checksums shown under a valid global checksum, in the order they are set.
struct MasterRow
{
    // Links the row to the global checksum it belongs to. A row is reached only when that global
    // checksum is valid, so otherwise its element does not appear.
    int iGlobalType;
    int iMasterType;
    const char* szKey;
    const char* szSecondKey; // the same text again, or null
};

// The two hardware types have no rows here, so a valid hardware checksum adds its own element and
// no master checksums.
const MasterRow s_masterRows[] = {
    {GLOBAL_CHECKSUM_NCGL_ENGINEERING, MASTER_CHECKSUM_NC, "NcMaster", nullptr},
    {GLOBAL_CHECKSUM_NCGL_ENGINEERING, MASTER_CHECKSUM_AXES, "AxMaster", nullptr},
    {GLOBAL_CHECKSUM_NCGL_ENGINEERING, MASTER_CHECKSUM_DRIVES, "DrvMaster", nullptr},
    {GLOBAL_CHECKSUM_NCGL_ENGINEERING, MASTER_CHECKSUM_DBGL_OF_NCGL, "DbMasterNcGL", nullptr},
    {GLOBAL_CHECKSUM_DBGL_ENGINEERING, MASTER_CHECKSUM_FCPU, "FCPUMaster", "GlobalSignatureFCPU"},
    {GLOBAL_CHECKSUM_DBGL_ENGINEERING, MASTER_CHECKSUM_KX31, "KX31ChkSum", nullptr},
    {GLOBAL_CHECKSUM_DBGL_ENGINEERING, MASTER_CHECKSUM_EXT_SAFETY, "ExtSfMaster", nullptr},
    {GLOBAL_CHECKSUM_DBGL_ENGINEERING, MASTER_CHECKSUM_EXT_SAFETY_MM, "ExtSfMMMaster", nullptr},
    {GLOBAL_CHECKSUM_DBGL_ENGINEERING, MASTER_CHECKSUM_DBGL, "DbMasterDbGL", nullptr},
};

// The global checksums in type order, with the element of the value, a second
// element with the same text, and what stands when the checksum is not valid.
struct GlobalRow
{
    int iType;
    const char* szKey;
    const char* szSecondKey;
    // When set, an invalid checksum leaves an empty value element beside the "NoData" element.
    // When not set, the value element is missing and "NoData" stands alone.
    bool bEmptyValueWhenInvalid;
};

const GlobalRow s_globalRows[] = {
    {GLOBAL_CHECKSUM_NCGL_ENGINEERING, "GlobChkSumNcGLEng", nullptr, false},
    {GLOBAL_CHECKSUM_NCGL_HARDWARE, "GlobChkSumNcGLHW", nullptr, false},
    {GLOBAL_CHECKSUM_DBGL_ENGINEERING, "GlobChkSumDbGLEng", "GlobalEngChecksum", false},
    {GLOBAL_CHECKSUM_DBGL_HARDWARE, "GlobChkSumDbGLHW", nullptr, true},
};

} // namespace

QoPekCheckSumGlobal::QoPekCheckSumGlobal(const GlobalChecksums& checksums)
    : m_bNcGlChecksumValid(false), m_bDbGlChecksumValid(false)
{
    // The one section of the installed header: its texts are set without the fill rules.
    m_sectionName = QStringLiteral("CheckSumGlobal");
    // This class lacks the setText of QoPekConfSection, so the lambda supplies one with the same
    // effect: it inserts or replaces the text and adds no attributes.
    auto setText = [this](const QString& szKey, const QString& szText) { m_data.insert(szKey, szText); };
    for (const GlobalRow& row : s_globalRows) {
        const GlobalChecksum global = checksums.getChecksum(row.iType);
        const QString szKey = QString::fromLatin1(row.szKey);
        // An invalid checksum ends the work on its row here. Neither its second element nor its
        // master checksums are written, and the valid flag of its group is not raised by it.
        if (!global.isValid()) {
            if (row.bEmptyValueWhenInvalid)
                setText(szKey, QString());
            setText(szKey + QStringLiteral("NoData"), QString());
            continue;
        }
        // Each flag covers an engineering and a hardware checksum, and one valid checksum of the
        // pair is enough to raise it. The conditional below picks the member to assign to; nothing
        // sets a flag back to false, so the row order does not matter.
        const bool bNcGl = row.iType == GLOBAL_CHECKSUM_NCGL_ENGINEERING || row.iType == GLOBAL_CHECKSUM_NCGL_HARDWARE;
        (bNcGl ? m_bNcGlChecksumValid : m_bDbGlChecksumValid) = true;
        const QString szText = formatChecksum(global.getValue());
        setText(szKey, szText);
        if (row.szSecondKey)
            setText(QString::fromLatin1(row.szSecondKey), szText);
        for (const MasterRow& masterRow : s_masterRows) {
            if (masterRow.iGlobalType != row.iType)
                continue;
            const MasterChecksum master = global.getMasterChecksum(masterRow.iMasterType);
            // An invalid master checksum under a valid global one still gets its element, with an
            // empty text. This keeps it apart from an invalid global checksum, whose master
            // elements are missing.
            const QString szMasterText = master.isValid() ? formatChecksum(master.getValue()) : QString();
            setText(QString::fromLatin1(masterRow.szKey), szMasterText);
            if (masterRow.szSecondKey)
                setText(QString::fromLatin1(masterRow.szSecondKey), szMasterText);
        }
    }
}

QoPekCheckSumGlobal::~QoPekCheckSumGlobal() = default;

QoPekCheckSumsNckSpl::QoPekCheckSumsNckSpl(QoPekGeneralMachineData* pGeneralMd, const GlobalChecksums& checksums)
    : QoPekConfSection(QStringLiteral("CheckSumNCKSPL"))
{
    // Without general machine data nothing was read: every value counts as not read.
    auto value = [pGeneralMd](const QString& szKey) { return pGeneralMd ? pGeneralMd->getData(szKey) : QVariant(); };
    QStringList values;
    // Four entries come out in any case. One that was not read converts to 0 and is shown as
    // "00000000H".
    for (int i = 0; i < 4; ++i)
        values.append(paddedHex(value(QStringLiteral("$MN_SAFE_GLOB_ACT_CHECKSUM[%1]").arg(i)).toUInt()));
    setText(QStringLiteral("CheckSumNCK"), values.join(QStringLiteral(", ")));

    const QStringList parts = stampParts(value(QStringLiteral("$MN_SAFE_GLOB_CFG_CHANGE_DATE[0]")).toString());
    // Date and time are shown together or not at all: a stamp with fewer than two parts gives
    // "---" for both. The axis checksum section instead keeps a lone first part as the date.
    const bool bStamp = parts.size() >= 2;
    setText(QStringLiteral("CheckSumNCKDate"), bStamp ? parts.at(0) : s_szNotApplicable);
    setText(QStringLiteral("CheckSumNCKTime"), bStamp ? parts.at(1) : s_szNotApplicable);

    setText(QStringLiteral("CheckSumNCKSPLName"), QStringLiteral("SAFE.SPF"));
    const GlobalChecksum global = checksums.getChecksum(GLOBAL_CHECKSUM_NCGL_ENGINEERING);
    const MasterChecksum spl = global.getMasterChecksum(MASTER_CHECKSUM_SPL);
    // The value counts only if the global checksum and the master checksum inside it are both
    // valid; otherwise 0 is shown as "00000000H". The element is therefore never empty or missing.
    setText(QStringLiteral("CheckSumNCKSPLValue"), paddedHex(global.isValid() && spl.isValid() ? spl.getValue() : 0));
}

QoPekCheckSumsNckSpl::~QoPekCheckSumsNckSpl() = default;

// ---------------------------------------------------------------- control, commissioning, drive devices

QoPekControlInformation::QoPekControlInformation(QoPekNCK* pNck, QoPekGeneralMachineData* pGeneralMd,
                                                 QoPekSysInfo* pSysInfo)
    : QoPekConfSection(QStringLiteral("ControlInformation"))
{
    // Each name serves twice, as the key in the system information and as the element key, so
    // renaming one here changes both.
    static const char* const s_sysInfoKeys[] = {
        "ControlNCUType",           "ControlPLCType",         "ControlNCKSoftwareRelease", "ControlPLCSoftwareRelease",
        "ControlGPSoftwareRelease", "ControlSoftwareRelease",
    };
    const QString szTypeKey = QStringLiteral("ControlType");
    const QString szVersionKey = QStringLiteral("$MN_VERSION_INFO[3]");
    // The version text from the general machine data comes first and the type name of the NCK
    // second. The last branch is reached only with the name "UNKNOWN", which is stored as a text
    // id, whereas a real name is stored as plain text.
    if (isValidValue(pGeneralMd, szVersionKey))
        setText(szTypeKey, QStringLiteral("KORVAN %1").arg(plainText(pGeneralMd, szVersionKey)));
    else if (pNck->getTypeName() != s_szUnknown)
        setText(szTypeKey, pNck->getTypeName());
    else
        setTextId(szTypeKey, pNck->getTypeName());

    for (const char* szKey : s_sysInfoKeys)
        setText(QString::fromLatin1(szKey), pSysInfo->getData(QString::fromLatin1(szKey)));
    // Set without any condition and with an empty text, so its presence says nothing about whether
    // the clock cycles below were found.
    setText(QStringLiteral("ControlCyclesNoData"), QString());

    copyData(QStringLiteral("ControlBasicSystemClockCycle"), pGeneralMd, QStringLiteral("$MN_SYSCLOCK_CYCLE_TIME"));
    copyData(QStringLiteral("ControlIPOClockCycle"), pGeneralMd, QStringLiteral("$MN_IPO_CYCLE_TIME"));
    const QString szMonitoringKey = QStringLiteral("ControlMonitoringClockCycle");
    const QString szSafetyCycle = QStringLiteral("$MN_INFO_SAFETY_CYCLE_TIME");
    // A stored safety cycle time wins whatever the type. Without one, types 21000 and 30000 show
    // "---", and other types show the text id "NO_NCGL".
    if (isValidValue(pGeneralMd, szSafetyCycle))
        copyData(szMonitoringKey, pGeneralMd, szSafetyCycle);
    else if (pNck->getType() == 21000 || pNck->getType() == 30000)
        setText(szMonitoringKey, s_szNotApplicable);
    else
        setTextId(szMonitoringKey, QStringLiteral("NO_NCGL"));
    setText(QStringLiteral("MaschineUsesControlTypeText"), QString());
}

QoPekControlInformation::~QoPekControlInformation() = default;

QoPekCommissioningInformationNCK::QoPekCommissioningInformationNCK(QoPekGeneralMachineData* pGeneralMd, int iInstance)
    : QoPekConfSection(QStringLiteral("CommissioningInformationNCK"))
{
    // Any other instance leaves a section that has its name but no elements. Instances 0 and 1
    // build both the element text and the source key from the same index.
    if (iInstance != 0 && iInstance != 1)
        return;
    setText(QStringLiteral("CommissioningNCKName"), QStringLiteral("11500 PREVENT_SYNACT_LOCK[%1]").arg(iInstance));
    setText(QStringLiteral("CommissioningNCKIDSNumber"),
            plainText(pGeneralMd, QStringLiteral("$MN_PREVENT_SYNACT_LOCK[%1]").arg(iInstance)));
}

QoPekCommissioningInformationNCK::~QoPekCommissioningInformationNCK() = default;

QoPekCommissioningInformationPLC::QoPekCommissioningInformationPLC(QoPekDataIO* pReader)
    : QoPekConfSection(QStringLiteral("CommissioningInformationPLC"))
{
    QString szAddress =
        QoPekIniFile::ReadQopekIni(QStringLiteral("General"), QStringLiteral("PLCCommCompleteBit")).trimmed();
    // The address may be set in the ini file; an entry that is missing or holds only blanks falls
    // back to this one. Trimming comes first, so that blanks do not end up in the variable path.
    if (szAddress.isEmpty())
        szAddress = QStringLiteral("DB18.DBX36.0");
    const QString szResultTextKey = QStringLiteral("CommissioningPLCResultText");
    // The result text is an id in every outcome, so the mark is set once here and setText adds the
    // id at the end. Using setTextId there as well would store the mark twice.
    appendAttribute(szResultTextKey, s_szTextId, s_szTrue);

    QStringList values;
    // Without a reader the error is -1, so the case takes the same path as a failed read.
    const long lError = pReader ? pReader->readVar(QStringList{QStringLiteral("/PLC/%1").arg(szAddress)}, values) : -1;
    // Starts as "no", and a failed read keeps it. The result elements then look like a bit that is
    // 0; the two cases differ in the action text, which ends in "= 1" or "BAD SIGNAL".
    QString szResult = s_szFalse;
    QString szResultText = QStringLiteral("SESS_ELEM_TYPE_NO");
    const QString szActionKey = QStringLiteral("CommissioningPLCAction");
    // A read that reports success but delivers no value has read nothing.
    if (lError == 0 && !values.isEmpty()) {
        setText(szActionKey, QStringLiteral("%1 = 1").arg(szAddress));
        // The value must be a decimal number other than 0 to count as set: " 1 " is set, while "0"
        // is not. Text that is no number, such as "TRUE", converts to 0 and counts as not set.
        if (values.first().trimmed().toInt(nullptr, 10) != 0) {
            szResult = s_szTrue;
            szResultText = QStringLiteral("SESS_ELEM_TYPE_YES");
        }
    } else {
        // The cast to 32 bits keeps the error short where long has 64 bits: -1 is printed as
        // 0xFFFFFFFF and not with sixteen digits.
        PEK_TRC1("QoPekCommissioningInformationPLC: /PLC/%s not read, lError=0x%lX, %d values", PEK_CZ(szAddress),
                 static_cast<unsigned long>(static_cast<uint32_t>(lError)), values.size());
        setText(szActionKey, QStringLiteral("%1 BAD SIGNAL").arg(szAddress));
    }
    setText(QStringLiteral("CommissioningPLCResult"), szResult);
    setText(szResultTextKey, szResultText);
}

QoPekCommissioningInformationPLC::~QoPekCommissioningInformationPLC() = default;

QoPekCtrlDrvDev::QoPekCtrlDrvDev(QoPekCU* pCU, QoPekSysInfo* pSysInfo) : QoPekConfSection(QStringLiteral("CtrlDrvDev"))
{
    // The release is looked up in the system information under the element's own name.
    const QString szReleaseKey = QStringLiteral("CtrlDrvDevDREVIASoftwareRelease");
    setText(szReleaseKey, pSysInfo->getData(szReleaseKey));
    setText(QStringLiteral("CtrlDrvDevCUIdentifier"), pCU->getName());
    setText(QStringLiteral("CtrlDrvDevCUType"), plainText(pCU, QStringLiteral("CtrlDrvDevCUType")));
    copyData(QStringLiteral("CtrlDrvDevCU_r0018"), pCU, QStringLiteral("18"));
    const QVector<QoPekKX31*> modules = pCU->getKX31List();
    // The constructor ends here when there is no module, so elements that do not depend on the
    // module have to be set above this test.
    if (modules.isEmpty() || !modules.first()) {
        setText(QStringLiteral("CtrlDrvDevKX31NoData"), QString());
        return;
    }
    QoPekKX31* pModule = modules.first();
    setText(QStringLiteral("CtrlDrvDevKX31Identifier"), pModule->getName());
    copyData(QStringLiteral("CtrlDrvDevKX31_r0158"), pModule, QStringLiteral("158"));
    static const QStringList s_10090 = indexedKeys("10090", 4);
    // Four indexed values share one element, which is why this is not a plain copy. Missing ones
    // leave empty parts between the dots.
    setText(QStringLiteral("CtrlDrvDevKX31_r10090_0to3"), dottedValues(pModule, s_10090));
    copyData(QStringLiteral("CtrlDrvDevKX31_p10000"), pModule, QStringLiteral("10000"));
}

QoPekCtrlDrvDev::~QoPekCtrlDrvDev() = default;

// ---------------------------------------------------------------- configuration plans

namespace {

// The element keys of a plan's drive texts under its prefix ("ConfigNcGL",
// "ConfigDbGL"), made once per plan type.
struct PlanDriveKeys
{
    // The prefix is the only difference between the two plans: "ConfigNcGL" gives
    // "ConfigNcGLDrive_r0148" and "ConfigDbGL" gives "ConfigDbGLDrive_r0148". Each plan
    // constructor keeps one static object of this type.
    explicit PlanDriveKeys(const QString& szPrefix)
        : p148(szPrefix + QStringLiteral("Drive_r0148"))
        , p9770(szPrefix + QStringLiteral("Drive_r9770_0to3"))
        , p9870(szPrefix + QStringLiteral("Drive_r9870_0to3"))
        , p9890(szPrefix + QStringLiteral("Drive_r9890_0to2"))
    {
    }
    const QString p148, p9770, p9870, p9890;
};

// The texts a plan shows of a drive.
void planDriveTexts(QoPekDrive* pDrive, const PlanDriveKeys& keys, QMap<QString, QString>& texts)
{
    // Writes straight into the text map it is given, which is the calling section's m_data. It
    // sets no attributes, unlike the copied values around it.
    static const QStringList s_9770 = indexedKeys("9770", 4);
    static const QStringList s_9870 = indexedKeys("9870", 4);
    static const QStringList s_9890 = indexedKeys("9890", 3);
    const QString szP148 = plainText(pDrive, QStringLiteral("148"));
    // Only the exact text "0" becomes "---". A value that is absent has an empty text and stays
    // empty.
    texts.insert(keys.p148, szP148 == QLatin1String("0") ? s_szNotApplicable : szP148);
    texts.insert(keys.p9770, dottedValues(pDrive, s_9770));
    texts.insert(keys.p9870, dottedValues(pDrive, s_9870));
    QStringList p9890;
    for (const QVariant& value : valuesOf(pDrive, s_9890))
        p9890.append(qopekValueText(value));
    // All three parts must be "0" to be replaced, giving "---.---.---"; "0.0.3" stays as it is. A
    // missing value has an empty text, not "0", so it also keeps the group from being replaced.
    if (p9890.count(QStringLiteral("0")) == p9890.size())
        p9890 = QStringList{s_szNotApplicable, s_szNotApplicable, s_szNotApplicable};
    texts.insert(keys.p9890, p9890.join(QLatin1Char('.')));
}

} // namespace

QoPekConfigurationPlanNcGL::QoPekConfigurationPlanNcGL(QoPekAxis* pAxis)
    : QoPekConfSection(QStringLiteral("ConfigurationPlanNcGL"))
{
    setText(QStringLiteral("ConfigNcGLChannel"), QString::number(pAxis->getChannel()));
    setText(QStringLiteral("ConfigNcGLAxisSpindle"), pAxis->getName());
    QoPekDrive* pDrive = pAxis->getAssignedDrive();
    // Without a drive there is no unit either, so a non-null pCU implies a drive.
    QoPekCU* pCU = pDrive ? pDrive->getCU() : nullptr;
    if (pCU)
        setText(QStringLiteral("ConfigNcGLCUIdentifier"), pCU->getName());
    if (pDrive) {
        setText(QStringLiteral("ConfigNcGLDriveIdentifier"), pDrive->getIdentifier());
        setTextId(QStringLiteral("ConfigNcGLControl"), driveTypeText(pDrive->getTypeId()));
        setText(QStringLiteral("ConfigNcGLModuleType"), pDrive->getModuleType());
    }
    // The encoders belong to the axis, so this is set even when no drive is assigned.
    setMeasuringSystem(QStringLiteral("ConfigNcGLMeasuringSystem"), pAxis);
    if (pCU)
        copyData(QStringLiteral("ConfigNcGLCU_r0018"), pCU, QStringLiteral("18"));
    // What follows is read from the drive. An axis without one ends with its channel, its name and
    // its measuring system.
    if (!pDrive)
        return;
    copyData(QStringLiteral("ConfigNcGLDrive_r0128"), pDrive, QStringLiteral("128"));
    static const PlanDriveKeys s_keys(QStringLiteral("ConfigNcGL"));
    planDriveTexts(pDrive, s_keys, m_data);
    copyData(QStringLiteral("ConfigNcGLDrive_r9780"), pDrive, QStringLiteral("9780"));
    copyData(QStringLiteral("ConfigNcGLDrive_r9880"), pDrive, QStringLiteral("9880"));
}

QoPekConfigurationPlanNcGL::~QoPekConfigurationPlanNcGL() = default;

QoPekConfigurationPlanDbGL::QoPekConfigurationPlanDbGL(QoPekDrive* pDrive)
    : QoPekConfSection(QStringLiteral("ConfigurationPlanDbGL"))
{
    // These rows are plain copies and can be done in one go. The values set one by one below are
    // joined, translated into an id or depend on the axis or the unit.
    static const CopyRow s_lastRows[] = {
        {"ConfigDbGLDrive_r9780", "9780"}, {"ConfigDbGLDrive_r9880", "9880"}, {"ConfigDbGLDrive_p9500", "9500"},
        {"ConfigDbGLDrive_p9300", "9300"}, {"ConfigDbGLDrive_p9511", "9511"},
    };
    QoPekAxis* pAxis = pDrive->getAxis();
    QoPekCU* pCU = pDrive->getCU();
    const QString szChannelKey = QStringLiteral("ConfigDbGLChannel");
    const QString szAxisKey = QStringLiteral("ConfigDbGLAxisSpindle");
    if (pAxis) {
        setText(szChannelKey, QString::number(pAxis->getChannel()));
        setText(szAxisKey, pAxis->getName());
    } else {
        // Channel, axis and, further down, measuring system all come from the axis. For a drive
        // without one each of the three gets the PLC drive id, so none of the elements is missing.
        setTextId(szChannelKey, s_szPlcDrive);
        setTextId(szAxisKey, s_szPlcDrive);
    }
    if (pCU)
        setText(QStringLiteral("ConfigDbGLCUIdentifier"), pCU->getName());
    setText(QStringLiteral("ConfigDbGLDriveIdentifier"), pDrive->getIdentifier());
    setTextId(QStringLiteral("ConfigDbGLControl"), driveTypeText(pDrive->getTypeId()));
    setText(QStringLiteral("ConfigDbGLModuleType"), pDrive->getModuleType());

    if (pAxis)
        setMeasuringSystem(QStringLiteral("ConfigDbGLMeasuringSystem"), pAxis);
    else
        setTextId(QStringLiteral("ConfigDbGLMeasuringSystem"), s_szPlcDrive);
    if (pCU)
        copyData(QStringLiteral("ConfigDbGLCU_r0018"), pCU, QStringLiteral("18"));
    copyData(QStringLiteral("ConfigDbGLDrive_r0128"), pDrive, QStringLiteral("128"));
    static const PlanDriveKeys s_keys(QStringLiteral("ConfigDbGL"));
    planDriveTexts(pDrive, s_keys, m_data);
    static const QStringList s_9590 = indexedKeys("9590", 4);
    static const QStringList s_9390 = indexedKeys("9390", 4);
    setText(QStringLiteral("ConfigDbGLDrive_r9590_0to3"), dottedValues(pDrive, s_9590));
    setText(QStringLiteral("ConfigDbGLDrive_r9390_0to3"), dottedValues(pDrive, s_9390));
    copyRows(s_lastRows, rowCount(s_lastRows), pDrive);
}

QoPekConfigurationPlanDbGL::~QoPekConfigurationPlanDbGL() = default;

// ---------------------------------------------------------------- functions per axis

namespace {

// The limit block of an axis with NC-based safety, before the braking-test
// load and after it.
const QoPekConfSection::CopyRow s_ncGlLimitRows[] = {
    {"FctNcGLSBHLimit", "$MA_SAFE_STANDSTILL_TOL"},
    {"FctNcGLSE1PlusLimit", "$MA_SAFE_POS_LIMIT_PLUS[0]"},
    {"FctNcGLSE1MinusLimit", "$MA_SAFE_POS_LIMIT_MINUS[0]"},
    {"FctNcGLSE2PlusLimit", "$MA_SAFE_POS_LIMIT_PLUS[1]"},
    {"FctNcGLSE2MinusLimit", "$MA_SAFE_POS_LIMIT_MINUS[1]"},
    {"FctNcGLSBCPositionTolerance", "$MA_SAFE_BRAKETEST_POS_TOL"},
};

const QoPekConfSection::CopyRow s_ncGlCamRows[] = {
    {"FctNcGLSafeCam1PlusPos", "$MA_SAFE_CAM_POS_PLUS[0]"}, {"FctNcGLSafeCam1MinusPos", "$MA_SAFE_CAM_POS_MINUS[0]"},
    {"FctNcGLSafeCam2PlusPos", "$MA_SAFE_CAM_POS_PLUS[1]"}, {"FctNcGLSafeCam2MinusPos", "$MA_SAFE_CAM_POS_MINUS[1]"},
    {"FctNcGLSafeCam3PlusPos", "$MA_SAFE_CAM_POS_PLUS[2]"}, {"FctNcGLSafeCam3MinusPos", "$MA_SAFE_CAM_POS_MINUS[2]"},
    {"FctNcGLSafeCam4PlusPos", "$MA_SAFE_CAM_POS_PLUS[3]"}, {"FctNcGLSafeCam4MinusPos", "$MA_SAFE_CAM_POS_MINUS[3]"},
};

// Cam enable flags: bits 8 to 15 of the function enable, in this order.
const char* const s_ncGlCamEnableKeys[] = {
    "FctNcGLSafeCam1PlusEnabled",  "FctNcGLSafeCam1MinusEnabled", "FctNcGLSafeCam2PlusEnabled",
    "FctNcGLSafeCam2MinusEnabled", "FctNcGLSafeCam3PlusEnabled",  "FctNcGLSafeCam3MinusEnabled",
    "FctNcGLSafeCam4PlusEnabled",  "FctNcGLSafeCam4MinusEnabled",
};

// The drive rows are split in two because 9620 comes between them and is made by bicoList, not
// copied. The text map sorts by key, so the split does not show in the result.
const QoPekConfSection::CopyRow s_ncGlDriveRowsBeforeBico[] = {
    {"FctNcGLDrive_p9801", "9801"},
    {"FctNcGLDrive_p9802", "9802"},
    {"FctNcGLDrive_p9810", "9810"},
};

const QoPekConfSection::CopyRow s_ncGlDriveRowsAfterBico[] = {
    {"FctNcGLDrive_p9850", "9850"},      {"FctNcGLDrive_p9851", "9851"}, {"FctNcGLDrive_p9852", "9852"},
    {"FctNcGLDrive_p9653", "9653"},      {"FctNcGLDrive_p9821", "9821"}, {"FctNcGLDrive_p9822_0", "9822[0]"},
    {"FctNcGLDrive_p9822_1", "9822[1]"}, {"FctNcGLDrive_p9858", "9858"}, {"FctNcGLDrive_p9659", "9659"},
};

// Which speed limits SG2 to SG4 can be selected, by (select 0 set, select 1 set).
bool speedLimitSelectable(int iLimit, bool bSelect0, bool bSelect1)
{
    // The two inputs act like the bits of the limit's index, and a limit can be chosen only if
    // every bit it needs has an input. Index 1 (01) needs the first, index 2 (10) the second,
    // index 3 (11) both, and index 0 needs none.
    switch (iLimit) {
    case 0:
        return true;
    case 1:
        return bSelect0;
    case 2:
        return bSelect1;
    default:
        return bSelect0 && bSelect1;
    }
}

} // namespace

QoPekFunctionsPerAxisNcGL::QoPekFunctionsPerAxisNcGL(QoPekAxis* pAxis)
    : QoPekConfSection(QStringLiteral("FunctionsPerAxisNcGL"))
{
    // Bit 0 governs the limit block and the speed limits, bits 8 to 15 the cam flags. A missing
    // value reads as 0 and so counts as everything disabled.
    const unsigned int uiEnable = pAxis->getData(QStringLiteral("$MA_SAFE_FUNCTION_ENABLE")).toUInt();
    const bool bSelect0 = pAxis->getData(QStringLiteral("$MA_SAFE_VELO_SELECT_INPUT[0]")).toUInt() != 0;
    const bool bSelect1 = pAxis->getData(QStringLiteral("$MA_SAFE_VELO_SELECT_INPUT[1]")).toUInt() != 0;
    const bool bLimitFunctions = (uiEnable & 1u) != 0;
    // The debug switch brings up the limit block for an axis whose bit 0 is clear. The speed
    // limits do not follow it: they test bLimitFunctions and still show "N.A.".
    const bool bLimitsShown = bLimitFunctions || g_pekLogicBasics.isUseDebugEnabled();

    setText(QStringLiteral("FctNcGLAxisSpindle"), pAxis->getName());
    QoPekDrive* pDrive = pAxis->getAssignedDrive();
    if (pDrive) {
        if (pDrive->getCU())
            setText(QStringLiteral("FctNcGLCUIdentifier"), pDrive->getCU()->getName());
        setText(QStringLiteral("FctNcGLDriveIdentifier"), pDrive->getIdentifier());
        setText(QStringLiteral("FctNcGLTabGLDrvFctDriveIdentifier"), pDrive->getIdentifier());
    }

    static const QStringList s_limitKeys = indexedKeys("$MA_SAFE_VELO_LIMIT", 4);
    static const QStringList s_limitElements = {QStringLiteral("FctNcGLSG1Limit"), QStringLiteral("FctNcGLSG2Limit"),
                                                QStringLiteral("FctNcGLSG3Limit"), QStringLiteral("FctNcGLSG4Limit")};
    // The index ties together the element, the source key and the selection rule, so the two lists
    // must keep the same order. With only the first select input set, limits 0 and 1 keep their
    // values and limits 2 and 3 become "N.A.".
    for (int i = 0; i < 4; ++i) {
        const QString& szKey = s_limitElements.at(i);
        copyData(szKey, pAxis, s_limitKeys.at(i));
        // The attributes of the copy stay with the overwritten text.
        if (!bLimitFunctions || !speedLimitSelectable(i, bSelect0, bSelect1))
            setText(szKey, s_szNotAvailable);
    }

    if (bLimitsShown) {
        copyRows(s_ncGlLimitRows, rowCount(s_ncGlLimitRows), pAxis);
        const QString szForceKey = QStringLiteral("FctNcGLSBCLimitForcePercentage");
        const QString szTorqueKey = QStringLiteral("FctNcGLSBCTorquePercentage");
        // One machine data value serves two elements: axis type 0 shows it as a force and any
        // other type as a torque. The element not used gets "N.A.", so both exist whenever the
        // block is shown.
        const bool bLinear = pAxis->getAxisType() == 0;
        copyData(bLinear ? szForceKey : szTorqueKey, pAxis, QStringLiteral("$MA_SAFE_BRAKETEST_TORQUE"));
        setText(bLinear ? szTorqueKey : szForceKey, s_szNotAvailable);
        copyRows(s_ncGlCamRows, rowCount(s_ncGlCamRows), pAxis);
    }

    static const QStringList s_camEnableKeys = [] {
        QStringList keys;
        for (const char* szKey : s_ncGlCamEnableKeys)
            keys.append(QString::fromLatin1(szKey));
        return keys;
    }();
    // An enable value of 0x0301 has bits 8 and 9 set, so the first two flags are "True" and the
    // other six "False". The flags are written even when the limit block above is left out. The
    // order of the key table is what assigns the bits.
    for (int i = 0; i < s_camEnableKeys.size(); ++i)
        setText(s_camEnableKeys.at(i), (uiEnable & (1u << (8 + i))) ? s_szTrue : s_szFalse);

    // All that remains is read from the drive; anything that depends on the axis alone belongs
    // above this line.
    if (!pDrive)
        return;
    copyRows(s_ncGlDriveRowsBeforeBico, rowCount(s_ncGlDriveRowsBeforeBico), pDrive);
    setText(QStringLiteral("FctNcGLDrive_p9620_0to7"), bicoList(pDrive));
    copyRows(s_ncGlDriveRowsAfterBico, rowCount(s_ncGlDriveRowsAfterBico), pDrive);
}

QoPekFunctionsPerAxisNcGL::~QoPekFunctionsPerAxisNcGL() = default;

QoPekFunctionsPerAxisDBGL::QoPekFunctionsPerAxisDBGL(QoPekDrive* pDrive) : QoPekConfSection(QStringLiteral("FctDbGL"))
{
    const QString szBitmap = QStringLiteral("bitmap");
    setText(QStringLiteral("FctDbGL_DriveIdentifier"), pDrive->getIdentifier());
    const QString szAxisKey = QStringLiteral("FctDbGL_AxisSpindle");
    if (pDrive->getAxis()) {
        setText(szAxisKey, pDrive->getAxis()->getName());
    } else {
        // The text must be stored before the attribute, because setAttribute has no effect on an
        // element without a text.
        setText(szAxisKey, s_szPlcDrive);
        setAttribute(szAxisKey, s_szTextId, s_szTrue);
    }
    if (pDrive->getCU())
        setText(QStringLiteral("FctDbGL_CUIdentifier"), pDrive->getCU()->getName());
    copyData(QStringLiteral("FctDbGL_p9501"), pDrive, QStringLiteral("9501"));
    // The same parameter goes into two elements, one as copied and one marked as a bitmap. They
    // need separate keys because the attribute belongs to the element.
    copyData(QStringLiteral("FctDbGL_p9501Bitmap"), pDrive, QStringLiteral("9501"));
    // Acts only on an element that received a text.
    setAttribute(QStringLiteral("FctDbGL_p9501Bitmap"), QStringLiteral("type"), szBitmap);
    copyData(QStringLiteral("FctDbGL_p9503"), pDrive, QStringLiteral("9503"));
    copyData(QStringLiteral("FctDbGL_p9601"), pDrive, QStringLiteral("9601"));
    // Unlike 9501, this parameter appears only in its bitmap form. If the copy stores no text, the
    // attribute below is not set either.
    copyData(QStringLiteral("FctDbGL_p9602Bitmap"), pDrive, QStringLiteral("9602"));
    setAttribute(QStringLiteral("FctDbGL_p9602Bitmap"), QStringLiteral("type"), szBitmap);
}

QoPekFunctionsPerAxisDBGL::~QoPekFunctionsPerAxisDBGL() = default;

namespace {

// Drive parameters of the long drive-based section, one row per key, in the
// order they are set; each element key is "FctDbGLDrive_p" and the key.
const char* const s_dbGlRun1[] = {
    "9301", "9302", "9306", "9307",    "9309",    "9311", "9312", "9315", "9316", "9317",
    "9318", "9319", "9320", "9321[0]", "9322[0]", "9323", "9324", "9325", "9326",
};

// The table is separate from the one before because the combined 9328 text is set between them,
// and the run ends where the 9620 text comes in. Element keys are derived from these names, so an
// entry must match the drive's key exactly.
const char* const s_dbGlRun2[] = {
    "9329",    "9305",    "9330",    "9331[0]", "9331[1]", "9331[2]", "9331[3]", "9334[0]", "9334[1]", "9335[0]",
    "9335[1]", "9362[0]", "9362[1]", "9342",    "9344",    "9345",    "9346",    "9347",    "9348",    "9368",
    "9349",    "9351",    "9352",    "9353",    "9354",    "9355",    "9356",    "9360",    "9363[0]", "9363[1]",
    "9363[2]", "9363[3]", "9364",    "9365",    "9366",    "9380",    "9381",    "9382",    "9383",    "9385",
    "9386",    "9387",    "9388",    "9389",    "9705",    "9357",    "9559",    "9358",    "9801",    "9802",
};

const char* const s_dbGlRun3[] = {
    "9810", "9850", "9851", "9852", "9653", "9821", "9822[0]", "9822[1]", "9858", "9659",
};

// Shown only when the drive holds a valid "10032".
const char* const s_dbGlKolt2Keys[] = {"10032", "10033", "10009"};

} // namespace

QoPekFunctionsPerAxisDbGL::QoPekFunctionsPerAxisDbGL(QoPekDrive* pDrive)
    : QoPekConfSection(QStringLiteral("FunctionsPerAxisDbGL"))
{
    const char* const szPrefix = "FctDbGLDrive_p";
    const QString szAxisKey = QStringLiteral("FctDbGLAxisSpindle");
    if (pDrive->getAxis())
        setText(szAxisKey, pDrive->getAxis()->getName());
    else
        setTextId(szAxisKey, s_szPlcDrive);
    if (pDrive->getCU())
        setText(QStringLiteral("FctDbGLCUIdentifier"), pDrive->getCU()->getName());
    setText(QStringLiteral("FctDbGLDriveIdentifier"), pDrive->getIdentifier());

    copyKeys(szPrefix, s_dbGlRun1, rowCount(s_dbGlRun1), pDrive);
    static const QStringList s_9328 = indexedKeys("9328", 12);
    QStringList p9328;
    // The twelve values are joined without padding or "H": 0, 0x1A and 0xFF would read "0, 1A,
    // FF". A missing value reads as 0, so the text has twelve parts in any case.
    for (const QVariant& value : valuesOf(pDrive, s_9328))
        p9328.append(QString::number(value.toULongLong(), 16));
    setText(QStringLiteral("FctDbGLDrive_p9328_0to11"), p9328.join(QStringLiteral(", ")).toUpper());
    copyKeys(szPrefix, s_dbGlRun2, rowCount(s_dbGlRun2), pDrive);
    setText(QStringLiteral("FctDbGLDrive_p9620_0to7"), bicoList(pDrive));
    copyKeys(szPrefix, s_dbGlRun3, rowCount(s_dbGlRun3), pDrive);

    // The one parameter decides for all three: if "10032" is not stored, "10033" and "10009" get
    // the text id as well, even if the drive holds a value for them.
    if (isValidValue(pDrive, QStringLiteral("10032"))) {
        copyKeys(szPrefix, s_dbGlKolt2Keys, rowCount(s_dbGlKolt2Keys), pDrive);
    } else {
        // The element key is put together by hand here. That matches what copyKeys would make
        // because these three keys have no index; a key with brackets would need the same
        // replacement as there.
        for (const char* szKey : s_dbGlKolt2Keys)
            setTextId(QLatin1String(szPrefix) + QLatin1String(szKey), QStringLiteral("NO_Kolt-2"));
    }
    // Set last: the texts before sort before these, and each of them goes in at the end of the map.
    setText(QStringLiteral("FctDbGLTabGLMtnFctDriveIdentifier"), pDrive->getIdentifier());
    setText(QStringLiteral("FctDbGLTabGLDrvFctDriveIdentifier"), pDrive->getIdentifier());
}

QoPekFunctionsPerAxisDbGL::~QoPekFunctionsPerAxisDbGL() = default;

namespace {

// Parameters of a KX31 module, one row per key, in the order they are set;
// each element key is "FctKX31_p" and the key.
const char* const s_kx31Keys[] = {
    "10001",    "10002",    "10003",    "10007",    "10006",    "10009",    "10010[0]", "10010[1]", "10010[2]",
    "10010[3]", "10010[4]", "10010[5]", "10011[0]", "10011[1]", "10011[2]", "10011[3]", "10011[4]", "10011[5]",
    "10017",    "10022[0]", "10022[1]", "10022[2]", "10022[3]", "10023[0]", "10023[1]", "10023[2]", "10023[3]",
    "10024[0]", "10024[1]", "10024[2]", "10024[3]", "10025[0]", "10025[1]", "10025[2]", "10025[3]", "10026[0]",
    "10026[1]", "10026[2]", "10026[3]", "10027[0]", "10027[1]", "10027[2]", "10027[3]", "10028[0]", "10028[1]",
    "10028[2]", "10028[3]", "10030[0]", "10030[1]", "10030[2]", "10030[3]", "10031[0]", "10031[1]", "10031[2]",
    "10031[3]", "10032[0]", "10032[1]", "10032[2]", "10032[3]", "10033[0]", "10033[1]", "10033[2]", "10033[3]",
    "10039[0]", "10039[1]", "10039[2]", "10039[3]", "10040",    "10041",    "10042[0]", "10042[1]", "10042[2]",
    "10042[3]", "10042[4]", "10042[5]", "10043[0]", "10043[1]", "10043[2]", "10043[3]", "10043[4]", "10043[5]",
    "10044[0]", "10044[1]", "10044[2]", "10044[3]", "10044[4]", "10044[5]", "10045[0]", "10045[1]", "10045[2]",
    "10045[3]", "10045[4]", "10045[5]", "10046",    "10047[0]", "10047[1]", "10047[2]", "10047[3]",
};

} // namespace

QoPekFunctionsPerAxisKX31::QoPekFunctionsPerAxisKX31(QoPekKX31* pModule)
    : QoPekConfSection(QStringLiteral("FunctionsPerAxisKX31"))
{
    if (pModule->getCU())
        setText(QStringLiteral("FctKX31CUIdentifier"), pModule->getCU()->getName());
    setText(QStringLiteral("FctKX31Identifier"), pModule->getName());
    setText(QStringLiteral("FctKX31TabGLFctKX31Identifier"), pModule->getName());
    // The keys are read from the module and not from its unit: "10010[3]" is copied to the element
    // "FctKX31_p10010_3". The module's name stands in two elements above, and the unit's name is
    // left out when there is no unit.
    copyKeys("FctKX31_p", s_kx31Keys, rowCount(s_kx31Keys), pModule);
}

QoPekFunctionsPerAxisKX31::~QoPekFunctionsPerAxisKX31() = default;
