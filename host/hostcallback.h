#pragma once
// The host's callback: display texts from the installation's text table,
// progress to the run's one progress display, messages printed as lines.

#include "qopekcallbackifc.h"

#include <QHash>
#include <QStringList>

class HostConsole;

class HostCallback : public QoPekCallbackIfc
{
public:
    explicit HostCallback(HostConsole& console);

    // Reads "id<TAB>text" lines; false when the file cannot be opened.
    bool loadTexts(const QString& path);
    int textCount() const { return m_texts.size(); }
    bool hasText(const QString& szTextId) const { return m_texts.contains(szTextId); }
    // The display text of an id; an id without a text is shown as it is.
    QString text(const QString& szTextId) const { return m_texts.value(szTextId, szTextId); }

    // The messages and errors shown so far, one entry each ("title: text").
    const QStringList& shownMessages() const { return m_shown; }

    QString getTextForId(const QString& szTextId, int iKind, int iReserved, const QString& szArgument) override;
    void setProgress(const QString& szText, int iPercent) override;
    void showError(const QString& szTitle, const QString& szText, const QString& szReserved) override;
    void showNote(const QString& szTitle, const QString& szReserved1, const QStringList& lines,
                  const QString& szReserved2, const QString& szText) override;
    void showMessage(const QString& szTitleId, const QString& szText, const QString& szReserved) override;
    void showShortMessage(const QString& szTitleId, const QString& szText) override;

private:
    void show(const QString& szTitle, const QString& szText, const QStringList& lines = QStringList());

    HostConsole& m_console;
    QHash<QString, QString> m_texts;
    QStringList m_shown;
};
