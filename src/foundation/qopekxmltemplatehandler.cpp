#include "qopekxmltemplatehandler.h"

#include "qopektrace_p.h"
#include "qopekxmlutils_p.h"

#include <algorithm>
#include <cstring>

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

namespace {
// Records per block: a session file has tens of thousands.
const std::size_t s_uBlockSize = 512;
const std::size_t s_uNameCacheSize = 256; // a power of two

// Empty, keeping a buffer of its own for the next value.
void emptyKeepingStorage(QString& text)
{
    if (text.isEmpty())
        return;
    if (text.isDetached())
        text.resize(0);
    else
        text = QString();
}

bool isNamespaceDeclaration(const QString& name)
{
    return name.startsWith(QLatin1String("xmlns")) && (name.size() == 5 || name.at(5) == QLatin1Char(':'));
}
} // namespace

QoPekXmlTemplateHandler::QoPekXmlTemplateHandler()
    : m_uUsed(0), m_nameCache(s_uNameCacheSize), m_iLevel(0), m_pLastStarted(nullptr), m_pCurrentElement(nullptr)
{
}

QoPekXmlTemplateHandler::~QoPekXmlTemplateHandler() = default;

const QString& QoPekXmlTemplateHandler::internedName(const QString& name)
{
    const QChar* p = name.constData();
    const int n = name.size();
    // A few characters are enough to tell the names of one file apart; two
    // names that meet in one slot only cost a copy.
    uint h = uint(n);
    if (n > 0)
        h = h * 31u + p[0].unicode() * 7u + p[n / 2].unicode() * 131u + p[n - 1].unicode() * 1031u +
            p[n > 1 ? n - 2 : 0].unicode() * 17u;
    QString& slot = m_nameCache[h & (s_uNameCacheSize - 1)];
    if (slot.size() != n || std::memcmp(slot.constData(), p, std::size_t(n) * sizeof(QChar)) != 0)
        slot = name;
    return slot;
}

QoPekXmlTplElement* QoPekXmlTemplateHandler::newElement(const QString& name)
{
    const std::size_t uBlock = m_uUsed / s_uBlockSize;
    const std::size_t uIndex = m_uUsed % s_uBlockSize;
    if (uBlock == m_blocks.size()) {
        m_blocks.emplace_back();
        m_blocks.back().reserve(s_uBlockSize);
    }
    std::vector<QoPekXmlTplElement>& block = m_blocks[uBlock];
    QoPekXmlTplElement* pElement;
    if (uIndex < block.size()) {
        // A record of an earlier document: its strings keep their buffers.
        pElement = &block[uIndex];
        pElement->m_iLevel = m_iLevel;
        pElement->m_szName = internedName(name);
        pElement->m_iType = -1;
        emptyKeepingStorage(pElement->m_szValue);
        pElement->m_attributes.clear();
    } else {
        block.emplace_back(m_iLevel, internedName(name), QString(), -1);
        pElement = &block.back();
    }
    ++m_uUsed;
    m_vecElements.append(pElement);
    return pElement;
}

void QoPekXmlTemplateHandler::releaseUnused()
{
    const std::size_t uBlocks = (m_uUsed + s_uBlockSize - 1) / s_uBlockSize;
    m_blocks.resize(std::min(m_blocks.size(), uBlocks));
    if (!m_blocks.empty() && m_uUsed % s_uBlockSize != 0) {
        std::vector<QoPekXmlTplElement>& last = m_blocks.back();
        const std::size_t uKeep = m_uUsed % s_uBlockSize;
        while (last.size() > uKeep)
            last.pop_back();
    }
}

void QoPekXmlTemplateHandler::clear()
{
    m_vecElements.clear();
    m_uUsed = 0;
    m_iLevel = 0;
    m_szErrorText.clear();
    m_szStopReason.clear();
    m_pLastStarted = nullptr;
    m_pCurrentElement = nullptr;
}

bool QoPekXmlTemplateHandler::startElement(const QString& namespaceURI, const QString& localName, const QString& qName,
                                           const QXmlAttributes& atts)
{
    // The reader recurses per level: stop it before the stack runs out.
    if (m_iLevel >= g_iPekXmlMaxDepth) {
        m_szStopReason = pekXmlTooDeepText();
        return false;
    }
    QoPekXmlTplElement* pElement = newElement(qName);
    const int iCount = atts.count();
    if (iCount > 0) {
        pElement->m_attributes.reserve(iCount);
        for (int i = 0; i < iCount; ++i) {
            const QString& attributeName = atts.qName(i);
            // Namespace declarations are no attributes of the record, also
            // when the reader runs without namespace processing and reports them.
            if (isNamespaceDeclaration(attributeName))
                continue;
            pElement->m_attributes.append(QoPekXmlAttribute(internedName(attributeName), atts.value(i)));
        }
    }
    m_pCurrentElement = pElement;
    m_pLastStarted = pElement;
    ++m_iLevel;
    return QXmlDefaultHandler::startElement(namespaceURI, localName, qName, atts);
}

bool QoPekXmlTemplateHandler::endElement(const QString& namespaceURI, const QString& localName, const QString& qName)
{
    --m_iLevel;
    // The last start tag had another name: this element had children and
    // gets an end marker.
    if (!m_pLastStarted || qName != m_pLastStarted->m_szName)
        newElement(qName);
    m_pCurrentElement = nullptr;
    m_pLastStarted = nullptr;
    return QXmlDefaultHandler::endElement(namespaceURI, localName, qName);
}

bool QoPekXmlTemplateHandler::characters(const QString& ch)
{
    // A copy of its own, so that the reader can reuse its buffer for the
    // next text; into the record's own buffer where it has one.
    if (m_pCurrentElement) {
        QString& value = m_pCurrentElement->m_szValue;
        if (value.isDetached() && value.capacity() >= ch.size()) {
            value.resize(ch.size());
            std::memcpy(value.data(), ch.constData(), std::size_t(ch.size()) * sizeof(QChar));
        } else {
            value = QString(ch.constData(), ch.size());
        }
    }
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

QString QoPekXmlTemplateHandler::errorString() const
{
    return m_szStopReason.isEmpty() ? QXmlDefaultHandler::errorString() : m_szStopReason;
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
