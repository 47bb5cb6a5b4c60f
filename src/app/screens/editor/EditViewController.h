#pragma once
// The sound editor: a frame of page buttons (Osc, Filt, Amp/Eff, Mod, and on the tablet Lfo and
// Env), and on the phone save, compare and the way out; beside them one page at a time. Each page
// is made on first use and kept; EditorPages.h says which page a button shows by its index.
//
// The phone has one editor ("EditView", the whole screen over the keyboard band: buttons in a row
// at the top, pages at y 40). The tablet has two side by side ("EditView-iPad": buttons in a
// column at the left, pages at y 0): the first an EditViewController, the second an
// EditViewController2. Amp/Eff, Lfo and Env on the first give the right-hand panel back to the
// second and show its page for the same button too, so the tablet shows two related pages at once
// (the two effect pages, both LFOs, the envelopes and envelope 3).
//
// A repeated press of Mod while one of the modulation pages is shown (and of Amp on the phone
// while the amplifier or an effect page is) steps to the next page of that family: 1, 2, 3, 1.
// An index that names no page never steps. Backgrounds go behind the main view on the phone and
// behind the editor's own view on the tablet.
//
// Save shows the save page in the frame. Main thread only.

#include <QAbstractButton>
#include <QPointer>
#include <QString>
#include <array>

#include "app/screens/ScreenInterfaces.h"
#include "app/screens/editor/EditorPages.h"
#include "ui/paint/Image.h"
#include "ui/views/BaseViewController.h"

class AmpViewController;
class EffectViewController1;
class EffectViewController2;
class EnvViewController;
class FilterViewController1;
class MainViewController;
class ModViewController1;
class ModViewController2;
class ModViewController3;
class OscViewController1;
class SaveViewController;

class EditViewController : public BaseViewController, public fenz::SoundEditorScreen {
  Q_OBJECT

 public:
  // The width of the tablet's button column; its pages stand to the right of it.
  static constexpr int kTabletButtonColumn = 60;
  // Where a page stands from the top of the editor.
  static constexpr int kPhonePageY = 40;
  static constexpr int kTabletPageY = 0;

  explicit EditViewController(QObject* parent = nullptr);

  // ---- the buttons' actions
  void showOsc(QObject* sender) override;
  void showFilter(QObject* sender) override;
  void showAmp(QObject* sender) override;
  void showMod(QObject* sender);
  void showLfo(QObject* sender);
  void showEnv(QObject* sender);
  // The save page, its proposed name cleared.
  void save(QObject* sender) override;
  // The A/B compare of the main screen; the button is lit while the stored program sounds.
  void compare(QObject* sender);
  // Back to the perform screen.
  void quit(QObject* sender);

  // ---- called by others
  // The save page with this name proposed (a patch link's name).
  void saveName(const QString& name) override;
  // The background and the page shown last, again (the main screen shows the editor).
  void showLast() override;
  void setPageIndex(fenz::EditorPage page, int index) override;
  // The shown page's controls from the rack (not the save page), the compare button, a redraw.
  void updateGuiFromParams() override;

  void showSubview(BaseViewController* page);
  void setBackImage(const QString& name);
  void setOscButtonTitle() { setButtonTitle(fenz::EditorPage::kOsc); }
  void setFilterButtonTitle() { setButtonTitle(fenz::EditorPage::kFilter); }
  void setAmpButtonTitle() { setButtonTitle(fenz::EditorPage::kAmp); }
  void setModButtonTitle() { setButtonTitle(fenz::EditorPage::kMod); }
  void setLfoButtonTitle() { setButtonTitle(fenz::EditorPage::kLfo); }
  void setEnvButtonTitle() { setButtonTitle(fenz::EditorPage::kEnv); }

  // ---- the page indices
  int pageIndex(fenz::EditorPage page) const { return indices_[slot(page)]; }
  int oscViewIdx() const { return pageIndex(fenz::EditorPage::kOsc); }
  int filterViewIdx() const { return pageIndex(fenz::EditorPage::kFilter); }
  int ampViewIdx() const { return pageIndex(fenz::EditorPage::kAmp); }
  int modViewIdx() const { return pageIndex(fenz::EditorPage::kMod); }
  int lfoViewIdx() const { return pageIndex(fenz::EditorPage::kLfo); }
  int envViewIdx() const { return pageIndex(fenz::EditorPage::kEnv); }
  void setOscViewIdx(int i) { setPageIndex(fenz::EditorPage::kOsc, i); }
  void setFilterViewIdx(int i) { setPageIndex(fenz::EditorPage::kFilter, i); }
  void setAmpViewIdx(int i) { setPageIndex(fenz::EditorPage::kAmp, i); }
  void setModViewIdx(int i) { setPageIndex(fenz::EditorPage::kMod, i); }
  void setLfoViewIdx(int i) { setPageIndex(fenz::EditorPage::kLfo, i); }
  void setEnvViewIdx(int i) { setPageIndex(fenz::EditorPage::kEnv, i); }

  // ---- what it holds (pages null until first shown)
  BaseViewController* lastSubviewController() const { return lastSubviewController_.data(); }
  const QString& lastBackImageName() const { return lastBackImageName_; }
  BaseViewController* page(fenz::editor::PageId id) const { return pages_[static_cast<size_t>(id)]; }
  OscViewController1* oscViewController1() const;
  FilterViewController1* filterViewController1() const;
  AmpViewController* ampViewController() const;
  ModViewController1* modViewController1() const;
  ModViewController2* modViewController2() const;
  ModViewController3* modViewController3() const;
  EffectViewController1* effectViewController1() const;
  EffectViewController2* effectViewController2() const;
  EnvViewController* envViewController() const;
  SaveViewController* saveViewController() const { return saveViewController_; }
  QAbstractButton* button(fenz::EditorPage page) const { return pageButtons_[slot(page)].data(); }
  QAbstractButton* saveButton() const { return saveButton_.data(); }
  QAbstractButton* compareButton() const { return compareButton_.data(); }
  QAbstractButton* quitButton() const { return quitButton_.data(); }

 protected:
  QWidget* loadView() override;
  void viewDidLoad() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  static size_t slot(fenz::EditorPage page) { return static_cast<size_t>(page); }
  MainViewController* main() const;
  // What every page button does: light it, pair the second tablet editor, step a repeated press,
  // retitle, and show the page its index names.
  void showButton(fenz::EditorPage button, QObject* sender);
  // Which of the parameter pages is shown, if one is.
  std::optional<fenz::editor::PageId> shownPage() const;
  // The page, made from its form on first use and given the main screen.
  BaseViewController* pageMadeOnce(fenz::editor::PageId id);
  void setButtonTitle(fenz::EditorPage page);
  void setLit(QAbstractButton* button, bool lit);
  // The shown page at its place: at the phone's page row, or beside the tablet's buttons.
  void placeSubview(BaseViewController* page);

  std::array<int, fenz::editor::kEditorButtons> indices_{};
  std::array<QPointer<QAbstractButton>, fenz::editor::kEditorButtons> pageButtons_{};
  QPointer<QAbstractButton> saveButton_, compareButton_, quitButton_;
  fenz::ui::Image buttonImageOn_, buttonImageOff_;
  std::array<BaseViewController*, fenz::editor::kPageCount> pages_{};
  SaveViewController* saveViewController_ = nullptr;
  QPointer<BaseViewController> lastSubviewController_;
  QString lastBackImageName_;
};
