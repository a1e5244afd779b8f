/*
 * Maps batch plans and rows to language item ids, tones and skin colour names, and derives the
 * run's totals from its rows. The functions keep no state, so a result depends on the arguments
 * alone. ToneOf is the link between display and arithmetic: ToneColour turns its tone into a
 * colour, while CountRows uses the same tone to sort rows into done, failed and skipped, and
 * PercentDone builds on those counts.
 */
#include "dialogs/BatchForm.h"

namespace fendrel {

using ops::BatchConflict;
using ops::BatchFailure;
using ops::BatchState;

const char* ConflictTextId(BatchConflict conflict) {
    switch (conflict) {
        case BatchConflict::OutsideSubnet:
            return "batch_conflict_outside";
        case BatchConflict::Planned:
            return "batch_conflict_planned";
        case BatchConflict::Gateway:
            return "batch_conflict_gateway";
        case BatchConflict::Dns:
            return "batch_conflict_dns";
        case BatchConflict::Appliance:
            return "batch_conflict_appliance";
        case BatchConflict::Local:
            return "batch_conflict_local";
        case BatchConflict::Unchecked:
            return "batch_conflict_unchecked";
        case BatchConflict::Host:
            return "batch_conflict_host";
        case BatchConflict::None:
            break;
    }
    // An address without a conflict reads as a row that is waiting for its turn.
    return "batch_state_waiting";
}

bool CanStart(const ops::BatchPlan& plan) {
    if (plan.ok()) return true;
    // A refused input or an empty plan never starts, and the loop below would otherwise let an
    // empty plan through.
    if (!plan.refusal.empty() || plan.entries.empty()) return false;
    // One real conflict blocks the whole plan: entries None and Unchecked may start, None and
    // Gateway may not.
    for (const ops::BatchEntry& e : plan.entries)
        if (e.conflict != BatchConflict::None && e.conflict != BatchConflict::Unchecked) return false;
    return true;
}

const char* InputRefusalTextId(const ops::BatchPlan& plan) {
    if (plan.refusal.empty()) return nullptr;
    // Values 0 to 3 follow the order of kGroupPanels; any other value falls to the missing
    // selection.
    switch (plan.refusedInput) {
        case 0:
            return "batch_bad_start";
        case 1:
            return "batch_bad_mask";
        case 2:
            // The wired check passed or failed: either way the gateway is what to fix.
            return "batch_bad_gateway";
        case 3:
            return "batch_bad_dns";
        default:
            return "batch_no_selection";
    }
}

const char* StateTextId(const ops::BatchRow& row) {
    switch (row.state) {
        case BatchState::Waiting:
            return "batch_state_waiting";
        case BatchState::Writing:
            return "batch_state_writing";
        case BatchState::Restarting:
            return "batch_state_restarting";
        case BatchState::ReadingBack:
            return "batch_state_reading";
        case BatchState::Back:
            return "batch_state_back";
        case BatchState::Unchanged:
            return "batch_state_unchanged";
        case BatchState::NotAttempted:
            return "batch_state_not_attempted";
        case BatchState::Failed:
            break;
    }
    // Reached only by Failed rows, so the failure reason is ignored in every other state.
    switch (row.failure) {
        case BatchFailure::Refused:
            return "batch_failed_refused";
        case BatchFailure::NotSent:
            return "batch_failed_not_sent";
        case BatchFailure::NotUp:
            return "batch_failed_not_up";
        case BatchFailure::NotSeen:
            return "batch_failed_not_seen";
        case BatchFailure::OtherSettings:
            return "batch_failed_other";
        case BatchFailure::NoAnswer:
        // A failed row that carries no reason reads as unanswered.
        case BatchFailure::None:
            break;
    }
    return "batch_failed_no_answer";
}

// CountRows sorts by this tone, so moving a state to another tone also changes the totals and the
// percentage.
RowTone ToneOf(BatchState state) {
    switch (state) {
        case BatchState::Waiting:
            return RowTone::Normal;
        case BatchState::Writing:
        case BatchState::Restarting:
        case BatchState::ReadingBack:
            return RowTone::Busy;
        case BatchState::Back:
        case BatchState::Unchanged:
            return RowTone::Good;
        case BatchState::Failed:
            return RowTone::Bad;
        case BatchState::NotAttempted:
            break;
    }
    return RowTone::Muted;
}

RowTone ToneOf(BatchConflict conflict) {
    // Unchecked is coloured as bad too, although CanStart lets it pass.
    return conflict == BatchConflict::None ? RowTone::Normal : RowTone::Bad;
}

const wchar_t* ToneColour(RowTone tone) {
    switch (tone) {
        case RowTone::Busy:
        case RowTone::Good:
            return L"accent";
        case RowTone::Bad:
            return L"error";
        case RowTone::Muted:
            return L"text_secondary";
        case RowTone::Normal:
            break;
    }
    return L"text";
}

BatchCounts CountRows(const std::vector<ops::BatchRow>& rows) {
    BatchCounts counts;
    for (const ops::BatchRow& row : rows) {
        const auto in = [&row](BatchState state) { return row.state == state ? 1u : 0u; };
        counts.writing += in(BatchState::Writing);
        counts.restarting += in(BatchState::Restarting);
        counts.confirming += in(BatchState::ReadingBack);
        // Written: past its write, or settled after one (not an unchanged or skipped row).
        counts.written +=
            in(BatchState::Restarting) + in(BatchState::ReadingBack) + in(BatchState::Back) + in(BatchState::Failed);
        switch (ToneOf(row.state)) {
            case RowTone::Good:
                ++counts.done;
                break;
            case RowTone::Bad:
                ++counts.failed;
                break;
            case RowTone::Muted:
                ++counts.skipped;
                break;
            case RowTone::Normal:
            case RowTone::Busy:
                // Continues the for loop, not the switch, so waiting and in-flight rows skip the
                // settled count below.
                continue;
        }
        ++counts.settled;
    }
    return counts;
}

int PercentDone(const std::vector<ops::BatchRow>& rows) {
    // Guards the division below against zero rows.
    if (rows.empty()) return 0;
    const BatchCounts counts = CountRows(rows);
    // A row is worth three steps, and a waiting or writing row adds none. One row each in Back,
    // ReadingBack, Restarting and Waiting gives 3 + 2 + 1 = 6 of 12, or 50. Failed and skipped
    // rows are settled as well, so a run with failures still reaches 100.
    const std::size_t steps = counts.settled * 3 + counts.confirming * 2 + counts.restarting;
    // Integer division rounds down, so 100 appears only once every row is settled.
    return static_cast<int>(steps * 100 / (rows.size() * 3));
}

}  // namespace fendrel
