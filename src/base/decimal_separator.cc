/*
 * Keeps one plain character for all threads, so a change must not race with readers.
 */
#include "base/decimal_separator.h"

namespace lintark {
namespace {

char process_decimal_separator = '.';

}  // namespace

char DecimalSeparator() { return process_decimal_separator; }

void SetDecimalSeparator(char separator) { process_decimal_separator = separator; }

}  // namespace lintark
