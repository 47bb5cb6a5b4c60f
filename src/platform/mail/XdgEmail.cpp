#include "platform/mail/XdgEmail.h"

#include "platform/mail/MailComposer.h"

namespace fenz {

bool bodyFitsMailtoUrl(const MailMessage& m) {
  return !m.html && m.body.size() <= kMaxInlineBodyBytes && m.body.find('\\') == std::string::npos &&
         m.body.find('\0') == std::string::npos;
}

std::string bodyFileName(const MailMessage& m) {
  return mailFileName(sanitizeHeaderText(m.subject), "Message") + (m.html ? ".html" : ".txt");
}

std::vector<std::string> xdgEmailArguments(const MailMessage& m, bool inlineBody,
                                           const std::vector<std::string>& attachmentPaths) {
  // --utf8: the texts are UTF-8 already; without it xdg-email converts from the locale's charset,
  // and under the C locale iconv refuses any non-ASCII text.
  std::vector<std::string> args{"--utf8"};
  const std::string to = sanitizeHeaderText(m.to);
  if (isPlainMailAddress(to)) args.push_back(to);  // never begins with "-": cannot be an option
  const std::string subject = sanitizeHeaderText(m.subject);
  if (!subject.empty()) args.insert(args.end(), {"--subject", subject});
  if (inlineBody && !m.body.empty()) args.insert(args.end(), {"--body", m.body});
  for (const std::string& path : attachmentPaths) args.insert(args.end(), {"--attach", path});
  return args;
}

std::string xdgEmailStatusText(int status) {
  switch (status) {
    case 1:
      return "xdg-email refused its arguments";
    case 2:
      return "xdg-email found no attachment file";
    case 3:
      return "xdg-email found no program to open the mail with";
    case 4:
      return "the mail client did not take the message";
    case 5:
      return "xdg-email may not read an attachment file";
    default:
      return "xdg-email failed with status " + std::to_string(status);
  }
}

}  // namespace fenz
