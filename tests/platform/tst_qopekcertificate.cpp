// The certificate: a session and a template rendered by the generator to a
// golden RTF (the image data left out), the blocks and conditions a template
// uses, the escaping of values, the trace images, the shipped templates read
// back by an independent RTF reader, and templates the engine refuses.

#include "recordingcallback.h"
#include "testfiles.h"

#include <qopekatcgen.h>

#include <QRegularExpression>
#include <QtTest>

namespace {

// QOPEK_TEST_DATA_DIR is pasted to the literal at compile time, so the build has to define it as a
// quoted string. The same holds for QOPEK_SOURCE_DIR below.
QString fixture(const char* szName)
{
    return QStringLiteral(QOPEK_TEST_DATA_DIR "/certificate/") + QLatin1String(szName);
}

// Points into the source tree rather than at installed copies, so a change to a template there is
// tested directly.
QString shipped(const char* szName)
{
    return QStringLiteral(QOPEK_SOURCE_DIR "/data/lng/") + QLatin1String(szName);
}

// The texts a user interface answers; every other id answers "<id>".
void addTexts(RecordingCallback& callback)
{
    // Several expectations rely on ids left out here: IMS_ABS, TEST_NOT_RUN, PEK_TREE_XS and
    // PEK_TREE_SE are expected in angle brackets. Adding one of them to this table breaks those
    // tests.
    const QPair<const char*, const char*> texts[] = {
        {"PEK_CERT_TITLE", "Certificate"},
        {"SESS_ELEM_TYPE_YES", "Yes"},
        {"PEK_CERT_RESULT_OK", "result OK"},
        {"PEK_CERT_RESULT_NOT_OK", "result not OK"},
        {"PEK_TREE_SBH", "Safe standstill (SBH)"},
        {"PEK_CERT_IMAGE_MISSING", "The trace image %1 is missing."},
        {"PEK_CERT_NO_RECORDING", "No recording."},
        {"TEST_TYPE_NOT_CONFIGURED", "not configured"},
        {"IMS_INC", "incremental"},
    };
    for (const auto& text : texts)
        callback.texts.insert(QLatin1String(text.first), QString::fromUtf8(text.second));
}

// A folder holding the session (and what its tests name) beside the template.
struct CertificateRun
{
    // Removed with all its content when the run goes out of scope, so no certificate or image
    // carries over from one data row to the next.
    QTemporaryDir dir;
    QString session() const { return dir.filePath(QStringLiteral("atcert.xml")); }
    QString certificate() const { return dir.filePath(QStringLiteral("certificate.rtf")); }

    // Call once per run, before generate() or renderBody(). QFile::copy does not overwrite, so a
    // second call with the image returns false. Without the image the session still names it,
    // which is how the missing-image cases arise.
    bool prepare(const QByteArray& sessionText, bool bWithImage = true)
    {
        if (!writeFile(session(), sessionText))
            return false;
        return !bWithImage || QFile::copy(fixture("pek_SBH_1_0.png"), dir.filePath(QStringLiteral("pek_SBH_1_0.png")));
    }

    // Runs the job; its end code.
    long generate(const QString& szTemplate, RecordingCallback* pCallback)
    {
        // Lives only for this call, so whatever a test needs from the generator has to be copied
        // out before returning. Codes 1 and 2 come from this helper and mean that the job was not
        // started, or did not report exactly once; other values are the job's own end code, with 0
        // for success.
        QoPekAtcGen gen;
        if (gen.generateCertificate(certificate(), session(), szTemplate, QString(), pCallback) != 0)
            return 1;
        // The job is already started when the spy connects, so this relies on processReady being
        // emitted later, while wait() runs the event loop. The count check also rejects a job that
        // reports twice.
        QSignalSpy spy(&gen, &QoPekAtcGen::processReady);
        if (!spy.wait(60000) || spy.count() != 1)
            return 2;
        // Set only when the job has reported; after the early returns it keeps its former value,
        // which is empty in a new run.
        lastErrorArg = gen.getLastErrorArg(QoPekAtcGen::Certificate);
        return spy.at(0).at(1).value<long>();
    }

    // Renders an inline template body; the document between "{\rtf1 " and "}".
    QByteArray renderBody(const QByteArray& body)
    {
        // The session has to be in place already, since this writes only the template. Any failure
        // gives a marker text instead of an error, so the caller's comparison fails and shows it.
        const QString tpl = dir.filePath(QStringLiteral("body.rtf"));
        RecordingCallback callback;
        addTexts(callback);
        if (!writeFile(tpl, "{\\rtf1 " + body + "}") || generate(tpl, &callback) != 0)
            return "<not rendered>";
        // Strips the wrapper again: "{\rtf1 " is 7 bytes and the closing brace 1, so 8 bytes go in
        // total. A certificate "{\rtf1 x}" of 9 bytes yields mid(7, 1), that is "x". This holds
        // only while the generator copies the wrapper unchanged and appends nothing after it.
        const QByteArray out = readFile(certificate());
        return out.mid(7, out.size() - 8);
    }

    // Path of the file the generator blames for a failure; refused() compares it with the full
    // path in the run's folder.
    QString lastErrorArg;
};

// The hex data of every picture replaced by one line "<image data>".
QByteArray withoutImageData(QByteArray rtf)
{
    // Group 1 keeps the picture's header line, so type and size stay part of the comparison. Only
    // lower-case hex digits match; upper-case data would be left in place and show up as a
    // difference.
    static const QRegularExpression data(QStringLiteral("(\\{\\\\pict[^\\n]*\\n)[0-9a-f\\n]+\\}"));
    // The character class also consumes the line break before the closing brace, so the
    // replacement puts one back. Latin-1 maps each byte to one character and back, which leaves
    // the rest of the document unchanged.
    return QString::fromLatin1(rtf).replace(data, QStringLiteral("\\1<image data>\n}")).toLatin1();
}

QByteArray sessionText()
{
    return readFile(fixture("session.xml"));
}

// The session with one element's content replaced.
QByteArray sessionWith(const QByteArray& from, const QByteArray& to)
{
    // Replaces each occurrence of the text. If it is not found, the session comes back unchanged
    // and without notice, so the search text has to match the fixture exactly.
    QByteArray text = sessionText();
    return text.replace(from, to);
}

QString unrtfText(const QString& szFile)
{
    // Needs the external program unrtf on the search path.
    QProcess process;
    // unrtf writes the pictures it finds into its working folder.
    process.setWorkingDirectory(QFileInfo(szFile).absolutePath());
    process.start(QStringLiteral("unrtf"), {QStringLiteral("--text"), szFile});
    // False both when the program could not be started and when it takes longer than a minute. The
    // marker returned then satisfies any "does not contain" check, so callers need at least one
    // check for text that must be present.
    if (!process.waitForFinished(60000))
        return QStringLiteral("<unrtf did not run>");
    return QString::fromLatin1(process.readAllStandardOutput());
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills a table, and the slot of
// the same name without that ending runs once per row, reading its columns with QFETCH by name and
// type.
class TstQoPekCertificate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void golden()
    {
        // The full path through the generator: fixture session, image and template in, one RTF
        // out. The document is compared without the image data, and the picture is then checked on
        // its own.
        CertificateRun run;
        QVERIFY(run.dir.isValid());
        QVERIFY(run.prepare(sessionText()));
        RecordingCallback callback;
        addTexts(callback);
        QCOMPARE(run.generate(fixture("template.rtf"), &callback), 0L);
        const QByteArray written = readFile(run.certificate());
        // Setting this variable rewrites the golden file in the test data folder from the current
        // output, after which the comparison below passes whatever was rendered. Use it only for
        // an intended change, and look at the difference in the file afterwards.
        if (qEnvironmentVariableIsSet("QOPEK_UPDATE_GOLDEN"))
            QVERIFY(writeFile(fixture("golden.rtf"), withoutImageData(written)));
        QCOMPARE(withoutImageData(written), readFile(fixture("golden.rtf")));

        // The picture is the test's PNG file, byte for byte.
        static const QRegularExpression data(QStringLiteral("\\{\\\\pict[^\\n]*\\n([0-9a-f\\n]+)\\}"));
        const auto match = data.match(QString::fromLatin1(written));
        QVERIFY(match.hasMatch());
        // fromHex skips characters that are not hex digits, so the line breaks inside the data do
        // no harm.
        QCOMPARE(QByteArray::fromHex(match.captured(1).toLatin1()), readFile(fixture("pek_SBH_1_0.png")));
        // Each text asked once, on the generator's thread.
        QCOMPARE(callback.calls.filter(QStringLiteral("getTextForId:PEK_CERT_RESULT_OK|")).size(), 1);
    }

    // What a template can do, each row a small template over the same session.
    void blocks_data()
    {
        // Expected values follow from session.xml, so editing that fixture can break many rows at
        // once. Indexes in the template paths count from 0: tests.0 is the SBH test and tests.1
        // the SG test.
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("per test") << QByteArray("{% for t in tests %}[{{ t.type }} {{ t.verdict }}]{% endfor %}")
                                  << QByteArray("[SBH result OK][SG result not OK]");
        QTest::newRow("failed test and its message")
            << QByteArray("{% for t in tests %}{% if t.failed %}{{ t.name }}: {{ t.message }}{% endif %}{% endfor %}")
            << QByteArray("SG - \\{fast\\}: The speed monitoring did not respond.");
        // The if drops values without text, but "-----" is text and therefore shown, here with an
        // empty limit and no error.
        QTest::newRow("per value, empty ones left out")
            << QByteArray("{% for t in tests %}{% for v in t.values %}{% if v.value %}"
                          "[{{ v.label }}|{{ v.value }}|{{ v.unit }}|{{ v.limit }}|{{ v.error }}]"
                          "{% endif %}{% endfor %}{% endfor %}")
            << QByteArray("[Tolerance|0.500|mm|0.500|false][Max speed|2512.5|mm/min|2000.000|true]"
                          "[Reaction time|-----|s||false]");
        // Without the if on the value, the loop gives four entries where the row above shows
        // three.
        QTest::newRow("values that cannot be judged")
            << QByteArray("{% for t in tests %}{% for v in t.values %}[{{ v.judged }}]{% endfor %}{% endfor %}")
            << QByteArray("[true][false][true][false]");
        // The value is 2512.5 and becomes 2513: a half is rounded up here, where rounding to the
        // even neighbour would give 2512.
        QTest::newRow("value formatted") << QByteArray("{{ tests.1.values.0.value|floatformat:0 }}")
                                         << QByteArray("2513");
        // The second axis has no drive name and no SBH limit. A lookup that finds nothing renders
        // as empty text, hence the leading colon and the double one.
        QTest::newRow("per axis, sections joined by drive and axis")
            << QByteArray("{% for a in axesNcGL %}[{{ a.drive }}:{{ a.configPlan.ConfigNcGLAxisSpindle }}:"
                          "{{ a.functions.FctNcGLSBHLimit }}:{{ a.checksums.CheckSumsAxSpecNcGLNC }}]{% endfor %}")
            << QByteArray("[SERVO_X1:X1:0.5:0, 0, 1][:EL1::0, 0, 6]");
        QTest::newRow("per drive") << QByteArray("{% for d in axesDbGL %}[{{ d.drive }}:{{ d.configPlan.ConfigDbGLAxisSpindle }}:"
                                                 "{{ d.driveFunctions.FctDbGL_p9501 }}:"
                                                 "{% for p in d.parameters.list %}{{ p.number }}={{ p.value }}{% endfor %}]"
                                                 "{% endfor %}")
                                   << QByteArray("[SERVO_Y1:Y1:0.5:p9556=100]");
        QTest::newRow("per control unit")
            << QByteArray("{% for u in controlUnits %}[{{ u.info.CtrlDrvDevCUIdentifier }}:"
                          "{{ u.checksums.CheckSumDrvDevCU_r9781_0 }}]{% endfor %}")
            << QByteArray("[CU_1:439041101]");
        QTest::newRow("readable labels") << QByteArray("{% for r in axesNcGL.0.configPlan.rows %}[{{ r.label }}]{% endfor %}")
                                         << QByteArray("[Axis spindle][Drive identifier][Drive r9770[0..3]]");
        // The session's ModificationCertificateSkip element has no content, yet its if is taken:
        // being there is what counts. A name that gives nothing is false, so the "not" branch
        // shows.
        QTest::newRow("skip elements")
            << QByteArray("{% if skip.ModificationCertificateSkip %}left out{% endif %}"
                          "{% if not skip.CheckSumNCKSPLSkipSection %}, shown{% endif %}")
            << QByteArray("left out, shown");
        // The reason for SE has a text in addTexts(), the one for XS does not and appears as its
        // id in angle brackets.
        QTest::newRow("type not run, its section skipped")
            << QByteArray("{% for n in notRun %}[{{ n.type }}:{{ n.reason }}:{{ n.sectionSkipped }}]{% endfor %}")
            << QByteArray("[SE:not configured:false][XS:<TEST_NOT_RUN>:true]");
        // Ids are translated both where the template asks for them and inside session values; the
        // last value mixes one known and one unknown id.
        QTest::newRow("text ids of the session and the template")
            << QByteArray("{{ text.PEK_CERT_TITLE }}|{{ machine.MachineSeriesMachineStartup }}|"
                          "{{ lists.ConfigurationPlanNcGL.1.ConfigNcGLMeasuringSystem }}")
            << QByteArray("Certificate|Yes|incremental/<IMS_ABS>");
        // Braces and the backslash are RTF syntax, so each gets a backslash in front. Unescaped, a
        // brace in a machine name would open or close a group and upset the document.
        QTest::newRow("escaping") << QByteArray("{{ machine.MachineDesignation }}")
                                  << QByteArray("Mill \\{7\\} back\\\\side");
        // RTF writes a character as a signed 16-bit number, followed by a substitute for readers
        // without Unicode, here "?". Beyond 16 bits, both UTF-16 surrogates are written: -10179 +
        // 65536 = 0xD83D and -8704 + 65536 = 0xDE00, together U+1F600.
        QTest::newRow("beyond 7 bit") << QByteArray("{{ machine.MachineManufacturer }}")
                                      << QByteArray("M\\u252?ller \\u8364?-Werk \\u-10179?\\u-8704?");
        // The space after \line ends the control word and is not part of the text.
        QTest::newRow("line feed") << QByteArray("{{ control.ControlNCKSoftwareRelease }}")
                                   << QByteArray("V04.95\\line GL02");
        // The two bytes are "ä" in UTF-8, U+00E4 or 228, so the template's own text is read as
        // UTF-8 and encoded like a value.
        QTest::newRow("template text beyond 7 bit") << QByteArray("\xc3\xa4 {{ general.TestDate|default:\"-\" }}")
                                                    << QByteArray("\\u228? -");
        // The three lists are separate: alarms, alarms that were expected but missing, and alarms
        // that failed.
        QTest::newRow("disabled alarm left out")
            << QByteArray("{% for a in tests.0.alarms %}[{{ a.number }}]{% endfor %}"
                          "{% for a in tests.1.missingAlarms %}[missing {{ a.number }}]{% endfor %}"
                          "{% for a in tests.1.failedAlarms %}[failed {{ a.number }}]{% endfor %}")
            << QByteArray("[27102][missing 27103][failed 201711]");
    }

    void blocks()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, expected);
        CertificateRun run;
        QVERIFY(run.prepare(sessionText()));
        QCOMPARE(run.renderBody(body), expected);
    }

    // The image is embedded at the page's text width; without it the
    // certificate says why, and the job still succeeds.
    void images_data()
    {
        QTest::addColumn<QByteArray>("graph");
        QTest::addColumn<bool>("withImage");
        QTest::addColumn<QByteArray>("expected"); // the picture's start, or the note
        // The page set up in images() leaves 12000 - 1000 - 1500 = 9500 twips. The picture is 40 x
        // 20 pixels, so its height is 9500 * 20 / 40 = 4750. The hex digits at the end begin the
        // PNG signature.
        QTest::newRow("present") << QByteArray("pek_SBH_1_0.png") << true
                                 << QByteArray("{\\pict\\pngblip\\picw40\\pich20\\picwgoal9500\\pichgoal4750\n89504e47");
        QTest::newRow("missing") << QByteArray("pek_SBH_1_0.png") << false
                                 << QByteArray("The trace image pek_SBH_1_0.png is missing.");
        QTest::newRow("no recording") << QByteArray() << true << QByteArray("No recording.");
        QTest::newRow("outside the folder") << QByteArray("../certificate/pek_SBH_1_0.png") << true
                                            << QByteArray("The trace image ../certificate/pek_SBH_1_0.png is missing.");
        // atcert.xml is the session itself and does exist in the folder, so this row shows that
        // the content has to be a PNG, not just that a file is found.
        QTest::newRow("not a PNG") << QByteArray("atcert.xml") << true
                                   << QByteArray("The trace image atcert.xml is missing.");
        // 20 x 400 pixels: at most 7200 twips high, narrower in proportion.
        QTest::newRow("tall image") << QByteArray("tall.png") << true
                                    << QByteArray("{\\pict\\pngblip\\picw20\\pich400\\picwgoal360\\pichgoal7200\n89504e47");
    }

    void images()
    {
        QFETCH(QByteArray, graph);
        QFETCH(bool, withImage);
        QFETCH(QByteArray, expected);
        CertificateRun run;
        QVERIFY(run.prepare(sessionWith("<SBHGraph type=\"PNG\">pek_SBH_1_0.png</SBHGraph>",
                                        "<SBHGraph type=\"PNG\">" + graph + "</SBHGraph>"),
                            withImage));
        QByteArray tall = readFile(fixture("pek_SBH_1_0.png"));
        // Bytes 16 to 23 of a PNG hold width and height, big-endian: 0x14 = 20 and 0x190 = 400. At
        // full text width the height would be 190000 twips; the limit of 7200 gives a width of
        // 7200 * 20 / 400 = 360. The checksum is not renewed, so the row also relies on the
        // generator taking the size from the header as it stands.
        tall.replace(16, 8, QByteArray::fromHex("0000001400000190"));
        QVERIFY(writeFile(run.dir.filePath(QStringLiteral("tall.png")), tall));
        // The page leaves 9500 twips of text width; the image keeps its proportions.
        const QByteArray page = "\\paperw12000\\margl1000\\margr1500 ";
        const QByteArray out = run.renderBody(page + "{% if tests.0.image.present %}{{ tests.0.image.rtf }}"
                                                     "{% else %}{{ tests.0.image.note }}{% endif %}");
        QVERIFY2(out.startsWith(page), out.constData());
        QCOMPARE(out.mid(page.size(), expected.size()), expected);
        // For a picture only the start is given, so the closing brace is checked instead of the
        // long data. A note has to be the complete rest of the output.
        if (expected.startsWith("{"))
            QVERIFY(out.endsWith("}"));
        else
            QCOMPARE(out.size(), page.size() + expected.size());
    }

    // Both shipped templates over a small session, read back by unrtf.
    void shippedTemplates_data()
    {
        QTest::addColumn<QString>("templateFile");
        QTest::newRow("machine") << shipped("atcerttpl_eng.rtf");
        QTest::newRow("fail-safe PLC") << shipped("atcerttpl_fplc_eng.rtf");
    }

    void shippedTemplates()
    {
        QFETCH(QString, templateFile);
        CertificateRun run;
        // Copies only the SBH image. The SG image is therefore missing, which gives the note
        // looked for below and leaves exactly one picture in the document.
        QVERIFY(run.prepare(sessionText()));
        RecordingCallback callback;
        addTexts(callback);
        QCOMPARE(run.generate(templateFile, &callback), 0L);
        const QByteArray rtf = readFile(run.certificate());
        const QString text = unrtfText(run.certificate());
        for (const char* expected : {"SBH - new", "result OK", "SG - {fast}", "result not OK",
                                     "The speed monitoring did not respond.", "0.500", "mm/min", "2512.5",
                                     "2000.000", "27102", "27103", "201711", "SERVO_X1", "5AFE0001H",
                                     "4F1C2D3EH", "not configured", "The trace image pek_SG_1_0.png is missing.",
                                     "not judged"}) {
            // Prints the whole text on failure. These checks also guard the "does not contain"
            // ones further down, because a failed unrtf run would already stop here.
            QVERIFY2(text.contains(QLatin1String(expected)), qPrintable(QLatin1String(expected) + "\n" + text));
        }
        QCOMPARE(rtf.count("\\pngblip"), 1); // the one image present
        QVERIFY(rtf.contains("\\trowd") && rtf.contains("\\cell") && rtf.contains("\\row"));
        QVERIFY(rtf.contains("\\pagebb"));
        // The modification section is skipped; the types not run skip XS.
        QVERIFY2(!text.contains(QStringLiteral("Modification of the machine")), qPrintable(text));
        // The heading has no entry in addTexts(), so it would show as its id. XS has its section
        // skipped, whereas SE was not run either but keeps its section.
        QVERIFY2(!text.contains(QStringLiteral("<PEK_TREE_XS>")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("<PEK_TREE_SE>")), qPrintable(text));
        // Every tag rendered.
        QVERIFY(!rtf.contains("{{") && !rtf.contains("{%"));
    }

    // Without skip elements (as with [debug] "showSkippedSections") every section shows.
    void shippedWithoutSkipElements()
    {
        CertificateRun run;
        QByteArray session = sessionText();
        // Indentation and line break are part of the search text. If the fixture is formatted
        // differently nothing is removed, and the checks at the end fail.
        session.replace("  <ModificationCertificateSkip type=\"SkipElement\"></ModificationCertificateSkip>\n", "");
        session.replace("  <ExternalStopSkipSection type=\"SkipElement\"></ExternalStopSkipSection>\n", "");
        QVERIFY(run.prepare(session));
        RecordingCallback callback;
        // No texts were added to the callback, so every id it is asked for appears in angle
        // brackets.
        QCOMPARE(run.generate(shipped("atcerttpl_eng.rtf"), &callback), 0L);
        const QString text = unrtfText(run.certificate());
        QVERIFY2(text.contains(QStringLiteral("Modification of the machine")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("<PEK_TREE_XS>")), qPrintable(text));
    }

    void refused_data()
    {
        // Each row spoils either the template or the session and leaves the other usable; argFile
        // names the file that has to be blamed.
        QTest::addColumn<QByteArray>("templateText");
        QTest::addColumn<QByteArray>("sessionText");
        QTest::addColumn<long>("maskedCode");
        QTest::addColumn<QString>("argFile");
        const QByteArray good = "{\\rtf1 {{ machine.MachineDesignation }}}";
        QTest::newRow("block not closed") << QByteArray("{\\rtf1 {% for t in tests %}x}") << sessionText()
                                          << 0x80000101L << "tpl.rtf";
        QTest::newRow("unknown tag") << QByteArray("{\\rtf1 {% frobnicate %}}") << sessionText() << 0x80000101L
                                     << "tpl.rtf";
        QTest::newRow("unknown filter") << QByteArray("{\\rtf1 {{ tests|frobnicate }}}") << sessionText()
                                        << 0x80000101L << "tpl.rtf";
        // Well-formed XML, 300 elements deep below the root, so it is the depth alone that is
        // refused.
        QByteArray deep = "<AcceptanceTestResults>";
        for (int i = 0; i < 300; ++i)
            deep += "<a>";
        for (int i = 0; i < 300; ++i)
            deep += "</a>";
        deep += "</AcceptanceTestResults>";
        QTest::newRow("session nested too deep") << good << deep << 0x80000101L << "atcert.xml";
        // The cut has to fall inside the document, so the fixture must stay longer than 2000
        // bytes.
        QTest::newRow("session cut off") << good << sessionText().left(2000) << 0x80000101L << "atcert.xml";
    }

    void refused()
    {
        QFETCH(QByteArray, templateText);
        QFETCH(QByteArray, sessionText);
        QFETCH(long, maskedCode);
        QFETCH(QString, argFile);
        CertificateRun run;
        // The image is left out because the job is expected to fail anyway.
        QVERIFY(run.prepare(sessionText, false));
        const QString tpl = run.dir.filePath(QStringLiteral("tpl.rtf"));
        QVERIFY(writeFile(tpl, templateText));
        const long code = run.generate(tpl, nullptr);
        // Keeps the top bit and the low ten bits and ignores those between: 0x80050101 would count
        // as 0x80000101. Working on unsigned values also removes the sign extension a negative
        // code has where long is 64 bits wide. The helper's own codes 1 and 2 lack the top bit and
        // therefore fail.
        QCOMPARE(static_cast<unsigned long>(code) & 0xffffffffUL & 0x800003ffUL, static_cast<unsigned long>(maskedCode));
        QCOMPARE(run.lastErrorArg, run.dir.filePath(argFile));
        // A refused job must leave no file behind, not even a partly written one.
        QVERIFY(!QFile::exists(run.certificate()));
    }
};

// Creates a QCoreApplication, which gives QSignalSpy::wait() its event loop without needing a
// display. The moc file is included because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TstQoPekCertificate)
#include "tst_qopekcertificate.moc"
