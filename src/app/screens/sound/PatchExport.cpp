/*
 * Builds patch-file bytes and complete mail messages from program titles and coding texts, keeping
 * no state between calls. Both mails get their bytes from encodePatch and their attachment names
 * from patchFileName. They differ in the title: one sound's title is percent-escaped first, a
 * bank's titles go to the naming step as they are.
 */
#include "app/screens/sound/PatchExport.h"

#include <QByteArray>
#include <QString>

#include "common/PatchCodec.h"
#include "platform/folders/SafeFileName.h"

namespace fenz::patch {

namespace {

MailAttachment attachment(std::string_view name, const std::string& encoded) {
  MailAttachment a;
  a.fileName = patchFileName(name);
  a.mimeType = kMimeType;
  a.data.assign(encoded.begin(), encoded.end());
  return a;
}

std::string html(const QString& text) {
  return text.toHtmlEscaped().toStdString();
}

}  // namespace

std::optional<std::string> encodePatch(std::string_view codingText) {
  return compressBytesToBase64(codingText.data(), codingText.size());
}

std::string patchFileName(std::string_view title) {
  return safeFileNameWithExtension(title, kExtension, kUntitled);
}

std::string escapeTitleForMail(std::string_view title) {
  // What a URL may hold as it stands, less "/" (and "#", "%", which always escape).
  static const QByteArray kKeep = QByteArrayLiteral("!$&'()*+,:;=?@");
  // A string_view need not end in a zero byte, so the size is passed with the pointer.
  return QByteArray(title.data(), static_cast<qsizetype>(title.size())).toPercentEncoding(kKeep).toStdString();
}

std::optional<MailMessage> soundMail(std::string_view title, std::string_view coding) {
  const std::optional<std::string> encoded = encodePatch(coding);
  if (!encoded) return std::nullopt;
  const std::string escaped = escapeTitleForMail(title);
  // Escaping keeps "&", so the body still needs html(): "R&B Pad" is "R&B%20Pad" in the subject,
  // and the body then has that "&" as an HTML entity.
  const QString escapedText = QString::fromStdString(escaped);
  MailMessage m;
  m.subject = escaped;
  m.html = true;
  m.body = "<HTML><head></head><body><h4>" + html(QString::fromLatin1(kComposerName)) + "</h4><p>Sound patch " +
           html(escapedText) + "</p></body></HTML>";
  m.attachments.push_back(attachment(escaped, *encoded));
  return m;
}

MailMessage bankMail(const std::vector<ProgramText>& programs) {
  MailMessage m;
  m.subject = std::string(kComposerName) + " Bank";
  m.html = true;
  m.body = "<HTML><head></head><body><h4>" + html(QString::fromLatin1(kComposerName)) + " Bank</h4></body></HTML>";
  // An empty list still gives a mail, with subject and body but no attachments.
  for (const ProgramText& p : programs)
    if (const std::optional<std::string> encoded = encodePatch(p.coding))
      m.attachments.push_back(attachment(p.title, *encoded));
  return m;
}

}  // namespace fenz::patch
