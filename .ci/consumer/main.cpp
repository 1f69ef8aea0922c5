// Constructs the logic from the installed package in the installed HMI tree
// and checks that it finds the test-case plug-in and the catalogue.

#include <qohmifileaccessqt.h>
#include <qopekcallbackifc.h>
#include <qopeklogic.h>

#include <QCoreApplication>
#include <QTextStream>

namespace {

// Runs the logic once without a user interface: main points the file access at the installed tree
// before it constructs the logic, and hands the logic a callback that returns text ids as their
// own text and writes errors to stderr. Two answers of the initialised logic are printed and
// decide the exit code.
class PlainCallback : public QoPekCallbackIfc
{
public:
    QString getTextForId(const QString& szTextId, int, int, const QString&) override { return szTextId; }
    void setProgress(const QString&, int) override {}
    void showError(const QString& szTitle, const QString& szText, const QString&) override
    {
        QTextStream(stderr) << szTitle << ": " << szText << Qt::endl;
    }
    void showNote(const QString&, const QString&, const QStringList&, const QString&, const QString&) override {}
    void showMessage(const QString&, const QString&, const QString&) override {}
    void showShortMessage(const QString&, const QString&) override {}
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QoHmiFileAccessQt::setHmiRoot(QStringLiteral(QOPEK_INSTALLED_HMI));
    PlainCallback callback;
    QoPekLogic logic(&callback);
    logic.initLogic();
    out << "test-case library: " << (logic.hasTestCaseLibrary() ? "loaded" : "missing") << Qt::endl;
    out << "test list entries: " << logic.getLastTestIdx() + 1 << Qt::endl;
    // The last index is one below the count, so success needs at least three entries; two entries
    // give index 1 and exit code 1.
    return logic.hasTestCaseLibrary() && logic.getLastTestIdx() > 1 ? 0 : 1;
}
