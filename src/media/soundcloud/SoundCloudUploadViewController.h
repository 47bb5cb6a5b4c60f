#pragma once
// The upload panel: sends the media file selected in the media screen to the user's account as a
// new track, with a title (the file's name, renamed in place), public or private sharing and one of
// seven licences (SoundCloudLicenses.h). The add-patch toggle ("YES"/"NO") is shown and kept but
// the upload does not use it: what it should add is not settled.
//
// Forms "SoundCloudUploadView" (phone) and "SoundCloudUploadView-iPad" (tablet), the size of the
// media screen's content area. Requests go through the panel's copy of the application's client,
// with the panel as its request delegate. An upload that finishes, fails ("SoundCloud Failure" with
// the error and "Continue") or is cancelled closes the panel and reads the media screen again; the
// edit buttons are off while one runs, Cancel stays on. Disconnect also logs out. Main thread only.

#include <QPointer>
#include <memory>

#include "app/delegate/SharingService.h"
#include "media/share/SharingGate.h"
#include "ui/kvz/TextFieldDelegate.h"
#include "ui/views/BaseViewController.h"

class DigiButton;
class MainViewController;
class QLineEdit;

namespace fenz::media {
class LcdProgressView;
}

class SoundCloudUploadViewController : public BaseViewController,
                                       public fenz::media::SharingPanel,
                                       public fenz::SharingRequestDelegate,
                                       public fenz::ui::TextFieldDelegate {
  Q_OBJECT

 public:
  explicit SoundCloudUploadViewController(MainViewController& main, QObject* parent = nullptr);
  ~SoundCloudUploadViewController() override;

  // ---- SharingPanel
  QWidget* panelView() override { return view(); }
  void refresh() override;

  void updateButtons();
  // The sharing, rename, licence, patch, upload and disconnect buttons.
  void setEditButtonsEnabled(bool enabled);

  // ---- the buttons
  void upload(QObject* sender);
  void cancel(QObject* sender);
  void disconnect(QObject* sender);
  void rename(QObject* sender);
  void license(QObject* sender);
  void sharing(QObject* sender);
  void addPatch(QObject* sender);

  // ---- the request's answers
  void requestSentBytes(const QString& context, int64_t sent, int64_t total) override;
  void requestFinished(const QString& context, const QByteArray& body) override;
  void requestFailed(const QString& context, const QString& error) override;

  // ---- the name field
  bool textFieldShouldReturn(QLineEdit* field) override;
  void textFieldDidEndEditing(QLineEdit* field) override;

  bool isPrivate() const { return isPrivate_; }
  bool addsPatch() const { return addPatch_; }
  int licenseIdx() const { return licenseIdx_; }
  bool isUploading() const { return uploadConnectionId_ != fenz::kNoConnection; }
  double progress() const;
  QLineEdit* nameTextField() const { return nameTextField_; }

 protected:
  QWidget* loadView() override;
  void viewDidLoad() override;

 private:
  // The panel closes: off the content area, the media screen read again.
  void close();
  void forgetUpload();

  QPointer<MainViewController> main_;
  std::unique_ptr<fenz::SharingServiceClient> serviceClient_;
  fenz::SharingConnectionId uploadConnectionId_ = fenz::kNoConnection;
  QPointer<fenz::media::LcdProgressView> progressView_;
  QPointer<DigiButton> uploadButton_, cancelButton_, renameButton_, licenseButton_, sharingButton_, patchButton_,
      disconnectButton_;
  QPointer<QLineEdit> nameTextField_;
  bool isPrivate_ = true;
  bool addPatch_ = false;
  int licenseIdx_ = 0;
};
