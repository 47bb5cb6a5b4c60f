/*
 * Hands requests straight to the answering functions, with no socket involved, and compares the
 * status, headers and body that come back. The fake resource keeps its files in memory and records
 * the names it is asked to read, which tells a name refused early from a file not found. The
 * fixture's get and post build a request and send it through answer, which adds both fakes and an
 * upload limit of 1000 bytes. List escaping and percent decoding are tested on their own, without
 * the fixture.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "media/webserver/FileTransferResource.h"
#include "media/webserver/WebAnswers.h"

namespace {

using fenz::TransferFault;
using fenz::TransferResult;
using fenz::WebAnswer;
using fenz::WebRequest;

// A folder of files in memory, as the media screen answers for its list.
class FakeResource : public fenz::FileTransferResource {
 public:
  // The list is made from this and downloads from files; a test sets each separately, so a listed
  // name need not be readable.
  std::vector<std::string> listed;
  std::map<std::string, std::string> files;
  std::vector<std::string> readNames;
  TransferFault storeFault = TransferFault::kNone;

  int numberOfFiles() const override { return static_cast<int>(listed.size()); }
  std::string fileNameAt(int i) const override { return listed[static_cast<size_t>(i)]; }
  TransferResult readFile(const std::string& name) override {
    readNames.push_back(name);
    const auto it = files.find(name);
    if (it == files.end()) return {TransferFault::kNotFound, {}, {}, "no such file"};
    return {TransferFault::kNone, it->second, {}, {}};
  }
  TransferResult storeUpload(const std::string& name, std::string_view bytes) override {
    if (storeFault != TransferFault::kNone) return {storeFault, {}, {}, "disk full"};
    std::string stored = name;
    // With "new take.wav" taken, n = 1 tries "new take1.wav" and n = 2 "new take2.wav". Each try
    // starts again from name, so digits do not pile up.
    for (int n = 1; files.count(stored); ++n) stored = name.substr(0, name.rfind('.')) + std::to_string(n) + ".wav";
    files[stored] = std::string(bytes);
    return {TransferFault::kNone, {}, stored, {}};
  }
};

class FakeDocroot : public fenz::DocumentRoot {
 public:
  std::optional<std::string> file(const std::string& name) const override {
    if (name == "index.html") return std::string("<html>page</html>");
    if (name == "files.js") return std::string("// script");
    return std::nullopt;
  }
};

// The boundary must stay the one uploadBody writes after its dashes, or no part would be found.
constexpr char kType[] = "multipart/form-data; boundary=XyZ";

// Builds a form with one part. The line break before the closing boundary belongs to the boundary,
// not to the content.
std::string uploadBody(const std::string& fileName, const std::string& content, const std::string& field = "newfile") {
  return "--XyZ\r\nContent-Disposition: form-data; name=\"" + field + "\"; filename=\"" + fileName +
         "\"\r\nContent-Type: application/octet-stream\r\n\r\n" + content + "\r\n--XyZ--\r\n";
}

std::string header(const WebAnswer& a, const std::string& key) {
  for (const auto& [k, v] : a.headers)
    if (k == key) return v;
  return {};
}

class WebAnswersTest : public ::testing::Test {
 protected:
  WebAnswer get(const std::string& target) { return answer({"GET", target, "", {}}); }
  WebAnswer post(const std::string& body, const std::string& type = kType) {
    // Held in the fixture so the bytes outlive the request, whose body may refer to them; the next
    // post replaces them.
    body_ = body;
    return answer({"POST", "/files", type, body_});
  }
  WebAnswer answer(const WebRequest& r) { return fenz::answerWebRequest(r, resource_, docroot_, {1000}); }

  FakeResource resource_;
  FakeDocroot docroot_;
  std::string body_;
};

TEST(WebAnswersList, EscapesWhatWouldBreakItAndKeepsItsFormat) {
  EXPECT_EQ(fenz::fileListText({}), "[]");
  EXPECT_EQ(fenz::fileListText({"take.wav"}), "[{'name':'take.wav', 'id':0}]");
  EXPECT_EQ(fenz::fileListText({"a.wav", "b.mid"}), "[{'name':'a.wav', 'id':0},{'name':'b.mid', 'id':1}]");
  // Quotes and backslashes get a backslash, while control characters, angle brackets, the
  // ampersand and the separators U+2028 and U+2029 become numbered escapes. In the last case 0xFF
  // never occurs in UTF-8 and 0xC3 lacks its second byte, so each becomes U+FFFD. The NUL case
  // passes its length, 5, because a string made from the bare literal would end at the NUL.
  struct Case {
    std::string name, escaped;
  } cases[] = {
      {"it's", "it\\'s"},
      {"say \"hi\"", "say \\\"hi\\\""},
      {"back\\slash", "back\\\\slash"},
      {"line\nbreak\r\t", "line\\u000Abreak\\u000D\\u0009"},
      {"\x1b[2J", "\\u001B[2J"},
      {std::string("nul\0x", 5), "nul\\u0000x"},
      {"del\x7f", "del\\u007F"},
      {"<img src=x onerror=alert(1)>", "\\u003Cimg src=x onerror=alert(1)\\u003E"},
      {"a&b", "a\\u0026b"},
      {"sep\xE2\x80\xA8par\xE2\x80\xA9", "sep\\u2028par\\u2029"},
      {"c1\xC2\x85", "c1\\u0085"},
      {"naïve ♪ 🎹.wav", "naïve ♪ 🎹.wav"},
      {"bad\xFF\xC3", "bad\\uFFFD\\uFFFD"},
  };
  for (const Case& c : cases) EXPECT_EQ(fenz::escapeListName(c.name), c.escaped) << c.name;
}

TEST(WebAnswersList, Decoding) {
  EXPECT_EQ(fenz::percentDecode("take%201.wav"), "take 1.wav");
  EXPECT_EQ(fenz::percentDecode("%2e%2E"), "..");
  EXPECT_EQ(fenz::percentDecode("a+b"), "a+b");
  EXPECT_EQ(fenz::percentDecode("%E2%99%AA"), "♪");
  // An escape that is cut short, not hexadecimal or stands for NUL makes the whole text
  // undecodable.
  for (const char* broken : {"%", "%2", "%zz", "a%0", "%00"})
    EXPECT_EQ(fenz::percentDecode(broken), std::nullopt) << broken;
}

TEST_F(WebAnswersTest, TheListAnswersTheResourcesRows) {
  resource_.listed = {"b.wav", "it's.mid"};
  const WebAnswer a = get("/files");
  EXPECT_EQ(a.status, 200);
  EXPECT_EQ(a.body, "[{'name':'b.wav', 'id':0},{'name':'it\\'s.mid', 'id':1}]");
  EXPECT_EQ(a.contentType, "text/plain; charset=utf-8");
  resource_.listed.clear();
  EXPECT_EQ(get("/files?ignored=1").body, "[]");
}

TEST_F(WebAnswersTest, DownloadsGiveTheFileOrRefuseTheName) {
  resource_.files = {{"take 1.wav", "RIFF take"}, {"passwd", "not the system's"}};
  WebAnswer a = get("/files/take%201.wav");
  EXPECT_EQ(a.status, 200);
  EXPECT_EQ(a.body, "RIFF take");
  // The name is given twice: quoted for simple clients, and percent-encoded as UTF-8 in filename*,
  // which can carry characters beyond ASCII.
  EXPECT_EQ(header(a, "Content-Disposition"), "attachment; filename=\"take 1.wav\"; filename*=UTF-8''take%201.wav");

  // Escapes are decoded before folder parts are cut: ..%2F..%2Fetc%2Fpasswd becomes
  // ../../etc/passwd and then passwd. %2E%2e%2f becomes ../, which leaves no usable name and gets
  // 400.
  struct Case {
    const char* target;
    int status;
    const char* readAs;  // the name the resource was asked for, or null when it was not asked
  } cases[] = {
      {"/files/", 400, nullptr},
      {"/files/.", 400, nullptr},
      {"/files/..", 400, nullptr},
      {"/files/%2e%2e", 400, nullptr},
      {"/files/%2E%2e%2f", 400, nullptr},
      {"/files/.hidden", 400, nullptr},
      {"/files/%2Ehidden", 400, nullptr},
      {"/files/broken%zz", 400, nullptr},
      {"/files/nul%00byte", 400, nullptr},
      // Folder parts go: only the last component names a file, and it must be in the folder.
      {"/files/..%2F..%2Fetc%2Fpasswd", 200, "passwd"},
      {"/files/../../etc/passwd", 200, "passwd"},
      {"/files/sub/take%201.wav", 200, "take 1.wav"},
      {"/files/missing.wav", 404, "missing.wav"},
  };
  for (const Case& c : cases) {
    resource_.readNames.clear();
    EXPECT_EQ(get(c.target).status, c.status) << c.target;
    if (c.readAs)
      EXPECT_EQ(resource_.readNames, std::vector<std::string>{c.readAs}) << c.target;
    else
      EXPECT_TRUE(resource_.readNames.empty()) << c.target;
  }
}

TEST_F(WebAnswersTest, AnUploadIsStoredAndTheBrowserSentBackToThePage) {
  WebAnswer a = post(uploadBody("new take.wav", "RIFFdata"));
  // 303 makes the browser fetch Location with GET, so reloading the page does not send the file
  // again.
  EXPECT_EQ(a.status, 303);
  EXPECT_EQ(header(a, "Location"), "/");
  EXPECT_EQ(resource_.files.at("new take.wav"), "RIFFdata");

  // Onto a taken name: stored under the next one, the first left as it was.
  a = post(uploadBody("new take.wav", "second"));
  EXPECT_EQ(a.status, 303);
  EXPECT_EQ(resource_.files.at("new take.wav"), "RIFFdata");
  EXPECT_EQ(resource_.files.at("new take1.wav"), "second");

  // Folder parts of the uploaded name go.
  EXPECT_EQ(post(uploadBody("../../outside/x.wav", "x")).status, 303);
  EXPECT_EQ(resource_.files.count("x.wav"), 1u);

  // A name holding control characters is stored with them made plain.
  EXPECT_EQ(post(uploadBody("esc\x1b[2Jape\x01.wav", "y")).status, 303);
  EXPECT_EQ(resource_.files.at("esc_[2Jape_.wav"), "y");
}

TEST_F(WebAnswersTest, UploadsThatCannotBeStoredAreRefusedAndStoreNothing) {
  // The damaged form keeps 40 characters: 7 for the boundary line, 32 through the space after
  // "form-data;" and the n of name, so the part's header never ends.
  struct Case {
    const char* what;
    std::string body;
    std::string type;
    int status;
  } cases[] = {
      {"no file chosen", uploadBody("", ""), kType, 400},
      {"the name is a folder's", uploadBody("..", "x"), kType, 400},
      {"a hidden name", uploadBody(".bashrc", "x"), kType, 400},
      {"a path ending in a folder", uploadBody("a/..", "x"), kType, 400},
      {"another field", uploadBody("a.wav", "x", "other"), kType, 400},
      {"not a form", "newfile=abc", "application/x-www-form-urlencoded", 400},
      {"a damaged form", uploadBody("a.wav", "x").substr(0, 40), kType, 400},
      {"past the limit by one byte", uploadBody("big.wav", std::string(1001, 'b')), kType, 413},
  };
  for (const Case& c : cases) EXPECT_EQ(post(c.body, c.type).status, c.status) << c.what;
  EXPECT_TRUE(resource_.files.empty());
  // The limit counts the file's bytes, not the form's: the text around these 1000 bytes makes the
  // body longer, yet it is accepted.
  EXPECT_EQ(post(uploadBody("at limit.wav", std::string(1000, 'b'))).status, 303);

  resource_.storeFault = TransferFault::kFailed;
  EXPECT_EQ(post(uploadBody("fails.wav", "x")).status, 500);
}

TEST_F(WebAnswersTest, ThePageAndItsFilesComeFromTheDocumentRoot) {
  WebAnswer a = get("/");
  EXPECT_EQ(a.status, 200);
  EXPECT_EQ(a.body, "<html>page</html>");
  EXPECT_EQ(a.contentType, "text/html; charset=utf-8");
  EXPECT_NE(header(a, "Content-Security-Policy").find("default-src 'self'"), std::string::npos);
  EXPECT_EQ(get("/files.js").contentType, "text/javascript; charset=utf-8");
  // Page names are not cut to their last component as download names are; /sub/index.html would
  // then find index.html and answer 200.
  for (const char* missing : {"/nothing.html", "/../index.html", "/%2e%2e%2findex.html", "/.hidden", "/sub/index.html"})
    EXPECT_EQ(get(missing).status, 404) << missing;
  EXPECT_EQ(get("relative").status, 400);
}

TEST_F(WebAnswersTest, OtherMethodsAreNotAllowedAndFilesCannotBeDeleted) {
  resource_.files = {{"keep.wav", "x"}};
  const WebAnswer a = answer({"DELETE", "/files/keep.wav", "", {}});
  EXPECT_EQ(a.status, 405);
  EXPECT_EQ(header(a, "Allow"), "GET");
  EXPECT_EQ(answer({"PUT", "/files", "", {}}).status, 405);
  // POST is taken at /files but not at the page's own address.
  EXPECT_EQ(answer({"POST", "/", kType, {}}).status, 405);
  EXPECT_EQ(resource_.files.count("keep.wav"), 1u);
}

}  // namespace
