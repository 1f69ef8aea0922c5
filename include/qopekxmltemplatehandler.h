#pragma once
// Records of the flat element list that session and template files are read
// into, and the SAX handler that produces it.

#include "qopeklogic_export.h"

#include <QString>
#include <QVector>
#include <QXmlDefaultHandler>

#include <vector>

class QOPEKLOGIC_EXPORT QoPekXmlAttribute
{
public:
    QoPekXmlAttribute();
    QoPekXmlAttribute(const QString& name, const QString& value);
    QoPekXmlAttribute(const QoPekXmlAttribute& other);
    QoPekXmlAttribute& operator=(const QoPekXmlAttribute& other);
    virtual ~QoPekXmlAttribute();

    QString m_szName;
    QString m_szValue;
};

class QOPEKLOGIC_EXPORT QoPekXmlTplElement
{
public:
    QoPekXmlTplElement();
    QoPekXmlTplElement(int level, const QString& name, const QString& value, int type);
    QoPekXmlTplElement(int level, const QString& name, const QString& value,
                       const QVector<QoPekXmlAttribute>& attributes, int type);
    QoPekXmlTplElement(const QoPekXmlTplElement& other);
    QoPekXmlTplElement& operator=(const QoPekXmlTplElement& other);
    virtual ~QoPekXmlTplElement();

    QString m_szName;
    QString m_szValue;
    int m_iLevel;
    QVector<QoPekXmlAttribute> m_attributes;
    int m_iType;
};

// Flattens one document into element records in document order. A record per
// start tag (level = depth, root 0); an element that had child elements gets a
// second, empty record of the same name and level after its descendants.
// The handler owns the records: they live until clear() or its destruction.
class QOPEKLOGIC_EXPORT QoPekXmlTemplateHandler : public QXmlDefaultHandler
{
public:
    QoPekXmlTemplateHandler();
    ~QoPekXmlTemplateHandler() override;

    QoPekXmlTemplateHandler(const QoPekXmlTemplateHandler&) = delete;
    QoPekXmlTemplateHandler& operator=(const QoPekXmlTemplateHandler&) = delete;

    bool startElement(const QString& namespaceURI, const QString& localName, const QString& qName,
                      const QXmlAttributes& atts) override;
    bool endElement(const QString& namespaceURI, const QString& localName, const QString& qName) override;
    bool characters(const QString& ch) override;

    bool warning(const QXmlParseException& exception) override;
    bool error(const QXmlParseException& exception) override;
    bool fatalError(const QXmlParseException& exception) override;
    // Why a handler call stopped the reader (a file nested too deeply).
    QString errorString() const override;

    // The records stay owned by the handler.
    QVector<QoPekXmlTplElement*> getElements() const;
    // Starts over for the next document: the records handed out so far are
    // no longer valid; their storage serves the records of the next one.
    void clear();
    // Frees the records of an earlier document that the last one did not reuse.
    void releaseUnused();
    // The last warning or error the reader reported, "" when none.
    QString getErrorText() const;

private:
    void storeError(const char* kind, const QXmlParseException& exception);
    QoPekXmlTplElement* newElement(const QString& name);
    // One shared copy per distinct element or attribute name.
    const QString& internedName(const QString& name);

    QVector<QoPekXmlTplElement*> m_vecElements;
    // The records themselves, in blocks that never grow once made, so that
    // the pointers handed out stay valid.
    std::vector<std::vector<QoPekXmlTplElement>> m_blocks;
    std::size_t m_uUsed; // records of the blocks in use by this document
    // Names seen so far, by a hash of their characters; a slot taken by
    // another name is simply replaced.
    std::vector<QString> m_nameCache;
    int m_iLevel;
    QString m_szErrorText;
    QString m_szStopReason;
    // Record of the last start tag, until an end tag follows.
    const QoPekXmlTplElement* m_pLastStarted;
    QoPekXmlTplElement* m_pCurrentElement;
};
