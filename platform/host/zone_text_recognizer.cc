// The scripted zone text recognizer; see zone_text_recognizer.h.
#include "platform/host/zone_text_recognizer.h"

#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "framework/image.h"
#include "platform/com/bstr.h"
#include "platform/com/com_ptr.h"

namespace {

// Plays back prepared answers in place of reading an image. The script class queues answers at the
// back, and recognizers take them from the front, logging the zone and image size they were asked
// about. Both classes are stateless and meet in the Script that TheScript returns, under its
// mutex. A test queues its answers first, lets the recognitions run, then reads the log by index;
// Reset empties both queue and log, so one test's leftovers don't reach the next.
struct Answer {
  bool fails = false;
  // Meaningful when fails is set; the text and confidence are then ignored.
  HRESULT failure = S_OK;
  std::u16string text;
  double confidence = 0.0;
};

struct Call {
  LONG page_index = 0;
  LONG left = 0, top = 0, width = 0, height = 0;
  LONG image_width = 0, image_height = 0;
};

// The one script of the module. Recognitions may run in several apartments,
// so it is guarded.
struct Script {
  std::mutex mutex;
  std::deque<Answer> answers;
  std::vector<Call> calls;
};

Script& TheScript() {
  // Every object of the module holds a module lock, so the module (and the
  // script with it) is unloaded only after the last of them is gone.
  static Script script;
  // The static is built on the first call, and C++ makes that construction safe against concurrent
  // first calls.
  return script;
}

}  // namespace

const ComBaseClassInfo& CQelZoneTextRecognizer::ClassInfo() {
  static const ComBaseClassInfo info{L"QelZoneTextRecognizer", &CLSID_QelZoneTextRecognizer, 107};
  return info;
}

std::span<const ComMapEntry> CQelZoneTextRecognizer::GetComMap() {
  static const ComMapEntry map[] = {ComMapEntry::Of<CQelZoneTextRecognizer, IQelZoneTextRecognizer>(
      IID_IQelZoneTextRecognizer)};
  return map;
}

// Runs in three steps: read the zone from the settings, log the call and take an answer, then
// deliver it. With "A" and then E_FAIL queued, the first call stores "A", the second returns
// E_FAIL and the third stores an empty text; the log then holds three calls.
HRESULT CQelZoneTextRecognizer::RecognizeZone(Vyx::Image* image, INuvOCRFRZoneSettings* settings,
                                              IQelXDocSubField* result) {
  if (image == nullptr || settings == nullptr || result == nullptr) return E_POINTER;
  Call call;
  HRESULT hr = settings->get_PageIndex(&call.page_index);
  if (SUCCEEDED(hr)) hr = settings->get_ZoneLeft(&call.left);
  if (SUCCEEDED(hr)) hr = settings->get_ZoneTop(&call.top);
  if (SUCCEEDED(hr)) hr = settings->get_ZoneWidth(&call.width);
  if (SUCCEEDED(hr)) hr = settings->get_ZoneHeight(&call.height);
  // Leaving here keeps the queue and the log untouched, so a settings failure doesn't use up an
  // answer.
  if (FAILED(hr)) return hr;
  call.image_width = static_cast<LONG>(image->GetImageWidth());
  call.image_height = static_cast<LONG>(image->GetImageHeight());

  // These defaults stand when the queue is empty: the recognition succeeds with an empty text and
  // confidence 0.
  Answer answer;
  {
    Script& script = TheScript();
    // Logging and taking the answer share one lock, so that with concurrent recognitions the order
    // of the log still matches the order in which answers were handed out. The block ends before
    // result is called, which keeps foreign code out of the lock.
    std::lock_guard<std::mutex> lock(script.mutex);
    script.calls.push_back(call);
    if (!script.answers.empty()) {
      answer = std::move(script.answers.front());
      script.answers.pop_front();
    }
  }
  // The call is already logged, so scripted failures count in GetCallCount too.
  if (answer.fails) return answer.failure;
  ComBstr text;
  *text.Receive() = SysAllocStringLen(answer.text.data(), static_cast<UINT>(answer.text.size()));
  if (text.Get() == nullptr) return E_OUTOFMEMORY;
  hr = result->put_Text(text.Get());
  if (SUCCEEDED(hr)) hr = result->put_Confidence(answer.confidence);
  return hr;
}

const ComBaseClassInfo& CQelZoneTextRecognizerScript::ClassInfo() {
  static const ComBaseClassInfo info{L"QelZoneTextRecognizerScript",
                                     &CLSID_QelZoneTextRecognizerScript, 108};
  return info;
}

std::span<const ComMapEntry> CQelZoneTextRecognizerScript::GetComMap() {
  static const ComMapEntry map[] = {
      ComMapEntry::Of<CQelZoneTextRecognizerScript, IQelZoneTextRecognizerScript>(
          IID_IQelZoneTextRecognizerScript)};
  return map;
}

HRESULT CQelZoneTextRecognizerScript::PushResult(BSTR text, double confidence) {
  Answer answer;
  // SysStringLen gives 0 for a null BSTR, so null is queued as an empty text. Passing the length
  // keeps embedded zeros.
  answer.text.assign(text == nullptr ? u"" : text, SysStringLen(text));
  answer.confidence = confidence;
  Script& script = TheScript();
  std::lock_guard<std::mutex> lock(script.mutex);
  script.answers.push_back(std::move(answer));
  return S_OK;
}

HRESULT CQelZoneTextRecognizerScript::PushFailure(HRESULT failure) {
  // A success code is refused because RecognizeZone would return it without having filled the
  // result.
  if (SUCCEEDED(failure)) return E_INVALIDARG;
  Answer answer;
  answer.fails = true;
  answer.failure = failure;
  Script& script = TheScript();
  std::lock_guard<std::mutex> lock(script.mutex);
  script.answers.push_back(std::move(answer));
  return S_OK;
}

HRESULT CQelZoneTextRecognizerScript::Reset() {
  Script& script = TheScript();
  std::lock_guard<std::mutex> lock(script.mutex);
  script.answers.clear();
  script.calls.clear();
  return S_OK;
}

HRESULT CQelZoneTextRecognizerScript::GetCallCount(LONG* count) {
  if (count == nullptr) return E_POINTER;
  Script& script = TheScript();
  std::lock_guard<std::mutex> lock(script.mutex);
  *count = static_cast<LONG>(script.calls.size());
  return S_OK;
}

HRESULT CQelZoneTextRecognizerScript::GetCall(LONG index, LONG* page_index, LONG* left, LONG* top,
                                              LONG* width, LONG* height, LONG* image_width,
                                              LONG* image_height) {
  if (page_index == nullptr || left == nullptr || top == nullptr || width == nullptr ||
      height == nullptr || image_width == nullptr || image_height == nullptr) {
    return E_POINTER;
  }
  Script& script = TheScript();
  std::lock_guard<std::mutex> lock(script.mutex);
  // The bounds check and the copying stay under one lock: a concurrent Reset or push_back could
  // otherwise invalidate the reference into the vector.
  if (index < 0 || static_cast<size_t>(index) >= script.calls.size()) return DISP_E_BADINDEX;
  const Call& call = script.calls[static_cast<size_t>(index)];
  *page_index = call.page_index;
  *left = call.left;
  *top = call.top;
  *width = call.width;
  *height = call.height;
  *image_width = call.image_width;
  *image_height = call.image_height;
  return S_OK;
}
