#pragma once
// The shipped catalogue read into its test-type roots, each with the test case
// of the built test-case library, and new instances of a type.

#include <QLibrary>
#include <QStringList>
#include <QVector>

#include <memory>

class QoPekTest;
class QoPekTestCasesIfc;

class ShippedTestCases
{
public:
    ShippedTestCases();
    // The roots and their test cases go before the library's interface.
    ~ShippedTestCases();

    // Loads the library and reads the catalogue; false with the reason.
    bool load(QString* pError);
    void release();

    static const QStringList& typeKeys();

    const QVector<QoPekTest*>& roots() const { return m_roots; }
    QoPekTest* root(const QString& szKey) const;
    QoPekTestCasesIfc* testCases() const { return m_pTestCases; }
    // A new instance of the type with its own test case; null for an unknown type.
    std::unique_ptr<QoPekTest> newInstance(const QString& szKey) const;

private:
    QLibrary m_library;
    QoPekTestCasesIfc* m_pTestCases = nullptr;
    QVector<QoPekTest*> m_roots;
};
