// The I/M programme editors and what the I/M dialogs share.
#include "ui/wizard/im_programs.hpp"

#include "core/text.hpp"
#include "scenario/im_names.hpp"

#include <map>

namespace zanto::ui::wizard {

namespace {

std::map<int, IMDlgCounts>& counts_by_dialog() {
    static std::map<int, IMDlgCounts> m;
    return m;
}

void enable(platform::DialogRecord& rec, int id, bool on) {
    platform::DialogSetLogical(rec, id, on, platform::kAttrEnabled);
}

}  // namespace

IMDlgCounts& IMDialogCounts(int dialog_id) { return counts_by_dialog()[dialog_id]; }
bool IMDlgBusy(int dialog_id) { return IMDialogCounts(dialog_id).busy; }
void IMSetDlgBusy(int dialog_id, bool busy) { IMDialogCounts(dialog_id).busy = busy; }
void IMResetDialogCounts() { counts_by_dialog().clear(); }

void IMSetDlgButtons(platform::DialogRecord& rec, bool clean, bool cancel_also, bool valid) {
    enable(rec, kIMDone, clean && valid);
    enable(rec, kIMCancel, cancel_also || !clean);
    enable(rec, kIMApply, valid && !clean);
}

void IMShowValidation(platform::DialogRecord& rec, int id, std::string_view text) {
    const std::string_view shown = text.substr(0, std::min<std::size_t>(text.size(), 256));
    platform::DialogSetText(rec, id, shown);
    platform::DialogSetColors(rec, id, kIMValidationRed, kIMValidationBack);
    platform::DialogSetVisible(rec, id, !Trim(shown).empty());
}

bool IMCheckProgram(const scenario::IMProgram& prog, std::string& text, std::size_t text_len) {
    std::string t = "Validation errors on form:";
    bool ok = true;
    auto fail = [&](std::string_view msg) {
        t += "\r\n";
        t += msg;
        ok = false;
    };
    if (Trim(prog.description).empty()) {
        fail("Program description empty");
    } else {
        const std::string up = UpperCase(prog.description);
        if (up.find("EMPTY") != std::string::npos || up.find("PLACEHOLDER") != std::string::npos)
            fail("Program description must not include words EMPTY or PLACEHOLDER");
    }
    if (prog.start_year < 1980 || prog.start_year > 2040) fail("Start year invalid or out of range 1980 to 2040");
    if (prog.start_month < 1 || prog.start_month > 12) fail("Start month out of range");
    if (prog.subprogram_count < 1) fail("No subprograms");
    else if (prog.subprogram_count > scenario::kIMSubprogMax) fail("Too many subprograms");
    text = ok ? std::string(" ") : t.substr(0, text_len);
    return ok;
}

std::string IMProgramListText(const scenario::IMProgram& prog) {
    std::string line(TrimRight(prog.description));
    line += "      ";
    if (prog.subprogram_count >= 1) {
        if (auto n = scenario::IM_FREQ_NAME().name(prog.subprog(1).frequency)) line += TrimRight(*n);
    }
    return line;
}

bool IMEditProgramTable() { return false; }

}  // namespace zanto::ui::wizard
