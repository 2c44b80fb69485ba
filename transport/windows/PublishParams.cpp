#include "transport/windows/PublishParams.h"

bool IsOneCharString(const char* text, char c) { return text && text[0] == c && text[1] == '\0'; }
