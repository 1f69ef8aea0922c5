/*
 * Holds a section of an XML file as a list of elements with values and attributes, and moves
 * measured values and limits between these elements and a test's limit items. m_vecXmlElements
 * gives the order and owns the elements; m_mapXmlElements finds them by name. Lookups go through
 * findElement, which tries the places after the last hit before the map, or through slotElement,
 * which remembers the element for a caller's number. Copied elements share one memory block while
 * added ones are allocated singly, so removal and clean-up must tell the two apart. The cached
 * pointers must be dropped whenever elements or prefixes change.
 */
#include "qopekxmlfilebase.h"

#include "qopeklimititems.h"
#include "qopektest.h"
#include "qopektrace_p.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// "-name value-name value": the text before the first "-" is dropped; in each
// piece the first blank separates name and value, and anything after a
// second blank is ignored. A piece without a blank gives an empty value; a
// piece without a name is skipped, since it could not be written back.
QVector<QoPekXmlAttribute> parseAttributeSpec(const QString& szAttributes)
{
    // Every test instance builds its sections with these: read in place.
    QVector<QoPekXmlAttribute> attributes;
    // "-unit mm-errorFlag False" gives unit = "mm" and errorFlag = "False". Neither a name nor a
    // value can hold a dash: "-min -5" gives two attributes, "min" and "5", both with empty
    // values.
    const QChar dash(QLatin1Char('-'));
    const QChar blank(QLatin1Char(' '));
    int iDash = szAttributes.indexOf(dash);
    while (iDash >= 0) {
        const int iFrom = iDash + 1;
        // The next dash is found before the piece is examined, so the continue below still moves
        // on to the next piece.
        iDash = szAttributes.indexOf(dash, iFrom);
        const int iEnd = iDash < 0 ? szAttributes.size() : iDash;
        int iBlank = szAttributes.indexOf(blank, iFrom);
        if (iBlank < 0 || iBlank > iEnd)
            iBlank = iEnd;
        // True for "--", for "- x" and for a dash at the very end, where iFrom, iEnd and iBlank
        // are all equal.
        if (iBlank == iFrom) {
            PEK_TRC1("E--QoPekXmlFileBase::addXmlElement, attribute without name in \"%s\" skipped",
                     PEK_CZ(szAttributes));
            continue;
        }
        QString szValue;
        if (iBlank < iEnd) {
            int iValueEnd = szAttributes.indexOf(blank, iBlank + 1);
            if (iValueEnd < 0 || iValueEnd > iEnd)
                iValueEnd = iEnd;
            szValue = szAttributes.mid(iBlank + 1, iValueEnd - iBlank - 1);
        }
        attributes.append(QoPekXmlAttribute(szAttributes.mid(iFrom, iBlank - iFrom), szValue));
    }
    return attributes;
}

// QString's == for the names and values a load compares by the tens of
// thousands: a different length or the same buffer answers without looking
// at a character.
inline bool sameText(const QString& a, const QString& b)
{
    const int iSize = a.size();
    if (iSize != b.size())
        return false;
    const QChar* pA = a.constData();
    const QChar* pB = b.constData();
    // The sizes are equal here, so one byte count fits both buffers. Case counts, and a null
    // string equals an empty one, since both have size 0.
    return pA == pB || std::memcmp(pA, pB, std::size_t(iSize) * sizeof(QChar)) == 0;
}

// The text is the Latin-1 literal, compared in place.
template <std::size_t N> inline bool isLatin1Text(const QString& szText, const char (&acLiteral)[N])
{
    // N counts the closing zero of the literal: "type" has N = 5 and is compared over 4
    // characters.
    if (szText.size() != int(N - 1))
        return false;
    const QChar* pText = szText.constData();
    for (std::size_t i = 0; i + 1 < N; ++i) {
        // The cast keeps a character above 0x7F from turning negative where char is signed, which
        // would never match.
        if (pText[i].unicode() != static_cast<unsigned char>(acLiteral[i]))
            return false;
    }
    return true;
}

// The first attribute of that name gets the value; false when the element has
// none. Sections copied from one another share their attribute lists: an equal
// value is left as it is, so the list is not copied for it.
bool setFirstAttribute(QoPekXmlTplElement* pElement, const QString& szName, const QString& szValue)
{
    // Reading goes through a const reference, because non-const access to a shared QVector copies
    // it even when nothing is written.
    const QVector<QoPekXmlAttribute>& attributes = pElement->m_attributes;
    for (int i = 0; i < attributes.size(); ++i) {
        if (sameText(attributes.at(i).m_szName, szName)) {
            if (!sameText(attributes.at(i).m_szValue, szValue))
                pElement->m_attributes[i].m_szValue = szValue;
            return true;
        }
    }
    return false;
}

// What a file marks an element with (the writer's element type, a text id)
// is not the section's to change.
bool isFileMark(const QString& szAttributeName)
{
    return isLatin1Text(szAttributeName, "type") || isLatin1Text(szAttributeName, "textid");
}

} // namespace

QoPekXmlFileBase::QoPekXmlFileBase(QoPekTest* pTest) : m_pTest(pTest)
{
    PEK_TRC0("->QoPekXmlFileBase::QoPekXmlFileBase");
    PEK_TRC0("<-QoPekXmlFileBase::QoPekXmlFileBase");
}

QoPekXmlFileBase::QoPekXmlFileBase(const QoPekXmlFileBase& other)
    : m_pTest(other.m_pTest)
    , m_szConditionPrefix(other.m_szConditionPrefix)
    , m_szSuccessPrefix(other.m_szSuccessPrefix)
    , m_szProcedurePrefix(other.m_szProcedurePrefix)
    , m_szTestPrefix(other.m_szTestPrefix)
{
    // The block pointer and the element count must still be null and zero here. Slot pointers are
    // not taken over: they lead to the other section's elements.
    copyElementsFrom(other);
}

QoPekXmlFileBase& QoPekXmlFileBase::operator=(const QoPekXmlFileBase& other)
{
    // Without this test deleteElements would destroy the very elements that are to be copied.
    if (this == &other)
        return *this;
    // Must come before the copy, which counts up from an empty block. Element pointers taken from
    // this section earlier are invalid afterwards.
    deleteElements();
    copyElementsFrom(other);
    m_pTest = other.m_pTest;
    m_szConditionPrefix = other.m_szConditionPrefix;
    m_szSuccessPrefix = other.m_szSuccessPrefix;
    m_szProcedurePrefix = other.m_szProcedurePrefix;
    m_szTestPrefix = other.m_szTestPrefix;
    return *this;
}

QoPekXmlFileBase::~QoPekXmlFileBase()
{
    PEK_TRC0("->QoPekXmlFileBase::~QoPekXmlFileBase");
    deleteElements();
    PEK_TRC0("<-QoPekXmlFileBase::~QoPekXmlFileBase");
}

QString QoPekXmlFileBase::getXmlDefaultValue(const QString&)
{
    return QString();
}

long QoPekXmlFileBase::getXmlElements(QVector<QoPekXmlTplElement*>& elements)
{
    // Only the pointers are handed out. The elements stay owned by this section and are valid
    // until they are removed or the section is assigned to or destroyed.
    elements = m_vecXmlElements;
    return 0;
}

QString QoPekXmlFileBase::getFirstXmlKey()
{
    if (m_vecXmlElements.isEmpty() || !m_vecXmlElements.first())
        return QString();
    return m_vecXmlElements.first()->m_szName;
}

QString QoPekXmlFileBase::getXmlValue(const QString& name)
{
    const QoPekXmlTplElement* pElement = findElement(name);
    if (!pElement) {
        PEK_TRC1("QoPekXmlFileBase::getXmlValue : Error: Element not found");
        PEK_TRC1("QoPekXmlFileBase::getXmlValue : name=%s", PEK_CZ(name));
        // The same result as for an element whose value is empty; isExistingElement tells whether
        // the name is known.
        return QString();
    }
    return pElement->m_szValue;
}

bool QoPekXmlFileBase::getXmlAttribute(const QString& name, const QString& attributeName, QString& value)
{
    value.clear();
    const QoPekXmlTplElement* pElement = findElement(name);
    if (!pElement) {
        PEK_TRC1("QoPekXmlFileBase::getXmlAttribute : Error: Element not found");
        PEK_TRC1("QoPekXmlFileBase::getXmlAttribute : name=%s", PEK_CZ(name));
        return false;
    }
    bool bFound = false;
    // Runs to the end on purpose: of several attributes with the same name the last one is read,
    // whereas the setters stop at the first.
    for (const QoPekXmlAttribute& attribute : pElement->m_attributes) {
        if (attribute.m_szName == attributeName) {
            value = attribute.m_szValue;
            bFound = true;
        }
    }
    return bFound;
}

long QoPekXmlFileBase::setXmlValue(const QString& name, const QString& value)
{
    QoPekXmlTplElement* pElement = findElement(name);
    if (!pElement) {
        PEK_TRC1("QoPekXmlFileBase::setXmlValue : Error: Element not found");
        PEK_TRC1("QoPekXmlFileBase::setXmlValue : name=%s", PEK_CZ(name));
        return -1;
    }
    pElement->m_szValue = value;
    return 0;
}

long QoPekXmlFileBase::setXmlValue(const QString& name, const QString& value, const QString& attributeName,
                                   const QString& attributeValue)
{
    QoPekXmlTplElement* pElement = findElement(name);
    if (!pElement) {
        PEK_TRC1("QoPekXmlFileBase::setXmlValue : Error: Element not found");
        PEK_TRC1("QoPekXmlFileBase::setXmlValue : name=%s", PEK_CZ(name));
        return -1;
    }
    // Stored before the attribute is looked for, so a result of -1 can mean that the value was
    // changed and only the attribute was not.
    pElement->m_szValue = value;
    for (QoPekXmlAttribute& attribute : pElement->m_attributes) {
        if (attribute.m_szName == attributeName) {
            attribute.m_szValue = attributeValue;
            return 0;
        }
    }
    PEK_TRC1("QoPekXmlFileBase::setXmlValue : Error: attribute not found");
    PEK_TRC1("QoPekXmlFileBase::setXmlValue : name=%s, attribute=%s", PEK_CZ(name), PEK_CZ(attributeName));
    return -1;
}

// Takes over one element read from a file. riNext is the list place expected next and is kept by
// the caller between calls. When the file follows the list, one name comparison is enough: a hit
// at place 3 makes it 4. If the file leaves out place 3 and brings place 4, the element is found
// by name and riNext becomes 5. An unknown name leaves riNext where it was, so the next element
// can still match.
long QoPekXmlFileBase::setReadXmlElement(const QoPekXmlTplElement& read, int& riNext)
{
    const QString& name = read.m_szName;
    // value() gives null for a place outside the list, so riNext may stand past the end.
    QoPekXmlTplElement* pElement = m_vecXmlElements.value(riNext, nullptr);
    if (pElement && sameText(pElement->m_szName, name)) {
        ++riNext;
    } else {
        pElement = findElement(name);
        const int iSlot = m_mapXmlElements.slotOf(name);
        // The index slot serves as a list place only if the list holds the same element there;
        // otherwise the expected place is left alone.
        if (pElement && m_vecXmlElements.value(iSlot, nullptr) == pElement)
            riNext = iSlot + 1;
    }
    if (!pElement) {
        // Traced as the single calls trace it.
        long lError = setXmlValue(name, read.m_szValue);
        for (const QoPekXmlAttribute& attribute : read.m_attributes) {
            if (!isFileMark(attribute.m_szName))
                lError = setXmlAttribute(name, attribute.m_szName, attribute.m_szValue);
        }
        return lError;
    }
    pElement->m_szValue = read.m_szValue;
    long lError = 0;
    for (const QoPekXmlAttribute& attribute : read.m_attributes) {
        // File marks are passed over without an error. An unknown attribute gives -1 but does not
        // stop the loop, and what was already stored stays.
        if (isFileMark(attribute.m_szName) || setFirstAttribute(pElement, attribute.m_szName, attribute.m_szValue))
            continue;
        PEK_TRC1("QoPekXmlFileBase::setXmlAttribute : Error: attribute not found");
        PEK_TRC1("QoPekXmlFileBase::setXmlAttribute : name=%s, attribute=%s", PEK_CZ(name), PEK_CZ(attribute.m_szName));
        lError = -1;
    }
    return lError;
}

long QoPekXmlFileBase::setXmlAttribute(const QString& name, const QString& attributeName, const QString& value)
{
    QoPekXmlTplElement* pElement = findElement(name);
    if (!pElement) {
        PEK_TRC1("QoPekXmlFileBase::setXmlAttribute : Error: Element not found");
        PEK_TRC1("QoPekXmlFileBase::setXmlAttribute : name=%s", PEK_CZ(name));
        return -1;
    }
    // Only attributes the element was created with can be set; a missing one is not added.
    for (QoPekXmlAttribute& attribute : pElement->m_attributes) {
        if (attribute.m_szName == attributeName) {
            attribute.m_szValue = value;
            return 0;
        }
    }
    PEK_TRC1("QoPekXmlFileBase::setXmlAttribute : Error: attribute not found");
    PEK_TRC1("QoPekXmlFileBase::setXmlAttribute : name=%s, attribute=%s", PEK_CZ(name), PEK_CZ(attributeName));
    return -1;
}

QString QoPekXmlFileBase::getTestPrefix(const QString& key)
{
    // Only the key "Procedure" is told apart; any other key, even an unknown one, gets the test
    // prefix.
    return key == QLatin1String("Procedure") ? m_szProcedurePrefix : m_szTestPrefix;
}

long QoPekXmlFileBase::addXmlElement(const QString& name, const QString& value, const QString& attributeSpec, int type)
{
    PEK_TRC1("->QoPekXmlFileBase::addXmlElement, name=%s, attributes=%s, type=%d", PEK_CZ(name), PEK_CZ(attributeSpec),
             type);
    // One lookup: an existing entry (even one without an element) refuses.
    auto* pElement = attributeSpec.isEmpty()
                         ? new QoPekXmlTplElement(0, name, value, type)
                         : new QoPekXmlTplElement(0, name, value, parseAttributeSpec(attributeSpec), type);
    // The element is made first so that the test for an existing name and the insertion are one
    // hash access. A refused name keeps its old element and value, and the caller gets 0 as for a
    // new one.
    if (!m_mapXmlElements.insertNew(name, pElement)) {
        delete pElement;
        PEK_TRC1("<-QoPekXmlFileBase::addXmlElement: elem already exist");
        return 0;
    }
    // Appended to list and index alike, which keeps slot and list place equal and lets copies
    // share the names.
    m_vecXmlElements.append(pElement);
    PEK_TRC1("<-QoPekXmlFileBase::addXmlElement, lError=0x%lX", 0L);
    return 0;
}

long QoPekXmlFileBase::removeXmlElement(const QString& name)
{
    PEK_TRC1("->QoPekXmlFileBase::removeXmlElement, name=%s", PEK_CZ(name));
    long lError = 0;
    // An unknown name is no error and gives 0. An entry whose element is null or not in the list
    // gives -1 and stays.
    if (m_mapXmlElements.contains(name)) {
        QoPekXmlTplElement* pElement = m_mapXmlElements.value(name);
        const int iIndex = pElement ? m_vecXmlElements.indexOf(pElement) : -1;
        if (iIndex < 0) {
            lError = -1;
        } else {
            m_vecXmlElements.remove(iIndex);
            m_mapXmlElements.remove(name);
            // The slots hold plain pointers and could still lead to the removed element.
            m_slotElements.clear();
            // An element inside the block cannot be freed alone; it stays constructed until
            // deleteElements clears the whole block.
            if (!isInElementBlock(pElement))
                delete pElement;
        }
    }
    PEK_TRC1("<-QoPekXmlFileBase::removeXmlElement, name=%s, lError=0x%08X", PEK_CZ(name),
             static_cast<unsigned>(lError));
    return lError;
}

bool QoPekXmlFileBase::isExistingElement(const QString& name) const
{
    return m_mapXmlElements.contains(name);
}

void QoPekXmlFileBase::setTestPrefix(const QString& name, bool bConditionWithTest, bool bSuccessWithTest)
{
    // The remembered elements were found under names made with the old prefix. With name "Abc" and
    // only bConditionWithTest set, the condition prefix becomes "AbcTest" and the other three
    // "Abc".
    m_slotElements.clear();
    m_szConditionPrefix = name;
    m_szSuccessPrefix = name;
    m_szProcedurePrefix = name;
    m_szTestPrefix = name;
    if (bConditionWithTest)
        m_szConditionPrefix += QLatin1String("Test");
    if (bSuccessWithTest)
        m_szSuccessPrefix += QLatin1String("Test");
}

// Finds an element by name, or gives null. Although const, it moves m_iFindNext, the place after
// the last hit. That place is only a hint: each candidate is compared by name, so an outdated hint
// costs time but does not give a wrong element. It may also lie past the end after a removal; then
// the loop does not run and the index answers.
QoPekXmlTplElement* QoPekXmlFileBase::findElement(const QString& name) const
{
    // Sections are read and set mostly in the order of their list: the few
    // elements after the last one found are tried before the names' hash.
    const int iEnd = std::min(m_vecXmlElements.size(), m_iFindNext + s_iFindAhead);
    for (int i = m_iFindNext; i < iEnd; ++i) {
        QoPekXmlTplElement* pElement = m_vecXmlElements.at(i);
        if (pElement && sameText(pElement->m_szName, name)) {
            m_iFindNext = i + 1;
            return pElement;
        }
    }
    int iSlot = -1;
    // An entry without an element counts as missing.
    QoPekXmlTplElement* pElement = m_mapXmlElements.valueAndSlot(name, iSlot);
    // The hint follows an index hit only where slot and list place agree.
    if (pElement && m_vecXmlElements.value(iSlot, nullptr) == pElement)
        m_iFindNext = iSlot + 1;
    return pElement;
}

// Gives the element named prefix + tail and remembers it under iSlot. Once a slot is filled,
// prefix and tail are not looked at again, so within one section a number must always stand for
// the same name, whichever slotElement form is used. A negative slot gives null. Removing an
// element, setting the prefix and deleteElements empty the slots.
template <class Tail>
QoPekXmlTplElement* QoPekXmlFileBase::slotElementOf(int iSlot, const QString& szPrefix, const Tail& tail)
{
    if (iSlot < 0)
        return nullptr;
    if (iSlot < m_slotElements.size()) {
        if (QoPekXmlTplElement* pElement = m_slotElements.at(iSlot))
            return pElement;
    }
    // The name is composed in a buffer that keeps its room: the first save
    // after the instances were made looks every name up.
    static thread_local QString s_szName;
    s_szName.resize(0);
    s_szName.append(szPrefix);
    s_szName.append(tail);
    QoPekXmlTplElement* pElement = findElement(s_szName);
    // A miss is not remembered: the next call searches and traces again, and finds the element if
    // it has been added meanwhile.
    if (!pElement) {
        PEK_TRC1("QoPekXmlFileBase::slotElement : Error: Element %s not found", PEK_CZ(s_szName));
        return nullptr;
    }
    // New places are filled with null, which means not looked up yet. The first use of slot 3
    // makes 32 places; slot 40 then makes 41.
    if (iSlot >= m_slotElements.size())
        m_slotElements.resize(std::max(iSlot + 1, 32));
    m_slotElements[iSlot] = pElement;
    return pElement;
}

QoPekXmlTplElement* QoPekXmlFileBase::slotElement(int iSlot, const QString& szPrefix, QLatin1String tail)
{
    return slotElementOf(iSlot, szPrefix, tail);
}

QoPekXmlTplElement* QoPekXmlFileBase::slotElement(int iSlot, const QString& szPrefix, const QString& tail)
{
    return slotElementOf(iSlot, szPrefix, tail);
}

void QoPekXmlFileBase::setSlotValue(int iSlot, const QString& szPrefix, QLatin1String tail, const QString& value)
{
    // For a missing element slotElement leaves the trace line and the value is dropped.
    if (QoPekXmlTplElement* pElement = slotElement(iSlot, szPrefix, tail))
        pElement->m_szValue = value;
}

void QoPekXmlFileBase::copyElementsFrom(const QoPekXmlFileBase& other)
{
    // Every instance of a test type is such a copy: its elements are made in
    // one piece, and a section whose names all lead to its elements in order
    // (as addXmlElement and removeXmlElement keep them) lends its names.
    int iCount = 0;
    // Null entries are not copied, so the copy's list can be shorter than the source's.
    for (const QoPekXmlTplElement* pSource : other.m_vecXmlElements)
        iCount += pSource ? 1 : 0;
    // Each element is copied into its place, not made empty and assigned.
    m_pElementBlock =
        iCount > 0 ? static_cast<QoPekXmlTplElement*>(::operator new(std::size_t(iCount) * sizeof(QoPekXmlTplElement)))
                   : nullptr;
    // Room for exactly these: resize alone would round it up to a power of two.
    m_vecXmlElements.reserve(iCount);
    // The list has its final size before data() is taken; growing it later would leave ppCopies
    // pointing at old memory.
    m_vecXmlElements.resize(iCount);
    QoPekXmlTplElement** ppCopies = m_vecXmlElements.data();
    for (const QoPekXmlTplElement* pSource : other.m_vecXmlElements) {
        if (!pSource)
            continue;
        // Counting the finished copies also gives the next free place, so skipped null entries
        // leave no gaps in the block or the list.
        ppCopies[m_iElementBlockSize] = new (m_pElementBlock + m_iElementBlockSize) QoPekXmlTplElement(*pSource);
        ++m_iElementBlockSize;
    }
    // Sharing needs slot i of the source to be list place i. With A, B, C in slots 0, 1, 2 and in
    // the same list order, the copy takes the names as they are and puts its own three pointers
    // behind them. If a null entry was left out, the counts differ and the index is built anew.
    if (iCount == other.m_vecXmlElements.size() && other.m_mapXmlElements.holdsInOrder(other.m_vecXmlElements)) {
        m_mapXmlElements.shareNamesWith(other.m_mapXmlElements, m_vecXmlElements);
        return;
    }
    m_mapXmlElements.reserve(iCount);
    for (QoPekXmlTplElement* pCopy : qAsConst(m_vecXmlElements))
        m_mapXmlElements.insert(pCopy->m_szName, pCopy);
}

void QoPekXmlFileBase::deleteElements()
{
    m_slotElements.clear();
    // Singly allocated elements go first, while the block's bounds are still known. After copying
    // 5 elements, removing 1 of them and adding 2, the list holds 6: the 2 are deleted here and
    // all 5 places of the block are destroyed below.
    for (QoPekXmlTplElement* pElement : qAsConst(m_vecXmlElements)) {
        if (!isInElementBlock(pElement))
            delete pElement;
    }
    m_vecXmlElements.clear();
    m_mapXmlElements.clear();
    // The block is raw memory filled by placement new, so each destructor is called by hand and
    // the memory is released with the plain operator delete.
    for (int i = 0; i < m_iElementBlockSize; ++i)
        m_pElementBlock[i].~QoPekXmlTplElement();
    ::operator delete(m_pElementBlock);
    m_pElementBlock = nullptr;
    m_iElementBlockSize = 0;
    m_iFindNext = 0;
}

bool QoPekXmlFileBase::isInElementBlock(const QoPekXmlTplElement* pElement) const
{
    // std::less orders pointers into different allocations reliably, which the built-in < does not
    // promise. The end is exclusive, and without a block the answer is false.
    const std::less<const QoPekXmlTplElement*> before;
    const QoPekXmlTplElement* pFirst = m_pElementBlock;
    return pFirst && !before(pElement, pFirst) && before(pElement, pFirst + m_iElementBlockSize);
}

// ---------------------------------------------------------------- element index

QoPekXmlTplElement* QoPekXmlElementIndex::value(const QString& name, QoPekXmlTplElement* pDefault) const
{
    // The hash maps a name to a slot and m_elements holds the pointer at that slot. A name stored
    // with a null element gives null, not pDefault.
    const auto it = m_slots.constFind(name);
    return it == m_slots.constEnd() ? pDefault : m_elements.at(it.value());
}

bool QoPekXmlElementIndex::contains(const QString& name) const
{
    return m_slots.contains(name);
}

int QoPekXmlElementIndex::size() const
{
    return m_slots.size();
}

void QoPekXmlElementIndex::insert(const QString& name, QoPekXmlTplElement* pElement)
{
    const auto it = m_slots.constFind(name);
    // A known name keeps its slot and only gets another element; the previous one is not deleted,
    // since the index does not own elements.
    if (it != m_slots.constEnd())
        m_elements[it.value()] = pElement;
    else
        insertNew(name, pElement);
}

bool QoPekXmlElementIndex::insertNew(const QString& name, QoPekXmlTplElement* pElement)
{
    const int iSize = m_slots.size();
    // operator[] adds a missing name, so an unchanged size means the name was already there, and
    // its slot is left untouched. The reference stays valid because nothing else is added to the
    // hash before it is set.
    int& rSlot = m_slots[name];
    if (m_slots.size() == iSize)
        return false;
    rSlot = m_elements.size();
    m_elements.append(pElement);
    return true;
}

int QoPekXmlElementIndex::remove(const QString& name)
{
    const auto it = m_slots.find(name);
    if (it == m_slots.end())
        return 0;
    // Read before erase(), which makes the iterator invalid.
    const int iSlot = it.value();
    m_slots.erase(it);
    m_elements.remove(iSlot);
    // Closes the gap so that slots stay 0 to size - 1: with A, B, C in 0, 1, 2, removing A moves B
    // to 0 and C to 1. Each removal therefore walks through all names.
    for (int& rSlot : m_slots) {
        if (rSlot > iSlot)
            --rSlot;
    }
    return 1;
}

void QoPekXmlElementIndex::clear()
{
    m_slots.clear();
    m_elements.clear();
}

void QoPekXmlElementIndex::reserve(int iSize)
{
    m_slots.reserve(iSize);
    m_elements.reserve(iSize);
}

QoPekXmlTplElement* QoPekXmlElementIndex::valueAndSlot(const QString& name, int& riSlot) const
{
    const auto it = m_slots.constFind(name);
    if (it == m_slots.constEnd()) {
        // -1 means the name is unknown. A null result with a slot of 0 or more means an entry
        // without an element.
        riSlot = -1;
        return nullptr;
    }
    riSlot = it.value();
    return m_elements.at(riSlot);
}

int QoPekXmlElementIndex::slotOf(const QString& name) const
{
    return m_slots.value(name, -1);
}

bool QoPekXmlElementIndex::holdsInOrder(const QVector<QoPekXmlTplElement*>& elements) const
{
    // Compares the pointers and their number, not the elements' contents.
    return m_elements == elements;
}

void QoPekXmlElementIndex::shareNamesWith(const QoPekXmlElementIndex& other,
                                          const QVector<QoPekXmlTplElement*>& elements)
{
    // QHash shares its data until one side changes, so adding or removing a name later affects
    // only that section. The elements must be in the slot order of the other index.
    m_slots = other.m_slots;
    m_elements = elements;
}

// ---------------------------------------------------------------- limit items

namespace {

// Kept as constants so that no text is built per call; a string sharing such a buffer is
// recognised by sameText without reading its characters.
const QString s_szUnit = QStringLiteral("unit");
const QString s_szErrorFlag = QStringLiteral("errorFlag");
const QString s_szTrue = QStringLiteral("True");
const QString s_szFalse = QStringLiteral("False");

// The first attribute of that name; only attributes the element was created
// with, a missing one traced as setXmlAttribute() traces it.
void setAttribute(QoPekXmlTplElement* pElement, const QString& szName, const QString& szValue)
{
    if (setFirstAttribute(pElement, szName, szValue))
        return;
    PEK_TRC1("QoPekXmlFileBase::setXmlAttribute : Error: attribute not found");
    PEK_TRC1("QoPekXmlFileBase::setXmlAttribute : name=%s, attribute=%s", PEK_CZ(pElement->m_szName), PEK_CZ(szName));
}

// A limit item's value into its element, the unit in the text ("12.5 mm") or
// in the attribute unit, and the error flag in the attribute errorFlag; an
// item that is missing gives an empty value and unit and no error.
void setLimitValue(QoPekXmlTplElement* pElement, const QoPekLimitItem* pItem, bool bUnitAsAttribute, bool bErrorFlag)
{
    QString szValue;
    QString szUnit;
    bool bError = false;
    if (pItem) {
        pItem->getData(nullptr, &szValue, &szUnit, nullptr);
        bError = pItem->getErrorFlag();
    }
    if (bUnitAsAttribute) {
        pElement->m_szValue = szValue;
        setAttribute(pElement, s_szUnit, szUnit);
    } else {
        // Without a unit no blank is added: "12.5" stays "12.5".
        if (!szUnit.isEmpty())
            szValue += QLatin1Char(' ') + szUnit;
        pElement->m_szValue = szValue;
    }
    if (bErrorFlag)
        setAttribute(pElement, s_szErrorFlag, bError ? s_szTrue : s_szFalse);
}

QString limitText(const QoPekLimitItem* pItem)
{
    QString szLimit;
    if (pItem)
        pItem->getData(nullptr, nullptr, nullptr, &szLimit);
    return szLimit;
}

// The value of the element, as getXmlValue() gives it.
QString valueOf(const QoPekXmlTplElement* pElement, const QString& szXmlName)
{
    if (!pElement) {
        PEK_TRC1("QoPekXmlFileBase::getXmlValue : Error: Element not found");
        PEK_TRC1("QoPekXmlFileBase::getXmlValue : name=%s", PEK_CZ(szXmlName));
        return QString();
    }
    return pElement->m_szValue;
}

// The last attribute of that name, as getXmlAttribute() gives it.
bool attributeOf(const QoPekXmlTplElement* pElement, const QString& szName, QString& rValue)
{
    rValue.clear();
    if (!pElement)
        return false;
    bool bFound = false;
    for (const QoPekXmlAttribute& attribute : pElement->m_attributes) {
        if (sameText(attribute.m_szName, szName)) {
            rValue = attribute.m_szValue;
            bFound = true;
        }
    }
    return bFound;
}

// A limit item's value read back from its element as setLimitValue() wrote
// it; for a unit in the text, bSplitUnit.
void takeLimitValue(QoPekLimitItem* pItem, const QoPekXmlTplElement* pElement, const QString& szXmlName,
                    bool bUnitAsAttribute, bool bSplitUnit, bool bErrorFlag)
{
    // A missing element is traced and read as empty text, so the item's value is still
    // overwritten, with an empty one.
    const QString szText = valueOf(pElement, szXmlName);
    if (bUnitAsAttribute) {
        QString szUnit;
        // A missing or empty unit is only traced; the value is stored all the same, with an empty
        // unit.
        if (!attributeOf(pElement, s_szUnit, szUnit) || szUnit.isEmpty())
            PEK_TRC1("QoPekXmlFileBase::updateLimitItemValueFromXml ERROR: unit for %s not found", PEK_CZ(szXmlName));
        // Stored as text, whatever it looks like.
        pItem->setValue(QVariant(szText), szUnit);
    } else {
        pItem->setValue(szText, bSplitUnit);
    }
    if (bErrorFlag) {
        QString szFlag;
        // "True" and "true" set the flag. Anything else, such as "1", clears it, and so does a
        // missing attribute.
        const bool bFound = attributeOf(pElement, s_szErrorFlag, szFlag);
        if (!bFound || szFlag.isEmpty())
            PEK_TRC1("QoPekXmlFileBase::updateLimitItemValueFromXml ERROR: errorFlag for %s not found",
                     PEK_CZ(szXmlName));
        // Most flags read "False": told apart by their length first.
        pItem->setErrorFlag(bFound && szFlag.size() == 4 &&
                            szFlag.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0);
    }
}

// A numeric limit is stored as its absolute value.
void takeLimit(QoPekLimitItem* pItem, const QoPekXmlTplElement* pElement, const QString& szXmlName)
{
    QString szLimit = valueOf(pElement, szXmlName);
    // An empty limit is no number: it stays empty, unconverted.
    if (!szLimit.isEmpty()) {
        // "-2.5" becomes "2.5" and "1234567.8" becomes "1.23457e+06", as six significant digits
        // are kept. Text that is no number, such as "n/a", passes unchanged.
        bool ok = false;
        const double dLimit = szLimit.toDouble(&ok);
        if (ok)
            szLimit = QString::number(qAbs(dLimit), 'g', 6);
    }
    pItem->setLimit(QVariant(szLimit));
}

} // namespace

QoPekLimitItem* QoPekXmlFileBase::findLimitItem(const QString& szItemTextId) const
{
    // Null when there is no test or no such item. The methods that write to XML then store empty
    // text, while those that update an item trace the miss and return.
    return m_pTest ? m_pTest->getLimitItem(szItemTextId, false) : nullptr;
}

void QoPekXmlFileBase::updateXmlFromLimitItemValue(const QString& szItemTextId, const QString& szXmlName,
                                                   bool bUnitAsAttribute, bool bErrorFlag)
{
    const QoPekLimitItem* pItem = findLimitItem(szItemTextId);
    if (!pItem)
        PEK_TRC1("QoPekXmlFileBase::updateXmlFromLimitItemValue ERROR: item %s not found", PEK_CZ(szItemTextId));
    // The element is looked up once for the value and both attributes.
    QoPekXmlTplElement* pElement = findElement(szXmlName);
    if (!pElement) {
        PEK_TRC1("QoPekXmlFileBase::updateXmlFromLimitItemValue : Error: Element %s not found", PEK_CZ(szXmlName));
        return;
    }
    // A null item is allowed here and overwrites the element's former value with an empty one.
    setLimitValue(pElement, pItem, bUnitAsAttribute, bErrorFlag);
}

void QoPekXmlFileBase::updateXmlFromLimitItem(const QString& szItemTextId, QoPekXmlTplElement* pValueElement,
                                              QoPekXmlTplElement* pLimitElement)
{
    const QoPekLimitItem* pItem = findLimitItem(szItemTextId);
    if (!pItem)
        PEK_TRC1("QoPekXmlFileBase::updateXmlFromLimitItem ERROR: item %s not found", PEK_CZ(szItemTextId));
    // Either element may be null, as slotElement gives for a missing name, and is then skipped.
    // The unit and the error flag always go into attributes here.
    if (pValueElement)
        setLimitValue(pValueElement, pItem, true, true);
    if (pLimitElement)
        pLimitElement->m_szValue = limitText(pItem);
}

void QoPekXmlFileBase::updateLimitItemValueFromXml(const QString& szItemTextId, const QString& szXmlName,
                                                   bool bUnitAsAttribute, bool bSplitUnit, bool bErrorFlag)
{
    QoPekLimitItem* pItem = findLimitItem(szItemTextId);
    if (!pItem) {
        PEK_TRC1("QoPekXmlFileBase::updateLimitItemValueFromXml ERROR: item %s not found", PEK_CZ(szItemTextId));
        return;
    }
    takeLimitValue(pItem, findElement(szXmlName), szXmlName, bUnitAsAttribute, bSplitUnit, bErrorFlag);
}

void QoPekXmlFileBase::updateXmlFromLimitItemLimit(const QString& szItemTextId, const QString& szXmlName)
{
    const QoPekLimitItem* pItem = findLimitItem(szItemTextId);
    if (!pItem)
        PEK_TRC1("QoPekXmlFileBase::updateXmlFromLimitItemLimit ERROR: item %s not found", PEK_CZ(szItemTextId));
    // Goes by name through setXmlValue, which traces a missing element; its result is not passed
    // on.
    setXmlValue(szXmlName, limitText(pItem));
}

void QoPekXmlFileBase::updateLimitItemLimitFromXml(const QString& szItemTextId, const QString& szXmlName)
{
    QoPekLimitItem* pItem = findLimitItem(szItemTextId);
    if (!pItem) {
        PEK_TRC1("QoPekXmlFileBase::updateLimitItemLimitFromXml ERROR: item %s not found", PEK_CZ(szItemTextId));
        return;
    }
    takeLimit(pItem, findElement(szXmlName), szXmlName);
}

void QoPekXmlFileBase::updateLimitItemFromXml(const QString& szItemTextId, const QString& szValueName,
                                              const QString& szLimitName)
{
    QoPekLimitItem* pItem = findLimitItem(szItemTextId);
    if (!pItem) {
        PEK_TRC1("QoPekXmlFileBase::updateLimitItemFromXml ERROR: item %s not found", PEK_CZ(szItemTextId));
        return;
    }
    // Expects the layout written by updateXmlFromLimitItem: unit and error flag as attributes, the
    // limit in an element of its own. bSplitUnit has no effect when the unit is an attribute.
    takeLimitValue(pItem, findElement(szValueName), szValueName, true, false, true);
    takeLimit(pItem, findElement(szLimitName), szLimitName);
}
