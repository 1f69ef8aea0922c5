#pragma once
// The host's callback: display texts from the installation's text table,
// messages printed to the console.

#include "hostprogress.h"
#include "qopekcallbackifc.h"

#include <QHash>
#include <QTextStream>

class HostCallback : public QoPekCallbackIfc
{
public:
    explicit HostCallback(QTextStream& out);

    // Reads "id<TAB>text" lines; false when the file cannot be opened.
    bool loadTexts(const QString& path);
    int textCount() const { return m_texts.size(); }

    QString getTextForId(const QString& szTextId, int iKind, int iReserved, const QString& szArgument) override;
    void setProgress(const QString& szText, int iPercent) override;
    void showError(const QString& szTitle, const QString& szText, const QString& szReserved) override;
    void showNote(const QString& szTitle, const QString& szReserved1, const QStringList& lines,
                  const QString& szReserved2, const QString& szText) override;
    void showMessage(const QString& szTitleId, const QString& szText, const QString& szReserved) override;
    void showShortMessage(const QString& szTitleId, const QString& szText) override;

private:
    QTextStream& m_out;
    QHash<QString, QString> m_texts;
    ProgressLines m_progress;
};
