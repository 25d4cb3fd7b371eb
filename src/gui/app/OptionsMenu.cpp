/*
 * Builds a menu of checkable actions and a JPEG quality entry, and turns their state into a photo
 * policy, run options and settings entries. The ticks themselves hold the state; only the quality
 * has a field, jpegQuality_, shown in its entry's text. Load goes through SetPolicy, which sets
 * the widgets, lets Update refresh what depends on them, and emits PolicyChanged if the policy
 * differs. A click on a policy entry takes the same path through Update and the signal, while the
 * run choices change silently and are read when asked for.
 */
#include "OptionsMenu.h"

#include <QCoreApplication>
#include <QInputDialog>

#include "common/AppInfo.h"

namespace vorlanta::gui {
namespace {

// The texts are functions, not constants, so that translate runs when the menu is built; a
// constant here would be initialised before main, ahead of any installed translation.
QString kOptionsMenu() { return QCoreApplication::translate("OptionsMenu", "选项(&O)"); }
QString kOrientation() { return QCoreApplication::translate("OptionsMenu", "按拍摄方向转正图片(&R)"); }
QString kMetadata() {
  return QCoreApplication::translate("OptionsMenu", "保留元数据与色彩配置文件（EXIF、XMP、IPTC、ICC）(&M)");
}
QString kStripGps() { return QCoreApplication::translate("OptionsMenu", "去除GPS位置信息(&G)"); }
QString kPlainCopies() {
  return QCoreApplication::translate("OptionsMenu", "副本与源文件逐字节相同，不去除任何内容(&B)");
}
// Update puts the number in place of %1, so a translation has to keep it.
QString kJpegQuality() { return QCoreApplication::translate("OptionsMenu", "JPEG质量(&Q)：%1..."); }
QString kQualityLabel() {
  return QCoreApplication::translate("OptionsMenu", "JPEG质量（1-100，默认75；越高画质越好，文件越大）：");
}
QString kSkipExisting() { return QCoreApplication::translate("OptionsMenu", "跳过已存在的输出文件(&S)"); }
QString kDryRun() {
  return QCoreApplication::translate("OptionsMenu", "试运行：只列出将写入的文件，不写入(&D)");
}
QString kKeepDates() {
  return QCoreApplication::translate("OptionsMenu", "输出文件保留源文件的修改时间(&K)");
}

// Load and Save share these names; renaming one makes values already stored under the old name
// read as defaults.
const QString kSection = QStringLiteral("Photo");
const QString kRunSection = QStringLiteral("Run");
const QString kSkipExistingKey = QStringLiteral("SkipExisting");
const QString kKeepDatesKey = QStringLiteral("KeepDates");
const QString kOrientationKey = QStringLiteral("Orientation");
const QString kMetadataKey = QStringLiteral("Metadata");
const QString kStripGpsKey = QStringLiteral("StripGps");
const QString kPlainCopiesKey = QStringLiteral("PlainCopies");
const QString kJpegQualityKey = QStringLiteral("JpegQuality");
constexpr int kMinQuality = 1;
constexpr int kMaxQuality = 100;

QAction* AddCheckable(QMenu* menu, const QString& text, const char* name) {
  QAction* action = menu->addAction(text);
  action->setObjectName(QLatin1String(name));
  action->setCheckable(true);
  return action;
}

}  // namespace

// jpegQuality_ is set before the body runs because SetPolicy, called at the end, first reads the
// current policy, this field included.
OptionsMenu::OptionsMenu(QWidget* owner)
    : QObject(owner), owner_(owner), jpegQuality_(imaging::PhotoPolicy().jpegQuality) {
  setObjectName(QStringLiteral("OptionsMenu"));
  mnuOptions = new QMenu(kOptionsMenu(), owner);
  mnuOptions->setObjectName(QStringLiteral("mnuOptions"));
  mnuOrientation = AddCheckable(mnuOptions, kOrientation(), "mnuOrientation");
  mnuMetadata = AddCheckable(mnuOptions, kMetadata(), "mnuMetadata");
  mnuStripGps = AddCheckable(mnuOptions, kStripGps(), "mnuStripGps");
  mnuPlainCopies = AddCheckable(mnuOptions, kPlainCopies(), "mnuPlainCopies");
  mnuOptions->addSeparator();
  mnuJpegQuality = mnuOptions->addAction(QString(), this, &OptionsMenu::mnuJpegQualityClick);
  mnuJpegQuality->setObjectName(QStringLiteral("mnuJpegQuality"));
  mnuOptions->addSeparator();
  mnuSkipExisting = AddCheckable(mnuOptions, kSkipExisting(), "mnuSkipExisting");
  mnuDryRun = AddCheckable(mnuOptions, kDryRun(), "mnuDryRun");
  mnuKeepDates = AddCheckable(mnuOptions, kKeepDates(), "mnuKeepDates");
  // Only the four policy ticks are connected: the run choices are not part of the policy, so
  // toggling them emits nothing.
  for (QAction* action : {mnuOrientation, mnuMetadata, mnuStripGps, mnuPlainCopies}) {
    connect(action, &QAction::toggled, this, [this] {
      Update();
      emit PolicyChanged();
    });
  }
  // Comes after all actions exist, since it uses them; its Update also gives the quality entry its
  // first text.
  SetPolicy(imaging::PhotoPolicy());
}

// Ticks count even while their entry is disabled: with metadata off, stripGps can still be true
// here.
imaging::PhotoPolicy OptionsMenu::Policy() const {
  imaging::PhotoPolicy policy;
  policy.applyOrientation = mnuOrientation->isChecked();
  policy.keepMetadata = mnuMetadata->isChecked();
  policy.stripGps = mnuStripGps->isChecked();
  policy.plainCopies = mnuPlainCopies->isChecked();
  policy.jpegQuality = jpegQuality_;
  return policy;
}

// Sets just these three fields and leaves the rest of options as the caller filled them.
void OptionsMenu::FillRunChoices(jobs::RunOptions& options) const {
  options.skipExisting = mnuSkipExisting->isChecked();
  options.dryRun = mnuDryRun->isChecked();
  options.keepDates = mnuKeepDates->isChecked();
}

void OptionsMenu::SetPolicy(const imaging::PhotoPolicy& policy) {
  const imaging::PhotoPolicy before = Policy();
  {
    // setChecked emits toggled as a click does; unblocked, listeners would hear PolicyChanged with
    // the policy half applied. The blockers end with this block, before Update changes the
    // actions.
    const QSignalBlocker a(mnuOrientation), b(mnuMetadata), c(mnuStripGps), d(mnuPlainCopies);
    mnuOrientation->setChecked(policy.applyOrientation);
    mnuMetadata->setChecked(policy.keepMetadata);
    mnuStripGps->setChecked(policy.stripGps);
    mnuPlainCopies->setChecked(policy.plainCopies);
  }
  jpegQuality_ = policy.jpegQuality;
  Update();
  // At most one signal for the whole change, and none when the policy is equal to the one before.
  if (!(Policy() == before)) emit PolicyChanged();
}

void OptionsMenu::Update() {
  // Without metadata there is no GPS position to remove; the tick stays for when it comes back.
  mnuStripGps->setEnabled(mnuMetadata->isChecked());
  // Copies differ from their files only where something is stripped.
  mnuPlainCopies->setEnabled(!mnuMetadata->isChecked() || mnuStripGps->isChecked());
  mnuJpegQuality->setText(kJpegQuality().arg(jpegQuality_));
}

void OptionsMenu::Load(const settings::IniFile& ini) {
  const imaging::PhotoPolicy defaults;
  imaging::PhotoPolicy policy;
  policy.applyOrientation = ini.ReadBool(kSection, kOrientationKey, defaults.applyOrientation);
  policy.keepMetadata = ini.ReadBool(kSection, kMetadataKey, defaults.keepMetadata);
  policy.stripGps = ini.ReadBool(kSection, kStripGpsKey, defaults.stripGps);
  policy.plainCopies = ini.ReadBool(kSection, kPlainCopiesKey, defaults.plainCopies);
  const int quality = ini.ReadInteger(kSection, kJpegQualityKey, defaults.jpegQuality);
  // Out of range falls back rather than clamps: a stored 150 gives the default, not 100.
  policy.jpegQuality = quality >= kMinQuality && quality <= kMaxQuality ? quality : defaults.jpegQuality;
  SetPolicy(policy);
  mnuSkipExisting->setChecked(ini.ReadBool(kRunSection, kSkipExistingKey, false));
  mnuKeepDates->setChecked(ini.ReadBool(kRunSection, kKeepDatesKey, false));
}

void OptionsMenu::Save(settings::IniFile& ini) const {
  const imaging::PhotoPolicy policy = Policy();
  ini.WriteBool(kSection, kOrientationKey, policy.applyOrientation);
  ini.WriteBool(kSection, kMetadataKey, policy.keepMetadata);
  ini.WriteBool(kSection, kStripGpsKey, policy.stripGps);
  ini.WriteBool(kSection, kPlainCopiesKey, policy.plainCopies);
  ini.WriteInteger(kSection, kJpegQualityKey, policy.jpegQuality);
  ini.WriteBool(kRunSection, kSkipExistingKey, mnuSkipExisting->isChecked());
  ini.WriteBool(kRunSection, kKeepDatesKey, mnuKeepDates->isChecked());
}

void OptionsMenu::mnuJpegQualityClick() {
  QInputDialog dialog(owner_);
  dialog.setObjectName(QStringLiteral("frmJpegQuality"));
  dialog.setWindowTitle(AppTitle());
  dialog.setInputMode(QInputDialog::IntInput);
  dialog.setLabelText(kQualityLabel());
  // The range goes before the value, which would otherwise be clamped to the range in force until
  // then.
  dialog.setIntRange(kMinQuality, kMaxQuality);
  dialog.setIntValue(jpegQuality_);
  // Cancelling, or accepting the same number, leaves without a signal.
  if (dialog.exec() != QDialog::Accepted || dialog.intValue() == jpegQuality_) return;
  jpegQuality_ = dialog.intValue();
  Update();
  emit PolicyChanged();
}

}  // namespace vorlanta::gui
