#pragma once
// Reads the test-type catalogue: one root test per test type, with its page
// texts, command steps, data-collection and trace values, live status items
// and limit items. Content the reader does not know is traced and skipped;
// only a document that is not well-formed stops it.

#include "qopeklogic_export.h"

#include <QString>
#include <QVector>
#include <QXmlDefaultHandler>

class QoPekTest;
class QoPekXmlTestTypeHandlerPriv;

class QOPEKLOGIC_EXPORT QoPekXmlTestTypeHandler : public QXmlDefaultHandler
{
public:
    QoPekXmlTestTypeHandler();
    // Frees what was still being read when the document broke off; the tests
    // of the list belong to whoever took the list.
    ~QoPekXmlTestTypeHandler() override;

    QoPekXmlTestTypeHandler(const QoPekXmlTestTypeHandler&) = delete;
    QoPekXmlTestTypeHandler& operator=(const QoPekXmlTestTypeHandler&) = delete;

    bool startElement(const QString& namespaceURI, const QString& localName, const QString& qName,
                      const QXmlAttributes& atts) override;
    bool endElement(const QString& namespaceURI, const QString& localName, const QString& qName) override;
    bool characters(const QString& ch) override;

    bool warning(const QXmlParseException& exception) override;
    bool error(const QXmlParseException& exception) override;
    bool fatalError(const QXmlParseException& exception) override;
    // Why a handler call stopped the reader (a file nested too deeply).
    QString errorString() const override;

    QString getErrorText() const;
    // The completed test types in the order of their end tags; not owned by the handler.
    QVector<QoPekTest*>& getTestList();
    // Deletes the test type, status item and limit item that were being read
    // when the parse stopped; nothing of them has been handed out.
    void discardUnfinished();

private:
    QoPekXmlTestTypeHandlerPriv* const m_pPriv;
};
