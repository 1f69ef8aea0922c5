#include "qopekxmltemplatehandler.h"

// ---------------------------------------------------------------- QoPekXmlAttribute

QoPekXmlAttribute::QoPekXmlAttribute() = default;

QoPekXmlAttribute::QoPekXmlAttribute(const QString& name, const QString& value) : m_szName(name), m_szValue(value)
{
}

QoPekXmlAttribute::QoPekXmlAttribute(const QoPekXmlAttribute& other) = default;

QoPekXmlAttribute& QoPekXmlAttribute::operator=(const QoPekXmlAttribute& other) = default;

QoPekXmlAttribute::~QoPekXmlAttribute() = default;

// ---------------------------------------------------------------- QoPekXmlTplElement

QoPekXmlTplElement::QoPekXmlTplElement() : m_iLevel(-1), m_iType(-1) {}

QoPekXmlTplElement::QoPekXmlTplElement(int level, const QString& name, const QString& value, int type)
    : m_szName(name), m_szValue(value), m_iLevel(level), m_iType(type)
{
}

QoPekXmlTplElement::QoPekXmlTplElement(int level, const QString& name, const QString& value,
                                       const QVector<QoPekXmlAttribute>& attributes, int type)
    : m_szName(name), m_szValue(value), m_iLevel(level), m_attributes(attributes), m_iType(type)
{
}

QoPekXmlTplElement::QoPekXmlTplElement(const QoPekXmlTplElement& other) = default;

QoPekXmlTplElement& QoPekXmlTplElement::operator=(const QoPekXmlTplElement& other) = default;

QoPekXmlTplElement::~QoPekXmlTplElement()
{
    m_attributes.clear();
}
