// libcurl multi-interface transport: one multi handle, one easy handle per transfer.
#include "engine/http/CurlTransport.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace engine {

namespace {

// Runs HTTP transfers on one curl multi handle without blocking the caller. Start builds a
// Transfer, configures its easy handle and files it under an id; curl then fills its response
// through OnHeaderLine and OnBody while Pump drives the multi handle. Pump first gathers what has
// finished, then takes each transfer out of the active map and calls its completion. Cancel and
// the destructor drop transfers without calling theirs. Curl holds raw pointers into a Transfer,
// so it must stay at one address until its easy handle is detached and freed.
struct Transfer {
  HttpTransferId id = 0;
  CURL* easy = nullptr;
  curl_slist* headerList = nullptr;
  HttpRequestData request;  // owns the body curl reads from
  HttpResponse response;
  HttpTransport::Completion onDone;
  bool tooLarge = false;
  char errorBuffer[CURL_ERROR_SIZE] = {};

  Transfer() = default;
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;
  ~Transfer() {
    if (easy) curl_easy_cleanup(easy);
    if (headerList) curl_slist_free_all(headerList);
  }
};

std::string_view TrimHttpSpace(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) {
    s.remove_suffix(1);
  }
  return s;
}

// Curl passes one complete header line per call. Returning anything but the full byte count would
// make it abort the transfer, so lines that are ignored still return n.
std::size_t OnHeaderLine(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const std::size_t n = size * count;
  std::string_view line(data, n);
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
  if (line.empty()) return n;
  auto& headers = t->response.headers;
  if (line.starts_with("HTTP/")) {
    // A new status line (after a 1xx answer) starts a new header block.
    headers.clear();
    headers.push_back({"STATUS", std::string(line)});
  } else if ((line.front() == ' ' || line.front() == '\t') && !headers.empty()) {
    // A line that starts with a space or tab continues the previous header: "a: b" followed by "
    // c" gives the value "b c".
    headers.back().value += ' ';
    headers.back().value += TrimHttpSpace(line);
  } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
    headers.push_back(
        {std::string(TrimHttpSpace(line.substr(0, colon))), std::string(TrimHttpSpace(line.substr(colon + 1)))});
  }
  return n;
}

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const std::size_t n = size * count;
  // Checked before appending, so the stored body never exceeds the limit; one of exactly 64 MiB
  // still passes. The flag lets Pump report the real reason instead of curl's generic write error.
  if (t->response.body.size() + n > CurlTransport::kMaxResponseBytes) {
    t->tooLarge = true;
    return 0;  // curl ends the transfer with a write error
  }
  t->response.body.append(data, n);
  return n;
}

void EnsureGlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool HasHeader(const std::vector<HttpHeader>& headers, std::string_view name) {
  return std::any_of(headers.begin(), headers.end(),
                     [&](const HttpHeader& h) { return HttpHeaderNameEquals(h.name, name); });
}

// Returns "" when the handle is ready, else why not.
std::string Configure(Transfer& t) {
  CURL* e = t.easy;
  const HttpRequestData& r = t.request;
  // Pump reads this pointer back to find the Transfer that a finished easy handle belongs to.
  curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
  // Keeps curl from using signals for its time-outs, which matters in a process with several
  // threads.
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  if (curl_easy_setopt(e, CURLOPT_URL, r.url.c_str()) != CURLE_OK) return "invalid URL";
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(e, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  // A proxy's answer to CONNECT stays out of OnHeaderLine, so its headers don't mix with the
  // server's.
  curl_easy_setopt(e, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  curl_easy_setopt(e, CURLOPT_USERAGENT, "Marrowfell");
  double seconds = std::isfinite(r.timeoutSeconds) && r.timeoutSeconds > 0 ? r.timeoutSeconds : 15.0;
  // Rounded up because curl reads 0 ms as no time-out: 0.0004 s becomes 1 ms, not 0. The one-day
  // cap gives 86,400,000 ms, which fits even a 32-bit long.
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(std::ceil(std::min(seconds, 86400.0) * 1000)));
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &OnHeaderLine);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnBody);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);

  const std::string& m = r.method;
  // A body makes curl send it whatever the method, HEAD excepted; POST, PUT and PATCH take this
  // path even when the body is empty.
  const bool withBody = !r.body.empty() || m == "POST" || m == "PUT" || m == "PATCH";
  if (m == "HEAD") {
    curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
  } else if (withBody) {
    // Always hand curl the bytes: a POST without them would read the body from stdin.
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
    // Curl keeps this pointer without copying, so t.request.body must not change during the
    // transfer. The explicit size lets the body contain zero bytes.
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, r.body.data());
    // POSTFIELDS has already selected POST; this replaces only the method name on the request
    // line.
    if (m != "POST") curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, m.c_str());
  } else if (m != "GET") {
    curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, m.c_str());
  }

  for (const auto& h : r.headers) {
    // "Name;" is curl's spelling of a header sent with an empty value ("Name:" would drop it).
    std::string line = h.value.empty() ? h.name + ";" : h.name + ": " + h.value;
    // On failure the append returns null and leaves the old list intact, so headerList is replaced
    // only on success and the destructor can still free it.
    curl_slist* next = curl_slist_append(t.headerList, line.c_str());
    if (!next) return "out of memory";
    t.headerList = next;
  }
  if (!HasHeader(r.headers, "Expect")) {
    // No "Expect: 100-continue" round trip before larger bodies.
    curl_slist* next = curl_slist_append(t.headerList, "Expect:");
    if (!next) return "out of memory";
    t.headerList = next;
  }
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headerList);
  return {};
}

}  // namespace

struct CurlTransport::Impl {
  CURLM* multi = nullptr;
  HttpTransferId nextId = 1;
  // Held by pointer so that a rehash of the map never moves a Transfer curl points into.
  std::unordered_map<HttpTransferId, std::unique_ptr<Transfer>> active;
  // Transfers that could not even start; they fail at the next pump, as the contract asks.
  std::vector<std::pair<HttpTransferId, std::string>> failedAtStart;

  // Must run before the Transfer is destroyed, because curl wants an easy handle out of the multi
  // handle before it is cleaned up.
  void Detach(Transfer& t) {
    if (t.easy && multi) curl_multi_remove_handle(multi, t.easy);
  }
};

CurlTransport::CurlTransport() : impl_(std::make_unique<Impl>()) {
  EnsureGlobalInit();
  impl_->multi = curl_multi_init();
}

CurlTransport::~CurlTransport() {
  // Order matters: detach the easy handles, free them with their transfers, and only then clean up
  // the multi handle.
  for (auto& [id, t] : impl_->active) impl_->Detach(*t);
  impl_->active.clear();
  if (impl_->multi) curl_multi_cleanup(impl_->multi);
}

HttpTransferId CurlTransport::Start(HttpRequestData request, Completion onDone) {
  const HttpTransferId id = impl_->nextId++;
  auto t = std::make_unique<Transfer>();
  t->id = id;
  t->request = std::move(request);
  t->onDone = std::move(onDone);
  std::string problem;
  if (!impl_->multi) {
    problem = "curl multi handle unavailable";
  } else if (!(t->easy = curl_easy_init())) {
    problem = "curl easy handle unavailable";
  } else if (problem = Configure(*t); problem.empty()) {
    if (curl_multi_add_handle(impl_->multi, t->easy) != CURLM_OK) problem = "curl refused the transfer";
  }
  if (!problem.empty()) impl_->failedAtStart.emplace_back(id, problem);
  // Failed starts are filed too, so they count as active and can be cancelled until the next pump
  // reports them.
  impl_->active.emplace(id, std::move(t));
  return id;
}

// An unknown or finished id is ignored. A cancelled failed start leaves its entry in
// failedAtStart, which Pump skips when the id is no longer active.
void CurlTransport::Cancel(HttpTransferId id) {
  auto it = impl_->active.find(id);
  if (it == impl_->active.end()) return;
  impl_->Detach(*it->second);
  impl_->active.erase(it);
}

void CurlTransport::Pump() {
  struct Finished {
    HttpTransferId id;
    CURLcode code;
    std::string startError;
  };
  std::vector<Finished> finished;
  for (auto& [id, why] : impl_->failedAtStart) finished.push_back({id, CURLE_OK, std::move(why)});
  impl_->failedAtStart.clear();

  if (impl_->multi && !impl_->active.empty()) {
    int running = 0;
    curl_multi_perform(impl_->multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(impl_->multi, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      char* priv = nullptr;
      curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &priv);
      // The id and result are copied out because curl's message does not survive removal of its
      // handle.
      if (auto* t = reinterpret_cast<Transfer*>(priv)) finished.push_back({t->id, msg->data.result, {}});
    }
  }

  // Completions may cancel or start other transfers: look each one up again before running it.
  for (auto& f : finished) {
    auto it = impl_->active.find(f.id);
    if (it == impl_->active.end()) continue;
    std::unique_ptr<Transfer> t = std::move(it->second);
    impl_->active.erase(it);
    impl_->Detach(*t);
    HttpResponse response = std::move(t->response);
    if (!f.startError.empty()) {
      response = HttpResponse::Failed(f.startError);
    } else {
      // Read even after a failure, so a transfer that broke off in mid-body keeps its status and
      // the headers received so far.
      long code = 0;
      if (t->easy) curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &code);
      response.responseCode = static_cast<int>(code);
      if (f.code != CURLE_OK) {
        if (t->tooLarge) {
          response.error = "response too large";
        } else if (t->errorBuffer[0] != '\0') {
          response.error = t->errorBuffer;
        } else {
          response.error = curl_easy_strerror(f.code);
        }
      }
    }
    // The transfer is freed before its completion runs, so the callback can start or cancel
    // others, and activeCount no longer includes this one.
    Completion done = std::move(t->onDone);
    t.reset();
    if (done) done(std::move(response));
  }
}

std::size_t CurlTransport::activeCount() const { return impl_->active.size(); }

void CurlTransport::Wait(double maxSeconds) {
  // A failed start needs only a pump to complete, so waiting on the network would just delay it.
  if (!impl_->multi || impl_->active.empty() || !impl_->failedAtStart.empty()) return;
  // Limited to 0 to 10 seconds: 0.05 waits up to 50 ms, and 60 is cut to 10,000 ms.
  const int ms = static_cast<int>(std::clamp(maxSeconds, 0.0, 10.0) * 1000);
  curl_multi_poll(impl_->multi, nullptr, 0, ms, nullptr);
}

namespace {
std::shared_ptr<CurlTransport>& SharedSlot() {
  static std::shared_ptr<CurlTransport> shared;
  return shared;
}
}  // namespace

std::shared_ptr<CurlTransport> CurlTransport::Shared() {
  auto& s = SharedSlot();
  if (!s) s = std::make_shared<CurlTransport>();
  return s;
}

// Null until Shared has been called, which lets a caller look without creating a transport.
std::shared_ptr<CurlTransport> CurlTransport::SharedIfCreated() { return SharedSlot(); }

}  // namespace engine
