// File kinds, name comparison and the batch's book of names.
#include "core/output_names.hpp"

#include "core/text.hpp"

#include <filesystem>
#include <system_error>

namespace zanto {

namespace {

namespace fs = std::filesystem;

// Trailing blanks are padding, not part of the name; leading blanks are kept.
fs::path as_path(std::string_view name) { return fs::path(std::string(TrimRight(name))); }

// The name made absolute and normal, resolved through the links that exist.
fs::path resolved(std::string_view name) {
    const fs::path p = as_path(name);
    std::error_code ec;
    // weakly_canonical resolves the part of the path that exists and only normalises the rest, so
    // an output not yet written can be compared too.
    fs::path full = fs::weakly_canonical(p, ec);
    if (!ec) return full;
    full = fs::absolute(p, ec);
    // Here ec tells of the absolute() call. If that failed as well, the name as given is
    // normalised, so the caller gets a path to compare in every case.
    return (ec ? p : full).lexically_normal();
}

}  // namespace

std::string QuotedName(std::string_view name) { return "\"" + std::string(TrimRight(name)) + "\""; }

FileKind KindOfFile(std::string_view name) {
    std::error_code ec;
    const fs::file_status st = fs::status(as_path(name), ec);
    switch (st.type()) {
        case fs::file_type::regular: return FileKind::Regular;
        case fs::file_type::directory: return FileKind::Directory;
        case fs::file_type::block:
        case fs::file_type::character: return FileKind::Device;
        case fs::file_type::fifo: return FileKind::Fifo;
        case fs::file_type::socket: return FileKind::Socket;
        case fs::file_type::not_found:
        // status() gives none for a query that failed, so Missing also covers names that could not
        // be examined, not just absent files.
        case fs::file_type::none: return FileKind::Missing;
        default: return ec ? FileKind::Missing : FileKind::Other;
    }
}

std::string NotRegularFileText(FileKind kind) {
    switch (kind) {
        case FileKind::Directory: return "is a directory";
        case FileKind::Device: return "is a device";
        case FileKind::Fifo: return "is a FIFO";
        case FileKind::Socket: return "is a socket";
        case FileKind::Other: return "is not a regular file";
        // A regular and a missing file both give "", which callers can take as no objection. A
        // kind added to FileKind needs its own case, or it gets "" too.
        default: return {};
    }
}

bool SameFileName(std::string_view a, std::string_view b) {
    if (resolved(a) == resolved(b)) return true;
    std::error_code ec;
    // Catches what the path comparison cannot, such as two hard links to one file. If the
    // comparison fails, as it does for files that do not exist, the names count as different.
    const bool same = fs::equivalent(as_path(a), as_path(b), ec);
    return !ec && same;
}

std::string FileBehindName(std::string_view name) {
    fs::path p = as_path(name);
    std::error_code ec;
    // Links are followed by hand because weakly_canonical does not step through a link whose
    // target is missing. The limit of 40 hops ends a ring of links.
    for (int hop = 0; hop < 40 && fs::is_symlink(p, ec); ++hop) {
        const fs::path to = fs::read_symlink(p, ec);
        if (ec) break;
        // A relative target counts from the link's own folder: "/data/out.rpt" pointing to
        // "run1/out.rpt" gives "/data/run1/out.rpt".
        p = to.is_absolute() ? to : p.parent_path() / to;
    }
    return resolved(p.string()).string();
}

bool IsDanglingLink(std::string_view name) {
    std::error_code ec;
    // is_symlink looks at the link itself, KindOfFile at what lies behind it. Both tests are
    // needed, since a plain absent name is Missing too.
    return fs::is_symlink(as_path(name), ec) && KindOfFile(name) == FileKind::Missing;
}

std::string LinkOutsideFolder(std::string_view name) {
    const fs::path p = as_path(name);
    std::error_code ec;
    if (!fs::is_symlink(p, ec)) return {};
    const fs::path target = FileBehindName(name);
    // A bare name has an empty parent path, which equivalent() could not look up; "." stands for
    // the current folder.
    const fs::path folder = p.parent_path().empty() ? fs::path(".") : p.parent_path();
    const fs::path target_folder = target.parent_path();
    // Folders are compared as files, so another spelling of the same folder still counts as
    // inside, while a subfolder counts as outside. A target folder that does not exist sets ec,
    // and the target is then returned.
    const bool inside = fs::equivalent(folder, target_folder.empty() ? fs::path(".") : target_folder, ec);
    return !ec && inside ? std::string() : target.string();
}

// Also forgets the reads and writes noted so far, so files read by the command line must be added
// after this call. The argument must not be this book's own inputs(), which the first line
// empties.
void OutputNameBook::reset(const std::vector<std::string>& inputs) {
    inputs_.clear();
    read_.clear();
    written_.clear();
    for (const std::string& name : inputs) add_input(name);
}

void OutputNameBook::add_input(std::string_view name) {
    const std::string n(TrimRight(name));
    // Compared as text only. Two spellings of one file are both kept, which does no harm because
    // clash() compares with SameFileName.
    for (const std::string& known : inputs_)
        if (known == n) return;
    inputs_.push_back(n);
}

void OutputNameBook::add_read(std::string_view name, std::string_view what, std::string_view reader) {
    Read r{std::string(TrimRight(name)), std::string(what), std::string(TrimRight(reader))};
    // All three fields must match, so a file read by two input files keeps an entry for each.
    for (const Read& known : read_)
        if (known.name == r.name && known.what == r.what && known.reader == r.reader) return;
    read_.push_back(std::move(r));
}

void OutputNameBook::add_written(std::string_view name, std::string_view writer) {
    written_.push_back({std::string(TrimRight(name)), std::string(TrimRight(writer))});
}

// The first match decides, in the order inputs, reads, earlier outputs. own_input serves only the
// message: it exempts nothing, so an output that names its own input is refused, and so is one
// already noted by add_written, whoever wrote it.
std::string OutputNameBook::clash(std::string_view output, std::string_view own_input) const {
    const std::string head = "Output file " + QuotedName(output) + " of " + QuotedName(own_input);
    for (const std::string& input : inputs_)
        if (SameFileName(output, input))
            return head + " would overwrite input file " + QuotedName(input) + " of the batch";
    for (const Read& r : read_)
        if (SameFileName(output, r.name))
            return head + " would overwrite " + r.what + " " + QuotedName(r.name) +
                   (r.reader.empty() ? std::string(" of the batch") : ", read by " + QuotedName(r.reader));
    for (const Written& w : written_)
        if (SameFileName(output, w.name))
            return head + " would overwrite " + QuotedName(w.name) + ", written by " + QuotedName(w.writer) +
                   " earlier in the batch";
    return {};
}

}  // namespace zanto
