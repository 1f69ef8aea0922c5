#pragma once
// Base of every section object: one self-contained part of a session file or
// a template, held as a flat list of uniquely named element records.

#include "qopeklogic_export.h"
#include "qopekxmltemplatehandler.h"

#include <QHash>
#include <QMap>
#include <QString>
#include <QVector>

#include <memory>

class QoPekLimitItem;
class QoPekTest;

// A section's elements by name. Copies of a section share the names (one
// table for all the sections of a test type) until one of them adds or
// removes an element.
class QOPEKLOGIC_EXPORT QoPekXmlElementIndex
{
public:
    QoPekXmlTplElement* value(const QString& name, QoPekXmlTplElement* pDefault = nullptr) const;
    bool contains(const QString& name) const;
    int size() const;
    // Replaces the element of an existing name.
    void insert(const QString& name, QoPekXmlTplElement* pElement);
    // False, and nothing changes, for an existing name.
    bool insertNew(const QString& name, QoPekXmlTplElement* pElement);
    int remove(const QString& name);
    void clear();
    void reserve(int iSize);

private:
    friend class QoPekXmlFileBase;
    // The elements are exactly these, in this order.
    bool holdsInOrder(const QVector<QoPekXmlTplElement*>& elements) const;
    // The names of other for the elements that stand in place of its own.
    void shareNamesWith(const QoPekXmlElementIndex& other, const QVector<QoPekXmlTplElement*>& elements);
    // The place of the name's element; -1 for none.
    int slotOf(const QString& name) const;
    // value() and slotOf() in one lookup.
    QoPekXmlTplElement* valueAndSlot(const QString& name, int& riSlot) const;

    QHash<QString, int> m_slots;             // name to its place in m_elements
    QVector<QoPekXmlTplElement*> m_elements; // one per name
};

class QOPEKLOGIC_EXPORT QoPekXmlFileBase
{
public:
    explicit QoPekXmlFileBase(QoPekTest* pTest);
    // Copies own their elements: the copy gets elements of its own.
    QoPekXmlFileBase(const QoPekXmlFileBase& other);
    QoPekXmlFileBase& operator=(const QoPekXmlFileBase& other);
    virtual ~QoPekXmlFileBase();

    // Element values (and attributes) into the data objects; 0 on success.
    virtual long updateDataFromXml() = 0;
    // Element values (and attributes) from the data objects; 0 on success.
    virtual long updateXmlFromData() = 0;
    // What a template saved with defaults writes for the element.
    virtual QString getXmlDefaultValue(const QString& name);

    // The section's own element pointers, in file order; never delete them.
    long getXmlElements(QVector<QoPekXmlTplElement*>& elements);
    QString getFirstXmlKey();
    QString getXmlValue(const QString& name);
    // The value of the last attribute of that name; false when the element or
    // the attribute is missing.
    bool getXmlAttribute(const QString& name, const QString& attributeName, QString& value);
    long setXmlValue(const QString& name, const QString& value);
    // Sets the value first, then the attribute; -1 when either is missing.
    long setXmlValue(const QString& name, const QString& value, const QString& attributeName,
                     const QString& attributeValue);
    // Only attributes the element was created with can be set.
    long setXmlAttribute(const QString& name, const QString& attributeName, const QString& value);
    // A read element's value and attributes onto this section's element of its
    // name, as setXmlValue() and setXmlAttribute() do; the attributes type and
    // textid are the file's marks of the element and stay as the section has
    // them. riNext (0 for a section's first): where in this section's list the
    // next read element is looked for first; read elements that come in the
    // list's order are found without a lookup by name.
    long setReadXmlElement(const QoPekXmlTplElement& read, int& riNext);
    QString getTestPrefix(const QString& key);

protected:
    // The element named prefix + tail, remembered under iSlot once found: a
    // section sets the same elements on every save, and a remembered element
    // costs no name and no lookup. Each section numbers the names it sets so
    // from 0 (few and dense); removing an element or setting the prefixes
    // drops what was remembered. Null, and nothing remembered, when there is no such element.
    QoPekXmlTplElement* slotElement(int iSlot, const QString& szPrefix, QLatin1String tail);
    QoPekXmlTplElement* slotElement(int iSlot, const QString& szPrefix, const QString& tail);
    // setXmlValue() on the element of the slot.
    void setSlotValue(int iSlot, const QString& szPrefix, QLatin1String tail, const QString& value);
    // updateXmlFromLimitItemValue() with the unit and the error flag in
    // attributes, and updateXmlFromLimitItemLimit(), on the elements given:
    // the item is looked up once.
    void updateXmlFromLimitItem(const QString& szItemTextId, QoPekXmlTplElement* pValueElement,
                                QoPekXmlTplElement* pLimitElement);

    // attributeSpec: "-name value" pieces, e.g. "-textid True"; an existing
    // name is refused (still 0).
    long addXmlElement(const QString& name, const QString& value, const QString& attributeSpec, int type);
    long removeXmlElement(const QString& name);
    bool isExistingElement(const QString& name) const;
    void setTestPrefix(const QString& name, bool bConditionWithTest, bool bSuccessWithTest);

    // A limit item of the test (found by text id, visible or not) in one
    // element: its value with the unit in the text ("12.5 mm") or in the
    // attribute unit, and with bErrorFlag its error flag in the attribute
    // errorFlag; or its limit. Attributes must exist from addXmlElement.
    void updateXmlFromLimitItemValue(const QString& szItemTextId, const QString& szXmlName, bool bUnitAsAttribute,
                                     bool bErrorFlag);
    // Read back as written with the writer's flags and, for a unit in the text, bSplitUnit.
    void updateLimitItemValueFromXml(const QString& szItemTextId, const QString& szXmlName, bool bUnitAsAttribute,
                                     bool bSplitUnit, bool bErrorFlag);
    void updateXmlFromLimitItemLimit(const QString& szItemTextId, const QString& szXmlName);
    // A numeric limit is stored as its absolute value.
    void updateLimitItemLimitFromXml(const QString& szItemTextId, const QString& szXmlName);
    // Both of the above for a value with the unit and the error flag in
    // attributes and its limit: the item is looked up once.
    void updateLimitItemFromXml(const QString& szItemTextId, const QString& szValueName, const QString& szLimitName);

    QVector<QoPekXmlTplElement*> m_vecXmlElements;
    QoPekTest* m_pTest;
    QString m_szConditionPrefix;
    QString m_szSuccessPrefix;
    QString m_szProcedurePrefix;
    QString m_szTestPrefix;
    // Looked up for every value a section sets or reads: hashed, no order needed.
    QoPekXmlElementIndex m_mapXmlElements;

private:
    template <class Tail> QoPekXmlTplElement* slotElementOf(int iSlot, const QString& szPrefix, const Tail& tail);
    QoPekLimitItem* findLimitItem(const QString& szItemTextId) const;
    QoPekXmlTplElement* findElement(const QString& name) const;
    void copyElementsFrom(const QoPekXmlFileBase& other);
    void deleteElements();
    bool isInElementBlock(const QoPekXmlTplElement* pElement) const;

    // A copy's elements, made in one piece, each copied into its place; they
    // go with the block (deleteElements()).
    QoPekXmlTplElement* m_pElementBlock = nullptr;
    int m_iElementBlockSize = 0;

    // The elements of slotElement(); emptied when an element goes.
    QVector<QoPekXmlTplElement*> m_slotElements;

    // findElement() looks here first, at the few elements after the last one
    // it found; a place the list no longer holds is passed over.
    static constexpr int s_iFindAhead = 4;
    mutable int m_iFindNext = 0;
};
