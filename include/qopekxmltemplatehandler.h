#pragma once
// Records of the flat element list that session and template files are read
// into, and the SAX handler that produces it.

#include "qopeklogic_export.h"

#include <QString>
#include <QVector>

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
