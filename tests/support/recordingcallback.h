#pragma once
// A callback that answers text ids from a table and records every call.

#include "qopekcallbackifc.h"

#include <QHash>
#include <QStringList>

#include <functional>

class RecordingCallback : public QoPekCallbackIfc
{
public:
    QString getTextForId(const QString& szTextId, int iKind, int iReserved, const QString& szArgument) override;
    void setProgress(const QString& szText, int iPercent) override;
    void showError(const QString& szTitle, const QString& szText, const QString& szReserved) override;
    void showNote(const QString& szTitle, const QString& szReserved1, const QStringList& lines,
                  const QString& szReserved2, const QString& szText) override;
    void showMessage(const QString& szTitleId, const QString& szText, const QString& szReserved) override;
    void showShortMessage(const QString& szTitleId, const QString& szText) override;

    // Text answered for an id; ids without an entry answer "<id>".
    QHash<QString, QString> texts;
    // One entry per call: "slot:arg1|arg2|...".
    QStringList calls;
    // Called after each recorded setProgress, e.g. to change the world mid-save.
    std::function<void(const QString& szText, int iPercent)> onProgress;
};
