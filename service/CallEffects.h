#pragma once
// What the calls of the request catalogue do on the marketplace. A call that creates
// something there (an item, a product, a picture, a SKU, a rating) would make a second one
// when sent twice, so the transport sends it once: after a time-out or a broken reply its
// outcome is unknown and only the caller can find out what happened. Every other call reads,
// or changes what it names to the same values again (a listing puts an item on sale, which
// it may be already), and may be repeated.

// True for a method of the catalogue that creates something on the marketplace.
bool CreatesOnMarketplace(const char* method);

// Hands the test above to the transport (done by every service object; idempotent).
void RegisterCallEffects();
