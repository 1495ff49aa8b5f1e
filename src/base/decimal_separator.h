// The process-wide decimal separator: the one character FloatText writes between the integer
// and the fraction digits. The comparison run's start-up takes it from the user's locale; the
// converter holds it at "." while it works and restores it on every way out.
#ifndef LINTARK_BASE_DECIMAL_SEPARATOR_H_
#define LINTARK_BASE_DECIMAL_SEPARATOR_H_

namespace lintark {

/// The separator in force; "." until start-up or a ScopedDecimalSeparator sets another.
char DecimalSeparator();
/// Puts `separator` in force for the whole process.
void SetDecimalSeparator(char separator);

/// Sets the separator for its lifetime and puts the former one back when it ends.
class ScopedDecimalSeparator {
 public:
  explicit ScopedDecimalSeparator(char separator) : saved_(DecimalSeparator()) {
    SetDecimalSeparator(separator);
  }
  ~ScopedDecimalSeparator() { SetDecimalSeparator(saved_); }
  ScopedDecimalSeparator(const ScopedDecimalSeparator&) = delete;
  ScopedDecimalSeparator& operator=(const ScopedDecimalSeparator&) = delete;

 private:
  char saved_;
};

}  // namespace lintark

#endif  // LINTARK_BASE_DECIMAL_SEPARATOR_H_
