#pragma once
// Refusal texts of the publishing procedures that the Tmall publish and the publish of an
// ordinary shop share.

extern const char kPublishNoPermissionText[];
extern const char kPublishDailyLimitText[];
extern const char kPublishNeedsVerificationText[];
extern const char kPublishVerificationLimitText[];
extern const char kPublishCategoryFullText[];
extern const char kPublishNoSourceText[];
extern const char kPublishAbortText[];
// The row's text when a submit's outcome was unknown and the item was found online.
extern const char kPublishUnknownCheckedText[];
