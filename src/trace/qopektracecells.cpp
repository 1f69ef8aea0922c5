#include "qopektracecells_p.h"

#include <algorithm>
#include <cstdlib>

namespace QoPekTraceCells {

namespace {

const QVariant& cell(const QVector<QVector<QVariant>>& rows, int r, int iCol)
{
    static const QVariant s_none;
    const QVector<QVariant>& row = rows.at(r);
    return (iCol >= 0 && iCol < row.size()) ? row.at(iCol) : s_none;
}

std::int64_t integerOf(const QVariant& v, double dNumber, bool bUnsigned)
{
    if (!integerConvertible(dNumber))
        return Columns::kNoInteger;
    bool bOk = false;
    const std::int64_t i = bUnsigned ? std::int64_t(v.toUInt(&bOk)) : std::int64_t(v.toInt(&bOk));
    return bOk ? i : Columns::kNoInteger;
}

void copyIntegers(const QVector<QVector<QVariant>>& rows, int iCol, bool bUnsigned, std::int64_t* pOut)
{
    const int n = rows.size();
    for (int r = 0; r < n; ++r) {
        const QVariant& v = cell(rows, r, iCol);
        bool bOk = false;
        const double d = v.toDouble(&bOk);
        pOut[r] = bOk ? integerOf(v, d, bUnsigned) : Columns::kNoInteger;
    }
}

} // namespace

void Columns::FreeBlock::operator()(void* p) const
{
    std::free(p);
}

Columns::Columns(const QVector<QVector<QVariant>>& rows, const std::vector<int>& columns,
                 const std::vector<int>& unsignedColumns, const std::vector<int>& signedColumns)
    : m_rows(rows), m_iRows(rows.size())
{
    int iWidth = 0;
    for (int c : columns)
        iWidth = std::max(iWidth, c + 1);
    m_columns.resize(size_t(iWidth));
    if (m_iRows == 0)
        return;
    auto listed = [](const std::vector<int>& list, int c) {
        return std::find(list.begin(), list.end(), c) != list.end();
    };
    std::vector<int> distinct;
    size_t arrays = 0;
    for (int c : columns) {
        if (c < 0 || listed(distinct, c))
            continue;
        distinct.push_back(c);
        arrays += 1 + (listed(unsignedColumns, c) ? 1 : 0) + (listed(signedColumns, c) ? 1 : 0);
    }
    static_assert(sizeof(double) == sizeof(std::int64_t), "one slot size for all arrays");
    // One block for all arrays, never zeroed: every slot is written.
    m_block.reset(std::malloc(arrays * size_t(m_iRows) * sizeof(double)));
    if (!m_block) {
        // Without memory for the copy every pass reads the rows.
        distinct.clear();
        return;
    }
    char* pNext = static_cast<char*>(m_block.get());
    auto take = [&]() {
        char* p = pNext;
        pNext += size_t(m_iRows) * sizeof(double);
        return p;
    };
    // What each copied column takes from a cell: its number, and maybe its integers.
    struct Wanted
    {
        int iCol;
        double* pNumbers;
        std::int64_t* pUnsigned;
        std::int64_t* pSigned;
    };
    std::vector<Wanted> wanted;
    for (int c : distinct) {
        Column& column = m_columns[size_t(c)];
        column.numbers = reinterpret_cast<double*>(take());
        if (listed(unsignedColumns, c)) {
            column.unsignedValues = reinterpret_cast<std::int64_t*>(take());
            column.bUnsigned = true;
        }
        if (listed(signedColumns, c)) {
            column.signedValues = reinterpret_cast<std::int64_t*>(take());
            column.bSigned = true;
        }
        wanted.push_back({c, column.numbers, column.unsignedValues, column.signedValues});
    }
    // One walk over the rows for all columns: each row is fetched once.
    for (int r = 0; r < m_iRows; ++r) {
        const QVector<QVariant>& row = rows.at(r);
        const int iSize = row.size();
        const QVariant* pCells = row.constData();
        for (const Wanted& w : wanted) {
            double d = s_noValue;
            bool bOk = false;
            if (w.iCol < iSize) {
                const double v = pCells[w.iCol].toDouble(&bOk);
                if (bOk && std::isfinite(v))
                    d = v;
            }
            w.pNumbers[r] = d;
            if (w.pUnsigned)
                w.pUnsigned[r] = bOk ? integerOf(pCells[w.iCol], d, true) : kNoInteger;
            if (w.pSigned)
                w.pSigned[r] = bOk ? integerOf(pCells[w.iCol], d, false) : kNoInteger;
        }
    }
}

const double* Columns::numbers(int iCol) const
{
    if (iCol < 0 || iCol >= int(m_columns.size()))
        return nullptr;
    return m_columns[size_t(iCol)].numbers;
}

double* Columns::numbers(int iCol)
{
    return const_cast<double*>(static_cast<const Columns*>(this)->numbers(iCol));
}

const std::int64_t* Columns::integers(int iCol, bool bUnsigned) const
{
    if (!numbers(iCol))
        return nullptr;
    const Column& c = m_columns[size_t(iCol)];
    bool& bDone = bUnsigned ? c.bUnsigned : c.bSigned;
    std::int64_t*& pValues = bUnsigned ? c.unsignedValues : c.signedValues;
    if (!bDone) {
        std::unique_ptr<std::int64_t[]>& later = c.laterValues[bUnsigned ? 0 : 1];
        if (!later)
            later.reset(new std::int64_t[size_t(m_iRows)]);
        pValues = later.get();
        copyIntegers(m_rows, iCol, bUnsigned, pValues);
        bDone = true;
    }
    return pValues;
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

IntegerColumn::IntegerColumn(const Columns* pColumns, const QVector<QVector<QVariant>>& rows, int iCol, bool bUnsigned)
    : m_iRows(rows.size())
{
    m_pData = pColumns ? pColumns->integers(iCol, bUnsigned) : nullptr;
    if (m_pData || m_iRows == 0)
        return;
    m_own.resize(size_t(m_iRows));
    copyIntegers(rows, iCol, bUnsigned, m_own.data());
    m_pData = m_own.data();
}

} // namespace QoPekTraceCells
