#pragma once
// What the calls of the request catalogue do on the marketplace. A call that creates
// something there (an item, a product, a picture, a SKU, a rating) would make a second one
// when sent twice, so the transport never sends its transfer twice: after a broken reply its
// outcome is unknown and only the caller can find out what happened. What the platform's
// own time-outs and system errors (which may come after it acted) do depends on what the
// second copy costs: a picture for the picture space, which nothing names until a caller uses
// its address, is sent again as a read is; everything else is sent again only when the
// platform says it did not act. Every other call reads, or changes what it names to the same
// values again (a listing puts an item on sale, which it may be already), and may be
// repeated.

#include "transport/RequestParams.h"

// True for a method of the catalogue that creates something on the marketplace.
bool CreatesOnMarketplace(const char* method);
// When the transport may send a method of the catalogue again (transport/RequestParams.h).
CallRepeat RepeatOfCall(const char* method);

// Hands the test above to the transport (done by every service object; idempotent).
void RegisterCallEffects();
