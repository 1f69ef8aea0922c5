#pragma once
// The line writer through which every XML file of the library is written, and
// the entry points that read session, template and catalogue files.

#include "qopeklogic_export.h"
#include "qopekxmltemplatehandler.h"

#include <QString>
#include <QVector>

#include <memory>

class QoPekTest;
class QoPekXmlUtilsPriv;

// File-head texts of the files the library writes.
QOPEKLOGIC_EXPORT extern const QString g_szPekXmlVersion;           // "1.0" with its quotes
QOPEKLOGIC_EXPORT extern const QString g_szPekXmlEncoding;          // "UTF-8" with its quotes
QOPEKLOGIC_EXPORT extern const QString g_szPekXmlDeclaration;       // declaration line with its line feed
QOPEKLOGIC_EXPORT extern const QString g_szPekXmlGeneratorComment;  // comment line with its line feed
QOPEKLOGIC_EXPORT extern const QString g_szPekXmlGeneratorComment2; // the same text
QOPEKLOGIC_EXPORT extern const QString g_szPekSessionRootName;      // "AcceptanceTestResults"
QOPEKLOGIC_EXPORT extern const QString g_szPekTemplateRootName;     // "PEKCustomizingTemplate"

class QOPEKLOGIC_EXPORT QoPekXmlUtils
{
public:
    // First argument of the element writers.
    enum WriteMode : int {
        PEK_XML_START_TAG = 0,
        PEK_XML_END_TAG = 1,
        PEK_XML_LEAF = 2,
    };

    QoPekXmlUtils();
    virtual ~QoPekXmlUtils();

    QoPekXmlUtils(const QoPekXmlUtils&) = delete;
    QoPekXmlUtils& operator=(const QoPekXmlUtils&) = delete;

    // For writing, the file is replaced only when closeFile() succeeds; until
    // then an existing file stays as it was.
    bool openFile(const QString& fileName, bool bForWriting);
    // Writes at the end of the file in place (a missing file is created).
    bool appendFile(const QString& fileName);
    // False when any write to the file failed or the file could not be
    // completed; a file opened for writing is then left as it was before.
    bool closeFile();

    void writeLine(const QString& text);
    void writeText(const QString& text);
    void writeElement(int mode, const QString& name, int typeIndex, const QString& value, bool bSuppressed);
    void writeElementWithAttributes(int mode, const QString& name, const QVector<QoPekXmlAttribute>& attributes,
                                    const QString& value, bool bSuppressed);

    static QString escapeText(const QString& text);
    static QString unescapeText(const QString& text);
    // Attribute values: "&", "<", ">" and the double quote as references.
    static QString escapeAttribute(const QString& text);

    // The records belong to this object until the next readXmlFile() or its
    // destruction; callers use or copy them before then and never delete them.
    bool readXmlFile(const QString& fileName, QVector<QoPekXmlTplElement*>& elements, QString& errorText);
    // The tests pass to the caller, also those read before a failure.
    bool readTestTypes(const QString& fileName, QVector<QoPekTest*>& tests, QString& errorText);

private:
    // One line of the element writers: the type text or the attributes go
    // between the name and ">".
    void writeTag(int mode, const QString& name, const QString* pTypeText,
                  const QVector<QoPekXmlAttribute>* pAttributes, const QString& value, bool bSuppressed);

    std::unique_ptr<QoPekXmlUtilsPriv> const m_pPriv;
};
