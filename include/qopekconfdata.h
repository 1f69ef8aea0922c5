#pragma once
// The library's picture of the machine's safety configuration: one singleton.

#include "qopeklogic_export.h"

#include <QObject>
#include <QString>

struct TestSpecificParameterNames;

class QOPEKLOGIC_EXPORT QoPekConfigData : public QObject
{
    Q_OBJECT
public:
    // With null: the existing object, or a new one without names. With names:
    // replaces an existing object by a new one with the names, keeping the language.
    static QoPekConfigData* getInstance(TestSpecificParameterNames* pNames);
    static QoPekConfigData* getInstance();
    static void destroyInstance();

    QString getLanguage() const;
    void setLanguage(const QString& szLanguage);

    ~QoPekConfigData() override;

private:
    explicit QoPekConfigData(TestSpecificParameterNames* pNames);
    QString m_szLanguage;
};
