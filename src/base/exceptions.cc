/*
 * Splices the argument into the shown text by appending, not formatting, so a percent sign inside
 * the argument is copied as it is.
 */
#include "base/exceptions.h"

namespace lintark {

std::string Exception::Message(std::string_view shown_format) const {
  const std::size_t slot = shown_format.find("%s");
  // Without a slot the argument is left out.
  if (slot == std::string_view::npos) return std::string(shown_format);
  std::string message;
  message.reserve(shown_format.size() - 2 + argument_.size());
  message.append(shown_format.substr(0, slot));
  message.append(argument_);
  message.append(shown_format.substr(slot + 2));
  return message;
}

}  // namespace lintark
