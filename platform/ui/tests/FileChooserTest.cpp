// The Qt provider of the file choosers: a worker's open dialog is shown by the GUI side while
// the worker runs its own loop, and the seller's choice of several files reaches the worker
// in MFC's CFileDialog.
#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QLineEdit>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/ui/FileDialog.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiMessages.h"
#include "platform/ui/UiTesting.h"
#include "platform/user/tests/UserTestSupport.h"
#include "tests/support/TestWaits.h"

namespace file_chooser_test {

namespace {

// Gives null while no file dialog is visible, so the test can poll it as a pump condition. It
// walks Qt's widgets and so belongs on the GUI thread.
QFileDialog* ShownFileDialog() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) return d;
  return nullptr;
}

// The worker blocks in DoModal while this thread pumps, inspects the Qt dialog and accepts it. The
// worker is joined once done is set, so the join never stops a dialog that still needs the pump.
TEST(FileChooser, AWorkersOpenDialogTakesThreeFilesChosenOnTheGuiSide) {
  Watchdog dog;
  UiTestInitialize();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (const char* name : {"a.csv", "b.csv", "c.csv"}) {
    QFile f(dir.filePath(QString::fromLatin1(name)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  // With the three csv files this folder makes the four rows that the wait on the list below asks
  // for.
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("pictures")));
  std::string folder = QDir::toNativeSeparators(dir.path()).toStdString();

  // This thread polls done while the worker runs, so it is atomic. The plain result and paths are
  // read after the join.
  std::atomic<bool> done{false};
  INT_PTR result = 0;
  std::vector<CString> paths;
  std::thread worker([&] {
    CFileDialog dlg(TRUE, nullptr, nullptr, OFN_EXPLORER | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST,
                    "csv文件(*.csv)|*.csv|所有文件(*.*)|*.*||");
    // m_ofn holds bare pointers, so buffer must outlive both DoModal and the loop over the paths,
    // and folder must outlive the worker.
    std::vector<char> buffer(20801, '\0');
    dlg.m_ofn.lpstrFile = buffer.data();
    dlg.m_ofn.nMaxFile = static_cast<DWORD>(buffer.size());
    dlg.m_ofn.lpstrInitialDir = folder.c_str();
    dlg.m_ofn.lpstrTitle = "导入csv文件";
    result = dlg.DoModal();
    for (POSITION pos = dlg.GetStartPosition(); pos;) paths.push_back(dlg.GetNextPathName(pos));
    done = true;
  });
  QFileDialog* dialog = nullptr;
  // The assignment inside the condition keeps the very dialog that ended the wait.
  ASSERT_TRUE(UiPumpUntil([&] { return (dialog = ShownFileDialog()) != nullptr; }, kEventWaitMs));
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("导入csv文件"));
  // Canonical paths compare equal even where the temporary folder is reached through a symbolic
  // link.
  EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), QDir(dir.path()).canonicalPath());
  auto* files = dialog->findChild<QAbstractItemView*>(QStringLiteral("treeView"));
  ASSERT_NE(files, nullptr);
  // The filter shows the csv files and the folder.
  UiPumpUntil([&] { return files->model()->rowCount(files->rootIndex()) >= 4; }, kEventWaitMs);
  // Qt's own words and the list's types and dates are Chinese too, whatever the system's locale.
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
  QString date = files->model()->index(0, 3, files->rootIndex()).data().toString();
  // Month, day and hour may have one digit but minutes need two: 2024/5/7 9:05 matches, 2024/5/7
  // 9:5 does not.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}/\\d{1,2}/\\d{1,2} \\d{1,2}:\\d{2}$")).match(date).hasMatch())
      << date.toStdString();
  // Finds the row by name, so the checks don't depend on the sort order. An unknown name gives an
  // empty string, just as a folder's size does; the check of the folder's type shows that its row
  // was found.
  auto cell = [&](const QString& name, int column) {
    for (int row = 0; row < files->model()->rowCount(files->rootIndex()); ++row)
      if (files->model()->index(row, 0, files->rootIndex()).data().toString() == name)
        return files->model()->index(row, column, files->rootIndex()).data().toString();
    return QString();
  };
  EXPECT_EQ(cell(QStringLiteral("a.csv"), 1), QStringLiteral("0 KB"));
  EXPECT_EQ(cell(QStringLiteral("a.csv"), 2), QStringLiteral("CSV 文件"));
  EXPECT_EQ(cell(QStringLiteral("pictures"), 1), QString());
  EXPECT_EQ(cell(QStringLiteral("pictures"), 2), QStringLiteral("文件夹"));
  // The date column holds a whole date and time.
  auto* tree = qobject_cast<QTreeView*>(files);
  ASSERT_NE(tree, nullptr);
  EXPECT_GT(tree->header()->sectionSize(3), tree->fontMetrics().horizontalAdvance(date) + 6);
  if (const char* png = getenv("MERCHORA_PNG_DIR")) {
    dialog->resize(720, 420);
    dialog->grab().save(QString::fromLocal8Bit(png) + QStringLiteral("/file_chooser_open.png"));
  }
  // As the seller types them into the name field.
  auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  ASSERT_NE(name, nullptr);
  // Quoted names separated by spaces are how QFileDialog's name field takes several files.
  name->setText(QStringLiteral("\"a.csv\" \"b.csv\" \"c.csv\""));
  // QFileDialog declares accept() protected; through the QDialog base it is public, and the
  // virtual call still runs QFileDialog's version.
  static_cast<QDialog*>(dialog)->accept();
  ASSERT_TRUE(UiPumpUntil([&] { return done.load(); }, kEventWaitMs));
  worker.join();
  EXPECT_EQ(result, IDOK);
  ASSERT_EQ(paths.size(), 3u);
  // The third path must be c.csv, so the typed order has to survive the trip to the worker.
  QFileInfo third(QString::fromLocal8Bit(paths[2].GetString()));
  EXPECT_EQ(third.canonicalFilePath(), QDir(dir.path()).canonicalPath() + QStringLiteral("/c.csv"));
}

}  // namespace

}  // namespace file_chooser_test
