#pragma once
// The blocks of a mobile description's <wapDesc> text, in order: each <img> (its text a
// picture address) and each <txt> (its text a paragraph), empty ones included. The markup may
// itself be entity-escaped; texts come out as plain text (their entities decoded once by the
// XML reader). An unreadable text, or one without a wapDesc element, has no blocks.

#include <string>
#include <vector>

namespace TopSchema {

struct WapDescBlock {
  bool picture;
  std::string text;
};

std::vector<WapDescBlock> ReadWapDesc(const char* wapDesc);

}  // namespace TopSchema
