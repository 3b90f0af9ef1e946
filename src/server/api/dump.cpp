/*
 * Builds a POSIX ustar archive in memory with libarchive. tar_of opens a writer whose output goes
 * through append into a local string, writes a header and the bytes for each day in the order
 * given, and closes the writer so the last block reaches the string before it is returned. Every
 * libarchive status passes through check, which turns failures into std::runtime_error.
 */
#include "server/api/dump.h"

#include <archive.h>
#include <archive_entry.h>

#include <memory>
#include <stdexcept>

#include "days/replay.h"

namespace mg::api {

namespace {

// libarchive's writer hands the archive's blocks to this, which appends them to a string.
la_ssize_t append(struct archive*, void* out, const void* bytes, size_t n) {
    static_cast<std::string*>(out)->append(static_cast<const char*>(bytes), n);
    // Returning the full count tells libarchive the whole block was taken.
    return la_ssize_t(n);
}

void check(struct archive* a, int status) {
    // Warnings pass; ARCHIVE_FAILED and ARCHIVE_FATAL throw with libarchive's own message.
    if (status < ARCHIVE_WARN) throw std::runtime_error(std::string("tar: ") + archive_error_string(a));
}

}  // namespace

std::string tar_of(const std::vector<store::StoredDay>& days, int64_t mtime) {
    std::string out;
    // The writer is freed on every path, including when a check throws.
    std::unique_ptr<struct archive, decltype(&archive_write_free)> a(archive_write_new(), &archive_write_free);
    if (!a) throw std::runtime_error("tar: no memory");
    check(a.get(), archive_write_set_format_ustar(a.get()));
    // One block a record: no padding to libarchive's default 10 KB records past the end.
    check(a.get(), archive_write_set_bytes_per_block(a.get(), 512));
    // The string is the client data that append receives; no open or close callbacks are needed.
    check(a.get(), archive_write_open2(a.get(), &out, nullptr, append, nullptr, nullptr));
    // One entry is reused, cleared for each day, rather than made anew per file.
    std::unique_ptr<struct archive_entry, decltype(&archive_entry_free)> e(archive_entry_new(), &archive_entry_free);
    for (const store::StoredDay& d : days) {
        archive_entry_clear(e.get());
        archive_entry_set_pathname(e.get(), (d.id + kReplayExtension).c_str());
        archive_entry_set_size(e.get(), la_int64_t(d.file.bytes.size()));
        archive_entry_set_filetype(e.get(), AE_IFREG);
        archive_entry_set_perm(e.get(), 0644);
        archive_entry_set_mtime(e.get(), time_t(mtime), 0);
        check(a.get(), archive_write_header(a.get(), e.get()));
        // An empty file is written as a header alone, whose size field says zero.
        if (!d.file.bytes.empty() &&
            archive_write_data(a.get(), d.file.bytes.data(), d.file.bytes.size()) != la_ssize_t(d.file.bytes.size()))
            throw std::runtime_error(std::string("tar: ") + archive_error_string(a.get()));
    }
    // The closing blocks go to out here, so out is complete only after close returns.
    check(a.get(), archive_write_close(a.get()));
    return out;
}

}  // namespace mg::api
