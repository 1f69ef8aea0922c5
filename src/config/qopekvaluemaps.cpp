/*
 * Turns configuration values into display text and keeps them in two kinds of map, one of QVariant
 * values and one of strings, both with XML attributes per key. QoPekSectionCopy leads from the
 * first to the second: it looks up a value, formats it by its attributes and writes the text and
 * the remaining attributes. Integers and short doubles are written by hand for speed, and their
 * texts must match those of QString::number. Shared texts and key orders are cached, in part per
 * thread. In both maps setAttribute refuses a key without a value, so values have to be set first.
 */
#include "qopekvaluemaps.h"
#include "qopekvaluemaps_p.h"

#include "../foundation/qopektrace_p.h"
#include "qopekconfdata.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

namespace {

const QString s_szDisplayType = QStringLiteral("displaytype");
const QString s_szDecimalPlaces = QStringLiteral("decimalplaces");
const QString& s_szNotReadable = qopekNotReadText();
// The drive device checksum that the control recomputes on its own.
const QString s_szToleratedKey = QStringLiteral("CheckSumDrvDevCU_r9782");

// A decimal attribute value; a text that is no number counts as 0.
int decimalValue(const QString& szText)
{
    bool ok = false;
    const int value = szText.trimmed().toInt(&ok, 10);
    return ok ? value : 0;
}

// Fourteen significant digits hide the rounding noise of binary fractions: 0.1 + 0.2 shows as
// "0.3".
QString generalFormat(double value)
{
    return QString::number(value, 'g', 14);
}

// Qt writes negative numbers in base 16 as two's complement; the display wants a sign.
QString signedHex(qlonglong value)
{
    if (value >= 0)
        return QString::number(value, 16);
    // Negating in unsigned arithmetic is defined even for the smallest qlonglong, whose positive
    // counterpart does not fit the signed type. -255 becomes "-ff".
    return QLatin1Char('-') + QString::number(0ull - static_cast<qulonglong>(value), 16);
}

// Decimal digits of value, written backwards before pEnd; the count.
int writeDigits(char* pEnd, qulonglong value)
{
    char* p = pEnd;
    // The loop tests at its end so that 0 still yields one digit. The caller must leave room
    // before pEnd: a 64-bit value has up to 20 digits, which together with a sign fits the buffers
    // of 24 used here.
    do {
        *--p = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value);
    return static_cast<int>(pEnd - p);
}

// QString::number of an integer; the small ones, most flags and counts of a
// machine, share one text each instead of a new one per value.
QString integerText(qlonglong value, bool bNegative)
{
    static constexpr int s_iShared = 256;
    // Filled once, on the first call, and only read afterwards, so threads can share it without a
    // lock.
    static const QVector<QString> s_shared = [] {
        QVector<QString> texts;
        for (int i = 0; i < s_iShared; ++i)
            texts.append(QString::number(i));
        return texts;
    }();
    // 255 takes a shared text; 256 and -1 go through the buffer below.
    if (!bNegative && value < s_iShared)
        return s_shared.at(static_cast<int>(value));
    char buffer[24];
    char* const pEnd = buffer + sizeof buffer;
    int iCount = writeDigits(pEnd, bNegative ? 0ull - static_cast<qulonglong>(value) : static_cast<qulonglong>(value));
    // The count is raised first, then the sign goes in front of the digits: for -17 the count
    // grows from 2 to 3 and the sign lands at pEnd[-3].
    if (bNegative)
        pEnd[-++iCount] = '-';
    return QString::fromLatin1(pEnd - iCount, iCount);
}

// The shortest text of a double that has at most three decimals and is
// below 1e5 in magnitude ("2.5", "-17", "0.125"), as QString::number(value,
// 'g', QLocale::FloatingPointShortest) writes it: false for any other value.
// Such a text is the only one of that length that reads back as the value.
// Whole numbers share the integer texts.
bool shortDecimalText(double dValue, QString& rszText)
{
    // Written as a negated range so that NaN, which fails every comparison, is turned away along
    // with the infinities and large values.
    if (!(dValue > -1e5 && dValue < 1e5))
        return false;
    static const double s_adScale[] = {1.0, 10.0, 100.0, 1000.0};
    // The smallest scale that gives a whole number wins: 2.5 fails at 1, then gives 25 at 10;
    // 0.125 only succeeds at 1000 with 125.
    for (int iDecimals = 0; iDecimals < 4; ++iDecimals) {
        const double dScaled = dValue * s_adScale[iDecimals];
        // Below 1e8 in magnitude: the cut to an integer is exact where dScaled is whole.
        const qint64 llDigits = static_cast<qint64>(dScaled);
        const double dDigits = static_cast<double>(llDigits);
        // The product may have been rounded to a whole number, so dividing back must give the very
        // same double. Otherwise the short text would stand for a neighbouring value.
        if (dDigits != dScaled || dDigits / s_adScale[iDecimals] != dValue)
            continue;
        // Zero keeps its sign; a last digit 0 means a shorter text reads back too.
        if (llDigits == 0 || (iDecimals > 0 && llDigits % 10 == 0))
            return false;
        const bool bNegative = llDigits < 0;
        qulonglong ullDigits = static_cast<qulonglong>(bNegative ? -llDigits : llDigits);
        if (iDecimals == 0) {
            rszText = integerText(llDigits, bNegative);
            return true;
        }
        char buffer[24];
        char* const pEnd = buffer + sizeof buffer;
        char* p = pEnd;
        // Builds the text from its end: 125 with three decimals writes 5, 2, 1 and the point, and
        // writeDigits then adds the leading 0 from what is left, giving "0.125".
        for (int i = 0; i < iDecimals; ++i, ullDigits /= 10)
            *--p = static_cast<char>('0' + ullDigits % 10);
        *--p = '.';
        p -= writeDigits(p, ullDigits);
        if (bNegative)
            *--p = '-';
        rszText = QString::fromLatin1(p, static_cast<int>(pEnd - p));
        return true;
    }
    return false;
}

QString plainValueText(const QVariant& value);

} // namespace

QString qopekNumberText(qlonglong value)
{
    return integerText(value, value < 0);
}

QString qopekValueText(const QVariant& value)
{
    return plainValueText(value);
}

namespace {

// QString::number(dValue, 'g', QLocale::FloatingPointShortest). The texts of
// the doubles written last are kept by their bits and shared: the drives and
// axes of a machine carry the same values over and over.
QString doubleText(double dValue)
{
    struct Written
    {
        quint64 ullBits = 0;
        QString szText;
    };
    static constexpr int s_iKept = 32;
    // One set of slots per thread needs no lock. A new value simply overwrites the one in its
    // slot, so the cache never grows.
    thread_local Written s_written[s_iKept];
    quint64 ullBits = 0;
    std::memcpy(&ullBits, &dValue, sizeof ullBits);
    // Mixes higher bits into the slot number, as short decimals often have only zeros in the low
    // bits: 1.125 would fall into slot 0, but its bit 49, shifted by 45, puts it into slot 16.
    Written& written = s_written[(ullBits ^ (ullBits >> 23) ^ (ullBits >> 45)) % s_iKept];
    // An unused slot has the bits of 0.0, so the null text is what marks it as empty. Comparing
    // bits instead of values keeps 0.0 and -0.0 apart.
    if (!written.szText.isNull() && written.ullBits == ullBits)
        return written.szText;
    QString szText;
    if (!shortDecimalText(dValue, szText))
        szText = QString::number(dValue, 'g', QLocale::FloatingPointShortest);
    written.ullBits = ullBits;
    written.szText = szText;
    return szText;
}

// QVariant::toString() of a value, with the integer types and short doubles
// written directly: the sections copy thousands of them per read.
QString plainValueText(const QVariant& value)
{
    switch (static_cast<int>(value.type())) {
    case QMetaType::Int: {
        const int iValue = value.toInt();
        return integerText(iValue, iValue < 0);
    }
    case QMetaType::UInt:
        return integerText(value.toUInt(), false);
    case QMetaType::LongLong: {
        const qlonglong llValue = value.toLongLong();
        return integerText(llValue, llValue < 0);
    }
    // Does not go through integerText, whose signed parameter cannot hold the upper half of this
    // range.
    case QMetaType::ULongLong:
        return QString::number(value.toULongLong());
    case QMetaType::Double:
        return doubleText(value.toDouble());
    default:
        return value.toString();
    }
}

QString withoutCarriageReturns(QString szText)
{
    return szText.remove(QChar(13));
}

} // namespace

// The plain text is the fallback: it stays for display types not listed and for types 1 and 7
// without a decimalplaces attribute.
QString formatValue(const QVariant& value, const QVector<QoPekXmlAttribute>& attributes, int iDisplayType)
{
    QString szText = plainValueText(value);
    switch (iDisplayType) {
    case 0:
        // Replaces the shortest text of a double by the one with fourteen digits; other types keep
        // their plain text.
        if (static_cast<int>(value.type()) == QMetaType::Double)
            szText = generalFormat(value.toDouble());
        break;
    case 1:
    case 7:
        for (const QoPekXmlAttribute& attribute : attributes) {
            if (attribute.m_szName != s_szDecimalPlaces)
                continue;
            // With "2" the value 2.5 becomes "2.50"; a text that is no number gives no decimals. A
            // negative count selects the general format. If the attribute occurs more than once,
            // the last one decides.
            const int iDecimals = decimalValue(attribute.m_szValue);
            szText =
                iDecimals >= 0 ? QString::number(value.toDouble(), 'f', iDecimals) : generalFormat(value.toDouble());
        }
        break;
    case 2:
    case 3:
        // The upper case is applied last and covers the digits: 255 becomes "FFH", -255 becomes
        // "-FFH".
        szText = QStringLiteral("%1H").arg(signedHex(value.toLongLong())).toUpper();
        break;
    case 5:
        // Only the lower 32 bits of the value are passed on.
        szText = QoPekConfigData::getBicoText(static_cast<quint32>(value.toULongLong()));
        break;
    default:
        break;
    }
    return szText;
}

// ---------------------------------------------------------------- QoPekVariantBasedMap

QoPekVariantBasedMap::QoPekVariantBasedMap() = default;

// Accepts null, which gives an empty map.
QoPekVariantBasedMap::QoPekVariantBasedMap(QoPekVariantBasedMap* pOther)
{
    if (pOther) {
        m_data = pOther->m_data;
        m_attributes = pOther->m_attributes;
    }
}

QoPekVariantBasedMap::QoPekVariantBasedMap(const QoPekVariantBasedMap& other) = default;

QoPekVariantBasedMap& QoPekVariantBasedMap::operator=(const QoPekVariantBasedMap& other) = default;

QoPekVariantBasedMap::~QoPekVariantBasedMap() = default;

// Replaces all values but leaves the attributes as they are.
void QoPekVariantBasedMap::setData(const QMap<QString, QVariant>& data)
{
    m_data = data;
}

void QoPekVariantBasedMap::setData(const QString& szKey, const QVariant& value)
{
    m_data.insert(szKey, value);
}

QVariant QoPekVariantBasedMap::getData(const QString& szKey) const
{
    return m_data.value(szKey);
}

QMap<QString, QVariant> QoPekVariantBasedMap::getData() const
{
    return m_data;
}

void QoPekVariantBasedMap::setAttributes(const QoPekAttributeMap& attributes)
{
    m_attributes = attributes;
}

bool QoPekVariantBasedMap::setAttribute(const QString& szKey, const QString& szName, const QString& szValue)
{
    if (!m_data.contains(szKey))
        return false;
    // Appends without looking for an entry of the same name; getAttribute settles such duplicates.
    m_attributes[szKey].append(QoPekXmlAttribute(szName, szValue));
    return true;
}

QVector<QoPekXmlAttribute> QoPekVariantBasedMap::getAttributes(const QString& szKey) const
{
    return m_attributes.value(szKey);
}

QString QoPekVariantBasedMap::getAttribute(const QString& szKey, const QString& szName) const
{
    QString szValue;
    const auto it = m_attributes.constFind(szKey);
    if (it == m_attributes.constEnd())
        return szValue;
    // Runs to the end on purpose of the result: with several entries of one name the last one
    // added counts. Without a match the text stays null.
    for (const QoPekXmlAttribute& attribute : *it)
        if (attribute.m_szName == szName)
            szValue = attribute.m_szValue;
    return szValue;
}

QoPekAttributeMap QoPekVariantBasedMap::getAllAttributes() const
{
    return m_attributes;
}

QStringList QoPekVariantBasedMap::createLinkItems(QoMd*, const QStringList&)
{
    return QStringList();
}

// ---------------------------------------------------------------- QoPekStringBasedMap

QoPekStringBasedMap::QoPekStringBasedMap() = default;

QoPekStringBasedMap::QoPekStringBasedMap(const QoPekStringBasedMap& other) = default;

QoPekStringBasedMap& QoPekStringBasedMap::operator=(const QoPekStringBasedMap& other) = default;

QoPekStringBasedMap::~QoPekStringBasedMap()
{
    clearData();
}

QString QoPekStringBasedMap::getSectionName() const
{
    return m_sectionName;
}

QMap<QString, QString> QoPekStringBasedMap::getData() const
{
    return m_data;
}

QString QoPekStringBasedMap::getData(const QString& szKey) const
{
    return m_data.value(szKey);
}

void QoPekStringBasedMap::setData(const QString& szKey, const QString& szValue)
{
    m_data.insert(szKey, szValue);
}

void QoPekStringBasedMap::clearData()
{
    m_data.clear();
}

// Unlike the variant map, this one overwrites an attribute that already has the name, so repeated
// calls do not add entries.
bool QoPekStringBasedMap::setAttribute(const QString& szKey, const QString& szName, const QString& szValue)
{
    if (!m_data.contains(szKey))
        return false;
    QVector<QoPekXmlAttribute>& attributes = m_attributes[szKey];
    bool bFound = false;
    for (QoPekXmlAttribute& attribute : attributes) {
        if (attribute.m_szName == szName) {
            attribute.m_szValue = szValue;
            bFound = true;
        }
    }
    if (!bFound)
        attributes.append(QoPekXmlAttribute(szName, szValue));
    return true;
}

bool QoPekStringBasedMap::setAttributes(const QString& szKey, const QVector<QoPekXmlAttribute>& attributes)
{
    if (!m_data.contains(szKey))
        return false;
    // Appends the whole list without checking for names that are already there.
    m_attributes[szKey] += attributes;
    return true;
}

QVector<QoPekXmlAttribute> QoPekStringBasedMap::getAttributes(const QString& szKey) const
{
    return m_attributes.value(szKey);
}

QoPekAttributeMap QoPekStringBasedMap::getAllAttributes() const
{
    return m_attributes;
}

// Compares keys and values only; attributes and the section name do not count. Two differences in
// a value are tolerated: carriage returns and the one checksum key.
bool QoPekStringBasedMap::isEqual(const QoPekStringBasedMap* pOther) const
{
    if (!pOther) {
        PEK_TRC1("---QoPekStringBasedMap::isEqual ERROR: pointer is null");
        return false;
    }
    if (m_data.size() != pOther->m_data.size()) {
        PEK_TRC1("---QoPekStringBasedMap::isEqual different sizes: %d - %d", m_data.size(), pOther->m_data.size());
        return false;
    }
    // QMap iterates in key order, so equal maps run in step, and the equal sizes checked above
    // keep otherIt from passing its end.
    auto it = m_data.constBegin();
    auto otherIt = pOther->m_data.constBegin();
    for (; it != m_data.constEnd(); ++it, ++otherIt) {
        if (it.key() != otherIt.key()) {
            PEK_TRC1("---QoPekStringBasedMap::isEqual different keys: %s - %s", PEK_CZ(it.key()),
                     PEK_CZ(otherIt.key()));
            return false;
        }
        if (it.value() == otherIt.value())
            continue;
        PEK_TRC1("---QoPekStringBasedMap::isEqual key=%s value=%s, other key=%s value=%s", PEK_CZ(it.key()),
                 PEK_CZ(it.value()), PEK_CZ(otherIt.key()), PEK_CZ(otherIt.value()));
        // Texts that differ only in line ends count as equal, such as "a\r\nb" and "a\nb".
        if (withoutCarriageReturns(it.value()) == withoutCarriageReturns(otherIt.value())) {
            PEK_TRC1("---QoPekStringBasedMap::isEqual OK after CR replacement");
            continue;
        }
        // Looks for the name anywhere in the key, so a key with a prefix is covered too. Only the
        // value may differ; the key itself must exist on both sides.
        if (it.key().contains(s_szToleratedKey)) {
            PEK_TRC1("---QoPekStringBasedMap::isEqual : ignored key=%s", PEK_CZ(it.key()));
            continue;
        }
        return false;
    }
    return true;
}

void QoPekStringBasedMap::copyData(const QString& szDestKey, QoPekVariantBasedMap* pSource, const QString& szSourceKey)
{
    // The copier works directly on this map's members. A null source is allowed and stores the
    // not-readable text.
    QoPekSectionCopy(m_data, m_attributes, pSource).copy(szDestKey, szSourceKey);
}

// The result refers to a slot of the calling thread that later calls overwrite. With four slots
// reused in turn, it must not be held across further calls with other lists.
const QVector<int>& qopekKeyOrderOf(const QStringList& names)
{
    // Lists of the same texts compare cheaply: equal strings share their data.
    struct KeptOrder
    {
        QStringList names;
        QVector<int> order;
    };
    static thread_local KeptOrder s_kept[4];
    static thread_local int s_iNext = 0;
    for (const KeptOrder& kept : s_kept)
        if (kept.names.size() == names.size() && kept.names == names)
            return kept.order;
    KeptOrder& kept = s_kept[s_iNext];
    s_iNext = (s_iNext + 1) % 4;
    kept.names = names;
    kept.order.resize(names.size());
    // Sorts positions, not names: if "a" ranks before "b", the list {"b", "a"} gives {1, 0}. Names
    // that rank the same keep their order in the list.
    std::iota(kept.order.begin(), kept.order.end(), 0);
    std::stable_sort(kept.order.begin(), kept.order.end(),
                     [&names](int a, int b) { return qopekKeyOrder(names.at(a), names.at(b)) < 0; });
    return kept.order;
}

// ---------------------------------------------------------------- QoPekSectionCopy

namespace {

// Used for a null source, so that copy() needs no null check: every lookup misses and ends in the
// not-readable text.
const QMap<QString, QVariant> s_noValues;
const QoPekAttributeMap s_noAttributes;

} // namespace

QoPekSectionCopy::QoPekSectionCopy(QMap<QString, QString>& texts, QoPekAttributeMap& attributes,
                                   QoPekVariantBasedMap* pSource)
    : m_texts(texts)
    , m_attributes(attributes)
    , m_values(pSource ? QoPekValueMapAccess::data(*pSource) : s_noValues)
    , m_sourceAttributes(pSource ? QoPekValueMapAccess::attributes(*pSource) : s_noAttributes)
{
}

void QoPekSectionCopy::copy(const QString& szDestKey, const QString& szSourceKey)
{
    PEK_TRC3("->QoPekStringBasedMap::copyData, dest=%s, source=%s", PEK_CZ(szDestKey), PEK_CZ(szSourceKey));
    const auto valueIt = m_values.find(szSourceKey);
    // A missing key and an invalid value are treated alike. The source attributes are not carried
    // over in this case.
    if (valueIt == m_values.end() || !valueIt->isValid()) {
        m_texts.insert(szDestKey, s_szNotReadable);
        PEK_TRC3("<-QoPekStringBasedMap::copyData (invalid value)");
        return;
    }
    const QVariant& value = *valueIt;
    const auto attributesIt = m_sourceAttributes.find(szSourceKey);
    if (attributesIt == m_sourceAttributes.end() || attributesIt->isEmpty()) {
        // Without attributes a double keeps its shortest exact text, not the fourteen digits of
        // display type 0.
        m_texts.insert(szDestKey, plainValueText(value));
        PEK_TRC3("<-QoPekStringBasedMap::copyData (no Attributes)");
        return;
    }
    const QVector<QoPekXmlAttribute>& attributes = *attributesIt;
    for (int i = 0; i < attributes.size(); ++i) {
        const QoPekXmlAttribute& attribute = attributes.at(i);
        PEK_TRC3("Attr[%d]: (%s, %s)", i, PEK_CZ(attribute.m_szName), PEK_CZ(attribute.m_szValue));
        // The whole list is passed because formatValue looks for decimalplaces itself, wherever it
        // stands. A value 2.5 with displaytype 1 and decimalplaces 2 is stored as "2.50". These
        // two attributes are used up here; others move on to the destination key.
        if (attribute.m_szName == s_szDisplayType)
            m_texts.insert(szDestKey, formatValue(value, attributes, decimalValue(attribute.m_szValue)));
        else if (attribute.m_szName != s_szDecimalPlaces)
            m_attributes[szDestKey].append(attribute);
    }
    PEK_TRC3("<-QoPekStringBasedMap::copyData");
}
