#include "qopekxmltemplatehandler.h"

#include "qopektrace_p.h"

// ---------------------------------------------------------------- QoPekXmlAttribute

QoPekXmlAttribute::QoPekXmlAttribute() = default;

QoPekXmlAttribute::QoPekXmlAttribute(const QString& name, const QString& value) : m_szName(name), m_szValue(value) {}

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

// ---------------------------------------------------------------- QoPekXmlTemplateHandler

QoPekXmlTemplateHandler::QoPekXmlTemplateHandler() : m_iLevel(0), m_pCurrentElement(nullptr) {}

QoPekXmlTemplateHandler::~QoPekXmlTemplateHandler()
{
    qDeleteAll(m_vecElements);
    m_vecElements.clear();
}

bool QoPekXmlTemplateHandler::startElement(const QString& namespaceURI, const QString& localName, const QString& qName,
                                           const QXmlAttributes& atts)
{
    m_szLastStartedName = qName;
    QVector<QoPekXmlAttribute> attributes;
    const int iCount = atts.count();
    attributes.reserve(iCount);
    for (int i = 0; i < iCount; ++i)
        attributes.append(QoPekXmlAttribute(atts.qName(i), atts.value(i)));
    m_pCurrentElement = new QoPekXmlTplElement(m_iLevel, qName, QString(), attributes, -1);
    m_vecElements.append(m_pCurrentElement);
    ++m_iLevel;
    return QXmlDefaultHandler::startElement(namespaceURI, localName, qName, atts);
}

bool QoPekXmlTemplateHandler::endElement(const QString& namespaceURI, const QString& localName, const QString& qName)
{
    --m_iLevel;
    // The last start tag had another name: this element had children and
    // gets an end marker.
    if (qName != m_szLastStartedName)
        m_vecElements.append(new QoPekXmlTplElement(m_iLevel, qName, QString(), -1));
    m_pCurrentElement = nullptr;
    m_szLastStartedName.clear();
    return QXmlDefaultHandler::endElement(namespaceURI, localName, qName);
}

bool QoPekXmlTemplateHandler::characters(const QString& ch)
{
    if (m_pCurrentElement)
        m_pCurrentElement->m_szValue = ch;
    return QXmlDefaultHandler::characters(ch);
}

bool QoPekXmlTemplateHandler::warning(const QXmlParseException& exception)
{
    storeError("warning:", exception);
    return true;
}

bool QoPekXmlTemplateHandler::error(const QXmlParseException& exception)
{
    storeError("error:", exception);
    return true;
}

bool QoPekXmlTemplateHandler::fatalError(const QXmlParseException& exception)
{
    storeError("fatalError:", exception);
    return true;
}

QVector<QoPekXmlTplElement*> QoPekXmlTemplateHandler::getElements() const
{
    return m_vecElements;
}

QString QoPekXmlTemplateHandler::getErrorText() const
{
    return m_szErrorText;
}

void QoPekXmlTemplateHandler::storeError(const char* kind, const QXmlParseException& exception)
{
    // One pass, so that a "%n" in the reader's message stays as it is.
    m_szErrorText = QStringLiteral("%1 Line %2 Col %3: %4")
                        .arg(QLatin1String(kind), QString::number(exception.lineNumber()),
                             QString::number(exception.columnNumber()), exception.message());
    PEK_TRC1("E--QoPekXmlTemplateHandler::storeError, %s", PEK_CZ(m_szErrorText));
}
