#include "pictures/OutsidePicturesQuestion.h"

#include "platform/ui/MessageBox.h"

bool AskAboutOutsidePictures(HWND owner, const char* where, COutsidePictures& outside) {
  if (outside.IsEmpty() || !owner) return false;
  bool yes = MessageBox(owner, outside.Question(where), "操作提示", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
  outside.Answer(yes);
  return yes;
}
