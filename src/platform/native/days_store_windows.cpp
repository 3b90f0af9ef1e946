// The days folder and the whole-or-nothing write on Windows.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cwchar>

#include "platform/native/days_store.h"
#include "base/files.h"

namespace mg::store_system {

namespace {

std::string narrow(const std::wstring& w) {
    if (w.empty()) return {};
    // The first call only measures the UTF-8 length and the second converts; a failed measure
    // gives an empty string.
    const int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), int(w.size()), nullptr, 0, nullptr, nullptr);
    std::string s(size_t(n > 0 ? n : 0), '\0');
    if (n > 0) WideCharToMultiByte(CP_UTF8, 0, w.data(), int(w.size()), s.data(), n, nullptr, nullptr);
    return s;
}

// The system's words for an error, on one line.
std::string reason(DWORD err) {
    wchar_t* text = nullptr;
    // With ALLOCATE_BUFFER the system allocates `text` itself, which is why it is freed with
    // LocalFree; n is its length in wide characters.
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, err, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring w = n && text ? std::wstring(text, n) : L"";
    if (text) LocalFree(text);
    // The trailing line break, spaces and full stop are trimmed, so the words fit on one line
    // inside the parentheses the callers put around them.
    while (!w.empty() && (w.back() == L'\r' || w.back() == L'\n' || w.back() == L' ' || w.back() == L'.'))
        w.pop_back();
    // With no words from the system the number alone is given, as "error " followed by it.
    return w.empty() ? "error " + std::to_string(err) : narrow(w);
}

// Through file_path, so the UTF-8 paths of the shared code reach the wide API.
std::wstring wide(const std::string& utf8) { return file_path(utf8).wstring(); }

bool write_all(HANDLE h, const std::string& bytes, std::string& problem) {
    size_t done = 0;
    while (done < bytes.size()) {
        DWORD n = 0;
        // WriteFile counts in a DWORD, so each call is given at most 1 << 20 bytes; it may write
        // fewer, and `done` moves on by what it reports.
        const DWORD chunk = DWORD(std::min<size_t>(bytes.size() - done, 1u << 20));
        if (!WriteFile(h, bytes.data() + done, chunk, &n, nullptr)) {
            problem = "the file cannot be written (" + reason(GetLastError()) + ")";
            return false;
        }
        done += n;
    }
    // The bytes are flushed before the file is given its name, as on the other system.
    if (!FlushFileBuffers(h)) {
        problem = "the file cannot be flushed to the disk (" + reason(GetLastError()) + ")";
        return false;
    }
    return true;
}

}  // namespace

DaysFolder folder_from_environment() {
    const wchar_t* appdata = _wgetenv(L"APPDATA");
    // An empty APPDATA is treated like a missing one.
    if (appdata && appdata[0]) return {narrow(appdata) + "\\moguriko\\days", ""};
    return {"", "There is no days folder: APPDATA names no folder."};
}

Stamp local_time() {
    SYSTEMTIME t{};
    GetLocalTime(&t);
    TIME_ZONE_INFORMATION zone{};
    const DWORD kind = GetTimeZoneInformation(&zone);
    // Bias counts minutes west of UTC while the stamp counts east, hence the negation below: a
    // Bias of -540 gives an offset of 540.
    LONG bias = zone.Bias;  // minutes west of UTC
    // Only the period reported as in force adds its own bias; an unknown kind adds nothing.
    if (kind == TIME_ZONE_ID_DAYLIGHT) bias += zone.DaylightBias;
    if (kind == TIME_ZONE_ID_STANDARD) bias += zone.StandardBias;
    Stamp s;
    s.year = int16_t(t.wYear);
    s.month = uint8_t(t.wMonth);
    s.day = uint8_t(t.wDay);
    s.hour = uint8_t(t.wHour);
    s.minute = uint8_t(t.wMinute);
    s.second = uint8_t(t.wSecond);
    s.utc_offset = int16_t(-bias);
    return s;
}

Kept write_temporary(const std::string& folder, const std::string& bytes) {
    // A temporary name of this process's own, made only where no file is.
    HANDLE h = INVALID_HANDLE_VALUE;
    std::wstring temp;
    // Each try makes a name from the process id, the tick count and i. CREATE_NEW fails on a file
    // that exists, and only that failure leads to another try, up to 100.
    for (unsigned i = 0; i < 100 && h == INVALID_HANDLE_VALUE; ++i) {
        temp = wide(folder) + L"\\.mgday-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
               std::to_wstring(GetTickCount64()) + L"-" + std::to_wstring(i) + L".tmp";
        h = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS)
            return {"", "no file can be made in the folder (" + reason(GetLastError()) + ")"};
    }
    // Every one of the hundred names existed.
    if (h == INVALID_HANDLE_VALUE) return {"", "no file can be made in the folder"};
    std::string problem;
    const bool written = write_all(h, bytes, problem);
    // A close error counts only when the writing went well; any problem deletes the partial file.
    if (!CloseHandle(h) && written) problem = "the file cannot be written (" + reason(GetLastError()) + ")";
    if (!problem.empty()) {
        DeleteFileW(temp.c_str());
        return {"", problem};
    }
    // Narrowed back to UTF-8 for keep_text, which hands it to name_file and remove_temporary, and
    // they widen it again.
    return {narrow(temp), ""};
}

Naming name_file(const std::string& temporary, const std::string& path, std::string& problem) {
    // Without MOVEFILE_REPLACE_EXISTING the move refuses a name that is taken.
    if (MoveFileExW(wide(temporary).c_str(), wide(path).c_str(), MOVEFILE_WRITE_THROUGH)) return Naming::Done;
    const DWORD err = GetLastError();
    // Both codes mean the name is taken, so keep_text goes on to the next number.
    if (err == ERROR_ALREADY_EXISTS || err == ERROR_FILE_EXISTS) return Naming::Taken;
    problem = "the file cannot be given its name (" + reason(err) + ")";
    return Naming::Failed;
}

void remove_temporary(const std::string& temporary) { DeleteFileW(wide(temporary).c_str()); }

}  // namespace mg::store_system
