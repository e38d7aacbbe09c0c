// Find first and find next, each run with the module's search area as the
// transfer area and its own critical-error handler installed.
#include "dirsearch/dir_search.h"

namespace kevra {
namespace {

// Added to the recorded code (device code + 1) to give device code + 19.
constexpr int kDeviceResultOffset = find_error::kDeviceFailureBase - 1;

// Installs the handler and the search area for one find call and puts the
// caller's back on every way out.
class FindCall {
 public:
  FindCall() {
    SavedCriticalErrorHandler = CriticalErrorVector();
    CriticalErrorVector() = &CriticalErrorHandler;
    CriticalErrorCode = 0;
    saved_area_ = HostGetTransferArea();
    HostSetTransferArea(SearchArea.data());
  }
  ~FindCall() {
    HostSetTransferArea(saved_area_);
    CriticalErrorVector() = SavedCriticalErrorHandler;
  }
  FindCall(const FindCall&) = delete;
  FindCall& operator=(const FindCall&) = delete;

  // A reported device failure outweighs whatever the host answered.
  static std::int16_t Settle(int host_answer) {
    if (CriticalErrorCode != 0) return static_cast<std::int16_t>(CriticalErrorCode + kDeviceResultOffset);
    return static_cast<std::int16_t>(host_answer);
  }

 private:
  std::uint8_t* saved_area_ = nullptr;
};

}  // namespace

void DirFindFirst(const std::string& search_text, const std::int16_t& attribute_mask, std::int16_t& error_code) {
  const FindCall call;
  MakeSearchName(search_text);
  if (search_text.empty()) {
    error_code = find_error::kPathNotFound;
    return;
  }
  error_code = FindCall::Settle(HostFindFirst(SearchName.data(), static_cast<std::uint8_t>(attribute_mask)));
}

void DirFindNext(std::int16_t& error_code) {
  const FindCall call;
  error_code = FindCall::Settle(HostFindNext());
}

}  // namespace kevra
