#pragma once
// Map work of the read in bulk: the reader stores a few thousand values per
// read and the sections copy most of them again, nearly always in ascending
// key order (the batches and row tables are written that way). A step from
// the last key touched is tried before a walk from the root of the map.

#include "../foundation/qopekinternal_p.h"
#include "qopekvaluemaps.h"

#include <cstring>
#include <iterator>

// "#", the text of a value that could not be read, in value-text lists and
// in section texts; callers compare with it.
inline const QString& qopekNotReadText()
{
    static const QString s_szText = QStringLiteral("#");
    return s_szText;
}

// QString::number(value); the small numbers of a machine's flags, counts and
// attribute values share one text each.
QString qopekNumberText(qlonglong value);
// QVariant::toString() of a value, the numbers written without a conversion
// through the locale's machinery.
QString qopekValueText(const QVariant& value);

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

// The order of QString's comparison operators, by which QMap sorts its keys
// (UTF-16 code units, a prefix first), compared in place: negative, zero or
// positive.
inline int qopekKeyOrder(const QString& a, const QString& b)
{
    const int iLength = qMin(a.size(), b.size());
    const QChar* pA = a.constData();
    const QChar* pB = b.constData();
    int i = 0;
    // Keys share long beginnings ("$MA_SAFE_"): four code units at a time up to the first difference.
    for (; i + 4 <= iLength; i += 4) {
        quint64 ullA, ullB;
        std::memcpy(&ullA, pA + i, sizeof ullA);
        std::memcpy(&ullB, pB + i, sizeof ullB);
        if (ullA != ullB)
            break;
    }
    for (; i < iLength; ++i) {
        if (pA[i] != pB[i])
            return pA[i].unicode() < pB[i].unicode() ? -1 : 1;
    }
    return a.size() - b.size();
}

// Finds like QMap::constFind. Keys asked in map order, found or not, are
// looked for from the place of the last one: a walk over a few keys, each
// compared once, instead of a search from the root. The map must not change
// while the finder is in use.
template <typename T> class QoPekOrderedFind
{
public:
    typedef QMap<QString, T> Map;

    explicit QoPekOrderedFind(const Map& map) : m_map(map), m_next(map.constEnd()), m_before(map.constEnd()) {}

    typename Map::const_iterator find(const QString& szKey)
    {
        const typename Map::const_iterator end = m_map.constEnd();
        // Every key before m_next is at most m_before's; the first key is
        // searched from the root.
        if (m_bPlaced && (m_before == end || qopekKeyOrder(m_before.key(), szKey) < 0)) {
            typename Map::const_iterator it = m_next;
            for (int i = 0; i < s_iWalk && it != end; ++i, ++it) {
                const int iOrder = qopekKeyOrder(it.key(), szKey);
                if (iOrder == 0)
                    return found(it);
                if (iOrder > 0)
                    return missed(it);
            }
            if (it == end)
                return missed(it);
        }
        const typename Map::const_iterator it = m_map.lowerBound(szKey);
        if (it != end && qopekKeyOrder(it.key(), szKey) == 0)
            return found(it);
        return missed(it);
    }

    typename Map::const_iterator end() const { return m_map.constEnd(); }

private:
    typename Map::const_iterator found(typename Map::const_iterator it)
    {
        m_bPlaced = true;
        m_before = it;
        m_next = std::next(it);
        return it;
    }

    // The key would stand before it.
    typename Map::const_iterator missed(typename Map::const_iterator it)
    {
        m_bPlaced = true;
        m_next = it;
        m_before = it == m_map.constBegin() ? m_map.constEnd() : std::prev(it);
        return m_map.constEnd();
    }

    static constexpr int s_iWalk = 4;
    const Map& m_map;
    typename Map::const_iterator m_next;
    typename Map::const_iterator m_before;
    bool m_bPlaced = false;
};

// Makes target equal to fresh (same keys, equal values) in target's own
// nodes: a key in both keeps its node, and its value where `same` finds the
// two equal; keys only in target go, keys only in fresh come in. A target
// shared with another map is replaced by fresh instead. The nodes of a map
// filled again with nearly the same texts are neither freed nor made anew.
template <typename T, typename Same>
void qopekSettleMap(QMap<QString, T>& target, const QMap<QString, T>& fresh, Same same)
{
    if (!target.isDetached() || target.isEmpty()) {
        target = fresh;
        return;
    }
    auto it = target.begin();
    auto source = fresh.constBegin();
    for (; source != fresh.constEnd(); ++source) {
        int iOrder = 1;
        while (it != target.end()) {
            // Keys of one table share their text.
            iOrder = it.key().constData() == source.key().constData() && it.key().size() == source.key().size()
                         ? 0
                         : qopekKeyOrder(it.key(), source.key());
            if (iOrder >= 0)
                break;
            it = target.erase(it);
        }
        if (iOrder != 0) {
            // Before it, or at the end.
            target.insert(it, source.key(), source.value());
            continue;
        }
        if (!same(*it, *source))
            *it = *source;
        ++it;
    }
    while (it != target.end())
        it = target.erase(it);
}

// The positions of the names in ascending key order, equal names in their
// order. The orders of the last few lists asked on this thread are kept (a
// reader asks the same lists for every axis); the reference holds until the
// next call on this thread.
QOPEKLOGIC_INTERNAL const QVector<int>& qopekKeyOrderOf(const QStringList& names);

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
