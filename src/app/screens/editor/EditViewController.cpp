/*
 * Runs one sound editor: a press lights its button, may step that button's page index, and puts
 * the page the index names into the frame. The path is showButton, then pageFor, pageMadeOnce,
 * setBackImage and showSubview, which places the page, removes the one before it and refreshes its
 * controls. Save goes through the same last two steps with a page kept outside the page table. The
 * last shown page and background name are remembered, so showLast can restore them and a repeated
 * press can be told from a first one. Loading the view sets up all of this state, so the entry
 * points that need it call view() first.
 */
#include "app/screens/editor/EditViewController.h"

#include <QAbstractButton>
#include <QEvent>

#include "app/main/MainViewController.h"
#include "app/screens/browser/SaveViewController.h"
#include "app/screens/editor/pages/AmpViewController.h"
#include "app/screens/editor/pages/EffectViewController1.h"
#include "app/screens/editor/pages/EffectViewController2.h"
#include "app/screens/editor/pages/EnvViewController.h"
#include "app/screens/editor/pages/FilterViewController1.h"
#include "app/screens/editor/pages/ModViewController1.h"
#include "app/screens/editor/pages/ModViewController2.h"
#include "app/screens/editor/pages/ModViewController3.h"
#include "app/screens/editor/pages/OscViewController1.h"
#include "ui/DeviceFamily.h"
#include "ui/kvz/KVZButton.h"
#include "ui/kvz/KVZForms.h"
#include "ui/kvz/KVZViewTree.h"
#include "ui/lcd/DigiColor.h"
#include "ui/page/ElementViewController.h"
#include "ui/paint/Fonts.h"
#include "ui/views/MainView.h"
#include "ui_EditView-iPad.h"
#include "ui_EditView.h"

using fenz::EditorPage;
using fenz::editor::PageId;

namespace {

constexpr EditorPage kAllButtons[] = {EditorPage::kOsc, EditorPage::kFilter, EditorPage::kAmp,
                                      EditorPage::kMod, EditorPage::kLfo,    EditorPage::kEnv};

// The page comes back without a parent; pageMadeOnce adopts it. That caller uses the result
// unchecked, so a new PageId needs a case here before any button can name it.
BaseViewController* makePage(PageId id) {
  switch (id) {
    case PageId::kOsc1:
      return new OscViewController1;
    case PageId::kFilter1:
      return new FilterViewController1;
    case PageId::kAmp:
      return new AmpViewController;
    case PageId::kMod1:
      return new ModViewController1;
    case PageId::kMod2:
      return new ModViewController2;
    case PageId::kMod3:
      return new ModViewController3;
    case PageId::kEffect1:
      return new EffectViewController1;
    case PageId::kEffect2:
      return new EffectViewController2;
    case PageId::kEnv:
      return new EnvViewController;
  }
  return nullptr;
}

}  // namespace

EditViewController::EditViewController(QObject* parent) : BaseViewController(parent) {}

// Null when there is no main screen or it is of another class, so the callers test the result
// before using it.
MainViewController* EditViewController::main() const {
  return dynamic_cast<MainViewController*>(mainViewController());
}

QWidget* EditViewController::loadView() {
  // A MainView, so the tablet's editor carries its page's background itself.
  auto* v = new MainView;
  if (fenz::ui::isTablet()) {
    Ui::EditViewIPad form;
    form.setupUi(v);
  } else {
    Ui::EditView form;
    form.setupUi(v);
  }
  return v;
}

// The order matters: setLit needs the two images, the action table copies the outlet pointers, the
// titles read the indices, and showing the first page needs all of them.
void EditViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  const bool tablet = fenz::ui::isTablet();
  QWidget* v = view();
  buttonImageOn_ = fenz::ui::Image::named(tablet ? "menu_button_on_blue.png" : "edit_on.png");
  buttonImageOff_ = fenz::ui::Image::named(tablet ? "menu_button_off_blue.png" : "edit_off.png");
  const std::pair<EditorPage, const char*> outlets[] = {
      {EditorPage::kOsc, "oscButton"}, {EditorPage::kFilter, "filterButton"}, {EditorPage::kAmp, "ampButton"},
      {EditorPage::kMod, "modButton"}, {EditorPage::kLfo, "lfoButton"},       {EditorPage::kEnv, "envButton"}};
  for (const auto& [page, name] : outlets) pageButtons_[slot(page)] = KVZOutlet<QAbstractButton>(v, name);
  saveButton_ = KVZOutlet<QAbstractButton>(v, "saveButton");
  compareButton_ = KVZOutlet<QAbstractButton>(v, "compareButton");
  quitButton_ = KVZOutlet<QAbstractButton>(v, "quitButton");

  using Action = void (EditViewController::*)(QObject*);
  const std::pair<QAbstractButton*, Action> actions[] = {
      {button(EditorPage::kOsc), &EditViewController::showOsc},
      {button(EditorPage::kFilter), &EditViewController::showFilter},
      {button(EditorPage::kAmp), &EditViewController::showAmp},
      {button(EditorPage::kMod), &EditViewController::showMod},
      {button(EditorPage::kLfo), &EditViewController::showLfo},
      {button(EditorPage::kEnv), &EditViewController::showEnv},
      {saveButton_, &EditViewController::save},
      {compareButton_, &EditViewController::compare},
      {quitButton_, &EditViewController::quit},
  };
  for (const auto& [b, action] : actions) {
    // A form may lack a button, as the phone's does for Lfo and Env; its outlet is then null and
    // gets no action.
    if (!b) continue;
    b->setFont(fenz::ui::interfaceFont(tablet ? 12 : 13, true));
    KVZAddTarget(b, this, action);
    setLit(b, false);
  }

  pages_.fill(nullptr);
  lastSubviewController_ = nullptr;
  lastBackImageName_.clear();
  indices_.fill(0);
  // Index 1 names the first page of a button. On the phone Lfo and Env keep 0, which names no
  // page.
  for (EditorPage p : {EditorPage::kOsc, EditorPage::kFilter, EditorPage::kMod, EditorPage::kAmp}) {
    indices_[slot(p)] = 1;
    setButtonTitle(p);
  }
  if (tablet) {
    indices_[slot(EditorPage::kEnv)] = 1;
    indices_[slot(EditorPage::kLfo)] = 1;
    // On the tablet Amp opens on the effects: pageFor(kAmp, 2) is kEffect1. The title set above
    // needs no renewal, since the tablet's Amp title is the same at any index.
    indices_[slot(EditorPage::kAmp)] = 2;
    setLfoButtonTitle();
    setEnvButtonTitle();
  }
  // A new page follows when the editor is given its place in the main screen.
  v->installEventFilter(this);
  // The editor thus starts with a page in its frame. Osc is not one of the paired buttons, so
  // loading the first editor does not reach into the second.
  showOsc(this);
}

bool EditViewController::eventFilter(QObject* watched, QEvent* event) {
  // isViewLoaded() is tested before view() is asked, so a stray event does not load the view. The
  // event is only observed and goes on to the base class.
  if (event->type() == QEvent::Resize && isViewLoaded() && watched == view() && lastSubviewController_)
    placeSubview(lastSubviewController_);
  return BaseViewController::eventFilter(watched, event);
}

// ---------------------------------------------------------------- the page buttons

void EditViewController::showOsc(QObject* sender) {
  showButton(EditorPage::kOsc, sender);
}
void EditViewController::showFilter(QObject* sender) {
  showButton(EditorPage::kFilter, sender);
}
void EditViewController::showAmp(QObject* sender) {
  showButton(EditorPage::kAmp, sender);
}
void EditViewController::showMod(QObject* sender) {
  showButton(EditorPage::kMod, sender);
}
void EditViewController::showLfo(QObject* sender) {
  showButton(EditorPage::kLfo, sender);
}
void EditViewController::showEnv(QObject* sender) {
  showButton(EditorPage::kEnv, sender);
}

void EditViewController::showButton(EditorPage pressed, QObject* sender) {
  // Loads the view if need be; the buttons and indices used below are set in viewDidLoad.
  view();
  const fenz::ui::DeviceFamily family = fenz::ui::deviceFamily();
  for (EditorPage p : kAllButtons) setLit(button(p), p == pressed);
  setLit(saveButton_, false);

  // The first tablet editor shows the related page in the second one too, after giving it back
  // its place in the right-hand panel.
  const bool paired = pressed == EditorPage::kAmp || pressed == EditorPage::kLfo || pressed == EditorPage::kEnv;
  // metaObject() gives the object's exact class, so an EditViewController2 fails this test, which
  // relies on its Q_OBJECT. If it passed, the second editor would fetch itself from its slot and
  // call showButton without end.
  if (paired && family == fenz::ui::DeviceFamily::kTablet && metaObject() == &EditViewController::staticMetaObject)
    if (MainViewController* m = main()) {
      m->removeLastView();
      if (auto* second = dynamic_cast<EditViewController*>(m->screen(fenz::ScreenSlot::kEdit2)))
        second->showButton(pressed, sender);
    }

  // A press while a page of the button's own family is shown goes on to the next one.
  int& index = indices_[slot(pressed)];
  // What counts is the page in the frame, not the button that brought it. If Lfo has shown kMod1
  // on the tablet and Mod stands at 1, pressing Mod moves the index to 2 and shows kMod2. After
  // the save page no parameter page is shown, so the first press returns to the button's current
  // page without stepping.
  if (const std::optional<PageId> shown = shownPage();
      shown && fenz::editor::repeatSteps(pressed, family) && fenz::editor::inFamily(pressed, *shown))
    index = fenz::editor::nextIndex(index);
  // Must follow the step, as the phone's titles carry the index: going from 1 to 2 turns "  Mod1"
  // into "  Mod2".
  setButtonTitle(pressed);

  const std::optional<PageId> id = fenz::editor::pageFor(pressed, index);
  if (!id) return;
  BaseViewController* page = pageMadeOnce(*id);
  setBackImage(QString::fromLatin1(fenz::editor::backgroundOf(*id, family)));
  view()->update();
  showSubview(page);
}

std::optional<PageId> EditViewController::shownPage() const {
  // Unmade pages are null, and so is the last page before the first showing; without the first
  // test those two would match and kOsc1 would be reported. The save page is not in the table, so
  // it yields none.
  for (int k = 0; k < fenz::editor::kPageCount; ++k)
    if (pages_[static_cast<size_t>(k)] && pages_[static_cast<size_t>(k)] == lastSubviewController_)
      return static_cast<PageId>(k);
  return std::nullopt;
}

BaseViewController* EditViewController::pageMadeOnce(PageId id) {
  // A reference to the table's slot, so the assignment below is what keeps the page for the next
  // call.
  BaseViewController*& page = pages_[static_cast<size_t>(id)];
  if (!page) {
    page = makePage(id);
    // The editor owns the page from here on. The main screen is handed over before showSubview
    // first asks the page for its view.
    page->setParent(this);
    page->setMainViewController(mainViewController());
  }
  return page;
}

void EditViewController::setButtonTitle(EditorPage page) {
  if (QAbstractButton* b = button(page))
    KVZSetTitle(b, fenz::editor::buttonTitle(page, pageIndex(page), fenz::ui::deviceFamily()));
}

// Only stores the number: title and page follow at the next showButton or title call, and pageFor
// turns down an index out of range. A value set before the view loads is lost, because viewDidLoad
// fills the indices again.
void EditViewController::setPageIndex(EditorPage page, int index) {
  indices_[slot(page)] = index;
}

void EditViewController::setLit(QAbstractButton* b, bool lit) {
  // Callers pass outlets the form may lack, so null is ignored here.
  if (!b) return;
  KVZSetImage(b, lit ? buttonImageOn_ : buttonImageOff_);
  b->setProperty("lit", lit);
  // Dark titles on the lit face, pale ones on the dark face.
  QPalette p = b->palette();
  const QColor title = lit ? DigiColor::foregroundColor() : DigiColor::backgroundColor();
  // Both groups are set so that the title keeps its colour when the window loses focus.
  p.setColor(QPalette::Active, QPalette::ButtonText, title);
  p.setColor(QPalette::Inactive, QPalette::ButtonText, title);
  b->setPalette(p);
}

// ---------------------------------------------------------------- save, compare and quit

void EditViewController::save(QObject*) {
  view();
  // Only the phone moves the light to the save button; on the tablet the page button lit before
  // stays lit.
  if (fenz::ui::isPhone()) {
    for (EditorPage p : {EditorPage::kOsc, EditorPage::kFilter, EditorPage::kAmp, EditorPage::kMod})
      setLit(button(p), false);
    setLit(saveButton_, true);
  }
  // One save page serves every save: the first call makes it and loads its view, later calls
  // reload it.
  if (!saveViewController_) {
    saveViewController_ = new SaveViewController(this);
    saveViewController_->setMainViewController(mainViewController());
    saveViewController_->view();
  } else {
    saveViewController_->reload();
  }
  // Clears a name left by an earlier saveName.
  saveViewController_->setDefaultName(QString());
  setBackImage(QString::fromLatin1(fenz::ui::isTablet() ? fenz::editor::kSaveBackgroundTablet
                                                        : fenz::editor::kSaveBackgroundPhone));
  view()->update();
  showSubview(saveViewController_);
}

void EditViewController::saveName(const QString& name) {
  // save() must come first: it makes the page on first use and clears the proposed name, so a name
  // set before it would be lost.
  save(this);
  saveViewController_->setDefaultName(name);
}

void EditViewController::compare(QObject* sender) {
  MainViewController* m = main();
  if (!m) return;
  m->compare(sender);
  // Read after the call, so the light shows the state the main screen ended in, not merely that
  // the button was pressed.
  setLit(compareButton_, m->inCompare());
}

void EditViewController::quit(QObject* sender) {
  MainViewController* m = main();
  if (!m) return;
  // On the phone the main view is the perform screen (or, in a build without one, the menu and
  // the keyboard): either way the menu the editor hid comes back.
  if (fenz::ui::isPhone())
    m->showMainView();
  else
    m->showPerformView(sender);
}

// ---------------------------------------------------------------- showing

void EditViewController::showLast() {
  // A first load already shows the Osc page, so there is then a page and a background to repeat.
  // After a save it is the save page that returns.
  view();
  if (!lastBackImageName_.isEmpty()) setBackImage(lastBackImageName_);
  if (lastSubviewController_) showSubview(lastSubviewController_);
}

void EditViewController::updateGuiFromParams() {
  // A refresh must not build an editor that nobody has opened yet.
  if (!isViewLoaded()) return;
  if (auto* page = qobject_cast<ElementViewController*>(lastSubviewController_.data())) page->updateGuiFromParams();
  if (MainViewController* m = main()) setLit(compareButton_, m->inCompare());
  view()->update();
}

void EditViewController::placeSubview(BaseViewController* page) {
  QWidget* v = page->view();
  if (fenz::ui::isPhone()) {
    v->move(0, kPhonePageY);
    return;
  }
  // Beside the buttons, where the backgrounds of both editors put it; a page wider than the room
  // there (the save page) covers the buttons from the right.
  const int room = view()->width() - kTabletButtonColumn;
  // With an editor 380 wide the room is 320: a page 320 wide stands at x 60 beside the buttons,
  // one 350 wide at x 30 with the page buttons hidden. A page wider than the editor starts at x 0.
  const bool fits = v->width() <= room;
  v->move(fits ? kTabletButtonColumn : std::max(0, view()->width() - v->width()), kTabletPageY);
  // The buttons would show through such a page: they go while it stands there.
  for (EditorPage p : kAllButtons)
    if (QAbstractButton* b = button(p)) b->setVisible(fits);
}

void EditViewController::showSubview(BaseViewController* page) {
  if (!page) return;
  QWidget* editor = view();
  QWidget* v = page->view();
  placeSubview(page);
  // Only a different page is taken out, so showing the same one again leaves it in the frame. Its
  // controller stays in the table or in saveViewController_ for later use.
  if (lastSubviewController_ && lastSubviewController_ != page) KVZRemoveFromSuperview(lastSubviewController_->view());
  KVZAddSubview(editor, v);
  if (fenz::ui::isTablet())
    if (MainViewController* m = main()) KVZBringSubviewToFront(m->view(), editor);
  // Set after the old page has been removed and before the refresh, which works on the page
  // remembered here.
  lastSubviewController_ = page;
  updateGuiFromParams();
}

void EditViewController::setBackImage(const QString& name) {
  // Kept even if no view can take the picture now, so showLast can try again. showLast passes this
  // very member, which the assignment leaves unchanged.
  lastBackImageName_ = name;
  const fenz::ui::Image image = fenz::ui::Image::named(name.toStdString());
  if (fenz::ui::isTablet()) {
    if (auto* mv = qobject_cast<MainView*>(view())) mv->setBackImage(image);
  } else if (MainViewController* m = main()) {
    m->mainView()->setBackImage(image);
  }
}

// ---------------------------------------------------------------- the pages

OscViewController1* EditViewController::oscViewController1() const {
  // The unchecked cast here and in the accessors below rests on makePage giving each PageId this
  // class; change the two together. A page not yet made stays null.
  return static_cast<OscViewController1*>(page(PageId::kOsc1));
}
FilterViewController1* EditViewController::filterViewController1() const {
  return static_cast<FilterViewController1*>(page(PageId::kFilter1));
}
AmpViewController* EditViewController::ampViewController() const {
  return static_cast<AmpViewController*>(page(PageId::kAmp));
}
ModViewController1* EditViewController::modViewController1() const {
  return static_cast<ModViewController1*>(page(PageId::kMod1));
}
ModViewController2* EditViewController::modViewController2() const {
  return static_cast<ModViewController2*>(page(PageId::kMod2));
}
ModViewController3* EditViewController::modViewController3() const {
  return static_cast<ModViewController3*>(page(PageId::kMod3));
}
EffectViewController1* EditViewController::effectViewController1() const {
  return static_cast<EffectViewController1*>(page(PageId::kEffect1));
}
EffectViewController2* EditViewController::effectViewController2() const {
  return static_cast<EffectViewController2*>(page(PageId::kEffect2));
}
EnvViewController* EditViewController::envViewController() const {
  return static_cast<EnvViewController*>(page(PageId::kEnv));
}
