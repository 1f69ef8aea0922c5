#pragma once
// Live status items of a test's command page: the base of the concrete items,
// the vector that keeps them current over one hotlink, and the factory keyed
// by the catalogue's "SHOW_" names.

#include "qopeklogic_export.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

class QoPekAsync;
class QoPekStatusItemVector;
class QoPekTestBase;

enum QoPekStatusDisplayType {
    QOPEK_STATUS_DISPLAY_TEXT = 0,
    QOPEK_STATUS_DISPLAY_ICON = 1,
    QOPEK_STATUS_DISPLAY_LONG = 2,
    QOPEK_STATUS_DISPLAY_DOUBLE = 3,
    QOPEK_STATUS_DISPLAY_PERCENT = 4,
    QOPEK_STATUS_DISPLAY_POSITION = 5,
};

struct QOPEKLOGIC_EXPORT QoPekStatusItemLimit
{
    bool bSet = false;
    QVariant vLow = QVariant(0);
    QVariant vHigh = QVariant(0);
};

struct QOPEKLOGIC_EXPORT QoPekStatusItemBit
{
    QString szParam; // variable or drive parameter and bit number joined by a point
    int iBit = 0;    // the value, 0 or 1, the bit must have
};

struct QOPEKLOGIC_EXPORT QoPekStatusItemSubtypeFilter
{
    QString szSubType; // value the selection must have
    QString szStepTyp; // name of the selection
};

class QOPEKLOGIC_EXPORT QoPekStatusItemInfo
{
public:
    QoPekStatusItemInfo();
    QoPekStatusItemInfo(const QoPekStatusItemInfo& other);
    QoPekStatusItemInfo& operator=(const QoPekStatusItemInfo& other);
    virtual ~QoPekStatusItemInfo();

    QString m_szTextID;
    QVariant m_vValue;
    QoPekStatusItemLimit m_Limit;
    QoPekStatusDisplayType m_eDisplayType;
    QString m_szUnit;
    bool m_bDetailsOnly;
    bool m_bShowAlways;
    QString m_szOkIconPath;
    QString m_szFailedIconPath;
};

class QOPEKLOGIC_EXPORT QoPekStatusItemBase
{
public:
    QoPekStatusItemBase(const QoPekStatusItemBase& other);
    QoPekStatusItemBase& operator=(const QoPekStatusItemBase& other);
    virtual ~QoPekStatusItemBase();

    // Evaluates the item from the current hotlink values and the test case.
    virtual bool updateStatus(QoPekTestBase* pTestBase) = 0;
    // The class's "SHOW_" key.
    virtual const QString& getType() const = 0;
    // What the item needs by hotlink: variables, drive parameter numbers, placeholders.
    virtual QStringList getHotlinkVariables() = 0;

    void setTextID(const QString& szTextID);
    void setOkIconPath(const QString& szPath);
    void setFailedIconPath(const QString& szPath);
    void setDetailsOnly(bool bDetailsOnly);
    void setIsExtended(bool bIsExtended);
    void setIsSBC(bool bIsSBC);
    void setItemType(QoPekStatusDisplayType eType);
    void setValueSource(const QString& szValueSource);
    void setLowLimit(const QVariant& vLow);
    void setHighLimit(const QVariant& vHigh);
    void setBit(const QoPekStatusItemBit& bit);
    void setOnlyForSubType(const QoPekStatusItemSubtypeFilter& filter);
    void setParent(QoPekStatusItemVector* pParent);

    const QoPekStatusItemInfo& getStatusItemInfo() const;
    bool isStatusEnabled() const;
    bool isVisible() const;
    // Whether the item is shown in the details view (true) or the normal view (false).
    bool isDisplayEnabled(bool bDetailsView) const;
    QString getHotLinkValue(const QString& szVariable);

protected:
    QoPekStatusItemBase();
    // A clone of pRef's values as copyValuesFromReference() takes them over, made
    // in place; an empty item without one.
    explicit QoPekStatusItemBase(const QoPekStatusItemBase* pRef);

    bool getParamAndBitFromXmlValue(const QString& szXmlValue, QString& szParam, int& iBit);
    bool isSubtypeEnabled(QoPekTestBase* pTestBase);
    void copyValuesFromReference(const QoPekStatusItemBase* pRef);

    QoPekStatusItemInfo m_StatusItemInfo;
    QList<QoPekStatusItemBit> m_Bits;
    QList<QoPekStatusItemSubtypeFilter> m_SubtypeFilters;
    bool m_bIsExtendedGiven;
    bool m_bIsExtended;
    bool m_bIsSBCGiven;
    bool m_bIsSBC;
    QString m_szValueSource;
    bool m_bStatusEnabled;
    bool m_bVisible;
    QoPekStatusItemVector* m_pParent;
};

class QOPEKLOGIC_EXPORT QoPekStatusItemVector : public QObject
{
    Q_OBJECT
public:
    QoPekStatusItemVector();
    // Copies the items only: the copy has no test case, hotlink, link items or values.
    QoPekStatusItemVector(const QoPekStatusItemVector& other);
    QoPekStatusItemVector& operator=(const QoPekStatusItemVector& other);
    ~QoPekStatusItemVector() override;

    // Takes ownership; null is ignored.
    void append(QoPekStatusItemBase* pItem);
    int count() const;
    QoPekStatusItemBase* getItem(int iIndex) const;

    // One hotlink over the variables of all items; always 0.
    long startHotlink(QoPekTestBase* pTestBase);
    // Stops and deletes the hotlink; always 0.
    long stoppHotlink();
    // The test case the running hotlink evaluates for; null while none runs.
    QoPekTestBase* getHotlinkOwner() const;
    void updateAllItems();
    // Value of the first link item that contains the name.
    QString getHotLinkValue(const QString& szVariable);
    bool isAllItemsEnabled() const;

    QStringList getLinkItems() const { return m_LinkItems; }

Q_SIGNALS:
    void updateData();

private Q_SLOTS:
    void onValueChanged(long lError, const QStringList& rValues);

private:
    void cleanItemVector();
    void getAllLinkItems(QoPekAsync* pAsync, int iAxisNumber, long lDriveHandle, bool bIsK7L, QStringList& linkItems);

    QoPekTestBase* m_pTestBase;
    QoPekAsync* m_pAsync;
    QVector<QoPekStatusItemBase*> m_Items;
    QStringList m_LinkItems;
    QStringList m_Values;
    bool m_bAllItemsEnabled;
};

class QOPEKLOGIC_EXPORT QoStatusItemFactory
{
public:
    QoStatusItemFactory();
    virtual ~QoStatusItemFactory();

    // A new item of the class registered for the "SHOW_" key, with the values
    // of pRef when given; null for an unknown key. The caller owns the item.
    static QoPekStatusItemBase* getNewStatusItem(const QString& szKey, const QoPekStatusItemBase* pRef);
};

