#pragma once
// Limit items: the lines of a test's result page, each a labelled value with
// its unit, a limit and the rule by which the two are compared.

#include "qopeklogic_export.h"

#include <QString>
#include <QVariant>
#include <QVector>

class QoPekStatusItemInfo;
class QoPekTest;

// Shows an item only while a selection step of the test has the given entry.
struct QOPEKLOGIC_EXPORT QoPekLimitSelFilter
{
    QString szSelectionType;  // step type of a test selection, e.g. "AxList"
    QString szSelectionValue; // the entry for which the item is shown
};

class QOPEKLOGIC_EXPORT QoPekLimitItem
{
public:
    enum QoPekLimitCompareType : int {
        QOPEKLIMITCMPTYPE_NUMERIC = 0,     // both as numbers
        QOPEKLIMITCMPTYPE_STRINGBEGIN = 1, // the shorter text begins the longer one
        QOPEKLIMITCMPTYPE_STRINGFULL = 2,  // equal texts
    };

    enum QoPekLimitCompare : int {
        QOPEKLIMITCMP_NO_VALUE = 0,
        QOPEKLIMITCMP_NO_LIMIT = 1,
        QOPEKLIMITCMP_DASHED_OUT = 2,
        QOPEKLIMITCMP_NOT_COMPARABLE = 3,
        QOPEKLIMITCMP_ABOVE_LIMIT = 4,
        QOPEKLIMITCMP_BELOW_LIMIT = 5,
        QOPEKLIMITCMP_MATCH = 6,
        QOPEKLIMITCMP_NO_MATCH = 7,
        QOPEKLIMITCMP_ERROR = 8,
    };

    // The value shown for a value that is known to be unavailable.
    static const QString STR_DASHED_OUT;

    QoPekLimitItem();
    QoPekLimitItem(const QoPekLimitItem& other);
    QoPekLimitItem& operator=(const QoPekLimitItem& other);
    virtual ~QoPekLimitItem();

    // Refresh visibility, value and unit from the test that owns the item.
    virtual void updateValuesFromTest(QoPekTest* pTest);
    // After a session was read into the test: narrow the visibility (and
    // re-read a selection).
    virtual void updateAfterSessionLoad(QoPekTest* pTest);

    void setVisible(bool bVisible);
    void setErrorFlag(bool bErrorFlag);
    void setDashOutEmpty(bool bDashOutEmpty);
    void setProcessedByTrace(bool bProcessedByTrace);
    void setTextId(const QString& szTextId);
    void setLimit(QVariant varLimit);
    void setCompareType(QoPekLimitCompareType eCompareType);
    void appendSelFilter(const QoPekLimitSelFilter& filter);

    bool isItemVisible() const;
    bool getErrorFlag() const;
    QString getTextId() const;
    // Compared in place: the items of a test are searched by text id for every value saved.
    bool hasTextId(const QString& szTextId) const;

    // Fills every pointer that is not null; an unset value or limit gives "".
    void getData(QString* pszTextId, QString* pszValue, QString* pszUnit, QString* pszLimit) const;

    // A text value, trimmed; with bSplitUnit the part after the first blank is the unit.
    void setValue(const QString& szValue, bool bSplitUnit);
    // A double is stored as its text with three decimals.
    void setValue(QVariant varValue, const QString& szUnit);

    // Value, unit and the two result flags; label, limit and filters stay.
    void clearResults();
    void clearValue();

    QoPekLimitCompare compareValueLimit() const;

protected:
    void checkDashOut();
    bool isVisibleBySelectionFilter(QoPekTest* pTest);
    // An invisible item stays invisible; a visible one is filtered again.
    void narrowVisibility(QoPekTest* pTest);

    bool m_bVisible;
    bool m_bErrorFlag;
    bool m_bDashOutEmpty;
    bool m_bProcessedByTrace;
    QString m_szTextId;
    QVariant m_varValue;
    QVariant m_varLimit;
    QString m_szUnit;
    QoPekLimitCompareType m_eCompareType;
    QVector<QoPekLimitSelFilter> m_vecSelFilters;
};

// A parameter of the test case's selected drive.
class QOPEKLOGIC_EXPORT QoPekLimitItemParam : public QoPekLimitItem
{
public:
    QoPekLimitItemParam();
    QoPekLimitItemParam(const QoPekLimitItemParam& other);
    QoPekLimitItemParam& operator=(const QoPekLimitItemParam& other);
    ~QoPekLimitItemParam() override;

    void updateValuesFromTest(QoPekTest* pTest) override;

    void setValueSource(const QString& szValueSource);
    QString getValueSource() const;

protected:
    QString m_szValueSource; // drive parameter name
};

// A machine datum of the axis of the test case's selected drive.
class QOPEKLOGIC_EXPORT QoPekLimitItemAxisMdValue : public QoPekLimitItem
{
public:
    QoPekLimitItemAxisMdValue();
    QoPekLimitItemAxisMdValue(const QoPekLimitItemAxisMdValue& other);
    QoPekLimitItemAxisMdValue& operator=(const QoPekLimitItemAxisMdValue& other);
    ~QoPekLimitItemAxisMdValue() override;

    void updateValuesFromTest(QoPekTest* pTest) override;

    void setValueSource(const QString& szValueSource);
    QString getValueSource() const;

protected:
    QString m_szValueSource; // axis machine datum name
};

// The test's selection of one step type.
class QOPEKLOGIC_EXPORT QoPekLimitItemSelection : public QoPekLimitItem
{
public:
    QoPekLimitItemSelection();
    QoPekLimitItemSelection(const QoPekLimitItemSelection& other);
    QoPekLimitItemSelection& operator=(const QoPekLimitItemSelection& other);
    ~QoPekLimitItemSelection() override;

    void updateValuesFromTest(QoPekTest* pTest) override;
    void updateAfterSessionLoad(QoPekTest* pTest) override;

    void setTestSelection(const QString& szTestSelection);
    QString getTestSelection() const;

protected:
    // Value from the test's selection of m_szTestSelection, unit empty.
    void updateSelectionFromTest(QoPekTest* pTest);

    QString m_szTestSelection; // step type of a test selection
};

// A selection of the brake test that the trace evaluation must confirm.
class QOPEKLOGIC_EXPORT QoPekLimitSbtSelect : public QoPekLimitItemSelection
{
public:
    QoPekLimitSbtSelect();
    QoPekLimitSbtSelect(const QoPekLimitSbtSelect& other);
    QoPekLimitSbtSelect& operator=(const QoPekLimitSbtSelect& other);
    ~QoPekLimitSbtSelect() override;

    void updateValuesFromTest(QoPekTest* pTest) override;
    void updateAfterSessionLoad(QoPekTest* pTest) override;
};

// The selected brake of the brake test.
class QOPEKLOGIC_EXPORT QoPekLimitSbtBrake : public QoPekLimitItemSelection
{
public:
    QoPekLimitSbtBrake();
    QoPekLimitSbtBrake(const QoPekLimitSbtBrake& other);
    QoPekLimitSbtBrake& operator=(const QoPekLimitSbtBrake& other);
    ~QoPekLimitSbtBrake() override;

    void updateValuesFromTest(QoPekTest* pTest) override;
    void updateAfterSessionLoad(QoPekTest* pTest) override;
};

// The value of one of the test's live status items.
class QOPEKLOGIC_EXPORT QoPekLimitItemStatus : public QoPekLimitItem
{
public:
    QoPekLimitItemStatus();
    QoPekLimitItemStatus(const QoPekLimitItemStatus& other);
    QoPekLimitItemStatus& operator=(const QoPekLimitItemStatus& other);
    ~QoPekLimitItemStatus() override;

    void updateValuesFromTest(QoPekTest* pTest) override;

    void setStatusItemId(const QString& szStatusItemId);
    QString getStatusItemId() const;

protected:
    // "<value> \u225C <percent>%" of the value's place between the limits;
    // equal limits give the plain difference.
    QString getPercentString(QVariant value, double dLow, double dHigh);
    void takeStatusValue(const QoPekStatusItemInfo& info);

    QString m_szStatusItemId; // text id of the live status item
};

class QOPEKLOGIC_EXPORT QoPekLimitItemFactory
{
public:
    // A new item of the class named by the catalogue type name; null for an unknown name.
    static QoPekLimitItem* getNewLimitItem(const QString& szTypeName);
    // A new item of the same concrete class with every field copied; null for null.
    static QoPekLimitItem* copyLimitItem(const QoPekLimitItem* pItem);
};

extern template class QOPEKLOGIC_EXPORT QVector<QoPekLimitItem*>;

// Owns the items it holds: destroying or assigning it deletes them, and a
// copy holds copies.
class QOPEKLOGIC_EXPORT QoPekLimitItemVector : public QVector<QoPekLimitItem*>
{
public:
    QoPekLimitItemVector();
    QoPekLimitItemVector(const QoPekLimitItemVector& other);
    QoPekLimitItemVector& operator=(const QoPekLimitItemVector& other);
    virtual ~QoPekLimitItemVector();

protected:
    void cleanItemVector();
};
