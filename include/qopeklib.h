#pragma once
// Loader of the test-case library: finds it at run time, loads it once and
// calls its creator function.

#include "qopeklogic_export.h"

#include <QLibrary>
#include <QString>

class QOPEKLOGIC_EXPORT QoPekLib : public QLibrary
{
    Q_OBJECT
public:
    QoPekLib();
    ~QoPekLib() override;

    // Loads szLibName unless a library is loaded already, resolves and calls
    // the creator; null on any failure.
    void* createLibraryInterface(const QString& szLibName, const char* szLibCreaterFunction);

private:
    QLibrary* LoadQoPekLibrary(QLibrary* pLibrary, const QString& libName);
    // The one place for the platform's naming of library files.
    QString osLibraryName(const QString& name);

    QLibrary* m_pQoPekLibrary;
    QString m_szLibName;
};
