#pragma once
// The user interface's callback interface. The library declares it and never
// implements it; the slot order is fixed.

#include <QString>
#include <QStringList>

class QoPekCallbackIfc
{
public:
    virtual QString getTextForId(const QString& szTextId, int iKind, int iReserved, const QString& szArgument) = 0;
    virtual void setProgress(const QString& szText, int iPercent) = 0;
    virtual void showError(const QString& szTitle, const QString& szText, const QString& szReserved) = 0;
    virtual void showNote(const QString& szTitle, const QString& szReserved1, const QStringList& lines,
                          const QString& szReserved2, const QString& szText) = 0;
    virtual void showMessage(const QString& szTitleId, const QString& szText, const QString& szReserved) = 0;
    virtual void showShortMessage(const QString& szTitleId, const QString& szText) = 0;

    // Declared after the six operations so that their slots stay 0 to 5.
    virtual ~QoPekCallbackIfc() = default;
};
