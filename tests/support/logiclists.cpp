/*
 * Turns a test list of the logic into a short text and back, so a test can set up a list, act on
 * it and compare the outcome as one string. buildTestList parses the tokens and testListText
 * writes them, so the suffixes, their order and the meaning of upper and lower case must stay the
 * same in both. The other functions produce a small catalogue text and bring a logic up to a
 * finished configuration read.
 */
#include "logiclists.h"

#include "qopeklogic.h"
#include "qopektest.h"
#include "sequence/qopeklogicpriv_p.h"

#include <QSignalSpy>

// Each key goes in unescaped, so it must not hold XML markup characters. The key "SBH" also
// becomes the session prefix and the tree text id PEK_TREE_SBH.
QByteArray catalogueXml(const QStringList& typKeys)
{
    QByteArray xml("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TestTypes>\n");
    for (const QString& szKey : typKeys) {
        const QByteArray key = szKey.toUtf8();
        xml += "  <TestTyp>\n    <TypKey>" + key + "</TypKey>\n    <TypXmlSessionPrefix>" + key +
               "</TypXmlSessionPrefix>\n    <TreeName textid=\"True\">PEK_TREE_" + key + "</TreeName>\n  </TestTyp>\n";
    }
    return xml + "</TestTypes>\n";
}

void buildTestList(QoPekLogicPriv* d, const QString& szList)
{
    d->deleteAllTests();
    for (QString token : szList.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // Suffixes come off from the back: "sg:6/h" loses "/h" first, so that toInt sees a plain
        // "6", then the state is cut off and "sg" remains.
        const bool bHidden = token.endsWith(QLatin1String("/h"));
        if (bHidden)
            token.chop(2);
        // -1 stands for no state given and leaves the constructor's state alone; 0 cannot serve
        // for this, as "sbh:0" asks for state 0.
        int iState = -1;
        const int iColon = token.indexOf(QLatin1Char(':'));
        if (iColon > 0) {
            iState = token.mid(iColon + 1).toInt();
            token.truncate(iColon);
        }
        QoPekTest* pTest = nullptr;
        // "O" and "F" are upper case too, so they must be checked before the type roots.
        if (token == QLatin1String("O") || token == QLatin1String("F")) {
            const bool bOverview = token == QLatin1String("O");
            pTest = new QoPekTest(bOverview ? QStringLiteral("Overview") : QStringLiteral("Finished"), true,
                                  bOverview ? QOPEKTEST_OVERVIEW_PAGE : QOPEKTEST_FINISHED_PAGE);
        } else if (token == token.toUpper()) {
            pTest = new QoPekTest(token, true, QOPEKTEST_ROOT_ELEMENT);
            pTest->setTypKey(token);
        } else {
            // The instance is built from a root made just for this token, so "sbh" works without
            // an "SBH" in the list.
            QoPekTest root(token.toUpper(), true, QOPEKTEST_ROOT_ELEMENT);
            root.setTypKey(token.toUpper());
            pTest = new QoPekTest(&root);
            pTest->setTestNameText(token);
        }
        if (iState >= 0)
            pTest->setTestState(static_cast<QoPekTestStatusEnum>(iState));
        pTest->setHidden(bHidden);
        d->m_Tests.append(pTest);
    }
    d->updateModelIndex();
}

QString testListText(QoPekLogic& logic)
{
    QVector<QoPekTest*> tests;
    logic.getTests(tests);
    QStringList tokens;
    for (const QoPekTest* pTest : qAsConst(tests)) {
        QString token;
        const QoPekTestStatusEnum eState = pTest->getTestState();
        // The state an instance has when its token carries no number; the root branches below
        // replace it with their own.
        int iDefault = QOPEKTEST_NOT_RUN;
        if (eState == QOPEKTEST_OVERVIEW_PAGE && pTest->getIsRootItem()) {
            token = QStringLiteral("O");
            iDefault = eState;
        } else if (eState == QOPEKTEST_FINISHED_PAGE && pTest->getIsRootItem()) {
            token = QStringLiteral("F");
            iDefault = eState;
        } else if (pTest->getIsRootItem()) {
            token = pTest->getTypKey();
            iDefault = QOPEKTEST_ROOT_ELEMENT;
        } else {
            token = pTest->getTypKey().toLower();
        }
        if (eState != iDefault)
            token += QStringLiteral(":%1").arg(int(eState));
        if (pTest->getIsHidden())
            token += QStringLiteral("/h");
        tokens.append(token);
    }
    return tokens.join(QLatin1Char(' '));
}

bool initAndReadConfiguration(QoPekLogic& logic, QString* pError)
{
    const long lInit = logic.initLogic();
    if (lInit != 0) {
        *pError = QStringLiteral("initLogic: %1").arg(lInit);
        return false;
    }
    // A spy records only signals emitted after its construction, so it must exist before the read
    // starts.
    QSignalSpy finished(&logic, &QoPekLogic::finishedReadConfData);
    logic.startConfDataReadAsync();
    if (!finished.wait(120000)) {
        *pError = QStringLiteral("the configuration read did not end");
        return false;
    }
    // The signal's first argument is the result code; 0 means success.
    const long lRead = long(finished.first().first().toLongLong());
    if (lRead != 0)
        *pError = QStringLiteral("configuration read: %1").arg(lRead);
    return lRead == 0;
}
