// The report options of the three scenario types, each type's options one
// enumeration named as the scenario file names them (`TalvekReport::
// Detail_Speeds` is "Detail_Speeds"), and one table per type that gives each
// option its name, the report file it writes into and how the program takes
// it. The scenario record keeps one flag per option (`ScenRec::talvek_rpt`
// and its kin, indexed by the enumeration); the reader, the writer of the
// scenario file, the wizard's output pages, the run's report files and the
// report writers all name an option by its enumerator.
//
// The tables are in the order in which the scenario file lists the options
// (the scenario file writer writes a scenario's options in this order), and
// the names are the scenario file's stored form: a file written before reads
// the same.
#pragma once

#include "core/index_types.hpp"
#include "core/table.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace zanto::scenario {

// TALVEK: the planning tables (.tvk, .csv, .bcd.csv, .ctf), the weighted
// activity file (.wt) and the detailed inventory records (.tkn.csv).
enum class TalvekReport : int {
    TVK_Standard = 1,
    TVK_HD_Detail,
    None,
    CSV_Standard,
    CSV_ModelYears,
    BCD,
    PYRANTE,
    Weight,
    Detail_ModelYear,
    Detail_TechGroup,
    Detail_Speeds,
};
// ZANTO: the impact files (.bin, .erp) and the rate reports (.rts, .rtl.csv).
enum class ZantoReport : int { BIN = 1, ERP, RTS, RTL };
// QUILMARD: the model-year equations (.out), the calendar-year factors
// (.cyw), the regime fractions (.rg1 to .rg6) and the model-year rates
// (.my1, .my2).
enum class QuilmardReport : int {
    OUT_NoIM = 1,
    OUT_WithIM,
    OUT_TGDetail,
    CYW_NoIM,
    CYW_WithIM,
    CYW_IMBenefits,
    RGn_RegFracs,
    None,
    MYn_ModelYearEF,
};

// How the program takes an option.
enum class OptionUse : std::uint8_t {
    Writes,       // selects tables of its file
    NoTable,      // kept, and no table is written for it (its file is not opened for it)
    Disabled,     // read with a note and not kept; a scenario built in code may still set it
    Placeholder,  // "None": kept, writes nothing; not among the names a refusal lists
};

// The report files of each type, by their place in the type's list of report
// files (run/report_units.cpp), 1 the first.
namespace report_file {
inline constexpr int kTvk = 1, kCsv = 2, kBcd = 3, kCtf = 4, kWt = 5, kTkn = 6;  // TALVEK
inline constexpr int kBin = 1, kErp = 2, kRts = 3, kRtl = 4;                      // ZANTO
inline constexpr int kOut = 1, kCyw = 2, kRg = 3, kMy = 4;                        // QUILMARD
}  // namespace report_file

// One option: its enumerator, its name in the scenario file, its report file
// (report_file::...) and how the program takes it.
template <class Option>
struct ReportOption {
    Option option;
    std::string_view name;
    int file;
    OptionUse use;
};

inline constexpr ReportOption<TalvekReport> kTalvekReports[] = {
    {TalvekReport::TVK_Standard, "TVK_Standard", report_file::kTvk, OptionUse::Writes},
    {TalvekReport::TVK_HD_Detail, "TVK_HD_Detail", report_file::kTvk, OptionUse::Writes},
    {TalvekReport::None, "None", report_file::kTvk, OptionUse::Placeholder},
    {TalvekReport::CSV_Standard, "CSV_Standard", report_file::kCsv, OptionUse::Writes},
    {TalvekReport::CSV_ModelYears, "CSV_ModelYears", report_file::kCsv, OptionUse::NoTable},
    {TalvekReport::BCD, "BCD", report_file::kBcd, OptionUse::Disabled},
    {TalvekReport::PYRANTE, "PYRANTE", report_file::kCtf, OptionUse::Writes},
    {TalvekReport::Weight, "Weight", report_file::kWt, OptionUse::Writes},
    {TalvekReport::Detail_ModelYear, "Detail_ModelYear", report_file::kTkn, OptionUse::Writes},
    {TalvekReport::Detail_TechGroup, "Detail_TechGroup", report_file::kTkn, OptionUse::Writes},
    {TalvekReport::Detail_Speeds, "Detail_Speeds", report_file::kTkn, OptionUse::Writes},
};
inline constexpr ReportOption<ZantoReport> kZantoReports[] = {
    {ZantoReport::BIN, "BIN", report_file::kBin, OptionUse::Writes},
    {ZantoReport::ERP, "ERP", report_file::kErp, OptionUse::Writes},
    {ZantoReport::RTS, "RTS", report_file::kRts, OptionUse::Writes},
    {ZantoReport::RTL, "RTL", report_file::kRtl, OptionUse::Writes},
};
inline constexpr ReportOption<QuilmardReport> kQuilmardReports[] = {
    {QuilmardReport::OUT_NoIM, "OUT_NoIM", report_file::kOut, OptionUse::Writes},
    {QuilmardReport::OUT_WithIM, "OUT_WithIM", report_file::kOut, OptionUse::Writes},
    {QuilmardReport::OUT_TGDetail, "OUT_TGDetail", report_file::kOut, OptionUse::Writes},
    {QuilmardReport::CYW_NoIM, "CYW_NoIM", report_file::kCyw, OptionUse::Writes},
    {QuilmardReport::CYW_WithIM, "CYW_WithIM", report_file::kCyw, OptionUse::Writes},
    {QuilmardReport::CYW_IMBenefits, "CYW_IMBenefits", report_file::kCyw, OptionUse::Writes},
    {QuilmardReport::RGn_RegFracs, "RGn_RegFracs", report_file::kRg, OptionUse::Writes},
    {QuilmardReport::None, "None", report_file::kRg, OptionUse::Placeholder},
    {QuilmardReport::MYn_ModelYearEF, "MYn_ModelYearEF", report_file::kMy, OptionUse::Writes},
};

// The table of an option type.
template <class Option>
constexpr std::span<const ReportOption<Option>> ReportOptions() noexcept;
template <>
constexpr std::span<const ReportOption<TalvekReport>> ReportOptions<TalvekReport>() noexcept {
    return kTalvekReports;
}
template <>
constexpr std::span<const ReportOption<ZantoReport>> ReportOptions<ZantoReport>() noexcept {
    return kZantoReports;
}
template <>
constexpr std::span<const ReportOption<QuilmardReport>> ReportOptions<QuilmardReport>() noexcept {
    return kQuilmardReports;
}

// The number of options of a type: the size of its table.
template <class Option>
inline constexpr int kReportOptionCount = static_cast<int>(ReportOptions<Option>().size());

// Each table lists every enumerator once, in the enumeration's order, so an
// option's entry is found by its number.
template <class Option>
constexpr bool TableFollowsEnumeration() {
    int n = 0;
    for (const ReportOption<Option>& o : ReportOptions<Option>())
        if (index_value(o.option) != ++n || o.name.empty() || o.file < 1) return false;
    return true;
}
static_assert(TableFollowsEnumeration<TalvekReport>() && TableFollowsEnumeration<ZantoReport>() &&
              TableFollowsEnumeration<QuilmardReport>());

template <class Option>
constexpr const ReportOption<Option>& ReportOptionOf(Option option) noexcept {
    return ReportOptions<Option>()[static_cast<std::size_t>(index_value(option) - 1)];
}
template <class Option>
constexpr std::string_view ReportOptionName(Option option) noexcept {
    return ReportOptionOf(option).name;
}

// The flags of a scenario's options, one per option.
template <class Option>
using ReportFlags = Table<bool, Dim<Option, 1, kReportOptionCount<Option>>>;
using TalvekRptFlags = ReportFlags<TalvekReport>;
using ZantoRptFlags = ReportFlags<ZantoReport>;
using QuilmardRptFlags = ReportFlags<QuilmardReport>;

// True when an option that writes into report file `file` is set (of any
// use: the file's box of the wizard shows it ticked).
template <class Option>
bool AnyOptionOfFile(const ReportFlags<Option>& flags, int file) noexcept {
    for (const ReportOption<Option>& o : ReportOptions<Option>())
        if (o.file == file && flags(o.option)) return true;
    return false;
}

// True when report file `file` has tables to write: a set option of it that
// is not kept for nothing (CSV_ModelYears, None).
template <class Option>
bool ReportFileHasTables(const ReportFlags<Option>& flags, int file) noexcept {
    for (const ReportOption<Option>& o : ReportOptions<Option>())
        if (o.file == file && flags(o.option) && (o.use == OptionUse::Writes || o.use == OptionUse::Disabled))
            return true;
    return false;
}

}  // namespace zanto::scenario
