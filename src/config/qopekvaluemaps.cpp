#include "qopekvaluemaps.h"

#include "../foundation/qopektrace_p.h"
#include "qopekconfdata.h"

namespace {

const QString s_szDisplayType = QStringLiteral("displaytype");
const QString s_szDecimalPlaces = QStringLiteral("decimalplaces");
const QString s_szNotReadable = QStringLiteral("#");
// The drive device checksum that the control recomputes on its own.
const QString s_szToleratedKey = QStringLiteral("CheckSumDrvDevCU_r9782");

// A decimal attribute value; a text that is no number counts as 0.
int decimalValue(const QString& szText)
{
    bool ok = false;
    const int value = szText.trimmed().toInt(&ok, 10);
    return ok ? value : 0;
}

QString generalFormat(double value)
{
    return QString::number(value, 'g', 14);
}

// Qt writes negative numbers in base 16 as two's complement; the display wants a sign.
QString signedHex(qlonglong value)
{
    if (value >= 0)
        return QString::number(value, 16);
    return QLatin1Char('-') + QString::number(0ull - static_cast<qulonglong>(value), 16);
}

// QVariant::toString() of a value, with the integer types written directly:
// the sections copy thousands of them per read.
QString plainValueText(const QVariant& value)
{
    switch (static_cast<int>(value.type())) {
    case QMetaType::Int:
        return QString::number(value.toInt());
    case QMetaType::UInt:
        return QString::number(value.toUInt());
    case QMetaType::LongLong:
        return QString::number(value.toLongLong());
    case QMetaType::ULongLong:
        return QString::number(value.toULongLong());
    default:
        return value.toString();
    }
}

QString withoutCarriageReturns(QString szText)
{
    return szText.remove(QChar(13));
}

} // namespace

QString formatValue(const QVariant& value, const QVector<QoPekXmlAttribute>& attributes, int iDisplayType)
{
    QString szText = plainValueText(value);
    switch (iDisplayType) {
    case 0:
        if (static_cast<int>(value.type()) == QMetaType::Double)
            szText = generalFormat(value.toDouble());
        break;
    case 1:
    case 7:
        for (const QoPekXmlAttribute& attribute : attributes) {
            if (attribute.m_szName != s_szDecimalPlaces)
                continue;
            const int iDecimals = decimalValue(attribute.m_szValue);
            szText =
                iDecimals >= 0 ? QString::number(value.toDouble(), 'f', iDecimals) : generalFormat(value.toDouble());
        }
        break;
    case 2:
    case 3:
        szText = QStringLiteral("%1H").arg(signedHex(value.toLongLong())).toUpper();
        break;
    case 5:
        szText = QoPekConfigData::getBicoText(static_cast<quint32>(value.toULongLong()));
        break;
    default:
        break;
    }
    return szText;
}

// ---------------------------------------------------------------- QoPekVariantBasedMap

QoPekVariantBasedMap::QoPekVariantBasedMap() = default;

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
        if (withoutCarriageReturns(it.value()) == withoutCarriageReturns(otherIt.value())) {
            PEK_TRC1("---QoPekStringBasedMap::isEqual OK after CR replacement");
            continue;
        }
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
    PEK_TRC3("->QoPekStringBasedMap::copyData, dest=%s, source=%s", PEK_CZ(szDestKey), PEK_CZ(szSourceKey));
    const auto valueIt = pSource ? pSource->m_data.constFind(szSourceKey) : QMap<QString, QVariant>::const_iterator();
    if (!pSource || valueIt == pSource->m_data.constEnd() || !valueIt->isValid()) {
        m_data.insert(szDestKey, s_szNotReadable);
        PEK_TRC3("<-QoPekStringBasedMap::copyData (invalid value)");
        return;
    }
    const QVariant& value = *valueIt;
    const auto attributesIt = pSource->m_attributes.constFind(szSourceKey);
    if (attributesIt == pSource->m_attributes.constEnd() || attributesIt->isEmpty()) {
        m_data.insert(szDestKey, plainValueText(value));
        PEK_TRC3("<-QoPekStringBasedMap::copyData (no Attributes)");
        return;
    }
    const QVector<QoPekXmlAttribute>& attributes = *attributesIt;
    for (int i = 0; i < attributes.size(); ++i) {
        const QoPekXmlAttribute& attribute = attributes.at(i);
        PEK_TRC3("Attr[%d]: (%s, %s)", i, PEK_CZ(attribute.m_szName), PEK_CZ(attribute.m_szValue));
        if (attribute.m_szName == s_szDisplayType)
            m_data.insert(szDestKey, formatValue(value, attributes, decimalValue(attribute.m_szValue)));
        else if (attribute.m_szName != s_szDecimalPlaces)
            m_attributes[szDestKey].append(attribute);
    }
    PEK_TRC3("<-QoPekStringBasedMap::copyData");
}
