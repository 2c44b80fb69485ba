// The program's one icon table: every toolbar command of every window has a theme icon chosen
// by meaning, and a toolbar made after the table is registered shows it instead of a tile.
#include <gtest/gtest.h>

#include <QtGui/QImage>

#include "itemlists/ItemListMessages.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/GdiQt.h"
#include "platform/ui/ImageManager.h"
#include "platform/ui/UiTesting.h"
#include "platform/user/tests/UserTestSupport.h"
#include "shell/ProgramIcons.h"

namespace program_icons_test {

namespace {

TEST(ProgramIcons, EveryToolbarCommandHasAThemeIcon) {
  Watchdog dog;
  // The bars of the ribbon, the item list and thumbnail frames, the description editor and
  // the recommendation template manager.
  const UINT kBars[] = {202, IDR_GOODS_REPORT_TOOLBAR, IDR_GOODS_ICON_TOOLBAR, 203, 205, 207, 3461};
  for (UINT bar : kBars) {
    const ToolBarTemplate* t = AfxFindToolBarTemplate(bar);
    ASSERT_NE(t, nullptr) << bar;
    for (int i = 0; i < t->count; ++i) {
      if (t->items[i]) EXPECT_TRUE(HasThemedProgramIcon(t->items[i])) << "bar " << bar << " command " << t->items[i];
    }
  }
  // The list frame's multi-function bar, made without a template.
  for (UINT id : {33044u, 33052u, 33053u, 33103u, 33022u}) EXPECT_TRUE(HasThemedProgramIcon(id)) << id;
}

TEST(ProgramIcons, AToolbarMadeAfterRegistrationShowsTheThemeIcon) {
  Watchdog dog;
  UiTestInitialize();
  RegisterProgramIcons();
  CXTPImageManager images;
  ASSERT_TRUE(images.SetIcons(IDR_GOODS_REPORT_TOOLBAR));
  QImage shown = GdiIconImage(images.GetImage(ID_GOODSBAR_REFRESH, 16));
  HICON tile = UiMakeCommandIcon(ID_GOODSBAR_REFRESH, 16);
  QImage drawn = GdiIconImage(tile);
  DestroyIcon(tile);
  ASSERT_FALSE(shown.isNull());
  // A tile is one colour; the theme's picture has transparent and coloured pixels.
  EXPECT_NE(shown.convertToFormat(QImage::Format_ARGB32), drawn.convertToFormat(QImage::Format_ARGB32));
  QImage argb = shown.convertToFormat(QImage::Format_ARGB32);
  bool clear = false, painted = false;
  for (int y = 0; y < argb.height(); ++y) {
    for (int x = 0; x < argb.width(); ++x) (qAlpha(argb.pixel(x, y)) < 128 ? clear : painted) = true;
  }
  EXPECT_TRUE(clear && painted);
}

}  // namespace

}  // namespace program_icons_test
