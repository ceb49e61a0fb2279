// The report set of the input file being run and its putting in place.
#include "core/report_set.hpp"

#include "core/channels.hpp"
#include "core/output_names.hpp"
#include "core/text.hpp"
#include "platform/durable_files.hpp"
#include "platform/termination.hpp"

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <system_error>

namespace zanto {

namespace {

namespace fs = std::filesystem;

ReportSetLock& set_lock() {
    static ReportSetLock lock;
    return lock;
}

// The reports of the set are all in place (read by a termination request's
// notice on another thread).
std::atomic<bool> g_put_in_place{false};

// The set's folder as a path ("." for the current folder).
fs::path set_folder() {
    const fs::path folder = fs::path(set_lock().name()).parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

bool same_folder(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    const bool same = fs::equivalent(a.empty() ? fs::path(".") : a, b.empty() ? fs::path(".") : b, ec);
    return !ec && same;
}

void step(int n) {
    if (ReportCommitStepHook()) ReportCommitStepHook()(n);
}

bool is_regular_file(const std::string& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() == fs::file_type::regular;
}

void remove_files(const std::vector<StagedFile>& staged) {
    for (const StagedFile& f : staged) {
        std::error_code ec;
        fs::remove(f.temp, ec);
    }
}

// The folders of the files, each once.
std::vector<std::string> folders_of(const std::vector<StagedFile>& staged) {
    std::vector<std::string> folders;
    for (const StagedFile& f : staged) {
        std::string folder = fs::path(f.target).parent_path().string();
        bool known = false;
        for (const std::string& k : folders) known = known || same_folder(k, folder);
        if (!known) folders.push_back(std::move(folder));
    }
    return folders;
}

int sync_folders(const std::vector<std::string>& folders) {
    int status = 0;
    for (const std::string& f : folders) {
        const int s = platform::sync_folder(f.empty() ? std::string(".") : f);
        if (status == 0) status = s;
    }
    return status;
}

}  // namespace

std::function<void(int)>& ReportCommitStepHook() {
    static std::function<void(int)> hook;
    return hook;
}

int BeginReportSet(const std::string& lock_name, std::string_view holder, const std::vector<std::string>& reports,
                   std::string& other, LockRecovery& recovered) {
    EndReportSet();
    g_put_in_place.store(false);
    const int status = set_lock().acquire(lock_name, holder, reports, other, recovered);
    if (status != 0) return status;
    if (platform::set_cleanup_folder(set_folder().string()) == 0)
        platform::add_cleanup_name(fs::path(lock_name).filename().string());
    return 0;
}

bool ReportSetBegun() { return set_lock().held(); }

int OpenSetReport(int unit, std::string_view name) {
    const std::string path(TrimRight(name));
    if (!ReportSetBegun()) return channels().open(unit, path, OpenMode::Replace);
    std::error_code ec;
    fs::path target = path;
    if (fs::is_symlink(target, ec)) target = FileBehindName(path);
    const fs::file_type kind = fs::status(target, ec).type();
    const bool file_or_none = kind == fs::file_type::not_found || kind == fs::file_type::regular;
    const fs::path folder = set_folder();
    if (!file_or_none || !same_folder(target.parent_path(), folder))
        return channels().open(unit, path, OpenMode::Replace);
    // Names in the set's folder as the lock file names them.
    const std::string target_in_folder = (folder / target.filename()).string();
    int status = EEXIST;
    for (int attempt = 0; attempt < 8 && status == EEXIST; ++attempt) {
        const std::string temp = NewTemporaryName();
        status = set_lock().note_temporary(temp);
        if (status != 0) return status;
        platform::add_cleanup_name(temp);
        status = channels().open_replacing(unit, path, target_in_folder, (folder / temp).string());
        if (status != 0) platform::remove_cleanup_name(temp);
    }
    return status;
}

SetCommit CommitReportSet(std::span<const int> units) {
    SetCommit result;
    std::vector<StagedFile> staged;
    for (int unit : units) {
        if (!channels().is_pending(unit)) continue;
        const std::string name = channels().name(unit);
        StagedFile f;
        const int status = channels().close_staged(unit, f);
        if (status != 0 && result.status == 0) {
            result.status = status;
            result.step = SetCommit::Step::Write;
            result.file = name;
        }
        if (!f.temp.empty()) staged.push_back(f);
        result.kept.push_back(name);
    }
    if (result.status != 0) {
        remove_files(staged);
        return result;
    }
    step(0);
    if (staged.empty()) {
        result.kept.clear();
        return result;
    }
    const std::vector<std::string> folders = folders_of(staged);
    platform::hold_termination();
    // The temporary files last before the lock file names them for renaming.
    result.status = sync_folders(folders);
    if (result.status != 0) {
        result.step = SetCommit::Step::Sync;
        result.file = folders.front();
    }
    const bool journal = ReportSetBegun();
    // The renames are noted only when every one of them can be done: each
    // temporary file, and the lock file, still where this run made them.
    if (result.status == 0) {
        bool ready = !journal || set_lock().name_holds_lock();
        for (const StagedFile& f : staged) ready = ready && is_regular_file(f.temp);
        if (!ready) {
            result.status = ENOENT;
            result.step = SetCommit::Step::Ready;
            result.file = folders.front().empty() ? std::string(".") : folders.front();
        }
    }
    if (result.status == 0 && journal) {
        std::vector<std::pair<std::string, std::string>> renames;
        for (const StagedFile& f : staged)
            renames.emplace_back(fs::path(f.temp).filename().string(), fs::path(f.target).filename().string());
        result.status = set_lock().note_replacements(renames);
        if (result.status != 0) {
            result.step = SetCommit::Step::Note;
            result.file = set_lock().name();
        }
    }
    if (result.status != 0) {
        remove_files(staged);
        platform::release_termination();
        return result;
    }
    step(1);
    std::size_t done = 0;
    for (; done < staged.size(); ++done) {
        std::error_code ec;
        fs::rename(staged[done].temp, staged[done].target, ec);
        if (ec) {
            result.status = ec.value() != 0 ? ec.value() : EIO;
            result.step = SetCommit::Step::Rename;
            result.file = staged[done].target;
            break;
        }
        step(2 + static_cast<int>(done));
    }
    const int synced = sync_folders(folders);
    if (result.status == 0 && synced != 0) {
        result.status = synced;
        result.step = SetCommit::Step::Sync;
        result.file = folders.front();
    }
    if (done == staged.size()) {
        // In place, whatever the last sync said: nothing is left to complete.
        if (journal) set_lock().replacements_done();
        g_put_in_place.store(true);
        result.kept.clear();
        step(99);
    } else {
        // Nothing renamed: the set is given up whole, its renames taken
        // back from the lock file, so that no later run puts them in place
        // (its temporary files are removed here, or by the next run of the
        // set, which finds them named in the lock file).
        if (done == 0 && journal) result.withdrawn = set_lock().withdraw_replacements();
        if (done == 0 && result.withdrawn == 0) {
            remove_files(staged);
        } else {
            // The lock file keeps the renames for the next run of the set; a
            // termination request must not remove it, nor the files it names.
            result.partly = done > 0;
            result.kept.erase(result.kept.begin(), result.kept.begin() + static_cast<std::ptrdiff_t>(done));
            platform::clear_cleanup();
        }
    }
    platform::release_termination();
    return result;
}

bool ReportSetPutInPlace() { return g_put_in_place.load(); }

void EndReportSet() {
    g_put_in_place.store(false);
    platform::clear_cleanup();
    set_lock().release();
}

}  // namespace zanto
