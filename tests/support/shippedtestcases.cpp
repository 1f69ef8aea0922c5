/*
 * Loads the test-case library, creates its interface through an exported function and reads the
 * shipped catalogue into roots, each then given a test case. New instances need both the interface
 * and a matching root, so load comes first.
 */
#include "shippedtestcases.h"

#include "qopektest.h"
#include "qopektestcasesifc.h"
#include "qopekxmlutils.h"

ShippedTestCases::ShippedTestCases() : m_library(QStringLiteral(QOPEK_TESTCASES_PLUGIN)) {}

ShippedTestCases::~ShippedTestCases()
{
    release();
}

bool ShippedTestCases::load(QString* pError)
{
    if (!m_library.load()) {
        *pError = m_library.errorString();
        return false;
    }
    auto create = reinterpret_cast<QoPekTestCasesCreator>(m_library.resolve("qo_create_qopektestcases"));
    if (!create) {
        *pError = QStringLiteral("no creator");
        return false;
    }
    m_pTestCases = create();
    QoPekXmlUtils utils;
    // On failure the interface stays set until release or the destructor deletes it.
    if (!utils.readTestTypes(QStringLiteral(QOPEK_SOURCE_DIR "/data/appl/pek_testtypes.xml"), m_roots, *pError))
        return false;
    for (QoPekTest* pRoot : qAsConst(m_roots))
        m_pTestCases->createTestCase(pRoot);
    return true;
}

void ShippedTestCases::release()
{
    // List and pointer are reset below, so the destructor can call this again after an explicit
    // release.
    qDeleteAll(m_roots);
    m_roots.clear();
    delete m_pTestCases;
    m_pTestCases = nullptr;
}

const QStringList& ShippedTestCases::typeKeys()
{
    static const QStringList s_keys{"SBH", "SBC", "SBT", "SG", "SLS", "SSM", "SE", "SLP", "SS2", "XS", "SPL"};
    return s_keys;
}

QoPekTest* ShippedTestCases::root(const QString& szKey) const
{
    for (QoPekTest* pTest : m_roots)
        if (pTest->getTypKey() == szKey)
            return pTest;
    return nullptr;
}

std::unique_ptr<QoPekTest> ShippedTestCases::newInstance(const QString& szKey) const
{
    QoPekTest* pRoot = root(szKey);
    if (!pRoot || !m_pTestCases)
        return nullptr;
    // The caller owns the instance and must drop it before release, which deletes the interface
    // its test case came from.
    auto pTest = std::make_unique<QoPekTest>(pRoot);
    m_pTestCases->createTestCase(pTest.get());
    return pTest;
}
