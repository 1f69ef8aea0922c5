#pragma once
// Key-to-value maps with display attributes per key: the raw values of the
// machine model (QoPekVariantBasedMap) and the display texts of a report
// section (QoPekStringBasedMap), and the one formatter between them.

#include "qopeklogic_export.h"
#include "qopekxmltemplatehandler.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

class QoMd;

typedef QMap<QString, QVector<QoPekXmlAttribute>> QoPekAttributeMap;

// The display text of a value for a display type; "decimalplaces" among the
// attributes gives the decimals of types 1 and 7. Locale-independent.
QOPEKLOGIC_EXPORT QString formatValue(const QVariant& value, const QVector<QoPekXmlAttribute>& attributes,
                                      int iDisplayType);

class QOPEKLOGIC_EXPORT QoPekVariantBasedMap
{
public:
    QoPekVariantBasedMap();
    // Copies both maps of the object pointed to (none: both empty).
    explicit QoPekVariantBasedMap(QoPekVariantBasedMap* pOther);
    QoPekVariantBasedMap(const QoPekVariantBasedMap& other);
    QoPekVariantBasedMap& operator=(const QoPekVariantBasedMap& other);
    virtual ~QoPekVariantBasedMap();

    void setData(const QMap<QString, QVariant>& data);
    void setData(const QString& szKey, const QVariant& value);
    // Invalid when the key is absent; never inserts it.
    QVariant getData(const QString& szKey) const;
    QMap<QString, QVariant> getData() const;

    void setAttributes(const QoPekAttributeMap& attributes);
    // Appends (name, value) to the key's attributes; false when the key holds no value.
    bool setAttribute(const QString& szKey, const QString& szName, const QString& szValue);
    QVector<QoPekXmlAttribute> getAttributes(const QString& szKey) const;
    // The value of the last attribute of that name under the key; empty when none.
    QString getAttribute(const QString& szKey, const QString& szName) const;
    QoPekAttributeMap getAllAttributes() const;

protected:
    // Link items for reading the named values live; none in the base.
    virtual QStringList createLinkItems(QoMd* pMd, const QStringList& names);

    // Reads both maps in place when it fills a section.
    friend class QoPekStringBasedMap;
    // The reader's and the sections' bulk access.
    friend class QoPekValueMapAccess;

    QMap<QString, QVariant> m_data;
    QoPekAttributeMap m_attributes;
};

class QOPEKLOGIC_EXPORT QoPekStringBasedMap
{
public:
    QoPekStringBasedMap();
    QoPekStringBasedMap(const QoPekStringBasedMap& other);
    QoPekStringBasedMap& operator=(const QoPekStringBasedMap& other);
    virtual ~QoPekStringBasedMap();

    QString getSectionName() const;
    QMap<QString, QString> getData() const;
    // Empty when the key is absent; never inserts it.
    QString getData(const QString& szKey) const;
    void setData(const QString& szKey, const QString& szValue);
    // Removes every text; attributes and the section name stay.
    void clearData();

    // Sets every attribute of that name under the key, or appends one; false
    // when the key has no text.
    bool setAttribute(const QString& szKey, const QString& szName, const QString& szValue);
    // Appends the attributes in order; false when the key has no text.
    bool setAttributes(const QString& szKey, const QVector<QoPekXmlAttribute>& attributes);
    QVector<QoPekXmlAttribute> getAttributes(const QString& szKey) const;
    QoPekAttributeMap getAllAttributes() const;

    // Same texts under the same keys; carriage returns do not count, and the
    // drive device checksum r9782 may differ. Names and attributes are not compared.
    bool isEqual(const QoPekStringBasedMap* pOther) const;

protected:
    // The display text of source's value under szSourceKey becomes the text of
    // szDestKey: "#" for a value that is missing, the plain text without
    // attributes, else formatted by its "displaytype"; the other attributes
    // but "decimalplaces" are carried over.
    void copyData(const QString& szDestKey, QoPekVariantBasedMap* pSource, const QString& szSourceKey);

    QString m_sectionName;
    QMap<QString, QString> m_data;
    QoPekAttributeMap m_attributes;
};
