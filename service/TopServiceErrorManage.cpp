/*
 * Remembers refusals of publish calls as flags and a list of full categories. RecordPublishRefusal
 * sorts a refusal by its code and error text, PublishBlockerText turns the flags into one message,
 * and the two clear methods reset separate groups. A full category does not show in that message;
 * it has to be asked for with IsFullCategory.
 */
#include "service/TopServiceErrorManage.h"

#include "service/PublishTexts.h"
#include "service/TmallProductCategoryManage.h"
#include "transport/TopResponse.h"

#include <cstring>

int CTopServiceErrorManage::IsFullCategory(const char* categoryId) {
  if (!categoryId) return 0;
  std::lock_guard<std::mutex> lock(m_lock);
  return ArrayHoldsText(m_fullCategories, categoryId) ? 1 : 0;
}

void CTopServiceErrorManage::AddFullCategory(const char* categoryId) {
  if (!categoryId) return;
  std::lock_guard<std::mutex> lock(m_lock);
  if (!ArrayHoldsText(m_fullCategories, categoryId)) m_fullCategories.Add(categoryId);
}

// The verification flags stay set here, since they have their own clear method.
void CTopServiceErrorManage::ClearBlockers() {
  std::lock_guard<std::mutex> lock(m_lock);
  m_fullCategories.RemoveAll();
  m_bNoPermission = 0;
  m_bPublishLimit2 = 0;
  m_bPublishLimit = 0;
}

void CTopServiceErrorManage::ClearVerificationBlockers() {
  m_bNeedsVerification = 0;
  m_bVerificationLimit = 0;
}

// The order sets the priority: with a missing permission and a daily limit both recorded, the
// permission text is returned. Null means that none of the flags is set.
const char* CTopServiceErrorManage::PublishBlockerText() const {
  if (m_bNoPermission) return kPublishNoPermissionText;
  if (m_bPublishLimit2 || m_bPublishLimit) return kPublishDailyLimitText;
  if (m_bNeedsVerification) return kPublishNeedsVerificationText;
  if (m_bVerificationLimit) return kPublishVerificationLimitText;
  return nullptr;
}

void CTopServiceErrorManage::RecordPublishRefusal(DWORD code, const char* errorText,
                                                  const char* categoryId) {
  if (code == TOP_E_BLOCKED)
    m_bVerificationLimit = 1;
  else if (code == TOP_E_NEEDS_VERIFICATION)
    m_bNeedsVerification = 1;
  // AddFullCategory takes m_lock itself and std::mutex is not recursive, so this method must not
  // hold the lock when calling it.
  if (code == TOP_E_CATEGORY_FULL) AddFullCategory(categoryId);
  // The first of these texts found decides; a risk check of the item itself blocks nothing.
  const char* text = errorText ? errorText : "";
  // Code and text are judged apart, so one refusal can set two flags. A text holding both
  // IC_IFD_CHECK_ERROR and QUANTITY_ITEM_CAT_TOO_LARGE ends at the first and adds no category on
  // account of the second.
  if (strstr(text, "IC_CHECKSTEP_NO_LOGIN_PERMISSION") || strstr(text, "IC_CHECKSTEP_NO_PERMISSION"))
    m_bNoPermission = 1;
  else if (strstr(text, "IC_IFD_CHECK_ERROR"))
    return;
  else if (strstr(text, "QUANTITY_ITEM_CAT_TOO_LARGE"))
    AddFullCategory(categoryId);
  else if (strstr(text, "PUB_ITEM_COUNTER_OVER_LIMIT_FOR_TOP"))
    m_bPublishLimit = 1;
}
