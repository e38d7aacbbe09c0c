// The clean-up into a string sized as the clean-up asks.
#include "support/cleaned_text.h"

#include <algorithm>

#include "convert/wrap_description.h"
#include "host/text_limit.h"

namespace kevra::testing {

std::string Cleaned(std::string_view text, std::size_t enough) {
  const std::size_t most = std::min({enough, text.size(), kMaxTextLength});
  std::string cleaned(most + kCleanSlack, '\0');
  cleaned.resize(CleanDescriptionInto(text, cleaned.data(), most));
  return cleaned;
}

}  // namespace kevra::testing
