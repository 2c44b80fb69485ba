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
