#pragma once
// Map work of the read in bulk: the reader stores a few thousand values per
// read and the sections copy most of them again, nearly always in ascending
// key order (the batches and row tables are written that way). A step from
// the last key touched is tried before a walk from the root of the map.

#include "qopekvaluemaps.h"

#include <iterator>

// "#", the text of a value that could not be read, in value-text lists and
// in section texts; callers compare with it.
inline const QString& qopekNotReadText()
{
    static const QString s_szText = QStringLiteral("#");
    return s_szText;
}

// The maps of a value map, for the reader and the sections.
class QoPekValueMapAccess
{
public:
    static QMap<QString, QVariant>& data(QoPekVariantBasedMap& map) { return map.m_data; }
    static const QMap<QString, QVariant>& data(const QoPekVariantBasedMap& map) { return map.m_data; }
    static const QoPekAttributeMap& attributes(const QoPekVariantBasedMap& map) { return map.m_attributes; }
    static QoPekAttributeMap& attributes(QoPekVariantBasedMap& map) { return map.m_attributes; }
};

// QoPekVariantBasedMap::setAttribute for one key whose value is known to be
// there or not: the attribute list is looked up once for all its attributes.
class QoPekKeyAttributes
{
public:
    QoPekKeyAttributes(QoPekVariantBasedMap& map, const QString& szKey, bool bHasValue)
        : m_attributes(QoPekValueMapAccess::attributes(map)), m_szKey(szKey), m_bHasValue(bHasValue)
    {
    }

    void append(const QString& szName, const QString& szValue)
    {
        if (!m_bHasValue)
            return;
        if (!m_pList)
            m_pList = &m_attributes[m_szKey];
        m_pList->append(QoPekXmlAttribute(szName, szValue));
    }

private:
    QoPekAttributeMap& m_attributes;
    const QString& m_szKey;
    const bool m_bHasValue;
    QVector<QoPekXmlAttribute>* m_pList = nullptr;
};

// Inserts or overwrites like QMap::insert; each key is offered the place
// after the one before, which QMap checks with two comparisons. The map must
// not be changed by anyone else while the inserter is in use.
template <typename T> class QoPekOrderedInsert
{
public:
    typedef QMap<QString, T> Map;

    explicit QoPekOrderedInsert(Map& map) : m_map(map), m_next(map.end()) {}

    typename Map::iterator insert(const QString& szKey, const T& value)
    {
        const typename Map::iterator it = m_map.insert(m_next, szKey, value);
        m_next = std::next(it);
        return it;
    }

private:
    Map& m_map;
    typename Map::iterator m_next;
};

// Finds like QMap::constFind; the two keys after the last one found are
// compared first. The map must not change while the finder is in use.
template <typename T> class QoPekOrderedFind
{
public:
    typedef QMap<QString, T> Map;

    explicit QoPekOrderedFind(const Map& map) : m_map(map), m_next(map.constEnd()) {}

    typename Map::const_iterator find(const QString& szKey)
    {
        typename Map::const_iterator it = m_next;
        for (int i = 0; it != m_map.constEnd(); ++it) {
            if (it.key() == szKey) {
                m_next = std::next(it);
                return it;
            }
            if (++i == 2)
                break;
        }
        it = m_map.constFind(szKey);
        if (it != m_map.constEnd())
            m_next = std::next(it);
        return it;
    }

    typename Map::const_iterator end() const { return m_map.constEnd(); }

private:
    const Map& m_map;
    typename Map::const_iterator m_next;
};

// Copies display texts of one source (none: every text is "#") into a
// section's maps, as QoPekStringBasedMap::copyData documents it.
class QoPekSectionCopy
{
public:
    QoPekSectionCopy(QMap<QString, QString>& texts, QoPekAttributeMap& attributes, QoPekVariantBasedMap* pSource);

    void copy(const QString& szDestKey, const QString& szSourceKey);

private:
    QoPekOrderedInsert<QString> m_texts;
    QoPekAttributeMap& m_attributes;
    QoPekOrderedFind<QVariant> m_values;
    QoPekOrderedFind<QVector<QoPekXmlAttribute>> m_sourceAttributes;
};
