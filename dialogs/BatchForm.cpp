#include "dialogs/BatchForm.h"

namespace fendrel {

using ops::BatchConflict;
using ops::BatchFailure;
using ops::BatchState;

const wchar_t* ConflictTextId(BatchConflict conflict) {
    switch (conflict) {
        case BatchConflict::OutsideSubnet:
            return L"batch_conflict_outside";
        case BatchConflict::Planned:
            return L"batch_conflict_planned";
        case BatchConflict::Gateway:
            return L"batch_conflict_gateway";
        case BatchConflict::Dns:
            return L"batch_conflict_dns";
        case BatchConflict::Appliance:
            return L"batch_conflict_appliance";
        case BatchConflict::Host:
            return L"batch_conflict_host";
        case BatchConflict::None:
            break;
    }
    return L"batch_state_waiting";
}

const wchar_t* InputRefusalTextId(const ops::BatchPlan& plan) {
    if (plan.refusal.empty()) return nullptr;
    switch (plan.refusedInput) {
        case 0:
            return L"batch_bad_start";
        case 1:
            return L"batch_bad_mask";
        case 2:
            // The wired check passed or failed: either way the gateway is what to fix.
            return L"batch_bad_gateway";
        case 3:
            return L"batch_bad_dns";
        default:
            return L"batch_no_selection";
    }
}

const wchar_t* StateTextId(const ops::BatchRow& row) {
    switch (row.state) {
        case BatchState::Waiting:
            return L"batch_state_waiting";
        case BatchState::Writing:
            return L"batch_state_writing";
        case BatchState::Restarting:
            return L"batch_state_restarting";
        case BatchState::ReadingBack:
            return L"batch_state_reading";
        case BatchState::Back:
            return L"batch_state_back";
        case BatchState::Unchanged:
            return L"batch_state_unchanged";
        case BatchState::NotAttempted:
            return L"batch_state_not_attempted";
        case BatchState::Failed:
            break;
    }
    switch (row.failure) {
        case BatchFailure::Refused:
            return L"batch_failed_refused";
        case BatchFailure::NotSent:
            return L"batch_failed_not_sent";
        case BatchFailure::NotUp:
            return L"batch_failed_not_up";
        case BatchFailure::NotSeen:
            return L"batch_failed_not_seen";
        case BatchFailure::OtherSettings:
            return L"batch_failed_other";
        case BatchFailure::NoAnswer:
        case BatchFailure::None:
            break;
    }
    return L"batch_failed_no_answer";
}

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
                continue;
        }
        ++counts.settled;
    }
    return counts;
}

int PercentDone(const std::vector<ops::BatchRow>& rows) {
    if (rows.empty()) return 0;
    return static_cast<int>(CountRows(rows).settled * 100 / rows.size());
}

std::wstring FillText(std::wstring text, std::wstring_view name, const std::wstring& value) {
    const std::wstring field = L"{" + std::wstring(name) + L"}";
    for (std::size_t at = text.find(field); at != std::wstring::npos; at = text.find(field, at + value.size()))
        text.replace(at, field.size(), value);
    return text;
}

}  // namespace fendrel
