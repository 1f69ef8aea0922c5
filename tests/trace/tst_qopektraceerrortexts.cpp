// Texts of the trace service's states and result codes.

#include "qopekerrors.h"
#include "trace/qopektraceerrortexts_p.h"

#include <QRegularExpression>
#include <QSet>
#include <QtTest>

// Checks the texts looked up for the trace service's result codes, code classes and states. One
// test walks the whole table and holds each entry to a common text form, a unique code and
// ascending order. The others are pairs of slots: the one ending in _data supplies codes and
// expected texts, and its partner calls the lookup once for each row. Rows outside the known
// ranges fix the fallback texts.
class TstQoPekTraceErrorTexts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void table()
    {
        int count = 0;
        const QoPekTraceErrorEntry* entries = traceErrorTable(&count);
        // The count is fixed on purpose: adding or removing a table entry has to change this
        // number too.
        QCOMPARE(count, 735);
        // NAME(CODE) : message, the code's hex case by the name's family.
        static const QRegularExpression s_form(
            QStringLiteral("^([A-Za-z0-9_]+)\\((0x[0-9A-Fa-f]{8}|0x80300100 \\+ \\d+)\\) : .+$"));
        QSet<uint32_t> codes;
        for (int i = 0; i < count; ++i) {
            const QString text = QString::fromLatin1(entries[i].text);
            const QRegularExpressionMatch m = s_form.match(text);
            QVERIFY2(m.hasMatch(), qPrintable(text));
            QVERIFY2(!codes.contains(entries[i].code), qPrintable(text));
            codes.insert(entries[i].code);
            // Strictly less, so equal neighbours fail as well. Row 0 has no predecessor to compare
            // with.
            if (i > 0)
                QVERIFY(entries[i - 1].code < entries[i].code);
            const QString code = m.captured(2);
            const uint32_t c = entries[i].code;
            // Codes in this range are written as a base plus a decimal offset: 0x80300101 reads
            // "0x80300100 + 1" and 0x8030012F reads "0x80300100 + 47". The base itself lies
            // outside the range and needs its eight hex digits.
            if (c >= 0x80300101u && c <= 0x8030012Fu) {
                QCOMPARE(code, QStringLiteral("0x80300100 + %1").arg(c - 0x80300100u));
            } else {
                // mid(2) drops the "0x". An offset form outside its range does not parse as hex
                // and yields 0, so it fails here too.
                QCOMPARE(code.mid(2).toUInt(nullptr, 16), c);
                const bool bLower = m.captured(1).startsWith(QLatin1String("C_TRACE_"));
                QCOMPARE(code.mid(2), bLower ? code.mid(2).toLower() : code.mid(2).toUpper());
            }
        }
    }

    void errorText_data()
    {
        // Qt Test needs the streamed type to match the column's type exactly, hence the L suffix
        // on plain numbers such as 0L and 5L.
        QTest::addColumn<long>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("ok") << 0L << "C_TRACE_QO_CAP_OK(0x00000000) : No error occured, yes-answer to a question";
        QTest::newRow("unspecified") << qopekErrorCode(0x81B00001u)
                                     << "TRACE_UNSPECIFIED_ERROR(0x81B00001) : An unspecified error occured";
        QTest::newRow("file write") << qopekErrorCode(0x81B01013u)
                                    << "E_CORE_FILE_WRITE_ERROR(0x81B01013) : File write error";
        QTest::newRow("no sessions") << qopekErrorCode(0x81B02002u)
                                     << "E_TRACE_NO_SESSIONS(0x81B02002) : No sessions currently exist";
        QTest::newRow("ipo svo") << qopekErrorCode(0x81B0248Cu)
                                 << "E_TRACE_PUT_CAP_IPOSVOTIME_BAD(0x81B0248C) : Put capture failed, the svo sample "
                                    "rate is incorrect or incompatible with the IPO rates specified";
        QTest::newRow("timeslice") << qopekErrorCode(0x81B02542u)
                                   << "E_TRACE_PUT_CAP_TIMESLICEERR3(0x81B02542) : Put capture failed, a timeslice "
                                      "specified on DRV event did not match current capabilities";
        QTest::newRow("acx namespace") << qopekErrorCode(0x803001F8u)
                                       << "C_TRACE_QO_CAP_ACX_NAMESPACE_ERROR(0x803001f8) : Acxreader detected an "
                                          "unknown namespace (version problem?)";
        QTest::newRow("drive channel")
            << 0x0250B008L << "DRIVE_TRACE_NO_CHANNEL_FOR_AXIS(0x0250B008) : No channel associated with this axis.";
        QTest::newRow("offset form")
            << qopekErrorCode(0x80300101u)
            << "C_TRACE_QO_CAP_ACX_FILE_OPEN_ERROR(0x80300100 + 1) : Acxreader couldnt open file";
        // Unknown codes: the class key, then the code.
        QTest::newRow("unknown trace code") << qopekErrorCode(0x81B0FFFFu) << "QO_ERR_TRACE(0x81B0FFFF)";
        // Where long has 64 bits this value is positive, where it has 32 it is negative. The text
        // has to be the one of the row above either way.
        QTest::newRow("unknown, 32-bit pattern") << long(0x81B0FFFFu) << "QO_ERR_TRACE(0x81B0FFFF)";
        QTest::newRow("unknown ncu access") << qopekErrorCode(0x85000002u) << "QO_ERR_NCU_ACCESS(0x85000002)";
        // Without a class key just the code in brackets remains, with no space before it. The next
        // row shows that small codes are not padded to eight digits.
        QTest::newRow("class without key") << qopekErrorCode(0x80B00001u) << "(0x80B00001)";
        QTest::newRow("small code") << 5L << "(0x5)";
    }

    void errorText()
    {
        QFETCH(long, code);
        QFETCH(QString, text);
        QCOMPARE(getTraceErrorText(code), text);
    }

    void classText_data()
    {
        QTest::addColumn<long>("code");
        QTest::addColumn<QString>("key");
        QTest::newRow("trace") << qopekErrorCode(0x81B02002u) << "QO_ERR_TRACE";
        QTest::newRow("framework, lowest") << 0x00100000L << "QO_ERR_FRAMEWORK";
        QTest::newRow("mbs") << qopekErrorCode(0x82200005u) << "QO_ERR_MBS";
        QTest::newRow("ncu") << 0x03000000L << "QO_ERR_NCU";
        QTest::newRow("gap 0x00B") << 0x00B00000L << "";
        QTest::newRow("gap 0x01A") << 0x01A00000L << "";
        // Zero belongs to no class, although getTraceErrorText has a full text for it.
        QTest::newRow("none") << 0L << "";
    }

    void classText()
    {
        QFETCH(long, code);
        QFETCH(QString, key);
        QCOMPARE(getTraceErrorClassText(code), key);
    }

    void stateText_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("text");
        // States 1 and 8 are the ends of the named range. 0, 9 and -1 test both sides of it, the
        // negative one because a check of the upper end alone would let it through.
        QTest::newRow("0") << 0 << "unknown";
        QTest::newRow("1") << 1 << "traceStateReserved";
        QTest::newRow("5") << 5 << "traceStateStopped";
        QTest::newRow("8") << 8 << "traceStateFault";
        QTest::newRow("9") << 9 << "unknown";
        QTest::newRow("-1") << -1 << "unknown";
    }

    void stateText()
    {
        QFETCH(int, state);
        QFETCH(QString, text);
        QCOMPARE(getTraceStateText(state), text);
    }
};

QTEST_GUILESS_MAIN(TstQoPekTraceErrorTexts)
#include "tst_qopektraceerrortexts.moc"
