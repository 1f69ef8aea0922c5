#pragma once
// What every test case of this library shares: the selection steps of its
// own (besides the axis), and a result and a template section made from the
// test type's description and the catalogue's prefixes.

#include "qopektestbase.h"
#include "qopekxmlfileresultbase.h"
#include "qopekxmlfiletemplatebase.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

// A selection step of the test type other than "AxList".
struct QoPekTcSelection
{
    QString szStepTyp;         // the catalogue's step type
    QStringList choices;       // the ids offered, in order
    QString szSessionElement;  // element after the session prefix
    QString szTemplateElement; // element of the template section
};

// A limit item of the test type stored in the session file: its value (unit
// and error flag as attributes) and its limit.
struct QoPekTcLimitElement
{
    QString szTextId;
    QString szValueElement; // after the session prefix
    QString szLimitElement; // after the session prefix
};

struct QoPekTcTypeInfo
{
    QString szTypKey;
    QVector<QoPekTcSelection> selections;
    QVector<QoPekTcLimitElement> limitElements;
    bool bDriveChecksum; // the session records the checksums of the tested drive
};

class QoPekTcCommon : public QoPekTestBase
{
public:
    QoPekTcCommon(QoPekTest* pParent, const QoPekTcTypeInfo& info);
    ~QoPekTcCommon() override;

    QoPekTcCommon(const QoPekTcCommon&) = delete;
    QoPekTcCommon& operator=(const QoPekTcCommon&) = delete;

    long getSelectList(const QString& szStepTyp, QStringList& list, int* p_iCurIdx) override;
    bool getSelection(const QString& szStepTyp, QString& szSelectedItem, bool bDesired) const override;
    void setSelection(const QString& szStepTyp, int iSelectedIdx) override;
    void setSelection(const QString& szStepTyp, const QString& szSelectedItem) override;
    void clearSelection(const QString& szStepTyp) override;
    void copySelections(QoPekTestBase* pSource) override;
    void resetInstanceCounter() override;
    // Every drive the select list considers (for NC-based tests those with NC-based safety).
    bool isTestAvailable(QoPekDrive* pDrive) const override;

    const QoPekTcTypeInfo& typeInfo() const { return m_info; }

private:
    const QoPekTcSelection* findSelection(const QString& szStepTyp) const;

    QoPekTcTypeInfo m_info;
    QMap<QString, QString> m_ownSelections; // step type to chosen id
};

class QoPekTcResultSection : public QoPekXmlFileResultBase
{
public:
    QoPekTcResultSection(QoPekTest* pTest, const QoPekTcTypeInfo& info);
    ~QoPekTcResultSection() override;

    long updateDataFromXml() override;
    long updateXmlFromData() override;

private:
    QoPekTcTypeInfo m_info;
    QString m_szNotTestedElement;
};

class QoPekTcTemplateSection : public QoPekXmlFileTemplateBase
{
public:
    QoPekTcTemplateSection(QoPekTest* pTest, const QoPekTcTypeInfo& info);
    ~QoPekTcTemplateSection() override;

    long updateDataFromXml() override;
    long updateXmlFromData() override;

private:
    QoPekTcTypeInfo m_info;
};
