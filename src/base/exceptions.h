// The failure classes of Lintark. Every operation that cannot do its work raises one of them
// through Raise<>() and does not return; nothing in the converter or the run ends them (a step
// that must clean up catches one only to raise it again), only the top level reports them.
//
// A message is one fixed text of the program (UTF-8 in this source, with at most one "%s") and
// the bytes put in place of "%s" (a path or a value name, in the system's code page). The two are
// kept apart so that the fixed text can be shown in the system's own encoding while the inserted
// bytes stay exactly as they arrived.
#ifndef LINTARK_BASE_EXCEPTIONS_H_
#define LINTARK_BASE_EXCEPTIONS_H_

#include <string>
#include <string_view>
#include <utility>

namespace lintark {

// The fixed German texts of the stream and filer layers.
inline constexpr std::string_view kStreamReadError = "Stream-Read-Fehler";
inline constexpr std::string_view kStreamWriteError = "Stream-Write-Fehler";
inline constexpr std::string_view kInvalidStreamFormat = "Ungültiges Stream-Format";
inline constexpr std::string_view kInvalidPropertyValue = "Ungültiger Wert der Eigenschaft";
inline constexpr std::string_view kFloatingPointError = "Fehler bei Fließkommaoperation";

class Exception {
 public:
  /// `format` must have static storage (a literal or one of the constants above).
  explicit Exception(std::string_view format, std::string argument = {})
      : format_(format), argument_(std::move(argument)) {}
  virtual ~Exception() = default;

  /// The class name as the report shows it, e.g. "EReadError".
  virtual const char* ClassName() const noexcept { return "Exception"; }

  /// The fixed text, UTF-8, as written in this source.
  std::string_view Format() const noexcept { return format_; }
  /// The bytes that replace "%s" in the fixed text; empty when it has none.
  const std::string& Argument() const noexcept { return argument_; }

  /// The complete message: `shown_format` (the fixed text, possibly re-encoded for display)
  /// with its first "%s" replaced by the argument, unchanged.
  std::string Message(std::string_view shown_format) const;
  /// The complete message with the fixed text in UTF-8.
  std::string Message() const { return Message(format_); }

  /// The system's reason for the failure, in its words ("No space left on device"), shown
  /// after the message where a failure is reported line by line; empty when none is known.
  const std::string& Reason() const noexcept { return reason_; }
  void SetReason(std::string reason) { reason_ = std::move(reason); }

  /// Where the failure was raised: the return address of the raising call, or null if unknown.
  const void* RaiseLocation() const noexcept { return raise_location_; }
  /// Records where the failure was raised; Raise does it for every failure.
  void SetRaiseLocation(const void* location) noexcept { raise_location_ = location; }

 private:
  std::string_view format_;
  std::string argument_;
  std::string reason_;
  const void* raise_location_ = nullptr;
};

#define LINTARK_FAILURE_CLASS(Name, Base)                                  \
  class Name : public Base {                                               \
   public:                                                                 \
    using Base::Base;                                                      \
    const char* ClassName() const noexcept override { return #Name; }      \
  }

LINTARK_FAILURE_CLASS(EStreamError, Exception);
LINTARK_FAILURE_CLASS(EFOpenError, EStreamError);
LINTARK_FAILURE_CLASS(EFCreateError, EStreamError);
LINTARK_FAILURE_CLASS(EFilerError, EStreamError);
LINTARK_FAILURE_CLASS(EReadError, EFilerError);
LINTARK_FAILURE_CLASS(EWriteError, EFilerError);
LINTARK_FAILURE_CLASS(EInvalidImage, EFilerError);
LINTARK_FAILURE_CLASS(ERegistryException, Exception);
LINTARK_FAILURE_CLASS(EOutOfMemory, Exception);
LINTARK_FAILURE_CLASS(EInvalidOp, Exception);
LINTARK_FAILURE_CLASS(EParserError, Exception);

#undef LINTARK_FAILURE_CLASS

#if defined(_MSC_VER)
extern "C" void* _ReturnAddress();
#define LINTARK_RETURN_ADDRESS() _ReturnAddress()
#else
#define LINTARK_RETURN_ADDRESS() __builtin_return_address(0)
#endif

/// Raises a failure of class E made from `args`. The raise location is the point right after
/// the call of Raise in the raising function, so Raise must never be inlined.
template <class E, class... Args>
[[noreturn]]
#if defined(_MSC_VER)
__declspec(noinline)
#else
__attribute__((noinline))
#endif
void Raise(Args&&... args) {
  E failure(std::forward<Args>(args)...);
  failure.SetRaiseLocation(LINTARK_RETURN_ADDRESS());
  throw failure;
}

}  // namespace lintark

#endif  // LINTARK_BASE_EXCEPTIONS_H_
