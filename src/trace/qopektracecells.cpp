/*
 * Turns recorded QVariant cells into flat arrays of doubles and 64-bit integers, with NaN and
 * kNoInteger marking cells without a number. KeptColumns grows such arrays as portions arrive and
 * recognises its rows by their shared buffer; Columns either borrows those arrays or fills one
 * block of its own. NumberColumn and IntegerColumn are what a reader holds: they point into a
 * Columns object where it has the column and otherwise read the rows into a vector. After numbers
 * are rewritten through a Columns object, dropIntegers must run before integers are asked for
 * again.
 */
#include "qopektracecells_p.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace QoPekTraceCells {

namespace {

// A row too short for iCol yields a shared empty QVariant, which converts to no number, so callers
// need no width test. r itself must be a valid row.
const QVariant& cell(const QVector<QVector<QVariant>>& rows, int r, int iCol)
{
    static const QVariant s_none;
    const QVector<QVariant>& row = rows.at(r);
    return (iCol >= 0 && iCol < row.size()) ? row.at(iCol) : s_none;
}

// dNumber is the cell's value as a double and decides whether Qt may round it at all. The failure
// mark lies far outside 32 bits, so no converted value can be mistaken for it.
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

void KeptColumns::Free::operator()(double* p) const
{
    std::free(p);
}

void KeptColumns::clear()
{
    unshare();
    m_bValid = true;
    m_iRows = 0;
    m_capacity = 0;
    m_numbers.clear();
    m_kinds.clear();
}

bool KeptColumns::grow(size_t rows)
{
    if (rows <= m_capacity)
        return true;
    // Doubling keeps the number of moves small: with room for 1000 rows, a request for 1001 gives
    // 2000.
    const size_t capacity = std::max(rows, 2 * m_capacity);
    for (std::unique_ptr<double, Free>& column : m_numbers) {
        void* p = std::realloc(column.get(), capacity * sizeof(double));
        if (!p)
            return false;
        // realloc has already taken over the old block, so the pointer is let go without a free.
        // If a later column fails, m_capacity keeps the old value, which the columns already
        // enlarged still satisfy.
        column.release();
        column.reset(static_cast<double*>(p));
    }
    m_capacity = capacity;
    return true;
}

bool KeptColumns::describes(const QVector<QVector<QVariant>>& rows) const
{
    // The copy held in m_rows keeps its buffer alive, so a detached list cannot come to lie at the
    // same address. constData is used because it never detaches.
    return m_bValid && m_iRows == rows.size() && (m_iRows == 0 || m_rows.constData() == rows.constData());
}

// rows must already contain the portion at its end, since its buffer and length are what
// describes() compares later.
bool KeptColumns::append(const QVector<QVector<QVariant>>& portion, const QVector<QVector<QVariant>>& rows)
{
    if (!m_bValid)
        return false;
    const int n = portion.size();
    int iWidth = width();
    for (const QVector<QVariant>& row : portion)
        iWidth = std::max(iWidth, row.size());
    bool bOk = true;
    try {
        const int iOldWidth = width();
        m_numbers.resize(size_t(iWidth));
        m_kinds.resize(size_t(iWidth), Kind::None);
        for (int c = iOldWidth; c < iWidth && bOk; ++c) {
            // At least one slot is asked for, because malloc(0) may return null and would look
            // like a failure.
            m_numbers[size_t(c)].reset(
                static_cast<double*>(std::malloc(std::max<size_t>(m_capacity, 1) * sizeof(double))));
            bOk = m_numbers[size_t(c)] != nullptr;
            // Columns that earlier rows did not reach hold no number there.
            if (bOk)
                std::fill_n(m_numbers[size_t(c)].get(), m_iRows, s_noValue);
        }
        bOk = bOk && grow(size_t(m_iRows) + size_t(n));
    } catch (const std::bad_alloc&) {
        bOk = false;
    }
    if (!bOk) {
        // clear() sets the valid flag, so the flag is lowered after it; until the next clear(),
        // append() refuses and describes() is false.
        clear();
        m_bValid = false;
        return false;
    }
    // Column by column: the portion's rows stay in the cache, and the column's
    // target and the kinds seen (one bit each) stay in registers.
    for (int c = 0; c < iWidth; ++c) {
        double* pOut = m_numbers[size_t(c)].get() + m_iRows;
        unsigned seen = 0u;
        for (int r = 0; r < n; ++r) {
            const QVector<QVariant>& row = portion.at(r);
            double d = s_noValue;
            if (c < row.size()) {
                const QVariant& v = row.constData()[c];
                bool bNumber = false;
                const int iType = v.userType();
                const double x = cellNumber(v, iType, &bNumber);
                if (bNumber && std::isfinite(x)) {
                    d = x;
                    seen |= iType == QMetaType::Int ? 1u : iType == QMetaType::UInt ? 2u : 4u;
                }
            }
            pOut[r] = d;
        }
        Kind& rKind = m_kinds[size_t(c)];
        // The kind found so far joins as its own bit: an int column (1) that now gets a uint (2)
        // gives 3 and becomes Other. Gaps set no bit and leave the kind alone.
        seen |= rKind == Kind::Int ? 1u : rKind == Kind::UInt ? 2u : rKind == Kind::Other ? 4u : 0u;
        rKind = seen == 0u ? Kind::None : seen == 1u ? Kind::Int : seen == 2u ? Kind::UInt : Kind::Other;
    }
    m_iRows += n;
    share(rows);
    return true;
}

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
        // This count must match the take() calls below. Columns {2, 5, 2} with 5 unsigned give two
        // distinct columns and 1 + 2 = 3 arrays of m_iRows slots.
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
            // A short row leaves bOk false, and that also keeps the integer reads below from going
            // past its end. An infinite value leaves bOk true but d NaN, which integerOf refuses.
            if (w.iCol < iSize) {
                const double v = cellNumber(pCells[w.iCol], pCells[w.iCol].userType(), &bOk);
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

// The pointers taken here belong to kept and go stale if an append() moves its arrays.
Columns::Columns(const QVector<QVector<QVariant>>& rows, KeptColumns& kept, const std::vector<int>& columns)
    : m_rows(rows), m_pKept(&kept), m_iRows(rows.size())
{
    int iWidth = 0;
    for (int c : columns)
        iWidth = std::max(iWidth, c + 1);
    m_columns.resize(size_t(iWidth));
    if (m_iRows == 0)
        return;
    for (int c : columns) {
        // A column no row reaches stays uncopied: its NumberColumn reads the rows.
        if (c >= 0 && c < kept.width())
            m_columns[size_t(c)].numbers = kept.numbers(c);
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
        // Integers not listed at construction, or dropped since, get an array of their own that is
        // reused on the next refill.
        std::unique_ptr<std::int64_t[]>& later = c.laterValues[bUnsigned ? 0 : 1];
        if (!later)
            later.reset(new std::int64_t[size_t(m_iRows)]);
        pValues = later.get();
        const KeptColumns::Kind kind =
            m_pKept && iCol < m_pKept->width() ? m_pKept->kind(iCol) : KeptColumns::Kind::Other;
        if (kind == KeptColumns::Kind::Other) {
            copyIntegers(m_rows, iCol, bUnsigned, pValues);
        } else {
            // Every number of the column is an int or every one a uint: its
            // integers are those of the cells, as QVariant converts them.
            const double* x = c.numbers;
            for (int r = 0; r < m_iRows; ++r) {
                const double d = x[r];
                std::int64_t i = kNoInteger;
                // A column of kind None holds only NaN, so it never gets past this test.
                if (d == d) {
                    // A negative double must not be cast straight to uint, hence the step through
                    // int: -1 becomes 4294967295 unsigned and stays -1 signed.
                    if (kind == KeptColumns::Kind::Int)
                        i = bUnsigned ? std::int64_t(uint(int(d))) : std::int64_t(int(d));
                    else
                        i = bUnsigned ? std::int64_t(uint(d)) : std::int64_t(int(uint(d)));
                }
                pValues[r] = i;
            }
        }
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
    // The cells now hold doubles, which Qt rounds while the direct casts truncate: 2.6 would give
    // 3 from the cell but 2 from the array.
    if (m_pKept && iCol < m_pKept->width())
        m_pKept->setOther(iCol);
}

NumberColumn::NumberColumn(const Columns* pColumns, const QVector<QVector<QVariant>>& rows, int iCol)
    : m_iRows(rows.size())
{
    // A borrowed pointer ties this object to the life of pColumns; null means the column was not
    // copied.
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
