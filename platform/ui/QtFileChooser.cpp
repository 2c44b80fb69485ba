// The choosers of platform/shell shown with Qt's own widget dialogs (never the desktop's
// native ones, which would block the GUI thread in a loop of their own). The dialog is opened
// by the GUI side without blocking; the calling thread runs its modal loop until the answer
// is posted back, as message boxes do.
#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QIdentityProxyModel>
#include <QtCore/QLibraryInfo>
#include <QtCore/QLocale>
#include <QtCore/QTranslator>
#include <QtGui/QFileSystemModel>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QTreeView>

#include <algorithm>
#include <memory>

#include "platform/shell/FileDialog.h"
#include "platform/ui/Face.h"
#include "platform/ui/FaceInternal.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiMessages.h"
#include "platform/ui/Window.h"

namespace {

QString Q(const std::u16string& text) {
  return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

std::u16string U(const QString& text) {
  return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size()));
}

// "desc" and "*.csv;*.txt" as Qt's "desc (*.csv *.txt)".
QString QtFilter(const std::pair<std::u16string, std::u16string>& filter) {
  QString patterns = Q(filter.second);
  patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
  return Q(filter.first) + QStringLiteral(" (") + patterns.simplified() + QLatin1Char(')');
}

// The words of Qt's file dialog in Chinese (no Qt translations are installed with the program).
class CChooserWords : public QTranslator {
 public:
  CChooserWords() {
    const char16_t* pairs[][2] = {
        {u"Look in:", u"查找范围:"},     {u"File &name:", u"文件名(&N):"},  {u"Files of type:", u"文件类型(&T):"},
        {u"&Open", u"打开(&O)"},         {u"&Save", u"保存(&S)"},          {u"&Choose", u"选择(&C)"},
        {u"Cancel", u"取消"},            {u"Name", u"名称"},               {u"Size", u"大小"},
        {u"Type", u"类型"},              {u"Date Modified", u"修改日期"},  {u"Computer", u"计算机"},
        {u"Directory:", u"文件夹:"},     {u"Back", u"后退"},               {u"Forward", u"前进"},
        {u"Parent Directory", u"上一级"}, {u"Create New Folder", u"新建文件夹"}, {u"New Folder", u"新建文件夹"},
        {u"List View", u"列表"},         {u"Detail View", u"详细信息"},    {u"Folder", u"文件夹"},
        {u"&Delete", u"删除(&D)"},       {u"&Rename", u"重命名(&R)"},      {u"Show &hidden files", u"显示隐藏文件(&H)"},
    };
    for (const auto& p : pairs) m_words.insert(QString::fromUtf16(p[0]), QString::fromUtf16(p[1]));
  }
  bool isEmpty() const override { return false; }
  QString translate(const char* context, const char* source, const char*, int) const override {
    QLatin1StringView c(context);
    if (c != QLatin1StringView("QFileDialog") && c != QLatin1StringView("QFileSystemModel") &&
        c != QLatin1StringView("QFileDialogPrivate"))
      return QString();
    return m_words.value(QString::fromLatin1(source));
  }

 private:
  QHash<QString, QString> m_words;
};

// What the file list's type column says, as Windows names a type it has no name for: "文件夹",
// "CSV 文件" after the extension, "文件" without one.
QString ChineseFileType(const QFileInfo& info) {
  if (info.isDir()) return QStringLiteral("文件夹");
  QString suffix = info.suffix();
  return suffix.isEmpty() ? QStringLiteral("文件") : suffix.toUpper() + QStringLiteral(" 文件");
}

// The file list's sizes, types and dates in Chinese, as Windows shows them: Qt writes them in
// the system locale, which is C (English) on most desktops the program runs on.
class CChineseFileColumns : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;
  QVariant data(const QModelIndex& index, int role) const override {
    auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
    if (!files || role != Qt::DisplayRole) return QIdentityProxyModel::data(index, role);
    QLocale chinese(QLocale::Chinese, QLocale::China);
    QModelIndex source = mapToSource(index);
    switch (index.column()) {
      case 1:  // whole kilobytes, rounded up
        if (files->isDir(source)) return QString();
        return chinese.toString((files->size(source) + 1023) / 1024) + QStringLiteral(" KB");
      case 2: return ChineseFileType(files->fileInfo(source));
      case 3: return chinese.toString(files->lastModified(source), QStringLiteral("yyyy/M/d H:mm"));
      default: return QIdentityProxyModel::data(index, role);
    }
  }
};

// The item view's margins around a cell's text and a little air.
constexpr int kDateColumnMargins = 16;

QFileDialog* MakeDialog(const FileChooserRequest& request, QWidget* parent) {
  auto* dialog = new QFileDialog(parent, Q(request.title));
  dialog->setOption(QFileDialog::DontUseNativeDialog, true);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowModality(Qt::ApplicationModal);
  // "csv文件(*.csv)" already names its patterns; Qt shows the description alone.
  dialog->setOption(QFileDialog::HideNameFilterDetails, true);
  dialog->setLabelText(QFileDialog::Reject, QStringLiteral("取消"));
  dialog->setProxyModel(new CChineseFileColumns(dialog));
  // The date column as wide as a whole date and time (Qt's default width cut it).
  if (auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"))) {
    int dateTime = list->fontMetrics().horizontalAdvance(QStringLiteral("2026/12/31 23:59"));
    list->header()->resizeSection(3, std::max(list->header()->sectionSize(3), dateTime + kDateColumnMargins));
  }
  if (!request.initialDir.empty()) dialog->setDirectory(Q(request.initialDir));
  switch (request.kind) {
    case FileChooserRequest::Folder:
      dialog->setFileMode(QFileDialog::Directory);
      dialog->setOption(QFileDialog::ShowDirsOnly, true);
      return dialog;
    case FileChooserRequest::Save:
      dialog->setAcceptMode(QFileDialog::AcceptSave);
      dialog->setFileMode(QFileDialog::AnyFile);
      dialog->setOption(QFileDialog::DontConfirmOverwrite, !request.overwritePrompt);
      break;
    case FileChooserRequest::Open:
      dialog->setFileMode(request.multiSelect ? QFileDialog::ExistingFiles
                          : request.mustExist  ? QFileDialog::ExistingFile
                                               : QFileDialog::AnyFile);
      break;
  }
  QStringList filters;
  for (const auto& f : request.filters) filters << QtFilter(f);
  if (!filters.isEmpty()) {
    dialog->setNameFilters(filters);
    dialog->selectNameFilter(filters.value(request.filterIndex, filters.front()));
  }
  if (!request.initialName.empty()) dialog->selectFile(Q(request.initialName));
  return dialog;
}

class CQtFileChooser : public IFileChooserProvider {
 public:
  bool Choose(const FileChooserRequest& request, FileChooserAnswer* answer) override {
    auto result = std::make_shared<FileChooserAnswer>();
    HWND ownerWindow = UiBoxOwner(request.owner);
    UiQuestionStart start = UiNoteQuestionStart();
    UiRef owner = UiFind(ownerWindow);
    int chosen = UiRunModalFace([request, result, owner](std::function<void(int)> done) {
      QWidget* parent = nullptr;
      if (owner) parent = owner->face ? owner->face->window() : nullptr;
      QFileDialog* dialog = MakeDialog(request, parent);
      QStringList filters = dialog->nameFilters();
      QObject::connect(dialog, &QFileDialog::finished, [dialog, result, filters, done](int code) {
        if (code == QDialog::Accepted) {
          for (const QString& f : dialog->selectedFiles()) result->paths.push_back(U(f));
          result->filterIndex = static_cast<int>(std::max<qsizetype>(0, filters.indexOf(dialog->selectedNameFilter())));
        }
        done(code == QDialog::Accepted ? IDOK : IDCANCEL);
      });
      dialog->show();
      // Why the last choice was refused, over the dialog that is shown again.
      if (!request.error.empty()) {
        auto* box = new QMessageBox(QMessageBox::Warning, dialog->windowTitle(), Q(request.error), QMessageBox::Ok, dialog);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
      }
    }, IDCANCEL);
    // As after a message box: the window the chooser was opened over is active again.
    UiActivateTopLevel(UiActiveAfterQuestion(start, nullptr, ownerWindow, request.owner != nullptr));
    if (chosen != IDOK) return false;
    *answer = *result;
    return true;
  }
};

}  // namespace

// Called by AfxUiInitialize on the GUI thread.
void UiInstallFileChooser() {
  // Qt's own Chinese texts (standard buttons, the file list's types and questions) first; the
  // program's words for the chooser, installed after them, are asked before them.
  auto* qt = new QTranslator;  // lives as long as the process
  if (qt->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qt"), QStringLiteral("_"),
               QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(qt);
  else delete qt;
  QCoreApplication::installTranslator(new CChooserWords);  // lives as long as the process
  SetFileChooserProvider(std::make_shared<CQtFileChooser>());
}
