#pragma once
// The values of the overview page, addressed by data id, and the five
// sections that carry them into session and template files and back.

#include "qopeklogic_export.h"
#include "qopekxmlfilebase.h"

#include <QMap>
#include <QString>
#include <QVariant>

class QoPekPageOverviewData;

// One row of the data-id table: where a value lives in the files, how the
// overview page labels and places it, and what kind of value it is.
class QOPEKLOGIC_EXPORT QoPekOverview_DataId
{
public:
    QoPekOverview_DataId();
    QoPekOverview_DataId(int iTemplSection, const QString& szTemplElement, int iSessSection,
                         const QString& szSessElement, const QString& szLabelTextId, int iGroup, int iOverviewIdx,
                         int iValueKind);
    QoPekOverview_DataId(const QoPekOverview_DataId& other);
    QoPekOverview_DataId(QoPekOverview_DataId&& other) noexcept;
    QoPekOverview_DataId& operator=(const QoPekOverview_DataId& other);
    QoPekOverview_DataId& operator=(QoPekOverview_DataId&& other) noexcept;

    int m_iTemplSection; // 0 none, 1 OverviewInfo, 2 TemplateInfo
    QString m_szTemplElement;
    int m_iSessSection; // 0 none, 3 MachineInformation, 4 ModificationInformation, 5 GeneralInformation
    QString m_szSessElement;
    QString m_szLabelTextId;
    int m_iGroup;       // 6, 7 or 8; 0: not shown
    int m_iOverviewIdx; // line on the overview page; -1: not shown
    int m_iValueKind;   // 0 derived, 1 free text, 2 "True"/"False", 3 yes/no text id
};

// The five sections: each lists, after its placeholder and enclosing
// element, the table rows of its section (the element's type is the data id)
// and moves their values between its elements and the overview data.
class QOPEKLOGIC_EXPORT QoPekSession_MachineInformation : public QoPekXmlFileBase
{
public:
    explicit QoPekSession_MachineInformation(QoPekPageOverviewData* pOverviewData);
    ~QoPekSession_MachineInformation() override;

    // While a template is active the file's safe-logic flag is not taken.
    long updateDataFromXml() override;
    long updateXmlFromData() override;

protected:
    QoPekPageOverviewData* m_pOverviewData; // the owner; not owned
};

class QOPEKLOGIC_EXPORT QoPekSession_ModificationInfo : public QoPekXmlFileBase
{
public:
    explicit QoPekSession_ModificationInfo(QoPekPageOverviewData* pOverviewData);
    ~QoPekSession_ModificationInfo() override;

    long updateDataFromXml() override;
    long updateXmlFromData() override;

protected:
    QoPekPageOverviewData* m_pOverviewData;
};

class QOPEKLOGIC_EXPORT QoPekSession_GeneralInformation : public QoPekXmlFileBase
{
public:
    explicit QoPekSession_GeneralInformation(QoPekPageOverviewData* pOverviewData);
    ~QoPekSession_GeneralInformation() override;

    long updateDataFromXml() override;
    long updateXmlFromData() override;
    // Today's date, in the short format of the system locale, as the test date.
    void updateCertificateGenerationDate();

protected:
    QoPekPageOverviewData* m_pOverviewData;
};

class QOPEKLOGIC_EXPORT QoPekTemplate_OverviewInfo : public QoPekXmlFileBase
{
public:
    explicit QoPekTemplate_OverviewInfo(QoPekPageOverviewData* pOverviewData);
    ~QoPekTemplate_OverviewInfo() override;

    // The axis counts are the machine's own whenever the configuration can be reached.
    long updateDataFromXml() override;
    // Yes/no text ids are written as "True" and "False".
    long updateXmlFromData() override;

protected:
    QoPekPageOverviewData* m_pOverviewData;
};

class QOPEKLOGIC_EXPORT QoPekTemplate_TemplateInfo : public QoPekXmlFileBase
{
public:
    explicit QoPekTemplate_TemplateInfo(QoPekPageOverviewData* pOverviewData);
    ~QoPekTemplate_TemplateInfo() override;

    long updateDataFromXml() override;
    long updateXmlFromData() override;

protected:
    QoPekPageOverviewData* m_pOverviewData;
};

class QOPEKLOGIC_EXPORT QoPekPageOverviewData
{
public:
    static constexpr int m_iDataPropSize = 30;
    static constexpr int m_IDX_AXES_NCGL = 3;
    static constexpr int m_IDX_AXES_DBGL = 4;
    static constexpr int m_IDX_PLC_DRIVES_DBGL = 5;
    static constexpr int m_IDX_OTHER_AXES = 6;
    static constexpr int m_IDX_SPL_VALUE = 13;
    static constexpr int m_IDX_SPL_TEXT = 15;
    // The data-id table: the data id is the row number.
    static const QoPekOverview_DataId m_ovwDataProp[m_iDataPropSize];

    QoPekPageOverviewData();
    // A copy owns sections of its own, with the same element values.
    QoPekPageOverviewData(const QoPekPageOverviewData& other);
    QoPekPageOverviewData& operator=(const QoPekPageOverviewData& other);
    virtual ~QoPekPageOverviewData();

    // The value as the page and the writers see it: the machine's own counts
    // without a template, derived values and defaults.
    QString getData(int iId);
    // Stores the value; the derived id 15 is ignored.
    void setData(int iId, QString szValue);
    // Empties the stored values and renews the five sections; the
    // configuration values stay.
    void clearData();
    // Refills the configuration values from the machine's configuration.
    void readConfData();
    // Whether the axis counts and the safe-logic flag of a loaded session match the machine.
    bool getConfDataMatchFileData();
    bool isModificationDocument() const;

    QoPekTemplate_OverviewInfo* m_pTemplOverviewInfo;
    QoPekTemplate_TemplateInfo* m_pTemplTemplateInfo;
    QoPekSession_MachineInformation* m_pSessMachineInfo;
    QoPekSession_ModificationInfo* m_pSessModificationInfo;
    QoPekSession_GeneralInformation* m_pSessGeneralInfo;
    QMap<int, QString> m_mapData;
    QMap<int, QVariant> m_mapConfData;

private:
    void createSections();
    void deleteSections();
    void copySectionsFrom(const QoPekPageOverviewData& other);
};
