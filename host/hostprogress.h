#pragma once
// Progress on a console that is not a terminal: a report is worth a line when
// it names a new step, starts its step again, or ends it. Reports of the same
// step in between (a save reports every section) only repeat what is on screen.

#include <QString>

class ProgressLines
{
public:
    bool shouldPrint(const QString& szText, int iPercent)
    {
        const bool bNewStep = !m_bAny || szText != m_szText || iPercent < m_iPercent;
        const bool bDone = iPercent >= 100 && m_iPercent < 100;
        m_bAny = true;
        m_szText = szText;
        m_iPercent = iPercent;
        return bNewStep || bDone;
    }

private:
    bool m_bAny = false;
    QString m_szText;
    int m_iPercent = 0;
};
