// Pictures of the main window for people to look at: one per tab, one per tab at the window's
// smallest width (min-tab0.png...), the open options menu, and one of a narrow window, where the tab
// strip wraps. Run by scripts/screenshots.sh under Xvfb; not a test of its own.
// Usage: gui_screenshots OUTPUT_FOLDER SETTINGS_FILE [zh|en] [--dark]
// zh|en: the language (default: the settings file's or locale's); --dark: the same pictures under
// a dark palette (dark-tab0.png...).
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPainter>
#include <QPalette>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>
#include <cstdio>

#include "app/AppSetup.h"
#include "app/OptionsMenu.h"
#include "app/PageControl.h"
#include "app/UnitMain.h"
#include "settings/IniFile.h"
#include "settings/Language.h"
#include "source/FileListModel.h"
#include "source/FileListView.h"
#include "source/FolderTree.h"
#include "source/PreviewPane.h"
#include "support/OrientedPictures.h"
#include "tabs/RecipeTab.h"

namespace {

// A portrait photograph as a viewer shows it: sky above, a field below, a tree and a sign that
// says which way is up.
QImage PortraitPhoto(QSize size) {
  QImage photo(size, QImage::Format_RGB32);
  QPainter painter(&photo);
  painter.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, size.height() * 0.6);
  sky.setColorAt(0, QColor(70, 130, 210));
  sky.setColorAt(1, QColor(190, 220, 245));
  painter.fillRect(photo.rect(), sky);
  painter.fillRect(QRectF(0, size.height() * 0.6, size.width(), size.height() * 0.4), QColor(90, 150, 60));
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(255, 220, 80));
  painter.drawEllipse(QPointF(size.width() * 0.75, size.height() * 0.15), size.width() * 0.09,
                      size.width() * 0.09);
  painter.setBrush(QColor(100, 70, 40));
  painter.drawRect(
      QRectF(size.width() * 0.3, size.height() * 0.42, size.width() * 0.06, size.height() * 0.22));
  painter.setBrush(QColor(40, 110, 40));
  painter.drawEllipse(QPointF(size.width() * 0.33, size.height() * 0.38), size.width() * 0.16,
                      size.height() * 0.1);
  painter.setPen(Qt::white);
  QFont font = painter.font();
  font.setPixelSize(size.width() / 8);
  font.setBold(true);
  painter.setFont(font);
  painter.drawText(QRectF(0, size.height() * 0.72, size.width(), size.height() * 0.2), Qt::AlignCenter,
                   QStringLiteral("\u2191 UP"));
  return photo;
}

void Settle(int milliseconds) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < milliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

}  // namespace

int main(int argc, char** argv) {
  vorlanta::gui::Application app(argc, argv);
  const QStringList args = app.arguments();
  std::optional<vorlanta::settings::Language> language;
  bool dark = false;
  bool usage = args.size() < 3;
  for (int i = 3; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--dark"))
      dark = true;
    else if (!(language = vorlanta::settings::ParseLanguage(args[i])))
      usage = true;
  }
  if (usage) {
    std::fputs("usage: gui_screenshots OUTPUT_FOLDER SETTINGS_FILE [zh|en] [--dark]\n", stderr);
    return 2;
  }
  vorlanta::gui::SetUpApplication(
      app, language ? *language : vorlanta::settings::ChosenLanguage(vorlanta::settings::IniFile(args[2])));
  const QString prefix = dark ? QStringLiteral("dark-") : QString();
  if (dark) {
    app.setStyle(QStringLiteral("Fusion"));
    QPalette palette(QColor(53, 53, 56), QColor(37, 37, 40));
    palette.setColor(QPalette::WindowText, QColor(225, 225, 225));
    palette.setColor(QPalette::Text, QColor(225, 225, 225));
    palette.setColor(QPalette::ButtonText, QColor(225, 225, 225));
    palette.setColor(QPalette::Base, QColor(30, 30, 32));
    palette.setColor(QPalette::Highlight, QColor(42, 130, 218));
    app.setPalette(palette);
  }
  const QDir out(args[1]);
  QDir().mkpath(out.path());
  vorlanta::gui::TfrmMain window(args[2]);
  window.ShowCentred();
  Settle(1500);  // the folder tree reads its branches in the background
  // A result box in view, as after a job.
  for (QPlainTextEdit* log : window.findChildren<QPlainTextEdit*>()) {
    log->setVisible(true);
    log->setPlainText(QStringLiteral("/home/user/Pictures/beach.jpg") +
                      QCoreApplication::translate("JobFrame", "创建缩略图成功！"));
  }
  auto save = [&](const QString& name) {
    Settle(100);
    if (!window.grab().save(out.filePath(name))) std::fprintf(stderr, "cannot write %s\n", qPrintable(name));
  };
  for (int i = 0; i < window.PageControl1->count(); ++i) {
    window.PageControl1->SetActivePageIndex(i);
    save(prefix + QStringLiteral("tab%1.png").arg(i));
  }
  // The fill colour swatch reached by Tab: its focus frame.
  window.PageControl1->SetActivePageIndex(1);
  if (auto* fill = window.findChild<QRadioButton*>(QStringLiteral("RbScale"))) fill->click();
  window.activateWindow();
  Settle(200);
  if (auto* fill = window.findChild<QRadioButton*>(QStringLiteral("RbScale"))) {
    fill->setFocus();
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(fill, &tab);
  }
  if (QWidget* focus = QApplication::focusWidget())
    std::printf("focus after Tab: %s\n", qPrintable(focus->objectName()));
  save(prefix + QStringLiteral("swatch-focus.png"));
  // The result preview of two tabs, for a picture made here.
  QTemporaryDir pictures;
  QImage picture(640, 400, QImage::Format_RGB32);
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, qRgb(x * 255 / 640, y * 255 / 400, 140));
  picture.save(pictures.filePath(QStringLiteral("beach.png")));
  window.ShellTreeView1->SelectFolder(pictures.path());
  Settle(800);
  window.Panel1->RbResult->click();
  window.ShellListView1->setCurrentIndex(window.listModel->index(0, 0));
  for (const auto& [page, edits] :
       {std::pair<int, std::vector<std::pair<const char*, const char*>>>{0, {{"lbEdtRWidth", "40"}}},
        {6, {{"EdtWatermarkX", "20"}, {"EdtWatermarkY", "20"}, {"EdtWatermark", "Vorlanta 2026"}}},
        {7, {{"EdtRecipeName", "{name}_web"}}}}) {
    window.PageControl1->SetActivePageIndex(page);
    for (const auto& [name, text] : edits)
      window.findChild<QLineEdit*>(QLatin1String(name))->setText(QLatin1String(text));
    window.ShellListView1Click();
    Settle(1500);
    save(prefix + QStringLiteral("result-tab%1.png").arg(page));
  }
  // A recipe of three steps, the watermark's values shown, previewed.
  window.PageControl1->SetActivePageIndex(7);
  window.TabSheet8->AddStep(2);
  window.findChild<QLineEdit*>(QStringLiteral("EdtMarkText"))->setText(QStringLiteral("(c) 2026"));
  window.TabSheet8->AddStep(3);
  window.findChild<QListWidget*>(QStringLiteral("LstRecipeSteps"))->setCurrentRow(1);
  window.ShellListView1Click();
  Settle(1500);
  save(prefix + QStringLiteral("result-tab7-steps.png"));
  // The width-or-height job leaves a smaller picture alone and copies it: the preview says so.
  window.PageControl1->SetActivePageIndex(2);
  if (auto* width = window.findChild<QRadioButton*>(QStringLiteral("RbWOnly"))) width->click();
  window.findChild<QLineEdit*>(QStringLiteral("EdtWOnly"))->setText(QStringLiteral("2000"));
  if (auto* skip = window.findChild<QAbstractButton*>(QStringLiteral("ChkSkipSmaller")))
    skip->setChecked(true);
  window.ShellListView1Click();
  Settle(1500);
  save(prefix + QStringLiteral("result-skipped.png"));
  // A phone's portrait photo (landscape pixels with EXIF orientation 6), shown upright in the
  // actual-size view and in the stretched one.
  QFile phone(pictures.filePath(QStringLiteral("phone.jpg")));
  if (!phone.open(QIODevice::WriteOnly) ||
      !phone.write(vorlanta::testing::OrientedJpeg(PortraitPhoto(QSize(300, 400)), 6)) || !phone.flush())
    std::fprintf(stderr, "cannot write the phone photo\n");
  phone.close();
  window.RefreshList();
  Settle(300);
  window.ShellListView1->setCurrentIndex(window.listModel->index(1, 0));
  window.PageControl1->SetActivePageIndex(0);
  for (const auto& [mode, name] : {std::pair{window.Panel1->RbWeb, "preview-turned-photo.png"},
                                   {window.Panel1->RbImage, "preview-turned-photo-stretched.png"}}) {
    mode->click();
    window.ShellListView1Click();
    Settle(800);
    save(prefix + QLatin1String(name));
  }
  window.Panel1->RbResult->click();
  window.ShellListView1->setCurrentIndex(window.listModel->index(0, 0));
  // The options menu open, taken from the screen: a menu is a window of its own.
  window.menuBar()->setActiveAction(window.options->Menu()->menuAction());
  Settle(300);
  const QRect menu = window.options->Menu()->geometry();
  const QRect frame = window.frameGeometry();
  const QRect shot(frame.topLeft(), QPoint(std::max(frame.right(), menu.right()),
                                           std::min(frame.bottom(), menu.bottom() + 40)));
  if (!window.screen()
           ->grabWindow(0, shot.x(), shot.y(), shot.width(), shot.height())
           .save(out.filePath(prefix + QStringLiteral("options-menu.png"))))
    std::fprintf(stderr, "cannot write the menu picture\n");
  window.options->Menu()->hide();
  window.menuBar()->setActiveAction(nullptr);
  // The narrowest window at the designed height, every tab, with the result preview in the pane.
  window.resize(1, 669);
  for (int i = 0; i < window.PageControl1->count(); ++i) {
    window.PageControl1->SetActivePageIndex(i);
    window.ShellListView1Click();
    Settle(800);
    save(prefix + QStringLiteral("min-tab%1.png").arg(i));
  }
  window.Panel1->RbImage->click();
  window.PageControl1->SetActivePageIndex(0);
  window.resize(560, window.height());
  save(prefix + QStringLiteral("narrow.png"));
  return 0;
}
