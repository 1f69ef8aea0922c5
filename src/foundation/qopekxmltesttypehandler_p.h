#pragma once

#include "qopeklimititems.h"
#include "qopekpagecmddata.h"
#include "qopekstatusitembase.h"

#include <QStack>
#include <QString>
#include <QVector>
#include <QXmlAttributes>

class QXmlParseException;
class QoPekTest;

class QoPekXmlTestTypeHandlerPriv
{
public:
    enum EventKind : int {
        START_ELEMENT = 0,
        DATA_ELEMENT = 1,
        END_ELEMENT = 2,
    };

    QoPekXmlTestTypeHandlerPriv();
    virtual ~QoPekXmlTestTypeHandlerPriv();

    QoPekXmlTestTypeHandlerPriv(const QoPekXmlTestTypeHandlerPriv&) = delete;
    QoPekXmlTestTypeHandlerPriv& operator=(const QoPekXmlTestTypeHandlerPriv&) = delete;

    // Handles the event described by the fields; always true.
    bool setData(const QString& value);
    void setErrorString(const QString& prefix, const QXmlParseException& exception);
    void discardUnfinished();

    QVector<QoPekTest*> m_vecTests;
    int m_iEventKind;
    QStack<QString> m_tagStack;
    int m_iDepth;
    QXmlAttributes m_attributes;
    QString m_szErrorText;
    QString m_szStopReason; // why a handler call stopped the reader
    QString m_szCurrentTag;
    QoPekPageCmdStepItem m_stepItem;
    QoPekTest* m_pCurrentTest;                 // owned until its end tag
    QoPekStatusItemBase* m_pCurrentStatusItem; // owned until its end tag
    QoPekStatusItemBit m_statusItemBit;
    QoPekStatusItemSubtypeFilter m_subtypeFilter;
    QoPekLimitItem* m_pCurrentLimitItem; // owned until its end tag
    QoPekLimitSelFilter m_selFilter;

private:
    // Each handles the events at and below one container of the catalogue;
    // the position is the container's index in the tag stack.
    bool handleTesttypes();
    bool handleTesttyp(const QString& value);
    bool handleTesttypLeaf(const QString& name, const QString& value);
    bool handleStartPage(const QString& value);
    bool handleCmdPage(const QString& value);
    bool handleStepList(const QString& value);
    bool handleStep(const QString& value);
    bool handleDataCollection(const QString& value);
    bool handleTraceSettings(const QString& value);
    bool handleSettings(const QString& value);
    bool handleStatusItemList(const QString& value);
    bool handleStatusItem(const QString& value);
    bool handleStatusItemValue(const QString& name, const QString& value);
    bool handleStatusItemBit(const QString& value);
    bool handleResultPage(const QString& value);
    bool handleLimitItemList(const QString& value);
    bool handleLimitItem(const QString& value);
    bool handleLimitItemValue(const QString& name, const QString& value);

    // The container at the position itself: its tags, and its own text until
    // the first child has been closed.
    bool isContainerEvent(int iPos) const;
    bool isOwnText(int iPos) const;
    // The text of the leaf at the position, when the event is that text.
    bool isLeafText(int iPos) const;
    const QString& nameAt(int iPos) const { return m_tagStack.at(iPos); }
    QString elementPath() const;
    void warnUnrecognised(const QString& value) const;
};
