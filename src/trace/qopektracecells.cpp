#include "qopektracecells_p.h"

#include <algorithm>

namespace QoPekTraceCells {

namespace {

const QVariant& cell(const QVector<QVector<QVariant>>& rows, int r, int iCol)
{
    static const QVariant s_none;
    const QVector<QVariant>& row = rows.at(r);
    return (iCol >= 0 && iCol < row.size()) ? row.at(iCol) : s_none;
}

void copyIntegers(const QVector<QVector<QVariant>>& rows, int iCol, bool bUnsigned, std::vector<std::int64_t>& rOut)
{
    const int n = rows.size();
    rOut.resize(size_t(n));
    for (int r = 0; r < n; ++r) {
        const QVariant& v = cell(rows, r, iCol);
        bool bOk = false;
        const std::int64_t i = bUnsigned ? std::int64_t(toUnsigned(v, &bOk)) : std::int64_t(toInteger(v, &bOk));
        rOut[size_t(r)] = bOk ? i : Columns::kNoInteger;
    }
}

} // namespace

Columns::Columns(const QVector<QVector<QVariant>>& rows, const std::vector<int>& columns)
    : m_rows(rows), m_iRows(rows.size())
{
    int iWidth = 0;
    for (int c : columns)
        iWidth = std::max(iWidth, c + 1);
    m_columns.resize(size_t(iWidth));
    std::vector<int> wanted;
    for (int c : columns) {
        if (c >= 0 && m_columns[size_t(c)].numbers.empty() && m_iRows > 0) {
            m_columns[size_t(c)].numbers.resize(size_t(m_iRows));
            wanted.push_back(c);
        }
    }
    // One walk over the rows for all columns: each row is fetched once.
    for (int r = 0; r < m_iRows; ++r) {
        const QVector<QVariant>& row = rows.at(r);
        const int iSize = row.size();
        const QVariant* pCells = row.constData();
        for (int c : wanted) {
            double d = s_noValue;
            if (c < iSize) {
                bool bOk = false;
                const double v = pCells[c].toDouble(&bOk);
                if (bOk && std::isfinite(v))
                    d = v;
            }
            m_columns[size_t(c)].numbers[size_t(r)] = d;
        }
    }
}

const double* Columns::numbers(int iCol) const
{
    if (iCol < 0 || iCol >= int(m_columns.size()) || m_columns[size_t(iCol)].numbers.empty())
        return nullptr;
    return m_columns[size_t(iCol)].numbers.data();
}

double* Columns::numbers(int iCol)
{
    return const_cast<double*>(static_cast<const Columns*>(this)->numbers(iCol));
}

const std::int64_t* Columns::integers(int iCol, bool bUnsigned) const
{
    if (iCol < 0 || iCol >= int(m_columns.size()) || m_columns[size_t(iCol)].numbers.empty())
        return nullptr;
    const Column& c = m_columns[size_t(iCol)];
    bool& bDone = bUnsigned ? c.bUnsigned : c.bSigned;
    std::vector<std::int64_t>& values = bUnsigned ? c.unsignedValues : c.signedValues;
    if (!bDone) {
        copyIntegers(m_rows, iCol, bUnsigned, values);
        bDone = true;
    }
    return values.data();
}

void Columns::dropIntegers(int iCol)
{
    if (iCol < 0 || iCol >= int(m_columns.size()))
        return;
    Column& c = m_columns[size_t(iCol)];
    c.bUnsigned = c.bSigned = false;
}

NumberColumn::NumberColumn(const Columns* pColumns, const QVector<QVector<QVariant>>& rows, int iCol)
    : m_iRows(rows.size())
{
    m_pData = pColumns ? pColumns->numbers(iCol) : nullptr;
    if (m_pData || m_iRows == 0)
        return;
    m_own.resize(size_t(m_iRows));
    for (int r = 0; r < m_iRows; ++r) {
        bool bOk = false;
        const double d = toNumber(cell(rows, r, iCol), &bOk);
        m_own[size_t(r)] = bOk ? d : s_noValue;
    }
    m_pData = m_own.data();
}

IntegerColumn::IntegerColumn(const Columns* pColumns, const QVector<QVector<QVariant>>& rows, int iCol,
                             bool bUnsigned)
    : m_iRows(rows.size())
{
    m_pData = pColumns ? pColumns->integers(iCol, bUnsigned) : nullptr;
    if (m_pData || m_iRows == 0)
        return;
    copyIntegers(rows, iCol, bUnsigned, m_own);
    m_pData = m_own.data();
}

} // namespace QoPekTraceCells
