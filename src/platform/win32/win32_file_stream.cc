#include "platform/win32/win32_file_stream.h"

#include "platform/win32/windows_api.h"

namespace lintark {
namespace {

// CreateFileA reports failure with INVALID_HANDLE_VALUE; any handle that is negative read as a
// signed 32-bit number counts as that failure.
bool IsInvalidHandle(HANDLE handle) {
  return handle == INVALID_HANDLE_VALUE ||
         static_cast<std::int32_t>(reinterpret_cast<std::uintptr_t>(handle)) < 0;
}

HANDLE OpenHandle(const std::string& path, DWORD access, DWORD share, DWORD disposition) {
  return CreateFileA(path.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL,
                     nullptr);
}

}  // namespace

std::unique_ptr<Win32FileStream> Win32FileStream::OpenForReading(const std::string& path) {
  HANDLE handle =
      OpenHandle(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
  if (IsInvalidHandle(handle)) return nullptr;
  return std::make_unique<Win32FileStream>(handle, true);
}

std::unique_ptr<Win32FileStream> Win32FileStream::Create(const std::string& path) {
  // A share mode of 0 makes other attempts to open the file fail while this handle is open.
  HANDLE handle = OpenHandle(path, GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS);
  if (IsInvalidHandle(handle)) return nullptr;
  return std::make_unique<Win32FileStream>(handle, true);
}

std::string SystemMessage(unsigned long code) {
  char* buffer = nullptr;
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<char*>(&buffer), 0, nullptr);
  if (length == 0 || buffer == nullptr) return "error " + std::to_string(code);
  std::string text(buffer, length);
  LocalFree(buffer);
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' ' ||
                           text.back() == '.')) {
    text.pop_back();
  }
  return text;
}

std::string Win32FileStream::FailureReason() const {
  return write_error_ == 0 ? std::string() : SystemMessage(write_error_);
}

bool Win32FileStream::IsSeekable() const { return GetFileType(handle_) == FILE_TYPE_DISK; }

Win32FileStream::~Win32FileStream() {
  // Must come before CloseHandle, as settling may still need the handle. It also has to run in
  // this destructor: once the base destructor runs, virtual calls no longer reach this class's
  // overrides.
  Settle();
  if (owned_) CloseHandle(handle_);
}

std::int32_t Win32FileStream::SystemRead(void* destination, std::int32_t count) {
  DWORD delivered = 0;
  // A failed read returns 0, the same as the end of the data. A pipe whose writer has closed makes
  // ReadFile fail, and so simply ends the input.
  if (!ReadFile(handle_, destination, static_cast<DWORD>(count), &delivered, nullptr)) return 0;
  return static_cast<std::int32_t>(delivered);
}

std::int32_t Win32FileStream::SystemWrite(const void* source, std::int32_t count) {
  const char* bytes = static_cast<const char*>(source);
  std::int32_t taken = 0;
  while (taken < count) {
    DWORD written = 0;
    if (!WriteFile(handle_, bytes + taken, static_cast<DWORD>(count - taken), &written,
                   nullptr) ||
        written == 0) {
      write_error_ = GetLastError();
      if (write_error_ == 0) write_error_ = ERROR_DISK_FULL;  // a write of 0 bytes: full
      break;
    }
    taken += static_cast<std::int32_t>(written);
  }
  return taken;
}

// Moves relative to the current position, and the offset may be negative. SetFilePointer takes it
// as two 32-bit halves: -1 becomes 0xFFFFFFFF in both, which the call joins again to a 64-bit -1.
// Without the high half, the low one could not express distances beyond the signed 32-bit range.
bool Win32FileStream::SystemSeek(std::int64_t offset) {
  const std::uint64_t bits = static_cast<std::uint64_t>(offset);
  LONG high = static_cast<LONG>(static_cast<std::uint32_t>(bits >> 32));
  // The low half of the new position may read as INVALID_SET_FILE_POINTER itself; only the
  // error code tells a failure.
  SetLastError(NO_ERROR);
  const DWORD low = SetFilePointer(handle_, static_cast<LONG>(static_cast<std::uint32_t>(bits)),
                                   &high, FILE_CURRENT);
  return low != INVALID_SET_FILE_POINTER || GetLastError() == NO_ERROR;
}

}  // namespace lintark
