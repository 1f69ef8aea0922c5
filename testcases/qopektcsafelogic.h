#pragma once
// The inputs and outputs of the NC's safe programmable logic: the operator
// switches the safe inputs one after the other while the trace records them
// at their terminals and in the logic, with the logic's outputs and their
// terminals.

#include "qopektccommon.h"

#include <QVector>

class QoPekTest;

// The recorded words of one run, bit n-1 for input or output n.
struct QoPekTcSafeLogicRecording
{
    enum Word { InputTerminals, Inputs, Outputs, OutputTerminals, WordCount };
    struct Row
    {
        double dTime = 0.0;
        quint32 words[WordCount] = {};
    };
    QVector<Row> rows;
    bool bRead = false; // the file was read and holds every word

    // Reads a recorded-trace file: its rows name only the signals whose value
    // changed, the words are its capture setup's signals 1 to 4.
    static QoPekTcSafeLogicRecording read(const QString& szFile);
};

class QoPekTcSafeLogicInputsOutputs : public QoPekTcCommon
{
public:
    explicit QoPekTcSafeLogicInputsOutputs(QoPekTest* pParent, QoPekTcSectionLayouts* pLayouts = nullptr);
    static const QoPekTcTypeInfo& info();

    // How long the logic may take to follow an input, and an output terminal the logic.
    static constexpr double s_dFollowWithin = 0.1;

    // The safe logic is the NC's: without a drive the recording takes the
    // NC's cycles and the catalogue's settings.
    long getTraceSettings(QoPekTraceSettings& rSettings) override;
    // Takes the recording over: which inputs reached the logic and which
    // outputs switched and followed it, against all the NC's inputs and outputs.
    void onTraceDataCollected() override;

protected:
    // Ends when the recording time is over, not at a standstill.
    bool stopsAtStandstill() const override { return false; }
    bool acceptsDrive(const QoPekDrive& drive) const override;
    // Every input reached the logic and every output switched and followed it.
    void judgeRecording(QoPekTcVerdict& rVerdict) const override;

private:
    struct Judged
    {
        bool bJudgeable = false;
        QString szWhyNot;     // a text id when not judgeable
        int iCount = 0;       // inputs and outputs of the NC
        QStringList inputs;   // tested: reached the logic
        QStringList outputs;  // tested: switched and followed at the terminal
        QStringList messages; // what failed, in the order of the inputs and outputs
    };
    Judged judge() const;
    // The NC's number of safe inputs and outputs of its logic; 0 when unknown.
    int ioCount() const;

    QoPekTcSafeLogicRecording m_recording;
};
