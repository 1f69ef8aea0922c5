/*
 * Sets the start values of the page command data and its step items, and leaves copying and
 * destruction to their members.
 */
#include "qopekpagecmddata.h"

QoPekPageCmdStepItem::QoPekPageCmdStepItem()
    : m_szStepTyp(QLatin1String("")), m_bStepTextFromTemplate(false), m_bNoSelectionPossible(false)
{
}

QoPekPageCmdStepItem::QoPekPageCmdStepItem(const QoPekPageCmdStepItem& other) = default;

QoPekPageCmdStepItem& QoPekPageCmdStepItem::operator=(const QoPekPageCmdStepItem& other) = default;

QoPekPageCmdStepItem::~QoPekPageCmdStepItem() = default;

// Flags start false and numbers at zero, except for m_bTraceScaleTogether and m_bMsgBoxCloseAuto,
// which start true, and m_iStepForCollection, which starts at 99. A plain number or flag missing
// here has no defined value unless its declaration gives one.
QoPekPageCmdData::QoPekPageCmdData()
    : m_lTraceSampleRateFactor(0)
    , m_lTraceSampleTimeLimitMs(0)
    , m_lTraceStartTriggerDelayMs(0)
    , m_dTraceStartTriggerLevel(0.0)
    , m_bTraceShowMarker(false)
    , m_bTraceScaleTogether(true)
    , m_bMsgBoxCloseAuto(true)
    , m_iPekTestModeNeeded(0)
    , m_bCollectAlarms(false)
    , m_bHasAlarmViewer(false)
    , m_bHasStatusItems(false)
    , m_bReservedFlag(false)
    , m_bHasAxisSelection(false)
    , m_iStepForCollection(99)
    , m_iActiveStep(0)
    , m_bPromptCollectingDataFromTemplate(false)
    , m_bSettingsAvailable(false)
{
}

// The status-item vector's own copy operations clone the items.
QoPekPageCmdData::QoPekPageCmdData(const QoPekPageCmdData& other) = default;

QoPekPageCmdData& QoPekPageCmdData::operator=(const QoPekPageCmdData& other) = default;

QoPekPageCmdData::~QoPekPageCmdData() = default;
