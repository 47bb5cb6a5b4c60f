#pragma once
// A plain folder as the web server's file-transfer resource, for the server's own tests.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <string>

#include "media/webserver/FileTransferResource.h"

namespace fenz::test {

// A folder as the file-transfer resource: its files by name, uploads written beside and renamed in.
class FolderResource : public FileTransferResource {
 public:
  explicit FolderResource(QString folder) : folder_(std::move(folder)) {}
  int numberOfFiles() const override { return static_cast<int>(names().size()); }
  std::string fileNameAt(int i) const override { return names().at(i).toStdString(); }
  fenz::TransferResult readFile(const std::string& name) override {
    QFile f(folder_ + "/" + QString::fromStdString(name));
    if (!QFileInfo(f).isFile() || !f.open(QIODevice::ReadOnly)) return {fenz::TransferFault::kNotFound, {}, {}, "none"};
    return {fenz::TransferFault::kNone, f.readAll().toStdString(), {}, {}};
  }
  fenz::TransferResult storeUpload(const std::string& name, std::string_view bytes) override {
    QString stored = QString::fromStdString(name);
    for (int n = 1; QFileInfo::exists(folder_ + "/" + stored); ++n)
      stored = QString::fromStdString(name) + QString::number(n);
    QFile f(folder_ + "/" + stored);
    if (!f.open(QIODevice::WriteOnly)) return {fenz::TransferFault::kFailed, {}, {}, "cannot write"};
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    return {fenz::TransferFault::kNone, {}, stored.toStdString(), {}};
  }
  QStringList names() const { return QDir(folder_).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name); }

 private:
  QString folder_;
};

}  // namespace fenz::test
