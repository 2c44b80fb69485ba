#pragma once
// The two routines through which the marketplace's schema replies are handed on: into a
// response buffer of the process-wide list, for the thread waiting for the reply, and into
// a schema cache file below the program folder's rule/.

// Stores the text, its HTML entities decoded, and then the status in the buffer; nothing
// for id 0 or an id that is not in the list.
void SetReplyBufferText(int bufferId, int status, const char* text);
// Writes the text, its HTML entities decoded, as UTF-8 into the file, which is created or
// replaced whole (a reader never sees it half written). Only files below the program
// folder's rule/ are written: any other path, or one holding "..", writes nothing. true
// when the file now holds the text.
bool SaveReplyToFile(const char* path, const char* text);
