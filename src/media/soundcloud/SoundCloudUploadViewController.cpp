/*
 * Runs one upload at a time from the panel's form. The buttons change the sharing, patch and
 * licence members, and updateButtons copies these to the button titles; upload reads the sharing
 * and licence choices, posts the selected file and keeps the connection's id. That id is what
 * marks an upload as running. The client answers through the request methods, which tell the
 * upload's answers by their context string; finishing, failing, cancelling and disconnecting drop
 * the id, turn the edit buttons on again and close the panel.
 */
#include "media/soundcloud/SoundCloudUploadViewController.h"

#include <QLineEdit>

#include "app/main/MainViewController.h"
#include "common/FenzLog.h"
#include "common/FenzText.h"
#include "media/library/MediaViewController.h"
#include "media/soundcloud/LcdProgressView.h"
#include "media/soundcloud/SharingPanelView.h"
#include "media/soundcloud/SoundCloudLicenses.h"
#include "media/soundcloud/SoundCloudPanels.h"
#include "ui/kvz/KVZForms.h"
#include "ui/kvz/KVZViewTree.h"
#include "ui/lcd/DigiButton.h"
#include "ui_SoundCloudUploadView-iPad.h"
#include "ui_SoundCloudUploadView.h"

using fenz::media::kSoundCloudLicenses;

SoundCloudUploadViewController::SoundCloudUploadViewController(MainViewController& main, QObject* parent)
    : BaseViewController(parent), main_(&main) {
  // The base class is told of the main screen too; main_ is this class's own guarded pointer,
  // which turns null if the main screen is destroyed first.
  setMainViewController(&main);
}

SoundCloudUploadViewController::~SoundCloudUploadViewController() {
  // The client was made with this panel as its delegate, so a running upload is cancelled before
  // the panel goes and can no longer answer.
  if (serviceClient_ && isUploading()) serviceClient_->cancelConnection(uploadConnectionId_);
}

QWidget* SoundCloudUploadViewController::loadView() {
  // The panel's own LCD face under the form's controls.
  auto* v = new SharingPanelView;
  // The form object may end with its block: it just holds pointers, while the widgets belong to v
  // and are found again by name in viewDidLoad.
  if (fenz::ui::isTablet()) {
    Ui::SoundCloudUploadViewIPad form;
    form.setupUi(v);
  } else {
    Ui::SoundCloudUploadView form;
    form.setupUi(v);
  }
  return v;
}

void SoundCloudUploadViewController::viewDidLoad() {
  QWidget* v = view();
  progressView_ = KVZOutlet<fenz::media::LcdProgressView>(v, "progressView");
  uploadButton_ = KVZOutlet<DigiButton>(v, "uploadButton");
  cancelButton_ = KVZOutlet<DigiButton>(v, "cancelButton");
  renameButton_ = KVZOutlet<DigiButton>(v, "renameButton");
  licenseButton_ = KVZOutlet<DigiButton>(v, "licenseButton");
  sharingButton_ = KVZOutlet<DigiButton>(v, "sharingButton");
  patchButton_ = KVZOutlet<DigiButton>(v, "patchButton");
  disconnectButton_ = KVZOutlet<DigiButton>(v, "disconnectButton");
  nameTextField_ = KVZOutlet<QLineEdit>(v, "nameTextField");
  using Action = void (SoundCloudUploadViewController::*)(QObject*);
  // Each button with the method it calls. The loop copies both into the lambda, since the table is
  // gone once viewDidLoad returns, and hands the button over as the sender. An entry whose button
  // is null is skipped.
  const std::pair<DigiButton*, Action> actions[] = {
      {uploadButton_, &SoundCloudUploadViewController::upload},
      {cancelButton_, &SoundCloudUploadViewController::cancel},
      {renameButton_, &SoundCloudUploadViewController::rename},
      {licenseButton_, &SoundCloudUploadViewController::license},
      {sharingButton_, &SoundCloudUploadViewController::sharing},
      {patchButton_, &SoundCloudUploadViewController::addPatch},
      {disconnectButton_, &SoundCloudUploadViewController::disconnect},
  };
  for (const auto& [button, action] : actions)
    if (button) connect(button, &QAbstractButton::clicked, this, [this, b = button, a = action] { (this->*a)(b); });
  if (nameTextField_) {
    // The name can't be edited until rename turns the field on, and ClickFocus keeps the Tab key
    // from landing in it.
    nameTextField_->setEnabled(false);
    nameTextField_->setFocusPolicy(Qt::ClickFocus);
  }
  // The frame drawn around the field is no button.
  if (auto* frame = KVZOutlet<DigiButton>(v, "nameFrame")) {
    frame->setDigiTitle(nullptr);
    frame->setEnabled(false);
  }
  fenz::media::stylePanelLabels(v);

  // The starting state: no upload, private, no patch, first licence. It must be set before refresh
  // below, which builds the button titles from it.
  uploadConnectionId_ = fenz::kNoConnection;
  isPrivate_ = true;
  addPatch_ = false;
  licenseIdx_ = 0;
  // The panel takes its own copy of the shared client, so that answers come to this panel. With no
  // shared client the pointer stays null, and upload reports that as a failure.
  if (!serviceClient_) {
    if (fenz::SharingServiceClient* master = fenz::sharedSharingClient())
      serviceClient_ = master->copyWithDelegate(*this);
  }
  refresh();
}

void SoundCloudUploadViewController::refresh() {
  view();
  if (progressView_) progressView_->setProgress(0.0);
  MediaViewController* media = fenz::media::mediaScreenOf(main_);
  // With no media screen or no selection the field is emptied. Setting the text also drops a title
  // typed earlier, while the sharing, patch and licence choices are kept.
  const std::optional<std::string> name = media ? media->getSelectedName() : std::nullopt;
  if (nameTextField_) nameTextField_->setText(QString::fromStdString(name.value_or(std::string())));
  updateButtons();
  setEditButtonsEnabled(true);
}

void SoundCloudUploadViewController::updateButtons() {
  // One title for every state of the button.
  if (sharingButton_) sharingButton_->setDigiTitle(isPrivate_ ? fenz::media::kPrivateTitle : fenz::media::kPublicTitle);
  if (patchButton_) patchButton_->setDigiTitle(addPatch_ ? fenz::media::kYesTitle : fenz::media::kNoTitle);
  if (licenseButton_) licenseButton_->setDigiTitle(kSoundCloudLicenses[static_cast<size_t>(licenseIdx_)].title);
}

void SoundCloudUploadViewController::setEditButtonsEnabled(bool enabled) {
  for (DigiButton* b : {sharingButton_.data(), renameButton_.data(), licenseButton_.data(), patchButton_.data(),
                        uploadButton_.data(), disconnectButton_.data()})
    if (b) b->setEnabled(enabled);
}

double SoundCloudUploadViewController::progress() const {
  return progressView_ ? progressView_->progress() : 0.0;
}

// ---------------------------------------------------------------- the buttons

void SoundCloudUploadViewController::sharing(QObject*) {
  isPrivate_ = !isPrivate_;
  updateButtons();
}

void SoundCloudUploadViewController::addPatch(QObject*) {
  addPatch_ = !addPatch_;
  updateButtons();
}

void SoundCloudUploadViewController::license(QObject*) {
  // The index starts at 0 and moves through nextLicenseIndex, so it stays within the table and can
  // be used unchecked: from 6, (6 + 1) % 7 gives 0 again.
  licenseIdx_ = fenz::media::nextLicenseIndex(licenseIdx_);
  updateButtons();
}

void SoundCloudUploadViewController::rename(QObject*) {
  if (!nameTextField_) return;
  // Enabling comes first because a disabled widget refuses the focus. Selecting the whole text
  // lets typing replace the old title at once.
  nameTextField_->setEnabled(true);
  fenz::ui::setTextFieldDelegate(nameTextField_, this);
  nameTextField_->setFocus(Qt::OtherFocusReason);
  nameTextField_->selectAll();
}

bool SoundCloudUploadViewController::textFieldShouldReturn(QLineEdit* field) {
  field->clearFocus();
  field->setEnabled(false);
  return false;
}

void SoundCloudUploadViewController::textFieldDidEndEditing(QLineEdit* field) {
  // Return has already turned the field off; doing it here too locks the field when editing ends
  // in another way, until the next rename.
  field->setEnabled(false);
}

void SoundCloudUploadViewController::upload(QObject*) {
  MediaViewController* media = fenz::media::mediaScreenOf(main_);
  const std::optional<std::string> path = media ? media->getSelectedPath() : std::nullopt;
  // Without a selected file nothing happens: no alert, and the panel stays open.
  if (!path) return;
  if (!serviceClient_) {
    // Reported through requestFailed, so a missing client gives the same alert and the same
    // closing as a failed request.
    requestFailed(fenz::media::kUploadContext, QStringLiteral("The sound-sharing service is not part of this build."));
    return;
  }
  // The panel remembers one connection. An earlier upload is cancelled before its id is
  // overwritten, or it could no longer be stopped.
  if (isUploading()) {
    serviceClient_->cancelConnection(uploadConnectionId_);
    forgetUpload();
  }
  const QString title = nameTextField_ ? nameTextField_->text() : QString();
  // The title is the field's text at this moment, even if renaming is still under way. The third
  // argument is true for a public track, hence the negation.
  uploadConnectionId_ = serviceClient_->postTrackWithTitle(
      title, QString::fromStdString(*path), !isPrivate_,
      QString::fromLatin1(kSoundCloudLicenses[static_cast<size_t>(licenseIdx_)].value),
      QString::fromLatin1(fenz::media::kUploadContext));
  setEditButtonsEnabled(false);
}

void SoundCloudUploadViewController::cancel(QObject*) {
  // isUploading implies a client: the id is set in upload alone, after its test for null, and the
  // client is not replaced later.
  if (isUploading()) {
    serviceClient_->cancelConnection(uploadConnectionId_);
    forgetUpload();
  }
  setEditButtonsEnabled(true);
  close();
}

// This name hides QObject's own disconnect inside the class; removing a signal connection here
// needs the qualified QObject::disconnect.
void SoundCloudUploadViewController::disconnect(QObject*) {
  if (isUploading()) {
    serviceClient_->cancelConnection(uploadConnectionId_);
    forgetUpload();
  }
  // The upload is stopped before the logout, while its connection still belongs to a logged-in
  // client.
  if (serviceClient_) serviceClient_->logOut();
  setEditButtonsEnabled(true);
  close();
}

// Called once a connection is cancelled or has answered, so that neither the destructor nor the
// next upload cancels an id that is no longer running.
void SoundCloudUploadViewController::forgetUpload() {
  uploadConnectionId_ = fenz::kNoConnection;
}

void SoundCloudUploadViewController::close() {
  // A panel whose view was not loaded has nothing to remove, but the media screen is still read
  // again.
  if (isViewLoaded()) KVZRemoveFromSuperview(view());
  if (MediaViewController* media = fenz::media::mediaScreenOf(main_)) media->updateController();
}

// ---------------------------------------------------------------- the request's answers

void SoundCloudUploadViewController::requestSentBytes(const QString& context, int64_t sent, int64_t total) {
  if (context != QLatin1String(fenz::media::kUploadContext) || !progressView_) return;
  // The network ends with a report of 0 of 0: no share of nothing.
  if (total <= 0) return;
  // The share runs from 0 to 1: 512 of 2048 bytes gives 0.25. The division is made in floating
  // point, as whole numbers would give 0 until the end.
  progressView_->setProgress(static_cast<double>(static_cast<float>(sent) / static_cast<float>(total)));
}

void SoundCloudUploadViewController::requestFinished(const QString& context, const QByteArray&) {
  if (context != QLatin1String(fenz::media::kUploadContext)) return;
  // The id goes first, so that isUploading is already false when close makes the media screen
  // update.
  forgetUpload();
  FenzLog("Upload finished");
  setEditButtonsEnabled(true);
  close();
}

void SoundCloudUploadViewController::requestFailed(const QString& context, const QString& error) {
  // The error is passed as an argument and not as the format, so a percent sign in it is not read
  // as a conversion.
  FenzLog("%s", FenzPrintable(error.toStdString()).c_str());
  // A failure with another context leaves the upload's id alone; the alert and the closing below
  // follow for either.
  if (context == QLatin1String(fenz::media::kUploadContext)) forgetUpload();
  fenz::media::showSoundCloudFailure(main_, error, fenz::media::kContinueButton);
  setEditButtonsEnabled(true);
  close();
}
